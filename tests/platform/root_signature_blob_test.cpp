/*
 * Round-trips root signature descriptions through the serializers and back through
 * ParseRootSignatureBlob, expecting every parameter, range and static sampler to come back as
 * described. It also checks the refusals: blobs that are cut short, damaged, foreign or random,
 * descriptions that break a rule (each with an error text naming it), and bad calls. Cases are
 * lambdas that fill a Description, which owns the arrays of a 1.1 description and points the table
 * parameters at them again in Versioned, so one case can be rebuilt for each test and version.
 * ExpectSameLayout compares a description with a parsed layout index by index, with a flag
 * function standing for what a 1.0 form loses, and a last test checks CreateBlob's copying, zero
 * filling and reference counts.
 */
#include <windows.h>
#include <wrl/client.h>
#include <d3dx12.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d12/blob.h"
#include "platform/d3d12/root_signature_blob.h"

using Microsoft::WRL::ComPtr;
using platform::d3d12::ParseRootSignatureBlob;
using platform::d3d12::RootSignatureLayout;

namespace {

// Reads the error blob as C text, relying on the terminating zero that the invalid-description
// test checks for. A null blob gives a placeholder so a failure message still prints.
std::string Text(ID3DBlob* blob)
{
    if (blob == nullptr) return "(no error blob)";
    return static_cast<const char*>(blob->GetBufferPointer());
}

// Fills every field of a static sampler, with a non-zero bias, anisotropy 16, a comparison
// function and a border colour, so a field the parser loses or moves shows up in
// ExpectSameSampler.
D3D12_STATIC_SAMPLER_DESC Sampler(D3D12_FILTER filter, D3D12_TEXTURE_ADDRESS_MODE address, UINT shaderRegister,
                                  D3D12_SHADER_VISIBILITY visibility)
{
    D3D12_STATIC_SAMPLER_DESC sampler{};
    sampler.Filter = filter;
    sampler.AddressU = sampler.AddressV = sampler.AddressW = address;
    sampler.MipLODBias = 0.25f;
    sampler.MaxAnisotropy = 16;
    sampler.ComparisonFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
    sampler.BorderColor = D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE;
    sampler.MinLOD = 0.0f;
    sampler.MaxLOD = D3D12_FLOAT32_MAX;
    sampler.ShaderRegister = shaderRegister;
    sampler.RegisterSpace = 0;
    sampler.ShaderVisibility = visibility;
    return sampler;
}

// A 1.1 description that owns its arrays, so cases can be built and changed in place.
struct Description {
    std::vector<std::vector<CD3DX12_DESCRIPTOR_RANGE1>> tables;   // one per table parameter, in order
    std::vector<CD3DX12_ROOT_PARAMETER1> parameters;
    std::vector<D3D12_STATIC_SAMPLER_DESC> samplers;
    D3D12_ROOT_SIGNATURE_FLAGS flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    UINT rawFlags = 0;   // when not 0, flags as a number the enumeration may not hold

    // Adds the ranges and a table parameter pointing at them together, which keeps the i-th table
    // parameter matched with tables[i].
    void AddTable(std::vector<CD3DX12_DESCRIPTOR_RANGE1> ranges, D3D12_SHADER_VISIBILITY visibility)
    {
        tables.push_back(std::move(ranges));
        CD3DX12_ROOT_PARAMETER1& parameter = parameters.emplace_back();
        parameter.InitAsDescriptorTable(static_cast<UINT>(tables.back().size()), tables.back().data(), visibility);
    }

