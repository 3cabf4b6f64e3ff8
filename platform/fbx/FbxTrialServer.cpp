#include "fbx/FbxTrialServer.h"

#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "fbx/FbxAwakeClock.h"
#include "fbx/FbxTrialMessage.h"

extern char** environ;

namespace {

// Set in the environment of a trial process started by running the program again: the id of the
// process it serves. Its socket is then this descriptor.
constexpr char kServeVariable[] = "LARKDASH_FBX_TRIAL_PROCESS_FOR";
constexpr int kServedSocket = 3;
constexpr char kProcessName[] = "fbx-trial";

constexpr uint32_t kRequestVersion = 1;
constexpr size_t kMaxReply = 2048;

struct RequestHead {
    uint32_t version;
    uint64_t size;
    uint64_t memoryBytes;
    int64_t timeMs;
    int64_t stallMs;
    // Functions of this program, by their distance from Anchor: a program run again is loaded at
    // another address, but its functions keep their distances. 0: none.
    int64_t child;
    int64_t preparation;
    uint32_t failFork;
};

// A function of this program whose address the distances above are taken from.
void Anchor() {}

int64_t DistanceOf(void (*function)())
{
    if (function == nullptr) return 0;
    return static_cast<int64_t>(reinterpret_cast<uintptr_t>(function) - reinterpret_cast<uintptr_t>(&Anchor));
}

template <class Function>
Function FunctionAt(int64_t distance)
{
    if (distance == 0) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<uintptr_t>(&Anchor) + static_cast<uintptr_t>(distance));
}

// --- The trial process --------------------------------------------------------------------

// Receives one request and its two descriptors (the bytes, the answer's socket). 0 when the
// program has ended (every end of the socket on its side is closed), -1 for a message that is not a
// request, 1 for a request.
int ReceiveRequest(int socket, RequestHead& head, std::string& fileName, int descriptors[2])
{
    const int received = ReceiveTrialMessage(socket, &head, sizeof head, fileName, descriptors, 2);
    if (received != 1 || (head.version == kRequestVersion && head.size > 0)) return received;
    close(descriptors[0]);
    close(descriptors[1]);
    return -1;
}

FbxTrialVerdict Serve(FbxTrialChildren& children, const RequestHead& head, const std::string& fileName, int bytes,
                      pid_t& ending)
{
    ending = -1;
    if (head.failFork != 0) return FbxTrialUntried(std::strerror(EAGAIN));
    FbxTrialOrder order;
    order.bytes = bytes;
    order.size = head.size;
    order.fileName = fileName;
    order.limits.memoryBytes = head.memoryBytes;
    order.limits.time = std::chrono::milliseconds(head.timeMs);
    order.limits.stall = std::chrono::milliseconds(head.stallMs);
    order.child = FunctionAt<FbxTrialChild>(head.child);
    // What the trial process does first is in the child only when it is forked after it.
    const auto prepare = FunctionAt<FbxTrialPreparation>(head.preparation);
    if (prepare != nullptr) prepare();
    return children.Run(order, prepare != nullptr, ending);
}

void Answer(int socket, const FbxTrialVerdict& verdict)
{
    std::string reply(1, static_cast<char>(verdict.verdict));
    reply += verdict.reason.substr(0, kMaxReply - 1);
    send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
}

// The trial process's life: a request at a time, until the program it serves has ended.
[[noreturn]] void ServeTrials(int socket, pid_t program)
{
    // It ends with the program, however the program ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    if (getppid() != program) _exit(0);
    prctl(PR_SET_NAME, kProcessName, 0, 0, 0);
    // Only its socket and the standard streams stay open: no descriptor of the program's is held
    // by a stopped or slow trial.
    if (socket != kServedSocket) {
        dup2(socket, kServedSocket);
        close(socket);
    }
    close_range(kServedSocket + 1, ~0U, 0);
    FbxTrialChildren children;
    children.Prepare();
    for (;;) {
        RequestHead head{};
        std::string fileName;
        int descriptors[2];
        const int received = ReceiveRequest(kServedSocket, head, fileName, descriptors);
        if (received == 0) _exit(0);   // its ready child ends with it
        if (received < 0) continue;
        pid_t ending = -1;
        Answer(descriptors[1], Serve(children, head, fileName, descriptors[0], ending));
        close(descriptors[0]);
        close(descriptors[1]);
        // The child that gave its verdict ends, and the next is made ready, while the program goes
        // on with the verdict.
        if (ending > 0)
            while (waitpid(ending, nullptr, 0) < 0 && errno == EINTR) {}
        children.Prepare();
    }
}

// --- The program's side -------------------------------------------------------------------

struct Link {
    std::mutex lock;
    int socket = -1;
    pid_t process = -1;
    pid_t owner = -1;   // the process that started it, the one that may end it
};

Link& TheLink()
{
    static Link link;
    return link;
}

