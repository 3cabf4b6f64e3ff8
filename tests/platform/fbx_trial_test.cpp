// The trial of the reader in a child process, through the importer: what refuses a file and is
// remembered (its own cost: a crash, memory or processor time past the limits), what says nothing
// about it and is tried again after a wait (a child that makes no progress or is ended from outside,
// a fork that fails, a trial process that is lost or does not answer), how memory is counted when
// the trial process holds much of its own, the operating system's limits on the child, and a file
// that is not a regular one or is too large, named before any of it is read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fbxsdk.h>

#include "platform/fbx/FbxFileStamp.h"
#include "platform/testing/fbx_seams.h"
#include "support/fbx_trial_children.h"
#include "support/file_read_watch.h"
#include "support/temporary_directory.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
namespace seams = platform::testing;
using std::chrono::milliseconds;

// The trial's limits here: small enough that a child passes them in a fraction of a second, roomy
// enough for the reader on the game's heart.
constexpr uint64_t kBudget = testing_support::kTrialTestBudget;
constexpr milliseconds kTime{300};
constexpr milliseconds kStall{600};
constexpr milliseconds kAnswer{2500};
constexpr milliseconds kRetryWait{300};

#ifdef LARKDASH_SANITIZED_BUILD
// The address sanitizer reserves terabytes of address space: there the child has no cap on it.
constexpr bool kAddressSpaceCapped = false;
#else
constexpr bool kAddressSpaceCapped = true;
#endif

struct Outcome {
    bool imported = false;
    FbxStatus::EStatusCode code = FbxStatus::eSuccess;
    std::string reason;
};

Outcome Import(const fs::path& path)
{
    FbxImporter* importer = FbxImporter::Create(nullptr, "trial");
    FbxScene* scene = FbxScene::Create(nullptr, "trial");
    Outcome outcome;
    outcome.imported = importer->Initialize(path.c_str(), -1, nullptr) && importer->Import(scene, false);
    outcome.code = importer->GetStatus().GetCode();
    outcome.reason = importer->GetStatus().GetErrorString();
    importer->Destroy();
    scene->Destroy();
    return outcome;
}

// Two imports of the file fail alike, and only the first runs a trial: the second is given what was
// remembered.
void ExpectTheSameFailureTwiceFromOneTrial(const fs::path& path, FbxStatus::EStatusCode code, const std::string& reason)
{
    const uint64_t trials = seams::FbxTrialsRun();
    for (int load = 0; load < 2; ++load) {
        const Outcome outcome = Import(path);
        EXPECT_FALSE(outcome.imported);
        EXPECT_EQ(outcome.code, code);
        EXPECT_EQ(outcome.reason, reason);
    }
    EXPECT_EQ(seams::FbxTrialsRun(), trials + 1);
}

