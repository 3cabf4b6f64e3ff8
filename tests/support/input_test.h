// A fixture for tests of the input devices: a fresh Win32 stand-in, no gamepads or joysticks
// plugged in before or after the test, and a hidden window to tie DirectInput devices to.
#pragma once

#include "support/win32_test.h"
#include "platform/testing/input_seams.h"

#include <windows.h>

class InputDevicesTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        platform::testing::ResetInputDevices();
    }

    void TearDown() override
    {
        platform::testing::ResetInputDevices();
        Win32Test::TearDown();
    }

    // A hidden top-level window, as the game's main window is before it is shown.
    HWND CreateTestWindow()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"InputTestWindow";
        RegisterClassExW(&windowClass);
        return CreateWindowExW(0, L"InputTestWindow", L"input", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               320, 240, 0, nullptr, nullptr, nullptr);
    }
};
