/*
 * Reads a SPIR-V module's type, pointer, constant, variable and decoration instructions into maps
 * keyed by result id in one pass. Then, for each Uniform-storage variable that has a binding, it
 * works out how many bytes the variable's pointee type spans and records the largest span per
 * binding. Module::Read must run before AddBlocks, because SizeOf only looks up what Read
 * collected. AddUniformBlockSizes copies the caller's bytes into words, runs the two in that
 * order, and leaves the caller's map untouched when the walk fails. Sizes follow Offset,
 * ArrayStride and MatrixStride decorations where they exist and fall back to tightly packed sizes
 * where they don't.
 */
#include "d3d12/uniform_block_sizes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "d3d12/spirv_words.h"

namespace platform::d3d12 {

using namespace spirv;

namespace {

// A type instruction kept by its result id. For a vector, matrix or array, operands[0] is the
// component, column or element type and operands[1] is the count, column count or length id. For a
// struct, the operands are its member types. For an int or float, operands[0] is the width in
// bits.
struct Type {
    uint32_t opcode = 0;
    std::vector<uint32_t> operands;  // after the result id
};

// Layout decorations of one struct member. A zero matrixStride means undecorated, and SizeOf then
// packs the matrix's columns back to back.
struct Member {
    uint32_t offset = 0;
    uint32_t matrixStride = 0;
    bool rowMajor = false;
};

class Module {
public:
    // False when the words are not a SPIR-V module this reader can walk.
    bool Read(const std::vector<uint32_t>& words)
    {
        // A module shorter than its five header words, or whose first word is not the magic
        // number, is refused before any instruction is walked.
        if (words.size() < kHeaderWords || words[0] != kMagic) return false;
        return ForEachInstruction(words, [this](uint32_t opcode, const uint32_t* operands, uint32_t operandCount) {
            switch (opcode) {
            case kOpTypeBool: case kOpTypeInt: case kOpTypeFloat: case kOpTypeVector: case kOpTypeMatrix:
            case kOpTypeArray: case kOpTypeStruct:
                // Operands here start at the result id, so operands[0] is the key and the rest are
                // stored. A later instruction with the same id replaces the earlier entry.
                if (operandCount >= 1) types_[operands[0]] = {opcode, {operands + 1, operands + operandCount}};
                break;
            case kOpTypePointer:
                // OpTypePointer is (result, storage class, pointee). Both are kept, but AddBlocks
                // uses only the pointee.
                if (operandCount >= 3) pointers_[operands[0]] = {operands[1], operands[2]};
                break;
            case kOpConstant:
                // OpConstant is (result type, result id, value...). Only the first value word is
                // kept, so array lengths are read as 32-bit values.
                if (operandCount >= 3) constants_[operands[1]] = operands[2];
                break;
            case kOpVariable:
                // OpVariable is (result type, result id, storage class). Only Uniform-class
                // variables are kept, each mapped to its pointer type.
                if (operandCount >= 3 && operands[2] == kStorageClassUniform) uniforms_[operands[1]] = operands[0];
                break;
            case kOpDecorate:
                // Binding and ArrayStride share OpDecorate's (target, decoration, literal) layout.
                // Every other decoration is ignored.
                if (operandCount >= 3 && operands[1] == kDecorationBinding) bindings_[operands[0]] = operands[2];
                if (operandCount >= 3 && operands[1] == kDecorationArrayStride) arrayStrides_[operands[0]] = operands[2];
                break;
            case kOpMemberDecorate:
                if (operandCount >= 3) {
                    // operator[] creates a default Member for any member-decorated (struct, index)
                    // pair, so several decorations of one member add up in a single entry.
                    Member& member = members_[{operands[0], operands[1]}];
                    if (operands[2] == kDecorationOffset && operandCount >= 4) member.offset = operands[3];
                    if (operands[2] == kDecorationMatrixStride && operandCount >= 4) member.matrixStride = operands[3];
                    // RowMajor carries no literal, so three operands are enough for it.
                    if (operands[2] == kDecorationRowMajor) member.rowMajor = true;
                }
                break;
            default:
                break;
            }
        });
    }

