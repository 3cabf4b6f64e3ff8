// Start-up: the device on the preferred adapter and everything created on it, then the engine's
// stores and systems, the scene controller and the debug interface, in that order.
#include "engine/Application.h"

#include <d3dx12.h>
#include <dxgi1_6.h>
#include <dinput.h>
#include <imgui.h>
#include <imgui_impl_dx12.h>
#include <imgui_impl_win32.h>

#include "engine/CollisionManager.h"
#include "engine/HrException.h"
#include "engine/Input.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/SceneController.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"

#include <cstdint>
#include <type_traits>

using Microsoft::WRL::ComPtr;

namespace {

constexpr D3D_FEATURE_LEVEL kFeatureLevels[] = {
    D3D_FEATURE_LEVEL_12_2, D3D_FEATURE_LEVEL_12_1, D3D_FEATURE_LEVEL_12_0,
    D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0,
};

// Dear ImGui's Win32 backend takes the window as void*. HWND is a pointer on Windows and an
// integer window id here; either way its value goes over unchanged.
template <typename Handle>
void* BackendWindowHandle(Handle window)
{
    if constexpr (std::is_pointer_v<Handle>)
        return window;
    else
        return reinterpret_cast<void*>(static_cast<intptr_t>(window));
}

// What the adapter search has done so far: whether any device creation was tried, and the
// result of the last one.
struct DeviceSearch {
    bool tried = false;
    HRESULT lastResult = S_OK;
};

// Tries the feature levels from the highest down on one adapter; software adapters are skipped.
// Returns true when the device exists.
bool TryAdapter(IDXGIAdapter1* adapter, Application& app, DeviceSearch& search)
{
    DXGI_ADAPTER_DESC1 description{};
    adapter->GetDesc1(&description);
    if ((description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0) return false;
    for (D3D_FEATURE_LEVEL level : kFeatureLevels) {
        app.featureLevel = level;
        app.device.Reset();
        search.tried = true;
        search.lastResult = D3D12CreateDevice(adapter, level, IID_PPV_ARGS(&app.device));
        if (SUCCEEDED(search.lastResult)) return true;
    }
    return false;
}

void CreateDevice(IDXGIFactory4* factory, Application& app)
{
    DeviceSearch search;
    bool created = false;

    ComPtr<IDXGIFactory6> factory6;
    if (SUCCEEDED(factory->QueryInterface(IID_PPV_ARGS(&factory6)))) {
        ComPtr<IDXGIAdapter1> adapter;
        for (UINT i = 0; !created && SUCCEEDED(factory6->EnumAdapterByGpuPreference(
                             i, DXGI_GPU_PREFERENCE_HIGH_PERFORMANCE, IID_PPV_ARGS(&adapter)));
             ++i) {
            created = TryAdapter(adapter.Get(), app, search);
            adapter.Reset();
        }
    }
    if (!created) {
        ComPtr<IDXGIAdapter1> adapter;
        for (UINT i = 0; !created && SUCCEEDED(factory->EnumAdapters1(i, &adapter)); ++i) {
            created = TryAdapter(adapter.Get(), app, search);
            adapter.Reset();
        }
    }
    if (created) return;
    // Without any hardware adapter nothing was tried: that is a missing adapter, not a success.
    ThrowIfFailed(search.tried ? search.lastResult : DXGI_ERROR_NOT_FOUND);
    // A device creation that reports success without a device is a failure all the same.
    if (!app.device) throw HrException(DXGI_ERROR_NOT_FOUND);
}

ComPtr<ID3D12DescriptorHeap> CreateDescriptorHeap(ID3D12Device* device, D3D12_DESCRIPTOR_HEAP_TYPE type, UINT count,
                                                  D3D12_DESCRIPTOR_HEAP_FLAGS flags)
{
    D3D12_DESCRIPTOR_HEAP_DESC description{};
    description.Type = type;
    description.NumDescriptors = count;
    description.Flags = flags;
    description.NodeMask = 0;
    ComPtr<ID3D12DescriptorHeap> heap;
    ThrowIfFailed(device->CreateDescriptorHeap(&description, IID_PPV_ARGS(&heap)));
    return heap;
}

// A direct command list on the allocator, closed at once: each frame begins by resetting it.
void CreateClosedCommandList(ID3D12Device* device, ID3D12CommandAllocator* allocator,
                             ComPtr<ID3D12GraphicsCommandList>& list)
{
    ThrowIfFailed(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator, nullptr,
                                            IID_PPV_ARGS(&list)));
    ThrowIfFailed(list->Close());
}

// A committed depth texture in the default heap, created in the depth-write state.
ComPtr<ID3D12Resource> CreateDepthTexture(ID3D12Device* device, UINT64 width, UINT height, DXGI_FORMAT format,
                                          DXGI_FORMAT clearFormat)
{
    const D3D12_HEAP_PROPERTIES heap = CD3DX12_HEAP_PROPERTIES(D3D12_HEAP_TYPE_DEFAULT, 1, 1);
    const D3D12_RESOURCE_DESC description =
        CD3DX12_RESOURCE_DESC::Tex2D(format, width, height, 1, 0, 1, 0, D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL,
                                     D3D12_TEXTURE_LAYOUT_UNKNOWN);
    const D3D12_CLEAR_VALUE clear = CD3DX12_CLEAR_VALUE(clearFormat, 1.0f, 0);
    ComPtr<ID3D12Resource> texture;
    ThrowIfFailed(device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &description,
                                                  D3D12_RESOURCE_STATE_DEPTH_WRITE, &clear, IID_PPV_ARGS(&texture)));
    return texture;
}

