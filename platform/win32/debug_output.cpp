#include <windows.h>

#include "testing/win32_seams.h"
#include "win32/text.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

// Without a debugger attached, the debugger channel is standard error. Tests read back what was
// written since they last cleared it.
std::mutex g_mutex;
std::string g_captured;

void Write(const std::string& text)
{
    std::lock_guard lock(g_mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    g_captured += text;
}

}  // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (text != nullptr) Write(text);
}

void OutputDebugStringW(LPCWSTR text)
{
    if (text != nullptr) Write(platform::WideToUtf8(text));
}

namespace platform::testing {

std::string DebuggerOutput()
{
    std::lock_guard lock(g_mutex);
    return g_captured;
}

void ClearDebuggerOutput()
{
    std::lock_guard lock(g_mutex);
    g_captured.clear();
}

}  // namespace platform::testing
