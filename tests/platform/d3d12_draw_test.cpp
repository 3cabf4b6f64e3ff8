// Draws through root signatures and pipeline states, checked by the pixels they leave: root
// constant buffers per stage, descriptor tables with static samplers, root constants, depth,
// typeless depth sampled afterwards, float render textures and blending; which state changes
// between draws reach the next draw while unchanged state is not recorded again; and calls whose
// ranges wrap around, refused without touching the next draw.
#include <d3dcompiler.h>

#include "support/d3d12_test.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Positions are clip space; the constant buffer at vertex b0 moves them, the one at pixel b0 is
// the colour: the same register means different buffers in the two stages.
constexpr const char* kVertexShader = R"(
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
cbuffer Offset : register(b0) { float4 offset; };
VSOut main(VSIn i) { VSOut o; o.pos = float4(i.pos + offset.xyz, 1); o.uv = i.uv; return o; }
)";

constexpr const char* kColourShader = R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
cbuffer Colour : register(b0) { float4 colour; };
float4 main(VSOut i) : SV_Target { return colour; }
)";

constexpr const char* kTextureShader = R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
Texture2D<float4> image : register(t0);
SamplerState pointClamp : register(s0);
cbuffer Tint : register(b1) { float4 tint; };
float4 main(VSOut i) : SV_Target { return image.Sample(pointClamp, i.uv) * tint; }
)";

struct Vertex {
    float x, y, z, u, v;
};

