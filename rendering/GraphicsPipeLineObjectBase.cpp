#include "rendering/GraphicsPipeLineObjectBase.h"

#include <d3dx12.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/HrException.h"
#include "engine/ReadWholeFile.h"

namespace {

struct ShaderBytes {
    std::unique_ptr<uint8_t, decltype(&std::free)> data{nullptr, &std::free};
    UINT size = 0;
};

std::wstring ShaderPath(const wchar_t* name) { return std::wstring(L"Resources/shaders/") + name + L".cso"; }

ShaderBytes ReadShader(const wchar_t* name)
{
    ShaderBytes shader;
    if (name == nullptr) return shader;
    uint8_t* data = nullptr;
    ReadWholeFile(ShaderPath(name).c_str(), &data, &shader.size);
    shader.data.reset(data);
    return shader;
}

// The device says what it refused, not from which files: name them before giving up.
void ReportRefusedShaders(const wchar_t* vertexShader, const wchar_t* pixelShader)
{
    std::wstring line = L"cannot create a pipeline state from " + ShaderPath(vertexShader);
    if (pixelShader != nullptr) line += L" and " + ShaderPath(pixelShader);
    OutputDebugStringW((line + L"\n").c_str());
}

}  // namespace

void GraphicsPipeLineObjectBase::CreateRootSignature(ID3D12Device* device,
                                                     const D3D12_VERSIONED_ROOT_SIGNATURE_DESC& desc)
{
    D3D12_FEATURE_DATA_ROOT_SIGNATURE feature{};
    feature.HighestVersion = D3D_ROOT_SIGNATURE_VERSION_1_1;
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
    desc.pRootSignature = rootSignature.Get();
    desc.VS = {vertex.data.get(), vertex.size};
    desc.PS = {pixel.data.get(), pixel.size};
    const HRESULT created = device->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&pipelineState));
    if (FAILED(created) && vertexShader != nullptr) ReportRefusedShaders(vertexShader, pixelShader);
    ThrowIfFailed(created);
}

void GraphicsPipeLineObjectBase::CreateCommandLists(ID3D12Device* device)
{
    commandLists.resize(2);
    for (UINT i = 0; i < 2; ++i) {
        ThrowIfFailed(device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT,
                                                g_application->commandAllocators[i].Get(), pipelineState.Get(),
                                                IID_PPV_ARGS(&commandLists[i])));
        commandLists[i]->Close();
    }
}

ID3D12GraphicsCommandList* GraphicsPipeLineObjectBase::BeginFrameList()
{
    const UINT frame = g_application->frameIndex;
    ID3D12GraphicsCommandList* list = commandLists[frame].Get();
    ThrowIfFailed(list->Reset(g_application->commandAllocators[frame].Get(), pipelineState.Get()));
    return list;
}
