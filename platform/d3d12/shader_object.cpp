/*
 * Checks that a byte buffer holds a whole SPIR-V module and looks inside one for an entry point of
 * a given stage. CheckShaderObject walks the instruction stream word by word. It tells bytes that
 * are not a module at all apart from a module that ends too early. IsShaderOfStage and
 * D3DStripShader both run that check before using the bytes.
 */
#include "d3d12/shader_object.h"

#include <d3dcompiler.h>

#include "d3d12/blob.h"
#include "d3d12/spirv_words.h"
#include "unimplemented.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::d3d12 {
namespace {

std::vector<uint32_t> WholeWords(const void* bytes, SIZE_T size)
{
    // Bytes past the last whole word are dropped here; CheckShaderObject reports such trailing
    // bytes itself.
    std::vector<uint32_t> words(size / sizeof(uint32_t));
    if (!words.empty()) std::memcpy(words.data(), bytes, words.size() * sizeof(uint32_t));
    return words;
}

}  // namespace

HRESULT CheckShaderObject(const void* bytes, SIZE_T size)
{
    if (bytes == nullptr || size == 0) return kNotAShaderObject;
    // Even a few bytes of the magic number are the start of a module.
    const uint32_t magic = spirv::kMagic;
    if (std::memcmp(bytes, &magic, std::min<SIZE_T>(size, sizeof magic)) != 0) return kNotAShaderObject;
    const std::vector<uint32_t> words = WholeWords(bytes, size);
    // A matching prefix shorter than the header, such as 3 bytes, gives 0 words and is reported
    // here as cut short, not foreign.
    if (words.size() < spirv::kHeaderWords) return kShaderObjectCutShort;
    uint32_t lastOpcode = 0;
    for (size_t at = spirv::kHeaderWords; at < words.size();) {
        const uint32_t count = words[at] >> 16;
        // A zero word count would never advance `at`, so it is rejected instead of looping.
        if (count == 0) return kNotAShaderObject;
        if (at + count > words.size()) return kShaderObjectCutShort;
        lastOpcode = words[at] & 0xffff;
        at += count;
    }
    // A module with no instructions after the header leaves lastOpcode 0, so it counts as cut
    // short.
    if (size % sizeof(uint32_t) != 0 || lastOpcode != spirv::kOpFunctionEnd) return kShaderObjectCutShort;
    return S_OK;
}

bool IsShaderOfStage(const void* bytes, SIZE_T size, ShaderStage stage)
{
    if (FAILED(CheckShaderObject(bytes, size))) return false;
    // Any stage other than Vertex is matched against the fragment model.
    const uint32_t model = stage == ShaderStage::Vertex ? spirv::kExecutionModelVertex : spirv::kExecutionModelFragment;
    bool found = false;
    // OpEntryPoint: execution model, function, name ("main" and its NUL fill two words), interface.
    spirv::ForEachInstruction(WholeWords(bytes, size), [&](uint32_t opcode, const uint32_t* operands, uint32_t count) {
        if (opcode == spirv::kOpEntryPoint && count >= 4 && operands[0] == model &&
            std::memcmp(operands + 2, "main", 5) == 0) {
            found = true;
        }
    });
    return found;
}

}  // namespace platform::d3d12

HRESULT WINAPI D3DStripShader(LPCVOID pShaderBytecode, SIZE_T BytecodeLength, UINT uStripFlags,
                              ID3DBlob** ppStrippedBlob)
{
    using namespace platform::d3d12;
    if (ppStrippedBlob == nullptr) return E_FAIL;
    *ppStrippedBlob = nullptr;
    if (uStripFlags != 0) return platform::NotImplemented("d3dcompiler", "D3DStripShader", "only uStripFlags 0 is supported");
    const HRESULT checked = CheckShaderObject(pShaderBytecode, BytecodeLength);
    if (FAILED(checked)) return checked;
    // With flags 0 nothing is stripped: the checked bytes are copied unchanged.
    return CreateBlob(pShaderBytecode, BytecodeLength, ppStrippedBlob);
}
