// The mesh buffer store on the real device: the built-in meshes' bytes read back from their
// buffers, replacing and removing by name, and drawing by name, where a name with no buffer binds
// nothing and the draw keeps the buffers bound before, the name bound last on a list is not bound
// again, and each frame of the application binds afresh.
#include "engine/Application.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "rendering/GraphicsPipeLineObjectBase.h"

#include "support/application_harness.h"
#include "support/case_name.h"
#include "support/d3d12_test.h"
#include "support/image_fixtures.h"

#include <d3dcompiler.h>

#include <cstring>
#include <memory>
#include <string>

using Microsoft::WRL::ComPtr;
using testing_support::Bytes;

namespace {

template <typename T, size_t N>
Bytes BytesOf(const T (&values)[N])
{
    Bytes bytes(sizeof values);
    std::memcpy(bytes.data(), values, sizeof values);
    return bytes;
}

// x, y, z, u, v of the built-in meshes.
const float kSpriteVertices[] = {
    -0.5f, -0.5f, 1.0f, 0.0f, 1.0f,
    0.5f, -0.5f, 1.0f, 1.0f, 1.0f,
    0.5f, 0.5f, 1.0f, 1.0f, 0.0f,
    -0.5f, 0.5f, 1.0f, 0.0f, 0.0f,
};
const uint32_t kSpriteIndices[] = {1, 0, 2, 0, 3, 2};
const float kDecalVertices[] = {
    -0.5f, 0.5f, -0.5f, 0.0f, 0.0f,
    0.5f, 0.5f, -0.5f, 1.0f, 0.0f,
    -0.5f, -0.5f, -0.5f, 0.0f, 1.0f,
    0.5f, -0.5f, -0.5f, 1.0f, 1.0f,
    -0.5f, 0.5f, 0.5f, 0.0f, 0.0f,
    0.5f, 0.5f, 0.5f, 1.0f, 0.0f,
    -0.5f, -0.5f, 0.5f, 0.0f, 1.0f,
    0.5f, -0.5f, 0.5f, 1.0f, 1.0f,
};
const uint32_t kDecalIndices[] = {
    0, 1, 2, 2, 1, 3, 4, 0, 6, 6, 0, 2, 7, 5, 6, 6, 5, 4,
    3, 1, 7, 7, 1, 5, 4, 5, 0, 0, 5, 1, 3, 7, 2, 2, 7, 6,
};

class MeshBufferManagerGpuTest : public D3D12Test {
protected:
    void SetUp() override
    {
        D3D12Test::SetUp();
        if (HasFatalFailure()) return;
        // The store creates its buffers on the application's device.
        application = std::make_unique<Application>(L"test");
        application->device = device;
        g_application = application.get();
    }

    void TearDown() override
    {
        if (queue) WaitForGpu();
        g_application = nullptr;
        application.reset();
        D3D12Test::TearDown();
    }

    // The whole buffer as the GPU reads it: copied into a read-back buffer on the queue.
    Bytes ReadBuffer(ID3D12Resource* buffer)
    {
        const UINT64 size = buffer->GetDesc().Width;
        const ComPtr<ID3D12Resource> readback = ReadbackBuffer(size);
        if (!readback) return {};
        BeginList();
        list->CopyBufferRegion(readback.Get(), 0, buffer, 0, size);
        Execute();
        WaitForGpu();
        void* mapped = nullptr;
        const D3D12_RANGE everything{0, static_cast<SIZE_T>(size)};
        EXPECT_HRESULT_SUCCEEDED(readback->Map(0, &everything, &mapped));
        if (mapped == nullptr) return {};
        Bytes bytes(static_cast<const uint8_t*>(mapped), static_cast<const uint8_t*>(mapped) + size);
        const D3D12_RANGE nothing{0, 0};
        readback->Unmap(0, &nothing);
        return bytes;
    }

