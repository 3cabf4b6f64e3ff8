// The trial process: the one process that forks the children that try the reader on files. It is
// forked while the program loads, before main and before any thread exists, so that no child
// inherits a lock another thread held at the fork, and so that a fork copies the page tables of a
// small process instead of the game's. It holds nothing of the game's but the program's code, and
// ends with the program. Should it be lost (killed, say), the next trial starts a new one by
// running this program again as a trial process, which never reaches main.
//
// A request carries the file's bytes as a descriptor the child maps, the limits, the file's name
// (the reader picks a format by it) and a socket for the answer of its own, so that copies of the
// program made by fork can share the process without taking each other's answers.
#pragma once

#include <string>

#include "FbxTrial.h"
#include "FbxTrialProcess.h"

struct FbxTrialRequest {
    int bytes = -1;   // a file descriptor the child maps: the file's bytes
    size_t size = 0;
    std::string fileName;
    FbxTrialLimits limits;
    FbxTrialChild child = nullptr;
    FbxTrialPreparation preparation = nullptr;
    bool failFork = false;
};

// Sends the request to the trial process and waits for its verdict. Untried, with why, when the
// process is gone, cannot be started or does not answer within the limits' answer time.
FbxTrialVerdict AskFbxTrialProcess(const FbxTrialRequest& request);

// The trial process's id; -1 when there is none. For the tests.
int FbxTrialProcessId();
