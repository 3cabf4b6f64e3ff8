// What a trial's child runs in place of the reader in the tests: what hostile files make the reader
// do (crash, grow, spin, wait), under a budget small enough to pass in a fraction of a second. They
// are functions of the test program, which the trial process's children reach at the same place.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

// The memory budget the tests give the trial's child: roomy for the reader on the game's heart.
inline constexpr uint64_t kTrialTestBudget = 32ull << 20;

// Touches `bytes` of memory allocated `block` bytes at a time, and keeps it.
void TouchMemory(uint64_t bytes, uint64_t block);

[[noreturn]] void WaitToBeEnded();

// Ends itself with the signal: a crash, the kernel's processor limit, or as one sent from outside
// would end it.
template <int Signal>
bool Raise(const uint8_t*, size_t, std::string&)
{
    raise(Signal);
    return true;
}

// Past the budget but short of the address-space cap at twice it: only the watch can see it.
bool GrowPastTheBudget(const uint8_t*, size_t, std::string&);

// Processor time without end.
bool Spin(const uint8_t*, size_t, std::string&);

// No progress at all, as a child waiting on a lock that is never given back: only the watch's clock
// can see it, and it says nothing about the file.
bool WaitForNothing(const uint8_t*, size_t, std::string&);

}  // namespace testing_support