    std::unique_ptr<Application> application;
    MeshBufferManager meshes;
};

struct BuiltinCase {
    const char* name;
    const wchar_t* mesh;
    bool index;
    int32_t stride;
    int32_t count;
    Bytes bytes;
};

std::ostream& operator<<(std::ostream& out, const BuiltinCase& c) { return out << c.name; }

const BuiltinCase kBuiltinCases[] = {
    {"SpriteVertices", L"Sprite", false, 20, 4, BytesOf(kSpriteVertices)},
    {"SpriteIndices", L"Sprite", true, 4, 6, BytesOf(kSpriteIndices)},
    {"DecalVertices", L"Decal", false, 20, 8, BytesOf(kDecalVertices)},
    {"DecalIndices", L"Decal", true, 4, 36, BytesOf(kDecalIndices)},
};

class BuiltinMeshTest : public MeshBufferManagerGpuTest, public testing::WithParamInterface<BuiltinCase> {};

TEST_P(BuiltinMeshTest, BufferHoldsTheMeshAndItsViewCoversIt)
{
    const BuiltinCase& c = GetParam();
    ASSERT_EQ(meshes.CreateBuiltinMeshes(), S_OK);

    auto& buffers = c.index ? meshes.indexBuffers : meshes.vertexBuffers;
    ASSERT_EQ(buffers.count(c.mesh), 1u);
    const BufferEntry& entry = *buffers.at(c.mesh);
    EXPECT_EQ(entry.stride, c.stride);
    EXPECT_EQ(entry.count, c.count);
    ASSERT_NE(entry.resource, nullptr);
    EXPECT_EQ(entry.resource->GetDesc().Width, c.bytes.size());
    EXPECT_EQ(ReadBuffer(entry.resource.Get()), c.bytes);

    const D3D12_GPU_VIRTUAL_ADDRESS address = entry.resource->GetGPUVirtualAddress();
    if (c.index) {
        const D3D12_INDEX_BUFFER_VIEW* view = meshes.GetIndexBufferView(c.mesh);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->BufferLocation, address);
        EXPECT_EQ(view->SizeInBytes, c.bytes.size());
        EXPECT_EQ(view->Format, DXGI_FORMAT_R32_UINT);
    } else {
        const D3D12_VERTEX_BUFFER_VIEW* view = meshes.GetVertexBufferView(c.mesh);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->BufferLocation, address);
        EXPECT_EQ(view->SizeInBytes, c.bytes.size());
        EXPECT_EQ(view->StrideInBytes, 20u);
    }
}

INSTANTIATE_TEST_SUITE_P(Buffers, BuiltinMeshTest, testing::ValuesIn(kBuiltinCases), CaseName());

TEST_F(MeshBufferManagerGpuTest, ReplacingAndRemovingANameTouchesOnlyThatNamesBuffers)
{
    ASSERT_EQ(meshes.CreateBuiltinMeshes(), S_OK);
    const D3D12_INDEX_BUFFER_VIEW spriteIndexView = *meshes.GetIndexBufferView(L"Sprite");

    // A 12-byte vertex, three of them, in place of the quad.
    const float triangle[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_EQ(meshes.AddVertexBuffer(L"Sprite", triangle, 12, 3), S_OK);
    const BufferEntry& replaced = *meshes.vertexBuffers.at(L"Sprite");
    EXPECT_EQ(ReadBuffer(replaced.resource.Get()), BytesOf(triangle));
    const D3D12_VERTEX_BUFFER_VIEW* vertexView = meshes.GetVertexBufferView(L"Sprite");
    ASSERT_NE(vertexView, nullptr);
    EXPECT_EQ(vertexView->BufferLocation, replaced.resource->GetGPUVirtualAddress());
    EXPECT_EQ(vertexView->SizeInBytes, 36u);
    EXPECT_EQ(vertexView->StrideInBytes, 12u);
    const D3D12_INDEX_BUFFER_VIEW* indexView = meshes.GetIndexBufferView(L"Sprite");
    ASSERT_NE(indexView, nullptr);
    EXPECT_EQ(indexView->BufferLocation, spriteIndexView.BufferLocation);
    EXPECT_EQ(indexView->SizeInBytes, spriteIndexView.SizeInBytes);
    EXPECT_EQ(ReadBuffer(meshes.indexBuffers.at(L"Sprite")->resource.Get()), BytesOf(kSpriteIndices));

    // Removing the vertex buffer keeps the record for the index buffer; removing that drops it.
    meshes.RemoveVertexBuffer(L"Sprite");
    EXPECT_EQ(meshes.vertexBuffers.count(L"Sprite"), 0u);
    EXPECT_EQ(meshes.views.count(L"Sprite"), 1u);
    EXPECT_EQ(meshes.GetVertexBufferView(L"Sprite"), nullptr);
    EXPECT_NE(meshes.GetIndexBufferView(L"Sprite"), nullptr);
    meshes.RemoveIndexBuffer(L"Sprite");
    EXPECT_EQ(meshes.indexBuffers.count(L"Sprite"), 0u);
    EXPECT_EQ(meshes.views.count(L"Sprite"), 0u);
    EXPECT_EQ(meshes.GetIndexBufferView(L"Sprite"), nullptr);

    // Absent names are ignored, and the other mesh is untouched throughout.
    meshes.RemoveVertexBuffer(L"Sprite");
    meshes.RemoveIndexBuffer(L"Nothing");
    EXPECT_EQ(ReadBuffer(meshes.vertexBuffers.at(L"Decal")->resource.Get()), BytesOf(kDecalVertices));
    EXPECT_EQ(ReadBuffer(meshes.indexBuffers.at(L"Decal")->resource.Get()), BytesOf(kDecalIndices));

    // Unbound names bind nothing on a real list, which then runs cleanly.
    BeginList();
    EXPECT_FALSE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    EXPECT_FALSE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));
    Execute();
    WaitForGpu();
}

