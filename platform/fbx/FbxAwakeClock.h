// Time that passes while this process runs. A step between two looks that is far longer than the
// process meant to wait (it was stopped, as Ctrl+Z stops a terminal's programs, or the machine did
// not run it) counts as no more than `maxStep`, so a pause of the whole program is not charged to
// the work it waits for.
#pragma once

#include <algorithm>
#include <chrono>

class FbxAwakeClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit FbxAwakeClock(std::chrono::milliseconds maxStep) : m_maxStep(maxStep), m_last(Clock::now()) {}

    // The time since the last look, capped at the most one step may count; it is added to Elapsed.
    Clock::duration Step()
    {
        const Clock::time_point now = Clock::now();
        const Clock::duration step = std::min<Clock::duration>(now - m_last, m_maxStep);
        m_last = now;
        m_elapsed += step;
        return step;
    }
    Clock::duration Elapsed() const { return m_elapsed; }

private:
    Clock::duration m_maxStep;
    Clock::time_point m_last;
    Clock::duration m_elapsed{0};
};
