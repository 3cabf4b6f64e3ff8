#include "d3d12/hlsl_compiler.h"

#include <d3dcompiler.h>

#include "d3d12/blob.h"
#include "unimplemented.h"
#include "win32/windows_paths.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d12 {
namespace {

// Flags accepted but never read again: they change nothing in the SPIR-V that comes out.
constexpr UINT kNeutralFlags = D3DCOMPILE_DEBUG | D3DCOMPILE_SKIP_VALIDATION | D3DCOMPILE_SKIP_OPTIMIZATION |
                               D3DCOMPILE_PARTIAL_PRECISION | D3DCOMPILE_NO_PRESHADER |
                               D3DCOMPILE_AVOID_FLOW_CONTROL | D3DCOMPILE_PREFER_FLOW_CONTROL |
                               D3DCOMPILE_ENABLE_STRICTNESS | D3DCOMPILE_IEEE_STRICTNESS |
                               D3DCOMPILE_OPTIMIZATION_LEVEL2 | D3DCOMPILE_RESOURCES_MAY_ALIAS |
                               D3DCOMPILE_ENABLE_UNBOUNDED_DESCRIPTOR_TABLES | D3DCOMPILE_ALL_RESOURCES_BOUND;
constexpr UINT kHonouredFlags =
    D3DCOMPILE_PACK_MATRIX_ROW_MAJOR | D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR | D3DCOMPILE_WARNINGS_ARE_ERRORS;

void InitializeGlslangOnce()
{
    // glslang's process-wide tables are built once and kept for the life of the program.
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// "vs_5_0" and the like: the stage, or false for a target this compiler does not make.
bool StageOfTarget(std::string_view target, EShLanguage& stage, ShaderStage& ourStage)
{
    static const char* const kModels[] = {"5_0", "5_1", "6_0", "6_1", "6_2", "6_3", "6_4", "6_5", "6_6", "6_7"};
    // The target must be exactly six characters, as in "vs_5_0": "vs_4_0" fails the model check,
    // "ps_6_10" fails on its length, and "cs_5_0" passes the model check but matches no stage.
    if (target.size() != 6 || target[2] != '_') return false;
    const std::string_view model = target.substr(3);
    bool known = false;
    for (const char* candidate : kModels) known = known || model == candidate;
    if (!known) return false;
    if (target.substr(0, 2) == "vs") {
        stage = EShLangVertex;
        ourStage = ShaderStage::Vertex;
        return true;
    }
    if (target.substr(0, 2) == "ps") {
        stage = EShLangFragment;
        ourStage = ShaderStage::Pixel;
        return true;
    }
    return false;
}

// Feeds #include requests to the caller's ID3DInclude, or reads the files from disk for
// D3D_COMPILE_STANDARD_FILE_INCLUDE.
class IncludeBridge final : public glslang::TShader::Includer {
public:
    // include_ may be the D3D_COMPILE_STANDARD_FILE_INCLUDE sentinel rather than a real object, so
    // every use below tests for it before calling through the pointer.
    IncludeBridge(ID3DInclude* include, std::string sourceName)
        : include_(include), sourceName_(std::move(sourceName))
    {
    }

    IncludeResult* includeLocal(const char* headerName, const char* includerName, size_t) override
    {
        return Open(D3D_INCLUDE_LOCAL, headerName, includerName);
    }
    IncludeResult* includeSystem(const char* headerName, const char* includerName, size_t) override
    {
        return Open(D3D_INCLUDE_SYSTEM, headerName, includerName);
    }
    void releaseInclude(IncludeResult* result) override
    {
        if (result == nullptr) return;
        // Close only goes to the caller's interface; data read from disk has no Close and is freed
        // through userData instead.
        if (include_ != D3D_COMPILE_STANDARD_FILE_INCLUDE) include_->Close(result->headerData);
        // userData is the heap string holding a file read from disk, or null for the caller's
        // data, where the delete does nothing.
        delete static_cast<std::string*>(result->userData);
        delete result;
    }

private:
    IncludeResult* Open(D3D_INCLUDE_TYPE type, const char* headerName, const char* includerName)
    {
        // glslang may pass no includer name; an empty name makes the base the source's own name.
        const std::string includer = includerName != nullptr ? includerName : "";
        if (include_ == D3D_COMPILE_STANDARD_FILE_INCLUDE) {
            // Relative to the including file, as the Windows compiler looks first.
            const std::string base = platform::PosixPath(includer.empty() ? sourceName_ : includer);
            const std::string header = platform::PosixPath(std::string_view(headerName));
            const size_t slash = base.find_last_of('/');
            // Example: header "common/b.hlsli" included from "shaders/a.hlsl" is read as
            // "shaders/common/b.hlsli"; a header starting with '/' is used as given, and a base
            // with no slash leaves the header relative to the working directory.
            const std::string path =
                (header.starts_with('/') || slash == std::string::npos) ? header : base.substr(0, slash + 1) + header;
            std::ifstream file(path, std::ios::binary);
            // A file that does not open gives null, which glslang reports as a failed include.
            if (!file) return nullptr;
            // The text lives on the heap so that its data stays valid until releaseInclude frees
            // it.
            auto* text = new std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            return new IncludeResult(path, text->data(), text->size(), text);
        }
        // The parent's data is what Open gave for the including file, or null for the source itself.
        const auto parent = opened_.find(includer);
        const void* parentData = parent != opened_.end() ? parent->second : nullptr;
        const void* data = nullptr;
        UINT bytes = 0;
        if (FAILED(include_->Open(type, headerName, parentData, &data, &bytes)) || data == nullptr) return nullptr;
        // Keyed by the name glslang will later pass as includerName, so a header this one includes
        // finds this data as its parent.
        opened_[headerName] = data;
        return new IncludeResult(headerName, static_cast<const char*>(data), bytes, nullptr);
    }

    ID3DInclude* include_;
    std::string sourceName_;
    std::map<std::string, const void*> opened_;
};

// Formats a value in lower-case hex, as 0x800; sixteen bytes hold "0x", eight digits and the
// terminator.
std::string Hex(UINT value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Bundles one D3DCompile call for CompileWithGlslang; length is an int because glslang takes int
// lengths, which is why D3DCompile refuses sources longer than INT_MAX.
struct GlslangRequest {
    const char* text;
    int length;
    const char* sourceName;
    const char* preamble;
    const char* entryPoint;
    EShLanguage stage;
    ShaderStage ourStage;
    glslang::TShader::Includer* includer;   // null: #include is refused
};

// One shader through glslang's front end, linker, I/O mapper and SPIR-V back end, with the options
// hlsl_compiler.h lists; false when any step fails, with their messages in `log`.
bool CompileWithGlslang(const GlslangRequest& request, std::string& log, std::vector<unsigned int>& spirv)
{
    const EShLanguage stage = request.stage;
    const ShaderStage ourStage = request.ourStage;
    const char* strings[] = {request.text};
    const int lengths[] = {request.length};
    const char* names[] = {request.sourceName};
    glslang::TShader shader(stage);
    shader.setStringsWithLengthsAndNames(strings, lengths, names, 1);
    shader.setPreamble(request.preamble);
    // The SPIR-V entry point is always named "main" while the HLSL function glslang compiles is
    // the one named by entryPoint.
    shader.setEntryPoint("main");
    shader.setSourceEntryPoint(request.entryPoint);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    // Shifts computed with register 0 give each class its base: vertex b, t and s start at 0, 16
    // and 48, pixel ones at 64, 80 and 112; u registers get no shift.
    shader.setShiftBinding(glslang::EResUbo, RegisterBinding(ourStage, D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 0));
    shader.setShiftBinding(glslang::EResTexture, RegisterBinding(ourStage, D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 0));
    shader.setShiftBinding(glslang::EResSampler, RegisterBinding(ourStage, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 0));

    const auto messages =
        static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
    glslang::TShader::ForbidIncluder noIncludes;
    // With no ID3DInclude, ForbidIncluder makes every #include fail.
    glslang::TShader::Includer* includes = request.includer != nullptr ? request.includer : &noIncludes;

    const bool parsed = shader.parse(GetDefaultResources(), 100, false, messages, *includes);
    log += shader.getInfoLog();
    glslang::TProgram program;
    // Linking and I/O mapping run only after a successful parse; mapIO applies the shifts and the
    // automatic locations set above.
    bool built = parsed;
    if (built) {
        program.addShader(&shader);
        built = program.link(messages) && program.mapIO();
        log += program.getInfoLog();
    }
    if (built) {
        spv::SpvBuildLogger logger;
        glslang::SpvOptions options;
        options.disableOptimizer = false;   // HLSL needs the legalisation passes
        glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &options);
        log += logger.getAllMessages();
        // An empty SPIR-V result counts as a failure even when no step reported one.
        built = !spirv.empty();
    }
    return built;
}

HRESULT Refuse(HRESULT result, const std::string& message, ID3DBlob** errors)
{
    // Every refusal is reported, and the error blob carries the same message prefixed with
    // "D3DCompile: ".
    platform::ReportUnimplemented("d3dcompiler", "D3DCompile", message);
    if (errors != nullptr) CreateTextBlob("D3DCompile: " + message, errors);
    return result;
}

}  // namespace

}  // namespace platform::d3d12

