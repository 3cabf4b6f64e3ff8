// The Direct3D 12 stand-in's short names for the shared reporter (unimplemented.h), bound to its
// layer.
#pragma once

#include "unimplemented.h"

namespace platform::d3d12 {

inline HRESULT NotImplemented(const char* call) { return platform::NotImplemented("d3d12", call); }
inline HRESULT InvalidArgument(const char* call, std::string_view why)
{
    return platform::InvalidArgument("d3d12", call, why);
}
inline void ReportUnsupported(const char* call, const char* why) { platform::ReportUnimplemented("d3d12", call, why); }

}  // namespace platform::d3d12
