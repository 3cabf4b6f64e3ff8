// Test seams of the FBX stand-in's trial of the reader in a child process (fbx/FbxTrial.h). Tests
// only: the game never calls these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::testing {

// What the trial's child runs instead of the reader, given the bytes the importer read: true to
// accept them, false with a reason to refuse them; or it crashes, grows or spins as a hostile file
// would make the reader do. A function of the test program itself. Replacing or restoring the
// child forgets every verdict.
using FbxTrialChild = bool (*)(const uint8_t* data, size_t size, std::string& reason);
void ReplaceFbxTrialChild(FbxTrialChild child);
void RestoreFbxTrialChild();

// What the trial process runs before it forks each child (to leave itself holding memory, say);
// null for nothing. A function of the test program itself.
void SetFbxTrialPreparation(void (*preparation)());

// A smaller memory budget and shorter limits, so that overrunning them takes a fraction of a
// second; and back to the real ones. Either forgets every verdict.
void SetFbxTrialLimits(uint64_t memoryBytes, std::chrono::milliseconds time,
                       std::chrono::milliseconds stall = std::chrono::seconds(3),
                       std::chrono::milliseconds answer = std::chrono::seconds(30));
void RestoreFbxTrialLimits();
// How long a file whose trial said nothing about it waits to be tried again; and back.
void SetFbxTrialRetryWait(std::chrono::milliseconds wait);
void RestoreFbxTrialRetryWait();
// The next trial finds that it cannot fork its child.
void FailNextFbxTrialFork();

// Runs once, after the next model file is opened and before its bytes are read (to change it).
void BeforeNextFbxFileRead(std::function<void()> action);

// Every file is tried again at its next import.
void ForgetFbxTrialVerdicts();
// How many trials this process has run (a verdict reused runs none).
uint64_t FbxTrialsRun();
// The process that forks the trials' children; -1 when there is none.
int FbxTrialProcessId();

// Imports read the file in this process at once, with the size check and the counts, and no
// trial: the fuzz target's way, so that the reader's faults end the process that looks for them.
void ReadFbxWithoutTrial(bool withoutTrial);

}  // namespace platform::testing
