// Compiled shader objects as a program hands them on: D3DStripShader copies a whole one and says
// why other bytes are not one (cut short, or no shader object at all), and a pipeline state is
// made only from whole ones of the stage they are given for.
#include <d3dcompiler.h>

#include "support/d3d12_test.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Microsoft::WRL::ComPtr;

// The result the cases below expect whenever the bytes end before the object they describe does,
// including a cut that leaves no whole word.
constexpr HRESULT kCutShort = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
constexpr HRESULT kNotAShaderObject = static_cast<HRESULT>(0x8876086Cu);  // D3DERR_INVALIDCALL

constexpr char kVertexSource[] = "float4 main(float3 p : POSITION) : SV_Position { return float4(p, 1); }";
constexpr char kPixelSource[] = "float4 main() : SV_Target { return float4(1, 0, 0, 1); }";

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void; on failure it returns an empty string, which each caller then checks with
// ASSERT_FALSE(empty()).
std::string Compile(const char* source, const char* target)
{
    ComPtr<ID3DBlob> code;
    EXPECT_HRESULT_SUCCEEDED(
        D3DCompile(source, std::strlen(source), "test.hlsl", nullptr, nullptr, "main", target, 0, 0, &code, nullptr));
    if (!code) return {};
    return std::string(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
}

// Precondition: bytes holds at least word * 4 + 4 bytes. memcpy avoids an unaligned read and takes
// the word in host byte order.
uint32_t WordAt(const std::string& bytes, size_t word)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + word * 4, 4);
    return value;
}

// The word at which the first instruction of that opcode starts (after the five-word header).
size_t InstructionAt(const std::string& module, uint32_t opcode)
{
    // Starts past the header and steps by each instruction's length, read from the high 16 bits of
    // its first word, while the low 16 bits give its opcode. If no instruction matches, it returns
    // a word index at or beyond the end.
    size_t at = 5;
    while (at < module.size() / 4 && (WordAt(module, at) & 0xffff) != opcode) at += WordAt(module, at) >> 16;
    return at;
}

constexpr uint32_t kOpEntryPoint = 15;

// One malformed input: a name for SCOPED_TRACE, a function that derives the bytes from the whole
// object, and the HRESULT D3DStripShader must return for them.
struct StripCase {
    const char* name;
    std::function<std::string(const std::string& whole)> bytes;
    HRESULT expected;
};

TEST(D3DStripShader, CopiesAWholeShaderObjectAndSaysWhyOtherBytesAreNotOne)
{
    const std::string whole = Compile(kVertexSource, "vs_5_0");
    ASSERT_FALSE(whole.empty());
    // Every case other than "whole" and the two text or empty ones is derived from the one
    // compiled vertex shader. So when a case fails, the trace name alone says which part of an
    // otherwise valid object was damaged.
    const StripCase cases[] = {
        {"whole", [](const std::string& w) { return w; }, S_OK},
        {"header cut", [](const std::string& w) { return w.substr(0, 12); }, kCutShort},
        {"magic number cut", [](const std::string& w) { return w.substr(0, 2); }, kCutShort},
        {"cut inside an instruction",
         [](const std::string& w) { return w.substr(0, (InstructionAt(w, kOpEntryPoint) + 2) * 4); }, kCutShort},
        {"cut between instructions", [](const std::string& w) { return w.substr(0, w.size() - 4); }, kCutShort},
        {"not whole words", [](const std::string& w) { return w.substr(0, w.size() - 2); }, kCutShort},
        {"wrong magic number", [](const std::string& w) { return "x" + w.substr(1); }, kNotAShaderObject},
        {"text", [](const std::string&) { return std::string(64, 'x'); }, kNotAShaderObject},
        {"empty", [](const std::string&) { return std::string(); }, kNotAShaderObject},
        {"an instruction of no length",
         [](const std::string& w) {
             // Zeroing the entry point's first word gives it opcode 0 and a length of 0 words,
             // which must be refused as not a shader object rather than as cut short.
             std::string bytes = w;
             std::memset(bytes.data() + InstructionAt(w, kOpEntryPoint) * 4, 0, 4);
             return bytes;
         },
         kNotAShaderObject},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.bytes(whole);
        ComPtr<ID3DBlob> copy;
        EXPECT_EQ(D3DStripShader(bytes.data(), bytes.size(), 0, &copy), c.expected);
        // Flag 0 strips nothing, so a successful copy must equal the input byte for byte. A
        // refusal must leave the output blob null.
        if (c.expected == S_OK) {
            ASSERT_TRUE(copy);
            EXPECT_EQ(std::string(static_cast<const char*>(copy->GetBufferPointer()), copy->GetBufferSize()), bytes);
        } else {
            EXPECT_FALSE(copy);
        }
    }
    ComPtr<ID3DBlob> copy;
    // Null data with a nonzero size is refused as not a shader object, while a null output pointer
    // gets the plain E_FAIL instead.
    EXPECT_EQ(D3DStripShader(nullptr, whole.size(), 0, &copy), kNotAShaderObject);
    EXPECT_EQ(D3DStripShader(whole.data(), whole.size(), 0, nullptr), E_FAIL);
}

