#include "support/fbx_trial_children.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

namespace testing_support {

void TouchMemory(uint64_t bytes, uint64_t block)
{
    // Static, so every block stays allocated until the process ends; memset makes each page really
    // used, and 48 MiB in 1 MiB blocks is 48 blocks.
    static std::vector<std::unique_ptr<char[]>> kept;
    for (uint64_t touched = 0; touched < bytes; touched += block) {
        kept.emplace_back(new char[block]);
        std::memset(kept.back().get(), 1, block);
    }
}

void WaitToBeEnded()
{
    for (;;) pause();
}

bool GrowPastTheBudget(const uint8_t*, size_t, std::string&)
{
    // 32 MiB * 3 / 2 is 48 MiB, in 1 MiB blocks.
    TouchMemory(kTrialTestBudget * 3 / 2, 1 << 20);
    WaitToBeEnded();
}

bool Spin(const uint8_t*, size_t, std::string&)
{
    for (volatile bool spinning = true; spinning;) {}
    return true;
}

bool WaitForNothing(const uint8_t*, size_t, std::string&) { WaitToBeEnded(); }

}  // namespace testing_support
