/*
 * Holds the start-up and per-frame steps every drawing pipeline shares. CreateRootSignature
 * serialises at the highest root-signature version the device reports. CreatePipelineState reads
 * and checks each named .cso, puts its bytes and the root signature into the description, and
 * creates the state. CreateCommandLists then makes one closed list per back buffer with that
 * state, and BeginFrameList reopens the current frame's list. Failures leave as HrException, and
 * shader problems are reported first.
 */
#include "rendering/GraphicsPipeLineObjectBase.h"

#include <d3dcompiler.h>
#include <d3dx12.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/FileProblemReport.h"
#include "engine/HrException.h"
#include "engine/ReadWholeFile.h"

namespace {

struct ShaderBytes {
    // Owns the buffer ReadWholeFile hands back and releases it with std::free, so that buffer must
    // be one free can release.
    std::unique_ptr<uint8_t, decltype(&std::free)> data{nullptr, &std::free};
    UINT size = 0;
};

// Example: L"PEEdgeDrawVS" becomes Resources/shaders/PEEdgeDrawVS.cso, relative to the working
// directory.
std::wstring ShaderPath(const wchar_t* name) { return std::wstring(L"Resources/shaders/") + name + L".cso"; }

// The shader compiler tells a whole compiled shader from bytes that are not one: a file that is
// not is named with why, and start-up ends as it would have when the device refused it.
void CheckShader(const std::wstring& path, const ShaderBytes& shader)
{
    Microsoft::WRL::ComPtr<ID3DBlob> copy;
    // The stripped copy is thrown away; only whether the strip succeeds matters.
    const HRESULT checked = D3DStripShader(shader.data.get(), shader.size, 0, &copy);
    if (SUCCEEDED(checked)) return;
    ReportFileProblem("cannot load shader", path.c_str(), DescribeFileFailure(checked, path.c_str()));
    // Leaves as HrException, the same exception type the device's own failures raise.
    throw HrException(E_INVALIDARG);
}

ShaderBytes ReadShader(const wchar_t* name)
{
    ShaderBytes shader;
    // A null name yields empty, zero-size bytes, which the description takes as no shader for that
    // stage.
    if (name == nullptr) return shader;
    const std::wstring path = ShaderPath(name);
    uint8_t* data = nullptr;
    ReadWholeFile(path.c_str(), &data, &shader.size);
    // Ownership is taken before the check, so the buffer is freed even when CheckShader throws.
    shader.data.reset(data);
    CheckShader(path, shader);
    return shader;
}

// The device says what it refused, not from which files: name them before giving up. Each file
// was a whole shader, so it is the two together (or what the check cannot see) that failed.
void ReportRefusedShaders(const wchar_t* vertexShader, const wchar_t* pixelShader)
{
    std::wstring line = L"cannot create a pipeline state from " + ShaderPath(vertexShader);
    // With no pixel shader, the line names only the vertex file.
    if (pixelShader != nullptr) line += L" and " + ShaderPath(pixelShader);
    OutputDebugStringW((line + L"\n").c_str());
}

}  // namespace

void GraphicsPipeLineObjectBase::CreateRootSignature(ID3D12Device* device,
                                                     const D3D12_VERSIONED_ROOT_SIGNATURE_DESC& desc)
{
    D3D12_FEATURE_DATA_ROOT_SIGNATURE feature{};
    feature.HighestVersion = D3D_ROOT_SIGNATURE_VERSION_1_1;
    // A device that cannot report version 1.1 falls back to 1.0; the d3dx12 serialiser converts
    // the 1.1 description down.
    if (FAILED(device->CheckFeatureSupport(D3D12_FEATURE_ROOT_SIGNATURE, &feature, sizeof(feature)))) {
        feature.HighestVersion = D3D_ROOT_SIGNATURE_VERSION_1_0;
    }
    Microsoft::WRL::ComPtr<ID3DBlob> blob;
    Microsoft::WRL::ComPtr<ID3DBlob> errors;
    ThrowIfFailed(D3DX12SerializeVersionedRootSignature(&desc, feature.HighestVersion, &blob, &errors));
    ThrowIfFailed(device->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                              IID_PPV_ARGS(&rootSignature)));
}

void GraphicsPipeLineObjectBase::CreatePipelineState(ID3D12Device* device, D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc,
                                                     const wchar_t* vertexShader, const wchar_t* pixelShader)
{
    const ShaderBytes vertex = ReadShader(vertexShader);
    const ShaderBytes pixel = ReadShader(pixelShader);
    // The root signature must already exist here, so CreateRootSignature has to run first.
    desc.pRootSignature = rootSignature.Get();
    // The bytes stay owned by vertex and pixel, which live until this method returns, past the
    // creation call.
    desc.VS = {vertex.data.get(), vertex.size};
    desc.PS = {pixel.data.get(), pixel.size};
    const HRESULT created = device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&pipelineState));
    // The files are named only when a vertex shader was given; the HRESULT is then thrown as
    // usual.
    if (FAILED(created) && vertexShader != nullptr) ReportRefusedShaders(vertexShader, pixelShader);
    ThrowIfFailed(created);
}

void GraphicsPipeLineObjectBase::CreateCommandLists(ID3D12Device* device)
{
    // Two lists, indexed by frameIndex, paired with commandAllocators[0] and [1].
    commandLists.resize(2);
    for (UINT i = 0; i < 2; ++i) {
        ThrowIfFailed(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                g_application->commandAllocators[i].Get(), pipelineState.Get(),
                                                IID_PPV_ARGS(&commandLists[i])));
        // Lists are created open. Closing them lets BeginFrameList reset them on the very first
        // frame.
        commandLists[i]->Close();
    }
}

ID3D12GraphicsCommandList* GraphicsPipeLineObjectBase::BeginFrameList()
{
    const UINT frame = g_application->frameIndex;
    ID3D12GraphicsCommandList* list = commandLists[frame].Get();
    // Resetting puts the closed list back into recording with this pipeline's state set; a
    // pipeline without one passes null.
    ThrowIfFailed(list->Reset(g_application->commandAllocators[frame].Get(), pipelineState.Get()));
    return list;
}