// Starts the trial process by forking this one: only while the program loads.
void ForkTrialProcess(Link& link)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return;
    const pid_t program = getpid();
    const pid_t process = fork();
    if (process == 0) {
        close(pair[0]);
        ServeTrials(pair[1], program);
    }
    close(pair[1]);
    if (process < 0) {
        close(pair[0]);
        return;
    }
    link.socket = pair[0];
    link.process = process;
    link.owner = program;
}

// Starts the trial process by running this program again, which is safe however many threads
// run: the new process holds none of their locks.
bool SpawnTrialProcess(Link& link, std::string& why)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, kServeVariable, sizeof kServeVariable - 1) != 0) variables.emplace_back(*variable);
    variables.push_back(std::string(kServeVariable) + "=" + std::to_string(getpid()));
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    char name[sizeof kProcessName];
    std::memcpy(name, kProcessName, sizeof name);
    char* arguments[] = {name, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kServedSocket);
    pid_t process = -1;
    const int error = posix_spawn(&process, "/proc/self/exe", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (error != 0) {
        close(pair[0]);
        why = std::strerror(error);
        return false;
    }
    link.socket = pair[0];
    link.process = process;
    link.owner = getpid();
    return true;
}

// Gives up the trial process: ended and reaped when this process started it.
void Lose(Link& link)
{
    if (link.socket >= 0) close(link.socket);
    if (link.owner == getpid() && link.process > 0) {
        kill(link.process, SIGKILL);
        while (waitpid(link.process, nullptr, 0) < 0 && errno == EINTR) {}
    }
    link.socket = -1;
    link.process = -1;
    link.owner = -1;
}

bool Send(int socket, const FbxTrialRequest& request, int answer)
{
    RequestHead head{};
    head.version = kRequestVersion;
    head.size = request.size;
    head.memoryBytes = request.limits.memoryBytes;
    head.timeMs = request.limits.time.count();
    head.stallMs = request.limits.stall.count();
    head.child = DistanceOf(reinterpret_cast<void (*)()>(request.child));
    head.preparation = DistanceOf(request.preparation);
    head.failFork = request.failFork ? 1 : 0;
    const int descriptors[2] = {request.bytes, answer};
    return SendTrialMessage(socket, &head, sizeof head, request.fileName, descriptors, 2);
}

// The answer on the request's own socket: 1 with the verdict, 0 when the trial process closed it
// without one (it ended), -1 when it did not come within the answer time.
int AwaitAnswer(int socket, std::chrono::milliseconds answerTime, FbxTrialVerdict& verdict)
{
    constexpr int kLookMilliseconds = 100;
    FbxAwakeClock clock(std::chrono::milliseconds(2 * kLookMilliseconds));
    while (clock.Elapsed() <= answerTime) {
        pollfd ready{socket, POLLIN, 0};
        poll(&ready, 1, kLookMilliseconds);
        clock.Step();
        if (ready.revents == 0) continue;
        char reply[kMaxReply];
        ssize_t got;
        while ((got = recv(socket, reply, sizeof reply, MSG_DONTWAIT)) < 0 && errno == EINTR) {}
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (got <= 0) return 0;
        const auto kind = static_cast<FbxVerdict>(reply[0]);
        if (kind != FbxVerdict::Accepted && kind != FbxVerdict::Refused && kind != FbxVerdict::Untried) return 0;
        verdict = {kind, std::string(reply + 1, static_cast<size_t>(got - 1))};
        return 1;
    }
    return -1;
}

// Forks the trial process while the program loads, before main and before any of the program's
// own initialisation: what it runs later needs nothing that initialisation would have made (the
// reader is a library of its own, loaded and initialised before this). A program started as a
// trial process becomes one here and never reaches main.
__attribute__((constructor(101))) void StartTrialProcess()
{
    if (const char* program = std::getenv(kServeVariable)) {
        const pid_t served = static_cast<pid_t>(std::strtol(program, nullptr, 10));
        if (served > 0 && served == getppid()) ServeTrials(kServedSocket, served);
        unsetenv(kServeVariable);   // left over from elsewhere: this program is not one
    }
    ForkTrialProcess(TheLink());
}

}  // namespace

FbxTrialVerdict AskFbxTrialProcess(const FbxTrialRequest& request)
{
    Link& link = TheLink();
    const std::lock_guard<std::mutex> hold(link.lock);
    std::string why;
    if (link.socket < 0 && !SpawnTrialProcess(link, why)) return FbxTrialUntried("cannot start the trial process: " + why);
    int answer[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, answer) != 0) return FbxTrialUntried(std::strerror(errno));
    const bool sent = Send(link.socket, request, answer[1]);
    close(answer[1]);
    FbxTrialVerdict verdict;
    const int answered = sent ? AwaitAnswer(answer[0], request.limits.answer, verdict) : 0;
    close(answer[0]);
    if (answered == 1) return verdict;
    Lose(link);
    return FbxTrialUntried(answered == 0 ? "the trial process has ended" : "the trial process did not answer");
}

int FbxTrialProcessId()
{
    Link& link = TheLink();
    const std::lock_guard<std::mutex> hold(link.lock);
    return link.process;
}