class DrawTest : public D3D12Test {
protected:
    void SetUp() override
    {
        D3D12Test::SetUp();
        if (HasFatalFailure()) return;
        vertexShader = Compile(kVertexShader, "vs_5_0");
        colourShader = Compile(kColourShader, "ps_5_0");
        textureShader = Compile(kTextureShader, "ps_5_0");
        ASSERT_TRUE(vertexShader && colourShader && textureShader);

        // Colour signature: vertex b0 and pixel b0, both root CBVs.
        CD3DX12_ROOT_PARAMETER1 colourParameters[2];
        colourParameters[0].InitAsConstantBufferView(0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_VERTEX);
        colourParameters[1].InitAsConstantBufferView(0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_PIXEL);
        colourSignature = MakeSignature(2, colourParameters, 0, nullptr);

        // Texture signature: vertex b0, a table with t0, four root constants at pixel b1, a
        // static point sampler.
        CD3DX12_DESCRIPTOR_RANGE1 range;
        range.Init(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0);
        CD3DX12_ROOT_PARAMETER1 textureParameters[3];
        textureParameters[0].InitAsConstantBufferView(0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_VERTEX);
        textureParameters[1].InitAsDescriptorTable(1, &range, D3D12_SHADER_VISIBILITY_PIXEL);
        textureParameters[2].InitAsConstants(4, 1, 0, D3D12_SHADER_VISIBILITY_PIXEL);
        const CD3DX12_STATIC_SAMPLER_DESC sampler(0, D3D12_FILTER_MIN_MAG_MIP_POINT, D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
                                                  D3D12_TEXTURE_ADDRESS_MODE_CLAMP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP);
        textureSignature = MakeSignature(3, textureParameters, 1, &sampler);
        ASSERT_TRUE(colourSignature && textureSignature);

        const D3D12_DESCRIPTOR_HEAP_DESC srvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 4,
                                                 D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&srvDesc, IID_PPV_ARGS(&srvHeap)));
        const D3D12_DESCRIPTOR_HEAP_DESC dsvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&dsvDesc, IID_PPV_ARGS(&dsvHeap)));

        const float zero[4] = {0, 0, 0, 0};
        noOffset = UploadBuffer(zero, sizeof zero);
    }

    ComPtr<ID3DBlob> Compile(const char* source, const char* target)
    {
        ComPtr<ID3DBlob> code, errors;
        const HRESULT result = D3DCompile(source, std::strlen(source), "test.hlsl", nullptr, nullptr, "main", target, 0, 0,
                                          &code, &errors);
        EXPECT_HRESULT_SUCCEEDED(result) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        return code;
    }

    ComPtr<ID3D12RootSignature> MakeSignature(UINT count, const D3D12_ROOT_PARAMETER1* parameters, UINT samplerCount,
                                              const D3D12_STATIC_SAMPLER_DESC* samplers)
    {
        CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC desc;
        desc.Init_1_1(count, parameters, samplerCount, samplers,
                      D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
        ComPtr<ID3DBlob> blob, errors;
        EXPECT_HRESULT_SUCCEEDED(
            D3DX12SerializeVersionedRootSignature(&desc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, &errors));
        ComPtr<ID3D12RootSignature> signature;
        if (blob) {
            EXPECT_HRESULT_SUCCEEDED(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                                 IID_PPV_ARGS(&signature)));
        }
        return signature;
    }

    struct PipelineOptions {
        ID3D12RootSignature* signature = nullptr;
        ID3DBlob* pixelShader = nullptr;  // none: depth only
        DXGI_FORMAT target = DXGI_FORMAT_R8G8B8A8_UNORM;
        DXGI_FORMAT depth = DXGI_FORMAT_UNKNOWN;
        enum class Blend { None, Alpha, ByFactor };  // ByFactor: the source times the blend factor
        Blend blend = Blend::None;
        // Draws only where the stencil equals the reference, and tests depth without writing it.
        bool stencilEqual = false;
    };

    ComPtr<ID3D12PipelineState> MakePipeline(const PipelineOptions& options)
    {
        const D3D12_INPUT_ELEMENT_DESC elements[] = {
            // Listed in another order than the shader declares them: matched by semantic.
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
            {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        };
        D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
        desc.pRootSignature = options.signature;
        desc.VS = CD3DX12_SHADER_BYTECODE(vertexShader.Get());
        if (options.pixelShader != nullptr) desc.PS = CD3DX12_SHADER_BYTECODE(options.pixelShader);
        desc.BlendState = CD3DX12_BLEND_DESC(D3D12_DEFAULT);
        if (options.blend != PipelineOptions::Blend::None) {
            const bool alpha = options.blend == PipelineOptions::Blend::Alpha;
            D3D12_RENDER_TARGET_BLEND_DESC& blend = desc.BlendState.RenderTarget[0];
            blend.BlendEnable = TRUE;
            blend.SrcBlend = alpha ? D3D12_BLEND_SRC_ALPHA : D3D12_BLEND_BLEND_FACTOR;
            blend.DestBlend = alpha ? D3D12_BLEND_INV_SRC_ALPHA : D3D12_BLEND_ZERO;
            blend.SrcBlendAlpha = D3D12_BLEND_ONE;
            blend.DestBlendAlpha = D3D12_BLEND_ZERO;
        }
        desc.SampleMask = UINT_MAX;
        desc.RasterizerState = CD3DX12_RASTERIZER_DESC(D3D12_DEFAULT);  // back faces culled, clockwise front
        desc.DepthStencilState = CD3DX12_DEPTH_STENCIL_DESC(D3D12_DEFAULT);
        desc.DepthStencilState.DepthEnable = options.depth != DXGI_FORMAT_UNKNOWN;
        desc.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
        if (options.stencilEqual) {
            desc.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ZERO;
            desc.DepthStencilState.StencilEnable = TRUE;
            desc.DepthStencilState.FrontFace.StencilFunc = D3D12_COMPARISON_FUNC_EQUAL;
            desc.DepthStencilState.BackFace = desc.DepthStencilState.FrontFace;
        }
        desc.InputLayout = {elements, 2};
        desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        desc.NumRenderTargets = options.target == DXGI_FORMAT_UNKNOWN ? 0 : 1;
        desc.RTVFormats[0] = options.target;
        desc.DSVFormat = options.depth;
        desc.SampleDesc = {1, 0};
        ComPtr<ID3D12PipelineState> state;
        EXPECT_HRESULT_SUCCEEDED(device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&state)));
        return state;
    }

    // A D24S8 target of the frame's size in DEPTH_WRITE, cleared to depth 1 and stencil 0 when made.
    ComPtr<ID3D12Resource> DepthStencil(UINT16 mipLevels)
    {
        ComPtr<ID3D12Resource> depth;
        const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
        auto desc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_D24_UNORM_S8_UINT, kWidth, kHeight, 1, mipLevels);
        desc.Flags = D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
        const CD3DX12_CLEAR_VALUE clearValue(DXGI_FORMAT_D24_UNORM_S8_UINT, 1.0f, 0);
        EXPECT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &desc,
                                                                 D3D12_RESOURCE_STATE_DEPTH_WRITE, &clearValue,
                                                                 IID_PPV_ARGS(&depth)));
        return depth;
    }

    // Three strips, left to right, each drawn with its pipeline and, where one is given (not 0), a
    // new address for the colour buffer (root parameter 1); the pixel in the middle of each.
    std::array<uint32_t, 3> DrawStrips(const std::array<ID3D12PipelineState*, 3>& pipelines,
                                       const std::array<D3D12_GPU_VIRTUAL_ADDRESS, 3>& colours)
    {
        const ComPtr<ID3D12Resource> strips[3] = {Quad(-1, 1, -0.34f, -1, 0.5f), Quad(-0.33f, 1, 0.33f, -1, 0.5f),
                                                  Quad(0.34f, 1, 1, -1, 0.5f)};
        const float black[4] = {0, 0, 0, 1};
        BeginFrame(black);
        list->SetGraphicsRootSignature(colourSignature.Get());
        list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
        for (int i = 0; i < 3; ++i) {
            list->SetPipelineState(pipelines[i]);
            if (colours[i] != 0) list->SetGraphicsRootConstantBufferView(1, colours[i]);
            DrawQuad(strips[i].Get());
        }
        const platform::testing::Pixels pixels = EndFrame();
        return {pixels.At(8, 24), pixels.At(32, 24), pixels.At(56, 24)};
    }

    // A quad over [left, right] x [bottom, top] of clip space at depth z, clockwise on screen, with
    // uv (0,0) at the top left.
    ComPtr<ID3D12Resource> Quad(float left, float top, float right, float bottom, float z)
    {
        const Vertex vertices[6] = {{left, top, z, 0, 0},    {right, top, z, 1, 0},    {right, bottom, z, 1, 1},
                                    {left, top, z, 0, 0},    {right, bottom, z, 1, 1}, {left, bottom, z, 0, 1}};
        return UploadBuffer(vertices, sizeof vertices);
    }

    void DrawQuad(ID3D12Resource* vertices)
    {
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        DrawVertices(vertices);
    }

    // The six vertices of a quad, in whatever topology is set.
    void DrawVertices(ID3D12Resource* vertices)
    {
        const D3D12_VERTEX_BUFFER_VIEW view{vertices->GetGPUVirtualAddress(), 6 * sizeof(Vertex), sizeof(Vertex)};
        list->IASetVertexBuffers(0, 1, &view);
        list->DrawInstanced(6, 1, 0, 0);
    }

    // Back buffer to RENDER_TARGET, cleared, with viewport and scissor over the whole target.
    void BeginFrame(const float clear[4], const D3D12_CPU_DESCRIPTOR_HANDLE* dsv = nullptr)
    {
        BeginList();
        Transition(backBuffers[frame].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
        list->OMSetRenderTargets(1, &rtv, FALSE, dsv);
        list->ClearRenderTargetView(rtv, clear, 0, nullptr);
        SetViewport(kWidth, kHeight);
    }

    void SetViewport(UINT width, UINT height)
    {
        const D3D12_VIEWPORT viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
        const D3D12_RECT scissor{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        list->RSSetViewports(1, &viewport);
        list->RSSetScissorRects(1, &scissor);
    }

    platform::testing::Pixels EndFrame()
    {
        Transition(backBuffers[frame].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        return PresentAndRead();
    }

    D3D12_CPU_DESCRIPTOR_HANDLE Srv(UINT index) const
    {
        return CD3DX12_CPU_DESCRIPTOR_HANDLE(srvHeap->GetCPUDescriptorHandleForHeapStart(), static_cast<INT>(index),
                                             device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV));
    }
    D3D12_GPU_DESCRIPTOR_HANDLE GpuSrv(UINT index) const
    {
        return CD3DX12_GPU_DESCRIPTOR_HANDLE(srvHeap->GetGPUDescriptorHandleForHeapStart(), static_cast<INT>(index),
                                             device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV));
    }

    // Binds the texture signature with the SRV in slot `index` and a white tint.
    void BindTexture(UINT index)
    {
        ID3D12DescriptorHeap* heaps[] = {srvHeap.Get()};
        list->SetGraphicsRootSignature(textureSignature.Get());
        list->SetDescriptorHeaps(1, heaps);
        list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
        list->SetGraphicsRootDescriptorTable(1, GpuSrv(index));
        const float white[4] = {1, 1, 1, 1};
        list->SetGraphicsRoot32BitConstants(2, 4, white, 0);
    }

    // An RGBA8 texture with one mip, in `state`.
    ComPtr<ID3D12Resource> NewTexture(UINT width, UINT height, D3D12_RESOURCE_STATES state)
    {
        ComPtr<ID3D12Resource> texture;
        const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
        const auto desc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, width, height, 1, 1);
        EXPECT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &desc, state,
                                                                 nullptr, IID_PPV_ARGS(&texture)));
        return texture;
    }

    // A 1 x 1 texture of `texel` (bytes R, G, B, A in memory) behind the SRV in slot `index`. It is
    // made in COMMON, as newer texture loaders do, so the copy in the open list promotes it; it is
    // left in PIXEL_SHADER_RESOURCE. `staging` must live until the list has run.
    ComPtr<ID3D12Resource> SolidTexture(uint32_t texel, UINT index, ComPtr<ID3D12Resource>& staging)
    {
        ComPtr<ID3D12Resource> texture = NewTexture(1, 1, D3D12_RESOURCE_STATE_COMMON);
        staging = UploadBuffer(&texel, 4);
        device->CreateShaderResourceView(texture.Get(), nullptr, Srv(index));
        D3D12_SUBRESOURCE_DATA data{&texel, 4, 4};
        EXPECT_NE(UpdateSubresources(list.Get(), texture.Get(), staging.Get(), 0, 0, 1, &data), 0u);
        Transition(texture.Get(), D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
        return texture;
    }

    // Two draws in one frame with a change between them. The first covers the target in red with
    // `first`, the texture signature and the texture in slot 0 (slot 1 holds a green one); the
    // second covers the right half with only its vertex buffer set again. What the frame shows, and
    // the work recorded for the change and the second draw.
    struct AroundChange {
        platform::testing::Pixels pixels;
        std::array<uint64_t, 4> work;  // descriptor-set writes and binds, pipeline binds, renderings begun
    };
    AroundChange DrawAroundChange(ID3D12PipelineState* first, const std::function<void()>& change)
    {
        const auto whole = Quad(-1, 1, 1, -1, 0.5f);
        const auto right = Quad(0, 1, 1, -1, 0.5f);
        const float black[4] = {0, 0, 0, 1};
        BeginFrame(black);
        sampled[0] = SolidTexture(0xFF0000FFu, 0, sampledStaging[0]);
        sampled[1] = SolidTexture(0xFF00FF00u, 1, sampledStaging[1]);
        list->SetPipelineState(first);
        BindTexture(0);
        DrawQuad(whole.Get());
        const platform::testing::RecordedWorkSnapshot before = platform::testing::ReadRecordedWork();
        change();
        DrawVertices(right.Get());
        const platform::testing::RecordedWorkSnapshot after = platform::testing::ReadRecordedWork();
        return {EndFrame(),
                {after.descriptorSetWrites - before.descriptorSetWrites,
                 after.descriptorSetBinds - before.descriptorSetBinds, after.pipelineBinds - before.pipelineBinds,
                 after.renderingBegins - before.renderingBegins}};
    }

    static bool Near(uint32_t actual, uint32_t expected, int tolerance = 1)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((actual >> shift) & 0xFF);
            const int e = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - e) > tolerance) return false;
        }
        return true;
    }

    ComPtr<ID3DBlob> vertexShader, colourShader, textureShader;
    ComPtr<ID3D12RootSignature> colourSignature, textureSignature;
    ComPtr<ID3D12DescriptorHeap> srvHeap, dsvHeap;
    ComPtr<ID3D12Resource> noOffset;
    ComPtr<ID3D12Resource> sampled[2], sampledStaging[2];  // DrawAroundChange's textures
};