void CreateDepthView(ID3D12Device* device, ID3D12Resource* texture, DXGI_FORMAT format,
                     D3D12_CPU_DESCRIPTOR_HANDLE where)
{
    D3D12_DEPTH_STENCIL_VIEW_DESC view{};
    view.Format = format;
    view.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
    view.Flags = D3D12_DSV_FLAG_NONE;
    view.Texture2D.MipSlice = 0;
    device->CreateDepthStencilView(texture, &view, where);
}

ComPtr<ID3D12CommandQueue> CreateDirectQueue(ID3D12Device* device)
{
    const D3D12_COMMAND_QUEUE_DESC description{D3D12_COMMAND_LIST_TYPE_DIRECT, D3D12_COMMAND_QUEUE_PRIORITY_NORMAL,
                                               D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
    ComPtr<ID3D12CommandQueue> queue;
    ThrowIfFailed(device->CreateCommandQueue(&description, IID_PPV_ARGS(&queue)));
    return queue;
}

// Two flip-discard back buffers of the given size.
DXGI_SWAP_CHAIN_DESC1 SwapChainDescription(UINT width, UINT height)
{
    DXGI_SWAP_CHAIN_DESC1 description{};
    description.Width = width;
    description.Height = height;
    description.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    description.Stereo = FALSE;
    description.SampleDesc = {1, 0};
    description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    description.BufferCount = 2;
    description.Scaling = DXGI_SCALING_STRETCH;
    description.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    description.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    description.Flags = 0;
    return description;
}

}  // namespace

HRESULT Application::Initialize(HINSTANCE instance, HWND window)
{
    // Every subsystem reaches the application through this.
    g_application = this;

    // The measured client area, not the requested size, sizes everything below.
    RECT client{};
    GetClientRect(window, &client);
    const UINT w = static_cast<UINT>(client.right - client.left);
    const UINT h = static_cast<UINT>(client.bottom - client.top);

    CreateDeviceAndSwapChain(window, w, h);
    CreateBackBufferTargets();
    CreateDepthTargets(w, h);
    viewport = D3D12_VIEWPORT{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), 0.0f, 1.0f};
    scissorRect = D3D12_RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    CreateFrameListsAndFence();

    HRESULT result = CreateStoresAndSound();
    if (FAILED(result)) return result;

    // Without the frame clock no frame could ever be timed, so start-up stops here.
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return E_FAIL;
    timerFrequency = frequency.QuadPart;

    result = StartInput(instance);
    if (FAILED(result)) return result;
    collisionManager = std::make_unique<CollisionManager>();

    // The game's scene: shared assets, pipelines, lights, layers, sounds and the first screen.
    if (scene) {
        result = scene->Initialize();
        if (FAILED(result)) return result;
    }

    // Last, so that nothing above can draw with it.
    StartDebugInterface(window);
    return S_OK;
}

void Application::CreateDeviceAndSwapChain(HWND window, UINT w, UINT h)
{
    // The DXGI factory, without a debug layer; kept only during start-up.
    ComPtr<IDXGIFactory4> factory;
    ThrowIfFailed(CreateDXGIFactory2(0, IID_PPV_ARGS(&factory)));

    // The first high-performance hardware adapter that makes a device, at the highest level.
    CreateDevice(factory.Get(), *this);
    commandQueue = CreateDirectQueue(device.Get());

    const DXGI_SWAP_CHAIN_DESC1 description = SwapChainDescription(w, h);
    ComPtr<IDXGISwapChain1> swapChain1;
    ThrowIfFailed(
        factory->CreateSwapChainForHwnd(commandQueue.Get(), window, &description, nullptr, nullptr, &swapChain1));
    ThrowIfFailed(swapChain1.As(&swapChain));
    frameIndex = swapChain->GetCurrentBackBufferIndex();

    // Alt+Enter does nothing.
    ThrowIfFailed(factory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER));
}

