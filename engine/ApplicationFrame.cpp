// The frame: one fixed step of the whole system, its render submission, and the device-side
// services the pipelines call (GPU waits, the main render target, texture uploads).
#include "engine/Application.h"

#include <d3dx12.h>
#include <dxgi1_6.h>
#include <imgui.h>
#include <imgui_impl_dx12.h>
#include <imgui_impl_win32.h>

#include <list>

#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/HrException.h"
#include "engine/Input.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/RenderPipeline.h"
#include "engine/SceneController.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"

namespace {

// Midnight blue, (25, 25, 112) of 255.
constexpr float kClearColour[4] = {0.098039225f, 0.098039225f, 0.43921572f, 1.0f};

void Transition(ID3D12GraphicsCommandList* list, ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                D3D12_RESOURCE_STATES after)
{
    const D3D12_RESOURCE_BARRIER barrier = CD3DX12_RESOURCE_BARRIER::Transition(resource, before, after);
    list->ResourceBarrier(1, &barrier);
}

}  // namespace

void Application::WaitForGpu(UINT index)
{
    ThrowIfFailed(commandQueue->Signal(fence.Get(), fenceValues[index]));
    ThrowIfFailed(fence->SetEventOnCompletion(fenceValues[index], fenceEvent));
    WaitForSingleObjectEx(fenceEvent, INFINITE, FALSE);
    fenceValues[index] += 1;
}

Application::MainTargets Application::MainTargetHandles() const
{
    const CD3DX12_CPU_DESCRIPTOR_HANDLE renderTarget(rtvHeap->GetCPUDescriptorHandleForHeapStart(),
                                                     static_cast<INT>(frameIndex), rtvDescriptorSize);
    return MainTargets{renderTarget, dsvHeap->GetCPUDescriptorHandleForHeapStart()};
}

void Application::SetMainRenderTarget(ID3D12GraphicsCommandList* list)
{
    const MainTargets targets = MainTargetHandles();
    list->OMSetRenderTargets(1, &targets.renderTarget, FALSE, &targets.depth);
    list->RSSetViewports(1, &viewport);
    list->RSSetScissorRects(1, &scissorRect);
}

void Application::UploadTextures()
{
    commandList->Reset(commandAllocators[frameIndex].Get(), nullptr);
    textureManager->UploadPending(commandList.Get(), commandQueue.Get());
}

void Application::OnFrame()
{
    // At most one frame per 1/60 s, measured in single precision. No sleep: the next WM_PAINT asks
    // again.
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const float elapsed = static_cast<float>(now.QuadPart - lastFrameTime) / static_cast<float>(timerFrequency);
    if (elapsed < kFrameInterval) return;

    // Every frame binds its mesh buffers afresh: last frame's bindings are gone with its lists.
    meshBufferManager->lastIndexBufferName.clear();
    meshBufferManager->lastVertexBufferName.clear();
    lastFrameTime = now.QuadPart;

    input->Update();
    collisionManager->ClearLayers();
    BeginDebugInterfaceFrame();
    const std::list<GameObject*> finished = UpdateGameObjects();
    collisionManager->RunCollisionPass();
    // This frame's pressed and released states are gone from here on.
    input->EndFrame();
    RetireGameObjects(finished);
    AdmitPendingGameObjects();
    soundManager->ClearFinishedVoices();

    Render();
    AdvanceBackBuffer();
    ChangeRequestedScreen();
}

void Application::BeginDebugInterfaceFrame()
{
    // Components may use the debug interface from here until the render step.
    ImGui_ImplDX12_NewFrame();
    ImGui_ImplWin32_NewFrame();
    ImGui::NewFrame();
}

std::list<GameObject*> Application::UpdateGameObjects()
{
    std::list<GameObject*> finished;
    for (GameObject* object : gameObjects) {
        if (!object->Update()) finished.push_back(object);
    }
    return finished;
}

void Application::RetireGameObjects(const std::list<GameObject*>& finished)
{
    for (GameObject* object : finished) {
        RemoveGameObject(object);
        delete object;
    }
}

void Application::AdmitPendingGameObjects()
{
    // Their first update comes next frame.
    for (GameObject* object : pendingGameObjects) {
        gameObjects.push_back(object);
        object->Initialize();
    }
    pendingGameObjects.clear();
}

