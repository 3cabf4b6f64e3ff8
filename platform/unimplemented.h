// The one way every stand-in reports a call or an argument it does not carry out: one line on
// standard error, "<layer>: <call>: <reason>", then the call's own failure for the caller. The
// line names the call so that a missing piece is found at once, never lost in a silent failure.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform {

// For calls that return nothing, or whose failure is not an HRESULT.
void ReportUnimplemented(std::string_view layer, std::string_view call, std::string_view reason);

// Reports and returns E_NOTIMPL.
HRESULT NotImplemented(std::string_view layer, std::string_view call, std::string_view reason = "not implemented");

// Reports and returns E_INVALIDARG, for arguments the real interface refuses too.
HRESULT InvalidArgument(std::string_view layer, std::string_view call, std::string_view reason);

}  // namespace platform
