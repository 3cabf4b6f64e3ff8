// Dear ImGui's DX12 backend (Debian's libimgui-dev ships it as source), compiled unchanged
// against the Direct3D 12 stand-in: it is the layer's first client from outside the project.
#include <windows.h>

#include <cstring>
#include <string>

// The narrow-character Win32 calls and the macros the backend uses, which our windows.h leaves
// out: the names are routed here, so that the file itself stays as shipped.
namespace {

std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

}  // namespace

static HMODULE ImGuiBackendGetModuleHandleA(const char* name) { return GetModuleHandleW(Widen(name).c_str()); }
static HMODULE ImGuiBackendLoadLibraryA(const char* name) { return LoadLibraryW(Widen(name).c_str()); }

#define GetModuleHandleA ImGuiBackendGetModuleHandleA
#define LoadLibraryA ImGuiBackendLoadLibraryA
#ifndef ZeroMemory
#define ZeroMemory(destination, length) memset((destination), 0, (length))
#endif
#ifndef CreateEvent
#define CreateEvent CreateEventW
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wcast-function-type"
#pragma GCC diagnostic ignored "-Wclass-memaccess"
#include "/usr/share/doc/libimgui-dev/examples/backends/imgui_impl_dx12.cpp"
#pragma GCC diagnostic pop
