// The application shell: construction and destruction, the window and its message loop, the
// program's one exception handler and the shut-down.
#include "engine/Application.h"

#include <windowsx.h>
#include <dxgi1_6.h>
#include <imgui.h>
#include <imgui_impl_dx12.h>
#include <imgui_impl_win32.h>

#include <exception>
#include <string>

#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/HrException.h"
#include "engine/Input.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/SceneController.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"

// Dear ImGui's Win32 header leaves this declaration to the program, so that it needs no <windows.h>.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

Application* g_application = nullptr;
HWND g_mainWindow = 0;
RECT g_windowRect = {};

namespace {

constexpr wchar_t kWindowClassName[] = L"Orrerix";

void ReportProblem(const std::exception& problem)
{
    OutputDebugStringW(L"Application hit a problem: ");
    OutputDebugStringA(problem.what());
    OutputDebugStringW(L"\nTerminating.\n");
}

void ReportStartFailure(HRESULT result)
{
    OutputDebugStringW(L"Application could not start: ");
    OutputDebugStringA(HrException(result).what());
    OutputDebugStringW(L"\n");
}

// Ours is the context with the Direct3D 12 renderer: start-up creates both at once.
bool DebugInterfaceIsUp()
{
    return ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().BackendRendererUserData != nullptr;
}

// Destroying the context writes the layout file unless told not to.
void ShutDownDebugInterface(bool writeLayout)
{
    ImGui_ImplDX12_Shutdown();
    ImGui_ImplWin32_Shutdown();
    if (!writeLayout) ImGui::GetIO().IniFilename = nullptr;
    ImGui::DestroyContext();
}

}  // namespace

Application::Application(std::wstring title) : title(std::move(title)) {}

// Members go in reverse order of their declaration, as spelt out here: the debug interface's
// objects, the object lists, the scene, the systems and stores, the fence, and last the device
// and everything created on it.
Application::~Application()
{
    // WM_DESTROY shuts the debug interface down. When the run ended any other way (a failure, a
    // quit without closing the window) it is still up here: take it down without writing its
    // layout, since no clean shut-down happened.
    if (DebugInterfaceIsUp()) ShutDownDebugInterface(false);
    imguiDescriptorHeap.Reset();
    imguiCommandList.Reset();
    mainCamera = nullptr;
    pendingGameObjects.clear();
    gameObjects.clear();
    scene.reset();
    soundManager.reset();
    collisionManager.reset();
    input.reset();
    meshBufferManager.reset();
    postPassPipelines.reset();
    prePassPipelines.reset();
    mainPipelines.reset();
    textureManager.reset();
    fence.Reset();
    if (fenceEvent != nullptr) {
        CloseHandle(fenceEvent);
        fenceEvent = nullptr;
    }
    title.clear();
    shadowMap.Reset();
    depthBuffer.Reset();
    dsvHeap.Reset();
    rtvHeap.Reset();
    commandList.Reset();
    for (int n = 1; n >= 0; --n) renderTargets[n].Reset();
    for (int n = 1; n >= 0; --n) commandAllocators[n].Reset();
    swapChain.Reset();
    commandQueue.Reset();
    device.Reset();
}

HWND Application::CreateMainWindow(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &Application::WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = kWindowClassName;
    windowClass.hIconSm = nullptr;
    // A class already registered by an earlier run in this process serves as it is.
    RegisterClassExW(&windowClass);

    g_windowRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRect(&g_windowRect, WS_OVERLAPPEDWINDOW, FALSE);
    g_mainWindow = CreateWindowExW(0, kWindowClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                   CW_USEDEFAULT, g_windowRect.right - g_windowRect.left,
                                   g_windowRect.bottom - g_windowRect.top, 0, nullptr, instance, this);
    return g_mainWindow;
}