std::string HeartBytes()
{
    std::ifstream in("Resources/fbx/Heart.fbx", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// --- What trial children do in these tests (functions of this program, run by the trial
// process's children) -------------------------------------------------------------------------

bool Accept(const uint8_t*, size_t, std::string&) { return true; }

// The trial process's own heap in these tests: this much in use, and this much freed but kept
// (below a block still in use, so that it cannot be given back to the system).
constexpr uint64_t kHeapInUse = 2 * kBudget;
constexpr uint64_t kHeapFreed = 3 * kBudget / 2;
constexpr uint64_t kHeapBlock = 64 << 10;   // below the allocator's threshold for mapping blocks apart

void HoldHeap()
{
    static bool held = false;
    if (held) return;
    held = true;
    TouchMemory(kHeapInUse, kHeapBlock);
    // Blocks taken in turn from the top of the heap; the last stays in use, so the freed ones below
    // it are not given back to the system.
    std::vector<char*> blocks;
    blocks.reserve(kHeapFreed / kHeapBlock + 1);
    for (uint64_t bytes = 0; bytes <= kHeapFreed; bytes += kHeapBlock) {
        blocks.push_back(new char[kHeapBlock]);
        std::memset(blocks.back(), 1, kHeapBlock);
    }
    for (size_t i = 0; i + 1 < blocks.size(); ++i) delete[] blocks[i];
}

// Takes back the trial process's freed heap and writes all of it: the pages were its parent's
// until written, so only what the child writes shows that they are its own.
bool RewriteTheFreedHeap(const uint8_t*, size_t, std::string&)
{
    TouchMemory(kHeapFreed, kHeapBlock);
    WaitToBeEnded();
}

// Half the budget in pages of its own, while the trial process holds twice the budget.
bool WriteHalfTheBudget(const uint8_t*, size_t, std::string&)
{
    TouchMemory(kBudget / 2, kBudget / 2);
    return true;
}

// Far past the address-space cap in one allocation, of which one byte is written: only the cap
// sees it.
bool AskFor(uint64_t bytes)
{
    static char* volatile asked = nullptr;
    asked = new char[bytes];
    asked[0] = 1;
    return true;
}

bool AskForSixtyFourTimesTheBudget(const uint8_t*, size_t, std::string&) { return AskFor(64 * kBudget); }

bool AskForSixtyFourTimesTheRealBudget(const uint8_t*, size_t, std::string&) { return AskFor(64 * (256ull << 20)); }

// Sleeps past the time limit, but not past the stall, using no processor time, and accepts.
bool SleepPastTheTimeLimit(const uint8_t*, size_t, std::string&)
{
    std::this_thread::sleep_for((kTime + kStall) / 2);
    return true;
}

// Stops itself for longer than the time limit and the stall together, as Ctrl+Z or a debugger
// would stop it; a process of its own continues it.
bool StopPastTheLimits(const uint8_t*, size_t, std::string&)
{
    const pid_t trial = getpid();
    if (fork() == 0) {
        std::this_thread::sleep_for(kTime + kStall + milliseconds(300));
        kill(trial, SIGCONT);
        _exit(0);
    }
    raise(SIGSTOP);
    return true;
}

// A trial process that does not answer within the answer time.
void SleepPastTheAnswerTime() { std::this_thread::sleep_for(kAnswer + milliseconds(500)); }

// The limits the child runs under, as its reason.
bool ReportLimits(const uint8_t*, size_t, std::string& reason)
{
    rlimit cpu{}, core{}, space{};
    getrlimit(RLIMIT_CPU, &cpu);
    getrlimit(RLIMIT_CORE, &core);
    getrlimit(RLIMIT_AS, &space);
    int deathSignal = 0;
    prctl(PR_GET_PDEATHSIG, &deathSignal);
    std::ostringstream out;
    out << "processor " << cpu.rlim_cur << "/" << cpu.rlim_max << " s, core " << core.rlim_cur << "/" << core.rlim_max
        << ", dumpable " << prctl(PR_GET_DUMPABLE) << ", parent death signal " << deathSignal << ", address space "
        << (space.rlim_cur == RLIM_INFINITY ? "unlimited" : "capped");
    reason = out.str();
    return false;
}

// The children of `parent` that have ended and were not reaped.
std::vector<pid_t> ZombiesOf(pid_t parent)
{
    std::vector<pid_t> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t end = text.rfind(')');
        if (end == std::string::npos) continue;
        std::istringstream fields(text.substr(end + 2));
        char state = 0;
        pid_t parentOf = 0;
        fields >> state >> parentOf;
        if (parentOf == parent && state == 'Z') children.push_back(std::stoi(name));
    }
    return children;
}

class FbxTrial : public testing::Test {
protected:
    void SetUp() override
    {
        seams::SetFbxTrialLimits(kBudget, kTime, kStall, kAnswer);
        seams::SetFbxTrialRetryWait(kRetryWait);
        heart = directory.Write("heart.fbx", HeartBytes());
    }
    void TearDown() override
    {
        seams::RestoreFbxTrialChild();
        seams::SetFbxTrialPreparation(nullptr);
        seams::RestoreFbxTrialLimits();
        seams::RestoreFbxTrialRetryWait();
    }

    TemporaryDirectory directory;
    fs::path heart;
};

// A file's own cost refuses it, once: the refusal is remembered and given again with no trial.
TEST_F(FbxTrial, TheFilesOwnCostRefusesItForGood)
{
    struct Case {
        const char* name;
        seams::FbxTrialChild child;
        const char* reason;
        void (*preparation)() = nullptr;
    };
    std::vector<Case> cases = {
        {"crash", Raise<SIGSEGV>, "the reader crashed with SIGSEGV"},
        {"memory past the budget", GrowPastTheBudget, "the reader needed more than 32 MiB"},
        // Pages the child shares with the trial process are its own once it writes them.
        {"the trial process's freed heap rewritten past the budget", RewriteTheFreedHeap,
         "the reader needed more than 32 MiB", HoldHeap},
        {"processor time past the limit", Spin, "the reader took more than 0.3 s of processor time"},
        // The kernel's limit on processor time, should the watch not see the child in time.
        {"the kernel's processor limit", Raise<SIGXCPU>, "the reader took more than 0.3 s of processor time"},
    };
    if (kAddressSpaceCapped)
        cases.push_back({"an allocation past the address-space cap", AskForSixtyFourTimesTheBudget,
                         "the reader needed more than 32 MiB"});
    const pid_t trialProcess = seams::FbxTrialProcessId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams::ReplaceFbxTrialChild(c.child);
        seams::SetFbxTrialPreparation(c.preparation);
        ExpectTheSameFailureTwiceFromOneTrial(heart, FbxStatus::eInvalidFile, c.reason);
        // A child ended for an overrun, or by its crash, is reaped.
        EXPECT_THAT(ZombiesOf(trialProcess), testing::IsEmpty());
    }
    EXPECT_EQ(seams::FbxTrialProcessId(), trialProcess);
}

