// A fixture that gives every test a fresh Win32 stand-in: no windows, classes, queued messages,
// pressed keys or captured debugger output left over from the test before.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>

#include "platform/testing/win32_seams.h"

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::ResetWin32(); }
    void TearDown() override { platform::testing::ResetWin32(); }

    // A window as Dear ImGui's Win32 backend takes it, as void*: here the window id is its value.
    static void* BackendWindow(HWND window) { return reinterpret_cast<void*>(static_cast<intptr_t>(window)); }
};
