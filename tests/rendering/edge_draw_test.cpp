// The outline pass at every image size: the shipped pixel shader takes the neighbours inside its
// 2 x 2 quad through derivatives, which at the right and bottom edges of an odd-sized image would
// reach past it. The plain ten-read shader (tests/rendering/shaders) is the measure: on the same
// normal and depth buffers both must draw the same outline image, pixel for pixel.
#include <gtest/gtest.h>
#include <d3dx12.h>
#include <DirectXMath.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "models/FBXCharacterData.h"
#include "rendering/EdgeDrawPipeline.h"
#include "rendering/PipelineStateParts.h"
#include "support/case_name.h"
#include "support/render_fixture.h"

using DirectX::XMFLOAT4;
using Microsoft::WRL::ComPtr;
using testing_support::RenderFixture;

namespace {

// What the toon pass leaves for one pixel: the normal-buffer texel (alpha set on toon objects) and
// the depth.
struct Texel {
    XMFLOAT4 normal;
    float depth;
};

// 1 / distance on the surface is 5.0 at depth 0.95; a step counts when it is 0.4 (8 %) or more.
enum Kind { kBackground, kFacing, kAhead, kBehind, kNear, kTilted, kTurned, kKinds };
constexpr Texel kTexels[kKinds] = {
    {{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f},
    {{0.0f, 0.0f, -1.0f, 1.0f}, 0.95f},     // the flat surface, facing the camera
    {{0.0f, 0.0f, -1.0f, 1.0f}, 0.947009f}, // a little in front of it (1 / distance 5.3)
    {{0.0f, 0.0f, -1.0f, 1.0f}, 0.95301f},  // a little behind it (4.7)
    {{0.0f, 0.0f, -1.0f, 1.0f}, 0.9f},      // clearly in front of it (10.0)
    {{0.0f, 0.5f, -0.866f, 1.0f}, 0.95f},   // slightly turned: no crease
    {{0.0f, 1.0f, 0.0f, 1.0f}, 0.95f},      // at right angles to it: a crease
};

// An input picture: the kind of texel at (x, y) of a width x height image.
using Picture = std::function<Kind(int x, int y, int width, int height)>;

// The flat surface over the whole image with a box standing in front of it and a hole through it,
// both inside: the image's own border has nothing to outline.
Kind FlatSurfaceWithBox(int x, int y, int width, int height)
{
    const auto inside = [&](float left, float top, float right, float bottom) {
        return x >= int(left * width) && x < int(right * width) && y >= int(top * height) && y < int(bottom * height);
    };
    if (inside(0.2f, 0.2f, 0.5f, 0.6f)) return x == int(0.2f * width) ? kTurned : kNear;
    if (inside(0.6f, 0.3f, 0.8f, 0.7f)) return kBackground;
    return kFacing;
}

// One of the kinds, picked for the pixel by a hash of its place.
template <size_t N>
Kind PickFor(int x, int y, const Kind (&kinds)[N])
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return kinds[h % N];
}

// Every kind of texel scattered over the image, the surface most often, so that the border's
// pixels meet every kind of neighbour somewhere.
Kind Scattered(int x, int y, int, int)
{
    const Kind kinds[] = {kFacing, kFacing, kFacing, kBehind, kNear, kTilted, kTurned, kBackground};
    return PickFor(x, y, kinds);
}

// The surface in small depth steps, each under the threshold alone and some over it in pairs: the
// outline there is decided by the exact depths on both sides of each pixel.
Kind Terraces(int x, int y, int, int)
{
    const Kind kinds[] = {kFacing, kAhead, kBehind};
    return PickFor(x, y, kinds);
}

struct ImageSize {
    const char* name;
    int width, height;
};

void PrintTo(const ImageSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

std::string ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class OutlineAtImageSize : public RenderFixture, public testing::WithParamInterface<ImageSize> {
protected:
    // The application at the case's client size, with the normal buffer and the outline pipeline
    // as the game's start-up makes them; then the same pipeline state with the reference shader.
    void SetUp() override
    {
        RenderFixture::SetUp();
        app->width = uint32_t(GetParam().width);
        app->height = uint32_t(GetParam().height);
        StartWith([&] {
            ASSERT_EQ(app->textureManager->CreateRenderTexture(app->device.Get(), L"NormalBuffer", app->width,
                                                               app->height),
                      S_OK);
            ASSERT_EQ(app->meshBufferManager->CreateBuiltinMeshes(), S_OK);
            app->postPassPipelines->Register(L"EdgeDraw", new EdgeDrawPipeline());
        });
        ASSERT_FALSE(HasFailure());
        ASSERT_EQ(app->viewport.Width, float(GetParam().width));
        ASSERT_EQ(app->viewport.Height, float(GetParam().height));
        edge_ = static_cast<EdgeDrawPipeline*>(app->postPassPipelines->Get(L"EdgeDraw"));
        ASSERT_NE(edge_, nullptr);
        shipped_ = edge_->pipelineState;
        reference_ = ReferencePipelineState();
        ASSERT_NE(reference_, nullptr);
    }

    // The outline pipeline's state, but for the pixel shader.
    ComPtr<ID3D12PipelineState> ReferencePipelineState()
    {
        const std::string vertex = ReadFile("Resources/shaders/PEEdgeDrawVS.cso");
        const std::string pixel = ReadFile("test_shaders/EdgeDrawReferencePS.cso");
        EXPECT_FALSE(vertex.empty() || pixel.empty()) << "the shaders are built into the run directory";
        const D3D12_INPUT_ELEMENT_DESC layout[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        };
        D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = rendering::TrianglePipelineDesc();
        desc.pRootSignature = edge_->rootSignature.Get();
        desc.VS = {vertex.data(), vertex.size()};
        desc.PS = {pixel.data(), pixel.size()};
        desc.InputLayout = {layout, UINT(std::size(layout))};
        desc.BlendState = rendering::FirstTargetBlend(D3D12_BLEND_ZERO, D3D12_BLEND_SRC_COLOR);
        desc.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_LESS;
        desc.NumRenderTargets = 1;
        desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        ComPtr<ID3D12PipelineState> state;
        EXPECT_EQ(app->device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&state)), S_OK);
        return state;
    }

