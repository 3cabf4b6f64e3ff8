// The engine's one application object: window, device, frame loop, stores and systems.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// Complete types live in the .cpp files that create or destroy these members.
struct IDXGISwapChain3;
namespace DirectX { struct XMFLOAT4; }
class TextureManager;
class PipelineGroup;
class MeshBufferManager;
class Input;
class CollisionManager;
class SoundManager;
class SceneController;
class GameObject;
class CharacterData;

// The least time in seconds between the starts of two frames: the float nearest 1/60.
inline constexpr float kFrameInterval = 0.016666668f;

class Application {
public:
    explicit Application(std::wstring title);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Registers the application's window class and creates the main window (hidden) with a client
    // area of width x height, this application as its user data; sets g_mainWindow and
    // g_windowRect. Null when the window cannot be created.
    HWND CreateMainWindow(HINSTANCE instance);
    // Creates the main window, starts up, shows the window and runs the message loop until quit.
    int Run(HINSTANCE instance, int showCommand);
    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    HRESULT Initialize(HINSTANCE instance, HWND window);
    void WaitForGpu(UINT index);
    // This frame's back-buffer view and the main depth buffer's view.
    struct MainTargets {
        D3D12_CPU_DESCRIPTOR_HANDLE renderTarget;
        D3D12_CPU_DESCRIPTOR_HANDLE depth;
    };
    MainTargets MainTargetHandles() const;
    // Both main targets on the list, with the full-window viewport and scissor.
    void SetMainRenderTarget(ID3D12GraphicsCommandList* list);
    void UploadTextures();

    void OnFrame();
    void Render();

    void AddGameObject(GameObject* object);
    void RemoveGameObject(GameObject* object);

    HRESULT CreateConstantBuffer(Microsoft::WRL::ComPtr<ID3D12Resource>& buffer, const void* data, UINT32 size);
    void SetCameraMatrices(float fov, const DirectX::XMFLOAT4* eye, const DirectX::XMFLOAT4* target,
                           const DirectX::XMFLOAT4* up, float width, float height, float nearZ, float farZ);

    D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_12_1;
    Microsoft::WRL::ComPtr<ID3D12Device> device;
    Microsoft::WRL::ComPtr<ID3D12CommandQueue> commandQueue;
    Microsoft::WRL::ComPtr<IDXGISwapChain3> swapChain;
    Microsoft::WRL::ComPtr<ID3D12CommandAllocator> commandAllocators[2];
    Microsoft::WRL::ComPtr<ID3D12Resource> renderTargets[2];
    Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList> commandList;
    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> rtvHeap;
    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> dsvHeap;
    UINT rtvDescriptorSize = 0;
    D3D12_VIEWPORT viewport{};
    D3D12_RECT scissorRect{};
    Microsoft::WRL::ComPtr<ID3D12Resource> depthBuffer;
    int32_t shadowMapWidth = 1024;
    int32_t shadowMapHeight = 1024;
    Microsoft::WRL::ComPtr<ID3D12Resource> shadowMap;
    std::wstring title;
    UINT width = 960;
    UINT height = 540;
    int64_t timerFrequency = 0;
    int64_t lastFrameTime = 0;
    UINT frameIndex = 0;
    HANDLE fenceEvent = nullptr;
    Microsoft::WRL::ComPtr<ID3D12Fence> fence;
    UINT64 fenceValues[2] = {};
    std::unique_ptr<TextureManager> textureManager;
    std::unique_ptr<PipelineGroup> mainPipelines;
    std::unique_ptr<PipelineGroup> prePassPipelines;
    std::unique_ptr<PipelineGroup> postPassPipelines;
    std::unique_ptr<MeshBufferManager> meshBufferManager;
    std::unique_ptr<Input> input;
    std::unique_ptr<CollisionManager> collisionManager;
    std::unique_ptr<SoundManager> soundManager;
    std::unique_ptr<SceneController> scene;
    std::list<GameObject*> gameObjects;
    std::list<GameObject*> pendingGameObjects;
    CharacterData* mainCamera = nullptr;
    Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList> imguiCommandList;
    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> imguiDescriptorHeap;

private:
    // The start-up steps, in their order.
    void CreateDeviceAndSwapChain(HWND window, UINT w, UINT h);
    void CreateBackBufferTargets();
    void CreateDepthTargets(UINT w, UINT h);
    void CreateFrameListsAndFence();
    HRESULT CreateStoresAndSound();
    HRESULT StartInput(HINSTANCE instance);
    void StartDebugInterface(HWND window);

    // The frame's steps, in their order.
    // Components may use the debug interface from here until the render step.
    void BeginDebugInterfaceFrame();
    // Updates every live object; returns those that asked to be removed.
    std::list<GameObject*> UpdateGameObjects();
    // Removes and frees the objects that ended.
    void RetireGameObjects(const std::list<GameObject*>& finished);
    // The waiting objects join the live list; their first update comes next frame.
    void AdmitPendingGameObjects();
    // Moves to the next back buffer, waiting only while it is still in flight.
    void AdvanceBackBuffer();
    // A requested screen change, on an idle GPU; a failed change keeps the request for next frame.
    void ChangeRequestedScreen();

    // The render step's parts: the clear list (back buffer and main depth), the pre-, main and
    // post-passes, and the debug interface over everything.
    void RecordClearList(ID3D12Resource* backBuffer, const MainTargets& targets);
    void SubmitPasses();
    void SubmitDebugInterface(ID3D12Resource* backBuffer, const MainTargets& targets);
};

extern Application* g_application;
extern HWND g_mainWindow;
extern RECT g_windowRect;
