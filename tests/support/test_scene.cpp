/*
 * Provides a scene controller whose start-up and screen changes run callbacks a test sets, and
 * which owns the game objects it is given while queuing them on the application's pending list. It
 * also provides a pipeline that logs each Draw call and, once a clear has been set, records a list
 * that clears the current back buffer, moving it from present to render target and back.
 */
#include "support/test_scene.h"

#include <d3dx12.h>

#include <algorithm>
#include <iterator>

#include "engine/Application.h"

namespace testing_support {

HRESULT TestScene::Initialize()
{
    const HRESULT result = onInitialize ? onInitialize() : S_OK;
    // When the callback fails, requestedState keeps its earlier value.
    if (SUCCEEDED(result)) requestedState = state;
    return result;
}

HRESULT TestScene::ChangeState(int32_t requested)
{
    // The request is noted before the callback runs, so it is recorded even when the callback
    // fails.
    changeRequests.push_back(requested);
    return onChangeState ? onChangeState(requested) : S_OK;
}

void TestScene::AddGameObject(GameObject* object)
{
    // The scene becomes the object's deleter; its OnDelete calls RemoveGameObject, which drops the
    // scene's hold on the object.
    object->deleter = this;
    objects.emplace_back(object);
    g_application->pendingGameObjects.push_back(object);
}

void TestScene::RemoveGameObject(GameObject* object)
{
    auto held = std::find_if(objects.begin(), objects.end(), [&](const auto& entry) { return entry.get() == object; });
    // An object the scene does not hold is ignored.
    if (held == objects.end()) return;
    // release gives up ownership before erase, so erasing the entry does not delete the object.
    static_cast<void>(held->release());
    objects.erase(held);
}

ScriptedPipeline::ScriptedPipeline(std::wstring name, std::vector<std::wstring>* log)
    : name_(std::move(name)), log_(log)
{
}

HRESULT ScriptedPipeline::Reset()
{
    ++resets;
    return S_OK;
}

HRESULT ScriptedPipeline::Initialize(ID3D12Device* device)
{
    // A set failure returns before any command lists are created.
    if (FAILED(initializeResult)) return initializeResult;
    if (vertexShader != nullptr) {
        D3D12_GRAPHICS_PIPELINE_STATE_DESC description{};
        CreatePipelineState(device, description, vertexShader, nullptr);
    }
    CreateCommandLists(device);
    return S_OK;
}

void ScriptedPipeline::ClearBackBuffer(const float (&colour)[4])
{
    clears_ = true;
    std::copy(std::begin(colour), std::end(colour), colour_);
    wholeBuffer_ = true;
}

void ScriptedPipeline::ClearBackBuffer(const float (&colour)[4], D3D12_RECT rectangle)
{
    ClearBackBuffer(colour);
    // The whole-buffer overload sets the colour and the clear flag first; only the target area is
    // narrowed here.
    wholeBuffer_ = false;
    rectangle_ = rectangle;
}

ID3D12GraphicsCommandList* ScriptedPipeline::Draw()
{
    if (log_ != nullptr) log_->push_back(name_);
    if (onDraw) onDraw();
    // The log and onDraw have already run, so a pipeline with no clear still records its turn.
    if (!clears_) return nullptr;

    const Application& app = *g_application;
    ID3D12GraphicsCommandList* list = BeginFrameList();
    ID3D12Resource* backBuffer = app.renderTargets[app.frameIndex].Get();
    // The render target view of the current frame's back buffer lies frameIndex descriptors past
    // the start of the heap.
    const CD3DX12_CPU_DESCRIPTOR_HANDLE target(app.rtvHeap->GetCPUDescriptorHandleForHeapStart(),
                                               static_cast<INT>(app.frameIndex), app.rtvDescriptorSize);
    // The back buffer is expected to rest in PRESENT; the list moves it to render target for the
    // clear and back to PRESENT afterwards.
    const D3D12_RESOURCE_BARRIER toTarget = CD3DX12_RESOURCE_BARRIER::Transition(
        backBuffer, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    list->ResourceBarrier(1, &toTarget);
    list->OMSetRenderTargets(1, &target, FALSE, nullptr);
    // A rectangle count of 0 with a null list clears the whole view; otherwise only the stored
    // rectangle is cleared.
    list->ClearRenderTargetView(target, colour_, wholeBuffer_ ? 0 : 1, wholeBuffer_ ? nullptr : &rectangle_);
    const D3D12_RESOURCE_BARRIER toPresent = CD3DX12_RESOURCE_BARRIER::Transition(
        backBuffer, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    list->ResourceBarrier(1, &toPresent);
    list->Close();
    return list;
}

}  // namespace testing_support