    // Writes the picture into "NormalBuffer" and the depth buffer, one clear per kind of texel
    // over the pixels of that kind.
    void Paint(const Picture& picture)
    {
        const int width = GetParam().width, height = GetParam().height;
        std::vector<D3D12_RECT> pixels[kKinds];
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) pixels[picture(x, y, width, height)].push_back({x, y, x + 1, y + 1});
        }
        ID3D12Resource* normals = app->textureManager->Get(L"NormalBuffer")->texture.Get();
        const D3D12_CPU_DESCRIPTOR_HANDLE normalView =
            app->textureManager->Get(L"NormalBuffer")->rtvHeap->GetCPUDescriptorHandleForHeapStart();
        const D3D12_CPU_DESCRIPTOR_HANDLE depthView = app->dsvHeap->GetCPUDescriptorHandleForHeapStart();
        constexpr D3D12_RESOURCE_STATES kRest =
            D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
        Submit([&](ID3D12GraphicsCommandList* list) {
            const auto toTarget = CD3DX12_RESOURCE_BARRIER::Transition(normals, kRest, D3D12_RESOURCE_STATE_RENDER_TARGET);
            list->ResourceBarrier(1, &toTarget);
            for (int kind = 0; kind < kKinds; ++kind) {
                if (pixels[kind].empty()) continue;
                const Texel& texel = kTexels[kind];
                const float normal[4] = {texel.normal.x, texel.normal.y, texel.normal.z, texel.normal.w};
                const UINT count = UINT(pixels[kind].size());
                list->ClearRenderTargetView(normalView, normal, count, pixels[kind].data());
                list->ClearDepthStencilView(depthView, D3D12_CLEAR_FLAG_DEPTH, texel.depth, 0, count,
                                            pixels[kind].data());
            }
            const auto back = CD3DX12_RESOURCE_BARRIER::Transition(normals, D3D12_RESOURCE_STATE_RENDER_TARGET, kRest);
            list->ResourceBarrier(1, &back);
        });
    }

    // The outline pass with the given pixel shader over a white back buffer: the shader's output.
    std::vector<uint8_t> Outline(ID3D12PipelineState* state)
    {
        ID3D12Resource* target = app->renderTargets[app->frameIndex].Get();
        const CD3DX12_CPU_DESCRIPTOR_HANDLE view(app->rtvHeap->GetCPUDescriptorHandleForHeapStart(),
                                                 INT(app->frameIndex), app->rtvDescriptorSize);
        Submit([&](ID3D12GraphicsCommandList* list) {
            const auto toTarget = CD3DX12_RESOURCE_BARRIER::Transition(target, D3D12_RESOURCE_STATE_PRESENT,
                                                                       D3D12_RESOURCE_STATE_RENDER_TARGET);
            list->ResourceBarrier(1, &toTarget);
            const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            list->ClearRenderTargetView(view, white, 0, nullptr);
            const auto back = CD3DX12_RESOURCE_BARRIER::Transition(target, D3D12_RESOURCE_STATE_RENDER_TARGET,
                                                                   D3D12_RESOURCE_STATE_PRESENT);
            list->ResourceBarrier(1, &back);
        });
        edge_->pipelineState = state;
        edge_->AddDrawObject(&queued_);
        ID3D12CommandList* lists[] = {edge_->Draw()};
        edge_->pipelineState = shipped_;
        EXPECT_NE(lists[0], nullptr);
        if (lists[0] == nullptr) return {};
        app->commandQueue->ExecuteCommandLists(1, lists);
        app->WaitForGpu(app->frameIndex);
        return ReadBack(target, D3D12_RESOURCE_STATE_PRESENT, 4);
    }

    // Where the shipped shader's image differs from the reference's; empty when they agree.
    std::string Differences(const std::vector<uint8_t>& shipped, const std::vector<uint8_t>& reference)
    {
        const int width = GetParam().width, height = GetParam().height;
        if (shipped.size() != reference.size() || shipped.size() != size_t(width) * height * 4) {
            return "the images are not both " + std::to_string(width) + " x " + std::to_string(height);
        }
        int differing = 0, lastColumn = 0, lastRow = 0;
        std::ostringstream first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t at = (size_t(y) * width + x) * 4;
                if (std::memcmp(&shipped[at], &reference[at], 4) == 0) continue;
                if (differing++ < 8) first << " (" << x << ", " << y << ")";
                lastColumn += x == width - 1;
                lastRow += y == height - 1;
            }
        }
        if (differing == 0) return {};
        std::ostringstream out;
        out << differing << " pixels differ, " << lastColumn << " in the last column, " << lastRow
            << " in the last row; first at" << first.str();
        return out.str();
    }

    static size_t Colours(const std::vector<uint8_t>& image)
    {
        std::set<uint32_t> colours;
        for (size_t at = 0; at + 4 <= image.size(); at += 4) {
            uint32_t colour;
            std::memcpy(&colour, &image[at], 4);
            colours.insert(colour);
        }
        return colours.size();
    }

    EdgeDrawPipeline* edge_ = nullptr;
    ComPtr<ID3D12PipelineState> shipped_;
    ComPtr<ID3D12PipelineState> reference_;
    CharacterData queued_;  // the pass only needs something queued; it never reads it
};

