// The little of SPIR-V the layer reads from compiled shaders: the numbers it looks for, from the
// SPIR-V specification, and the walk over a module's instructions.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::d3d12::spirv {

constexpr uint32_t kMagic = 0x07230203;
constexpr uint32_t kHeaderWords = 5;

constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpTypeBool = 20;
constexpr uint32_t kOpTypeInt = 21;
constexpr uint32_t kOpTypeFloat = 22;
constexpr uint32_t kOpTypeVector = 23;
constexpr uint32_t kOpTypeMatrix = 24;
constexpr uint32_t kOpTypeArray = 28;
constexpr uint32_t kOpTypeStruct = 30;
constexpr uint32_t kOpTypePointer = 32;
constexpr uint32_t kOpConstant = 43;
constexpr uint32_t kOpFunctionEnd = 56;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kOpMemberDecorate = 72;
constexpr uint32_t kOpDecorateString = 5632;

constexpr uint32_t kExecutionModelVertex = 0;
constexpr uint32_t kExecutionModelFragment = 4;
constexpr uint32_t kStorageClassInput = 1;
constexpr uint32_t kStorageClassUniform = 2;

constexpr uint32_t kDecorationRowMajor = 4;
constexpr uint32_t kDecorationArrayStride = 6;
constexpr uint32_t kDecorationMatrixStride = 7;
constexpr uint32_t kDecorationBuiltIn = 11;
constexpr uint32_t kDecorationLocation = 30;
constexpr uint32_t kDecorationBinding = 33;
constexpr uint32_t kDecorationOffset = 35;
constexpr uint32_t kDecorationUserSemantic = 5635;

// Calls visit(opcode, operands, operandCount) for each instruction after the header. False, having
// stopped there, when an instruction has no length or runs past the last word.
template <typename Visit>
bool ForEachInstruction(const std::vector<uint32_t>& words, Visit&& visit)
{
    for (size_t at = kHeaderWords; at < words.size();) {
        const uint32_t count = words[at] >> 16;
        if (count == 0 || at + count > words.size()) return false;
        visit(words[at] & 0xffff, &words[at + 1], count - 1);
        at += count;
    }
    return true;
}

}  // namespace platform::d3d12::spirv
