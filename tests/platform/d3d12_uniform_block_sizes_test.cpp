// The bytes each constant buffer of a compiled shader declares, by binding. A root constant buffer
// view is bound with that many bytes rounded up to 16, so too few here would cut off what the
// shader reads, and a wrapped or garbage size would do the same.
#include <windows.h>
#include <wrl/client.h>
#include <d3dcompiler.h>

#include <gtest/gtest.h>

#include "platform/d3d12/uniform_block_sizes.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using platform::d3d12::AddUniformBlockSizes;
using Sizes = std::map<uint32_t, uint32_t>;

namespace {

std::vector<uint32_t> Compile(const std::string& source, const char* target)
{
    ComPtr<ID3DBlob> code, errors;
    const HRESULT result = D3DCompile(source.data(), source.size(), "blocks.hlsl", nullptr, nullptr, "main", target, 0,
                                      0, &code, &errors);
    EXPECT_EQ(S_OK, result) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "") << source;
    std::vector<uint32_t> words;
    if (code) {
        words.resize(code->GetBufferSize() / 4);
        std::memcpy(words.data(), code->GetBufferPointer(), words.size() * 4);
    }
    return words;
}

Sizes SizesOf(const std::vector<uint32_t>& words, Sizes sizes = {})
{
    AddUniformBlockSizes(words.data(), words.size() * 4, sizes);
    return sizes;
}

uint32_t RoundUp16(uint32_t bytes) { return (bytes + 15) / 16 * 16; }

// One constant buffer per register; `read` names the member farthest into it, and `bytes` is where
// that member's last byte ends by the compiler's packing (constant-buffer rules: nothing straddles
// a 16-byte row, each array element, matrix column or struct starts a row).
struct BlockCase {
    const char* name;
    UINT registerNumber;
    const char* declaration;
    const char* read;  // a float4 expression
    uint32_t bytes;
};

const BlockCase kBlocks[] = {
    {"float4", 0, "float4 v;", "v", 16},
    {"float4x4", 1, "float4x4 m44;", "m44[3]", 64},
    {"row_major float4x4", 2, "row_major float4x4 r44;", "r44[3]", 64},
    {"float3x3: three 16-byte columns, the last 12 bytes used", 3, "float3x3 m33;", "float4(m33[2], 1)", 44},
    {"float4x4 array of 256", 4, "float4x4 bones[256];", "bones[255][3]", 16384},
    {"float3 and float share a row, float2 starts the next", 5, "float3 a; float b; float2 c;",
     "float4(a, b) + float4(c, 0, 0)", 24},
    {"float4x3: three columns of four", 6, "float4x3 m43;", "float4(m43[3], 0)", 48},
    {"row_major float4x3: four rows of three", 7, "row_major float4x3 r43;", "float4(r43[3], 0)", 60},
    {"float array: one element per row", 8, "float weights[5];", "weights[4]", 68},
    {"struct array, then a scalar", 9,
     "struct Light { float3 direction; float intensity; float4 colour; } lights[2]; float count;",
     "lights[1].colour + count", 68},
    {"bool, uint, int2", 10, "bool flag; uint number; int2 pair;", "flag ? float4(number, pair, 0) : 0", 16},
    {"float3x3 array", 11, "float3x3 normals[2];", "float4(normals[1][2], 0)", 92},
    {"row_major float2x3", 12, "row_major float2x3 r23;", "float4(r23[1], 0)", 28},
};

// All the cases in one shader of the given stage, each at its own register.
std::string BlocksShader(bool pixel)
{
    std::string source;
    std::string sum = "float4(0, 0, 0, 0)";
    for (const BlockCase& c : kBlocks) {
        source += "cbuffer Block" + std::to_string(c.registerNumber) + " : register(b" +
                  std::to_string(c.registerNumber) + ") { " + c.declaration + " };\n";
        sum += " + (" + std::string(c.read) + ")";
    }
    source += std::string("float4 main() : ") + (pixel ? "SV_Target" : "SV_Position") + " { return " + sum + "; }\n";
    return source;
}

// SPIR-V written by hand, for modules no compiler makes.
struct Instruction {
    uint32_t opcode;
    std::vector<uint32_t> operands;
};

std::vector<uint32_t> Assemble(const std::vector<Instruction>& instructions)
{
    std::vector<uint32_t> words = {0x07230203, 0x00010000, 0, 100, 0};
    for (const Instruction& instruction : instructions) {
        words.push_back(static_cast<uint32_t>(instruction.operands.size() + 1) << 16 | instruction.opcode);
        words.insert(words.end(), instruction.operands.begin(), instruction.operands.end());
    }
    return words;
}

// A block at binding 3 holding one array of float4 with `length` elements, 16 bytes apart; or,
// with `selfReferring`, a struct that holds itself.
std::vector<uint32_t> ArrayBlock(uint32_t length, bool selfReferring = false)
{
    constexpr uint32_t kTypeInt = 21, kTypeFloat = 22, kTypeVector = 23, kConstant = 43, kTypeArray = 28,
                       kTypeStruct = 30, kTypePointer = 32, kVariable = 59, kDecorate = 71, kMemberDecorate = 72;
    constexpr uint32_t kUniform = 2, kArrayStride = 6, kBinding = 33, kOffset = 35;
    return Assemble({
        {kDecorate, {5, kArrayStride, 16}},
        {kMemberDecorate, {6, 0, kOffset, 0}},
        {kDecorate, {8, kBinding, 3}},
        {kTypeFloat, {1, 32}},
        {kTypeVector, {2, 1, 4}},
        {kTypeInt, {3, 32, 0}},
        {kConstant, {3, 4, length}},
        {kTypeArray, {5, 2, 4}},
        {kTypeStruct, {6, selfReferring ? 6u : 5u}},
        {kTypePointer, {7, kUniform, 6}},
        {kVariable, {7, 8, kUniform}},
    });
}

