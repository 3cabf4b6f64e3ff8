// How much memory a piece of work needs at its peak. The work runs in a forked child; the child's
// highest resident size, which the kernel reports when it is reaped, is compared with what it held
// just before the work began. Sound in sanitizer builds too: whatever the allocator adds is counted
// as the process pays for it.
#pragma once

#include <functional>

namespace testing_support {

struct ChildPeak {
    bool finished = false;    // the work returned and the child exited normally
    int result = 0;           // what the work returned
    long growthKb = 0;        // highest resident size during the work less the size before it
};

// The child's address space is capped a few gigabytes above its start, so that a runaway
// allocation fails the child (and the test) instead of exhausting the machine.
ChildPeak MeasurePeakInChild(const std::function<int()>& work);

}  // namespace testing_support