    // Table pointers are set again here: the vectors may have moved since AddTable.
    D3D12_VERSIONED_ROOT_SIGNATURE_DESC Versioned()
    {
        size_t table = 0;
        for (CD3DX12_ROOT_PARAMETER1& parameter : parameters) {
            // Table parameters are matched to tables by order. The size check leaves a table
            // parameter with no entry as it is, which the parameters-without-an-array case uses to
            // keep a null range pointer.
            if (parameter.ParameterType == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE && table < tables.size()) {
                parameter.DescriptorTable.pDescriptorRanges = tables[table++].data();
            }
        }
        CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC desc;
        desc.Init_1_1(static_cast<UINT>(parameters.size()), parameters.data(), static_cast<UINT>(samplers.size()),
                      samplers.data(), flags);
        // memcpy stores a value the enumeration may not name into Flags without an enum cast; the
        // unknown-flags case sets 0x1000 this way.
        if (rawFlags != 0) std::memcpy(&desc.Desc_1_1.Flags, &rawFlags, sizeof rawFlags);
        return desc;
    }
};

// By default a range carries no flags and follows the previous range in its table.
CD3DX12_DESCRIPTOR_RANGE1 Range(D3D12_DESCRIPTOR_RANGE_TYPE type, UINT count, UINT base, UINT space = 0,
                                D3D12_DESCRIPTOR_RANGE_FLAGS flags = D3D12_DESCRIPTOR_RANGE_FLAG_NONE,
                                UINT offset = D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND)
{
    return CD3DX12_DESCRIPTOR_RANGE1(type, count, base, space, flags, offset);
}

// A root CBV marked DATA_STATIC. The flag goes unchecked on the way back, because ExpectSameLayout
// compares root descriptors by register and space only.
CD3DX12_ROOT_PARAMETER1 Cbv(UINT reg, D3D12_SHADER_VISIBILITY visibility, UINT space = 0)
{
    CD3DX12_ROOT_PARAMETER1 parameter;
    parameter.InitAsConstantBufferView(reg, space, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC, visibility);
    return parameter;
}

CD3DX12_ROOT_PARAMETER1 Constants(UINT values, UINT reg, D3D12_SHADER_VISIBILITY visibility)
{
    CD3DX12_ROOT_PARAMETER1 parameter;
    parameter.InitAsConstants(values, reg, 0, visibility);
    return parameter;
}

// Compares field by field so a failure names the field that differs.
void ExpectSameSampler(const D3D12_STATIC_SAMPLER_DESC& expected, const D3D12_STATIC_SAMPLER_DESC& actual)
{
    EXPECT_EQ(expected.Filter, actual.Filter);
    EXPECT_EQ(expected.AddressU, actual.AddressU);
    EXPECT_EQ(expected.AddressV, actual.AddressV);
    EXPECT_EQ(expected.AddressW, actual.AddressW);
    EXPECT_EQ(expected.MipLODBias, actual.MipLODBias);
    EXPECT_EQ(expected.MaxAnisotropy, actual.MaxAnisotropy);
    EXPECT_EQ(expected.ComparisonFunc, actual.ComparisonFunc);
    EXPECT_EQ(expected.BorderColor, actual.BorderColor);
    EXPECT_EQ(expected.MinLOD, actual.MinLOD);
    EXPECT_EQ(expected.MaxLOD, actual.MaxLOD);
    EXPECT_EQ(expected.ShaderRegister, actual.ShaderRegister);
    EXPECT_EQ(expected.RegisterSpace, actual.RegisterSpace);
    EXPECT_EQ(expected.ShaderVisibility, actual.ShaderVisibility);
}

// `rangeFlags` replaces every range's flags when the blob went through a 1.0 form.
void ExpectSameLayout(const D3D12_ROOT_SIGNATURE_DESC1& desc, const RootSignatureLayout& layout,
                      const std::function<D3D12_DESCRIPTOR_RANGE_FLAGS(const D3D12_DESCRIPTOR_RANGE1&)>& rangeFlags)
{
    EXPECT_EQ(desc.Flags, layout.flags);
    // Parameters are compared pairwise by index, so the parser must keep their order. The ASSERT
    // on the count stops the test before the loop could index past layout.parameters.
    ASSERT_EQ(desc.NumParameters, layout.parameters.size());
    for (UINT i = 0; i < desc.NumParameters; ++i) {
        SCOPED_TRACE("root parameter " + std::to_string(i));
        const D3D12_ROOT_PARAMETER1& expected = desc.pParameters[i];
        const platform::d3d12::RootParameterLayout& actual = layout.parameters[i];
        EXPECT_EQ(expected.ParameterType, actual.type);
        EXPECT_EQ(expected.ShaderVisibility, actual.visibility);
        // Tables compare their ranges. Constants compare register, space and value count. Every
        // other type, meaning root CBVs, SRVs and UAVs, compares only register and space.
        switch (expected.ParameterType) {
        case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE:
            ASSERT_EQ(expected.DescriptorTable.NumDescriptorRanges, actual.ranges.size());
            for (UINT r = 0; r < expected.DescriptorTable.NumDescriptorRanges; ++r) {
                const D3D12_DESCRIPTOR_RANGE1& want = expected.DescriptorTable.pDescriptorRanges[r];
                const D3D12_DESCRIPTOR_RANGE1& got = actual.ranges[r];
                EXPECT_EQ(want.RangeType, got.RangeType);
                EXPECT_EQ(want.NumDescriptors, got.NumDescriptors);
                EXPECT_EQ(want.BaseShaderRegister, got.BaseShaderRegister);
                EXPECT_EQ(want.RegisterSpace, got.RegisterSpace);
                // rangeFlags maps the flags that were asked for to those the blob can still hold:
                // KeptFlags for 1.1, and Version10Flags after a 1.0 form.
                EXPECT_EQ(rangeFlags(want), got.Flags);
                EXPECT_EQ(want.OffsetInDescriptorsFromTableStart, got.OffsetInDescriptorsFromTableStart);
            }
            break;
        case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
            EXPECT_EQ(expected.Constants.ShaderRegister, actual.shaderRegister);
            EXPECT_EQ(expected.Constants.RegisterSpace, actual.registerSpace);
            EXPECT_EQ(expected.Constants.Num32BitValues, actual.num32BitValues);
            break;
        default:
            EXPECT_EQ(expected.Descriptor.ShaderRegister, actual.shaderRegister);
            EXPECT_EQ(expected.Descriptor.RegisterSpace, actual.registerSpace);
            break;
        }
    }
    // Static samplers are matched by index as well.
    ASSERT_EQ(desc.NumStaticSamplers, layout.staticSamplers.size());
    for (UINT i = 0; i < desc.NumStaticSamplers; ++i) {
        SCOPED_TRACE("static sampler " + std::to_string(i));
        ExpectSameSampler(desc.pStaticSamplers[i], layout.staticSamplers[i]);
    }
}

D3D12_DESCRIPTOR_RANGE_FLAGS KeptFlags(const D3D12_DESCRIPTOR_RANGE1& range) { return range.Flags; }

// What Direct3D 12 assumes for ranges described in 1.0 form.
D3D12_DESCRIPTOR_RANGE_FLAGS Version10Flags(const D3D12_DESCRIPTOR_RANGE1& range)
{
    // Sampler ranges get DESCRIPTORS_VOLATILE alone, since a sampler range may not carry DATA
    // flags, as the sampler-range-with-data-flags case below checks.
    if (range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER) return D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE;
    return D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE;
}

// A named lambda that fills a fresh Description, so each test can rebuild the same case as often
// as it needs.
struct NamedDescription {
    const char* name;
    std::function<void(Description&)> build;
};

// Descriptions shaped like the ones the pipelines and the debug interface build, and the corners
// of the format.
std::vector<NamedDescription> RoundTripCases()
{
    // Order matters: ValidBlobBytes takes entry 4, which holds a root CBV, two tables, constants
    // and three static samplers.
    return {
        {"empty", [](Description& d) { d.flags = D3D12_ROOT_SIGNATURE_FLAG_NONE; }},
        {"root descriptors of every kind",
         [](Description& d) {
             // One root CBV, SRV and UAV, with different descriptor flags and visibilities.
             d.parameters.push_back(Cbv(2, D3D12_SHADER_VISIBILITY_ALL));
             CD3DX12_ROOT_PARAMETER1 srv, uav;
             srv.InitAsShaderResourceView(3, 1, D3D12_ROOT_DESCRIPTOR_FLAG_NONE, D3D12_SHADER_VISIBILITY_PIXEL);
             uav.InitAsUnorderedAccessView(0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_VOLATILE,
                                           D3D12_SHADER_VISIBILITY_VERTEX);
             d.parameters.push_back(srv);
             d.parameters.push_back(uav);
         }},
        {"one register in two stages",
         [](Description& d) {
             // The same register b4 in the vertex stage and the pixel stage is allowed. The
             // invalid cases refuse it when the stages overlap.
             d.parameters.push_back(Cbv(4, D3D12_SHADER_VISIBILITY_VERTEX));
             d.parameters.push_back(Cbv(4, D3D12_SHADER_VISIBILITY_PIXEL));
         }},
        {"constants, table and sampler of the debug interface",
         [](Description& d) {
             d.flags = D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT |
                       D3D12_ROOT_SIGNATURE_FLAG_DENY_HULL_SHADER_ROOT_ACCESS |
                       D3D12_ROOT_SIGNATURE_FLAG_DENY_DOMAIN_SHADER_ROOT_ACCESS |
                       D3D12_ROOT_SIGNATURE_FLAG_DENY_GEOMETRY_SHADER_ROOT_ACCESS;
             d.parameters.push_back(Constants(16, 0, D3D12_SHADER_VISIBILITY_VERTEX));
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0)}, D3D12_SHADER_VISIBILITY_PIXEL);
             d.samplers.push_back(Sampler(D3D12_FILTER_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_PIXEL));
         }},
        {"tables of several ranges and static samplers",
         [](Description& d) {
             d.parameters.push_back(Cbv(2, D3D12_SHADER_VISIBILITY_ALL));
             // The ranges cover an explicit offset of 7, non-zero spaces, combined flags, and
             // UINT_MAX, the count of an unbounded range.
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 3, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC),
                         Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 4, 0, D3D12_DESCRIPTOR_RANGE_FLAG_NONE, 7),
                         Range(D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 2, 5, 2,
                               D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE |
                                   D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE),
                         Range(D3D12_DESCRIPTOR_RANGE_TYPE_UAV, UINT_MAX, 0, 3,
                               D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE)},
                        D3D12_SHADER_VISIBILITY_PIXEL);
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 2, 4)}, D3D12_SHADER_VISIBILITY_ALL);
             d.parameters.push_back(Constants(8, 9, D3D12_SHADER_VISIBILITY_GEOMETRY));
             d.samplers.push_back(Sampler(D3D12_FILTER_ANISOTROPIC, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_PIXEL));
             d.samplers.push_back(Sampler(D3D12_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR,
                                          D3D12_TEXTURE_ADDRESS_MODE_BORDER, 1, D3D12_SHADER_VISIBILITY_PIXEL));
             d.samplers.push_back(Sampler(D3D12_FILTER_MAXIMUM_MIN_MAG_MIP_POINT,
                                          D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE, 1, D3D12_SHADER_VISIBILITY_VERTEX));
         }},
        {"sixty-four DWORDs exactly",
         [](Description& d) {
             // 60 DWORDs of constants, 2 for the root CBV and 1 for each table: 60 + 2 + 1 + 1 =
             // 64, the most a root signature holds.
             d.parameters.push_back(Constants(60, 0, D3D12_SHADER_VISIBILITY_ALL));
             d.parameters.push_back(Cbv(1, D3D12_SHADER_VISIBILITY_ALL));
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0)}, D3D12_SHADER_VISIBILITY_ALL);
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 1)}, D3D12_SHADER_VISIBILITY_ALL);
         }},
    };
}

