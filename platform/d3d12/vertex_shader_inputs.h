// The vertex inputs of a compiled vertex shader, by semantic, so that a pipeline state can give
// each input-layout element the location of the input it feeds (the rule is in hlsl_compiler.h).
#pragma once

#include <d3d12.h>

#include <string>
#include <vector>

namespace platform::d3d12 {

struct VertexShaderInput {
    std::string semanticName;   // upper case, without its index: "TEXCOORD"
    UINT semanticIndex = 0;     // the semantic's trailing digits, 0 when it has none
    UINT location = 0;          // the Vulkan vertex attribute location
};

// Lists the inputs of the SPIR-V vertex entry point "main", system values left out. An input that
// takes several locations (a matrix, an array) is listed once per location with consecutive
// semantic indices, as Direct3D counts them. E_INVALIDARG (and one line on stderr saying why) for
// bytes that are not such a shader, or an input without a location or semantic.
HRESULT ReadVertexShaderInputs(const void* spirv, SIZE_T size, std::vector<VertexShaderInput>& inputs);

// The input an input-layout element feeds: names compare without regard to case, as in Direct3D.
// Null when the shader has no such input.
const VertexShaderInput* FindVertexShaderInput(const std::vector<VertexShaderInput>& inputs, const char* semanticName,
                                               UINT semanticIndex);

}  // namespace platform::d3d12
