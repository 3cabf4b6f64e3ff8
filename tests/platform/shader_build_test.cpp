// The shader build (glslangValidator, shaders/CMakeLists.txt) and D3DCompile must follow the same
// binding and semantic rules, or pipelines built from .cso files and from run-time compiles would
// disagree with the root signatures and input layouts. The surest check: both make the same bytes.
#include <windows.h>
#include <wrl/client.h>
#include <d3dcompiler.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform/d3d12/vertex_shader_inputs.h"

using Microsoft::WRL::ComPtr;

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("LARKDASH_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

struct BuiltShader {
    std::filesystem::path source;
    std::filesystem::path object;   // relative to the run directory, where the tests run
    std::string stage;              // "vert" or "frag"
};

// The test fixtures, then every shader the game's build lists.
std::vector<BuiltShader> BuiltShaders()
{
    const std::filesystem::path source = SourceDir();
    std::vector<BuiltShader> shaders = {
        {source / "tests/platform/shaders/AgreementVS.hlsl", "test_shaders/AgreementVS.cso", "vert"},
        {source / "tests/platform/shaders/AgreementPS.hlsl", "test_shaders/AgreementPS.cso", "frag"},
    };
    const std::string list = ReadFile(source / "shaders/shaders.cmake");
    const std::regex line(R"(^\s*larkdash_shader\(\s*(\w+)\s+(vert|frag)\s*\))", std::regex::multiline);
    for (auto match = std::sregex_iterator(list.begin(), list.end(), line); match != std::sregex_iterator(); ++match) {
        const std::string name = (*match)[1];
        shaders.push_back({source / "shaders" / (name + ".hlsl"), "Resources/shaders/" + name + ".cso", (*match)[2]});
    }
    return shaders;
}

TEST(ShaderBuild, D3DCompileMakesTheSameObjectsAsTheBuild)
{
    for (const BuiltShader& shader : BuiltShaders()) {
        SCOPED_TRACE(shader.source.string());
        const std::string source = ReadFile(shader.source);
        ASSERT_FALSE(source.empty());
        const std::string built = ReadFile(shader.object);
        ASSERT_FALSE(built.empty()) << "the build made no " << shader.object;

        ComPtr<ID3DBlob> code, errors;
        const std::string name = shader.source.string();
        ASSERT_EQ(S_OK, D3DCompile(source.data(), source.size(), name.c_str(), nullptr,
                                   D3D_COMPILE_STANDARD_FILE_INCLUDE, "main",
                                   shader.stage == "vert" ? "vs_5_0" : "ps_5_0", 0, 0, &code, &errors))
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        const std::string compiled(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
        EXPECT_TRUE(compiled == built) << "D3DCompile and the shader build disagree about " << shader.source;
    }
}

// The built vertex shader still names its inputs, so input layouts can be matched to it.
TEST(ShaderBuild, BuiltVertexShadersKeepTheirSemantics)
{
    const std::string built = ReadFile("test_shaders/AgreementVS.cso");
    std::vector<platform::d3d12::VertexShaderInput> inputs;
    ASSERT_EQ(S_OK, platform::d3d12::ReadVertexShaderInputs(built.data(), built.size(), inputs));
    std::vector<std::string> names;
    for (const auto& input : inputs) {
        names.push_back(input.semanticName + std::to_string(input.semanticIndex) + "@" + std::to_string(input.location));
    }
    EXPECT_EQ((std::vector<std::string>{"POSITION0@0", "TEXTURE0@1", "NORMAL0@2", "BLENDINDICES1@3",
                                        "BLENDWEIGHT1@4"}),
              names);
}

}  // namespace
