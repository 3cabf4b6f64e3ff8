#include "fbx/FbxTrialProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// How often the parent looks at the child's memory: a child touching memory as fast as it can
// passes the budget by a few megabytes before it is seen. Its end is seen at once.
constexpr int kWatchMilliseconds = 2;

// A verdict is one byte, then the reason for a refusal. It travels in one write, well under what
// a pipe takes whole, so the child never waits on it.
constexpr char kAccepted = 'A';
constexpr char kRefused = 'R';
constexpr size_t kMaxReasonBytes = 1000;

// How the child ends when no verdict can say it.
constexpr int kNoVerdict = 1;
constexpr int kOutOfItsMemory = 86;   // an allocation was refused: the address-space cap held

// Pages of a process as /proc/<pid>/statm counts them; -1 where unknown.
struct MemoryPages {
    long total = -1;
    // Resident less shared (file-backed and shared memory): the pages of its own, which a forked
    // child starts out sharing with its parent copy-on-write.
    long anonymousResident = -1;
};

MemoryPages ReadMemoryPages(int statm)
{
    char text[160];
    const ssize_t length = pread(statm, text, sizeof text - 1, 0);
    if (length <= 0) return {};
    text[length] = '\0';
    long total = 0, resident = 0, shared = 0;
    if (std::sscanf(text, "%ld %ld %ld", &total, &resident, &shared) != 3) return {};
    return {total, resident - shared};
}

MemoryPages ReadOwnMemoryPages()
{
    const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (statm < 0) return {};
    const MemoryPages pages = ReadMemoryPages(statm);
    close(statm);
    return pages;
}

// Caps a limit of this process, keeping a lower cap already in place.
void Cap(int resource, rlim_t soft, rlim_t hard)
{
    rlimit now{};
    if (getrlimit(resource, &now) != 0) return;
    const rlimit capped{std::min(soft, now.rlim_cur), std::min(hard, now.rlim_max)};
    setrlimit(resource, &capped);
}

[[noreturn]] void EndOutOfItsMemory() { _exit(kOutOfItsMemory); }

// The operating system's limits behind the parent's watch, in the child.
void SetBackstops(const FbxTrialLimits& limits)
{
    // A crash leaves no core file anywhere: none in the working folder (core size 0), and none
    // through a handler the system pipes cores to, which disregards that size.
    Cap(RLIMIT_CORE, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // Should the watch be starved of the processor, the kernel still ends a child that computes a
    // little past the limit.
    const rlim_t seconds = static_cast<rlim_t>((limits.time.count() + 999) / 1000) + 1;
    Cap(RLIMIT_CPU, seconds, seconds + 1);
    // The address sanitizer reserves terabytes of address space up front; there the watch alone
    // keeps the budget.
    if (!kAddressSanitizer) {
        const MemoryPages pages = ReadOwnMemoryPages();
        if (pages.total > 0) {
            const rlim_t cap = static_cast<rlim_t>(pages.total) * sysconf(_SC_PAGESIZE) + 2 * limits.memoryBytes;
            Cap(RLIMIT_AS, cap, cap);
        }
    }
    // A crash, or the processor limit, ends the child with its signal for the parent to name,
    // instead of running a handler of the parent's (the sanitizers' reports among them) and ending
    // with an exit code.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU}) {
        std::signal(signal, SIG_DFL);
        sigaddset(&ending, signal);
    }
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    // An allocation the address-space cap refuses is named as memory, whatever the reader would
    // make of a failed allocation.
    std::set_new_handler(&EndOutOfItsMemory);
}

