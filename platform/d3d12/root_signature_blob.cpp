/*
 * Checks root-signature descriptions and blobs through one LayoutBuilder, and converts between
 * them and a RootSignatureLayout. To serialize, D3D12SerializeRootSignature or
 * D3D12SerializeVersionedRootSignature calls Serialize, which calls Build; Build feeds flags,
 * parameters, ranges and static samplers to the builder as raw numbers and ends with Finish.
 * Encode then writes the layout as 32-bit words, and CreateBlob wraps them. To parse,
 * ParseRootSignatureBlob calls Decode, which reads those words back through the same builder
 * calls, so a blob passes the same checks as a description. Each builder step stops at the first
 * fault and keeps its message, and Refuse reports it and turns it into E_INVALIDARG.
 */
#include "d3d12/root_signature_blob.h"

#include "d3d12/blob.h"
#include "unimplemented.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace platform::d3d12 {
namespace {

// Words are copied straight between memory and the blob in both directions, so the host's byte
// order is the blob's byte order.
static_assert(std::endian::native == std::endian::little, "the blob format is little-endian");

constexpr uint32_t kMagic = 0x4753524c;   // the bytes "LRSG"
// Decode refuses any other version.
constexpr uint32_t kFormatVersion = 1;
// The header holds the magic, the format version, the total byte count, the flags, the parameter
// count and the static sampler count.
constexpr size_t kHeaderWords = 6;
// A range is RangeType, NumDescriptors, BaseShaderRegister, RegisterSpace, Flags and
// OffsetInDescriptorsFromTableStart, in that order in both Encode and Decode.
constexpr size_t kRangeWords = 6;
constexpr size_t kSamplerWords = 13;
// A static sampler is stored as its raw struct, and this assert ties the word count to the
// struct's size.
static_assert(sizeof(D3D12_STATIC_SAMPLER_DESC) == kSamplerWords * sizeof(uint32_t));

constexpr uint64_t kMaxRootDwords = 64;   // what Direct3D 12 lets a root signature take
// Signature flag bits outside this mask are refused.
constexpr UINT kKnownSignatureFlags = 0xfff;
// The promises about the data; a range may hold at most one of them.
constexpr UINT kRangeDataFlags = D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE |
                                 D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE |
                                 D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC;
// Range flag bits outside these are refused.
constexpr UINT kKnownRangeFlags = D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | kRangeDataFlags |
                                  D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_STATIC_KEEPING_BUFFER_BOUNDS_CHECKS;
// Root descriptor flags of a 1.1 parameter; at most one may be set.
constexpr UINT kKnownRootDescriptorFlags = D3D12_ROOT_DESCRIPTOR_FLAG_DATA_VOLATILE |
                                           D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC_WHILE_SET_AT_EXECUTE |
                                           D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC;

// Enumerations are read as plain numbers: a caller's (or a blob's) value may be one the enumeration
// does not hold, and loading that through the enumeration type is undefined.
template <class Enum>
UINT Raw(const Enum& value)
{
    static_assert(sizeof(Enum) == sizeof(UINT));
    UINT raw;
    std::memcpy(&raw, &value, sizeof raw);
    return raw;
}

std::string Hex(UINT value)
{
    // Room for "0x", eight hex digits and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// bits & (bits - 1) clears the lowest set bit: 0 and 0b0100 pass, while 0b0110 leaves 0b0100 and
// fails.
bool SingleBitOrNone(UINT bits) { return (bits & (bits - 1)) == 0; }

bool KnownFilter(UINT filter)
{
    // Filters are a reduction (bits 7-8) over one of nine min/mag/mip combinations.
    if (filter >= 0x200) return false;
    // Example: 0x181 & ~0x180 is 0x01, which is accepted; 0x02 is not in the list, and anything
    // from 0x200 up was refused above.
    switch (filter & ~0x180u) {
    case 0x00: case 0x01: case 0x04: case 0x05: case 0x10: case 0x11: case 0x14: case 0x15: case 0x55:
        return true;
    default:
        return false;
    }
}

// Compares with the reduction bits masked off, so anisotropic filters of any reduction match.
bool Anisotropic(UINT filter) { return (filter & ~0x180u) == D3D12_FILTER_ANISOTROPIC; }

// The register classes, in the order of their letters below.
enum RegisterClass { kCbv, kSrv, kUav, kSampler };
// Indexed by RegisterClass when a fault message names a register.
constexpr char kRegisterLetter[] = {'b', 't', 'u', 's'};

RegisterClass ClassOfRange(D3D12_DESCRIPTOR_RANGE_TYPE type)
{
    switch (type) {
    case D3D12_DESCRIPTOR_RANGE_TYPE_SRV: return kSrv;
    case D3D12_DESCRIPTOR_RANGE_TYPE_UAV: return kUav;
    case D3D12_DESCRIPTOR_RANGE_TYPE_CBV: return kCbv;
    // Sampler is the fallback, and Range has already refused range types above SAMPLER.
    default: return kSampler;
    }
}

RegisterClass ClassOfParameter(D3D12_ROOT_PARAMETER_TYPE type)
{
    switch (type) {
    case D3D12_ROOT_PARAMETER_TYPE_SRV: return kSrv;
    case D3D12_ROOT_PARAMETER_TYPE_UAV: return kUav;
    // Only root CBV, SRV and UAV parameters reach this; root constants use kCbv directly.
    default: return kCbv;
    }
}

// Registers one parameter, range or static sampler takes, to find two that claim the same
// register for the same stage (they would be one binding in the shader).
struct RegisterUse {
    RegisterClass registerClass;
    UINT space;
    // Inclusive register bounds, held in 64 bits so that an unbounded range can end at UINT_MAX
    // without wrapping.
    uint64_t first, last;
    D3D12_SHADER_VISIBILITY visibility;
    // Names the parameter, range or sampler in the fault message.
    std::string where;
};

// Two uses collide when some stage sees both (equal visibility, or either one ALL), they share a
// class and a space, and their closed intervals meet. Two different visibilities, neither of them
// ALL, never collide. Example: t0-t3 visible to PIXEL and t2 visible to ALL collide.
bool Overlap(const RegisterUse& a, const RegisterUse& b)
{
    const bool sameStage = a.visibility == b.visibility || a.visibility == D3D12_SHADER_VISIBILITY_ALL ||
                           b.visibility == D3D12_SHADER_VISIBILITY_ALL;
    return sameStage && a.registerClass == b.registerClass && a.space == b.space && a.first <= b.last &&
           b.first <= a.last;
}

std::string ParameterName(size_t index) { return "root parameter " + std::to_string(index); }

std::string RangeName(size_t parameter, size_t range)
{
    return ParameterName(parameter) + ", descriptor range " + std::to_string(range);
}

std::string SamplerName(size_t index) { return "static sampler " + std::to_string(index); }

// Builds a layout from raw values, checking each as it comes, so that descriptions and blobs pass
// the same checks. The first fault found stops the build and is kept in `fault`.
class LayoutBuilder {
public:
    // The message of the first fault; it stays empty while every step passes.
    std::string fault;
    // Grows with each accepted step. After a fault it may hold a partial list, and neither
    // Serialize nor ParseRootSignatureBlob uses it then.
    RootSignatureLayout layout;

    bool Flags(UINT raw)
    {
        if ((raw & ~kKnownSignatureFlags) != 0) return Fail("Flags " + Hex(raw) + " holds unknown bits");
        layout.flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(raw);
        return true;
    }

    // Checks the type and visibility numbers before appending, so a refused parameter leaves the
    // list as it was; the name uses the index the parameter would have had.
    bool Parameter(UINT type, UINT visibility)
    {
        const std::string where = ParameterName(layout.parameters.size());
        // The type enumeration ends at UAV, and every root parameter type lies at or below it.
        if (type > D3D12_ROOT_PARAMETER_TYPE_UAV) {
            return Fail(where + ": ParameterType " + std::to_string(type) + " is not a root parameter type");
        }
        if (visibility > D3D12_SHADER_VISIBILITY_MESH) {
            return Fail(where + ": ShaderVisibility " + std::to_string(visibility) + " is not a shader visibility");
        }
        RootParameterLayout& parameter = layout.parameters.emplace_back();
        parameter.type = static_cast<D3D12_ROOT_PARAMETER_TYPE>(type);
        parameter.visibility = static_cast<D3D12_SHADER_VISIBILITY>(visibility);
        return true;
    }

    // For root constants and root descriptors, after Parameter().
    void Registers(UINT shaderRegister, UINT registerSpace, UINT num32BitValues)
    {
        // Fills in the parameter that Parameter() just appended. It has no checks of its own, so
        // any register values pass here.
        RootParameterLayout& parameter = layout.parameters.back();
        parameter.shaderRegister = shaderRegister;
        parameter.registerSpace = registerSpace;
        parameter.num32BitValues = num32BitValues;
    }

    // For descriptor tables, after Parameter().
    bool Range(UINT type, UINT count, UINT baseRegister, UINT space, UINT flags, UINT offset)
    {
        // Appends to the last parameter, which must be the table that Parameter() just added.
        RootParameterLayout& parameter = layout.parameters.back();
        const std::string where = RangeName(layout.parameters.size() - 1, parameter.ranges.size());
        if (type > D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER) {
            return Fail(where + ": RangeType " + std::to_string(type) + " is not a descriptor range type");
        }
        // An empty range is refused. UINT_MAX means unbounded and skips the overflow check below.
        if (count == 0) return Fail(where + ": NumDescriptors is 0");
        // Computed in 64 bits: base 0xFFFFFFFE with 2 descriptors ends at 0xFFFFFFFF and passes,
        // while 3 descriptors would end past UINT_MAX and are refused.
        if (count != UINT_MAX && uint64_t{baseRegister} + count - 1 > UINT_MAX) {
            return Fail(where + ": registers from " + std::to_string(baseRegister) + " for " +
                        std::to_string(count) + " descriptors run past the last register");
        }
        if ((flags & ~kKnownRangeFlags) != 0) return Fail(where + ": Flags " + Hex(flags) + " holds unknown bits");
        // Only the DATA bits are masked in, so one DATA bit together with descriptor bits passes,
        // but two DATA bits fail.
        if (!SingleBitOrNone(flags & kRangeDataFlags)) {
            return Fail(where + ": Flags " + Hex(flags) + " makes more than one promise about the data");
        }
        if (type == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER && (flags & kRangeDataFlags) != 0) {
            return Fail(where + ": a sampler range cannot carry DATA flags");
        }
        // These two promises about the descriptors contradict each other.
        if ((flags & D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE) != 0 &&
            (flags & D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_STATIC_KEEPING_BUFFER_BOUNDS_CHECKS) != 0) {
            return Fail(where + ": descriptors cannot be both volatile and static");
        }
        // Value-initialised, so no field is left unset before the range is stored.
        D3D12_DESCRIPTOR_RANGE1 range{};
        range.RangeType = static_cast<D3D12_DESCRIPTOR_RANGE_TYPE>(type);
        range.NumDescriptors = count;
        range.BaseShaderRegister = baseRegister;
        range.RegisterSpace = space;
        range.Flags = static_cast<D3D12_DESCRIPTOR_RANGE_FLAGS>(flags);
        range.OffsetInDescriptorsFromTableStart = offset;
        parameter.ranges.push_back(range);
        return true;
    }

    bool Sampler(const uint32_t (&words)[kSamplerWords])
    {
        const std::string where = SamplerName(layout.staticSamplers.size());
        // sampler is filled only by the memcpy below, after every enumerated word has been checked
        // as a plain number.
        D3D12_STATIC_SAMPLER_DESC sampler;
        const UINT filter = words[0];
        if (!KnownFilter(filter)) return Fail(where + ": Filter " + Hex(filter) + " is not a filter");
        static const char* const kAddressNames[] = {"AddressU", "AddressV", "AddressW"};
        for (int axis = 0; axis < 3; ++axis) {
            // words[1] to words[3] are AddressU, AddressV and AddressW; any value outside WRAP to
            // MIRROR_ONCE is refused.
            const UINT mode = words[1 + axis];
            if (mode < D3D12_TEXTURE_ADDRESS_MODE_WRAP || mode > D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE) {
                return Fail(where + ": " + kAddressNames[axis] + " " + std::to_string(mode) +
                            " is not an address mode");
            }
        }
        const UINT maxAnisotropy = words[5];
        // 0 is allowed for filters that do not use anisotropy; anything above 16 is refused for
        // every filter.
        if (maxAnisotropy > 16 || (Anisotropic(filter) && maxAnisotropy == 0)) {
            return Fail(where + ": MaxAnisotropy " + std::to_string(maxAnisotropy) + " is outside 1 to 16");
        }
        // words[6] is ComparisonFunc and words[7] is BorderColor; only their upper bounds are
        // checked.
        if (words[6] > D3D12_COMPARISON_FUNC_ALWAYS) {
            return Fail(where + ": ComparisonFunc " + std::to_string(words[6]) + " is not a comparison");
        }
        if (words[7] > D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE_UINT) {
            return Fail(where + ": BorderColor " + std::to_string(words[7]) + " is not a static border colour");
        }
        if (words[12] > D3D12_SHADER_VISIBILITY_MESH) {
            return Fail(where + ": ShaderVisibility " + std::to_string(words[12]) + " is not a shader visibility");
        }
        std::memcpy(&sampler, words, sizeof sampler);
        // Written as a negated <=, so a NaN in either bound fails too.
        if (!(sampler.MinLOD <= sampler.MaxLOD)) return Fail(where + ": MinLOD is above MaxLOD");
        layout.staticSamplers.push_back(sampler);
        return true;
    }

    // The checks that need the whole signature.
    bool Finish()
    {
        // The root cost in DWORDs is 1 for a table, one per value for root constants, and 2 for a
        // root descriptor. Example: 60 constants, two tables and one root CBV make 60 + 2 + 2 =
        // 64, the limit; one more table makes 65, which is refused.
        uint64_t dwords = 0;
        std::vector<RegisterUse> uses;
        for (size_t index = 0; index < layout.parameters.size(); ++index) {
            const RootParameterLayout& parameter = layout.parameters[index];
            switch (parameter.type) {
            case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: {
                dwords += 1;
                if (parameter.ranges.empty()) return Fail(ParameterName(index) + ": the descriptor table has no ranges");
                // The first range decides the table's kind, and every later range must match it.
                const bool samplers = parameter.ranges.front().RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER;
                for (size_t range = 0; range < parameter.ranges.size(); ++range) {
                    const D3D12_DESCRIPTOR_RANGE1& r = parameter.ranges[range];
                    if ((r.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER) != samplers) {
                        return Fail(ParameterName(index) +
                                    ": the descriptor table mixes sampler ranges with CBV/SRV/UAV ranges");
                    }
                    // An unbounded range claims every register from its base upward.
                    const uint64_t last =
                        r.NumDescriptors == UINT_MAX ? UINT_MAX : uint64_t{r.BaseShaderRegister} + r.NumDescriptors - 1;
                    uses.push_back({ClassOfRange(r.RangeType), r.RegisterSpace, r.BaseShaderRegister, last,
                                    parameter.visibility, RangeName(index, range)});
                }
                break;
            }
            case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
                dwords += parameter.num32BitValues;
                uses.push_back({kCbv, parameter.registerSpace, parameter.shaderRegister, parameter.shaderRegister,
                                parameter.visibility, ParameterName(index)});
                break;
            default:
                // Root CBV, SRV and UAV parameters each take two DWORDs.
                dwords += 2;
                uses.push_back({ClassOfParameter(parameter.type), parameter.registerSpace, parameter.shaderRegister,
                                parameter.shaderRegister, parameter.visibility, ParameterName(index)});
                break;
            }
        }
        if (dwords > kMaxRootDwords) {
            return Fail("the parameters take " + std::to_string(dwords) + " DWORDs; a root signature holds at most " +
                        std::to_string(kMaxRootDwords));
        }
        // Static samplers cost no DWORDs, but they still take part in the register check.
        for (size_t index = 0; index < layout.staticSamplers.size(); ++index) {
            const D3D12_STATIC_SAMPLER_DESC& sampler = layout.staticSamplers[index];
            uses.push_back({kSampler, sampler.RegisterSpace, sampler.ShaderRegister, sampler.ShaderRegister,
                            sampler.ShaderVisibility, SamplerName(index)});
        }
        // Every pair is compared, and the first collision in the order parameters, ranges,
        // samplers is reported. The register named is the larger of the two starts, which lies in
        // both intervals: t0-t3 against t2 reports t2.
        for (size_t a = 0; a < uses.size(); ++a) {
            for (size_t b = a + 1; b < uses.size(); ++b) {
                if (!Overlap(uses[a], uses[b])) continue;
                const uint64_t shared = std::max(uses[a].first, uses[b].first);
                return Fail(uses[a].where + " and " + uses[b].where + " both use register " +
                            kRegisterLetter[uses[a].registerClass] + std::to_string(shared) + ", space " +
                            std::to_string(uses[a].space) + ", in the same shader stage");
            }
        }
        return true;
    }

    // Returns false, so callers can write return Fail(...).
    bool Fail(std::string message)
    {
        fault = std::move(message);
        return false;
    }
};

// Range flags Direct3D 12 assumes for a 1.0 description: nothing is promised.
UINT Version10RangeFlags(UINT rangeType)
{
    if (rangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER) return D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE;
    return D3D12_DESCRIPTOR_RANGE_FLAG_DESCRIPTORS_VOLATILE | D3D12_DESCRIPTOR_RANGE_FLAG_DATA_VOLATILE;
}

bool AddSamplers(LayoutBuilder& builder, UINT count, const D3D12_STATIC_SAMPLER_DESC* samplers)
{
    // A null array is a fault only when the count is nonzero. Each sampler is copied into words,
    // so Sampler checks raw numbers and never loads an enumeration value.
    if (count != 0 && samplers == nullptr) {
        return builder.Fail("NumStaticSamplers is " + std::to_string(count) + " but pStaticSamplers is null");
    }
    for (UINT index = 0; index < count; ++index) {
        uint32_t words[kSamplerWords];
        std::memcpy(words, &samplers[index], sizeof words);
        if (!builder.Sampler(words)) return false;
    }
    return true;
}

// Parameters of either version; Range and Descriptor tell them apart.
template <class Parameter>
bool AddParameters(LayoutBuilder& builder, UINT count, const Parameter* parameters)
{
    if (count != 0 && parameters == nullptr) {
        return builder.Fail("NumParameters is " + std::to_string(count) + " but pParameters is null");
    }
    // Chosen at compile time: range flags and root descriptor flags exist only in the 1.1
    // structures.
    constexpr bool version11 = std::is_same_v<Parameter, D3D12_ROOT_PARAMETER1>;
    for (UINT index = 0; index < count; ++index) {
        const Parameter& parameter = parameters[index];
        const UINT type = Raw(parameter.ParameterType);
        // Type and visibility are checked before the union is read, so an unknown type never
        // reaches the switch.
        if (!builder.Parameter(type, Raw(parameter.ShaderVisibility))) return false;
        switch (type) {
        case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: {
            const auto& table = parameter.DescriptorTable;
            if (table.NumDescriptorRanges != 0 && table.pDescriptorRanges == nullptr) {
                return builder.Fail(ParameterName(index) + ": NumDescriptorRanges is " +
                                    std::to_string(table.NumDescriptorRanges) + " but pDescriptorRanges is null");
            }
            for (UINT r = 0; r < table.NumDescriptorRanges; ++r) {
                const auto& range = table.pDescriptorRanges[r];
                const UINT rangeType = Raw(range.RangeType);
                UINT flags;
                if constexpr (version11) {
                    flags = Raw(range.Flags);
                } else {
                    // 1.0 ranges carry no flags, so the 1.0 defaults are supplied and then checked
                    // like any other flags.
                    flags = Version10RangeFlags(rangeType);
                }
                if (!builder.Range(rangeType, range.NumDescriptors, range.BaseShaderRegister, range.RegisterSpace,
                                   flags, range.OffsetInDescriptorsFromTableStart)) {
                    return false;
                }
            }
            break;
        }
        case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
            builder.Registers(parameter.Constants.ShaderRegister, parameter.Constants.RegisterSpace,
                              parameter.Constants.Num32BitValues);
            break;
        // A CBV, SRV or UAV, since Parameter() has refused every type above UAV.
        default:
            if constexpr (version11) {
                const UINT flags = Raw(parameter.Descriptor.Flags);
                // Only known bits, and at most one of them.
                if ((flags & ~kKnownRootDescriptorFlags) != 0 || !SingleBitOrNone(flags)) {
                    return builder.Fail(ParameterName(index) + ": Descriptor.Flags " + Hex(flags) +
                                        " is not one root descriptor flag");
                }
            }
            // Root descriptors hold no 32-bit values.
            builder.Registers(parameter.Descriptor.ShaderRegister, parameter.Descriptor.RegisterSpace, 0);
            break;
        }
    }
    return true;
}

template <class Description>
bool Build(LayoutBuilder& builder, const Description& description)
{
    // && stops at the first failing step and leaves its message in fault, so Finish runs only on a
    // complete layout.
    return builder.Flags(Raw(description.Flags)) &&
           AddParameters(builder, description.NumParameters, description.pParameters) &&
           AddSamplers(builder, description.NumStaticSamplers, description.pStaticSamplers) && builder.Finish();
}

std::vector<uint32_t> Encode(const RootSignatureLayout& layout)
{
    // Header words, in the order Decode reads them.
    std::vector<uint32_t> words = {kMagic,
                                   kFormatVersion,
                                   0,   // the byte count, once known
                                   static_cast<uint32_t>(layout.flags),
                                   static_cast<uint32_t>(layout.parameters.size()),
                                   static_cast<uint32_t>(layout.staticSamplers.size())};
    for (const RootParameterLayout& parameter : layout.parameters) {
        // Each parameter starts with its type and visibility, and its body depends on the type: a
        // table gives its range count and then six words per range, root constants give three
        // words, and root descriptors give two.
        words.push_back(parameter.type);
        words.push_back(parameter.visibility);
        switch (parameter.type) {
        case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE:
            words.push_back(static_cast<uint32_t>(parameter.ranges.size()));
            for (const D3D12_DESCRIPTOR_RANGE1& range : parameter.ranges) {
                words.insert(words.end(), {static_cast<uint32_t>(range.RangeType), range.NumDescriptors,
                                           range.BaseShaderRegister, range.RegisterSpace,
                                           static_cast<uint32_t>(range.Flags), range.OffsetInDescriptorsFromTableStart});
            }
            break;
        case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
            words.insert(words.end(), {parameter.shaderRegister, parameter.registerSpace, parameter.num32BitValues});
            break;
        default:
            words.insert(words.end(), {parameter.shaderRegister, parameter.registerSpace});
            break;
        }
    }
    for (const D3D12_STATIC_SAMPLER_DESC& sampler : layout.staticSamplers) {
        uint32_t samplerWords[kSamplerWords];
        std::memcpy(samplerWords, &sampler, sizeof samplerWords);
        // Samplers follow all the parameters, each as its 13 raw words.
        words.insert(words.end(), std::begin(samplerWords), std::end(samplerWords));
    }
    // The byte count of the whole blob, header included. Example: one root-constants parameter and
    // no samplers give 6 + 2 + 3 = 11 words, which is 44 bytes.
    words[2] = static_cast<uint32_t>(words.size() * sizeof(uint32_t));
    return words;
}

// Hands out the words of a blob one by one, never past its end.
class WordReader {
public:
    // Reads whole words only: the count is size / 4, so trailing bytes that do not fill a word are
    // never read.
    WordReader(const void* data, size_t words) : bytes_(static_cast<const unsigned char*>(data)), left_(words) {}

    bool Next(uint32_t& word)
    {
        if (left_ == 0) return false;
        // Uses memcpy rather than a pointer cast, so the blob need not be 4-byte aligned.
        std::memcpy(&word, bytes_, sizeof word);
        bytes_ += sizeof word;
        --left_;
        return true;
    }
    size_t Left() const { return left_; }

private:
    const unsigned char* bytes_;
    size_t left_;
};

bool Decode(const void* data, SIZE_T size, LayoutBuilder& builder)
{
    if (data == nullptr) return builder.Fail("the blob pointer is null");
    // All six header words must be present before any is read, which is why the header reads below
    // ignore the result of Next.
    if (size < kHeaderWords * sizeof(uint32_t)) {
        return builder.Fail("the blob is " + std::to_string(size) + " bytes, shorter than a root signature header");
    }
    WordReader reader(data, size / sizeof(uint32_t));
    uint32_t header[kHeaderWords];
    for (uint32_t& word : header) reader.Next(word);
    if (header[0] != kMagic) return builder.Fail("the blob is not a root signature made by D3D12SerializeRootSignature");
    if (header[1] != kFormatVersion) {
        return builder.Fail("the blob's format version " + std::to_string(header[1]) + " is not known");
    }
    // The stored byte count must match the given size exactly.
    if (header[2] != size) {
        return builder.Fail("the blob is " + std::to_string(size) + " bytes but says it is " +
                            std::to_string(header[2]));
    }
    const uint32_t parameterCount = header[4];
    const uint32_t samplerCount = header[5];
    const auto truncated = [&builder] { return builder.Fail("the blob ends inside its contents"); };
    // Each parameter takes at least two words: a count that cannot fit is refused before anything
    // is reserved for it.
    if (uint64_t{parameterCount} * 2 + uint64_t{samplerCount} * kSamplerWords > reader.Left()) return truncated();
    // Flags are checked before the parameters, just as Build does for descriptions.
    if (!builder.Flags(header[3])) return false;

    for (uint32_t index = 0; index < parameterCount; ++index) {
        uint32_t type, visibility;
        if (!reader.Next(type) || !reader.Next(visibility)) return truncated();
        // The type is checked before its body is read, so an unknown type stops decoding instead
        // of guessing a length.
        if (!builder.Parameter(type, visibility)) return false;
        if (type == D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE) {
            uint32_t rangeCount;
            if (!reader.Next(rangeCount)) return truncated();
            // The whole range list must be present before anything is reserved for it, which also
            // lets the range reads below ignore the result of Next.
            if (uint64_t{rangeCount} * kRangeWords > reader.Left()) return truncated();
            builder.layout.parameters.back().ranges.reserve(rangeCount);
            for (uint32_t r = 0; r < rangeCount; ++r) {
                uint32_t w[kRangeWords] = {};
                for (uint32_t& word : w) reader.Next(word);
                if (!builder.Range(w[0], w[1], w[2], w[3], w[4], w[5])) return false;
            }
        } else {
            const bool constants = type == D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
            uint32_t shaderRegister, space, values = 0;
            // Root constants carry a third word, and root descriptors leave values at 0.
            if (!reader.Next(shaderRegister) || !reader.Next(space) || (constants && !reader.Next(values))) {
                return truncated();
            }
            builder.Registers(shaderRegister, space, values);
        }
    }
    for (uint32_t index = 0; index < samplerCount; ++index) {
        uint32_t words[kSamplerWords];
        for (uint32_t& word : words) {
            if (!reader.Next(word)) return truncated();
        }
        if (!builder.Sampler(words)) return false;
    }
    // Words left over after the last sampler are refused.
    if (reader.Left() != 0) return builder.Fail("the blob has bytes after its contents");
    // The DWORD limit and register overlaps are checked last, just as for descriptions.
    return builder.Finish();
}

// Every fault ends here. It is passed to ReportUnimplemented and, when errorBlob is given, written
// as "call: fault" into a text blob; the result is always E_INVALIDARG.
HRESULT Refuse(const char* call, const std::string& fault, ID3DBlob** errorBlob)
{
    platform::ReportUnimplemented("d3d12", call, fault);
    if (errorBlob != nullptr) CreateTextBlob(std::string(call) + ": " + fault, errorBlob);
    return E_INVALIDARG;
}

template <class Fill>
HRESULT Serialize(const char* call, ID3DBlob** blob, ID3DBlob** errorBlob, Fill fill)
{
    // *errorBlob is cleared first and *blob is cleared before building, so a refused call leaves
    // *blob null, and *errorBlob null unless Refuse fills it.
    if (errorBlob != nullptr) *errorBlob = nullptr;
    if (blob == nullptr) return Refuse(call, "ppBlob is null", errorBlob);
    *blob = nullptr;
    LayoutBuilder builder;
    if (!fill(builder)) return Refuse(call, builder.fault, errorBlob);
    const std::vector<uint32_t> words = Encode(builder.layout);
    // The result of CreateBlob is returned unchanged.
    return CreateBlob(words.data(), words.size() * sizeof(uint32_t), blob);
}

}  // namespace

HRESULT ParseRootSignatureBlob(const void* data, SIZE_T size, RootSignatureLayout& layout)
{
    // Cleared first, so a failed parse hands back an empty layout.
    layout = {};
    LayoutBuilder builder;
    // Parsing asks for no error blob, so the fault only goes to ReportUnimplemented.
    if (!Decode(data, size, builder)) return Refuse("CreateRootSignature", builder.fault, nullptr);
    layout = std::move(builder.layout);
    return S_OK;
}

}  // namespace platform::d3d12