TEST_F(DrawTest, RootConstantBuffersFeedEachStageTheirOwnRegisterAndBackFacesAreCulled)
{
    const auto pipeline = MakePipeline({colourSignature.Get(), colourShader.Get()});
    const float black[4] = {0, 0, 0, 1};
    const float shift[4] = {0.5f, 0, 0, 0};  // vertex b0: moves the quad right by a quarter of the target
    const float green[4] = {0, 1, 0, 1};     // pixel b0
    const auto offset = UploadBuffer(shift, sizeof shift);
    const auto colour = UploadBuffer(green, sizeof green);
    const auto front = Quad(-0.5f, 0.5f, 0.5f, -0.5f, 0.5f);
    // The same quad wound the other way round is a back face.
    const Vertex reversed[3] = {{-1, -1, 0.5f, 0, 0}, {1, -1, 0.5f, 0, 0}, {-1, 1, 0.5f, 0, 0}};
    const auto back = UploadBuffer(reversed, sizeof reversed);

    BeginFrame(black);
    list->SetPipelineState(pipeline.Get());
    list->SetGraphicsRootSignature(colourSignature.Get());
    list->SetGraphicsRootConstantBufferView(0, offset->GetGPUVirtualAddress());
    list->SetGraphicsRootConstantBufferView(1, colour->GetGPUVirtualAddress());
    DrawQuad(front.Get());
    const D3D12_VERTEX_BUFFER_VIEW view{back->GetGPUVirtualAddress(), sizeof reversed, sizeof(Vertex)};
    list->IASetVertexBuffers(0, 1, &view);
    list->DrawInstanced(3, 1, 0, 0);
    const platform::testing::Pixels pixels = EndFrame();

    // Clip x in [0, 1] after the shift: pixels 32..63; y in [-0.5, 0.5]: rows 12..35.
    EXPECT_EQ(pixels.At(40, 24), 0x00FF00FFu);
    EXPECT_EQ(pixels.At(20, 24), 0x000000FFu);  // left of the moved quad
    EXPECT_EQ(pixels.At(40, 4), 0x000000FFu);   // above it
    EXPECT_EQ(pixels.At(2, kHeight - 2), 0x000000FFu);  // the back face drew nothing
}

