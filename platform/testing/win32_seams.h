// Test seams of the Win32 stand-in. Tests only: the game never calls these.
#pragma once

#include <windows.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace platform::testing {

// --- Performance counter ----------------------------------------------------------------------
// While the virtual counter is in use, QueryPerformanceCounter reads it and it moves only when a
// test advances it. It starts one second after zero, so that a frame gate measured from zero is
// already open.
void UseVirtualPerformanceCounter(LONGLONG start = 10'000'000);
void UseRealPerformanceCounter();
void AdvancePerformanceCounter(LONGLONG ticks);
void AdvancePerformanceCounterSeconds(double seconds);  // rounded to the nearest tick
LONGLONG PerformanceCounterFrequency();                 // what QueryPerformanceFrequency reports

// --- Input ------------------------------------------------------------------------------------
// (a) An SDL event, as the video driver would deliver it, for PeekMessageW to translate. The
// builders address the SDL window behind a HWND; coordinates are client coordinates.
void InjectSdlEvent(SDL_Event event);
SDL_Event KeyEvent(HWND window, SDL_Scancode scancode, bool down, bool repeat = false);
SDL_Event KeyEvent(HWND window, SDL_Scancode scancode, SDL_Keycode keycode, bool down, bool repeat = false);
SDL_Event MouseMotionEvent(HWND window, int x, int y);
SDL_Event MouseButtonEvent(HWND window, uint8_t button, bool down, int x, int y);
SDL_Event MouseWheelEvent(HWND window, int horizontal, int vertical, int x, int y);
SDL_Event WindowEvent(HWND window, SDL_WindowEventID event);
// (b) A message put straight into the queue, for PeekMessageW to return as it stands. It does not
// change what GetKeyState reports (a posted key message does not on Windows either).
void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Debugger output --------------------------------------------------------------------------
// Everything OutputDebugStringA/W wrote since the last clearing, as UTF-8 (it still goes to stderr).
std::string DebuggerOutput();
void ClearDebuggerOutput();

// --- Files ------------------------------------------------------------------------------------
// Runs the action inside the next ReadFile that reads anything, just before it reads: a test can
// shrink or change the file there, as another process could.
void BeforeNextFileRead(std::function<void()> action);

// --- COM --------------------------------------------------------------------------------------
int ComInitializationCount();  // of the calling thread
void ResetCom();

// --- Between tests ----------------------------------------------------------------------------
// Back to a fresh process as far as the Win32 stand-in goes: every window is gone without any
// message, classes are forgotten, the queue, the quit request, the key states and the capture are
// cleared, pending SDL events dropped, the real counter is back, debugger output and the file
// hook are cleared, and COM is uninitialised on this thread.
void ResetWin32();

}  // namespace platform::testing
