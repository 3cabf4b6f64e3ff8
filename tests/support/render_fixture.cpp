/*
 * Drives the headless device for the drawing tests. StartWith installs the scene setup as the
 * initialisation step and starts the application. AddModel and AddCharacter register hand-made
 * meshes and characters and record them, so TearDown can unload them. Submit runs a one-off
 * command list to completion, and ReadBack uses it to copy a texture into CPU memory, which
 * ReadShadowMap and ReadNormalBuffer turn into floats. TearDown waits for the GPU, then frees the
 * command objects, characters and models before the harness tears down.
 */
#include "support/render_fixture.h"

#include <gtest/gtest.h>
#include <d3dx12.h>

#include <cstdio>
#include <exception>

#include "engine/Application.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "models/FBXCharacterData.h"
#include "models/FBXMeshData.h"
#include "models/FBXModelData.h"
#include "models/FBXModelManager.h"
#include "rendering/GBufferResetCommand.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"

using Microsoft::WRL::ComPtr;

namespace testing_support {

void RenderFixture::SetUp()
{
    ApplicationHarness::SetUp();
}

void RenderFixture::TearDown()
{
    // Nothing may be freed while the GPU still reads it.
    if (app && app->device && app->fence) app->WaitForGpu(app->frameIndex);
    list_.Reset();
    allocator_.Reset();
    characters_.clear();
    for (const std::wstring& name : models_) FBXModelManager::GetInstance()->UnloadModel(name);
    models_.clear();
    ApplicationHarness::TearDown();
}

void RenderFixture::StartWith(std::function<void()> setUpScene)
{
    // The setup function is moved into the callback, and an empty one succeeds. An exception
    // becomes a test failure with E_FAIL as the initialisation result instead of propagating out
    // of the callback.
    scene->onInitialize = [setUpScene = std::move(setUpScene)]() -> HRESULT {
        try {
            if (setUpScene) setUpScene();
        } catch (const std::exception& problem) {
            ADD_FAILURE() << "the scene's start-up threw: " << problem.what();
            return E_FAIL;
        }
        return S_OK;
    };
    Start();
}

void RenderFixture::RegisterPrePass()
{
    // The normal buffer matches the application's size; ReadNormalBuffer finds it again by this
    // name.
    ASSERT_EQ(app->textureManager->CreateRenderTexture(app->device.Get(), L"NormalBuffer", app->width, app->height),
              S_OK);
    app->prePassPipelines->Register(L"GBuffReset", new GBufferResetCommand());
    auto* staticShadow = new ShadowMapPipeline();
    staticShadow->isStatic = true;
    app->prePassPipelines->Register(L"StaticShadowMap", staticShadow);
    app->prePassPipelines->Register(L"SkeltalShadowMap", new ShadowMapPipeline());
}

void RenderFixture::SetSceneLights(DirectX::XMFLOAT3 direction)
{
    // Both lights are registered by name: ambient 0.4 grey, and directional 0.5 grey along
    // direction. LightingScene looks the directional one up again as "SCENE_DIRECTIONAL".
    LightManager::GetInstance()->SetAmbientLight(L"SCENE_AMBIENT", DirectX::XMFLOAT3(0.4f, 0.4f, 0.4f));
    LightManager::GetInstance()->SetDirectionalLight(L"SCENE_DIRECTIONAL", DirectX::XMFLOAT3(0.5f, 0.5f, 0.5f),
                                                     direction);
}

RenderPipeline* RenderFixture::PrePass(const std::wstring& name)
{
    return app->prePassPipelines->Get(name);
}

RenderPipeline* RenderFixture::MainPass(const std::wstring& name)
{
    return app->mainPipelines->Get(name);
}

FBXModelData* RenderFixture::AddModel(const std::wstring& name, std::vector<HandMadeMesh> meshes, int32_t boneCount)
{
    auto model = std::make_unique<FBXModelData>();
    model->boneCount = boneCount;
    for (size_t i = 0; i < meshes.size(); ++i) {
        wchar_t key[128];
        // The key is the model name plus a two-digit mesh index, for example "Box_00" for Box's
        // first mesh.
        std::swprintf(key, 128, L"%ls_%02d", name.c_str(), static_cast<int>(i));
        const HandMadeMesh& source = meshes[i];
        // The count is the vertex bytes divided by the stride; a zero stride gives zero vertices
        // instead of a division by zero.
        const uint32_t vertexCount = source.stride == 0 ? 0 : static_cast<uint32_t>(source.vertices.size() / source.stride);
        EXPECT_EQ(app->meshBufferManager->AddVertexBuffer(key, source.vertices.data(), source.stride, vertexCount), S_OK);
        EXPECT_EQ(app->meshBufferManager->AddIndexBuffer(key, source.indices.data(),
                                                         static_cast<uint32_t>(source.indices.size())),
                  S_OK);
        auto mesh = std::make_unique<FBXMeshData>();
        mesh->meshKey = key;
        mesh->vertexCount = static_cast<int32_t>(vertexCount);
        mesh->indices = source.indices;
        model->meshes.push_back(std::move(mesh));
    }
    FBXModelData* stored = model.get();
    // A model of the same name already in the manager is replaced, and listing the name lets
    // TearDown unload it.
    FBXModelManager::GetInstance()->models[name] = std::move(model);
    models_.push_back(name);
    return stored;
}

FBXCharacterData* RenderFixture::AddCharacter(const std::wstring& modelName)
{
    auto character = std::make_unique<FBXCharacterData>();
    // A failed SetModel is only recorded; the character is still kept and returned.
    EXPECT_EQ(character->SetModel(modelName), S_OK);
    characters_.push_back(std::move(character));
    return characters_.back().get();
}

void RenderFixture::Submit(const std::function<void(ID3D12GraphicsCommandList*)>& record)
{
    // The allocator and list are made on the first call and reused afterwards.
    if (!allocator_) {
        ASSERT_EQ(app->device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator_)), S_OK);
        ASSERT_EQ(app->device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator_.Get(), nullptr,
                                                 IID_PPV_ARGS(&list_)),
                  S_OK);
    } else {
        // The GPU finished the previous submission before Submit returned.
        ASSERT_EQ(allocator_->Reset(), S_OK);
        ASSERT_EQ(list_->Reset(allocator_.Get(), nullptr), S_OK);
    }
    // Commands are recorded into the open list, which is then closed, executed and waited on, so
    // Submit returns only after the GPU has run them.
    record(list_.Get());
    ASSERT_EQ(list_->Close(), S_OK);
    ID3D12CommandList* lists[] = {list_.Get()};
    app->commandQueue->ExecuteCommandLists(1, lists);
    app->WaitForGpu(app->frameIndex);
}