// Reports a failure with the error text but returns anyway, so a caller that needs the blob must
// check it for null.
ComPtr<ID3DBlob> SerializeOrFail(Description& description)
{
    const D3D12_VERSIONED_ROOT_SIGNATURE_DESC desc = description.Versioned();
    ComPtr<ID3DBlob> blob, errors;
    const HRESULT result = D3D12SerializeVersionedRootSignature(&desc, &blob, &errors);
    EXPECT_EQ(S_OK, result) << Text(errors.Get());
    EXPECT_EQ(nullptr, errors.Get());
    return blob;
}

TEST(RootSignatureBlob, VersionedDescriptionsComeBackAsTheyWent)
{
    // Each case gets a fresh Description, so no case sees what an earlier one built.
    for (const NamedDescription& named : RoundTripCases()) {
        SCOPED_TRACE(named.name);
        Description description;
        named.build(description);
        ComPtr<ID3DBlob> blob = SerializeOrFail(description);
        ASSERT_NE(nullptr, blob.Get());
        RootSignatureLayout layout;
        ASSERT_EQ(S_OK, ParseRootSignatureBlob(blob->GetBufferPointer(), blob->GetBufferSize(), layout));
        // A 1.1 blob keeps the range flags, so they are compared unchanged through KeptFlags.
        ExpectSameLayout(description.Versioned().Desc_1_1, layout, KeptFlags);
    }
}

