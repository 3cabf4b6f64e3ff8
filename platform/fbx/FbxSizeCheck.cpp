/*
 * Picks the binary or text size check by the file's header, and formats the refusal text that
 * every check returns.
 */
#include "fbx/FbxSizeCheck.h"

#include <cstdarg>
#include <cstdio>

#include "fbx/FbxBinarySizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"
#include "fbx/FbxTextSizeCheck.h"

bool CheckFbxSizes(const uint8_t* data, size_t size, std::string& reason)
{
    // The reader takes every file that is not binary FBX for text.
    return IsBinaryFbx(data, size) ? CheckFbxBinarySizes(data, size, reason) : CheckFbxTextSizes(data, size, reason);
}

bool Refuse(std::string& reason, const char* format, ...)
{
    // vsnprintf truncates longer messages to 199 characters.
    char text[200];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    reason = text;
    return false;
}
