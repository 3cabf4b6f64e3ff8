// Calls and arguments the stand-in does not implement fail loudly: one line on stderr naming the
// call, then the failure result of the call itself.
#pragma once

#include <string_view>

namespace platform {

void ReportUnsupported(std::string_view call, std::string_view what);

}  // namespace platform
