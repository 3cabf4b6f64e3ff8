#include "fbx/FbxTrialProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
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
#include "fbx/FbxRead.h"
#include "fbx/FbxScene.h"
#include "fbx/FbxTrialMessage.h"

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

// A verdict is one byte, then the reason for a refusal, then a NUL (no reason holds one). It
// travels in one write, well under what a pipe takes whole, so the child never waits on it, and
// once it is whole the child has nothing left to do but end.
constexpr char kAccepted = 'A';
constexpr char kRefused = 'R';
constexpr char kVerdictEnd = '\0';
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

// An order as it travels to the child, after which come the file's name and, as a descriptor, its
// bytes. The child is a fork of the trial process, so the test's function is at the same address.
struct OrderHead {
    uint64_t size;
    uint64_t memoryBytes;
    int64_t timeMs;
    int64_t stallMs;
    FbxTrialChild child;
};

bool SendOrder(int socket, const FbxTrialOrder& order)
{
    const OrderHead head{order.size, order.limits.memoryBytes, order.limits.time.count(), order.limits.stall.count(),
                         order.child};
    return SendTrialMessage(socket, &head, sizeof head, order.fileName, &order.bytes, 1);
}

// The order, with the file's bytes mapped; false when none comes (the trial process has no more).
bool ReceiveOrder(int socket, FbxTrialOrder& order, const uint8_t*& data)
{
    OrderHead head{};
    if (ReceiveTrialMessage(socket, &head, sizeof head, order.fileName, &order.bytes, 1) != 1) return false;
    order.size = head.size;
    order.limits.memoryBytes = head.memoryBytes;
    order.limits.time = std::chrono::milliseconds(head.timeMs);
    order.limits.stall = std::chrono::milliseconds(head.stallMs);
    order.child = head.child;
    void* mapped = mmap(nullptr, order.size, PROT_READ, MAP_SHARED, order.bytes, 0);
    if (mapped == MAP_FAILED) return false;
    data = static_cast<const uint8_t*>(mapped);
    return true;
}

// A small model the child reads while it waits for its order: the reader's code is then mapped,
// and its memory grown, before the file comes.
constexpr char kWarmUpModel[] = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
    FBXVersion: 7400
}
Objects:  {
    Model: 10, "Model::Body", "Mesh" {
    }
    Geometry: 11, "Geometry::", "Mesh" {
        Vertices: *12 {
            a: 0,0,0,1,0,0,1,1,0,0,1,0
        }
        PolygonVertexIndex: *4 {
            a: 0,1,2,-4
        }
        LayerElementNormal: 0 {
            MappingInformationType: "ByPolygonVertex"
            ReferenceInformationType: "Direct"
            Normals: *12 {
                a: 0,0,1,0,0,1,0,0,1,0,0,1
            }
        }
        LayerElementUV: 0 {
            MappingInformationType: "ByPolygonVertex"
            ReferenceInformationType: "Direct"
            UV: *8 {
                a: 0,0,1,0,1,1,0,1
            }
        }
        LayerElementMaterial: 0 {
            MappingInformationType: "AllSame"
            ReferenceInformationType: "IndexToDirect"
            Materials: *1 {
                a: 0
            }
        }
        Layer: 0 {
            LayerElement:  {
                Type: "LayerElementNormal"
                TypedIndex: 0
            }
            LayerElement:  {
                Type: "LayerElementUV"
                TypedIndex: 0
            }
            LayerElement:  {
                Type: "LayerElementMaterial"
                TypedIndex: 0
            }
        }
    }
    Material: 12, "Material::Skin", "" {
        ShadingModel: "lambert"
    }
}
Connections:  {
    C: "OO",10,0
    C: "OO",11,10
    C: "OO",12,10
}
)";

void WarmUp()
{
    FbxScene* scene = FbxScene::Create(nullptr, "warm-up");
    std::string reason;
    ReadCheckedFbxBytes(reinterpret_cast<const uint8_t*>(kWarmUpModel), sizeof kWarmUpModel - 1, "warm-up.fbx", *scene,
                        reason);
    scene->Destroy();
}