TEST_F(MeshBufferManagerGpuTest, AFailedReplacementLeavesNoViewOfTheReleasedBuffer)
{
    ASSERT_EQ(meshes.CreateBuiltinMeshes(), S_OK);
    BeginList();
    ASSERT_TRUE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    ASSERT_TRUE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));
    Execute();
    WaitForGpu();

    // No buffer can be made of zero bytes; the old ones are released all the same.
    EXPECT_TRUE(FAILED(meshes.AddVertexBuffer(L"Sprite", kSpriteVertices, 20, 0)));
    ASSERT_EQ(meshes.vertexBuffers.count(L"Sprite"), 1u);
    EXPECT_EQ(meshes.vertexBuffers.at(L"Sprite")->resource, nullptr);
    EXPECT_EQ(meshes.GetVertexBufferView(L"Sprite"), nullptr);
    const D3D12_INDEX_BUFFER_VIEW* indexView = meshes.GetIndexBufferView(L"Sprite");
    ASSERT_NE(indexView, nullptr);
    EXPECT_EQ(indexView->BufferLocation, meshes.indexBuffers.at(L"Sprite")->resource->GetGPUVirtualAddress());

    EXPECT_TRUE(FAILED(meshes.AddIndexBuffer(L"Sprite", kSpriteIndices, 0)));
    EXPECT_EQ(meshes.GetIndexBufferView(L"Sprite"), nullptr);

    // The names bound last are not taken for still bound: a new list gets nothing for them.
    BeginList();
    EXPECT_FALSE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    EXPECT_FALSE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));
    Execute();
    WaitForGpu();

    // A good buffer under the name works again.
    ASSERT_EQ(meshes.AddVertexBuffer(L"Sprite", kSpriteVertices, 20, 4), S_OK);
    ASSERT_NE(meshes.GetVertexBufferView(L"Sprite"), nullptr);
    EXPECT_EQ(ReadBuffer(meshes.vertexBuffers.at(L"Sprite")->resource.Get()), BytesOf(kSpriteVertices));
}

ComPtr<ID3DBlob> CompileShader(const char* source, const char* target)
{
    ComPtr<ID3DBlob> code, errors;
    const HRESULT result = D3DCompile(source, std::strlen(source), "quad.hlsl", nullptr, nullptr, "main", target, 0, 0,
                                      &code, &errors);
    EXPECT_HRESULT_SUCCEEDED(result) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    return code;
}

// What draws a mesh of the built-in meshes' vertices into an RGBA8 target without depth,
// sampling the texture of the one descriptor table (t0, pixel shader) with a static point sampler.
// The quad lies at z = 1; the vertex shader moves the depth inside the clip volume.
struct QuadDrawing {
    ComPtr<ID3D12RootSignature> signature;
    ComPtr<ID3D12PipelineState> pipeline;
};

