// Clears, presents and what the swap chain shows: the frame the engine records first every frame.
#include "support/d3d12_test.h"

namespace {

using ClearPresentTest = D3D12Test;

TEST_F(ClearPresentTest, ClearedBackBufferIsPresentedExactlyAndBuffersAlternate)
{
    const float colours[2][4] = {{0.098039225f, 0.098039225f, 0.43921572f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}};
    EXPECT_EQ(swapChain->GetCurrentBackBufferIndex(), 0u);
    for (UINT i = 0; i < 4; ++i) {
        const UINT index = swapChain->GetCurrentBackBufferIndex();
        EXPECT_EQ(index, i % 2);
        BeginList();
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(index);
        list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
        list->ClearRenderTargetView(rtv, colours[i % 2], 0, nullptr);
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        const platform::testing::Pixels pixels = PresentAndRead();
        ASSERT_EQ(pixels.width, kWidth);
        ASSERT_EQ(pixels.height, kHeight);
        const uint32_t expected = i % 2 == 0 ? 0x191970FFu : Rgba(1.0f, 0.5f, 0.0f);  // (25, 25, 112) exactly
        for (UINT y = 0; y < kHeight; y += 7) {
            for (UINT x = 0; x < kWidth; x += 7) ASSERT_EQ(pixels.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(ClearPresentTest, ClearsWithRectanglesTouchOnlyTheRectanglesClippedToTheTarget)
{
    BeginList();
    Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    const float black[4] = {0, 0, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    list->ClearRenderTargetView(Rtv(0), black, 0, nullptr);
    const D3D12_RECT rects[2] = {{-10, -10, 8, 8}, {60, 40, 1000, 1000}};  // partly outside, as ImGui may pass
    list->ClearRenderTargetView(Rtv(0), red, 2, rects);
    const D3D12_RECT empty{20, 20, 10, 30};  // right < left: nothing
    list->ClearRenderTargetView(Rtv(0), green, 1, &empty);
    Transition(backBuffers[0].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    Execute();
    const platform::testing::Pixels pixels = PresentAndRead();
    EXPECT_EQ(pixels.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(7, 7), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(8, 8), 0x000000FFu);
    EXPECT_EQ(pixels.At(20, 25), 0x000000FFu);
    EXPECT_EQ(pixels.At(59, 40), 0x000000FFu);
    EXPECT_EQ(pixels.At(60, 40), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(kWidth - 1, kHeight - 1), 0xFF0000FFu);
}

TEST_F(ClearPresentTest, OneClosedListExecutedTwiceAndListsReusedAcrossFramesAndAllocators)
{
    // The clear list of a frame runs twice, as the engine's frame does (pre-pass and main pass).
    for (UINT frameNumber = 0; frameNumber < 3; ++frameNumber) {
        const UINT index = swapChain->GetCurrentBackBufferIndex();
        BeginList();
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const float colour[4] = {0, 0, frameNumber / 4.0f, 1};
        list->ClearRenderTargetView(Rtv(index), colour, 0, nullptr);
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        ASSERT_HRESULT_SUCCEEDED(list->Close());
        ID3D12CommandList* lists[] = {list.Get()};
        queue->ExecuteCommandLists(1, lists);
        queue->ExecuteCommandLists(1, lists);
        const platform::testing::Pixels pixels = PresentAndRead();
        EXPECT_EQ(pixels.At(kWidth / 2, kHeight / 2), Rgba(0, 0, frameNumber / 4.0f)) << frameNumber;
    }
}

TEST_F(ClearPresentTest, MisuseOfListsFailsWithoutRecording)
{
    // Close twice, Reset while open: refused, as on Windows.
    EXPECT_EQ(list->Close(), E_INVALIDARG);
    BeginList();
    EXPECT_EQ(list->Reset(allocators[0].Get(), nullptr), E_INVALIDARG);
    EXPECT_HRESULT_SUCCEEDED(list->Close());
    EXPECT_EQ(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_COMPUTE, allocators[0].Get(), nullptr,
                                        IID_PPV_ARGS(&list)),
              E_INVALIDARG);
}

}  // namespace
