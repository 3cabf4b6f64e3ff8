// Root signatures as bytes. D3D12SerializeRootSignature and D3D12SerializeVersionedRootSignature
// (declared by d3d12.h, defined in root_signature_blob.cpp) check a description and write it in our
// own compact format; CreateRootSignature reads it back with ParseRootSignatureBlob.
//
// The format is little-endian 32-bit words: "LRSG", format version, total byte count, flags,
// parameter count, static sampler count; then each parameter (type, visibility, and then either
// register, space, 32-bit value count, or a range count followed by six words per range); then
// thirteen words per static sampler in D3D12_STATIC_SAMPLER_DESC order. Descriptions of version 1.0
// are stored in 1.1 form, their ranges with the flags Direct3D 12 assumes for 1.0: descriptors and
// data volatile (sampler ranges: descriptors volatile).
#pragma once

#include <d3d12.h>

#include <vector>

namespace platform::d3d12 {

struct RootParameterLayout {
    D3D12_ROOT_PARAMETER_TYPE type;
    D3D12_SHADER_VISIBILITY visibility;
    UINT shaderRegister = 0, registerSpace = 0, num32BitValues = 0;   // root CBV/SRV/UAV and constants
    std::vector<D3D12_DESCRIPTOR_RANGE1> ranges;                      // descriptor tables
};

struct RootSignatureLayout {
    D3D12_ROOT_SIGNATURE_FLAGS flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    std::vector<RootParameterLayout> parameters;
    std::vector<D3D12_STATIC_SAMPLER_DESC> staticSamplers;
};

// Reads a blob made by the serializers above. Every read is bounds-checked and the contents are
// checked as the serializers check a description, so a truncated, corrupted or foreign blob gives
// E_INVALIDARG (and one line on stderr saying why) and leaves `layout` empty.
HRESULT ParseRootSignatureBlob(const void* data, SIZE_T size, RootSignatureLayout& layout);

}  // namespace platform::d3d12
