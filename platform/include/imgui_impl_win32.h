// The debug interface's platform side: feeds Dear ImGui from the window messages the program
// passes on, the client size and the performance counter. Takes the place of Dear ImGui's own
// Win32 backend and declares what its header (1.86) declares, no more: the window is handed over
// as void*, and the message handler is declared by the program itself, as that header asks:
//   extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);
#pragma once

#include "imgui.h"

IMGUI_IMPL_API bool ImGui_ImplWin32_Init(void* hwnd);
IMGUI_IMPL_API void ImGui_ImplWin32_Shutdown();
IMGUI_IMPL_API void ImGui_ImplWin32_NewFrame();

// DPI helpers. Windows here are never scaled: the scale is always 1.
IMGUI_IMPL_API void ImGui_ImplWin32_EnableDpiAwareness();
IMGUI_IMPL_API float ImGui_ImplWin32_GetDpiScaleForHwnd(void* hwnd);        // HWND hwnd
IMGUI_IMPL_API float ImGui_ImplWin32_GetDpiScaleForMonitor(void* monitor);  // HMONITOR monitor

// Blending the window with the desktop behind it is not implemented: says so on stderr.
IMGUI_IMPL_API void ImGui_ImplWin32_EnableAlphaCompositing(void* hwnd);     // HWND hwnd