// The pipelines go through d3dx12, which serializes 1.1 directly or converts to 1.0 first,
// depending on what the device reports.
TEST(RootSignatureBlob, D3dx12SerializesThroughBothVersions)
{
    for (const NamedDescription& named : RoundTripCases()) {
        // Every case is serialized both ways, so the round trip is checked once per case for each
        // version.
        for (const D3D_ROOT_SIGNATURE_VERSION version : {D3D_ROOT_SIGNATURE_VERSION_1_0, D3D_ROOT_SIGNATURE_VERSION_1_1}) {
            SCOPED_TRACE(std::string(named.name) + (version == D3D_ROOT_SIGNATURE_VERSION_1_0 ? " as 1.0" : " as 1.1"));
            Description description;
            named.build(description);
            const D3D12_VERSIONED_ROOT_SIGNATURE_DESC desc = description.Versioned();
            ComPtr<ID3DBlob> blob, errors;
            ASSERT_EQ(S_OK, D3DX12SerializeVersionedRootSignature(&desc, version, &blob, &errors)) << Text(errors.Get());
            RootSignatureLayout layout;
            ASSERT_EQ(S_OK, ParseRootSignatureBlob(blob->GetBufferPointer(), blob->GetBufferSize(), layout));
            // After conversion to 1.0 the range flags are gone, so the expected flags are the
            // defaults that Version10Flags gives.
            ExpectSameLayout(desc.Desc_1_1, layout,
                             version == D3D_ROOT_SIGNATURE_VERSION_1_0 ? Version10Flags : KeptFlags);
        }
    }
}