QuadDrawing CreateQuadDrawing(ID3D12Device* device)
{
    const char* vertexSource = R"(
struct VSIn { float3 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut main(VSIn i) { VSOut o; o.pos = float4(i.pos.xy, 0.5, 1); o.uv = i.uv; return o; })";
    const char* pixelSource = R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
Texture2D<float4> image : register(t0);
SamplerState pointClamp : register(s0);
float4 main(VSOut i) : SV_Target { return image.Sample(pointClamp, i.uv); })";
    QuadDrawing drawing;
    const auto vertexShader = CompileShader(vertexSource, "vs_5_0");
    const auto pixelShader = CompileShader(pixelSource, "ps_5_0");
    if (!vertexShader || !pixelShader) return drawing;

    CD3DX12_DESCRIPTOR_RANGE1 range;
    range.Init(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0);
    CD3DX12_ROOT_PARAMETER1 parameter;
    parameter.InitAsDescriptorTable(1, &range, D3D12_SHADER_VISIBILITY_PIXEL);
    const CD3DX12_STATIC_SAMPLER_DESC sampler(0, D3D12_FILTER_MIN_MAG_MIP_POINT);
    CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC signatureDesc;
    signatureDesc.Init_1_1(1, &parameter, 1, &sampler, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
    ComPtr<ID3DBlob> blob, errors;
    EXPECT_HRESULT_SUCCEEDED(
        D3DX12SerializeVersionedRootSignature(&signatureDesc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, &errors));
    if (!blob) return drawing;
    EXPECT_HRESULT_SUCCEEDED(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                         IID_PPV_ARGS(&drawing.signature)));
    if (!drawing.signature) return drawing;

    const D3D12_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    };
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
    desc.pRootSignature = drawing.signature.Get();
    desc.VS = CD3DX12_SHADER_BYTECODE(vertexShader.Get());
    desc.PS = CD3DX12_SHADER_BYTECODE(pixelShader.Get());
    desc.BlendState = CD3DX12_BLEND_DESC(D3D12_DEFAULT);
    desc.SampleMask = UINT_MAX;
    desc.RasterizerState = CD3DX12_RASTERIZER_DESC(D3D12_DEFAULT);
    desc.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
    desc.DepthStencilState = CD3DX12_DEPTH_STENCIL_DESC(D3D12_DEFAULT);
    desc.DepthStencilState.DepthEnable = FALSE;
    desc.InputLayout = {elements, 2};
    desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    desc.NumRenderTargets = 1;
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc = {1, 0};
    EXPECT_HRESULT_SUCCEEDED(device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&drawing.pipeline)));
    return drawing;
}

