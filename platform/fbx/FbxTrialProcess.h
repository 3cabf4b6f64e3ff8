// One trial: a piece of work run in a forked child that this process watches and ends when it
// passes its memory budget or its time limit, with the operating system's limits behind the watch.
#pragma once

#include <functional>
#include <string>

#include "FbxTrial.h"

// What the child runs: true when the reader accepted the file, else false with why.
using FbxTrialWork = std::function<bool(std::string& reason)>;

struct FbxTrialVerdict {
    bool accepted = false;
    // False when no trial could be run (no pipe, no process): that says nothing about the file.
    bool aboutTheFile = true;
    std::string reason;   // why the file is refused, as one line names it
};

// Runs the work in a child and names how it ended: the work's own verdict, or that it crashed,
// needed more than the budget, took longer than the limit, or ended some other way.
FbxTrialVerdict RunFbxTrial(const FbxTrialWork& work, const FbxTrialLimits& limits);
