// Test seams of the Direct3D 12 and DXGI stand-ins. Tests only: the game never calls these.
#pragma once

#include <d3d12.h>
#include <dxgi1_6.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::testing {

// Pixels as RGBA8, rows top to bottom with no padding.
struct Pixels {
    UINT width = 0;
    UINT height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return rgba.empty(); }
    // The pixel at (x, y) as 0xRRGGBBAA.
    uint32_t At(UINT x, UINT y) const;
};

// What the swap chain showed at its last Present, once the GPU has finished it; empty before the
// first Present.
Pixels ReadLastPresentedImage(IDXGISwapChain* swapChain);

// Mip 0 of a colour texture (RGBA8, BGRA8 or float RGBA, converted to RGBA8), once the GPU has
// finished what was submitted so far. The texture is read in the state the recorded commands
// left it in.
Pixels ReadTexture(ID3D12Resource* texture);

// The next `count` ID3D12Device::CreateDescriptorHeap calls, on any device and thread, fail with
// `result` and hand out no heap; 0 takes back what is left of an earlier call.
void FailNextDescriptorHeapCreations(unsigned count, HRESULT result = E_OUTOFMEMORY);

// How much Vulkan work command lists on any device had recorded since the process started, when
// it was read; compare two readings.
struct RecordedWorkSnapshot {
    uint64_t descriptorSetWrites = 0;  // new descriptor sets written for draws
    uint64_t descriptorSetBinds = 0;
    uint64_t pipelineBinds = 0;
    uint64_t renderingBegins = 0;      // for draws and for clears
};
RecordedWorkSnapshot ReadRecordedWork();

// Where the Vulkan validation layer's messages go (when LARKDASH_VALIDATION=1 turns it on); by
// default they are printed on stderr. The handler may be called from any thread.
void SetValidationMessageHandler(void (*handler)(const char* message));

// One ID3D12CommandQueue::ExecuteCommandLists call, timed on the steady clock: as it hands its
// lists to the GPU, once it has handed them over, and once the GPU has finished them (seen within
// microseconds). The GPU runs submissions one after another, so one may wait for the one before.
struct QueueSubmission {
    uint64_t number = 0;  // 1 for the first call timed, one more each call after
    UINT lists = 0;
    std::chrono::steady_clock::time_point submitting, submitted, finished;
};

// From now on every ExecuteCommandLists, on any queue, is timed and handed to the observer once it
// has finished: on a thread of the stand-in's own, or on the caller's when the GPU was that quick.
// A submission another thread makes before the GPU finishes is waited for too. An empty observer
// (the default) stops the timing, which then costs nothing, and returns once no call of the last
// observer is left to come.
void ObserveQueueSubmissions(std::function<void(const QueueSubmission&)> observer);

}  // namespace platform::testing
