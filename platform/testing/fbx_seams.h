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
// would make the reader do. Replacing or restoring the child forgets every verdict.
using FbxTrialChild = std::function<bool(const uint8_t* data, size_t size, std::string& reason)>;
void ReplaceFbxTrialChild(FbxTrialChild child);
void RestoreFbxTrialChild();

// A smaller memory budget and a shorter time limit, so that overrunning them takes a fraction of
// a second; and back to the real ones. Either forgets every verdict.
void SetFbxTrialLimits(uint64_t memoryBytes, std::chrono::milliseconds time);
void RestoreFbxTrialLimits();

// Every file is tried again at its next import.
void ForgetFbxTrialVerdicts();
// How many trials this process has run (a verdict reused runs none).
uint64_t FbxTrialsRun();

// Imports read the file in this process at once, after the size check, with no trial: the fuzz
// target's way, so that the reader's faults end the process that looks for them.
void ReadFbxWithoutTrial(bool withoutTrial);

}  // namespace platform::testing
