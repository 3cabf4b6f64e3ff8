// A point in time for evaluating animated transforms, kept in seconds so that an evaluation sees
// exactly the time it was given. The infinite time selects the default, non-animated transforms.
#pragma once

#include <cstdint>

class FbxTime {
public:
    constexpr FbxTime() = default;

    static constexpr FbxTime Infinite()
    {
        FbxTime time;
        time.m_infinite = true;
        return time;
    }

    void SetFrame(int64_t frame, double framesPerSecond = 60.0)
    {
        m_seconds = static_cast<double>(frame) / framesPerSecond;
        m_infinite = false;
    }
    void SetSecondDouble(double seconds)
    {
        m_seconds = seconds;
        m_infinite = false;
    }
    double GetSecondDouble() const { return m_seconds; }
    bool IsInfinite() const { return m_infinite; }

private:
    double m_seconds = 0.0;
    bool m_infinite = false;
};
