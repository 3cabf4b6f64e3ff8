// Test seams of the Direct3D 12 and DXGI stand-ins. Tests only: the game never calls these.
#pragma once

#include <d3d12.h>
#include <dxgi1_6.h>

#include <cstdint>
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

// The next `count` ID3D12Device::CreateDescriptorHeap calls, on any device, fail with `result`
// and hand out no heap; 0 takes back what is left of an earlier call. Call it on the thread that
// creates the heaps.
void FailNextDescriptorHeapCreations(unsigned count, HRESULT result = E_OUTOFMEMORY);

// How much Vulkan work command lists on any device have recorded since the process started;
// compare two readings.
struct RecordedWork {
    uint64_t descriptorSetWrites = 0;  // new descriptor sets written for draws
    uint64_t descriptorSetBinds = 0;
    uint64_t pipelineBinds = 0;
    uint64_t renderingBegins = 0;      // for draws and for clears
};
RecordedWork ReadRecordedWork();

// Where the Vulkan validation layer's messages go (when LARKDASH_VALIDATION=1 turns it on); by
// default they are printed on stderr. The handler may be called from any thread.
void SetValidationMessageHandler(void (*handler)(const char* message));

}  // namespace platform::testing
