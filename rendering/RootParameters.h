// Small builders for the version 1.1 root-signature parts the pipelines describe (register space 0
// throughout), their descriptor heaps and views, and their barriers.
#pragma once

#include <d3d12.h>

namespace rendering {

inline D3D12_ROOT_PARAMETER1 ConstantBufferParameter(UINT shaderRegister, D3D12_SHADER_VISIBILITY visibility)
{
    D3D12_ROOT_PARAMETER1 parameter{};
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_CBV;
    parameter.Descriptor.ShaderRegister = shaderRegister;
    parameter.Descriptor.RegisterSpace = 0;
    parameter.Descriptor.Flags = D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC;
    parameter.ShaderVisibility = visibility;
    return parameter;
}

// One shader-resource view at the register, placed after the table's previous ranges.
inline D3D12_DESCRIPTOR_RANGE1 ShaderResourceRange(UINT shaderRegister, D3D12_DESCRIPTOR_RANGE_FLAGS flags)
{
    D3D12_DESCRIPTOR_RANGE1 range{};
    range.RangeType = D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    range.NumDescriptors = 1;
    range.BaseShaderRegister = shaderRegister;
    range.RegisterSpace = 0;
    range.Flags = flags;
    range.OffsetInDescriptorsFromTableStart = D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND;
    return range;
}

// A table of the one range given; the range must outlive the parameter.
inline D3D12_ROOT_PARAMETER1 TableParameter(const D3D12_DESCRIPTOR_RANGE1* range, D3D12_SHADER_VISIBILITY visibility)
{
    D3D12_ROOT_PARAMETER1 parameter{};
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameter.DescriptorTable.NumDescriptorRanges = 1;
    parameter.DescriptorTable.pDescriptorRanges = range;
    parameter.ShaderVisibility = visibility;
    return parameter;
}

// A pixel-stage static sampler with the same address mode on every axis, no LOD bias, the full LOD
// range and a transparent black border.
inline D3D12_STATIC_SAMPLER_DESC PixelSampler(UINT shaderRegister, D3D12_FILTER filter,
                                              D3D12_TEXTURE_ADDRESS_MODE address, UINT maxAnisotropy,
                                              D3D12_COMPARISON_FUNC comparison)
{
    D3D12_STATIC_SAMPLER_DESC sampler{};
    sampler.Filter = filter;
    sampler.AddressU = address;
    sampler.AddressV = address;
    sampler.AddressW = address;
    sampler.MipLODBias = 0.0f;
    sampler.MaxAnisotropy = maxAnisotropy;
    sampler.ComparisonFunc = comparison;
    sampler.BorderColor = D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
    sampler.MinLOD = 0.0f;
    sampler.MaxLOD = D3D12_FLOAT32_MAX;
    sampler.ShaderRegister = shaderRegister;
    sampler.RegisterSpace = 0;
    sampler.ShaderVisibility = D3D12_SHADER_VISIBILITY_PIXEL;
    return sampler;
}

// A version 1.1 signature over the parameters and static samplers given, laid out for the input
// assembler; both arrays must outlive the description.
inline D3D12_VERSIONED_ROOT_SIGNATURE_DESC SignatureDesc(const D3D12_ROOT_PARAMETER1* parameters, UINT parameterCount,
                                                         const D3D12_STATIC_SAMPLER_DESC* samplers = nullptr,
                                                         UINT samplerCount = 0)
{
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC signature{};
    signature.Version = D3D_ROOT_SIGNATURE_VERSION_1_1;
    signature.Desc_1_1.NumParameters = parameterCount;
    signature.Desc_1_1.pParameters = parameters;
    signature.Desc_1_1.NumStaticSamplers = samplerCount;
    signature.Desc_1_1.pStaticSamplers = samplers;
    signature.Desc_1_1.Flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    return signature;
}

// A shader-visible heap of the given number of view descriptors (constant buffers, shader resources).
inline D3D12_DESCRIPTOR_HEAP_DESC ShaderVisibleHeapDesc(UINT count)
{
    D3D12_DESCRIPTOR_HEAP_DESC desc{};
    desc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV;
    desc.NumDescriptors = count;
    desc.Flags = D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE;
    desc.NodeMask = 0;
    return desc;
}

// A view of a whole single-mip 2D texture in the format given.
inline D3D12_SHADER_RESOURCE_VIEW_DESC Texture2DView(DXGI_FORMAT format)
{
    D3D12_SHADER_RESOURCE_VIEW_DESC view{};
    view.Format = format;
    view.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Texture2D.MostDetailedMip = 0;
    view.Texture2D.MipLevels = 1;
    view.Texture2D.PlaneSlice = 0;
    view.Texture2D.ResourceMinLODClamp = 0.0f;
    return view;
}

// A transition of every subresource.
inline D3D12_RESOURCE_BARRIER Transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                                         D3D12_RESOURCE_STATES after)
{
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

constexpr D3D12_RESOURCE_STATES kShaderResourceStates =
    D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;

}  // namespace rendering