class ShaderStagesTest : public D3D12Test {
protected:
    struct Made {
        // The HRESULT returned by CreateGraphicsPipelineState.
        HRESULT result;    // E_INVALIDARG or S_OK, with a pipeline only for the latter
        std::string said;  // on standard error: a refusal's reason
    };

    Made MakePipeline(const std::string& vertexShader, const std::string& pixelShader)
    {
        // An empty root signature is enough, since neither test shader reads resources. The
        // input-assembler flag is needed because the vertex shader takes a vertex input.
        CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC signatureDesc;
        signatureDesc.Init_1_1(0, nullptr, 0, nullptr, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
        ComPtr<ID3DBlob> blob;
        EXPECT_HRESULT_SUCCEEDED(
            D3DX12SerializeVersionedRootSignature(&signatureDesc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, nullptr));
        ComPtr<ID3D12RootSignature> signature;
        EXPECT_HRESULT_SUCCEEDED(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                             IID_PPV_ARGS(&signature)));
        // Matches the vertex shader's float3 POSITION input: slot 0, offset 0, per-vertex.
        const D3D12_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0,
                                               D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0};
        D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
        desc.pRootSignature = signature.Get();
        desc.VS = {vertexShader.data(), vertexShader.size()};
        desc.PS = {pixelShader.data(), pixelShader.size()};
        desc.BlendState = CD3DX12_BLEND_DESC(D3D12_DEFAULT);
        desc.SampleMask = UINT_MAX;
        desc.RasterizerState = CD3DX12_RASTERIZER_DESC(D3D12_DEFAULT);
        desc.InputLayout = {&element, 1};
        desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        desc.NumRenderTargets = 1;
        desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        ComPtr<ID3D12PipelineState> state;
        // Capture wraps only the create call, so said holds that call's message and nothing the
        // root signature setup printed.
        testing::internal::CaptureStderr();
        const HRESULT result = device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&state));
        const std::string said = testing::internal::GetCapturedStderr();
        // A pipeline object must exist exactly when the call succeeded, never on a refusal.
        EXPECT_EQ(state != nullptr, SUCCEEDED(result));
        return {result, said};
    }
};

// What the device would hand to Vulkan only to have it refused, or worse: refused first, each with
// its own reason. Bytes cut short are named so, whatever stage they were meant for.
TEST_F(ShaderStagesTest, APipelineStateIsMadeOnlyFromWholeShadersOfTheirStages)
{
    const std::string vertex = Compile(kVertexSource, "vs_5_0");
    const std::string pixel = Compile(kPixelSource, "ps_5_0");
    struct Case {
        const char* name;
        std::string vertexShader, pixelShader;
        const char* reason;   // null: made
    };
    // Cut lengths vary: half the vertex shader, or one word off the end. The message is expected
    // to name truncation, whatever the cut length.
    const Case cases[] = {
        {"whole", vertex, pixel, nullptr},
        {"vertex shader cut short", vertex.substr(0, vertex.size() / 2), pixel, "the vertex shader is cut short"},
        {"pixel shader cut short", vertex, pixel.substr(0, pixel.size() - 4), "the pixel shader is cut short"},
        {"a pixel shader cut short for the vertex shader", pixel.substr(0, pixel.size() - 4), pixel,
         "the vertex shader is cut short"},
        {"text for the vertex shader", std::string(64, 'x'), pixel, "the vertex shader is not a compiled shader object"},
        {"a pixel shader for the vertex shader", pixel, pixel, "the vertex shader is of another stage"},
        {"a vertex shader for the pixel shader", vertex, vertex, "the pixel shader is of another stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Made made = MakePipeline(c.vertexShader, c.pixelShader);
        if (c.reason == nullptr) {
            EXPECT_EQ(made.result, S_OK);
            EXPECT_EQ(made.said, "");
        } else {
            EXPECT_EQ(made.result, E_INVALIDARG);
            // The whole captured text must be this one line, so any extra diagnostic also fails
            // the case.
            EXPECT_EQ(made.said, std::string("d3d12: ID3D12Device::CreateGraphicsPipelineState: ") + c.reason + "\n");
        }
    }
}

}  // namespace
