// The libraries that the program loads by name at run time are our own stand-ins linked into the
// program; LoadLibrary finds them in this table and GetProcAddress hands out their functions.
#pragma once

#include <windows.h>

#include <span>

namespace platform {

struct ModuleExport {
    const char* name;
    FARPROC procedure;
    WORD ordinal = 0;  // 0: found by name only; import libraries bind some functions by this number
};

struct ModuleDefinition {
    const wchar_t* fileName;              // compared without regard to case, as Windows does
    std::span<const ModuleExport> exports;
};

// Defined in module_table.cpp, which lists every stand-in library.
std::span<const ModuleDefinition> BuiltInModules();

}  // namespace platform