using platform::d3d12::LayoutBuilder;

HRESULT WINAPI D3D12SerializeRootSignature(const D3D12_ROOT_SIGNATURE_DESC* pRootSignature,
                                           D3D_ROOT_SIGNATURE_VERSION Version, ID3DBlob** ppBlob,
                                           ID3DBlob** ppErrorBlob)
{
    const UINT version = platform::d3d12::Raw(Version);
    return platform::d3d12::Serialize(
        "D3D12SerializeRootSignature", ppBlob, ppErrorBlob, [&](LayoutBuilder& builder) {
            // This entry point takes only version 1.0; the message points 1.1 callers to the
            // versioned call.
            if (version != D3D_ROOT_SIGNATURE_VERSION_1_0) {
                return builder.Fail("Version " + std::to_string(version) +
                                    " is not D3D_ROOT_SIGNATURE_VERSION_1; later versions go through "
                                    "D3D12SerializeVersionedRootSignature");
            }
            if (pRootSignature == nullptr) return builder.Fail("pRootSignature is null");
            return platform::d3d12::Build(builder, *pRootSignature);
        });
}

HRESULT WINAPI D3D12SerializeVersionedRootSignature(const D3D12_VERSIONED_ROOT_SIGNATURE_DESC* pRootSignature,
                                                    ID3DBlob** ppBlob, ID3DBlob** ppErrorBlob)
{
    return platform::d3d12::Serialize(
        "D3D12SerializeVersionedRootSignature", ppBlob, ppErrorBlob, [&](LayoutBuilder& builder) {
            if (pRootSignature == nullptr) return builder.Fail("pRootSignature is null");
            const UINT version = platform::d3d12::Raw(pRootSignature->Version);
            // 1.0 and 1.1 descriptions share Build, and AddParameters picks the version from the
            // parameter type.
            switch (version) {
            case D3D_ROOT_SIGNATURE_VERSION_1_0:
                return platform::d3d12::Build(builder, pRootSignature->Desc_1_0);
            case D3D_ROOT_SIGNATURE_VERSION_1_1:
                return platform::d3d12::Build(builder, pRootSignature->Desc_1_1);
            default:
                return builder.Fail("Version " + std::to_string(version) + " is not a root signature version known here");
            }
        });
}
