/*
 * Keeps one process-wide state, guarded by one mutex, that holds the last verdict on each file by
 * path and the settings the test seams change. TryFbxReader copies those settings into a request
 * under the lock, asks the trial process without holding it, and stores the answer only for a
 * settled file. RecallFbxVerdict gives back a stored verdict only while the stamp still matches
 * and, for Untried, only until its retry time.
 */
#include "fbx/FbxTrial.h"

#include <mutex>
#include <unordered_map>

#include "fbx/FbxFileBytes.h"
#include "fbx/FbxTrialServer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Remembered {
    FbxFileStamp file;
    FbxVerdict verdict = FbxVerdict::Unknown;
    std::string reason;
    Clock::time_point retryAt;   // for an untried file: when it may be tried again
};

struct TrialState {
    std::mutex lock;
    std::unordered_map<std::string, Remembered> verdicts;   // by path: the last verdict on each file
    FbxTrialLimits limits;
    std::chrono::milliseconds retryWait = std::chrono::seconds(kFbxTrialRetrySeconds);
    FbxTrialChild child = nullptr;
    FbxTrialPreparation preparation = nullptr;
    bool failNextFork = false;
    bool skipped = false;
    uint64_t trials = 0;
};

// A function-local static, built on its first call, so every function here shares the same state.
TrialState& State()
{
    static TrialState state;
    return state;
}

}  // namespace

FbxVerdict RecallFbxVerdict(const FbxFileStamp& file, std::string& reason)
{
    TrialState& state = State();
    const std::lock_guard<std::mutex> hold(state.lock);
    const auto found = state.verdicts.find(file.path);
    // A path whose stamp no longer matches reads as Unknown; its entry stays until a later settled
    // trial replaces it.
    if (found == state.verdicts.end() || !found->second.file.SameFileAs(file)) return FbxVerdict::Unknown;
    const Remembered& remembered = found->second;
    // With a 3 s wait, an Untried stored at time t is recalled as Untried at t+2 s and as Unknown
    // from t+3 s, so the caller tries the file again.
    if (remembered.verdict == FbxVerdict::Untried && Clock::now() >= remembered.retryAt) return FbxVerdict::Unknown;
    // On Unknown the caller's reason is left as it was.
    reason = remembered.reason;
    return remembered.verdict;
}

FbxVerdict TryFbxReader(const FbxFileStamp& file, const FbxFileBytes& bytes, std::string& reason)
{
    TrialState& state = State();
    FbxTrialRequest request;
    request.bytes = bytes.Descriptor();
    request.size = bytes.Size();
    request.fileName = file.path;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        request.limits = state.limits;
        request.child = state.child;
        request.preparation = state.preparation;
        request.failFork = state.failNextFork;
        // Cleared in the same locked block that reads it, so only one trial sees the failed fork.
        state.failNextFork = false;
        // Counted on request, so trials that come back Untried count too.
        ++state.trials;
    }
    // Runs without the lock, so a recall or a setting on another thread does not wait for the
    // trial.
    const FbxTrialVerdict verdict = AskFbxTrialProcess(request);
    if (file.settled) {
        const std::lock_guard<std::mutex> hold(state.lock);
        // Every kind of verdict is stored, Untried included; retryAt comes from the wait in force
        // now and is read only for Untried.
        state.verdicts[file.path] = {file, verdict.verdict, verdict.reason, Clock::now() + state.retryWait};
    }
    reason = verdict.reason;
    return verdict.verdict;
}

bool FbxTrialsSkipped()
{
    const std::lock_guard<std::mutex> hold(State().lock);
    return State().skipped;
}

void SetFbxTrialChild(FbxTrialChild child)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().child = child;
}

void SetFbxTrialPreparation(FbxTrialPreparation preparation)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().preparation = preparation;
}

void SetFbxTrialLimits(const FbxTrialLimits& limits)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().limits = limits;
}

void SetFbxTrialRetryWait(std::chrono::milliseconds wait)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().retryWait = wait;
}

void FailNextFbxTrialFork()
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().failNextFork = true;
}

void ForgetFbxTrialVerdicts()
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().verdicts.clear();
}

uint64_t FbxTrialsRun()
{
    const std::lock_guard<std::mutex> hold(State().lock);
    return State().trials;
}

void SetFbxTrialsSkipped(bool skipped)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().skipped = skipped;
}
