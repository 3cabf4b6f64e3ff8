// Clears, presents and what the swap chain shows: the frame the engine records first every frame.
#include "support/d3d12_test.h"

#include <string>
#include <vector>

namespace {

using ClearPresentTest = D3D12Test;

// Each of four frames clears the current back buffer and presents it. The index runs 0, 1, 0, 1
// and every sampled pixel must equal that frame's clear colour exactly.
TEST_F(ClearPresentTest, ClearedBackBufferIsPresentedExactlyAndBuffersAlternate)
{
    // The first colour is 25/255, 25/255 and 112/255 as floats, so the presented bytes must come
    // back as 25, 25 and 112.
    const float colours[2][4] = {{0.098039225f, 0.098039225f, 0.43921572f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}};
    EXPECT_EQ(swapChain->GetCurrentBackBufferIndex(), 0u);
    for (UINT i = 0; i < 4; ++i) {
        const UINT index = swapChain->GetCurrentBackBufferIndex();
        EXPECT_EQ(index, i % 2);
        BeginList();
        // Back buffers rest in PRESENT. Clearing needs RENDER_TARGET, and each buffer goes back to
        // PRESENT before the list runs so the present finds it there.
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
        // Every seventh row and column is sampled, starting from 0, 0; ASSERT stops at the first
        // wrong pixel, so one bad frame gives one message.
        for (UINT y = 0; y < kHeight; y += 7) {
            for (UINT x = 0; x < kWidth; x += 7) ASSERT_EQ(pixels.At(x, y), expected) << x << "," << y;
        }
    }
}

// Rectangles are clipped to the target and their right and bottom edges are exclusive. {-10, -10,
// 8, 8} covers 0 to 7 on both axes, so (7, 7) is red and (8, 8) stays black. {60, 40, 1000, 1000}
// runs from (60, 40) to the far corner, so (59, 40) stays black.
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

TEST_F(ClearPresentTest, LaterClearsWinWhetherTheyCoverTheWholeViewOrOnlyRectangles)
{
    // A clear covering the whole view and a clear by rectangles are recorded differently; in one
    // list they still land in the order given, and a rectangle one row or column short of the
    // view leaves that row or column alone.
    struct Clear {
        uint32_t colour;                 // 0xRRGGBBAA
        std::vector<D3D12_RECT> rects;   // none: the whole view
    };
    struct Probe {
        UINT x, y;
        uint32_t colour;
    };
    struct Case {
        const char* name;
        std::vector<Clear> clears;
        std::vector<Probe> probes;
    };
    constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu;
    const LONG w = kWidth, h = kHeight;
    // In "one row short" the red rectangle's bottom is h - 1, covering rows 0 to h - 2, so row h -
    // 1 keeps the blue. In "one column short" left is 1, so column 0 stays blue.
    const Case cases[] = {
        {"rectangle, then the whole view", {{kRed, {{8, 8, 24, 24}}}, {kBlue, {}}}, {{16, 16, kBlue}, {40, 40, kBlue}}},
        {"whole, rectangle, then a rectangle beyond the view on every side",
         {{kBlue, {}}, {kRed, {{8, 8, 24, 24}}}, {kGreen, {{-5, -5, 1000, 1000}}}},
         {{0, 0, kGreen}, {16, 16, kGreen}, {w - 1, h - 1, kGreen}}},
        {"whole, then two rectangles that together cover it",
         {{kBlue, {}}, {kRed, {{0, 0, w / 2, h}, {w / 2, 0, w, h}}}},
         {{0, 0, kRed}, {w - 1, h - 1, kRed}}},
        {"whole, then one row short", {{kBlue, {}}, {kRed, {{0, 0, w, h - 1}}}},
         {{0, h - 2, kRed}, {w - 1, 0, kRed}, {0, h - 1, kBlue}, {w - 1, h - 1, kBlue}}},
        {"whole, then one column short", {{kBlue, {}}, {kRed, {{1, 0, w, h}}}},
         {{1, 0, kRed}, {w - 1, h - 1, kRed}, {0, 0, kBlue}, {0, h - 1, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws into whichever back buffer is current after the previous case's present.
        const UINT index = swapChain->GetCurrentBackBufferIndex();
        BeginList();
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        for (const Clear& clear : c.clears) {
            // Unpacks 0xRRGGBBAA into red, green and blue, so kRed 0xFF0000FF gives 1, 0, 0; the
            // alpha byte is ignored and alpha is always 1.
            const float colour[4] = {(clear.colour >> 24) / 255.0f, (clear.colour >> 16 & 0xFF) / 255.0f,
                                     (clear.colour >> 8 & 0xFF) / 255.0f, 1.0f};
            list->ClearRenderTargetView(Rtv(index), colour, static_cast<UINT>(clear.rects.size()),
                                        clear.rects.empty() ? nullptr : clear.rects.data());
        }
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        const platform::testing::Pixels pixels = PresentAndRead();
        for (const Probe& probe : c.probes) {
            EXPECT_EQ(pixels.At(probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;
        }
    }
}

// The list is closed and executed twice by hand instead of through Execute. A clear gives the same
// result when repeated, so the second run must leave the same colour, and each later frame records
// into the same list again through BeginList.
TEST_F(ClearPresentTest, OneClosedListExecutedTwiceAndListsReusedAcrossFramesAndAllocators)
{
    // The clear list of a frame runs twice, as the engine's frame does (pre-pass and main pass).
    for (UINT frameNumber = 0; frameNumber < 3; ++frameNumber) {
        const UINT index = swapChain->GetCurrentBackBufferIndex();
        BeginList();
        Transition(backBuffers[index].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        // Blue is frameNumber / 4, which is 0, 0.25 and 0.5 over the three frames, so each frame's
        // result differs from the one before.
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

// Close before any BeginList fails, so the fixture's list starts closed; the refused Reset leaves
// the list open, which is why the following Close succeeds.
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

// A 16 x 16 colour texture with three mips that rests in RENDER_TARGET, a render-target view of
// each mip, and copies of all of them into a buffer the test reads.
class RenderTextureTest : public D3D12Test {
protected:
    // The mips are 16, 8 and 4 texels square.
    static constexpr UINT kSize = 16;
    static constexpr UINT kMips = 3;
    // Colours are packed 0xRRGGBBAA, the order ExpectMip rebuilds from a texel's bytes.
    static constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kWhite = 0xFFFFFFFFu,
                              kYellow = 0xFFFF00FFu, kCyan = 0x00FFFFFFu;

    // Runs only if the base setup succeeded. It makes the texture in RENDER_TARGET, an RTV heap of
    // kMips entries with one view per mip slice, and a readback buffer sized from the copyable
    // footprints of all mips.
    void SetUp() override
    {
        D3D12Test::SetUp();
        if (HasFatalFailure()) return;
        const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_DEFAULT);
        textureDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, kSize, kSize, 1, kMips);
        textureDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &textureDesc,
                                                                 D3D12_RESOURCE_STATE_RENDER_TARGET, nullptr,
                                                                 IID_PPV_ARGS(&texture)));
        const D3D12_DESCRIPTOR_HEAP_DESC heapDesc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, kMips, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&heapDesc, IID_PPV_ARGS(&mipViews)));
        for (UINT mip = 0; mip < kMips; ++mip) {
            D3D12_RENDER_TARGET_VIEW_DESC view{};
            view.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            view.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
            view.Texture2D.MipSlice = mip;
            device->CreateRenderTargetView(texture.Get(), &view, MipRtv(mip));
        }
        UINT64 total = 0;
        // Fills in each mip's offset and row pitch within the readback buffer, plus the total byte
        // count that sizes the buffer.
        device->GetCopyableFootprints(&textureDesc, 0, kMips, 0, footprints, nullptr, nullptr, &total);
        readback = ReadbackBuffer(total);
    }

    D3D12_CPU_DESCRIPTOR_HANDLE MipRtv(UINT mip) const
    {
        // Returns heap entry number mip: the heap start plus mip times the RTV increment, matching
        // the order the views were made in.
        return CD3DX12_CPU_DESCRIPTOR_HANDLE(mipViews->GetCPUDescriptorHandleForHeapStart(), static_cast<INT>(mip),
                                             device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV));
    }

    void Clear(UINT mip, uint32_t colour, const D3D12_RECT* rect = nullptr)
    {
        // Unlike the case table above, alpha here comes from the low byte.
        const float value[4] = {(colour >> 24) / 255.0f, (colour >> 16 & 0xFF) / 255.0f, (colour >> 8 & 0xFF) / 255.0f,
                                (colour & 0xFF) / 255.0f};
        // A null rect clears the whole mip with zero rectangles.
        list->ClearRenderTargetView(MipRtv(mip), value, rect != nullptr ? 1 : 0, rect);
    }

    // One barrier call per transition, as a renderer moving a texture through its uses makes them.
    void Barrier(D3D12_RESOURCE_STATES from, D3D12_RESOURCE_STATES to,
                 UINT subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES)
    {
        const auto barrier = CD3DX12_RESOURCE_BARRIER::Transition(texture.Get(), from, to, subresource);
        list->ResourceBarrier(1, &barrier);
    }

    // Every mip into the readback buffer; the texture must be in COPY_SOURCE.
    void CopyMipsOut()
    {
        for (UINT mip = 0; mip < kMips; ++mip) {
            // Each mip lands at its own footprint offset, and ExpectMip reads it back with the
            // same footprint.
            const CD3DX12_TEXTURE_COPY_LOCATION destination(readback.Get(), footprints[mip]);
            const CD3DX12_TEXTURE_COPY_LOCATION source(texture.Get(), mip);
            list->CopyTextureRegion(&destination, 0, 0, 0, &source, nullptr);
        }
    }

    void ExecuteAndWait()
    {
        Execute();
        // Waiting lets the CPU map the readback buffer only after the copies have finished.
        WaitForGpu();
    }

    // Once the copies have run: each texel of the mip is `fill`, or `inside` within `rect`.
    void ExpectMip(UINT mip, uint32_t fill, D3D12_RECT rect = {}, uint32_t inside = 0)
    {
        SCOPED_TRACE("mip " + std::to_string(mip));
        void* mapped = nullptr;
        ASSERT_HRESULT_SUCCEEDED(readback->Map(0, nullptr, &mapped));
        const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& footprint = footprints[mip];
        // Rows start RowPitch apart, which can be more than Width * 4, so texels are addressed by
        // pitch, not by packed width.
        const auto* base = static_cast<const uint8_t*>(mapped) + footprint.Offset;
        for (UINT y = 0; y < footprint.Footprint.Height; ++y) {
            for (UINT x = 0; x < footprint.Footprint.Width; ++x) {
                const uint8_t* texel = base + size_t{y} * footprint.Footprint.RowPitch + size_t{x} * 4;
                // Bytes R, G, B, A become 0xRRGGBBAA to compare with the colour constants.
                const uint32_t actual = uint32_t{texel[0]} << 24 | uint32_t{texel[1]} << 16 | uint32_t{texel[2]} << 8 | texel[3];
                // The default rect {} is empty, so every texel must be fill.
                const bool within = static_cast<LONG>(x) >= rect.left && static_cast<LONG>(x) < rect.right &&
                                    static_cast<LONG>(y) >= rect.top && static_cast<LONG>(y) < rect.bottom;
                if (actual != (within ? inside : fill)) {
                    ADD_FAILURE() << "texel " << x << "," << y << " is " << std::hex << actual << ", not "
                                  << (within ? inside : fill);
                    // Unmaps before returning on the first mismatch, so one wrong mip reports once
                    // and the buffer is not left mapped.
                    readback->Unmap(0, nullptr);
                    return;
                }
            }
        }
        readback->Unmap(0, nullptr);
    }

    D3D12_RESOURCE_DESC textureDesc{};
    ComPtr<ID3D12Resource> texture;
    ComPtr<ID3D12DescriptorHeap> mipViews;
    // One per mip, filled in SetUp; CopyMipsOut and ExpectMip both use it, so they agree on where
    // each mip sits.
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprints[kMips]{};
    ComPtr<ID3D12Resource> readback;
};

// Clearing through one mip's view leaves the other mips alone. Mip 2 is 4 x 4, so the 16 x 16
// rectangle covers all of it, and {6, 6, 8, 8} is mip 1's last two rows and columns.
TEST_F(RenderTextureTest, ClearsThroughAMipsViewTouchOnlyThatMip)
{
    BeginList();
    Clear(0, kRed);
    Clear(1, kGreen);
    const D3D12_RECT mipZeroSize{0, 0, kSize, kSize};  // clipped to mip 2's 4 x 4: all of it
    Clear(2, kBlue, &mipZeroSize);
    const D3D12_RECT corner{6, 6, 8, 8};  // mip 1's bottom-right 2 x 2
    Clear(1, kWhite, &corner);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE);
    CopyMipsOut();
    ExecuteAndWait();
    ExpectMip(0, kRed);
    ExpectMip(1, kGreen, corner, kWhite);
    ExpectMip(2, kBlue);
}

// Two barriers in a row take the texture from the first one's before-state to the last one's
// after-state. The texture ends each list in RENDER_TARGET, the state the next list starts from.
TEST_F(RenderTextureTest, RunsOfBarriersWithNothingBetweenEndWhereTheLastOneSays)
{
    // Through a read state on the way to the copy.
    BeginList();
    Clear(0, kRed);
    Clear(1, kGreen);
    Clear(2, kBlue);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE);
    CopyMipsOut();
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    ExecuteAndWait();
    ExpectMip(0, kRed);
    ExpectMip(1, kGreen);
    ExpectMip(2, kBlue);