// The debug interface looks the serializer up in d3d12.dll and calls it with a 1.0 description.
TEST(RootSignatureBlob, Version10DescriptionThroughTheModuleTable)
{
    // GetModuleHandleW does not load a module, so this finds d3d12.dll only if the test process
    // has already loaded it.
    HMODULE d3d12 = GetModuleHandleW(L"d3d12.dll");
    ASSERT_NE(nullptr, d3d12);
    auto serialize = reinterpret_cast<PFN_D3D12_SERIALIZE_ROOT_SIGNATURE>(
        reinterpret_cast<void (*)()>(GetProcAddress(d3d12, "D3D12SerializeRootSignature")));
    ASSERT_NE(nullptr, serialize);
    // Only looked up, not called, to show that the versioned entry point is exported too.
    EXPECT_NE(nullptr, GetProcAddress(d3d12, "D3D12SerializeVersionedRootSignature"));

    D3D12_DESCRIPTOR_RANGE ranges[2] = {};
    ranges[0] = CD3DX12_DESCRIPTOR_RANGE(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0);
    // A UAV range of 2 descriptors from u1 in space 0, at offset 3 from the table start, checked
    // below.
    ranges[1] = CD3DX12_DESCRIPTOR_RANGE(D3D12_DESCRIPTOR_RANGE_TYPE_UAV, 2, 1, 0, 3);
    D3D12_DESCRIPTOR_RANGE samplerRange = CD3DX12_DESCRIPTOR_RANGE(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 1);
    CD3DX12_ROOT_PARAMETER parameters[3];
    parameters[0].InitAsConstants(16, 0, 0, D3D12_SHADER_VISIBILITY_VERTEX);
    parameters[1].InitAsDescriptorTable(2, ranges, D3D12_SHADER_VISIBILITY_PIXEL);
    parameters[2].InitAsDescriptorTable(1, &samplerRange, D3D12_SHADER_VISIBILITY_PIXEL);
    const D3D12_STATIC_SAMPLER_DESC sampler =
        Sampler(D3D12_FILTER_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0, D3D12_SHADER_VISIBILITY_PIXEL);
    const CD3DX12_ROOT_SIGNATURE_DESC desc(3, parameters, 1, &sampler,
                                           D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);

    ComPtr<ID3DBlob> blob;
    ASSERT_EQ(S_OK, serialize(&desc, D3D_ROOT_SIGNATURE_VERSION_1, &blob, nullptr));
    RootSignatureLayout layout;
    ASSERT_EQ(S_OK, ParseRootSignatureBlob(blob->GetBufferPointer(), blob->GetBufferSize(), layout));
    ASSERT_EQ(3u, layout.parameters.size());
    EXPECT_EQ(16u, layout.parameters[0].num32BitValues);
    ASSERT_EQ(2u, layout.parameters[1].ranges.size());
    // A 1.0 description carries no range flags, so the view range comes back with both volatile
    // flags and the sampler range with DESCRIPTORS_VOLATILE only.
    EXPECT_EQ(D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE,
              layout.parameters[1].ranges[0].Flags);
    EXPECT_EQ(D3D12_DESCRIPTOR_RANGE_TYPE_UAV, layout.parameters[1].ranges[1].RangeType);
    EXPECT_EQ(3u, layout.parameters[1].ranges[1].OffsetInDescriptorsFromTableStart);
    ASSERT_EQ(1u, layout.parameters[2].ranges.size());
    EXPECT_EQ(D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE, layout.parameters[2].ranges[0].Flags);
    ASSERT_EQ(1u, layout.staticSamplers.size());
    ExpectSameSampler(sampler, layout.staticSamplers[0]);
}

std::vector<unsigned char> BytesOf(ID3DBlob* blob)
{
    const auto* bytes = static_cast<const unsigned char*>(blob->GetBufferPointer());
    return {bytes, bytes + blob->GetBufferSize()};
}

// Serializes the tables-of-several-ranges-and-static-samplers case, so damage can land in every
// part of the format.
std::vector<unsigned char> ValidBlobBytes()
{
    Description description;
    RoundTripCases()[4].build(description);
    ComPtr<ID3DBlob> blob = SerializeOrFail(description);
    return BytesOf(blob.Get());
}

// layout starts with one parameter, so the checks show that a refusal empties it rather than
// leaving earlier contents.
void ExpectRefused(const std::vector<unsigned char>& bytes)
{
    RootSignatureLayout layout;
    layout.parameters.resize(1);
    EXPECT_EQ(E_INVALIDARG, ParseRootSignatureBlob(bytes.data(), bytes.size(), layout));
    EXPECT_TRUE(layout.parameters.empty());
    EXPECT_TRUE(layout.staticSamplers.empty());
}

// Refusals print a line each; tests that refuse hundreds of blobs keep them out of the log.
class QuietStderr {
public:
    QuietStderr() { testing::internal::CaptureStderr(); }
    ~QuietStderr() { testing::internal::GetCapturedStderr(); }
};

// Writes a 32-bit word at byte word * 4 in the host's byte order, so word 2 covers bytes 8 to 11.
void SetWord(std::vector<unsigned char>& bytes, size_t word, uint32_t value)
{
    std::memcpy(bytes.data() + word * 4, &value, 4);
}

TEST(RootSignatureBlob, TruncatedBlobsAreRefused)
{
    const std::vector<unsigned char> valid = ValidBlobBytes();
    QuietStderr quiet;
    // Every prefix, from 0 bytes to one short of the whole blob, must be refused.
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        // A copy of exactly the prefix, so that reading past it is caught by the sanitizers.
        ExpectRefused(std::vector<unsigned char>(valid.begin(), valid.begin() + static_cast<long>(length)));
    }
}