TEST_F(DrawTest, TexturesUploadedWithUpdateSubresourcesAreSampledThroughTablesAndStaticSamplers)
{
    // A 2 x 2 texture with four colours, uploaded as the engine's texture store does.
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};  // little-endian RGBA
    const ComPtr<ID3D12Resource> texture = NewTexture(2, 2, D3D12_RESOURCE_STATE_COPY_DEST);
    ASSERT_TRUE(texture);
    const UINT64 stagingSize = GetRequiredIntermediateSize(texture.Get(), 0, 1);
    EXPECT_EQ(stagingSize, 256u + 8u);  // one 256-byte pitch, then the last row's 8 bytes
    ComPtr<ID3D12Resource> staging;
    const CD3DX12_HEAP_PROPERTIES uploadHeap(D3D12_HEAP_TYPE_UPLOAD);
    const auto stagingDesc = CD3DX12_RESOURCE_DESC::Buffer(stagingSize);
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&uploadHeap, D3D12_HEAP_FLAG_NONE, &stagingDesc,
                                                             D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                             IID_PPV_ARGS(&staging)));
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    srv.Texture2D.MipLevels = 1;
    device->CreateShaderResourceView(texture.Get(), &srv, Srv(0));
    device->CreateShaderResourceView(nullptr, &srv, Srv(1));  // a texture that failed to load: reads zero

    const auto pipeline = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const auto left = Quad(-1, 1, 0, -1, 0.5f);
    const auto right = Quad(0, 1, 1, -1, 0.5f);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    BeginFrame(grey);
    D3D12_SUBRESOURCE_DATA data{texels, 8, 16};
    ASSERT_EQ(UpdateSubresources(list.Get(), texture.Get(), staging.Get(), 0, 0, 1, &data), stagingSize);
    Transition(texture.Get(), D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    list->SetPipelineState(pipeline.Get());
    BindTexture(0);
    DrawQuad(left.Get());
    list->SetGraphicsRootDescriptorTable(1, GpuSrv(1));
    DrawQuad(right.Get());
    const platform::testing::Pixels pixels = EndFrame();

    // The left half shows the texture stretched over 32 x 48 pixels.
    EXPECT_EQ(pixels.At(8, 12), 0xFF0000FFu);
    EXPECT_EQ(pixels.At(24, 12), 0x00FF00FFu);
    EXPECT_EQ(pixels.At(8, 36), 0x0000FFFFu);
    EXPECT_EQ(pixels.At(24, 36), 0xFFFFFFFFu);
    EXPECT_EQ(pixels.At(48, 24), 0x00000000u);  // the null view
}

TEST_F(DrawTest, RootConstantsTintAndAlphaBlendingMixesWithTheTarget)
{
    const auto pipeline = MakePipeline({textureSignature.Get(), textureShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                        DXGI_FORMAT_UNKNOWN, PipelineOptions::Blend::Alpha});
    const auto quad = Quad(-1, 1, 1, -1, 0.5f);
    const float blue[4] = {0, 0, 1, 1};
    BeginFrame(blue);
    ComPtr<ID3D12Resource> staging;
    const auto texture = SolidTexture(0xFFFFFFFFu, 0, staging);
    list->SetPipelineState(pipeline.Get());
    BindTexture(0);
    const float red[4] = {1, 0, 0, 0.25f};
    list->SetGraphicsRoot32BitConstants(2, 4, red, 0);
    list->OMSetBlendFactor(nullptr);
    DrawQuad(quad.Get());
    const platform::testing::Pixels pixels = EndFrame();
    EXPECT_TRUE(Near(pixels.At(32, 24), Rgba(0.25f, 0, 0.75f, 0.25f))) << std::hex << pixels.At(32, 24);
}

TEST_F(DrawTest, NearerQuadWinsWhateverTheOrderAndDepthClearsHonourRectangles)
{
    // The main depth buffer: D24S8 with MipLevels 0 (a full chain), cleared through a rectangle.
    const ComPtr<ID3D12Resource> depth = DepthStencil(0);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->GetDesc().MipLevels, 7);  // 64 x 48
    D3D12_DEPTH_STENCIL_VIEW_DESC dsvDesc{};
    dsvDesc.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    dsvDesc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
    const D3D12_CPU_DESCRIPTOR_HANDLE dsv = dsvHeap->GetCPUDescriptorHandleForHeapStart();
    device->CreateDepthStencilView(depth.Get(), &dsvDesc, dsv);

    const auto pipeline = MakePipeline({colourSignature.Get(), colourShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                        DXGI_FORMAT_D24_UNORM_S8_UINT});
    const float redColour[4] = {1, 0, 0, 1};
    const float greenColour[4] = {0, 1, 0, 1};
    const auto red = UploadBuffer(redColour, sizeof redColour);
    const auto green = UploadBuffer(greenColour, sizeof greenColour);
    const auto nearQuad = Quad(-1, 1, 1, -1, 0.25f);
    const auto farQuad = Quad(-1, 1, 1, -1, 0.75f);

    for (bool nearFirst : {false, true}) {
        const float black[4] = {0, 0, 0, 1};
        BeginFrame(black, &dsv);
        const D3D12_RECT whole{0, 0, kWidth, kHeight};
        list->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH | D3D12_CLEAR_FLAG_STENCIL, 1.0f, 0, 1, &whole);
        // The left quarter keeps depth 0 from a second clear: nothing passes LESS_EQUAL there but z = 0.
        const D3D12_RECT leftQuarter{0, 0, kWidth / 4, kHeight};
        list->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH, 0.0f, 0, 1, &leftQuarter);
        list->SetPipelineState(pipeline.Get());
        list->SetGraphicsRootSignature(colourSignature.Get());
        list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
        for (int pass = 0; pass < 2; ++pass) {
            const bool drawNear = (pass == 0) == nearFirst;
            list->SetGraphicsRootConstantBufferView(1, (drawNear ? green : red)->GetGPUVirtualAddress());
            DrawQuad((drawNear ? nearQuad : farQuad).Get());
        }
        const platform::testing::Pixels pixels = EndFrame();
        EXPECT_EQ(pixels.At(40, 24), 0x00FF00FFu) << "near first: " << nearFirst;
        EXPECT_EQ(pixels.At(4, 24), 0x000000FFu) << "near first: " << nearFirst;
    }
}

