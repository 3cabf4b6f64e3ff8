// One trial: a piece of work run in a forked child that the trial process watches and ends when it
// passes its memory budget or its processor-time limit, or makes no progress, with the operating
// system's limits behind the watch.
#pragma once

#include <functional>
#include <string>

#include "FbxTrial.h"

// What the child runs: true when the file is accepted, else false with why.
using FbxTrialWork = std::function<bool(std::string& reason)>;

struct FbxTrialVerdict {
    FbxVerdict verdict = FbxVerdict::Untried;   // Accepted, Refused or Untried
    std::string reason;                         // why the file is refused or was not tried, as one line
};

// A verdict that says nothing about the file: it could not be tried now, for this reason.
FbxTrialVerdict FbxTrialUntried(const std::string& why);

// Runs the work in a child and names how it ended: the work's own verdict; a refusal because it
// crashed, needed more than the budget or took more than the processor-time limit; or untried,
// when it made no progress, was ended by a signal the watch did not send, or no child could be
// started (also when `failFork` asks for that, for the tests).
FbxTrialVerdict RunFbxTrial(const FbxTrialWork& work, const FbxTrialLimits& limits, bool failFork = false);
