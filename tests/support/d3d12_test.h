// A fixture for tests of the Direct3D 12 and DXGI stand-ins: a device made as the engine makes it
// (factory, first hardware adapter), a direct queue, an allocator and a closed list, a window
// with a two-buffer flip swap chain and its render-target views, and a fence with an event.
#pragma once

#include <d3d12.h>
#include <d3dx12.h>
#include <dxgi1_6.h>
#include <gtest/gtest.h>
#include <wrl/client.h>

#include "platform/testing/graphics_seams.h"
#include "support/win32_test.h"

#include <cstring>
#include <vector>

// GoogleTest has these on Windows only.
#ifndef ASSERT_HRESULT_SUCCEEDED
#define EXPECT_HRESULT_SUCCEEDED(expression) EXPECT_GE(static_cast<HRESULT>(expression), 0) << #expression
// The ASSERT forms return from the enclosing function on failure, so they are used only in
// functions that return void.
#define ASSERT_HRESULT_SUCCEEDED(expression) ASSERT_GE(static_cast<HRESULT>(expression), 0) << #expression
#endif

// Win32Test::SetUp runs first, then the device chain is built in order. A failed ASSERT ends SetUp
// early and leaves the later members null, which is why TearDown checks queue and event before
// using them.
class D3D12Test : public Win32Test {
protected:
    // The swap chain and its two back buffers share this 64 x 48 size.
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    template <class T>
    using ComPtr = Microsoft::WRL::ComPtr<T>;

