/*
 * Tests a D3DCompile that emits SPIR-V instead of DXBC. Each compile's output is checked with the
 * SPIRV-Tools Vulkan 1.0 validator and with a small instruction scanner. Compile wraps each call
 * and copies the code blob into 32-bit words. Facts walks those words once, collecting names,
 * bindings, descriptor sets and member decorations, and then joins them by id.
 * ReadVertexShaderInputs and FindVertexShaderInput are checked against compiled vertex shaders,
 * and further tests cover refused arguments, macros, matrix packing, include handlers and disk
 * includes, parallel compiles, a counted trailing NUL and D3DCreateBlob.
 */
#include <windows.h>
#include <wrl/client.h>
#include <d3dcompiler.h>

#include <gtest/gtest.h>
#include <spirv-tools/libspirv.hpp>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d12/hlsl_compiler.h"
#include "platform/d3d12/vertex_shader_inputs.h"
#include "support/temporary_directory.h"

using Microsoft::WRL::ComPtr;
using platform::d3d12::FindVertexShaderInput;
using platform::d3d12::ReadVertexShaderInputs;
using platform::d3d12::VertexShaderInput;

namespace {

// Holds one compile's outcome: result starts as E_FAIL, words stays empty when no code blob came
// back, and log stays empty when no error blob came back.
struct Compiled {
    HRESULT result = E_FAIL;
    std::vector<uint32_t> words;
    std::string log;
};

Compiled Compile(const std::string& source, const char* target, const char* entry = "main", UINT flags = 0,
                 const D3D_SHADER_MACRO* defines = nullptr, ID3DInclude* include = nullptr,
                 const char* sourceName = "test.hlsl")
{
    ComPtr<ID3DBlob> code, errors;
    Compiled compiled;
    // Both blobs are always requested, so a failed compile still leaves its message in log for the
    // assertion that prints it.
    compiled.result = D3DCompile(source.data(), source.size(), sourceName, defines, include, entry, target, flags, 0,
                                 &code, &errors);
    if (code) {
        // SPIR-V is a stream of 32-bit words, so a code size that is not a multiple of 4 is
        // reported as a test failure.
        EXPECT_EQ(0u, code->GetBufferSize() % 4);
        compiled.words.resize(code->GetBufferSize() / 4);
        std::memcpy(compiled.words.data(), code->GetBufferPointer(), code->GetBufferSize());
    }
    // The error blob is read as a C string, so only the text up to its first NUL is kept.
    if (errors) compiled.log = static_cast<const char*>(errors->GetBufferPointer());
    return compiled;
}

// Reads what the tests look at from SPIR-V words: names, bindings, locations, the entry point.
struct SpirvFacts {
    std::string entryName;
    std::map<std::string, uint32_t> bindings;   // by variable name, or its block's name when it has none
    std::map<std::string, uint32_t> sets;
    std::map<std::string, std::string> memberLayouts;   // "Block.member" -> "RowMajor" / "ColMajor"
    std::map<std::string, uint32_t> memberOffsets;      // "Block.member" -> byte offset
};

// A SPIR-V literal string is stored NUL-terminated and padded inside the instruction's words, so
// it can be read straight from the word pointer.
std::string Literal(const uint32_t* words) { return reinterpret_cast<const char*>(words); }

// Gathers raw facts in one pass and resolves them afterwards, because names and decorations refer
// to ids whose types and variables may appear in any order.
SpirvFacts Facts(const std::vector<uint32_t>& words)
{
    constexpr uint32_t kOpName = 5, kOpMemberName = 6, kOpEntryPoint = 15, kOpTypePointer = 32, kOpVariable = 59,
                       kOpDecorate = 71, kOpMemberDecorate = 72;
    constexpr uint32_t kBinding = 33, kDescriptorSet = 34, kRowMajor = 4, kColMajor = 5, kOffset = 35;
    std::map<uint32_t, std::string> names;
    std::map<std::pair<uint32_t, uint32_t>, std::string> memberNames;
    std::map<uint32_t, uint32_t> pointees, variableTypes, bindings, sets;
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>> memberDecorations;
    SpirvFacts facts;
    // Words 0 to 4 are the SPIR-V header, so instructions start at index 5. Each instruction's
    // first word holds its word count in the high 16 bits and its opcode in the low 16.
    for (size_t at = 5; at < words.size();) {
        const uint32_t count = words[at] >> 16, opcode = words[at] & 0xffff;
        const uint32_t* op = &words[at + 1];
        if (opcode == kOpName) names[op[0]] = Literal(op + 1);
        if (opcode == kOpMemberName) memberNames[{op[0], op[1]}] = Literal(op + 2);
        // OpEntryPoint's operands are the execution model, the function id and then the name. When
        // there are several entry points, the last one read is kept.
        if (opcode == kOpEntryPoint) facts.entryName = Literal(op + 2);
        // OpTypePointer's operands are result id, storage class and pointee type, so op[2] maps a
        // pointer type to the type it points at.
        if (opcode == kOpTypePointer) pointees[op[0]] = op[2];
        // OpVariable lists its result type before its result id, hence the swapped indices.
        if (opcode == kOpVariable) variableTypes[op[1]] = op[0];
        if (opcode == kOpDecorate && op[1] == kBinding) bindings[op[0]] = op[2];
        if (opcode == kOpDecorate && op[1] == kDescriptorSet) sets[op[0]] = op[2];
        // OpMemberDecorate's operands are struct type, member index, decoration and an optional
        // literal. The count includes the opcode word, so a literal is present only when count
        // exceeds 4, and 0 is stored otherwise.
        if (opcode == kOpMemberDecorate) memberDecorations.emplace_back(op[0], op[1], op[2], count > 4 ? op[3] : 0);
        at += count;
    }
    // A variable with no name takes the name of the struct its pointer type points to. For
    // example, cbuffer Camera's variable resolves through its pointer type to the struct named
    // Camera.
    const auto nameOf = [&](uint32_t variable) {
        if (!names[variable].empty()) return names[variable];
        return names[pointees[variableTypes[variable]]];
    };
    // Variables that resolve to the same name share one entry, and the map's ascending id order
    // decides which binding is kept.
    for (const auto& [variable, binding] : bindings) facts.bindings[nameOf(variable)] = binding;
    for (const auto& [variable, set] : sets) facts.sets[nameOf(variable)] = set;
    for (const auto& [type, member, decoration, value] : memberDecorations) {
        // Keys read like Transform.world; an unnamed type or member leaves its part of the key
        // empty.
        const std::string key = names[type] + "." + memberNames[{type, member}];
        if (decoration == kRowMajor) facts.memberLayouts[key] = "RowMajor";
        if (decoration == kColMajor) facts.memberLayouts[key] = "ColMajor";
        if (decoration == kOffset) facts.memberOffsets[key] = value;
    }
    return facts;
}

// Collects every validator message, so a failing validation prints all of them rather than only
// the first.
void ExpectValidForVulkan(const std::vector<uint32_t>& words)
{
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_0);
    std::string messages;
    tools.SetMessageConsumer([&messages](spv_message_level_t, const char*, const spv_position_t&, const char* text) {
        messages += text;
        messages += "\n";
    });
    EXPECT_TRUE(tools.Validate(words)) << messages;
}