// What a stopped, starved or sleeping child does not cost is not charged to the file: a child is
// judged by the processor time it uses, and its pages by what it writes of its own.
TEST_F(FbxTrial, WhatTheChildDoesNotUseIsNotChargedToTheFile)
{
    struct Case {
        const char* name;
        seams::FbxTrialChild child;
        void (*preparation)() = nullptr;
    };
    const Case cases[] = {
        {"sleeping past the time limit", SleepPastTheTimeLimit},
        {"stopped past the time limit and the stall, then continued", StopPastTheLimits},
        {"writing half the budget while the trial process holds twice it", WriteHalfTheBudget, HoldHeap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams::ReplaceFbxTrialChild(c.child);
        seams::SetFbxTrialPreparation(c.preparation);
        const Outcome outcome = Import(heart);
        EXPECT_TRUE(outcome.imported) << outcome.reason;
    }
}

// A trial that says nothing about the file is not remembered: the file is refused for now with why,
// given the same answer with no trial until the retry wait is over, then tried again.
TEST_F(FbxTrial, ATrialThatSaysNothingAboutTheFileIsTriedAgainAfterAWait)
{
    enum class Before { Nothing, FailTheFork, EndTheTrialProcess };
    struct Case {
        const char* name;
        seams::FbxTrialChild child;
        const char* reason;
        Before before = Before::Nothing;
        void (*preparation)() = nullptr;
    };
    const Case cases[] = {
        {"no progress", WaitForNothing, "cannot try the reader now: it made no progress for 0.6 s"},
        {"killed from outside", Raise<SIGKILL>, "cannot try the reader now: it was ended from outside by SIGKILL"},
        {"terminated from outside", Raise<SIGTERM>, "cannot try the reader now: it was ended from outside by SIGTERM"},
        {"a fork that fails", Accept, "cannot try the reader now: Resource temporarily unavailable", Before::FailTheFork},
        {"the trial process lost", Accept, "cannot try the reader now: the trial process has ended",
         Before::EndTheTrialProcess},
        {"no answer", Accept, "cannot try the reader now: the trial process did not answer", Before::Nothing,
         SleepPastTheAnswerTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seams::ReplaceFbxTrialChild(c.child);
        seams::SetFbxTrialPreparation(c.preparation);
        const pid_t trialProcess = seams::FbxTrialProcessId();
        if (c.before == Before::FailTheFork) seams::FailNextFbxTrialFork();
        if (c.before == Before::EndTheTrialProcess) kill(trialProcess, SIGKILL);
        const uint64_t trials = seams::FbxTrialsRun();
        ExpectTheSameFailureTwiceFromOneTrial(heart, FbxStatus::eFailure, c.reason);

        // After the wait the file is tried again, by a new trial process where the last was lost;
        // the functions of this program still reach the children of one started anew.
        std::this_thread::sleep_for(kRetryWait);
        seams::ReplaceFbxTrialChild(Accept);
        seams::SetFbxTrialPreparation(nullptr);
        EXPECT_TRUE(Import(heart).imported);
        EXPECT_EQ(seams::FbxTrialsRun(), trials + 2);
        if (c.before == Before::EndTheTrialProcess || c.preparation != nullptr) {
            EXPECT_NE(seams::FbxTrialProcessId(), trialProcess);
        } else {
            EXPECT_EQ(seams::FbxTrialProcessId(), trialProcess);
        }
    }
}

// The operating system's limits on the child, behind the watch: its processor time a second past
// the limit (the kernel then ends it, as the watch would), no core file, not to be dumped, ended
// with the trial process, and its address space capped.
TEST_F(FbxTrial, TheChildRunsUnderTheSystemsLimits)
{
    seams::ReplaceFbxTrialChild(ReportLimits);
    const std::string capped = kAddressSpaceCapped ? "capped" : "unlimited";
    EXPECT_EQ(Import(heart).reason, "processor 2/3 s, core 0/0, dumpable 0, parent death signal 9, address space " + capped);
    seams::RestoreFbxTrialLimits();
    seams::ReplaceFbxTrialChild(ReportLimits);
    EXPECT_EQ(Import(heart).reason, "processor 4/5 s, core 0/0, dumpable 0, parent death signal 9, address space " + capped);
}

// The real limits: 256 MiB of the child's own memory and 3 s of its processor time.
TEST_F(FbxTrial, TheRealLimitsAreTwoHundredAndFiftySixMebibytesAndThreeSeconds)
{
    seams::RestoreFbxTrialLimits();
    seams::ReplaceFbxTrialChild(Raise<SIGXCPU>);
    EXPECT_EQ(Import(heart).reason, "the reader took more than 3 s of processor time");
    if (!kAddressSpaceCapped) GTEST_SKIP() << "no address-space cap under the address sanitizer";
    seams::ReplaceFbxTrialChild(AskForSixtyFourTimesTheRealBudget);
    EXPECT_EQ(Import(heart).reason, "the reader needed more than 256 MiB");
}

// A file that is not a regular one, or is larger than any model file may be, is named at once:
// nothing of it is read, and no trial runs.
TEST_F(FbxTrial, AFileThatIsNoRegularFileOrTooLargeIsNamedBeforeAnyRead)
{
    const fs::path pipe = directory.Path() / "pipe.fbx";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path device = directory.Path() / "device.fbx";
    fs::create_symlink("/dev/zero", device);
    const fs::path folder = directory.Path() / "folder.fbx";
    fs::create_directory(folder);
    // Sparse: a file of that size costs no disk.
    const auto sized = [&](const std::string& name, uintmax_t size) {
        const fs::path path = directory.Write(name, "");
        fs::resize_file(path, size);
        return path;
    };
    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"a pipe with no writer", pipe, "is a pipe, not a regular file"},
        {"a link to a device", device, "is a device, not a regular file"},
        {"a directory", folder, "is a directory"},
        {"one byte past 128 MiB", sized("large.fbx", (128ull << 20) + 1), "134217729 bytes, larger than the 128 MiB a model file may be"},
        {"empty", sized("empty.fbx", 0), "empty file"},
    };
    testing_support::FileReadWatch reads(directory.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t trials = seams::FbxTrialsRun();
        const Outcome outcome = Import(c.path);
        EXPECT_FALSE(outcome.imported);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(seams::FbxTrialsRun(), trials);
    }
    EXPECT_THAT(reads.Read(), testing::IsEmpty());
    // At the limit, the file is read and tried (and refused by the reader: it is all zeros).
    const Outcome atTheLimit = Import(sized("limit.fbx", 128ull << 20));
    EXPECT_FALSE(atTheLimit.imported);
    EXPECT_THAT(atTheLimit.reason, testing::Not(testing::HasSubstr("larger than")));
}

