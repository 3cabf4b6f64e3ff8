// The debug interface's platform side: feeds Dear ImGui from the window messages the program
// passes on, the client size and the performance counter. Takes the place of Dear ImGui's own
// Win32 backend, whose window handles are pointers where ours are integers.
#pragma once

#include <windows.h>

#include "imgui.h"

IMGUI_IMPL_API bool ImGui_ImplWin32_Init(HWND window);
IMGUI_IMPL_API void ImGui_ImplWin32_Shutdown();
IMGUI_IMPL_API void ImGui_ImplWin32_NewFrame();
IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
