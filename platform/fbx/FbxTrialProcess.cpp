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
#include <ctime>
#include <new>

#include "fbx/FbxAwakeClock.h"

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

// How often the watch looks at the child's memory and processor time: a child touching memory as
// fast as it can passes the budget by a few megabytes before it is seen. Its end is seen at once.
constexpr int kWatchMilliseconds = 2;
// The most one look may charge to a child that is not using the processor: more than that between
// two looks means the watch itself was stopped or not run.
constexpr std::chrono::milliseconds kMaxWatchStep{50};

// A verdict is one byte, then the reason for a refusal. It travels in one write, well under what
// a pipe takes whole, so the child never waits on it.
constexpr char kAccepted = 'A';
constexpr char kRefused = 'R';
constexpr size_t kMaxReasonBytes = 1000;

// How the child ends when no verdict can say it.
constexpr int kNoVerdict = 1;
constexpr int kOutOfItsMemory = 86;   // an allocation was refused: the address-space cap held

// The whole pages of the address space of this process, as /proc/self/statm counts them; -1 where
// unknown.
long OwnAddressSpacePages()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long total = -1;
    if (std::fscanf(statm, "%ld", &total) != 1) total = -1;
    std::fclose(statm);
    return total;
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

// The operating system's limits behind the watch, in the child.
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
        const long pages = OwnAddressSpacePages();
        if (pages > 0) {
            const rlim_t cap = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 2 * limits.memoryBytes;
            Cap(RLIMIT_AS, cap, cap);
        }
    }
    // A crash, or the processor limit, ends the child with its signal for the watch to name,
    // instead of running a handler of the program's (the sanitizers' reports among them) and ending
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
        // As an exception nobody catches ends a program.
        std::abort();
    }
    const bool sent = write(verdictPipe, message.data(), message.size()) == static_cast<ssize_t>(message.size());
    // Never the program's exit handlers, nor its buffered output.
    _exit(sent ? 0 : kNoVerdict);
}

// What the watch reads of the child in /proc. Each look rereads files kept open.
class ChildView {
public:
    explicit ChildView(pid_t child)
    {
        const std::string folder = "/proc/" + std::to_string(child) + "/";
        m_stat = open((folder + "stat").c_str(), O_RDONLY | O_CLOEXEC);
        m_memory = open((folder + "smaps_rollup").c_str(), O_RDONLY | O_CLOEXEC);
        if (clock_getcpuclockid(child, &m_clock) != 0) m_hasClock = false;
    }
    ~ChildView()
    {
        if (m_stat >= 0) close(m_stat);
        if (m_memory >= 0) close(m_memory);
    }
    ChildView(const ChildView&) = delete;
    ChildView& operator=(const ChildView&) = delete;

    // The processor time the child has used; negative where unknown.
    std::chrono::nanoseconds ProcessorTime() const
    {
        timespec used{};
        if (m_hasClock && clock_gettime(m_clock, &used) == 0)
            return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
        long ticks = 0;
        if (!StatFields(nullptr, &ticks)) return std::chrono::nanoseconds(-1);
        return std::chrono::nanoseconds(ticks * (1000000000L / sysconf(_SC_CLK_TCK)));
    }

    // True while the child is stopped (by a signal, or under a debugger).
    bool Stopped() const
    {
        char state = 0;
        return StatFields(&state, nullptr) && (state == 'T' || state == 't');
    }

    // What the child has added to memory: the pages it wrote that are its own, whether new or copied
    // from pages it shared with the trial process, and those of its pages that were swapped out.
    // Negative where unknown.
    long long AddedBytes() const
    {
        if (m_memory < 0) return -1;
        char text[4096];
        const ssize_t length = pread(m_memory, text, sizeof text - 1, 0);
        if (length <= 0) return -1;
        text[length] = '\0';
        return Field(text, "Private_Dirty:") + Field(text, "Swap:");
    }

private:
    // A "Name:   123 kB" line of smaps_rollup, in bytes; 0 when absent.
    static long long Field(const char* text, const char* name)
    {
        const char* at = std::strstr(text, name);
        return at != nullptr ? std::strtoll(at + std::strlen(name), nullptr, 10) * 1024 : 0;
    }

    // The state (third field) and user plus system ticks (14th and 15th) of /proc/<pid>/stat.
    bool StatFields(char* state, long* ticks) const
    {
        if (m_stat < 0) return false;
        char text[1024];
        const ssize_t length = pread(m_stat, text, sizeof text - 1, 0);
        if (length <= 0) return false;
        text[length] = '\0';
        // The command name in parentheses may hold anything: fields are counted after its end.
        const char* end = std::strrchr(text, ')');
        if (end == nullptr) return false;
        char ownState = 0;
        unsigned long user = 0, system = 0;
        if (std::sscanf(end + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ownState, &user, &system) != 3)
            return false;
        if (state != nullptr) *state = ownState;
        if (ticks != nullptr) *ticks = static_cast<long>(user + system);
        return true;
    }