TEST(UniformBlockSizes, EachConstantBufferSpansWhatItsShaderReadsAtItsStagesBinding)
{
    for (const bool pixel : {false, true}) {
        SCOPED_TRACE(pixel ? "pixel shader" : "vertex shader");
        const std::vector<uint32_t> words = Compile(BlocksShader(pixel), pixel ? "ps_5_0" : "vs_5_0");
        ASSERT_FALSE(words.empty());
        const Sizes sizes = SizesOf(words);
        EXPECT_EQ(std::size(kBlocks), sizes.size());
        for (const BlockCase& c : kBlocks) {
            SCOPED_TRACE(c.name);
            const uint32_t binding = (pixel ? 64 : 0) + c.registerNumber;
            ASSERT_EQ(1u, sizes.count(binding));
            // Never short of the last byte read; at most the rest of that 16-byte row beyond it.
            EXPECT_GE(sizes.at(binding), c.bytes);
            EXPECT_EQ(RoundUp16(c.bytes), RoundUp16(sizes.at(binding)));
        }
    }
}

TEST(UniformBlockSizes, TemplatedBuffersCountAndTexturesDoNot)
{
    const char* const source = R"(
struct Params { float4 scale; float4 bias; };
ConstantBuffer<Params> params : register(b3);
Texture2D image : register(t0);
SamplerState linearSampler : register(s0);
float4 main(float4 position : SV_Position) : SV_Target
{
    return image.Sample(linearSampler, position.xy) * params.scale + params.bias;
}
)";
    EXPECT_EQ((Sizes{{67, 32}}), SizesOf(Compile(source, "ps_5_1")));
}

TEST(UniformBlockSizes, ABindingSeenInTwoShadersKeepsTheLargerAndOthersStay)
{
    const std::vector<uint32_t> small =
        Compile("cbuffer A : register(b0) { float4 a; };\nfloat4 main() : SV_Position { return a; }\n", "vs_5_0");
    const std::vector<uint32_t> large = Compile(
        "cbuffer B : register(b0) { float4x4 b; };\nfloat4 main() : SV_Position { return b[3]; }\n", "vs_5_0");
    const Sizes before{{0, 32}, {64, 48}};  // an earlier stage's entries
    EXPECT_EQ((Sizes{{0, 64}, {64, 48}}), SizesOf(large, SizesOf(small, before)));
    EXPECT_EQ((Sizes{{0, 64}, {64, 48}}), SizesOf(small, SizesOf(large, before)));
    EXPECT_EQ((Sizes{{0, 32}, {64, 48}}), SizesOf(small, before));
}

TEST(UniformBlockSizes, WhatIsNotSpirvOrCannotBeSizedLeavesTheSizesAlone)
{
    const Sizes before{{100, 7}};  // a binding none of these shaders has
    const std::vector<uint32_t> shader = Compile(BlocksShader(false), "vs_5_0");
    const Sizes whole = SizesOf(shader);
    ASSERT_EQ(std::size(kBlocks), whole.size());

    Sizes sizes = before;
    AddUniformBlockSizes(nullptr, 64, sizes);
    EXPECT_EQ(before, sizes);
    AddUniformBlockSizes(shader.data(), shader.size() * 4 - 2, sizes);  // not whole words
    EXPECT_EQ(before, sizes);
    const char text[] = "cbuffer Block : register(b0) { float4 v; };";  // source, not code
    AddUniformBlockSizes(text, sizeof text - 1 - (sizeof text - 1) % 4, sizes);
    EXPECT_EQ(before, sizes);
    std::vector<uint32_t> zeroLength = shader;
    zeroLength[5] = 0;  // an instruction of no words: the walk cannot go on
    AddUniformBlockSizes(zeroLength.data(), zeroLength.size() * 4, sizes);
    EXPECT_EQ(before, sizes);

    // Cut anywhere, the reader stays inside its words (the sanitizer build checks), and what it
    // still finds is never a block's size other than the whole module's.
    for (size_t length = 0; length < shader.size(); ++length) {
        const std::vector<uint32_t> cut(shader.begin(), shader.begin() + static_cast<long>(length));
        const Sizes found = SizesOf(cut, before);
        for (const auto& [binding, bytes] : found) {
            if (binding == 100) {
                EXPECT_EQ(7u, bytes);
            } else {
                ASSERT_EQ(1u, whole.count(binding)) << length;
                EXPECT_EQ(whole.at(binding), bytes) << length;
            }
        }
    }

    // Hand-made modules: the well-formed one is read; a block past 4 GiB is not taken for its
    // size modulo 2^32 (16 bytes here), and a struct holding itself ends the walk.
    EXPECT_EQ((Sizes{{3, 64}, {100, 7}}), SizesOf(ArrayBlock(4), before));
    EXPECT_EQ(before, SizesOf(ArrayBlock(0x10000001), before));
    EXPECT_EQ(before, SizesOf(ArrayBlock(4, true), before));
}

}  // namespace