TEST_F(DrawTest, ClearingDepthOrStencilAloneKeepsTheOtherWhetherOrNotTheClearCoversTheView)
{
    // Each case ends with depth and stencil both known on the left and right halves; then a green
    // quad at z = 0.25 and a red one at z = 0.75 are drawn where the stencil is 1 and the depth
    // test passes (depth is not written): green where depth is 0.5, red where it is 1, the clear
    // colour where the stencil is not 1 or the depth is below 0.25.
    const ComPtr<ID3D12Resource> depth = DepthStencil(1);
    ASSERT_TRUE(depth);
    const D3D12_CPU_DESCRIPTOR_HANDLE dsv = dsvHeap->GetCPUDescriptorHandleForHeapStart();
    device->CreateDepthStencilView(depth.Get(), nullptr, dsv);
    const auto pipeline = MakePipeline({colourSignature.Get(), colourShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                        DXGI_FORMAT_D24_UNORM_S8_UINT, PipelineOptions::Blend::None, true});
    const float greenColour[4] = {0, 1, 0, 1};
    const float redColour[4] = {1, 0, 0, 1};
    const auto green = UploadBuffer(greenColour, sizeof greenColour);
    const auto red = UploadBuffer(redColour, sizeof redColour);
    const auto nearQuad = Quad(-1, 1, 1, -1, 0.25f);
    const auto farQuad = Quad(-1, 1, 1, -1, 0.75f);

    enum class Area { Whole, Left, Right, Beyond };
    struct DepthClear {
        D3D12_CLEAR_FLAGS flags;
        float depth;
        UINT8 stencil;
        Area area;
    };
    struct Case {
        const char* name;
        std::vector<DepthClear> clears;
        uint32_t left, right;
    };
    constexpr auto kDepth = D3D12_CLEAR_FLAG_DEPTH;
    constexpr auto kStencil = D3D12_CLEAR_FLAG_STENCIL;
    constexpr auto kBoth = D3D12_CLEAR_FLAG_DEPTH | D3D12_CLEAR_FLAG_STENCIL;
    constexpr uint32_t kGreen = 0x00FF00FFu, kRed = 0xFF0000FFu, kBlack = 0x000000FFu;
    const Case cases[] = {
        {"depth alone over the whole view keeps the stencil",
         {{kBoth, 1.0f, 0, Area::Whole}, {kStencil, 0.0f, 1, Area::Left}, {kDepth, 0.5f, 0, Area::Whole}},
         kGreen, kBlack},
        {"stencil alone over the whole view keeps the depth",
         {{kBoth, 0.5f, 0, Area::Whole}, {kStencil, 1.0f, 1, Area::Whole}, {kStencil, 0.0f, 0, Area::Right}},
         kGreen, kBlack},
        {"depth alone by rectangle keeps the stencil",
         {{kBoth, 1.0f, 1, Area::Whole}, {kDepth, 0.5f, 0, Area::Left}},
         kGreen, kRed},
        {"both over the whole view, as a rectangle beyond it",
         {{kBoth, 0.0f, 0, Area::Left}, {kBoth, 1.0f, 1, Area::Right}, {kBoth, 0.5f, 1, Area::Beyond}},
         kGreen, kGreen},
    };
    const D3D12_RECT left{0, 0, kWidth / 2, kHeight};
    const D3D12_RECT right{kWidth / 2, 0, kWidth, kHeight};
    const D3D12_RECT beyond{-8, -8, 1000, 1000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float black[4] = {0, 0, 0, 1};
        BeginFrame(black, &dsv);
        for (const DepthClear& clear : c.clears) {
            const D3D12_RECT* rect = clear.area == Area::Left    ? &left
                                     : clear.area == Area::Right ? &right
                                     : clear.area == Area::Beyond ? &beyond
                                                                  : nullptr;
            list->ClearDepthStencilView(dsv, clear.flags, clear.depth, clear.stencil, rect != nullptr ? 1 : 0, rect);
        }
        list->SetPipelineState(pipeline.Get());
        list->SetGraphicsRootSignature(colourSignature.Get());
        list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
        list->OMSetStencilRef(1);
        list->SetGraphicsRootConstantBufferView(1, green->GetGPUVirtualAddress());
        DrawQuad(nearQuad.Get());
        list->SetGraphicsRootConstantBufferView(1, red->GetGPUVirtualAddress());
        DrawQuad(farQuad.Get());
        const platform::testing::Pixels pixels = EndFrame();
        EXPECT_EQ(pixels.At(16, 24), c.left) << std::hex << pixels.At(16, 24);
        EXPECT_EQ(pixels.At(48, 24), c.right) << std::hex << pixels.At(48, 24);
    }
}

TEST_F(DrawTest, DepthOnlyPassIntoTypelessDepthIsSampledAsFloatAndFloatTargetsAreSampled)
{
    // The shadow map's arrangement: R32_TYPELESS, a D32_FLOAT view to write, an R32_FLOAT view to read.
    ComPtr<ID3D12Resource> shadow;
    const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
    auto shadowDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R32_TYPELESS, 32, 32, 1, 0);
    shadowDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    const CD3DX12_CLEAR_VALUE depthClear(DXGI_FORMAT_D32_FLOAT, 1.0f, 0);
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &shadowDesc,
                                                             D3D12_RESOURCE_STATE_DEPTH_WRITE, &depthClear,
                                                             IID_PPV_ARGS(&shadow)));
    D3D12_DEPTH_STENCIL_VIEW_DESC dsvDesc{};
    dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
    dsvDesc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
    const D3D12_CPU_DESCRIPTOR_HANDLE dsv =
        CD3DX12_CPU_DESCRIPTOR_HANDLE(dsvHeap->GetCPUDescriptorHandleForHeapStart(), 1,
                                      device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_DSV));
    device->CreateDepthStencilView(shadow.Get(), &dsvDesc, dsv);
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    srv.Texture2D.MipLevels = 1;
    srv.Format = DXGI_FORMAT_R32_FLOAT;
    device->CreateShaderResourceView(shadow.Get(), &srv, Srv(0));

    // "NormalBuffer": a float render texture that rests in the shader-resource state.
    ComPtr<ID3D12Resource> normals;
    auto normalDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R32G32B32A32_FLOAT, kWidth, kHeight, 1, 1);
    normalDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    const float zero[4] = {0, 0, 0, 0};
    const CD3DX12_CLEAR_VALUE normalClear(DXGI_FORMAT_R32G32B32A32_FLOAT, zero);
    constexpr D3D12_RESOURCE_STATES kShaderRead =
        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &normalDesc, kShaderRead,
                                                             &normalClear, IID_PPV_ARGS(&normals)));
    const D3D12_DESCRIPTOR_HEAP_DESC normalRtvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    ComPtr<ID3D12DescriptorHeap> normalRtv;
    ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&normalRtvDesc, IID_PPV_ARGS(&normalRtv)));
    device->CreateRenderTargetView(normals.Get(), nullptr, normalRtv->GetCPUDescriptorHandleForHeapStart());
    srv.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    device->CreateShaderResourceView(normals.Get(), &srv, Srv(1));

    const auto depthOnly = MakePipeline({colourSignature.Get(), nullptr, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_D32_FLOAT});
    const auto toFloat = MakePipeline({colourSignature.Get(), colourShader.Get(), DXGI_FORMAT_R32G32B32A32_FLOAT});
    const auto sampled = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const float colourValue[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    const auto colour = UploadBuffer(colourValue, sizeof colourValue);
    const auto leftHalfAtQuarter = Quad(-1, 1, 0, -1, 0.25f);
    const auto whole = Quad(-1, 1, 1, -1, 0.5f);
    const auto left = Quad(-1, 1, 0, -1, 0.5f);
    const auto right = Quad(0, 1, 1, -1, 0.5f);

    const float black[4] = {0, 0, 0, 1};
    BeginList();
    // Depth only, into the shadow map, viewport 32 x 32.
    const D3D12_RECT shadowRect{0, 0, 32, 32};
    list->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH, 1.0f, 0, 1, &shadowRect);
    list->OMSetRenderTargets(0, nullptr, FALSE, &dsv);
    SetViewport(32, 32);
    list->SetPipelineState(depthOnly.Get());
    list->SetGraphicsRootSignature(colourSignature.Get());
    list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
    DrawQuad(leftHalfAtQuarter.Get());
    // A colour into the float texture.
    Transition(normals.Get(), kShaderRead, D3D12_RESOURCE_STATE_RENDER_TARGET);
    const D3D12_CPU_DESCRIPTOR_HANDLE normalTarget = normalRtv->GetCPUDescriptorHandleForHeapStart();
    list->OMSetRenderTargets(1, &normalTarget, FALSE, nullptr);
    list->ClearRenderTargetView(normalTarget, zero, 0, nullptr);
    SetViewport(kWidth, kHeight);
    list->SetPipelineState(toFloat.Get());
    list->SetGraphicsRootConstantBufferView(1, colour->GetGPUVirtualAddress());
    DrawQuad(whole.Get());
    Transition(normals.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, kShaderRead);
    Transition(shadow.Get(), D3D12_RESOURCE_STATE_DEPTH_WRITE, kShaderRead);
    // Both sampled into the back buffer: depth on the left, the float texture on the right.
    Transition(backBuffers[frame].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
    list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
    list->ClearRenderTargetView(rtv, black, 0, nullptr);
    list->SetPipelineState(sampled.Get());
    BindTexture(0);
    DrawQuad(left.Get());
    list->SetGraphicsRootDescriptorTable(1, GpuSrv(1));
    DrawQuad(right.Get());
    Transition(shadow.Get(), kShaderRead, D3D12_RESOURCE_STATE_DEPTH_WRITE);
    const platform::testing::Pixels pixels = EndFrame();

    // Left quad: the shadow map's left half holds 0.25, its right half the cleared 1.0.
    EXPECT_TRUE(Near(pixels.At(4, 24) & 0xFF000000u, 0x40000000u)) << std::hex << pixels.At(4, 24);
    EXPECT_EQ(pixels.At(28, 24) & 0xFF000000u, 0xFF000000u) << std::hex << pixels.At(28, 24);
    EXPECT_TRUE(Near(pixels.At(48, 24), Rgba(0.2f, 0.4f, 0.6f))) << std::hex << pixels.At(48, 24);
}