    // There and back to where it started, then drawn into.
    BeginList();
    // Going from RENDER_TARGET to COPY_SOURCE and straight back leaves it in RENDER_TARGET, so mip
    // 0 can be cleared and mip 1 keeps the green from the first list.
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE);
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Clear(0, kYellow);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE);
    CopyMipsOut();
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    ExecuteAndWait();
    ExpectMip(0, kYellow);
    ExpectMip(1, kGreen);
}

// A whole-texture transition holds only when every mip is in its before-state, so each one depends
// on the single-mip transitions before it running in order.
TEST_F(RenderTextureTest, TransitionsOfOneMipAndOfAllMipsInOneRunKeepTheirOrder)
{
    BeginList();
    Clear(0, kRed);
    Clear(1, kGreen);
    Clear(2, kBlue);
    // Mip by mip, then all of them: the whole-texture transitions start from what the single ones left.
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 1);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 0);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 2);
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE);
    CopyMipsOut();
    // All of them, one mip out and back, all of them again: the last must not join the first.
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET, 1);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, 1);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE);
    CopyMipsOut();
    // All of them, then one mip back out of what all of them just became; mip 0 is drawn into.
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 1);
    Clear(0, kCyan);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 0);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_COPY_SOURCE, 2);
    CopyMipsOut();
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    ExecuteAndWait();
    ExpectMip(0, kCyan);
    ExpectMip(1, kGreen);
    ExpectMip(2, kBlue);
}

// The first list leaves every mip in COPY_SOURCE. The second list copies with no barrier first, so
// the states set at the end of the first list must hold when it runs.
TEST_F(RenderTextureTest, BarriersThatEndAListAreInForceWhenTheNextListRuns)
{
    BeginList();
    Clear(0, kRed);
    Clear(1, kGreen);
    Clear(2, kBlue);
    Barrier(D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE, 0);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE, 1);
    Barrier(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE, D3D12_RESOURCE_STATE_COPY_SOURCE, 2);
    ExecuteAndWait();

    BeginList();
    CopyMipsOut();
    Barrier(D3D12_RESOURCE_STATE_COPY_SOURCE, D3D12_RESOURCE_STATE_RENDER_TARGET);
    ExecuteAndWait();
    ExpectMip(0, kRed);
    ExpectMip(1, kGreen);
    ExpectMip(2, kBlue);
}

}  // namespace
