#include "testing/fbx_seams.h"

#include "fbx/FbxTrial.h"

namespace platform::testing {

void ReplaceFbxTrialChild(FbxTrialChild child)
{
    SetFbxTrialChild(std::move(child));
    ForgetFbxTrialVerdicts();
}

void RestoreFbxTrialChild() { ReplaceFbxTrialChild(nullptr); }

void SetFbxTrialLimits(uint64_t memoryBytes, std::chrono::milliseconds time)
{
    ::SetFbxTrialLimits({memoryBytes, time});
    ::ForgetFbxTrialVerdicts();
}

void RestoreFbxTrialLimits()
{
    ::SetFbxTrialLimits({});
    ::ForgetFbxTrialVerdicts();
}

void ForgetFbxTrialVerdicts() { ::ForgetFbxTrialVerdicts(); }

uint64_t FbxTrialsRun() { return ::FbxTrialsRun(); }

void ReadFbxWithoutTrial(bool withoutTrial) { SetFbxTrialsSkipped(withoutTrial); }

}  // namespace platform::testing