TEST_F(DrawTest, TextureSampledWhileStillACopyDestinationReadsZeroAndSaysSoOnce)
{
    const ComPtr<ID3D12Resource> texture = NewTexture(1, 1, D3D12_RESOURCE_STATE_COPY_DEST);
    ASSERT_TRUE(texture);
    device->CreateShaderResourceView(texture.Get(), nullptr, Srv(0));
    const auto pipeline = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const auto quad = Quad(-1, 1, 1, -1, 0.5f);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    testing::internal::CaptureStderr();
    BeginFrame(grey);
    list->SetPipelineState(pipeline.Get());
    BindTexture(0);
    DrawQuad(quad.Get());
    list->SetGraphicsRoot32BitConstants(2, 1, grey, 0);  // a new set: the texture is looked at again
    DrawQuad(quad.Get());
    const platform::testing::Pixels pixels = EndFrame();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pixels.At(32, 24), 0x00000000u);
    EXPECT_NE(printed.find("not in a shader-resource state"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("not in a shader-resource state"), printed.rfind("not in a shader-resource state"));
}

TEST_F(DrawTest, RootCbvAddressesMovingWithinOneBufferReachEachDraw)
{
    // Per-draw constants in 256-byte slots of one buffer, as the sprite pipeline keeps them; the
    // last slot ends where the buffer ends.
    float slots[3][64] = {};
    const float colours[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) std::memcpy(slots[i], colours[i], sizeof colours[i]);
    const auto buffer = UploadBuffer(slots, sizeof slots);
    ASSERT_EQ(buffer->GetDesc().Width, 768u);
    const auto pipeline = MakePipeline({colourSignature.Get(), colourShader.Get()});
    const D3D12_GPU_VIRTUAL_ADDRESS at = buffer->GetGPUVirtualAddress();
    const std::array<uint32_t, 3> pixels = DrawStrips({pipeline.Get(), pipeline.Get(), pipeline.Get()},
                                                      {at, at + 256, at + 512});
    EXPECT_EQ(pixels, (std::array<uint32_t, 3>{0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu}));
}

TEST_F(DrawTest, ARootCbvBoundForOnePipelineReachesAsFarAsTheNextPipelineReads)
{
    // Two pixel shaders on one root signature read the same register: the first 16 bytes, the
    // second a float4 at byte 240. The view is set once, before the first draw.
    const auto farShader = Compile(R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
cbuffer Colour : register(b0) { float4 near; float4 between[14]; float4 far; };
float4 main(VSOut i) : SV_Target { return far; }
)", "ps_5_0");
    ASSERT_TRUE(farShader);
    const auto nearPipeline = MakePipeline({colourSignature.Get(), colourShader.Get()});
    const auto farPipeline = MakePipeline({colourSignature.Get(), farShader.Get()});
    float constants[64] = {};
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    std::memcpy(constants, red, sizeof red);
    std::memcpy(constants + 60, green, sizeof green);
    const auto buffer = UploadBuffer(constants, sizeof constants);
    // The view is set for the first strip only.
    const std::array<uint32_t, 3> pixels = DrawStrips({nearPipeline.Get(), farPipeline.Get(), nearPipeline.Get()},
                                                      {buffer->GetGPUVirtualAddress(), 0, 0});
    EXPECT_EQ(pixels, (std::array<uint32_t, 3>{0xFF0000FFu, 0x00FF00FFu, 0xFF0000FFu}));
}