HRESULT WINAPI D3DCompile(LPCVOID pSrcData, SIZE_T SrcDataSize, LPCSTR pSourceName, const D3D_SHADER_MACRO* pDefines,
                          ID3DInclude* pInclude, LPCSTR pEntrypoint, LPCSTR pTarget, UINT Flags1, UINT Flags2,
                          ID3DBlob** ppCode, ID3DBlob** ppErrorMsgs)
{
    using namespace platform::d3d12;
    // Outputs are cleared first, so a caller never finds a stale pointer after any refusal below.
    if (ppErrorMsgs != nullptr) *ppErrorMsgs = nullptr;
    if (ppCode == nullptr) return Refuse(E_INVALIDARG, "ppCode is null", ppErrorMsgs);
    *ppCode = nullptr;
    // A null source is accepted only with size 0, and then compiles as empty text.
    if (pSrcData == nullptr && SrcDataSize != 0) return Refuse(E_INVALIDARG, "pSrcData is null", ppErrorMsgs);
    if (SrcDataSize > static_cast<SIZE_T>(INT_MAX)) return Refuse(E_INVALIDARG, "the source is too long", ppErrorMsgs);
    if (pEntrypoint == nullptr || *pEntrypoint == '\0') return Refuse(E_INVALIDARG, "no entry point", ppErrorMsgs);
    if (pTarget == nullptr) return Refuse(E_INVALIDARG, "no target", ppErrorMsgs);

    EShLanguage stage;
    ShaderStage ourStage;
    if (!StageOfTarget(pTarget, stage, ourStage)) {
        return Refuse(E_NOTIMPL, std::string("target \"") + pTarget + "\" is not supported (vs_ and ps_ 5.0 to 6.7 are)",
                      ppErrorMsgs);
    }
    if ((Flags1 & ~(kNeutralFlags | kHonouredFlags)) != 0) {
        // The refused bits are shown in hex, so a call with one unknown flag names just that bit.
        return Refuse(E_NOTIMPL, "Flags1 bits " + Hex(Flags1 & ~(kNeutralFlags | kHonouredFlags)) + " are not supported",
                      ppErrorMsgs);
    }
    // The two packings contradict each other, so asking for both is refused rather than having one
    // silently win.
    if ((Flags1 & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR) && (Flags1 & D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR)) {
        return Refuse(E_INVALIDARG, "both matrix packings asked for", ppErrorMsgs);
    }
    if (Flags2 != 0) return Refuse(E_NOTIMPL, "Flags2 (effect flags) are not supported", ppErrorMsgs);

    // Macros and the matrix packing go in ahead of the source.
    std::string preamble;
    if (Flags1 & D3DCOMPILE_PACK_MATRIX_ROW_MAJOR) preamble += "#pragma pack_matrix(row_major)\n";
    if (Flags1 & D3DCOMPILE_PACK_MATRIX_COLUMN_MAJOR) preamble += "#pragma pack_matrix(column_major)\n";
    // glslang takes the entry point from the function named pEntrypoint or, failing that, from one
    // named "main" (the name it gives the entry point): hide the latter so that only the asked-for
    // function can be the entry point, as on Windows.
    if (std::strcmp(pEntrypoint, "main") != 0) preamble += "#define main d3dcompile_main_is_not_the_entry_point\n";
    // The list ends at an entry with a null Name; a null list is allowed, and a macro with a null
    // Definition is defined as empty.
    for (const D3D_SHADER_MACRO* macro = pDefines; macro != nullptr && macro->Name != nullptr; ++macro) {
        preamble += std::string("#define ") + macro->Name + " " + (macro->Definition ? macro->Definition : "") + "\n";
    }

    InitializeGlslangOnce();
    const std::string sourceName = pSourceName != nullptr ? pSourceName : "source";
    const char* text = pSrcData != nullptr ? static_cast<const char*>(pSrcData) : "";
    // Sources are often passed with their terminating NUL counted (sizeof a string literal); the
    // Windows compiler ignores it and so must we, as glslang would read it as a stray token.
    while (SrcDataSize > 0 && text[SrcDataSize - 1] == '\0') --SrcDataSize;

    // Built for every call but passed to glslang only when the caller gave an ID3DInclude.
    IncludeBridge includer(pInclude, sourceName);
    std::string log;
    std::vector<unsigned int> spirv;
    bool built = CompileWithGlslang({text, static_cast<int>(SrcDataSize), sourceName.c_str(), preamble.c_str(),
                                     pEntrypoint, stage, ourStage, pInclude != nullptr ? &includer : nullptr},
                                    log, spirv);
    // The check is a plain search for "WARNING" in the collected log, and it runs only on a build
    // that otherwise succeeded.
    if (built && (Flags1 & D3DCOMPILE_WARNINGS_ARE_ERRORS) && log.find("WARNING") != std::string::npos) built = false;

    // The error blob is written even on success whenever glslang left messages, such as warnings.
    if (ppErrorMsgs != nullptr && !log.empty()) CreateTextBlob(log, ppErrorMsgs);
    if (!built) {
        // Callers often pass no error blob; the first message still reaches the log.
        const std::string firstLine = log.substr(0, log.find('\n'));
        std::fprintf(stderr, "d3dcompiler: D3DCompile of %s failed: %s\n", sourceName.c_str(), firstLine.c_str());
        return E_FAIL;
    }
    // The blob holds the SPIR-V words as bytes: 100 words make a 400-byte blob.
    return CreateBlob(spirv.data(), spirv.size() * sizeof(unsigned int), ppCode);
}

HRESULT WINAPI D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob)
{
    // Passes no data, only the size, to the same blob maker D3DCompile uses.
    return platform::d3d12::CreateBlob(nullptr, Size, ppBlob);
}
