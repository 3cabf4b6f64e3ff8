/*
 * Forwards the test seams of the FBX trial to the global functions that run it. Each change of the
 * child or of the limits also drops every stored verdict, so no result reached under the earlier
 * settings is reused.
 */
#include "testing/fbx_seams.h"

#include "fbx/FbxFileBytes.h"
#include "fbx/FbxTrial.h"
#include "fbx/FbxTrialServer.h"

namespace platform::testing {

void ReplaceFbxTrialChild(FbxTrialChild child)
{
    SetFbxTrialChild(child);
    ForgetFbxTrialVerdicts();
}

// Passing null puts the trial's own child back, and forgets verdicts like any other replacement.
void RestoreFbxTrialChild() { ReplaceFbxTrialChild(nullptr); }

void SetFbxTrialPreparation(void (*preparation)()) { ::SetFbxTrialPreparation(preparation); }

void SetFbxTrialLimits(uint64_t memoryBytes, std::chrono::milliseconds time, std::chrono::milliseconds stall,
                       std::chrono::milliseconds answer)
{
    ::SetFbxTrialLimits({memoryBytes, time, stall, answer});
    ::ForgetFbxTrialVerdicts();
}

void RestoreFbxTrialLimits()
{
    ::SetFbxTrialLimits({});
    ::ForgetFbxTrialVerdicts();
}

void SetFbxTrialRetryWait(std::chrono::milliseconds wait) { ::SetFbxTrialRetryWait(wait); }

// The wait goes back to kFbxTrialRetrySeconds from the trial's headers.
void RestoreFbxTrialRetryWait() { ::SetFbxTrialRetryWait(std::chrono::seconds(kFbxTrialRetrySeconds)); }

void FailNextFbxTrialFork() { ::FailNextFbxTrialFork(); }

void BeforeNextFbxFileRead(std::function<void()> action) { ::BeforeNextFbxFileRead(std::move(action)); }

void ForgetFbxTrialVerdicts() { ::ForgetFbxTrialVerdicts(); }

uint64_t FbxTrialsRun() { return ::FbxTrialsRun(); }

int FbxTrialProcessId() { return ::FbxTrialProcessId(); }

void ReadFbxWithoutTrial(bool withoutTrial) { SetFbxTrialsSkipped(withoutTrial); }

}  // namespace platform::testing