    int m_stat = -1;
    int m_memory = -1;
    clockid_t m_clock{};
    bool m_hasClock = true;
};

enum class Overrun { None, Memory, Time, Stall };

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

// Whether the child, at this look, has passed a limit: its processor time, its memory, or the time
// it has gone without using the processor while not stopped.
class Watch {
public:
    Watch(const ChildView& child, const FbxTrialLimits& limits)
        : m_child(child), m_limits(limits), m_clock(kMaxWatchStep)
    {
    }

    Overrun Look()
    {
        const auto step = m_clock.Step();
        const std::chrono::nanoseconds used = m_child.ProcessorTime();
        if (used > m_limits.time) return Overrun::Time;
        const long long added = m_child.AddedBytes();
        if (added >= 0 && static_cast<unsigned long long>(added) > m_limits.memoryBytes) return Overrun::Memory;
        if (used > m_usedBefore) {
            m_usedBefore = used;
            m_idle = {};
        } else if (!m_child.Stopped()) {
            m_idle += step;
            if (m_idle > m_limits.stall) return Overrun::Stall;
        }
        return Overrun::None;
    }

private:
    const ChildView& m_child;
    const FbxTrialLimits& m_limits;
    FbxAwakeClock m_clock;
    std::chrono::nanoseconds m_usedBefore{-1};
    FbxAwakeClock::Clock::duration m_idle{0};
};

// Waits for the child to end, ending it at the first overrun.
ChildEnd WatchChild(pid_t child, int verdictPipe, const FbxTrialLimits& limits)
{
    ChildEnd end;
    fcntl(verdictPipe, F_SETFL, O_NONBLOCK);
    const ChildView view(child);
    Watch watch(view, limits);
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
        end.overrun = watch.Look();
        if (end.overrun != Overrun::None) {
            KillAndReap(child, end);
            break;
        }
    }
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

// Signals a child raises on itself when the work goes wrong: the file's doing.
bool IsCrash(int signal)
{
    switch (signal) {
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE:
    case SIGABRT:
    case SIGSYS:
    case SIGTRAP: return true;
    default: return false;
    }
}

FbxTrialVerdict Refusal(std::string reason) { return {FbxVerdict::Refused, std::move(reason)}; }

FbxTrialVerdict Judge(const ChildEnd& end, const FbxTrialLimits& limits)
{
    const int status = end.status;
    const bool signalled = end.reaped && WIFSIGNALED(status);
    const bool exited = end.reaped && WIFEXITED(status);
    if (end.overrun == Overrun::Memory || (exited && WEXITSTATUS(status) == kOutOfItsMemory))
        return Refusal("the reader needed more than " + Decimal(limits.memoryBytes / 1048576.0) + " MiB");
    if (end.overrun == Overrun::Time || (signalled && WTERMSIG(status) == SIGXCPU))
        return Refusal("the reader took more than " + Decimal(limits.time.count() / 1000.0) + " s of processor time");
    if (end.overrun == Overrun::Stall)
        return FbxTrialUntried("it made no progress for " + Decimal(limits.stall.count() / 1000.0) + " s");
    if (signalled && IsCrash(WTERMSIG(status))) return Refusal("the reader crashed with " + SignalName(WTERMSIG(status)));
    if (signalled) return FbxTrialUntried("it was ended from outside by " + SignalName(WTERMSIG(status)));
    const bool verdict = !end.message.empty() && (end.message[0] == kAccepted || end.message[0] == kRefused);
    if (verdict && (!end.reaped || (exited && WEXITSTATUS(status) == 0)))
        return {end.message[0] == kAccepted ? FbxVerdict::Accepted : FbxVerdict::Refused, end.message.substr(1)};
    if (exited) return Refusal("the reader ended with exit code " + std::to_string(WEXITSTATUS(status)));
    return FbxTrialUntried("it ended without a verdict");
}

}  // namespace

// The line says the file was not judged.
FbxTrialVerdict FbxTrialUntried(const std::string& why)
{
    return {FbxVerdict::Untried, "cannot try the reader now: " + why};
}

FbxTrialVerdict RunFbxTrial(const FbxTrialWork& work, const FbxTrialLimits& limits, bool failFork)
{
    if (failFork) return FbxTrialUntried(std::strerror(EAGAIN));
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return FbxTrialUntried(std::strerror(errno));
    const pid_t parent = getpid();
    std::fflush(nullptr);   // nothing buffered is left for the child to hold a copy of
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(channel[0]);
        close(channel[1]);
        return FbxTrialUntried(std::strerror(error));
    }
    if (child == 0) {
        close(channel[0]);
        RunChild(work, limits, parent, channel[1]);
    }
    close(channel[1]);
    const ChildEnd end = WatchChild(child, channel[0], limits);
    close(channel[0]);
    return Judge(end, limits);
}
