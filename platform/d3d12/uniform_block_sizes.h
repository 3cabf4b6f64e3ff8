// How many bytes each constant buffer of a compiled shader declares, by binding. A root constant
// buffer view carries no size in Direct3D 12; binding it with only the bytes its shaders read keeps
// drivers from copying or checking up to 64 KiB of unrelated data on every draw.
#pragma once

#include <d3d12.h>

#include <cstdint>
#include <map>

namespace platform::d3d12 {

// Adds each uniform block of the SPIR-V shader to `sizes` (binding -> bytes, the larger where a
// binding is already there). A block whose size cannot be told (a runtime array, a type not read
// here) is left out, as are all of them when the bytes are not SPIR-V: callers then assume the most
// a constant buffer view can hold.
void AddUniformBlockSizes(const void* spirv, SIZE_T size, std::map<uint32_t, uint32_t>& sizes);

}  // namespace platform::d3d12