// A refusal is looked up by the file's stamp before any byte is read: retrying a refused file reads
// nothing and runs no trial, until the file changes.
TEST_F(FbxTrial, ARetryOfARefusedFileReadsNothing)
{
    seams::ReplaceFbxTrialChild(Raise<SIGSEGV>);
    testing_support::FileReadWatch reads(directory.Path());
    EXPECT_FALSE(Import(heart).imported);
    EXPECT_EQ(reads.Read(), std::set<std::string>{"heart.fbx"});
    const uint64_t trials = seams::FbxTrialsRun();
    for (int retry = 0; retry < 3; ++retry) EXPECT_EQ(Import(heart).reason, "the reader crashed with SIGSEGV");
    EXPECT_THAT(reads.Read(), testing::IsEmpty());
    EXPECT_EQ(seams::FbxTrialsRun(), trials);
    // A new file at the path is read and tried.
    std::this_thread::sleep_for(milliseconds(10));
    directory.Write("heart.fbx", HeartBytes() + " ");
    EXPECT_FALSE(Import(heart).imported);
    EXPECT_EQ(reads.Read(), std::set<std::string>{"heart.fbx"});
}

// A file that changes while it is read is tried on the bytes read, whatever was remembered of it: a
// verdict stands for the bytes it was given on.
TEST_F(FbxTrial, AFileThatChangesWhileItIsReadIsTriedOnWhatWasRead)
{
    seams::RestoreFbxTrialLimits();
    ASSERT_TRUE(Import(heart).imported);
    const uint64_t trials = seams::FbxTrialsRun();
    ASSERT_TRUE(Import(heart).imported);
    ASSERT_EQ(seams::FbxTrialsRun(), trials) << "an accepted file is not tried twice";
    const std::string bytes = HeartBytes();
    seams::BeforeNextFbxFileRead([&] {
        std::string damaged = bytes;
        damaged.replace(damaged.size() / 2, 64, 64, '\xff');
        directory.Write("heart.fbx", damaged);
    });
    const Outcome changed = Import(heart);
    EXPECT_EQ(seams::FbxTrialsRun(), trials + 1);
    EXPECT_FALSE(changed.imported);
    EXPECT_EQ(changed.code, FbxStatus::eInvalidFile);
}

