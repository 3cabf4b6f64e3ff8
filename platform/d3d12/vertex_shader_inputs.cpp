/*
 * Walks a SPIR-V vertex shader once. The walk collects the interface of the vertex entry point
 * named main, and records by id the locations, BuiltIn marks, user semantics, variables, pointer
 * types, matrix and array shapes and constants. Each Input variable of that interface that is not
 * a built-in then becomes one entry per location it takes, with its semantic split into an
 * upper-case name and a trailing-digit index. inputs is cleared first, so a refusal partway
 * through the interface leaves the entries already pushed for earlier variables.
 * FindVertexShaderInput then searches the resulting list from the front.
 */
#include "d3d12/vertex_shader_inputs.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

#include <strings.h>

#include "d3d12/spirv_words.h"

namespace platform::d3d12 {

using namespace spirv;

namespace {

// Every refusal writes its reason on one stderr line, so the caller sees only E_INVALIDARG.
HRESULT Refuse(const std::string& why)
{
    std::fprintf(stderr, "d3d12: vertex shader inputs: %s\n", why.c_str());
    return E_INVALIDARG;
}

// A literal string in instruction words: NUL-terminated, padded to a whole word, never past `end`.
std::string LiteralString(const uint32_t* words, const uint32_t* end)
{
    const char* text = reinterpret_cast<const char*>(words);
    // room is the byte count up to end, so strnlen stops at the instruction's last word even when
    // no NUL is found.
    const size_t room = static_cast<size_t>(end - words) * sizeof(uint32_t);
    return std::string(text, strnlen(text, room));
}

// A matrix (columns of a type) or an array (a constant's value of elements of a type).
struct Composite {
    // element is the column or element type. count is the column count of a matrix, or for an
    // array the id of the constant holding the length, which countIsConstant marks.
    uint32_t element = 0;
    uint32_t count = 0;
    bool countIsConstant = false;
};

struct Variable {
    uint32_t pointerType = 0;
    // Output and other storage classes are recorded too, then skipped when the interface is read.
    bool input = false;
};

}  // namespace

HRESULT ReadVertexShaderInputs(const void* spirv, SIZE_T size, std::vector<VertexShaderInput>& inputs)
{
    inputs.clear();
    // Five words is the SPIR-V header. Anything shorter, or not a whole number of words, is
    // refused before the copy.
    if (spirv == nullptr || size < 5 * sizeof(uint32_t) || size % sizeof(uint32_t) != 0) {
        return Refuse("the shader is not whole SPIR-V words");
    }
    std::vector<uint32_t> words(size / sizeof(uint32_t));
    std::memcpy(words.data(), spirv, size);
    if (words[0] != kMagic) return Refuse("the shader is not SPIR-V");

    std::vector<uint32_t> entryInterface;
    bool haveEntry = false;
    std::map<uint32_t, uint32_t> locations, pointees, constants;
    std::map<uint32_t, std::string> semantics;
    std::map<uint32_t, bool> builtIns;
    std::map<uint32_t, Variable> variables;
    std::map<uint32_t, Composite> composites;

    const bool whole = ForEachInstruction(words, [&](uint32_t opcode, const uint32_t* operands, uint32_t operandCount) {
        const uint32_t* end = operands + operandCount;
        switch (opcode) {
        case kOpEntryPoint:
            // OpEntryPoint is (execution model, function id, name, interface ids...). Only the
            // Vertex model named main is taken; if several match, the last one read supplies the
            // interface.
            if (operandCount >= 3 && operands[0] == kExecutionModelVertex &&
                LiteralString(operands + 2, end) == "main") {
                haveEntry = true;
                // The name takes its length plus a NUL, padded to whole words. "main" is 4 bytes
                // plus a NUL, so 4/4+1 = 2 words, and the interface ids start after them.
                const size_t nameWords = LiteralString(operands + 2, end).size() / 4 + 1;
                entryInterface.assign(operands + 2 + nameWords, end);
            }
            break;
        case kOpDecorate:
            if (operandCount >= 3 && operands[1] == kDecorationLocation) locations[operands[0]] = operands[2];
            // Any BuiltIn decoration marks the id as a system value, whichever built-in it names.
            if (operandCount >= 2 && operands[1] == kDecorationBuiltIn) builtIns[operands[0]] = true;
            break;
        case kOpDecorateString:
            if (operandCount >= 3 && operands[1] == kDecorationUserSemantic) {
                // The UserSemantic string is the only source of semantic names here. Without it,
                // the input is refused below.
                semantics[operands[0]] = LiteralString(operands + 2, end);
            }
            break;
        case kOpVariable:
            // The pointer type is kept so the variable's pointee can be sized in locations.
            if (operandCount >= 3) variables[operands[1]] = {operands[0], operands[2] == kStorageClassInput};
            break;
        case kOpTypePointer:
            if (operandCount >= 3) pointees[operands[0]] = operands[2];
            break;
        case kOpTypeMatrix:
            // OpTypeMatrix is (result, column type, column count), and the count is a literal.
            if (operandCount >= 3) composites[operands[0]] = {operands[1], operands[2], false};
            break;
        case kOpTypeArray:
            // An array's length operand is a constant id, looked up later in constants.
            if (operandCount >= 3) composites[operands[0]] = {operands[1], operands[2], true};
            break;
        case kOpConstant:
            if (operandCount >= 3) constants[operands[1]] = operands[2];
            break;
        default:
            break;
        }
    });
    // ForEachInstruction stopped at an instruction with no length, or at one that runs past the
    // last word.
    if (!whole) return Refuse("the shader ends inside an instruction");
    if (!haveEntry) return Refuse("the shader has no vertex entry point \"main\"");

    // Locations a type takes: one per vector or scalar, one per matrix column or array element.
    const auto locationCount = [&](uint32_t type) {
        uint64_t total = 1;
        // Peels at most 8 levels of matrix or array, multiplying their counts: an array of 2
        // matrices with 4 columns takes 2*4 = 8 locations. A length whose constant is unknown
        // counts as 1.
        for (int depth = 0; depth < 8; ++depth) {
            const auto composite = composites.find(type);
            if (composite == composites.end()) break;
            uint32_t length = composite->second.count;
            if (composite->second.countIsConstant) {
                const auto constant = constants.find(length);
                length = constant != constants.end() ? constant->second : 1;
            }
            total *= length;
            type = composite->second.element;
        }
        return total;
    };

    for (const uint32_t id : entryInterface) {
        const auto variable = variables.find(id);
        // Interface ids that are not Input variables, such as outputs, are skipped without error,
        // and so are built-ins.
        if (variable == variables.end() || !variable->second.input || builtIns.count(id)) continue;
        const auto location = locations.find(id);
        const auto semantic = semantics.find(id);
        if (location == locations.end()) return Refuse("an input has no location");
        if (semantic == semantics.end() || semantic->second.empty()) {
            return Refuse("the input at location " + std::to_string(location->second) +
                          " has no semantic (compile with SPV_GOOGLE_hlsl_functionality1)");
        }
        std::string name = semantic->second;
        // Trailing digits become the index: "TEXCOORD3" gives name TEXCOORD and index 3, and
        // "COLOR" gives index 0. At most 9 digits are parsed, which keeps the value within 32
        // bits.
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        const UINT index = digits < name.size() ? static_cast<UINT>(std::stoul(name.substr(digits, 9))) : 0;
        name.resize(digits);
        // The name is stored upper case, and the lookup compares without case anyway.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const auto pointee = pointees.find(variable->second.pointerType);
        // A pointer type that was not recorded counts as one location.
        const uint64_t taken = pointee != pointees.end() ? locationCount(pointee->second) : 1;
        if (taken > 64) return Refuse("the input " + semantic->second + " takes more than 64 locations");
        // Each location gets the next semantic index and the next location. A 4-column matrix at
        // location 2 named TEXCOORD1 yields TEXCOORD 1 to 4 at locations 2 to 5.
        for (UINT k = 0; k < taken; ++k) inputs.push_back({name, index + k, location->second + k});
    }
    return S_OK;
}

const VertexShaderInput* FindVertexShaderInput(const std::vector<VertexShaderInput>& inputs, const char* semanticName,
                                               UINT semanticIndex)
{
    // A null name matches nothing. Otherwise the first entry with an equal index and a name equal
    // without regard to case is returned. The pointer points into inputs, so it stays valid only
    // while that vector is unchanged.
    if (semanticName == nullptr) return nullptr;
    for (const VertexShaderInput& input : inputs) {
        if (input.semanticIndex == semanticIndex && strcasecmp(input.semanticName.c_str(), semanticName) == 0) {
            return &input;
        }
    }
    return nullptr;
}

}  // namespace platform::d3d12