void Application::CreateBackBufferTargets()
{
    // Each back buffer with its render-target view and its command allocator.
    rtvHeap = CreateDescriptorHeap(device.Get(), D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    rtvDescriptorSize = device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_RTV);
    const D3D12_CPU_DESCRIPTOR_HANDLE rtvStart = rtvHeap->GetCPUDescriptorHandleForHeapStart();
    for (UINT n = 0; n < 2; ++n) {
        ThrowIfFailed(swapChain->GetBuffer(n, IID_PPV_ARGS(&renderTargets[n])));
        device->CreateRenderTargetView(renderTargets[n].Get(), nullptr,
                                       CD3DX12_CPU_DESCRIPTOR_HANDLE(rtvStart, static_cast<INT>(n), rtvDescriptorSize));
        ThrowIfFailed(device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                     IID_PPV_ARGS(&commandAllocators[n])));
    }
}

void Application::CreateDepthTargets(UINT w, UINT h)
{
    // The depth-stencil heap: entry 0 the depth buffer, entry 1 the shadow map.
    dsvHeap = CreateDescriptorHeap(device.Get(), D3D12_DESCRIPTOR_HEAP_TYPE_DSV, 2, D3D12_DESCRIPTOR_HEAP_FLAG_NONE);
    const D3D12_CPU_DESCRIPTOR_HANDLE dsvStart = dsvHeap->GetCPUDescriptorHandleForHeapStart();

    depthBuffer = CreateDepthTexture(device.Get(), w, h, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_D24_UNORM_S8_UINT);
    CreateDepthView(device.Get(), depthBuffer.Get(), DXGI_FORMAT_D24_UNORM_S8_UINT, dsvStart);

    // The shadow map is typeless so that the lighting pipeline can also read it.
    shadowMap = CreateDepthTexture(device.Get(), static_cast<UINT64>(shadowMapWidth),
                                   static_cast<UINT>(shadowMapHeight), DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT);
    CreateDepthView(device.Get(), shadowMap.Get(), DXGI_FORMAT_D32_FLOAT,
                    CD3DX12_CPU_DESCRIPTOR_HANDLE(
                        dsvStart, 1, device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_DSV)));
}

void Application::CreateFrameListsAndFence()
{
    // The main list and the debug interface's list.
    CreateClosedCommandList(device.Get(), commandAllocators[frameIndex].Get(), commandList);
    CreateClosedCommandList(device.Get(), commandAllocators[frameIndex].Get(), imguiCommandList);

    // The fence and its auto-reset event.
    ThrowIfFailed(device->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence)));
    fenceValues[0] = 1;
    fenceValues[1] = 1;
    fenceEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (fenceEvent == nullptr) ThrowIfFailed(HRESULT_FROM_WIN32(GetLastError()));
}

HRESULT Application::CreateStoresAndSound()
{
    // COM for the audio and imaging interfaces.
    HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(result)) return result;

    textureManager = std::make_unique<TextureManager>();
    meshBufferManager = std::make_unique<MeshBufferManager>();
    mainPipelines = std::make_unique<PipelineGroup>();
    prePassPipelines = std::make_unique<PipelineGroup>();
    postPassPipelines = std::make_unique<PipelineGroup>();

    // COM again before the audio engine: on a thread that has it already, the call only answers
    // that it has.
    result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(result)) return result;

    // The audio engine and its mastering voice.
    soundManager = std::make_unique<SoundManager>();
    return soundManager->Initialize();
}

HRESULT Application::StartInput(HINSTANCE instance)
{
    // The state block, DirectInput and the attached game controllers.
    input = std::make_unique<Input>();
    if (g_directInput == nullptr) {
        const HRESULT result = DirectInput8Create(instance, 0x0800, IID_IDirectInput8W,
                                                  reinterpret_cast<void**>(&g_directInput), nullptr);
        if (FAILED(result)) return result;
    }
    return g_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoysticksCallback, nullptr, DIEDFL_ATTACHEDONLY);
}

void Application::StartDebugInterface(HWND window)
{
    // The installed Dear ImGui has no docking, so only keyboard and gamepad navigation are on.
    imguiDescriptorHeap = CreateDescriptorHeap(device.Get(), D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1,
                                               D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    ImGui::StyleColorsDark();
    ImGui_ImplWin32_Init(BackendWindowHandle(window));
    ImGui_ImplDX12_Init(device.Get(), 2, DXGI_FORMAT_R8G8B8A8_UNORM, imguiDescriptorHeap.Get(),
                        imguiDescriptorHeap->GetCPUDescriptorHandleForHeapStart(),
                        imguiDescriptorHeap->GetGPUDescriptorHandleForHeapStart());
}