// Draws the "Sprite" quad bound by name, sampling a texture from the texture store by name.
class SpriteDrawTest : public MeshBufferManagerGpuTest {
protected:
    void SetUp() override
    {
        MeshBufferManagerGpuTest::SetUp();
        if (HasFatalFailure()) return;
        drawing = CreateQuadDrawing(device.Get());
        ASSERT_TRUE(drawing.pipeline);
        const D3D12_DESCRIPTOR_HEAP_DESC heapDesc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 2,
                                                  D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&heapDesc, IID_PPV_ARGS(&srvHeap)));
    }

    D3D12_GPU_DESCRIPTOR_HANDLE GpuSrv(UINT index) const
    {
        return CD3DX12_GPU_DESCRIPTOR_HANDLE(srvHeap->GetGPUDescriptorHandleForHeapStart(), static_cast<INT>(index),
                                             device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV));
    }

    // Starts a list that draws quads into the current back buffer, cleared to blue.
    void BeginDrawing()
    {
        BeginList();
        Transition(backBuffers[frame].Get(), D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
        const D3D12_CPU_DESCRIPTOR_HANDLE rtv = Rtv(frame);
        list->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
        const float blue[4] = {0, 0, 1, 1};
        list->ClearRenderTargetView(rtv, blue, 0, nullptr);
        list->SetPipelineState(drawing.pipeline.Get());
        list->SetGraphicsRootSignature(drawing.signature.Get());
        ID3D12DescriptorHeap* heaps[] = {srvHeap.Get()};
        list->SetDescriptorHeaps(1, heaps);
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    }

    // Runs the list and reads back what it drew.
    platform::testing::Pixels FinishDrawing()
    {
        Transition(backBuffers[frame].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
        Execute();
        return PresentAndRead();
    }

    // Viewport and scissor over columns [left, left + width) of the target.
    void SetViewport(UINT left, UINT width)
    {
        const D3D12_VIEWPORT viewport{static_cast<float>(left), 0, static_cast<float>(width), kHeight, 0, 1};
        const D3D12_RECT scissor{static_cast<LONG>(left), 0, static_cast<LONG>(left + width), kHeight};
        list->RSSetViewports(1, &viewport);
        list->RSSetScissorRects(1, &scissor);
    }

    QuadDrawing drawing;
    ComPtr<ID3D12DescriptorHeap> srvHeap;
    TextureManager textures;
};

TEST_F(SpriteDrawTest, QuadDrawnByNameKeepsItsBuffersWhenAnUnknownNameIsBound)
{
    ASSERT_EQ(meshes.CreateBuiltinMeshes(), S_OK);

    // A one-pixel opaque colour texture, and a view of a name the store does not hold.
    testing_support::PngSpec spec;
    spec.colourType = testing_support::kPngRgb;
    const testing_support::ScratchFile file("sprite.png", testing_support::MakePng(spec, {10, 200, 30}));
    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Colour", file.WidePath().c_str()), S_OK);
    BeginList();
    textures.UploadPending(list.Get(), queue.Get());
    WaitForGpu();
    textures.CreateShaderResourceView(device.Get(), srvHeap.Get(), 0, L"Colour");
    textures.CreateShaderResourceView(device.Get(), srvHeap.Get(), 1, L"Missing");

    BeginDrawing();

    // Left half: the quad by name, with the loaded texture.
    SetViewport(0, kWidth / 2);
    EXPECT_TRUE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    EXPECT_TRUE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));
    list->SetGraphicsRootDescriptorTable(0, GpuSrv(0));
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);

    // Right half: an unknown name binds nothing, so the quad's buffers stay; the missing
    // texture's view reads as zero.
    SetViewport(kWidth / 2, kWidth / 2);
    EXPECT_FALSE(meshes.SetVertexBuffer(list.Get(), L"Nowhere"));
    EXPECT_FALSE(meshes.SetIndexBuffer(list.Get(), L"Nowhere"));
    list->SetGraphicsRootDescriptorTable(0, GpuSrv(1));
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);
    // Asking about the unknown names stored nothing under them.
    EXPECT_EQ(meshes.views.count(L"Nowhere"), 0u);
    EXPECT_EQ(textures.textures.count(L"Missing"), 0u);

    const platform::testing::Pixels pixels = FinishDrawing();
    ASSERT_FALSE(pixels.Empty());

    // The quad covers the middle half of each viewport: columns 8..23 and 40..55, rows 12..35.
    EXPECT_EQ(pixels.At(16, 24), 0x0AC81EFFu);
    EXPECT_EQ(pixels.At(48, 24), 0x00000000u);
    EXPECT_EQ(pixels.At(4, 24), 0x0000FFFFu);
    EXPECT_EQ(pixels.At(60, 24), 0x0000FFFFu);
    EXPECT_EQ(pixels.At(16, 4), 0x0000FFFFu);
    EXPECT_EQ(pixels.At(48, 44), 0x0000FFFFu);
}

TEST_F(SpriteDrawTest, BindingTheNameBoundLastAgainOnTheSameListBindsNothing)
{
    ASSERT_EQ(meshes.CreateBuiltinMeshes(), S_OK);
    // A quad of half the size, and the first triangle of the quad twice.
    float small[20];
    for (int i = 0; i < 20; ++i) small[i] = i % 5 < 2 ? kSpriteVertices[i] / 2 : kSpriteVertices[i];
    ASSERT_EQ(meshes.AddVertexBuffer(L"Small", small, 20, 4), S_OK);
    const uint32_t halfIndices[] = {1, 0, 2, 1, 0, 2};
    ASSERT_EQ(meshes.AddIndexBuffer(L"Half", halfIndices, 6), S_OK);
    // The texture table reads a view of nothing: the quads draw black.
    textures.CreateShaderResourceView(device.Get(), srvHeap.Get(), 0, L"Missing");

    BeginDrawing();
    list->SetGraphicsRootDescriptorTable(0, GpuSrv(0));
    ASSERT_TRUE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    ASSERT_TRUE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));

    // Left half: other vertices bound behind the store's back stay bound, since "Sprite" is the
    // vertex buffer the store bound last on this list.
    SetViewport(0, kWidth / 2);
    list->IASetVertexBuffers(0, 1, meshes.GetVertexBufferView(L"Small"));
    EXPECT_TRUE(meshes.SetVertexBuffer(list.Get(), L"Sprite"));
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);

    // Right half: the same for the index buffer, on its own.
    SetViewport(kWidth / 2, kWidth / 2);
    list->IASetVertexBuffers(0, 1, meshes.GetVertexBufferView(L"Sprite"));
    list->IASetIndexBuffer(meshes.GetIndexBufferView(L"Half"));
    EXPECT_TRUE(meshes.SetIndexBuffer(list.Get(), L"Sprite"));
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);

    const platform::testing::Pixels pixels = FinishDrawing();
    ASSERT_FALSE(pixels.Empty());
    // The whole quad would cover columns 8..23 and 40..55, rows 12..35 of the two halves.
    EXPECT_EQ(pixels.At(16, 24), 0x00000000u);  // the small quad, rows 18..29
    EXPECT_EQ(pixels.At(9, 13), 0x0000FFFFu);   // outside it
    EXPECT_EQ(pixels.At(54, 34), 0x00000000u);  // the triangle with the bottom right corner
    EXPECT_EQ(pixels.At(41, 13), 0x0000FFFFu);  // the other triangle, not drawn
}

