// The root arguments of a command list and the descriptor set a draw binds them with. Root
// constants go to the allocator's ring; root constant buffers and root constants are dynamic
// uniform buffers, so a move within the buffer the set describes is only a new dynamic offset;
// descriptor tables are read from their heap into a new set.
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <array>
#include <vector>

namespace platform::d3d12 {

class CommandAllocator;
class PipelineState;
class Resource;
class RootSignature;

// What the writer needs of its command list: a texture named by a table brought to a state
// shaders read it in (Direct3D 12 promotes a COMMON texture implicitly), and the layout it is in.
class ShaderReadPromotion {
public:
    virtual VkImageLayout ReadLayout(Resource* resource) = 0;

protected:
    ~ShaderReadPromotion() = default;
};

class DescriptorSetWriter {
public:
    struct RootArgument {
        bool set = false;
        VkBuffer buffer = VK_NULL_HANDLE;  // root CBV or root constants: where the data is
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;             // of the whole buffer
        UINT64 table = 0;
        bool constantsChanged = true;
        std::array<uint32_t, 64> constants{};
    };

    // Forgets every argument and the set: a new signature, or none.
    void Reset(const RootSignature* signature);
    size_t Count() const { return arguments_.size(); }
    RootArgument& Argument(size_t index) { return arguments_[index]; }

    // Changed root constants into the ring.
    void WriteRootConstants(CommandAllocator& allocator);
    // Whether the last set written can carry the root buffers as they are now with new dynamic
    // offsets: same buffers, and each bound range still inside it and as long as `pipeline` reads.
    bool SetCarriesRootBuffers(const PipelineState* pipeline) const;
    // The dynamic offsets for the root buffers as they are now, into the last set written.
    void UpdateDynamicOffsets();
    // A new set from the allocator with every slot written from the arguments; `call` names the
    // draw in what is reported about an unreadable texture.
    void WriteSet(CommandAllocator& allocator, const PipelineState* pipeline, ShaderReadPromotion& reads,
                  const char* call);
    // Whether every table slot of the last set written still holds what its table and the states
    // of its textures give now: after barriers, most sets need not be written again.
    bool TablesReadAsWritten() const;

    VkDescriptorSet Set() const { return set_; }
    const std::vector<uint32_t>& DynamicOffsets() const { return dynamicOffsets_; }

private:
    VkDeviceSize RootBufferRange(const PipelineState* pipeline, uint32_t binding, const RootArgument& argument) const;
    bool DescribeTableSlot(size_t slotIndex, ShaderReadPromotion* reads, const char* call, VkDescriptorImageInfo& image,
                           VkDescriptorBufferInfo& buffer) const;

    const RootSignature* signature_ = nullptr;
    std::vector<RootArgument> arguments_;
    VkDescriptorSet set_ = VK_NULL_HANDLE;
    // For each dynamic slot of the current set: the buffer and range written into it.
    struct DynamicBinding {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize range = 0;
        VkDeviceSize size = 0;
    };
    std::vector<DynamicBinding> written_;
    std::vector<uint32_t> dynamicOffsets_;
    // What the last set was written with; kept also to spare an allocation per set.
    std::vector<VkWriteDescriptorSet> writes_;
    std::vector<VkDescriptorBufferInfo> bufferInfos_;
    std::vector<VkDescriptorImageInfo> imageInfos_;
};

}  // namespace platform::d3d12