TEST(RootSignatureBlob, ForeignAndCorruptedBlobsAreRefused)
{
    const std::vector<unsigned char> valid = ValidBlobBytes();
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> corrupt;
    };
    // Each case damages one place in the valid blob, chosen by word index: 1 for the format
    // version, 2 for the byte count, 3 for the flags, 4 and 5 for the parameter and sampler
    // counts, 6 and 7 for the first parameter's type and visibility, 12 and 13 for a range count
    // and type. The trailing-bytes case also fixes the count, so only the four extra zero bytes
    // are wrong.
    const Case cases[] = {
        {"a compiled shader's header", [](auto& b) { std::memcpy(b.data(), "DXBC", 4); }},
        {"an unknown format version", [](auto& b) { SetWord(b, 1, 2); }},
        {"a byte count that disagrees", [](auto& b) { SetWord(b, 2, static_cast<uint32_t>(b.size() + 4)); }},
        {"bytes after the contents", [](auto& b) { b.insert(b.end(), 4, 0); SetWord(b, 2, static_cast<uint32_t>(b.size())); }},
        {"a parameter count past the end", [](auto& b) { SetWord(b, 4, 0x40000000); }},
        {"a sampler count past the end", [](auto& b) { SetWord(b, 5, 0xffffffff); }},
        {"unknown signature flags", [](auto& b) { SetWord(b, 3, 0x80000000); }},
        {"an unknown parameter type", [](auto& b) { SetWord(b, 6, 9); }},
        {"an unknown visibility", [](auto& b) { SetWord(b, 7, 99); }},
        {"a range count past the end", [](auto& b) { SetWord(b, 12, 0x10000000); }},
        {"a range type that is not one", [](auto& b) { SetWord(b, 13, 17); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> bytes = valid;
        c.corrupt(bytes);
        ExpectRefused(bytes);
    }
    // An empty blob is refused, and so is a null pointer with a non-zero size.
    ExpectRefused(std::vector<unsigned char>{});
    RootSignatureLayout layout;
    EXPECT_EQ(E_INVALIDARG, ParseRootSignatureBlob(nullptr, 64, layout));

    // A fixed seed makes the 400 bytes of garbage the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(12345);
    std::vector<unsigned char> garbage(400);
    for (unsigned char& byte : garbage) byte = static_cast<unsigned char>(random());
    ExpectRefused(garbage);
}

// Whatever single byte is damaged, the parser answers without reading outside the blob (the
// sanitizer builds watch this) and any layout it accepts passes the checks again on the way out.
TEST(RootSignatureBlob, DamagedBytesNeverCrashTheParser)
{
    const std::vector<unsigned char> valid = ValidBlobBytes();
    QuietStderr quiet;
    for (size_t i = 0; i < valid.size(); ++i) {
        // Each byte is damaged three ways: the lowest bit, the highest bit and all bits. Either
        // answer is fine; only a crash or a third result fails.
        for (const unsigned char flip : {0x01, 0x80, 0xff}) {
            std::vector<unsigned char> bytes = valid;
            bytes[i] ^= flip;
            RootSignatureLayout layout;
            const HRESULT result = ParseRootSignatureBlob(bytes.data(), bytes.size(), layout);
            EXPECT_TRUE(result == S_OK || result == E_INVALIDARG) << "byte " << i;
        }
    }
}

struct InvalidCase {
    const char* name;
    std::function<void(Description&)> build;
    const char* message;   // a part of the error blob's text
};

std::vector<InvalidCase> InvalidCases()
{
    return {
        {"unknown flags", [](Description& d) { d.rawFlags = 0x1000; },
         "Flags 0x1000 holds unknown bits"},
        {"unknown parameter type",
         [](Description& d) {
             d.parameters.push_back(Cbv(0, D3D12_SHADER_VISIBILITY_ALL));
             // memcpy stores 7, which no root parameter type has, in the enum field.
             const UINT type = 7;
             std::memcpy(&d.parameters[0].ParameterType, &type, sizeof type);
         },
         "root parameter 0: ParameterType 7 is not a root parameter type"},
        {"unknown visibility",
         [](Description& d) {
             d.parameters.push_back(Cbv(0, D3D12_SHADER_VISIBILITY_ALL));
             d.parameters.push_back(Cbv(1, D3D12_SHADER_VISIBILITY_ALL));
             // 9 is past the last shader visibility. The second parameter is the damaged one, so
             // the message must name parameter 1.
             const UINT visibility = 9;
             std::memcpy(&d.parameters[1].ShaderVisibility, &visibility, sizeof visibility);
         },
         "root parameter 1: ShaderVisibility 9 is not a shader visibility"},
        {"a table without ranges", [](Description& d) { d.AddTable({}, D3D12_SHADER_VISIBILITY_ALL); },
         "root parameter 0: the descriptor table has no ranges"},
        {"a range of no descriptors",
         [](Description& d) { d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 0, 0)}, D3D12_SHADER_VISIBILITY_ALL); },
         "root parameter 0, descriptor range 0: NumDescriptors is 0"},
        {"samplers mixed with views",
         [](Description& d) {
             // A table may hold sampler ranges or view ranges, but not both.
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0), Range(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 0)},
                        D3D12_SHADER_VISIBILITY_PIXEL);
         },
         "mixes sampler ranges with CBV/SRV/UAV ranges"},
        {"two promises about the data",
         [](Description& d) {
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0, 0,
                               D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE)},
                        D3D12_SHADER_VISIBILITY_PIXEL);
         },
         "makes more than one promise about the data"},
        {"a sampler range with data flags",
         [](Description& d) {
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, 1, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC)},
                        D3D12_SHADER_VISIBILITY_PIXEL);
         },
         "a sampler range cannot carry DATA flags"},
        {"two root descriptor flags",
         [](Description& d) {
             d.parameters.push_back(Cbv(0, D3D12_SHADER_VISIBILITY_ALL));
             // 0xc is DATA_STATIC_WHILE_SET_AT_EXECUTE (0x4) together with DATA_STATIC (0x8), and
             // a root descriptor takes at most one.
             d.parameters[0].Descriptor.Flags = static_cast<D3D12_ROOT_DESCRIPTOR_FLAGS>(0xc);
         },
         "Descriptor.Flags 0xc is not one root descriptor flag"},
        {"more than 64 DWORDs",
         [](Description& d) {
             // 63 DWORDs of constants plus 2 for the root CBV make 65, one past the limit.
             d.parameters.push_back(Constants(63, 0, D3D12_SHADER_VISIBILITY_ALL));
             d.parameters.push_back(Cbv(1, D3D12_SHADER_VISIBILITY_ALL));
         },
         "the parameters take 65 DWORDs; a root signature holds at most 64"},
        {"one register twice in a stage",
         [](Description& d) {
             // The CBV at b3 is vertex-only, and the table's 4 CBVs from b1 cover b1 to b4 in
             // every stage, so b3 meets itself in the vertex stage.
             d.parameters.push_back(Cbv(3, D3D12_SHADER_VISIBILITY_VERTEX));
             d.AddTable({Range(D3D12_DESCRIPTOR_RANGE_TYPE_CBV, 4, 1)}, D3D12_SHADER_VISIBILITY_ALL);
         },
         "root parameter 0 and root parameter 1, descriptor range 0 both use register b3, space 0, in the same shader stage"},
        {"a static sampler twice",
         [](Description& d) {
             // Both samplers use s2, and ALL includes the pixel stage, so they collide.
             d.samplers.push_back(Sampler(D3D12_FILTER_MIN_MAG_MIP_POINT, D3D12_TEXTURE_ADDRESS_MODE_CLAMP, 2,
                                          D3D12_SHADER_VISIBILITY_ALL));
             d.samplers.push_back(Sampler(D3D12_FILTER_MIN_MAG_MIP_POINT, D3D12_TEXTURE_ADDRESS_MODE_CLAMP, 2,
                                          D3D12_SHADER_VISIBILITY_PIXEL));
         },
         "static sampler 0 and static sampler 1 both use register s2"},
        {"an unknown filter",
         [](Description& d) {
             d.samplers.push_back(Sampler(static_cast<D3D12_FILTER>(0x56), D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_ALL));
         },
         "static sampler 0: Filter 0x56 is not a filter"},
        {"address mode 0",
         [](Description& d) {
             d.samplers.push_back(Sampler(D3D12_FILTER_ANISOTROPIC, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_ALL));
             // Address modes start at WRAP, which is 1, so 0 names none.
             d.samplers[0].AddressV = static_cast<D3D12_TEXTURE_ADDRESS_MODE>(0);
         },
         "static sampler 0: AddressV 0 is not an address mode"},
        {"anisotropy 17",
         [](Description& d) {
             d.samplers.push_back(Sampler(D3D12_FILTER_ANISOTROPIC, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_ALL));
             d.samplers[0].MaxAnisotropy = 17;
         },
         "MaxAnisotropy 17 is outside 1 to 16"},
        {"MinLOD above MaxLOD",
         [](Description& d) {
             d.samplers.push_back(Sampler(D3D12_FILTER_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0,
                                          D3D12_SHADER_VISIBILITY_ALL));
             d.samplers[0].MinLOD = 4.0f;
             d.samplers[0].MaxLOD = 1.0f;
         },
         "MinLOD is above MaxLOD"},
        {"parameters without an array",
         [](Description& d) {
             // tables is emptied, so Versioned finds no entry for this table parameter and leaves
             // its range pointer null while the count says 2.
             d.parameters.push_back(Cbv(0, D3D12_SHADER_VISIBILITY_ALL));
             d.tables.clear();
             d.parameters[0].ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
             d.parameters[0].DescriptorTable = {2, nullptr};
         },
         "root parameter 0: NumDescriptorRanges is 2 but pDescriptorRanges is null"},
    };
}

