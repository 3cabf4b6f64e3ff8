// Trying the reader on a file in a child process before it is read in this one. What the reader
// builds from a file's objects, templates and links grows in ways no check of its bytes can list:
// a file made to do harm can crash it, or cost it gigabytes and minutes. So a file that passes the
// size check is first read in a forked child that may use at most a memory budget and a time
// limit, enforced by this process and by the operating system; only a file whose trial ends within
// them is read here, and a crash or an overrun is a refusal that says which.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FbxFileStamp.h"

// What the reader may add to the game's memory for one file. Read alone, the game's own models and
// clips need 3 to 6 MB each; an honest model of 200,704 vertices (a 3.2 MB binary grid: positions,
// quads, normals by polygon vertex, indexed UVs, one material) needs 77 MB, and 143 MB with
// tangents, binormals and colours by polygon vertex as well. A file that passes is then read again
// in the game, whose model store keeps 2 to 3 times what the reader needed: 220 MB for that grid
// and as much as 1.2 GB for a grid of 1.21 million vertices that needs 452 MB. The game holds
// 150 MB at its title screen (75 MB of it anonymous), so at this budget it stays near 500 MB while a
// child tries a file and under 1 GB with the largest model that passes; twice the budget would let
// models through that leave the game holding well over 1 GB.
constexpr uint64_t kFbxTrialMemoryBytes = 256ull << 20;

// How long the reader may take for one file, while the game waits. The game's own files take
// milliseconds, the honest 200,704-vertex grid 0.2 s, the grid of 1.21 million vertices 1 s; a
// file that keeps the reader busy for seconds is far past what the game can draw, or made to stall
// it.
constexpr int kFbxTrialSeconds = 5;

// True when the reader, tried on these bytes of the file in a child process, accepted them within
// the budget and the time limit; false, with the reason, when it refused them, crashed, needed more
// or could not be tried. A verdict on a settled file is remembered and reused until it changes.
bool TryFbxReader(const FbxFileStamp& file, const std::vector<uint8_t>& bytes, std::string& reason);

// --- For the test seams (platform/testing/fbx_seams.h) ---------------------------------------
struct FbxTrialLimits {
    uint64_t memoryBytes = kFbxTrialMemoryBytes;
    std::chrono::milliseconds time = std::chrono::seconds(kFbxTrialSeconds);
};
// What the trial's child runs in place of the reader: true to accept the bytes, false with a
// reason to refuse them. Empty: the reader.
using FbxTrialChild = std::function<bool(const uint8_t* data, size_t size, std::string& reason)>;
void SetFbxTrialChild(FbxTrialChild child);
void SetFbxTrialLimits(const FbxTrialLimits& limits);
void ForgetFbxTrialVerdicts();
uint64_t FbxTrialsRun();
// Without trials every file that passes the size check is read in this process at once.
void SetFbxTrialsSkipped(bool skipped);
