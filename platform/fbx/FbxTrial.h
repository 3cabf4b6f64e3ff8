// Trying the reader on a file in a child process before it is read in this one. What the reader
// builds from a file's objects, templates and links grows in ways no check of its bytes can list:
// a file made to do harm can crash it, or cost it gigabytes and minutes. So a file is first read in
// a child that may use at most a memory budget and a processor-time limit, enforced by a watch and
// by the operating system; the size check and the count of what the game will build from the scene
// run there too. Only a file whose trial accepts it is read here, and a crash, an overrun or a count
// past its limit is a refusal that says which. The children are forked by a small trial process
// started with the program (FbxTrialServer.h), never by the game itself.
//
// Only the file's own cost refuses it: a trial that says nothing about the file (its child stopped
// making progress, was ended by a signal the watch did not send, or could not be started) is not
// remembered, and the file is tried again after kFbxTrialRetrySeconds.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FbxFileStamp.h"

class FbxFileBytes;

// What the trial's child may add to memory, as pages of its own: the size check, the reader and the
// count of the scene together. Read alone, the game's own models and clips need 3 to 6 MB each; an
// honest model of 200,704 vertices (a 3.2 MB binary grid: positions, quads, normals by polygon
// vertex, indexed UVs, one material) needs 77 MB, and 143 MB with tangents, binormals and colours
// by polygon vertex as well. A file that passes is read again in the game, where the reader needs
// no more than it did here; what the game then builds from the scene is bounded by the counts
// (FbxSceneCounts.h), not by this budget. While a child tries a file, the game, the trial process
// and the child stay under 700 MB together: 670 MB measured for a 125 MB file of connections whose
// check needs more than this.
constexpr uint64_t kFbxTrialMemoryBytes = 256ull << 20;

// How much processor time the child may use for one file, while the game waits. The game's own
// files take milliseconds, the honest 200,704-vertex grid 0.2 s, a material of 20,000 properties
// 1 s. Processor time, not the wall clock: a stopped or starved child is not the file's fault. The
// game reads an accepted file again and builds it, which the counts keep to about a second, so a
// file at this limit holds the window for at most about 7 s from Space to the play screen.
constexpr int kFbxTrialSeconds = 3;

// How long a child may go without using any processor time while it is not stopped: a child
// waiting on something that never comes. Ending it says nothing about the file.
constexpr int kFbxTrialStallSeconds = 3;

// How long a file whose trial said nothing about it waits before it is tried again, so that a play
// screen retrying every frame keeps drawing meanwhile.
constexpr int kFbxTrialRetrySeconds = 3;

// How long the game waits for a trial's answer, counting only time that it was not itself stopped:
// past this the trial process is taken for lost, and the file is tried again later.
constexpr int kFbxTrialAnswerSeconds = 30;

enum class FbxVerdict {
    Unknown,    // never tried, or tried on bytes that have changed since
    Accepted,
    Refused,    // the file's own cost or content: remembered until the file changes
    Untried,    // the trial said nothing about the file: tried again after the retry wait
};

// What is remembered of the file with this stamp, before any of its bytes is read: Unknown, or the
// last verdict with its reason (Untried only until the retry wait is over).
FbxVerdict RecallFbxVerdict(const FbxFileStamp& file, std::string& reason);

// Tries the reader on these bytes of the file in a child, and remembers the verdict of a settled
// file: Accepted, or Refused or Untried with the reason.
FbxVerdict TryFbxReader(const FbxFileStamp& file, const FbxFileBytes& bytes, std::string& reason);

// True when imports read in this process with no trial (the fuzz target's way).
bool FbxTrialsSkipped();

// --- For the test seams (platform/testing/fbx_seams.h) ---------------------------------------
struct FbxTrialLimits {
    uint64_t memoryBytes = kFbxTrialMemoryBytes;
    std::chrono::milliseconds time = std::chrono::seconds(kFbxTrialSeconds);
    std::chrono::milliseconds stall = std::chrono::seconds(kFbxTrialStallSeconds);
    std::chrono::milliseconds answer = std::chrono::seconds(kFbxTrialAnswerSeconds);
};
// What the trial's child runs in place of the reader: true to accept the bytes, false with a
// reason to refuse them. It must be a function of this program itself (not of a shared library):
// the trial process finds it by its place in the program. Null: the reader.
using FbxTrialChild = bool (*)(const uint8_t* data, size_t size, std::string& reason);
// What the trial process runs before it forks the next child. Null: nothing.
using FbxTrialPreparation = void (*)();
void SetFbxTrialChild(FbxTrialChild child);
void SetFbxTrialPreparation(FbxTrialPreparation preparation);
void SetFbxTrialLimits(const FbxTrialLimits& limits);
void SetFbxTrialRetryWait(std::chrono::milliseconds wait);
void FailNextFbxTrialFork();
void ForgetFbxTrialVerdicts();
uint64_t FbxTrialsRun();
void SetFbxTrialsSkipped(bool skipped);