TEST_P(OutlineAtImageSize, DrawsWhatTheTenReadShaderDraws)
{
    const struct {
        const char* name;
        Picture picture;
    } pictures[] = {{"a flat surface with a box and a hole", FlatSurfaceWithBox},
                    {"scattered texels", Scattered},
                    {"terraces", Terraces}};
    for (const auto& input : pictures) {
        SCOPED_TRACE(input.name);
        Paint(input.picture);
        const std::vector<uint8_t> shipped = Outline(shipped_.Get());
        const std::vector<uint8_t> reference = Outline(reference_.Get());
        EXPECT_EQ(Differences(shipped, reference), "");
        // Both outlined and plain pixels where the pictures hold both, or the inputs never reached
        // the pass.
        if (std::min(GetParam().width, GetParam().height) > 1) {
            EXPECT_EQ(Colours(reference), 2u);
        }
    }
}

// Even and odd in each direction, and images one pixel across, where every pixel is on the border.
INSTANTIATE_TEST_SUITE_P(Sizes, OutlineAtImageSize,
                         testing::Values(ImageSize{"even", 64, 48}, ImageSize{"oddWidth", 63, 48},
                                         ImageSize{"oddHeight", 64, 47}, ImageSize{"oddBoth", 63, 47},
                                         ImageSize{"oneColumn", 1, 47}, ImageSize{"oneRow", 63, 1},
                                         ImageSize{"onePixel", 1, 1}),
                         CaseName());

}  // namespace
