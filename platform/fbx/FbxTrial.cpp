#include "fbx/FbxTrial.h"

#include <mutex>
#include <unordered_map>

#include "fbx/FbxRead.h"
#include "fbx/FbxScene.h"
#include "fbx/FbxTrialProcess.h"

namespace {

struct Remembered {
    FbxFileStamp file;
    bool accepted = false;
    std::string reason;
};

struct TrialState {
    std::mutex lock;
    std::unordered_map<std::string, Remembered> verdicts;   // by path: the last verdict on each file
    FbxTrialLimits limits;
    FbxTrialChild child;
    bool skipped = false;
    uint64_t trials = 0;
};

TrialState& State()
{
    static TrialState state;
    return state;
}

}  // namespace

bool TryFbxReader(const FbxFileStamp& file, const std::vector<uint8_t>& bytes, std::string& reason)
{
    TrialState& state = State();
    FbxTrialLimits limits;
    FbxTrialChild child;
    {
        const std::lock_guard<std::mutex> hold(state.lock);
        if (state.skipped) return true;
        const auto found = state.verdicts.find(file.path);
        if (found != state.verdicts.end() && found->second.file.SameFileAs(file)) {
            reason = found->second.reason;
            return found->second.accepted;
        }
        limits = state.limits;
        child = state.child;
        ++state.trials;
    }
    const FbxTrialWork work = [&](std::string& why) {
        if (child) return child(bytes.data(), bytes.size(), why);
        // The scene is thrown away with the child, unfreed: freeing it would only cost time.
        FbxScene* scene = FbxScene::Create(nullptr, "trial");
        return ReadFbxBytes(bytes.data(), bytes.size(), file.path, *scene, why);
    };
    const FbxTrialVerdict verdict = RunFbxTrial(work, limits);
    if (verdict.aboutTheFile && file.settled) {
        const std::lock_guard<std::mutex> hold(state.lock);
        state.verdicts[file.path] = {file, verdict.accepted, verdict.reason};
    }
    reason = verdict.reason;
    return verdict.accepted;
}

void SetFbxTrialChild(FbxTrialChild child)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().child = std::move(child);
}

void SetFbxTrialLimits(const FbxTrialLimits& limits)
{
    const std::lock_guard<std::mutex> hold(State().lock);
    State().limits = limits;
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