// A verdict is kept under the file's stamp; any difference names another file, or a changed one:
// two files of one size written together share their size and times, and only the device and the
// inode tell them apart.
TEST(FbxFileStamp, AnyDifferenceNamesAnotherFile)
{
    FbxFileStamp stamp;
    stamp.path = "Resources/fbx/Heart.fbx";
    stamp.device = 2049;
    stamp.inode = 1234;
    stamp.size = 4096;
    stamp.modifiedNs = 1000;
    stamp.changedNs = 2000;
    stamp.settled = true;
    EXPECT_TRUE(stamp.SameFileAs(stamp));
    struct Case {
        const char* name;
        void (*change)(FbxFileStamp&);
    };
    const Case cases[] = {
        {"path", [](FbxFileStamp& s) { s.path += "x"; }},
        {"device", [](FbxFileStamp& s) { ++s.device; }},
        {"inode", [](FbxFileStamp& s) { ++s.inode; }},
        {"size", [](FbxFileStamp& s) { ++s.size; }},
        {"modification time", [](FbxFileStamp& s) { ++s.modifiedNs; }},
        {"change time", [](FbxFileStamp& s) { ++s.changedNs; }},
        {"unsettled", [](FbxFileStamp& s) { s.settled = false; }},
    };
    for (const Case& c : cases) {
        FbxFileStamp other = stamp;
        c.change(other);
        EXPECT_FALSE(stamp.SameFileAs(other)) << c.name;
        EXPECT_FALSE(other.SameFileAs(stamp)) << c.name;
    }
}

// Threads of the program that load libraries, set the global locale and make streams while trials
// run cannot hold a lock a trial's child needs: the children are forked by the trial process, which
// has no thread but its own. (build/bench_trial_threads runs the long version.)
TEST_F(FbxTrial, TheProgramsThreadsNeverHoldUpATrial)
{
    seams::RestoreFbxTrialLimits();
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    busy.emplace_back([&] {
        while (!stop)
            if (void* library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL)) dlclose(library);
    });
    busy.emplace_back([&] {
        while (!stop) {
            std::locale::global(std::locale::classic());
            std::ostringstream stream;
            stream << 1.5 << "model";
        }
    });
    int refused = 0;
    for (int trial = 0; trial < 100; ++trial) {
        seams::ForgetFbxTrialVerdicts();
        refused += !Import(heart).imported;
    }
    stop = true;
    for (std::thread& thread : busy) thread.join();
    EXPECT_EQ(refused, 0);
}

}  // namespace
