// One trial: the size check, the reader and the count of the scene run on a file in a forked child
// that the trial process watches and ends when it passes its memory budget or its processor-time
// limit, or makes no progress, with the operating system's limits behind the watch.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "FbxTrial.h"

struct FbxTrialVerdict {
    FbxVerdict verdict = FbxVerdict::Untried;   // Accepted, Refused or Untried
    std::string reason;                         // why the file is refused or was not tried, as one line
};

// A verdict that says nothing about the file: it could not be tried now, for this reason.
FbxTrialVerdict FbxTrialUntried(const std::string& why);

// What a trial's child is given: the file's bytes as a descriptor it maps, the file's name (the
// reader picks a format by it), the limits and, for the tests, a function to run in place of the
// reader.
struct FbxTrialOrder {
    int bytes = -1;
    uint64_t size = 0;
    std::string fileName;
    FbxTrialLimits limits;
    FbxTrialChild child = nullptr;
};

// The children of the trial process. One is forked ahead of each order and warmed up (it reads a
// small model of its own, so that the reader's code and memory are in place before the file
// comes), and takes the order when it comes; the trial's time is then the reader's on the file.
class FbxTrialChildren {
public:
    FbxTrialChildren() = default;
    ~FbxTrialChildren();
    FbxTrialChildren(const FbxTrialChildren&) = delete;
    FbxTrialChildren& operator=(const FbxTrialChildren&) = delete;

    // Runs the order in the child forked ahead, or in one forked now when `fresh` (a test's
    // preparation of the trial process must come before the fork) or none is ready, and names how
    // it ended: the work's own verdict; a refusal because it crashed, needed more than the budget
    // or took more than the processor-time limit; or untried, when it made no progress, was ended by
    // a signal the watch did not send, or could not be started. A child that gave its verdict may
    // still be ending: it is left in `ending` for the caller to reap once the verdict is passed on.
    FbxTrialVerdict Run(const FbxTrialOrder& order, bool fresh, pid_t& ending);
    // Forks and warms up the child for the next order, unless one is ready.
    void Prepare();

private:
    struct Child {
        pid_t id = -1;
        int orders = -1;     // where its order is sent
        int verdicts = -1;   // where its verdict comes from
    };
    static bool Fork(bool warm, Child& child, std::string& why);
    static void Drop(Child& child);

    Child m_ready;
};
