/*
 * Builds the exception's message text from the HRESULT's bits and keeps the code itself beside it.
 */
#include "engine/HrException.h"

#include <cstdint>

namespace {

std::string MessageOf(HRESULT hr)
{
    char text[64] = {};
    sprintf_s(text, "HRESULT of 0x%08X", static_cast<uint32_t>(hr));
    return text;
}

}  // namespace

HrException::HrException(HRESULT hr) : std::runtime_error(MessageOf(hr)), hr(hr) {}
