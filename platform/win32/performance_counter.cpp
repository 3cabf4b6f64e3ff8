#include <windows.h>

#include "testing/win32_seams.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace {

// Ticks of 100 ns, as on current Windows: fine enough for frame timing, coarse enough that a
// frame interval converts to float without losing the comparison against 1/60 s.
constexpr LONGLONG kFrequency = 10'000'000;

std::atomic<bool> g_virtual{false};
std::atomic<LONGLONG> g_virtualTicks{0};

LONGLONG RealTicks()
{
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceBoot).count() / 100;
}

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    frequency->QuadPart = kFrequency;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    count->QuadPart = g_virtual ? g_virtualTicks.load() : RealTicks();
    return TRUE;
}

namespace platform::testing {

void UseVirtualPerformanceCounter(LONGLONG start)
{
    g_virtualTicks = start;
    g_virtual = true;
}

void UseRealPerformanceCounter() { g_virtual = false; }

void AdvancePerformanceCounter(LONGLONG ticks) { g_virtualTicks += ticks; }

void AdvancePerformanceCounterSeconds(double seconds)
{
    g_virtualTicks += std::llround(seconds * static_cast<double>(kFrequency));
}

LONGLONG PerformanceCounterFrequency() { return kFrequency; }

}  // namespace platform::testing