TEST(RootSignatureBlob, InvalidDescriptionsAreRefusedWithAMessage)
{
    for (const InvalidCase& c : InvalidCases()) {
        SCOPED_TRACE(c.name);
        Description description;
        c.build(description);
        const D3D12_VERSIONED_ROOT_SIGNATURE_DESC desc = description.Versioned();
        ComPtr<ID3DBlob> blob, errors;
        EXPECT_EQ(E_INVALIDARG, D3D12SerializeVersionedRootSignature(&desc, &blob, &errors));
        // A refused description must hand back no blob, only the error blob.
        EXPECT_EQ(nullptr, blob.Get());
        ASSERT_NE(nullptr, errors.Get());
        const char* text = static_cast<const char*>(errors->GetBufferPointer());
        // The last byte of the error blob must be its terminating zero, which Text relies on.
        EXPECT_EQ('\0', text[errors->GetBufferSize() - 1]);
        EXPECT_NE(std::string::npos, std::string(text).find(c.message)) << text;
        EXPECT_EQ(0u, std::string(text).find("D3D12SerializeVersionedRootSignature: ")) << text;
        // Without an error blob the answer is the same.
        EXPECT_EQ(E_INVALIDARG, D3D12SerializeVersionedRootSignature(&desc, &blob, nullptr));
    }
}