[[noreturn]] void RunChild(const FbxTrialWork& work, const FbxTrialLimits& limits, pid_t parent, int verdictPipe)
{
    // A trial never outlives the process waiting for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != parent) _exit(kNoVerdict);   // the parent ended before that took hold
    SetBackstops(limits);
    std::string message(1, kRefused);
    try {
        std::string reason;
        message[0] = work(reason) ? kAccepted : kRefused;
        message += reason.substr(0, kMaxReasonBytes);
    } catch (...) {
        // As an exception nobody catches ends a program: the handlers further up this stack are
        // the parent's.
        std::abort();
    }
    const bool sent = write(verdictPipe, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    // Never the parent's exit handlers, nor its buffered output.
    _exit(sent ? 0 : kNoVerdict);
}

enum class Overrun { None, Memory, Time };

struct ChildEnd {
    bool reaped = false;   // false: the status was lost (the child was reaped elsewhere)
    int status = 0;
    Overrun overrun = Overrun::None;
    std::string message;
};

// Appends what the pipe holds now; false once the child's end of it is closed.
bool ReadAvailable(int verdictPipe, std::string& message)
{
    char block[512];
    for (;;) {
        const ssize_t got = read(verdictPipe, block, sizeof block);
        if (got > 0) {
            const size_t room = 1 + kMaxReasonBytes - std::min(message.size(), 1 + kMaxReasonBytes);
            message.append(block, std::min(static_cast<size_t>(got), room));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void KillAndReap(pid_t child, ChildEnd& end)
{
    kill(child, SIGKILL);
    pid_t reaped;
    while ((reaped = waitpid(child, &end.status, 0)) < 0 && errno == EINTR) {}
    end.reaped = reaped == child;
}

// Waits for the child to end, ending it when it passes the time limit or grows past the budget
// above what it started with (`pagesBefore`, unknown when negative).
ChildEnd WatchChild(pid_t child, int verdictPipe, long pagesBefore, const FbxTrialLimits& limits)
{
    ChildEnd end;
    fcntl(verdictPipe, F_SETFL, O_NONBLOCK);
    const std::string statmPath = "/proc/" + std::to_string(child) + "/statm";
    const int statm = pagesBefore >= 0 ? open(statmPath.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const long budgetPages = static_cast<long>(limits.memoryBytes / static_cast<uint64_t>(sysconf(_SC_PAGESIZE)));
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    // Readable once the child has ended, where the system offers it; otherwise its end is seen at
    // the next look.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool pipeOpen = true;
    for (;;) {
        pollfd ready[2] = {{pipeOpen ? verdictPipe : -1, POLLIN, 0}, {ended, POLLIN, 0}};
        poll(ready, 2, kWatchMilliseconds);
        if (pipeOpen) pipeOpen = ReadAvailable(verdictPipe, end.message);
        const pid_t reaped = waitpid(child, &end.status, WNOHANG);
        if (reaped == child || (reaped < 0 && errno == ECHILD)) {
            end.reaped = reaped == child;
            ReadAvailable(verdictPipe, end.message);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            end.overrun = Overrun::Time;
        } else if (statm >= 0) {
            const MemoryPages pages = ReadMemoryPages(statm);
            if (pages.anonymousResident >= 0 && pages.anonymousResident - pagesBefore > budgetPages)
                end.overrun = Overrun::Memory;
        }
        if (end.overrun != Overrun::None) {
            KillAndReap(child, end);
            break;
        }
    }
    if (statm >= 0) close(statm);
    if (ended >= 0) close(ended);
    return end;
}

std::string SignalName(int signal)
{
#ifdef __GLIBC_PREREQ
#if __GLIBC_PREREQ(2, 32)
    if (const char* abbreviation = sigabbrev_np(signal)) return std::string("SIG") + abbreviation;
#endif
#endif
    return "signal " + std::to_string(signal);
}

std::string Decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

FbxTrialVerdict Refusal(std::string reason) { return {false, true, std::move(reason)}; }

FbxTrialVerdict Judge(const ChildEnd& end, const FbxTrialLimits& limits)
{
    const int status = end.status;
    const bool signalled = end.reaped && WIFSIGNALED(status);
    const bool exited = end.reaped && WIFEXITED(status);
    if (end.overrun == Overrun::Memory || (exited && WEXITSTATUS(status) == kOutOfItsMemory))
        return Refusal("the reader needed more than " + Decimal(limits.memoryBytes / 1048576.0) + " MiB");
    if (end.overrun == Overrun::Time || (signalled && WTERMSIG(status) == SIGXCPU))
        return Refusal("the reader took more than " + Decimal(limits.time.count() / 1000.0) + " s");
    if (signalled) return Refusal("the reader crashed with " + SignalName(WTERMSIG(status)));
    const bool verdict = !end.message.empty() && (end.message[0] == kAccepted || end.message[0] == kRefused);
    if (verdict && (!end.reaped || (exited && WEXITSTATUS(status) == 0)))
        return {end.message[0] == kAccepted, true, end.message.substr(1)};
    if (exited) return Refusal("the reader ended with exit code " + std::to_string(WEXITSTATUS(status)));
    return Refusal("the reader ended without a verdict");
}

FbxTrialVerdict CannotTry(int error) { return {false, false, std::string("cannot try the reader: ") + std::strerror(error)}; }

}  // namespace

FbxTrialVerdict RunFbxTrial(const FbxTrialWork& work, const FbxTrialLimits& limits)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return CannotTry(errno);
    // The child starts with this process's own pages, shared copy-on-write: what it adds to them
    // is its cost.
    const long pagesBefore = ReadOwnMemoryPages().anonymousResident;
    const pid_t parent = getpid();
    std::fflush(nullptr);   // nothing buffered is left for the child to hold a copy of
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(channel[0]);
        close(channel[1]);
        return CannotTry(error);
    }
    if (child == 0) {
        close(channel[0]);
        RunChild(work, limits, parent, channel[1]);
    }
    close(channel[1]);
    const ChildEnd end = WatchChild(child, channel[0], pagesBefore, limits);
    close(channel[0]);
    return Judge(end, limits);
}