    // Only a uniform variable with both a recorded binding and a recorded pointer type is sized. A
    // block of unknown, zero or larger-than-32-bit size is skipped.
    void AddBlocks(std::map<uint32_t, uint32_t>& sizes) const
    {
        for (const auto& [variable, pointerType] : uniforms_) {
            const auto binding = bindings_.find(variable);
            const auto pointer = pointers_.find(pointerType);
            if (binding == bindings_.end() || pointer == pointers_.end()) continue;
            // pointer->second.second is the pointee. The block type itself sits in no struct
            // member, so it gets a default layout and starts at depth 0.
            const std::optional<uint64_t> bytes = SizeOf(pointer->second.second, Member{}, 0);
            if (!bytes || *bytes == 0 || *bytes > UINT32_MAX) continue;
            // operator[] inserts 0 for a new binding, so the max stores the new size. For example,
            // 64 already stored and 256 found leaves 256.
            uint32_t& stored = sizes[binding->second];
            stored = std::max(stored, static_cast<uint32_t>(*bytes));
        }
    }

private:
    // Bytes a value of `type` spans in a block; `member` carries the matrix layout of the struct
    // member it sits in (arrays of matrices take it from there too).
    std::optional<uint64_t> SizeOf(uint32_t type, const Member& member, int depth) const
    {
        const auto found = types_.find(type);
        // An unknown type, or nesting deeper than 16, gives no size, and the whole block is then
        // skipped. The depth cap also ends a walk over type ids that refer back to themselves.
        if (found == types_.end() || depth > 16) return std::nullopt;
        const Type& t = found->second;
        switch (t.opcode) {
        case kOpTypeBool:
            return 4;
        case kOpTypeInt: case kOpTypeFloat:
            if (t.operands.empty()) return std::nullopt;
            // The width is in bits: a 32-bit float gives 4 bytes and a 64-bit int gives 8.
            return t.operands[0] / 8;
        case kOpTypeVector: {
            if (t.operands.size() < 2) return std::nullopt;
            const std::optional<uint64_t> component = SizeOf(t.operands[0], member, depth + 1);
            if (!component) return std::nullopt;
            // Component size times component count: a vector of three 32-bit floats spans 12
            // bytes.
            return *component * t.operands[1];
        }
        case kOpTypeMatrix: {
            if (t.operands.size() < 2) return std::nullopt;
            const uint32_t columns = t.operands[1];
            const auto column = types_.find(t.operands[0]);
            if (column == types_.end() || column->second.operands.size() < 2) return std::nullopt;
            const uint32_t rows = column->second.operands[1];
            // With a MatrixStride, each stride covers one column, or one row when RowMajor. Three
            // columns of 4-float vectors with stride 16 span 48 bytes column-major and 64
            // row-major.
            if (member.matrixStride != 0) return uint64_t{member.matrixStride} * (member.rowMajor ? rows : columns);
            // Without a stride, the columns are packed back to back at the column vector's own
            // size.
            const std::optional<uint64_t> columnBytes = SizeOf(t.operands[0], member, depth + 1);
            if (!columnBytes) return std::nullopt;
            return *columnBytes * columns;
        }
        case kOpTypeArray: {
            if (t.operands.size() < 2) return std::nullopt;
            // The length operand is a constant id, not a literal. A length whose constant Read did
            // not record gives no size.
            const auto length = constants_.find(t.operands[1]);
            if (length == constants_.end()) return std::nullopt;
            const auto stride = arrayStrides_.find(type);
            // A decorated ArrayStride takes precedence over the element size: 4 elements with
            // stride 16 span 64 bytes even when each element is a 4-byte float.
            if (stride != arrayStrides_.end()) return uint64_t{stride->second} * length->second;
            // The member layout passes down, so an array of matrices inside a struct still uses
            // that member's MatrixStride.
            const std::optional<uint64_t> element = SizeOf(t.operands[0], member, depth + 1);
            if (!element) return std::nullopt;
            return *element * length->second;
        }
        case kOpTypeStruct: {
            // The span is the furthest member end (offset plus size), not the sum of the sizes,
            // and padding after the last member is not counted. Members at 0 (16 bytes) and at 16
            // (4 bytes) give 20.
            uint64_t end = 0;
            for (uint32_t index = 0; index < t.operands.size(); ++index) {
                const auto decorated = members_.find({type, index});
                // A member without decorations takes offset 0.
                const Member layout = decorated != members_.end() ? decorated->second : Member{};
                const std::optional<uint64_t> bytes = SizeOf(t.operands[index], layout, depth + 1);
                if (!bytes) return std::nullopt;
                end = std::max(end, layout.offset + *bytes);
            }
            return end;
        }
        default:
            return std::nullopt;
        }
    }

    // Each map is filled by Read and keyed by result id unless noted otherwise; when an id
    // repeats, the last instruction read wins.
    std::map<uint32_t, Type> types_;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> pointers_;  // id -> (storage class, pointee)
    // Constant id to the first word of its value.
    std::map<uint32_t, uint32_t> constants_;
    std::map<uint32_t, uint32_t> uniforms_;                        // variable -> pointer type
    // Variable to its Binding decoration.
    std::map<uint32_t, uint32_t> bindings_;
    // Array type to its ArrayStride decoration.
    std::map<uint32_t, uint32_t> arrayStrides_;
    std::map<std::pair<uint32_t, uint32_t>, Member> members_;     // (struct, member index)
};

}  // namespace

void AddUniformBlockSizes(const void* spirv, SIZE_T size, std::map<uint32_t, uint32_t>& sizes)
{
    // A null pointer, or a size that is not a whole number of words, adds nothing. Copying into a
    // vector gives the word reads proper alignment whatever the caller's pointer is.
    if (spirv == nullptr || size % sizeof(uint32_t) != 0) return;
    std::vector<uint32_t> words(size / sizeof(uint32_t));
    std::memcpy(words.data(), spirv, size);
    Module module;
    if (module.Read(words)) module.AddBlocks(sizes);
}

}  // namespace platform::d3d12
