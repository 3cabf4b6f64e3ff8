// The root arguments of a command list and the descriptor set a draw binds them with. Root
// constants go to the allocator's ring; root constant buffers and root constants are dynamic
// uniform buffers, so a move within the buffer the set describes is only a new dynamic offset;
// descriptor tables are read from their heap into a new set. The writer keeps track of what
// changed since the set was written and decides at each draw what has to be done again.
#pragma once

#include "d3d12/com_object.h"
#include "d3d12/root_signature.h"

#include <vulkan/vulkan.h>

#include <array>
#include <vector>

namespace platform::d3d12 {

class CommandAllocator;
struct Descriptor;
class PipelineState;
class Resource;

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
    // Forgets every argument and the set: a new signature, or none.
    void Reset(const RootSignature* signature);
    size_t Count() const { return arguments_.size(); }

    // The arguments as the list sets them; the caller has checked the parameter's kind and range.
    // Root constants are copied at once, as Direct3D 12 does.
    void SetRootConstants(size_t index, UINT first, UINT count, const void* values);
    // A root constant buffer at `offset` in `buffer` (of `size` bytes), or none. Whether the
    // argument changed: the same buffer and offset again leave the set as it is.
    bool SetRootBuffer(size_t index, VkBuffer buffer, VkDeviceSize offset, VkDeviceSize size);
    // A descriptor table from `base`; whether the argument changed.
    bool SetTable(size_t index, UINT64 base);
    // After barriers: textures the tables name may now be in other layouts.
    void TextureStatesMayHaveChanged() { textureStatesMayHaveChanged_ = true; }

    // Root constants set since the last upload into the allocator's ring.
    void UploadRootConstants(CommandAllocator& allocator);
    // Brings the set up to date for a draw with `pipeline`: new dynamic offsets when the root
    // buffers only moved within what the set describes and its table slots still hold what they
    // name, else a new set from the allocator with every slot written. `call` names the draw in
    // what is reported about an unreadable texture.
    void UpdateSet(CommandAllocator& allocator, const PipelineState* pipeline, ShaderReadPromotion& reads,
                   const char* call);

    VkDescriptorSet Set() const { return set_; }
    const std::vector<uint32_t>& DynamicOffsets() const { return dynamicOffsets_; }

private:
    struct RootArgument {
        bool set = false;
        VkBuffer buffer = VK_NULL_HANDLE;  // root CBV or root constants: where the data is
        VkDeviceSize offset = 0;
        VkDeviceSize size = 0;             // of the whole buffer
        UINT64 table = 0;
        bool constantsChanged = true;
        std::array<uint32_t, kMaxRootConstants> constants{};
    };

    VkDeviceSize RootBufferRange(const PipelineState* pipeline, uint32_t binding, const RootArgument& argument) const;
    bool SetCarriesRootBuffers(const PipelineState* pipeline) const;
    void UpdateDynamicOffsets();
    void WriteSet(CommandAllocator& allocator, const PipelineState* pipeline, ShaderReadPromotion& reads,
                  const char* call);
    const Descriptor* TableEntry(const RootSignature::Slot& slot) const;
    void DescribeTableSlot(size_t slotIndex, ShaderReadPromotion& reads, const char* call);
    bool TableSlotReadsAsWritten(size_t slotIndex) const;
    bool TablesReadAsWritten() const;

    const RootSignature* signature_ = nullptr;
    std::vector<RootArgument> arguments_;
    bool tablesChanged_ = true;                 // a table set anew since the set was written
    bool textureStatesMayHaveChanged_ = false;  // barriers since the tables were last compared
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