int Application::Run(HINSTANCE instance, int showCommand)
{
    // A window that cannot be created makes the swap chain fail, which reports it.
    CreateMainWindow(instance);

    try {
        const HRESULT started = Initialize(instance, g_mainWindow);
        if (FAILED(started)) {
            // A start-up that stopped on a failure result is a failure of the program: say which
            // and shut down what was built. The window is never shown.
            ReportStartFailure(started);
            OnDestroy();
            return 1;
        }
        ShowWindow(g_mainWindow, showCommand);

        MSG message{};
        while (message.message != WM_QUIT) {
            if (PeekMessageW(&message, 0, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }

        OnDestroy();
        return static_cast<int8_t>(message.wParam);
    } catch (const std::exception& problem) {
        ReportProblem(problem);
        // The shut-down may fail again (a removed device fails its fence wait too): report that
        // as well, and still end with the failure code.
        try {
            OnDestroy();
        } catch (const std::exception& second) {
            ReportProblem(second);
        }
        return 1;
    }
}

LRESULT Application::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* app = reinterpret_cast<Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    Input* input = app != nullptr ? app->input.get() : nullptr;

    switch (message) {
    case WM_CREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        break;
    }
    case WM_DESTROY:
        if (DebugInterfaceIsUp()) {
            // The last frame's debug-interface buffers may still be in use on the GPU.
            if (app != nullptr && app->commandQueue && app->fence) app->WaitForGpu(app->frameIndex);
            ShutDownDebugInterface(true);  // writes imgui.ini
        }
        PostQuitMessage(0);
        break;
    case WM_COMMAND:
        break;
    case WM_PAINT:
        // Never validated, so the next WM_PAINT comes as soon as the queue is empty again.
        if (app != nullptr) app->OnFrame();
        break;
    case WM_KEYDOWN:
        if (input != nullptr && wParam < 256) {
            uint8_t& key = input->keys[wParam];
            key = (key & 1) != 0 ? 1 : 3;  // a repeat of a held key stays held
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // A key let go while Alt is down comes as WM_SYSKEYUP; it must not stay held.
        if (input != nullptr && wParam < 256) input->keys[wParam] = 2;
        break;
    case WM_MOUSEMOVE:
        if (input != nullptr) {
            input->mouseX = GET_X_LPARAM(lParam);
            input->mouseY = GET_Y_LPARAM(lParam);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (input != nullptr) input->mouseButtons[0] = message == WM_LBUTTONDOWN ? 3 : 2;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (input != nullptr) input->mouseButtons[1] = message == WM_RBUTTONDOWN ? 3 : 2;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        if (input != nullptr) input->mouseButtons[2] = message == WM_MBUTTONDOWN ? 3 : 2;
        break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: {
        const WORD button = GET_XBUTTON_WPARAM(wParam);
        if (input != nullptr && (button == XBUTTON1 || button == XBUTTON2)) {
            input->mouseButtons[button + 2] = message == WM_XBUTTONDOWN ? 3 : 2;
        }
        break;
    }
    case WM_MOUSEWHEEL:
        // The delta times the cursor's screen position; nothing in the game reads these.
        if (input != nullptr) {
            const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
            input->wheelX = delta * GET_X_LPARAM(lParam);
            input->wheelY = delta * GET_Y_LPARAM(lParam);
        }
        break;
    case WM_KILLFOCUS:
        // Releases that happen while another window has the focus never arrive here.
        if (input != nullptr) input->ReleaseHeldInputs();
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }

    ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam);
    return 0;
}

void Application::OnDestroy()
{
    // Each object leaves the list before it is finalised, so that a shut-down run again after a
    // failure never meets it twice. An object with a deleter made its owner give it up when it was
    // finalised, so nothing else will free it; the others (the scene's system objects) stay with
    // their owner.
    while (!gameObjects.empty()) {
        GameObject* object = gameObjects.front();
        gameObjects.pop_front();
        const bool handedOver = object->deleter != nullptr;
        object->Finalize();
        if (handedOver) delete object;
    }
    if (textureManager) textureManager->ReleaseAll();
    if (commandQueue && fence) WaitForGpu(frameIndex);
    CoUninitialize();
}