// Draws the "Sprite" quad, bound by name, over the middle of the back buffer, every frame on one
// and the same command list: only the frame's forgetting of the names bound last makes each
// frame's list bind the quad's buffers again.
class QuadOnOneListPipeline : public GraphicsPipeLineObjectBase {
public:
    HRESULT Reset() override { return S_OK; }
    HRESULT Initialize(ID3D12Device* device) override
    {
        QuadDrawing drawing = CreateQuadDrawing(device);
        if (!drawing.pipeline) return E_FAIL;
        rootSignature = drawing.signature;
        pipelineState = drawing.pipeline;
        commandLists.resize(1);
        HRESULT result = device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                   g_application->commandAllocators[0].Get(), pipelineState.Get(),
                                                   IID_PPV_ARGS(&commandLists[0]));
        return SUCCEEDED(result) ? commandLists[0]->Close() : result;
    }
    ID3D12GraphicsCommandList* Draw() override
    {
        Application& app = *g_application;
        ID3D12GraphicsCommandList* list = commandLists[0].Get();
        list->Reset(app.commandAllocators[app.frameIndex].Get(), pipelineState.Get());
        ID3D12Resource* backBuffer = app.renderTargets[app.frameIndex].Get();
        const auto toTarget = CD3DX12_RESOURCE_BARRIER::Transition(backBuffer, D3D12_RESOURCE_STATE_PRESENT,
                                                                   D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ResourceBarrier(1, &toTarget);
        const D3D12_CPU_DESCRIPTOR_HANDLE target = app.MainTargetHandles().renderTarget;
        list->OMSetRenderTargets(1, &target, FALSE, nullptr);
        list->RSSetViewports(1, &app.viewport);
        list->RSSetScissorRects(1, &app.scissorRect);
        list->SetGraphicsRootSignature(rootSignature.Get());
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        const bool bound = app.meshBufferManager->SetVertexBuffer(list, L"Sprite") &&
                           app.meshBufferManager->SetIndexBuffer(list, L"Sprite");
        if (bound) list->DrawIndexedInstanced(6, 1, 0, 0, 0);
        const auto toPresent = CD3DX12_RESOURCE_BARRIER::Transition(backBuffer, D3D12_RESOURCE_STATE_RENDER_TARGET,
                                                                    D3D12_RESOURCE_STATE_PRESENT);
        list->ResourceBarrier(1, &toPresent);
        list->Close();
        return list;
    }
};

class MeshBindingFrameTest : public testing_support::ApplicationHarness {};

TEST_F(MeshBindingFrameTest, EveryFrameBindsTheMeshAgainOnTheListThatBoundItTheFrameBefore)
{
    constexpr testing_support::Rgba kMidnightBlue{25, 25, 112, 255};
    constexpr testing_support::Rgba kQuad{0, 0, 0, 0};  // its texture table is never set: it reads nothing
    Start();
    ASSERT_EQ(app->meshBufferManager->CreateBuiltinMeshes(), S_OK);
    app->mainPipelines->Register(L"Quad", new QuadOnOneListPipeline);
    ASSERT_NE(app->mainPipelines->Get(L"Quad"), nullptr);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        NextFrame();
        EXPECT_EQ(PresentedPixel(480, 270), kQuad);
        EXPECT_EQ(PresentedPixel(200, 270), kMidnightBlue);
    }
}

}  // namespace