// Both stages declare the same registers; each lands on its own stage's bindings.
const char* const kRegistersSource = R"(
cbuffer Camera : register(b0) { float4x4 viewProjection; };
cbuffer Bones : register(b4) { float4x4 bones[4]; };
Texture2D heightMap : register(t1);
SamplerState pointSampler : register(s0);

float4 VSMain(float3 position : POSITION) : SV_Position
{
    float height = heightMap.SampleLevel(pointSampler, position.xz, 0).r;
    return mul(mul(float4(position.x, height, position.z, 1), bones[1]), viewProjection);
}

float4 PSMain(float4 position : SV_Position) : SV_Target
{
    return heightMap.Sample(pointSampler, position.xy) * mul(float4(1, 1, 1, 1), bones[0]) + viewProjection[0];
}
)";

// Compiles one source for each stage and target, and expects each register to land on a
// stage-specific binding in set 0. The pixel rows are the vertex rows plus 64, and targets 5.1 and
// 6.0 map the same way as 5.0.
TEST(HlslCompiler, RegistersLandOnTheBindingsOfTheirStage)
{
    using platform::d3d12::RegisterBinding;
    using platform::d3d12::ShaderStage;
    struct Case {
        const char* target;
        const char* entry;
        ShaderStage stage;
        std::map<std::string, uint32_t> bindings;
    };
    const Case cases[] = {
        {"vs_5_0", "VSMain", ShaderStage::Vertex, {{"Camera", 0}, {"Bones", 4}, {"heightMap", 17}, {"pointSampler", 48}}},
        {"ps_5_0", "PSMain", ShaderStage::Pixel, {{"Camera", 64}, {"Bones", 68}, {"heightMap", 81}, {"pointSampler", 112}}},
        {"vs_6_0", "VSMain", ShaderStage::Vertex, {{"Camera", 0}, {"Bones", 4}, {"heightMap", 17}, {"pointSampler", 48}}},
        {"ps_5_1", "PSMain", ShaderStage::Pixel, {{"Camera", 64}, {"Bones", 68}, {"heightMap", 81}, {"pointSampler", 112}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Compiled compiled = Compile(kRegistersSource, c.target, c.entry);
        // ASSERT ends the whole test at the first case that fails to compile, and the scoped trace
        // names its target.
        ASSERT_EQ(S_OK, compiled.result) << compiled.log;
        ExpectValidForVulkan(compiled.words);
        const SpirvFacts facts = Facts(compiled.words);
        // The module's entry point is named main even though VSMain or PSMain was compiled.
        EXPECT_EQ("main", facts.entryName);
        EXPECT_EQ(c.bindings, facts.bindings);
        // Only names that carry a DescriptorSet decoration are checked here.
        for (const auto& [name, set] : facts.sets) EXPECT_EQ(0u, set) << name;
        // Ties the expected table to RegisterBinding, so the compiler's numbering and that
        // function's cannot drift apart unnoticed.
        EXPECT_EQ(c.bindings.at("Bones"), RegisterBinding(c.stage, D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 4));
        EXPECT_EQ(c.bindings.at("heightMap"), RegisterBinding(c.stage, D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1));
        EXPECT_EQ(c.bindings.at("pointSampler"), RegisterBinding(c.stage, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 0));
    }
}

// Shaped like the debug interface's pair: a projection in b0, inputs declared in another order
// than its input layout lists them (POSITION, TEXCOORD, COLOR), one texture and sampler.
const char* const kOverlayVertexShader = R"(
cbuffer Projection : register(b0) { float4x4 projection; };
struct VertexIn { float2 position : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
struct PixelIn { float4 position : SV_POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
PixelIn main(VertexIn input)
{
    PixelIn output;
    output.position = mul(projection, float4(input.position, 0.0f, 1.0f));
    output.colour = input.colour;
    output.uv = input.uv;
    return output;
}
)";

const char* const kOverlayPixelShader = R"(
struct PixelIn { float4 position : SV_POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
SamplerState linearSampler : register(s0);
Texture2D atlas : register(t0);
float4 main(PixelIn input) : SV_Target
{
    return input.colour * atlas.Sample(linearSampler, input.uv);
}
)";

// Compiles the overlay pair and checks their bindings. It then checks that vertex inputs are found
// by semantic name and index, whatever order the layout lists them in.
TEST(HlslCompiler, DebugInterfaceShadersCompile)
{
    const Compiled vertex = Compile(kOverlayVertexShader, "vs_5_0");
    ASSERT_EQ(S_OK, vertex.result) << vertex.log;
    ExpectValidForVulkan(vertex.words);
    EXPECT_EQ((std::map<std::string, uint32_t>{{"Projection", 0}}), Facts(vertex.words).bindings);

    const Compiled pixel = Compile(kOverlayPixelShader, "ps_5_0");
    ASSERT_EQ(S_OK, pixel.result) << pixel.log;
    ExpectValidForVulkan(pixel.words);
    EXPECT_EQ((std::map<std::string, uint32_t>{{"atlas", 80}, {"linearSampler", 112}}), Facts(pixel.words).bindings);

    std::vector<VertexShaderInput> inputs;
    // The size argument is in bytes, hence the word count times 4.
    ASSERT_EQ(S_OK, ReadVertexShaderInputs(vertex.words.data(), vertex.words.size() * 4, inputs));
    ASSERT_EQ(3u, inputs.size());
    // The input layout's order and spelling, as the debug interface writes it.
    const struct {
        const char* name;
        UINT index;
        UINT location;
    } elements[] = {{"POSITION", 0, 0}, {"TEXCOORD", 0, 2}, {"COLOR", 0, 1}, {"color", 0, 1}};
    for (const auto& element : elements) {
        const VertexShaderInput* input = FindVertexShaderInput(inputs, element.name, element.index);
        ASSERT_NE(nullptr, input) << element.name;
        EXPECT_EQ(element.location, input->location) << element.name;
    }
    // An index that was not declared for a semantic, or a semantic that was not declared at all,
    // gives null.
    EXPECT_EQ(nullptr, FindVertexShaderInput(inputs, "COLOR", 1));
    EXPECT_EQ(nullptr, FindVertexShaderInput(inputs, "NORMAL", 0));
}

// The engine's vertices: custom semantics, two of a kind with indices, a matrix, a system value.
TEST(HlslCompiler, VertexInputsTakeLocationsInDeclarationOrder)
{
    // Locations run through the struct in order and continue into the later parameters. The
    // float4x4 World parameter takes four consecutive locations with indices 0 to 3 and its name
    // reported upper-cased, while SV_VertexID takes none.
    const char* const source = R"(
struct SkinnedVertex {
    float3 position : POSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float4 colour : COLOR;
    float2 uv : TEXTURE;
    uint4 bonesLow : BLENDINDICES0;
    uint4 bonesHigh : BLENDINDICES1;
    float4 weightsLow : BLENDWEIGHT0;
    float4 weightsHigh : BLENDWEIGHT1;
};
float4 main(SkinnedVertex v, float4x4 world : World, uint vertexId : SV_VertexID) : SV_Position
{
    float4 sum = float4(v.position + v.normal + v.tangent, 1) + v.colour + float4(v.uv, vertexId, 0);
    return mul(sum + float4(v.bonesLow + v.bonesHigh) + v.weightsLow + v.weightsHigh, world);
}
)";
    const Compiled compiled = Compile(source, "vs_5_0");
    ASSERT_EQ(S_OK, compiled.result) << compiled.log;
    std::vector<VertexShaderInput> inputs;
    ASSERT_EQ(S_OK, ReadVertexShaderInputs(compiled.words.data(), compiled.words.size() * 4, inputs));
    const std::vector<std::tuple<std::string, UINT, UINT>> expected = {
        {"POSITION", 0, 0},     {"NORMAL", 0, 1},       {"TANGENT", 0, 2},     {"COLOR", 0, 3},
        {"TEXTURE", 0, 4},      {"BLENDINDICES", 0, 5}, {"BLENDINDICES", 1, 6}, {"BLENDWEIGHT", 0, 7},
        {"BLENDWEIGHT", 1, 8},  {"WORLD", 0, 9},        {"WORLD", 1, 10},      {"WORLD", 2, 11},
        {"WORLD", 3, 12},
    };
    std::vector<std::tuple<std::string, UINT, UINT>> actual;
    // Building tuples lets a single comparison report every mismatched name, index or location at
    // once.
    for (const VertexShaderInput& input : inputs) actual.emplace_back(input.semanticName, input.semanticIndex, input.location);
    EXPECT_EQ(expected, actual);
}

// Rejects words that are not SPIR-V, an empty input and a pixel shader with E_INVALIDARG, then
// feeds in prefixes of a valid vertex shader.
TEST(HlslCompiler, ReadingInputsRefusesWhatIsNotAVertexShader)
{
    std::vector<VertexShaderInput> inputs;
    testing::internal::CaptureStderr();
    const uint32_t notSpirv[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(E_INVALIDARG, ReadVertexShaderInputs(notSpirv, sizeof notSpirv, inputs));
    EXPECT_EQ(E_INVALIDARG, ReadVertexShaderInputs(nullptr, 0, inputs));

    const Compiled pixel = Compile(kOverlayPixelShader, "ps_5_0");
    ASSERT_EQ(S_OK, pixel.result);
    EXPECT_EQ(E_INVALIDARG, ReadVertexShaderInputs(pixel.words.data(), pixel.words.size() * 4, inputs));

    const Compiled vertex = Compile(kOverlayVertexShader, "vs_5_0");
    // Each prefix, from zero words up to one word short of the whole shader, must give
    // E_INVALIDARG or S_OK and no other code.
    for (size_t words = 0; words < vertex.words.size(); ++words) {
        // Cut anywhere, the reader stays inside the words it was given (the sanitizer build checks).
        const std::vector<uint32_t> cut(vertex.words.begin(), vertex.words.begin() + static_cast<long>(words));
        const HRESULT result = ReadVertexShaderInputs(cut.data(), cut.size() * 4, inputs);
        EXPECT_TRUE(result == E_INVALIDARG || result == S_OK);
    }
    // Stderr was captured from the start of the test, and at least one refusal must have printed
    // the missing-vertex-entry-point message.
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("no vertex entry point"));
}

TEST(HlslCompiler, SyntaxErrorsFailWithTheCompilerLog)
{
    const char* const source = "float4 main() : SV_Position\n{\n    return float4(1, 2, 3 4);\n}\n";
    ComPtr<ID3DBlob> code, errors;
    testing::internal::CaptureStderr();
    EXPECT_EQ(E_FAIL, D3DCompile(source, std::strlen(source), "broken.hlsl", nullptr, nullptr, "main", "vs_5_0", 0, 0,
                                 &code, &errors));
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, code.Get());
    ASSERT_NE(nullptr, errors.Get());
    const std::string log = static_cast<const char*>(errors->GetBufferPointer());
    EXPECT_NE(std::string::npos, log.find("ERROR: broken.hlsl:3:")) << log;
    EXPECT_NE(std::string::npos, stderrText.find("D3DCompile of broken.hlsl failed: ERROR: broken.hlsl:3:")) << stderrText;

    // A missing entry point fails as well, also when no error blob is asked for.
    testing::internal::CaptureStderr();
    // PSMain does not exist in this shader, whose function is main. With a null source name and no
    // error blob requested, the call must still give E_FAIL, and its stderr output is dropped.
    EXPECT_EQ(E_FAIL, D3DCompile(kOverlayPixelShader, std::strlen(kOverlayPixelShader), nullptr, nullptr, nullptr,
                                 "PSMain", "ps_5_0", 0, 0, &code, nullptr));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(nullptr, code.Get());
}

TEST(HlslCompiler, UnsupportedOrBadArgumentsAreRefused)
{
    // Every case uses the same valid pixel shader, so only the target, entry point or flags cause
    // the refusal.
    const std::string source = kOverlayPixelShader;
    struct Case {
        const char* name;
        const char* target;
        const char* entry;
        UINT flags1, flags2;
        HRESULT result;
    };
    const Case cases[] = {
        {"compute target", "cs_5_0", "main", 0, 0, E_NOTIMPL},
        {"shader model 4", "ps_4_0", "main", 0, 0, E_NOTIMPL},
        {"unknown target", "pixel", "main", 0, 0, E_NOTIMPL},
        {"no target", nullptr, "main", 0, 0, E_INVALIDARG},
        {"no entry point", "ps_5_0", nullptr, 0, 0, E_INVALIDARG},
        {"effect flags", "ps_5_0", "main", 0, 1, E_NOTIMPL},
        {"backwards compatibility", "ps_5_0", "main", D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY, 0, E_NOTIMPL},
        {"both packings", "ps_5_0", "main", D3DCOMPILE_PACK_MATRIX_ROW_MAJOR | D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR, 0,
         E_INVALIDARG},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<ID3DBlob> code, errors;
        EXPECT_EQ(c.result, D3DCompile(source.data(), source.size(), nullptr, nullptr, nullptr, c.entry, c.target,
                                       c.flags1, c.flags2, &code, &errors));
        // Each refused call must return no code but an error blob whose text begins with
        // D3DCompile: (a find result of 0 means the prefix is at the very start).
        EXPECT_EQ(nullptr, code.Get());
        ASSERT_NE(nullptr, errors.Get());
        EXPECT_EQ(0u, std::string(static_cast<const char*>(errors->GetBufferPointer())).find("D3DCompile: "));
    }
    ComPtr<ID3DBlob> errors;
    // A null code pointer is refused as an invalid argument, even though an error blob was
    // requested.
    EXPECT_EQ(E_INVALIDARG, D3DCompile(source.data(), source.size(), nullptr, nullptr, nullptr, "main", "ps_5_0", 0, 0,
                                       nullptr, &errors));
    const std::string lines = testing::internal::GetCapturedStderr();
    // Lines on stderr carry a d3dcompiler: prefix ahead of the blob's text, which quotes the
    // refused target.
    EXPECT_NE(std::string::npos, lines.find("d3dcompiler: D3DCompile: target \"cs_5_0\" is not supported")) << lines;

    // Flags that only steer optimisation and debug information change nothing.
    const Compiled plain = Compile(source, "ps_5_0");
    const Compiled steered = Compile(source, "ps_5_0", "main",
                                     D3DCOMPILE_DEBUG | D3DCOMPILE_SKIP_OPTIMIZATION | D3DCOMPILE_OPTIMIZATION_LEVEL3 |
                                         D3DCOMPILE_ENABLE_STRICTNESS);
    ASSERT_EQ(S_OK, steered.result) << steered.log;
    // Debug, optimisation and strictness flags are accepted, and the output must match the plain
    // compile word for word.
    EXPECT_EQ(plain.words, steered.words);
}

TEST(HlslCompiler, MacrosAndMatrixPacking)
{
    // The #else branch holds text that cannot compile, so a successful build proves FLIP was
    // defined and SIDE expanded to 2.
    const char* const source = R"(
cbuffer Transform : register(b1) { float4x4 world; float scale; float2 offset; };
float4 main(float3 p : POSITION) : SV_Position
{
#if defined(FLIP) && SIDE == 2
    p = -p;
#else
    error here
#endif
    return mul(float4(p * scale + float3(offset, 0), 1), world);
}
)";
    // The define array ends with a pair of nulls, which marks its end.
    const D3D_SHADER_MACRO defines[] = {{"FLIP", nullptr}, {"SIDE", "2"}, {nullptr, nullptr}};
    const Compiled columns = Compile(source, "vs_5_0", "main", 0, defines);
    ASSERT_EQ(S_OK, columns.result) << columns.log;
    const SpirvFacts facts = Facts(columns.words);
    // HLSL's default column-major packing reads as RowMajor in SPIR-V's terms.
    EXPECT_EQ("RowMajor", facts.memberLayouts.at("Transform.world"));
    // Constant-buffer packing follows HLSL: offset fits beside scale in the same 16 bytes.
    EXPECT_EQ(64u, facts.memberOffsets.at("Transform.scale"));
    // The matrix fills bytes 0 to 63, and scale takes 64 to 67. Offset starts at 68 and ends at
    // 76, inside the 16-byte row from 64 to 80, so it is not moved to 80.
    EXPECT_EQ(68u, facts.memberOffsets.at("Transform.offset"));

    // Asking for row-major packing turns the decoration to ColMajor, the reverse of the default
    // case.
    const Compiled rows = Compile(source, "vs_5_0", "main", D3DCOMPILE_PACK_MATRIX_ROW_MAJOR, defines);
    ASSERT_EQ(S_OK, rows.result) << rows.log;
    EXPECT_EQ("ColMajor", Facts(rows.words).memberLayouts.at("Transform.world"));

    testing::internal::CaptureStderr();
    // Without defines, the #else branch is compiled and fails. The compiler's stderr output is
    // captured and thrown away.
    EXPECT_EQ(E_FAIL, Compile(source, "vs_5_0").result);
    testing::internal::GetCapturedStderr();
}