TEST(RootSignatureBlob, BadCallsAreRefusedAndNamedOnStderr)
{
    ComPtr<ID3DBlob> blob, errors;
    testing::internal::CaptureStderr();
    // A null description is reported twice: on stderr with a d3d12 prefix, and in the error blob
    // without the prefix.
    EXPECT_EQ(E_INVALIDARG, D3D12SerializeVersionedRootSignature(nullptr, &blob, &errors));
    EXPECT_EQ("d3d12: D3D12SerializeVersionedRootSignature: pRootSignature is null\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ("D3D12SerializeVersionedRootSignature: pRootSignature is null", Text(errors.Get()));

    D3D12_VERSIONED_ROOT_SIGNATURE_DESC unknownVersion{};
    const UINT version = 7;
    // memcpy sets Version to 7, which is not a root signature version.
    std::memcpy(&unknownVersion.Version, &version, sizeof version);
    EXPECT_EQ(E_INVALIDARG, D3D12SerializeVersionedRootSignature(&unknownVersion, &blob, &errors));
    EXPECT_NE(std::string::npos, Text(errors.Get()).find("Version 7"));

    const CD3DX12_ROOT_SIGNATURE_DESC empty(0, nullptr);
    // Asking the 1.0 entry point for version 1.1 is refused, and the error names the versioned
    // function.
    EXPECT_EQ(E_INVALIDARG, D3D12SerializeRootSignature(&empty, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, &errors));
    EXPECT_NE(std::string::npos, Text(errors.Get()).find("D3D12SerializeVersionedRootSignature"));
    // A null blob pointer is refused even for a version the entry point takes.
    EXPECT_EQ(E_INVALIDARG, D3D12SerializeRootSignature(&empty, D3D_ROOT_SIGNATURE_VERSION_1, nullptr, &errors));

    // Two static samplers are counted but there is no array to read them from.
    const CD3DX12_ROOT_SIGNATURE_DESC missingSamplers(0, nullptr, 2, nullptr);
    EXPECT_EQ(E_INVALIDARG, D3D12SerializeRootSignature(&missingSamplers, D3D_ROOT_SIGNATURE_VERSION_1, &blob, &errors));
    EXPECT_EQ("D3D12SerializeRootSignature: NumStaticSamplers is 2 but pStaticSamplers is null", Text(errors.Get()));
}

TEST(Blob, HoldsACopyOrZeroesAndCountsReferences)
{
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    ComPtr<ID3DBlob> copy;
    ASSERT_EQ(S_OK, platform::d3d12::CreateBlob(bytes, sizeof bytes, &copy));
    ASSERT_EQ(sizeof bytes, copy->GetBufferSize());
    EXPECT_EQ(0, std::memcmp(bytes, copy->GetBufferPointer(), sizeof bytes));
    // The blob holds its own copy rather than pointing at the caller's bytes.
    EXPECT_NE(static_cast<const void*>(bytes), copy->GetBufferPointer());

    ComPtr<ID3DBlob> zeroes;
    // A null source with a size gives that many zero bytes.
    ASSERT_EQ(S_OK, platform::d3d12::CreateBlob(nullptr, 3, &zeroes));
    EXPECT_EQ(std::vector<unsigned char>(3, 0), BytesOf(zeroes.Get()));

    ComPtr<ID3DBlob> empty;
    ASSERT_EQ(S_OK, platform::d3d12::CreateBlob(nullptr, 0, &empty));
    EXPECT_EQ(0u, empty->GetBufferSize());
    EXPECT_NE(nullptr, empty->GetBufferPointer());

    ID3D10Blob* asked = nullptr;
    // QueryInterface for ID3D10Blob, which ID3DBlob names, gives the same object with one more
    // reference. Release then returns 1 because copy still holds its own reference.
    ASSERT_EQ(S_OK, copy->QueryInterface(IID_ID3D10Blob, reinterpret_cast<void**>(&asked)));
    EXPECT_EQ(copy.Get(), asked);
    EXPECT_EQ(1u, asked->Release());
    IUnknown* unknown = nullptr;
    ASSERT_EQ(S_OK, copy->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    EXPECT_EQ(1u, unknown->Release());
    // other starts out pointing at itself, so the null check shows that a refused QueryInterface
    // clears the out pointer.
    void* other = &other;
    EXPECT_EQ(E_NOINTERFACE, copy->QueryInterface(IID_ID3D12Device, &other));
    EXPECT_EQ(nullptr, other);

    EXPECT_EQ(E_POINTER, platform::d3d12::CreateBlob(bytes, 1, nullptr));
}

}  // namespace