TEST_F(DrawTest, ARootCbvNearItsBuffersEndIsBoundOnlyWithTheBytesLeft)
{
    // The shader declares 256 bytes and reads the float4 at byte 48; the buffer is 320 bytes, and
    // the second view starts 64 bytes before its end: bound any longer, it would run past it.
    const auto shader = Compile(R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
cbuffer Colour : register(b0) { float4 before[3]; float4 colour; float4 after[12]; };
float4 main(VSOut i) : SV_Target { return colour; }
)", "ps_5_0");
    ASSERT_TRUE(shader);
    const auto pipeline = MakePipeline({colourSignature.Get(), shader.Get()});
    float constants[80] = {};
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    std::memcpy(constants + 12, red, sizeof red);          // byte 48
    std::memcpy(constants + 64 + 12, green, sizeof green);  // byte 304, the last 16
    ComPtr<ID3D12Resource> buffer;
    const CD3DX12_HEAP_PROPERTIES uploadHeap(D3D12_HEAP_TYPE_UPLOAD);
    const auto bufferDesc = CD3DX12_RESOURCE_DESC::Buffer(sizeof constants);
    ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&uploadHeap, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                                             D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                             IID_PPV_ARGS(&buffer)));
    void* mapped = nullptr;
    ASSERT_HRESULT_SUCCEEDED(buffer->Map(0, nullptr, &mapped));
    std::memcpy(mapped, constants, sizeof constants);
    buffer->Unmap(0, nullptr);
    // From the start, then near the end, then from the start again.
    const D3D12_GPU_VIRTUAL_ADDRESS at = buffer->GetGPUVirtualAddress();
    const std::array<uint32_t, 3> pixels = DrawStrips({pipeline.Get(), pipeline.Get(), pipeline.Get()},
                                                      {at, at + 256, at});
    EXPECT_EQ(pixels, (std::array<uint32_t, 3>{0xFF0000FFu, 0x00FF00FFu, 0xFF0000FFu}));
}

TEST_F(DrawTest, TextureFormatsOfTheImageLoadersSampleWithTheirChannelsInPlace)
{
    struct FormatCase {
        const char* name;
        DXGI_FORMAT format;
        std::vector<uint8_t> texel;
        uint32_t expected;  // 0xRRGGBBAA in the back buffer
    };
    const FormatCase cases[] = {
        {"RGBA8", DXGI_FORMAT_R8G8B8A8_UNORM, {255, 128, 0, 255}, 0xFF8000FFu},
        {"BGRA8", DXGI_FORMAT_B8G8R8A8_UNORM, {0, 128, 255, 255}, 0xFF8000FFu},
        {"R8", DXGI_FORMAT_R8_UNORM, {128}, 0x800000FFu},
        {"RGBA8 sRGB", DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {255, 188, 0, 255}, 0xFF8000FFu},
        {"BGRA8 sRGB", DXGI_FORMAT_B8G8R8A8_UNORM_SRGB, {0, 188, 255, 255}, 0xFF8000FFu},
        {"RGBA16", DXGI_FORMAT_R16G16B16A16_UNORM, {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0xFF, 0xFF}, 0xFF8000FFu},
        {"BGR5A1", DXGI_FORMAT_B5G5R5A1_UNORM, {0x00, 0xFE}, 0xFF8400FFu},  // A 1, R 31, G 16, B 0
        {"B5G6R5", DXGI_FORMAT_B5G6R5_UNORM, {0x00, 0xFC}, 0xFF8200FFu},    // R 31, G 32, B 0
    };
    const auto pipeline = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const auto quad = Quad(-1, 1, 1, -1, 0.5f);
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ID3D12Resource> texture;
        const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
        const auto desc = CD3DX12_RESOURCE_DESC::Tex2D(c.format, 1, 1, 1, 1);
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &desc,
                                                                 D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                                 IID_PPV_ARGS(&texture)));
        const auto staging = UploadBuffer(c.texel.data(), c.texel.size());
        device->CreateShaderResourceView(texture.Get(), nullptr, Srv(0));
        const float black[4] = {0, 0, 0, 1};
        BeginFrame(black);
        const D3D12_SUBRESOURCE_DATA data{c.texel.data(), static_cast<LONG_PTR>(c.texel.size()),
                                          static_cast<LONG_PTR>(c.texel.size())};
        ASSERT_NE(UpdateSubresources(list.Get(), texture.Get(), staging.Get(), 0, 0, 1, &data), 0u);
        Transition(texture.Get(), D3D12_RESOURCE_STATE_COPY_DEST, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
        list->SetPipelineState(pipeline.Get());
        BindTexture(0);
        DrawQuad(quad.Get());
        const platform::testing::Pixels pixels = EndFrame();
        EXPECT_TRUE(Near(pixels.At(32, 24), c.expected, 2)) << std::hex << pixels.At(32, 24);
    }
}