// Serves files from a table, and remembers what it was asked.
class TableInclude : public ID3DInclude {
public:
    std::map<std::string, std::string> files;
    std::vector<std::pair<std::string, const void*>> opened;   // name, parent data
    // Counts Open calls not yet matched by Close, so a value of 0 after a compile means every
    // opened file was closed.
    int open = 0;

    // A name missing from the table gives E_FAIL and records nothing. On success, data points into
    // the stored string, so that entry must not change while a compile runs.
    HRESULT STDMETHODCALLTYPE Open(D3D_INCLUDE_TYPE, LPCSTR name, LPCVOID parent, LPCVOID* data, UINT* bytes) override
    {
        const auto file = files.find(name);
        if (file == files.end()) return E_FAIL;
        opened.emplace_back(name, parent);
        *data = file->second.data();
        *bytes = static_cast<UINT>(file->second.size());
        ++open;
        return S_OK;
    }
    // Ignores which data is being closed, because only the balance of opens and closes is checked.
    HRESULT STDMETHODCALLTYPE Close(LPCVOID) override
    {
        --open;
        return S_OK;
    }
};

TEST(HlslCompiler, IncludesComeFromTheHandlerOrFromDisk)
{
    const std::string source = "#include \"outer.hlsli\"\nfloat4 main() : SV_Target { return Tint(); }\n";
    TableInclude include;
    include.files["outer.hlsli"] = "#include \"inner.hlsli\"\nfloat4 Tint() { return float4(kRed, 0, 0, 1); }\n";
    include.files["inner.hlsli"] = "static const float kRed = 0.5;\n";
    const Compiled fromHandler = Compile(source, "ps_5_0", "main", 0, nullptr, &include);
    ASSERT_EQ(S_OK, fromHandler.result) << fromHandler.log;
    // Exactly two opens are expected: outer.hlsli from the source, and inner.hlsli from inside
    // outer.
    ASSERT_EQ(2u, include.opened.size());
    EXPECT_EQ(nullptr, include.opened[0].second);   // the outer file is included by the source itself
    // The parent passed for inner is the same pointer that Open handed out for outer's text.
    EXPECT_EQ(include.files["outer.hlsli"].data(), include.opened[1].second);
    EXPECT_EQ(0, include.open);

    TemporaryDirectory directory;
    directory.Write("shaders/outer.hlsli", include.files["outer.hlsli"]);
    directory.Write("shaders/inner.hlsli", include.files["inner.hlsli"]);
    // Naming the source by its path on disk lets its includes resolve beside it. The same path is
    // then tried with backslashes.
    const std::string sourcePath = directory.Write("shaders/tint.hlsl", source).string();
    std::string windowsSourcePath = sourcePath;
    std::replace(windowsSourcePath.begin(), windowsSourcePath.end(), '/', '\\');
    for (const std::string& name : {sourcePath, windowsSourcePath}) {
        SCOPED_TRACE(name);
        const Compiled fromDisk = Compile(source, "ps_5_0", "main", 0, nullptr, D3D_COMPILE_STANDARD_FILE_INCLUDE,
                                          name.c_str());
        ASSERT_EQ(S_OK, fromDisk.result) << fromDisk.log;
        // Reading includes from disk must produce the same words as reading them through the
        // handler.
        EXPECT_EQ(fromHandler.words, fromDisk.words);
    }

    testing::internal::CaptureStderr();
    EXPECT_EQ(E_FAIL, Compile(source, "ps_5_0").result);   // no handler: includes are refused
    include.files.erase("inner.hlsli");
    // With inner.hlsli gone, the outer open still succeeds and only the nested one fails. The open
    // count returning to 0 shows outer was still closed.
    EXPECT_EQ(E_FAIL, Compile(source, "ps_5_0", "main", 0, nullptr, &include).result);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, include.open);
}