// The child's life: warmed up (or not), it waits for its order, tries the file and sends its
// verdict, or ends when no order comes.
[[noreturn]] void RunChild(int orders, int verdicts, pid_t parent, bool warm)
{
    // A trial never outlives the process waiting for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != parent) _exit(kNoVerdict);   // the parent ended before that took hold
    if (warm) WarmUp();
    FbxTrialOrder order;
    const uint8_t* data = nullptr;
    if (!ReceiveOrder(orders, order, data)) _exit(0);
    SetBackstops(order.limits);
    std::string message(1, kRefused);
    try {
        std::string reason;
        if (order.child != nullptr) {
            message[0] = order.child(data, order.size, reason) ? kAccepted : kRefused;
        } else {
            // The scene is thrown away with the child, unfreed: freeing it would only cost time.
            FbxScene* scene = FbxScene::Create(nullptr, "trial");
            message[0] = ReadCheckedFbxBytes(data, order.size, order.fileName, *scene, reason) ? kAccepted : kRefused;
        }
        message += reason.substr(0, kMaxReasonBytes);
        message += kVerdictEnd;
    } catch (...) {
        // As an exception nobody catches ends a program.
        std::abort();
    }
    const bool sent = write(verdicts, message.data(), message.size()) == static_cast<ssize_t>(message.size());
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
    bool reaped = false;   // false: the status was lost (the child was reaped elsewhere) or is not in yet
    bool verdictWhole = false;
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
            const size_t room = 2 + kMaxReasonBytes - std::min(message.size(), 2 + kMaxReasonBytes);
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

bool IsWhole(const std::string& message) { return !message.empty() && message.back() == kVerdictEnd; }

// Waits for the child's verdict or its end, ending it at the first overrun. A child that gave its
// verdict is left to end on its own: its exit, which gives back all the memory it used, costs the
// one waiting for the verdict nothing.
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
        end.verdictWhole = IsWhole(end.message);
        if (end.verdictWhole) break;
        const pid_t reaped = waitpid(child, &end.status, WNOHANG);
        if (reaped == child || (reaped < 0 && errno == ECHILD)) {
            end.reaped = reaped == child;
            ReadAvailable(verdictPipe, end.message);
            end.verdictWhole = IsWhole(end.message);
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
    const bool verdict = end.verdictWhole && (end.message[0] == kAccepted || end.message[0] == kRefused);
    if (verdict && (!end.reaped || (exited && WEXITSTATUS(status) == 0)))
        return {end.message[0] == kAccepted ? FbxVerdict::Accepted : FbxVerdict::Refused,
                end.message.substr(1, end.message.size() - 2)};
    if (exited) return Refusal("the reader ended with exit code " + std::to_string(WEXITSTATUS(status)));
    return FbxTrialUntried("it ended without a verdict");
}

}  // namespace

// The line says the file was not judged.
FbxTrialVerdict FbxTrialUntried(const std::string& why)
{
    return {FbxVerdict::Untried, "cannot try the reader now: " + why};
}

FbxTrialChildren::~FbxTrialChildren() { Drop(m_ready); }

bool FbxTrialChildren::Fork(bool warm, Child& child, std::string& why)
{
    int orders[2];
    int verdicts[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, orders) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (pipe2(verdicts, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        close(orders[0]);
        close(orders[1]);
        return false;
    }
    const pid_t parent = getpid();
    std::fflush(nullptr);   // nothing buffered is left for the child to hold a copy of
    const pid_t id = fork();
    if (id == 0) {
        close(orders[0]);
        close(verdicts[0]);
        RunChild(orders[1], verdicts[1], parent, warm);
    }
    const int error = errno;
    close(orders[1]);
    close(verdicts[1]);
    if (id < 0) {
        close(orders[0]);
        close(verdicts[0]);
        why = std::strerror(error);
        return false;
    }
    child = {id, orders[0], verdicts[0]};
    return true;
}

// Ends a child that has no order yet, and closes its ends.
void FbxTrialChildren::Drop(Child& child)
{
    if (child.id > 0) {
        kill(child.id, SIGKILL);
        while (waitpid(child.id, nullptr, 0) < 0 && errno == EINTR) {}
    }
    if (child.orders >= 0) close(child.orders);
    if (child.verdicts >= 0) close(child.verdicts);
    child = {};
}

void FbxTrialChildren::Prepare()
{
    std::string why;
    if (m_ready.id < 0) Fork(true, m_ready, why);
}

FbxTrialVerdict FbxTrialChildren::Run(const FbxTrialOrder& order, bool fresh, pid_t& ending)
{
    ending = -1;
    Child child;
    std::swap(child, m_ready);
    if (fresh) Drop(child);
    std::string why;
    if (child.id < 0 && !Fork(false, child, why)) return FbxTrialUntried(why);
    // A child ready since long ago may have been ended meanwhile: one forked now takes its place.
    if (!SendOrder(child.orders, order)) {
        Drop(child);
        if (!Fork(false, child, why)) return FbxTrialUntried(why);
        if (!SendOrder(child.orders, order)) {
            Drop(child);
            return FbxTrialUntried(std::strerror(errno));
        }
    }
    close(child.orders);
    const ChildEnd end = WatchChild(child.id, child.verdicts, order.limits);
    close(child.verdicts);
    if (end.verdictWhole && !end.reaped) ending = child.id;
    return Judge(end, order.limits);
}