void RenderFixture::RunPrePass()
{
    // CollectCommandLists(false) returns how many lists it gathered into commandLists. With none,
    // nothing is executed, but the wait still runs.
    const int count = app->prePassPipelines->CollectCommandLists(false);
    if (count > 0) {
        app->commandQueue->ExecuteCommandLists(static_cast<UINT>(count), app->prePassPipelines->commandLists.data());
    }
    app->WaitForGpu(app->frameIndex);
}

std::vector<uint8_t> RenderFixture::ReadBack(ID3D12Resource* texture, D3D12_RESOURCE_STATES state, UINT bytesPerTexel)
{
    const D3D12_RESOURCE_DESC desc = texture->GetDesc();
    D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
    UINT rows = 0;
    UINT64 rowBytes = 0;
    UINT64 total = 0;
    // The footprint gives the buffer layout of subresource 0: row count, unpadded row size and
    // RowPitch, which D3D12 aligns to 256 bytes. A row of 100 four-byte texels (400 bytes)
    // therefore takes 512 in the buffer.
    app->device->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, &rows, &rowBytes, &total);

    ComPtr<ID3D12Resource> readback;
    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_READBACK);
    const CD3DX12_RESOURCE_DESC bufferDesc = CD3DX12_RESOURCE_DESC::Buffer(total);
    EXPECT_EQ(app->device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                                   D3D12_RESOURCE_STATE_COPY_DEST, nullptr, IID_PPV_ARGS(&readback)),
              S_OK);
    if (!readback) return {};

    Submit([&](ID3D12GraphicsCommandList* list) {
        // state must be the texture's current state: the copy moves it to COPY_SOURCE and then
        // back to exactly this state.
        const auto toCopy = CD3DX12_RESOURCE_BARRIER::Transition(texture, state, D3D12_RESOURCE_STATE_COPY_SOURCE, 0);
        list->ResourceBarrier(1, &toCopy);
        const CD3DX12_TEXTURE_COPY_LOCATION to(readback.Get(), footprint);
        const CD3DX12_TEXTURE_COPY_LOCATION from(texture, 0);
        list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        const auto back = CD3DX12_RESOURCE_BARRIER::Transition(texture, D3D12_RESOURCE_STATE_COPY_SOURCE, state, 0);
        list->ResourceBarrier(1, &back);
    });

    const size_t width = static_cast<size_t>(footprint.Footprint.Width);
    std::vector<uint8_t> texels(width * rows * bytesPerTexel);
    void* mapped = nullptr;
    const D3D12_RANGE range{0, static_cast<SIZE_T>(total)};
    EXPECT_EQ(readback->Map(0, &range, &mapped), S_OK);
    // A failed map leaves the result empty, as a failed buffer creation does above.
    if (mapped == nullptr) return {};
    // Rows are copied one by one, dropping the pitch padding, so the result is tightly packed at
    // width × bytesPerTexel per row.
    for (UINT row = 0; row < rows; ++row) {
        std::memcpy(texels.data() + row * width * bytesPerTexel,
                    static_cast<const uint8_t*>(mapped) + footprint.Offset + UINT64{row} * footprint.Footprint.RowPitch,
                    width * bytesPerTexel);
    }
    // An empty written range tells D3D12 that the CPU wrote nothing to the buffer.
    const D3D12_RANGE nothingWritten{0, 0};
    readback->Unmap(0, &nothingWritten);
    return texels;
}

std::vector<float> RenderFixture::ReadShadowMap()
{
    // Each 4-byte shadow-map texel is read back as one float depth.
    const std::vector<uint8_t> bytes = ReadBack(app->shadowMap.Get(), D3D12_RESOURCE_STATE_DEPTH_WRITE, 4);
    std::vector<float> depths(bytes.size() / 4);
    if (!bytes.empty()) std::memcpy(depths.data(), bytes.data(), bytes.size());
    return depths;
}

std::vector<float> RenderFixture::ReadNormalBuffer()
{
    TextureEntry* entry = app->textureManager->Get(L"NormalBuffer");
    if (entry == nullptr || !entry->texture) {
        ADD_FAILURE() << "no NormalBuffer";
        return {};
    }
    const std::vector<uint8_t> bytes = ReadBack(
        entry->texture.Get(),
        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE, 16);
    // Each 16-byte texel becomes four floats; an empty read gives an empty vector.
    std::vector<float> values(bytes.size() / 4);
    if (!bytes.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

}  // namespace testing_support