// The name in an #include is a path as Windows spells it, so either separator finds the file; the
// file found includes others from its own folder.
TEST(HlslCompiler, AnIncludeNameFromDiskTakesEitherSeparator)
{
    TemporaryDirectory directory;
    directory.Write("shaders/parts/tint.hlsli", "#include \"red.hlsli\"\nfloat4 Tint() { return float4(kRed, 0, 0, 1); }\n");
    directory.Write("shaders/parts/red.hlsli", "static const float kRed = 0.5;\n");
    // The source file itself is never written; its path only fixes the folder that includes are
    // resolved from.
    const std::string sourcePath = (directory.Path() / "shaders/tint.hlsl").string();
    for (const char* name : {"parts/tint.hlsli", "parts\\tint.hlsli"}) {
        SCOPED_TRACE(name);
        // Once parts/tint.hlsli is found, its own include of red.hlsli must be resolved inside the
        // parts folder.
        const std::string source = std::string("#include \"") + name + "\"\nfloat4 main() : SV_Target { return Tint(); }\n";
        testing::internal::CaptureStderr();   // a file not found is said there
        const Compiled compiled =
            Compile(source, "ps_5_0", "main", 0, nullptr, D3D_COMPILE_STANDARD_FILE_INCLUDE, sourcePath.c_str());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(S_OK, compiled.result) << compiled.log;
    }
}

