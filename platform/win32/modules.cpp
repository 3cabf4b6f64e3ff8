/*
 * Looks up modules and their exports in the fixed table that BuiltInModules returns; nothing is
 * ever loaded from disk. LoadLibrary and GetModuleHandle, in their A, W and Ex forms, all end in
 * the same search, which compares base file names without regard to case. The HMODULE that comes
 * back is the address of the matching table entry. GetProcAddress walks the table until it finds
 * that address again, then searches the entry's exports by name or by ordinal. GetModuleFileNameW
 * answers only for the program itself, reading its path from /proc/self/exe.
 */
#include "unimplemented.h"
#include "win32/modules.h"
#include "win32/text.h"
#include "win32/windows_paths.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

// Compares character by character through towlower, so "D3D12.DLL" matches "d3d12.dll"; names of
// different lengths fail at once.
bool SameFileName(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return true;
}

// Windows accepts a bare file name or a path ending in it.
std::wstring_view BaseName(std::wstring_view path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

const platform::ModuleDefinition* FindModule(LPCWSTR fileName)
{
    if (fileName == nullptr) return nullptr;
    for (const platform::ModuleDefinition& module : platform::BuiltInModules()) {
        // BaseName drops any folder first, so both "some\dir\xinput1_4.dll" and "xinput1_4.dll"
        // find the same entry.
        if (SameFileName(BaseName(fileName), module.fileName)) return &module;
    }
    return nullptr;
}

// procName is either an export's name or, as MAKEINTRESOURCEA makes it, its ordinal.
bool Matches(const platform::ModuleExport& entry, LPCSTR procName)
{
    if (procName == nullptr) return false;
    if (IS_INTRESOURCE(procName)) {
        // A table ordinal of 0 means the export can be found by name only, so such an entry is
        // never matched by number.
        return entry.ordinal != 0 && entry.ordinal == static_cast<WORD>(reinterpret_cast<uintptr_t>(procName));
    }
    return std::strcmp(entry.name, procName) == 0;
}

HMODULE ToHandle(const platform::ModuleDefinition* module)
{
    // The handle is just the entry's address. GetProcAddress compares against it with this same
    // conversion and never reads through a handle the caller passes in.
    return reinterpret_cast<HMODULE>(const_cast<platform::ModuleDefinition*>(module));
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD)
{
    const platform::ModuleDefinition* module = FindModule(fileName);
    // A name that is unknown, or null, gives a null handle with ERROR_MOD_NOT_FOUND.
    if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
    return ToHandle(module);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

HMODULE GetModuleHandleW(LPCWSTR moduleName) { return LoadLibraryExW(moduleName, nullptr, 0); }

HMODULE LoadLibraryA(LPCSTR fileName)
{
    // FileNameToWide keeps bytes that are not valid UTF-8 as escaped characters instead of
    // replacing them.
    return fileName != nullptr ? LoadLibraryW(platform::FileNameToWide(fileName).c_str()) : LoadLibraryW(nullptr);
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    return moduleName != nullptr ? GetModuleHandleW(platform::FileNameToWide(moduleName).c_str())
                                 : GetModuleHandleW(nullptr);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName)
{
    for (const platform::ModuleDefinition& module : platform::BuiltInModules()) {
        if (ToHandle(&module) != handle) continue;
        for (const platform::ModuleExport& entry : module.exports) {
            if (Matches(entry, procName)) return entry.procedure;
        }
        // A known module that lacks the export fails with ERROR_PROC_NOT_FOUND; a handle that
        // matches no table entry falls through to ERROR_INVALID_HANDLE.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// Built-in modules are part of the program and stay loaded.
BOOL FreeLibrary(HMODULE handle) { return handle != nullptr ? TRUE : FALSE; }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module != nullptr) {
        platform::ReportUnimplemented("win32", "GetModuleFileNameW",
                                      "only the program's own path (a null module) is implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        SetLastError(ERROR_GEN_FAILURE);
        return 0;
    }
    // As Windows spells it: programs find their own folder by cutting at the last backslash.
    const std::wstring path = platform::WindowsPath(program.native());
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Cut to the buffer, still terminated, when it is too small: then the result is its size.
    const size_t copied = std::min<size_t>(path.size(), size - 1);
    std::copy_n(path.data(), copied, fileName);
    fileName[copied] = L'\0';
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}