    void SetUp() override
    {
        Win32Test::SetUp();
        // Flags 0 ask for a factory without debugging; it is then queried for IDXGIFactory6 so
        // that an adapter can be picked by GPU preference.
        ASSERT_HRESULT_SUCCEEDED(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)));
        ComPtr<IDXGIFactory6> factory6;
        ASSERT_HRESULT_SUCCEEDED(factory.As(&factory6));
        ASSERT_HRESULT_SUCCEEDED(
            factory6->EnumAdapterByGpuPreference(0, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter)));
        // Device creation fails unless the adapter supports feature level 12_1.
        ASSERT_HRESULT_SUCCEEDED(D3D12CreateDevice(adapter.Get(), D3D_FEATURE_LEVEL_12_1, IID_PPV_ARGS(&device)));

        const D3D12_COMMAND_QUEUE_DESC queueDesc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommandQueue(&queueDesc, IID_PPV_ARGS(&queue)));
        // There is one allocator per back buffer, chosen by frame in BeginList.
        for (auto& allocator : allocators) {
            ASSERT_HRESULT_SUCCEEDED(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator)));
        }
        // The list is created open on allocator 0 and closed at once, because Reset in BeginList
        // expects a closed list.
        ASSERT_HRESULT_SUCCEEDED(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocators[0].Get(),
                                                           nullptr, IID_PPV_ARGS(&list)));
        ASSERT_HRESULT_SUCCEEDED(list->Close());

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // The window only hosts the swap chain, so the default procedure handles all its messages.
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"D3D12Test";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        // The window is never shown. Its outer size does not matter to the swap chain, whose Width
        // and Height are set explicitly below.
        window = CreateWindowExW(0, L"D3D12Test", L"D3D12Test", WS_OVERLAPPEDWINDOW, 0, 0, kWidth, kHeight, 0, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(window, 0);

        DXGI_SWAP_CHAIN_DESC1 chainDesc{};
        chainDesc.Width = kWidth;
        chainDesc.Height = kHeight;
        chainDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        chainDesc.SampleDesc = {1, 0};
        chainDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        // Flip-discard needs at least two buffers, and two matches allocators, backBuffers and the
        // RTV heap.
        chainDesc.BufferCount = 2;
        chainDesc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
        ComPtr<IDXGISwapChain1> chain1;
        ASSERT_HRESULT_SUCCEEDED(
            factory->CreateSwapChainForHwnd(queue.Get(), window, &chainDesc, nullptr, nullptr, &chain1));
        // IDXGISwapChain3 provides GetCurrentBackBufferIndex, which PresentAndRead uses.
        ASSERT_HRESULT_SUCCEEDED(chain1.As(&swapChain));

        // The heap has two descriptors: slot i holds the view of back buffer i.
        const D3D12_DESCRIPTOR_HEAP_DESC rtvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        ASSERT_HRESULT_SUCCEEDED(device->CreateDescriptorHeap(&rtvDesc, IID_PPV_ARGS(&rtvHeap)));
        for (UINT i = 0; i < 2; ++i) {
            ASSERT_HRESULT_SUCCEEDED(swapChain->GetBuffer(i, IID_PPV_ARGS(&backBuffers[i])));
            device->CreateRenderTargetView(backBuffers[i].Get(), nullptr, Rtv(i));
        }
        ASSERT_HRESULT_SUCCEEDED(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)));
        // The event is auto-reset and starts unsignalled, so each wait consumes exactly one
        // signal.
        event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ASSERT_NE(event, nullptr);
    }

    void TearDown() override
    {
        // Outstanding GPU work is finished before the COM pointers release what it uses; the wait
        // is skipped when SetUp stopped before the queue existed.
        if (queue) WaitForGpu();
        if (event != nullptr) CloseHandle(event);
        Win32Test::TearDown();
    }

    D3D12_CPU_DESCRIPTOR_HANDLE Rtv(UINT index) const
    {
        // Descriptor i sits at the heap start plus i times the device's RTV increment size.
        return CD3DX12_CPU_DESCRIPTOR_HANDLE(rtvHeap->GetCPUDescriptorHandleForHeapStart(), static_cast<INT>(index),
                                             device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV));
    }

    void WaitForGpu()
    {
        // Each wait signals a new value, so the event fires only once the queue has passed this
        // signal and not an earlier one.
        ++fenceValue;
        ASSERT_HRESULT_SUCCEEDED(queue->Signal(fence.Get(), fenceValue));
        ASSERT_HRESULT_SUCCEEDED(fence->SetEventOnCompletion(fenceValue, event));
        // The 10-second limit makes a hung queue fail the test instead of blocking it.
        ASSERT_EQ(WaitForSingleObjectEx(event, 10'000, FALSE), WAIT_OBJECT_0);
    }

    // Resets the list on the current frame's allocator.
    void BeginList(ID3D12PipelineState* state = nullptr)
    {
        // An allocator may be reset only after its earlier commands have finished; the wait in
        // PresentAndRead keeps that true.
        ASSERT_HRESULT_SUCCEEDED(allocators[frame]->Reset());
        ASSERT_HRESULT_SUCCEEDED(list->Reset(allocators[frame].Get(), state));
    }

    void Execute()
    {
        ASSERT_HRESULT_SUCCEEDED(list->Close());
        ID3D12CommandList* lists[] = {list.Get()};
        // Execute submits without waiting; PresentAndRead or WaitForGpu does the waiting.
        queue->ExecuteCommandLists(1, lists);
    }

    // The current back buffer goes to RENDER_TARGET (or back to PRESENT).
    void Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES from, D3D12_RESOURCE_STATES to)
    {
        const auto barrier = CD3DX12_RESOURCE_BARRIER::Transition(resource, from, to);
        list->ResourceBarrier(1, &barrier);
    }

    // Presents, waits and reads back what was shown.
    platform::testing::Pixels PresentAndRead()
    {
        EXPECT_HRESULT_SUCCEEDED(swapChain->Present(1, 0));
        WaitForGpu();
        // After Present the chain has moved to another buffer. frame follows that index, so
        // BeginList and the test's Rtv(frame) target the matching allocator and buffer.
        frame = swapChain->GetCurrentBackBufferIndex();
        return platform::testing::ReadLastPresentedImage(swapChain.Get());
    }

    ComPtr<ID3D12Resource> UploadBuffer(const void* data, size_t size)
    {
        ComPtr<ID3D12Resource> buffer;
        const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_UPLOAD);
        // The size is rounded up to a multiple of 256: 100 bytes gives 256, and 300 gives 512.
        const auto desc = CD3DX12_RESOURCE_DESC::Buffer((size + 255) & ~size_t{255});
        EXPECT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                                 D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                                 IID_PPV_ARGS(&buffer)));
        void* mapped = nullptr;
        // Upload heaps start in GENERIC_READ and are filled through Map; only the first size bytes
        // are copied.
        EXPECT_HRESULT_SUCCEEDED(buffer->Map(0, nullptr, &mapped));
        std::memcpy(mapped, data, size);
        buffer->Unmap(0, nullptr);
        return buffer;
    }

    // A buffer the CPU reads once the queue has copied into it.
    ComPtr<ID3D12Resource> ReadbackBuffer(UINT64 size)
    {
        ComPtr<ID3D12Resource> buffer;
        const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_READBACK);
        // The buffer starts in COPY_DEST, the state a readback heap requires, so copies can target
        // it at once.
        const auto desc = CD3DX12_RESOURCE_DESC::Buffer(size);
        EXPECT_HRESULT_SUCCEEDED(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                                 D3D12_RESOURCE_STATE_COPY_DEST, nullptr,
                                                                 IID_PPV_ARGS(&buffer)));
        return buffer;
    }

    ComPtr<IDXGIFactory4> factory;
    ComPtr<IDXGIAdapter1> adapter;
    ComPtr<ID3D12Device> device;
    ComPtr<ID3D12CommandQueue> queue;
    ComPtr<ID3D12CommandAllocator> allocators[2];
    ComPtr<ID3D12GraphicsCommandList> list;
    HWND window = 0;
    ComPtr<IDXGISwapChain3> swapChain;
    ComPtr<ID3D12DescriptorHeap> rtvHeap;
    ComPtr<ID3D12Resource> backBuffers[2];
    ComPtr<ID3D12Fence> fence;
    UINT64 fenceValue = 0;
    HANDLE event = nullptr;
    // frame is the back-buffer index the next commands target; it starts at 0 and PresentAndRead
    // updates it.
    UINT frame = 0;
};

// 0xRRGGBBAA of a colour given in 0..1.
inline uint32_t Rgba(float r, float g, float b, float a = 1.0f)
{
    // Each value is rounded to the nearest byte: 0.5 gives 128, and 1.0 gives 255.
    auto byte = [](float v) { return static_cast<uint32_t>(v * 255.0f + 0.5f); };
    // Red goes to the top byte, so Rgba(1, 0, 0) is 0xFF0000FF.
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}