TEST(HlslCompiler, ThreadsCompileAtTheSameTime)
{
    // The reference is compiled before any thread starts, so each thread's output is compared with
    // a result made without any other compile running.
    const Compiled reference = Compile(kRegistersSource, "ps_5_0", "PSMain");
    ASSERT_EQ(S_OK, reference.result);
    std::vector<Compiled> results(4);
    std::vector<std::thread> threads;
    for (Compiled& result : results) {
        // Results is not resized after threads start, so each lambda's reference to its own slot
        // stays valid until the joins. No two threads write to the same slot.
        threads.emplace_back([&result] { result = Compile(kRegistersSource, "ps_5_0", "PSMain"); });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Compiled& result : results) {
        EXPECT_EQ(S_OK, result.result);
        EXPECT_EQ(reference.words, result.words);
    }
}

TEST(HlslCompiler, ATerminatingNulCountedInTheSizeIsIgnored)
{
    static const char source[] = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }";
    // sizeof source counts the terminating NUL, so this string is one byte longer than the one
    // made from the bare pointer, yet the words must match.
    const Compiled withNul = Compile(std::string(source, sizeof source), "ps_5_0");
    ASSERT_EQ(S_OK, withNul.result) << withNul.log;
    EXPECT_EQ(Compile(source, "ps_5_0").words, withNul.words);
}

TEST(HlslCompiler, CreateBlobGivesZeroedBytes)
{
    ComPtr<ID3DBlob> blob;
    // Twelve bytes are requested, and all of them must read back as zero.
    ASSERT_EQ(S_OK, D3DCreateBlob(12, &blob));
    ASSERT_EQ(12u, blob->GetBufferSize());
    EXPECT_EQ(std::string(12, '\0'), std::string(static_cast<const char*>(blob->GetBufferPointer()), 12));
}

}  // namespace
