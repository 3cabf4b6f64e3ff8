// CPU time of this process's threads, read from /proc. lavapipe names its rasterizer threads
// "llvmpipe-N"; its queue thread (vertex shading, setup, binning) has no name of its own, so it
// is told by what it does: the busiest nameless thread while frames are drawn.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Milliseconds the thread has run on a CPU so far; 0 once it has gone.
inline double ThreadCpuMs(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    double nanoseconds = 0.0;
    file >> nanoseconds;
    return nanoseconds / 1e6;
}

struct ThreadCpu {
    pid_t thread = 0;
    std::string name;
    double ms = 0.0;
};

inline std::string ReadName(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string name;
    std::getline(file, name);
    return name;
}

inline std::vector<ThreadCpu> AllThreadsCpu()
{
    std::vector<ThreadCpu> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t thread = static_cast<pid_t>(std::stoi(entry.path().filename().string()));
        threads.push_back({thread, ReadName(entry.path() / "comm"), ThreadCpuMs(thread)});
    }
    return threads;
}

inline double RasterizerCpuMs()
{
    double total = 0.0;
    for (const ThreadCpu& thread : AllThreadsCpu()) {
        if (thread.name.rfind("llvmpipe-", 0) == 0) total += thread.ms;
    }
    return total;
}

// The queue thread, found over the frames that ran between the two readings: of the threads
// named as the program, other than this one, the one that ran longest. `lead` is how many times
// longer it ran than the next such thread, to show how clear the choice was.
inline pid_t BusiestNamelessThread(const std::vector<ThreadCpu>& before, const std::vector<ThreadCpu>& after,
                                   double* lead)
{
    const std::string program = ReadName("/proc/self/comm");
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    pid_t best = 0;
    double most = 0.0, next = 0.0;
    for (const ThreadCpu& now : after) {
        if (now.thread == self || now.name != program) continue;
        double ran = now.ms;
        for (const ThreadCpu& then : before) {
            if (then.thread == now.thread) ran -= then.ms;
        }
        if (ran > most) {
            next = most;
            most = ran;
            best = now.thread;
        } else if (ran > next) {
            next = ran;
        }
    }
    *lead = next > 0.0 ? most / next : 0.0;
    return best;
}

}  // namespace bench