void Application::AdvanceBackBuffer()
{
    // Waits only while the next back buffer is still in flight.
    const UINT64 signalled = fenceValues[frameIndex];
    ThrowIfFailed(commandQueue->Signal(fence.Get(), signalled));
    frameIndex = swapChain->GetCurrentBackBufferIndex();
    if (fence->GetCompletedValue() < fenceValues[frameIndex]) {
        ThrowIfFailed(fence->SetEventOnCompletion(fenceValues[frameIndex], fenceEvent));
        WaitForSingleObjectEx(fenceEvent, INFINITE, FALSE);
    }
    fenceValues[frameIndex] = signalled + 1;
}

void Application::ChangeRequestedScreen()
{
    // The change runs on an idle GPU. A failed change keeps the request, so it is tried again at
    // the end of the next frame.
    if (!scene || scene->state == scene->requestedState) return;
    const UINT previous = frameIndex == 0 ? 1 : frameIndex - 1;
    WaitForGpu(previous);
    commandAllocators[previous]->Reset();
    for (auto& [name, pipeline] : mainPipelines->pipelines) pipeline->ResetForNewScene();
    if (SUCCEEDED(scene->ChangeState(scene->requestedState))) {
        scene->state = scene->requestedState;
        WaitForGpu(frameIndex);
    }
}

void Application::Render()
{
    ID3D12Resource* backBuffer = renderTargets[frameIndex].Get();
    const MainTargets targets = MainTargetHandles();

    ThrowIfFailed(commandAllocators[frameIndex]->Reset());
    RecordClearList(backBuffer, targets);
    SubmitPasses();
    SubmitDebugInterface(backBuffer, targets);
    // Synchronised to the vertical blank.
    ThrowIfFailed(swapChain->Present(1, 0));
}

void Application::RecordClearList(ID3D12Resource* backBuffer, const MainTargets& targets)
{
    // The back buffer and the main depth buffer, cleared on the main list.
    ThrowIfFailed(commandList->Reset(commandAllocators[frameIndex].Get(), nullptr));
    commandList->RSSetViewports(1, &viewport);
    commandList->RSSetScissorRects(1, &scissorRect);
    Transition(commandList.Get(), backBuffer, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    commandList->OMSetRenderTargets(1, &targets.renderTarget, FALSE, &targets.depth);
    commandList->ClearRenderTargetView(targets.renderTarget, kClearColour, 0, nullptr);
    commandList->ClearDepthStencilView(targets.depth, D3D12_CLEAR_FLAG_DEPTH | D3D12_CLEAR_FLAG_STENCIL, 1.0f, 0, 1,
                                       &scissorRect);
    Transition(commandList.Get(), backBuffer, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    ThrowIfFailed(commandList->Close());
}

void Application::SubmitPasses()
{
    // The pre-pass, led by the clear list; its targets must be complete before the main pass.
    int count = prePassPipelines->CollectCommandLists(true);
    if (count > 0) {
        commandQueue->ExecuteCommandLists(static_cast<UINT>(count), prePassPipelines->commandLists.data());
        WaitForGpu(frameIndex);
    }

    // The main pass, led by the same clear list once more.
    count = mainPipelines->CollectCommandLists(true);
    if (count > 0) {
        commandQueue->ExecuteCommandLists(static_cast<UINT>(count), mainPipelines->commandLists.data());
    }

    // The post-pass, only when something was recorded for it.
    count = postPassPipelines->CollectCommandLists(false);
    if (count > 0) {
        WaitForGpu(frameIndex);
        commandQueue->ExecuteCommandLists(static_cast<UINT>(count), postPassPipelines->commandLists.data());
    }
}

void Application::SubmitDebugInterface(ID3D12Resource* backBuffer, const MainTargets& targets)
{
    // Drawn over everything else.
    ThrowIfFailed(imguiCommandList->Reset(commandAllocators[frameIndex].Get(), nullptr));
    Transition(imguiCommandList.Get(), backBuffer, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    imguiCommandList->OMSetRenderTargets(1, &targets.renderTarget, FALSE, &targets.depth);
    ImGui::Render();
    ID3D12DescriptorHeap* heaps[] = {imguiDescriptorHeap.Get()};
    imguiCommandList->SetDescriptorHeaps(1, heaps);
    ImGui_ImplDX12_RenderDrawData(ImGui::GetDrawData(), imguiCommandList.Get());
    Transition(imguiCommandList.Get(), backBuffer, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    ThrowIfFailed(imguiCommandList->Close());
    ID3D12CommandList* imguiLists[] = {imguiCommandList.Get()};
    commandQueue->ExecuteCommandLists(1, imguiLists);
}
