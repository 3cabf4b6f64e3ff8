// HLSL to SPIR-V, the one way both the shader build (shaders/CMakeLists.txt, glslangValidator) and
// D3DCompile (hlsl_compiler.cpp, glslang's C++ API) make shader objects for the Direct3D 12
// stand-in. The two must agree on the rules below; change them together.
//
// Options, in glslangValidator's words: -D -V -e main -S <vert|frag> -fhlsl_functionality1
// --hlsl-iomap --hlsl-offsets --auto-map-locations and the shifts below. SPIR-V 1.0 for Vulkan 1.0
// rules, legalised by the SPIR-V optimizer as glslangValidator does by default.
//
// Entry point: whatever the source calls it, the SPIR-V entry point is named "main".
//
// Registers to bindings (descriptor set 0 = register space 0): binding = stage base (vertex 0,
// pixel 64) + class base (b 0, t 16, s 48) + register number. So vertex b4 is 4 and pixel b4 is
// 68: one register may mean different buffers in the two stages. u registers get no class base;
// nothing here uses them.
//
// Semantics to locations:
// - Vertex shader inputs take locations 0, 1, 2, ... in the order they are declared in the entry
//   point's signature: parameters left to right, struct members top to bottom, each taking as many
//   locations as its type needs (a float4x4 four, an array one per element). System values
//   (SV_VertexID, SV_InstanceID, ...) take none.
// - Each input also carries its semantic in the SPIR-V (a UserSemantic decoration from
//   SPV_GOOGLE_hlsl_functionality1, upper-cased by glslang: "TEXCOORD0", "POSITION"). The pipeline
//   state matches each input-layout element to the input with the same semantic, as Direct3D does
//   (ReadVertexShaderInputs in vertex_shader_inputs.h does the reading), so an input layout may
//   list its elements in any order and hold elements the shader does not read.
// - Between the vertex and the pixel shader, outputs and inputs take locations in declaration order
//   too (system values skipped), so the pixel shader's inputs must be declared in the same order as
//   the vertex shader's outputs, or be a leading part of them: share one struct.
// The device enables VK_GOOGLE_hlsl_functionality1 and VK_GOOGLE_decorate_string for the semantic
// decorations (lavapipe has both).
#pragma once

#include <d3d12.h>

namespace platform::d3d12 {

enum class ShaderStage { Vertex, Pixel };

constexpr UINT kVertexBindingBase = 0;
constexpr UINT kPixelBindingBase = 64;
constexpr UINT kConstantBufferBindingBase = 0;   // b registers
constexpr UINT kShaderResourceBindingBase = 16;  // t registers
constexpr UINT kSamplerBindingBase = 48;         // s registers

// The Vulkan binding of a b (CBV), t (SRV) or s (SAMPLER) register in one stage.
constexpr UINT RegisterBinding(ShaderStage stage, D3D12_DESCRIPTOR_RANGE_TYPE registerClass, UINT shaderRegister)
{
    const UINT stageBase = stage == ShaderStage::Vertex ? kVertexBindingBase : kPixelBindingBase;
    const UINT classBase = registerClass == D3D12_DESCRIPTOR_RANGE_TYPE_CBV   ? kConstantBufferBindingBase
                           : registerClass == D3D12_DESCRIPTOR_RANGE_TYPE_SRV ? kShaderResourceBindingBase
                                                                              : kSamplerBindingBase;
    return stageBase + classBase + shaderRegister;
}

}  // namespace platform::d3d12