TEST_F(DrawTest, EachStateChangedBetweenTwoDrawsReachesTheSecondAndNothingUnchangedIsRecordedAgain)
{
    const auto redPipeline = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const auto blendingPipeline = MakePipeline({textureSignature.Get(), textureShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                                DXGI_FORMAT_UNKNOWN, PipelineOptions::Blend::Alpha});
    const auto byFactorPipeline = MakePipeline({textureSignature.Get(), textureShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                                DXGI_FORMAT_UNKNOWN, PipelineOptions::Blend::ByFactor});
    const auto stencilPipeline = MakePipeline({textureSignature.Get(), textureShader.Get(), DXGI_FORMAT_R8G8B8A8_UNORM,
                                               DXGI_FORMAT_D24_UNORM_S8_UINT, PipelineOptions::Blend::None, true});
    const auto noTargetsPipeline = MakePipeline({textureSignature.Get(), nullptr, DXGI_FORMAT_UNKNOWN});
    const ComPtr<ID3D12Resource> depth = DepthStencil(1);
    ASSERT_TRUE(depth);
    const D3D12_CPU_DESCRIPTOR_HANDLE dsv = dsvHeap->GetCPUDescriptorHandleForHeapStart();
    device->CreateDepthStencilView(depth.Get(), nullptr, dsv);
    const D3D12_VIEWPORT viewport{0, 0, kWidth, kHeight, 0, 1};
    const float black[4] = {0, 0, 0, 1};

    // A change that moves sampled texture `index` through `states` in turn.
    constexpr D3D12_RESOURCE_STATES kRead = D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    const auto through = [this](int index, std::vector<D3D12_RESOURCE_STATES> states) {
        return [this, index, states] {
            for (size_t i = 1; i < states.size(); ++i) Transition(sampled[index].Get(), states[i - 1], states[i]);
        };
    };

    struct Case {
        const char* change;
        std::function<void()> apply;
        uint32_t right;  // the pixel the second draw leaves below the right half's diagonal
        uint64_t setWrites, setBinds, pipelineBinds, renderingBegins;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0xFF0000FFu, 0, 0, 0, 0},
        {"the same pipeline, table, root buffer, targets and viewport again",
         [&] {
             list->SetPipelineState(redPipeline.Get());
             list->SetGraphicsRootDescriptorTable(1, GpuSrv(0));
             list->SetGraphicsRootConstantBufferView(0, noOffset->GetGPUVirtualAddress());
             const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
             list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
             list->RSSetViewports(1, &viewport);
         },
         0xFF0000FFu, 0, 0, 0, 0},
        {"another table", [&] { list->SetGraphicsRootDescriptorTable(1, GpuSrv(1)); }, 0x00FF00FFu, 1, 1, 0, 0},
        // The table, constants, vertex buffer and viewport set before it still apply.
        {"another pipeline", [&] { list->SetPipelineState(blendingPipeline.Get()); }, 0xFF0000FFu, 0, 0, 1, 0},
        {"new root constants", [&] { list->SetGraphicsRoot32BitConstants(2, 4, black, 0); }, 0x000000FFu, 0, 1, 0, 0},
        // A barrier ends the rendering; the set is written again only if a texture it reads moved.
        {"a barrier on a texture the table does not name", through(1, {kRead, D3D12_RESOURCE_STATE_COPY_DEST}),
         0xFF0000FFu, 0, 0, 0, 1},
        {"the sampled texture through a copy state and back",
         through(0, {kRead, D3D12_RESOURCE_STATE_COPY_SOURCE, kRead}), 0xFF0000FFu, 0, 0, 0, 1},
        {"the sampled texture left a copy destination (it reads zero)",
         through(0, {kRead, D3D12_RESOURCE_STATE_COPY_DEST}), 0x00000000u, 1, 1, 0, 1},
        {"the sampled texture back in COMMON (the draw promotes it again)",
         through(0, {kRead, D3D12_RESOURCE_STATE_COMMON}), 0xFF0000FFu, 1, 1, 0, 1},
        {"the sampled texture into a mixed read state, readable in another layout",
         through(0, {kRead, kRead | D3D12_RESOURCE_STATE_COPY_SOURCE}), 0xFF0000FFu, 1, 1, 0, 1},
        // State the pipeline reads at draw time, set anew for the second draw only.
        {"a pipeline that scales by the blend factor, and a factor of zero",
         [&] {
             list->SetPipelineState(byFactorPipeline.Get());
             const float zero[4] = {0, 0, 0, 0};
             list->OMSetBlendFactor(zero);
         },
         0x000000FFu, 0, 0, 1, 0},
        {"black through a pipeline that draws where the stencil, cleared to 1, equals a reference of 1",
         [&] {
             const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
             list->OMSetRenderTargets(1, &rtv, FALSE, &dsv);
             list->ClearDepthStencilView(dsv, D3D12_CLEAR_FLAG_DEPTH | D3D12_CLEAR_FLAG_STENCIL, 1.0f, 1, 0, nullptr);
             list->SetPipelineState(stencilPipeline.Get());
             list->SetGraphicsRoot32BitConstants(2, 4, black, 0);
             list->OMSetStencilRef(1);
         },
         0x000000FFu, 0, 1, 1, 2},
        // Drawn as a strip, the quad's later triangles face away or have no area: only the upper
        // right half of the quad turns black.
        {"black drawn as a strip of the same vertices",
         [&] {
             list->SetGraphicsRoot32BitConstants(2, 4, black, 0);
             list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP);
         },
         0xFF0000FFu, 0, 1, 0, 0},
        // With no targets, the viewport gives the area rendered: a larger one renders anew.
        {"a pipeline with no targets drawn in a smaller viewport, then the whole viewport",
         [&] {
             list->SetPipelineState(noTargetsPipeline.Get());
             SetViewport(kWidth / 2, kHeight / 2);
             list->DrawInstanced(6, 1, 0, 0);
             SetViewport(kWidth, kHeight);
         },
         0xFF0000FFu, 1, 1, 1, 2},
        // The reset list's first set may come back with the handle of the one bound before (the
        // allocator's pool was reset): it is bound all the same.
        {"the list run, reset on its allocator and everything set again",
         [&] {
             Execute();
             WaitForGpu();
             BeginList();
             const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
             list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
             SetViewport(kWidth, kHeight);
             list->SetPipelineState(redPipeline.Get());
             BindTexture(0);
             list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
         },
         0xFF0000FFu, 1, 1, 1, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.change);
        const AroundChange outcome = DrawAroundChange(redPipeline.Get(), row.apply);
        EXPECT_EQ(outcome.pixels.At(16, 24), 0xFF0000FFu);
        EXPECT_EQ(outcome.pixels.At(40, 36), row.right);
        EXPECT_EQ(outcome.work,
                  (std::array<uint64_t, 4>{row.setWrites, row.setBinds, row.pipelineBinds, row.renderingBegins}));
    }
}

TEST_F(DrawTest, CallsWhoseRangesWrapAroundAreRefusedAndTheNextDrawIsAsBefore)
{
    // Each range's end, offset plus count, wraps past the largest value of its type to a small
    // number that a plain sum would let through.
    const auto pipeline = MakePipeline({textureSignature.Get(), textureShader.Get()});
    const float black[4] = {0, 0, 0, 1};
    const D3D12_VERTEX_BUFFER_VIEW view{noOffset->GetGPUVirtualAddress(), 16, 16};
    const ComPtr<ID3D12Resource> copyTarget = ReadbackBuffer(256);
    struct Case {
        const char* call;  // after "ID3D12GraphicsCommandList::"
        const char* arguments;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"SetGraphicsRoot32BitConstants", "from offset 1, UINT_MAX values",
         [&] { list->SetGraphicsRoot32BitConstants(2, UINT_MAX, black, 1); }},
        {"SetGraphicsRoot32BitConstants", "from offset UINT_MAX, 2 values",
         [&] { list->SetGraphicsRoot32BitConstants(2, 2, black, UINT_MAX); }},
        {"SetGraphicsRoot32BitConstant", "at offset UINT_MAX", [&] { list->SetGraphicsRoot32BitConstant(2, 0, UINT_MAX); }},
        {"IASetVertexBuffers", "from slot 1, UINT_MAX views", [&] { list->IASetVertexBuffers(1, UINT_MAX, &view); }},
        {"IASetVertexBuffers", "from slot UINT_MAX, 1 view", [&] { list->IASetVertexBuffers(UINT_MAX, 1, &view); }},
        {"CopyBufferRegion", "to UINT64_MAX bytes in, 2 bytes",
         [&] { list->CopyBufferRegion(copyTarget.Get(), UINT64_MAX, noOffset.Get(), 0, 2); }},
        {"CopyBufferRegion", "from UINT64_MAX bytes in, 2 bytes",
         [&] { list->CopyBufferRegion(copyTarget.Get(), 0, noOffset.Get(), UINT64_MAX, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.arguments);
        testing::internal::CaptureStderr();
        const AroundChange outcome = DrawAroundChange(pipeline.Get(), c.apply);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(std::string("ID3D12GraphicsCommandList::") + c.call), std::string::npos) << printed;
        EXPECT_EQ(outcome.pixels.At(48, 24), 0xFF0000FFu);
        EXPECT_EQ(outcome.work, (std::array<uint64_t, 4>{0, 0, 0, 0}));
    }
}

}  // namespace
