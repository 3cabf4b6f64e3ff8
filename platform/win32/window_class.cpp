/*
 * Registers window classes into the shared State and hands out the one stock cursor. When a window
 * is created, a registered class is found by its name, ignoring case, or by its atom.
 */
#include "unimplemented.h"
#include "win32/window_system.h"

namespace {

// The stock cursors are identified by these handles; SDL shows the arrow by default.
int g_arrowCursor;

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    using platform::win32::GetState;
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXW) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Values below 0x10000 are atoms passed in place of a name pointer; FindClass reads them the
    // same way.
    if (reinterpret_cast<uintptr_t>(windowClass->lpszClassName) < 0x10000) {
        platform::ReportUnimplemented("win32", "RegisterClassExW", "a class named by an atom is not implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (windowClass->cbClsExtra != 0 || windowClass->cbWndExtra != 0) {
        platform::ReportUnimplemented("win32", "RegisterClassExW", "extra class or window bytes are not implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // Names compare without case, so "Main" and "MAIN" count as one class.
    if (platform::win32::FindClass(windowClass->lpszClassName) != nullptr) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto& classes = GetState().classes;
    platform::win32::WindowClass entry;
    entry.name = windowClass->lpszClassName;
    // The atom is 0xC000 plus the number of classes already registered: the first class gets
    // 0xC000 and the third gets 0xC002.
    entry.atom = static_cast<ATOM>(0xC000 + classes.size());
    entry.style = windowClass->style;
    entry.procedure = windowClass->lpfnWndProc;
    entry.instance = windowClass->hInstance;
    entry.cursor = windowClass->hCursor;
    classes.push_back(entry);
    return entry.atom;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName)
{
    // Only IDC_ARROW with no instance succeeds. The address of g_arrowCursor serves as the handle,
    // and its value is not read here.
    if (instance == nullptr && cursorName == IDC_ARROW) return reinterpret_cast<HCURSOR>(&g_arrowCursor);
    platform::ReportUnimplemented("win32", "LoadCursorW", "a cursor other than IDC_ARROW is not implemented");
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}
