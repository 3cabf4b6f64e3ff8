// ID3D12RootSignature: the Vulkan descriptor-set layout and pipeline layout of a serialized root
// signature. Registers become bindings by stage and class (RegisterBinding in hlsl_compiler.h), so
// one register may mean different things in the two stages; a parameter visible to all stages
// feeds both stages' bindings. Static samplers are immutable samplers.
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <vector>

namespace platform::d3d12 {

struct RootParameterLayout;
struct RootSignatureLayout;

// The most 32-bit values one root-constants parameter holds.
constexpr uint32_t kMaxRootConstants = 64;

class RootSignature final : public DeviceChild<ID3D12RootSignature> {
public:
    static HRESULT Create(Device* device, const void* blob, SIZE_T size, RootSignature** made);

    enum class ParameterKind { Table, Constants, ConstantBuffer };
    struct Parameter {
        ParameterKind kind = ParameterKind::Table;
        uint32_t num32BitValues = 0;
    };
    // One Vulkan binding fed by a root parameter; for a table, the descriptor at tableOffset
    // from the table's start. Root CBVs and root constants are dynamic uniform buffers. Slots are
    // in binding order, the order of the dynamic offsets.
    struct Slot {
        uint32_t binding = 0;
        VkDescriptorType type = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        uint32_t parameter = 0;
        uint32_t tableOffset = 0;
    };

    const std::vector<Parameter>& Parameters() const { return parameters_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    uint32_t DynamicCount() const { return dynamicCount_; }
    VkDescriptorSetLayout SetLayout() const { return setLayout_; }
    VkPipelineLayout PipelineLayout() const { return pipelineLayout_; }

private:
    explicit RootSignature(Device* device) : DeviceChild(device) {}
    ~RootSignature() override;

    // The steps of Create, each a kind of root parameter or the layouts made from them all.
    struct Bindings;
    HRESULT Build(const RootSignatureLayout& layout);
    HRESULT AddRootValues(uint32_t index, const RootParameterLayout& parameter, Bindings& bindings);
    HRESULT AddTable(uint32_t index, const RootParameterLayout& parameter, Bindings& bindings);
    void CreateLayouts(const Bindings& bindings);

    std::vector<Parameter> parameters_;
    std::vector<Slot> slots_;
    uint32_t dynamicCount_ = 0;
    VkDescriptorSetLayout setLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout_ = VK_NULL_HANDLE;
};

RootSignature* AsRootSignature(ID3D12RootSignature* signature);

}  // namespace platform::d3d12
