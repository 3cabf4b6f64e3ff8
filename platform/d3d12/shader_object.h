// What a compiled shader object is here: a SPIR-V module as the shader build and D3DCompile make
// it. The pipeline state takes only whole ones, and D3DStripShader says why bytes are not one.
#pragma once

#include <d3d12.h>

#include "d3d12/hlsl_compiler.h"

namespace platform::d3d12 {

// What the Windows shader compiler answers for bytes that are no shader object (D3DERR_INVALIDCALL).
constexpr HRESULT kNotAShaderObject = static_cast<HRESULT>(0x8876086Cu);

// What it answers for the start of one.
constexpr HRESULT kShaderObjectCutShort = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

// S_OK for a whole module. kShaderObjectCutShort for the start of one: a header cut off, a last
// instruction that runs past the end, bytes that are not whole words, or no closing OpFunctionEnd
// (a module ends with its functions). kNotAShaderObject for anything else: no bytes, a wrong magic
// number, an instruction of no length.
HRESULT CheckShaderObject(const void* bytes, SIZE_T size);

// Whether a whole module's entry point "main" is a shader of that stage.
bool IsShaderOfStage(const void* bytes, SIZE_T size, ShaderStage stage);

}  // namespace platform::d3d12
