#include "d3d12/descriptor_set_writer.h"

#include "d3d12/command_allocator.h"
#include "d3d12/descriptor_heap.h"
#include "d3d12/pipeline_state.h"
#include "d3d12/recorded_work.h"
#include "d3d12/resource.h"
#include "d3d12/root_signature.h"
#include "d3d12/samplers.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d12 {
namespace {

// What a slot holds when nothing is bound to it.
constexpr VkDescriptorImageInfo kNullImage{VK_NULL_HANDLE, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
constexpr VkDescriptorBufferInfo kNullBuffer{VK_NULL_HANDLE, 0, VK_WHOLE_SIZE};

bool IsReadableLayout(VkImageLayout layout)
{
    return layout == VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL || layout == VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL ||
           layout == VK_IMAGE_LAYOUT_GENERAL;
}

// What a table slot of each kind holds for the descriptor found at its place in the heap (none
// when the table is not set): the descriptor's own when it is of the slot's kind, else a null
// descriptor, or the default sampler for a sampler slot.
VkDescriptorImageInfo SamplerSlot(const Descriptor* descriptor)
{
    VkDescriptorImageInfo image = kNullImage;
    image.sampler = descriptor != nullptr && descriptor->kind == Descriptor::Kind::Sampler ? descriptor->sampler
                                                                                         : DefaultSampler();
    return image;
}

VkDescriptorBufferInfo BufferSlot(const Descriptor* descriptor)
{
    if (descriptor == nullptr || descriptor->kind != Descriptor::Kind::UniformBuffer) return kNullBuffer;
    return {descriptor->buffer, descriptor->offset, descriptor->range};
}

bool HoldsImage(const Descriptor* descriptor)
{
    return descriptor != nullptr && descriptor->kind == Descriptor::Kind::Image;
}

// A texture's view in the layout it is in: a null descriptor when shaders cannot read it there.
VkDescriptorImageInfo ImageSlot(const Descriptor& descriptor, VkImageLayout layout)
{
    if (!IsReadableLayout(layout)) return kNullImage;
    return {VK_NULL_HANDLE, descriptor.view, layout};
}

}  // namespace

void DescriptorSetWriter::Reset(const RootSignature* signature)
{
    signature_ = signature;
    arguments_.assign(signature != nullptr ? signature->Parameters().size() : 0, RootArgument{});
    tablesChanged_ = true;
    textureStatesMayHaveChanged_ = false;
    set_ = VK_NULL_HANDLE;
    written_.clear();
    dynamicOffsets_.clear();
}

void DescriptorSetWriter::SetRootConstants(size_t index, UINT first, UINT count, const void* values)
{
    RootArgument& argument = arguments_[index];
    std::memcpy(argument.constants.data() + first, values, size_t{count} * 4);
    argument.set = true;
    argument.constantsChanged = true;
}

bool DescriptorSetWriter::SetRootBuffer(size_t index, VkBuffer buffer, VkDeviceSize offset, VkDeviceSize size)
{
    RootArgument& argument = arguments_[index];
    if (buffer != VK_NULL_HANDLE && argument.set && argument.buffer == buffer && argument.offset == offset) return false;
    argument.set = true;
    argument.buffer = buffer;
    argument.offset = offset;
    argument.size = size;
    return true;
}

bool DescriptorSetWriter::SetTable(size_t index, UINT64 base)
{
    RootArgument& argument = arguments_[index];
    if (argument.set && argument.table == base) return false;  // the set written last still holds it
    argument.set = true;
    argument.table = base;
    tablesChanged_ = true;
    return true;
}

void DescriptorSetWriter::UploadRootConstants(CommandAllocator& allocator)
{
    const auto& parameters = signature_->Parameters();
    for (size_t index = 0; index < parameters.size(); ++index) {
        RootArgument& argument = arguments_[index];
        if (parameters[index].kind != RootSignature::ParameterKind::Constants || !argument.constantsChanged) continue;
        const VkDeviceSize bytes = VkDeviceSize{parameters[index].num32BitValues} * 4;
        const VkDeviceSize range = std::max<VkDeviceSize>(16, (bytes + 15) / 16 * 16);
        const CommandAllocator::Constants space = allocator.AllocateConstants(range);
        std::memcpy(space.data, argument.constants.data(), bytes);
        argument.buffer = space.buffer;
        argument.offset = space.offset;
        argument.size = space.bufferSize;
        argument.constantsChanged = false;
    }
}

// A new set only when a table changed, a barrier left a texture it reads in another layout, or a
// root buffer moved beyond what the set describes; otherwise the dynamic offsets carry the change.
void DescriptorSetWriter::UpdateSet(CommandAllocator& allocator, const PipelineState* pipeline,
                                    ShaderReadPromotion& reads, const char* call)
{
    if (textureStatesMayHaveChanged_ && !TablesReadAsWritten()) tablesChanged_ = true;
    textureStatesMayHaveChanged_ = false;
    if (!tablesChanged_ && SetCarriesRootBuffers(pipeline)) {
        UpdateDynamicOffsets();
        return;
    }
    tablesChanged_ = false;
    WriteSet(allocator, pipeline, reads, call);
}

// The bytes a root constant buffer view is bound with: what the pipeline's shaders declare at its
// binding (or the most a view may hold when that is not known), never past the buffer's end.
VkDeviceSize DescriptorSetWriter::RootBufferRange(const PipelineState* pipeline, uint32_t binding,
                                                  const RootArgument& argument) const
{
    VkDeviceSize wanted = 65536;
    const uint32_t declared = pipeline != nullptr ? pipeline->UniformBlockSize(binding) : 0;
    if (declared != 0) wanted = std::min<VkDeviceSize>(wanted, (VkDeviceSize{declared} + 15) / 16 * 16);
    return std::min(wanted, argument.size - argument.offset);
}

// Whether the last set written can carry the root buffers as they are now with new dynamic
// offsets: same buffers, and each bound range still inside it and as long as `pipeline` reads.
bool DescriptorSetWriter::SetCarriesRootBuffers(const PipelineState* pipeline) const
{
    if (set_ == VK_NULL_HANDLE) return false;  // written_ holds one entry per dynamic slot of a set
    const auto& slots = signature_->Slots();
    for (size_t i = 0, dynamic = 0; i < slots.size(); ++i) {
        if (slots[i].type != VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) continue;
        const RootArgument& argument = arguments_[slots[i].parameter];
        const DynamicBinding& binding = written_[dynamic++];
        if (argument.buffer != binding.buffer) return false;
        if (argument.buffer != VK_NULL_HANDLE && (argument.offset + binding.range > binding.size ||
                                                  binding.range < RootBufferRange(pipeline, slots[i].binding, argument))) {
            return false;
        }
    }
    return true;
}

void DescriptorSetWriter::UpdateDynamicOffsets()
{
    const auto& slots = signature_->Slots();
    dynamicOffsets_.assign(signature_->DynamicCount(), 0);
    for (size_t i = 0, dynamic = 0; i < slots.size(); ++i) {
        if (slots[i].type != VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) continue;
        dynamicOffsets_[dynamic++] = static_cast<uint32_t>(arguments_[slots[i].parameter].offset);
    }
}

void DescriptorSetWriter::WriteSet(CommandAllocator& allocator, const PipelineState* pipeline,
                                   ShaderReadPromotion& reads, const char* call)
{
    const auto& slots = signature_->Slots();
    set_ = allocator.AllocateSet(signature_->SetLayout());
    written_.assign(signature_->DynamicCount(), DynamicBinding{});
    dynamicOffsets_.assign(signature_->DynamicCount(), 0);
    writes_.resize(slots.size());
    bufferInfos_.resize(slots.size());
    imageInfos_.resize(slots.size());
    for (size_t i = 0, dynamic = 0; i < slots.size(); ++i) {
        const RootSignature::Slot& slot = slots[i];
        VkWriteDescriptorSet& write = writes_[i];
        write = VkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        write.dstSet = set_;
        write.dstBinding = slot.binding;
        write.descriptorCount = 1;
        write.descriptorType = slot.type;
        write.pBufferInfo = &bufferInfos_[i];
        write.pImageInfo = &imageInfos_[i];
        bufferInfos_[i] = kNullBuffer;
        imageInfos_[i] = kNullImage;
        if (slot.type != VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) {
            DescribeTableSlot(i, reads, call);
            continue;
        }
        // A parameter never set reads zeros (a null descriptor).
        const RootArgument& argument = arguments_[slot.parameter];
        if (argument.buffer != VK_NULL_HANDLE) {
            const VkDeviceSize range = RootBufferRange(pipeline, slot.binding, argument);
            bufferInfos_[i] = {argument.buffer, 0, range};
            written_[dynamic] = {argument.buffer, range, argument.size};
            dynamicOffsets_[dynamic] = static_cast<uint32_t>(argument.offset);
        }
        ++dynamic;
    }
    AddOne(Tallies().descriptorSetWrites);
    vkUpdateDescriptorSets(VulkanContext::Get()->device, static_cast<uint32_t>(writes_.size()), writes_.data(), 0,
                           nullptr);
}

// The descriptor a table slot names in its heap; none while the slot's table is not set.
const Descriptor* DescriptorSetWriter::TableEntry(const RootSignature::Slot& slot) const
{
    const RootArgument& argument = arguments_[slot.parameter];
    if (!argument.set || argument.table == 0) return nullptr;
    return DescriptorAt(argument.table + size_t{slot.tableOffset} * kDescriptorIncrement);
}

// One slot fed by a descriptor table, for the set being written: the descriptor at its place in
// the heap, or a null descriptor (the default sampler for a sampler) when the table is not set or
// holds another kind there. A COMMON texture is promoted to be read; one that cannot be read is
// reported.
void DescriptorSetWriter::DescribeTableSlot(size_t slotIndex, ShaderReadPromotion& reads, const char* call)
{
    const RootSignature::Slot& slot = signature_->Slots()[slotIndex];
    const Descriptor* descriptor = TableEntry(slot);
    switch (slot.type) {
    case VK_DESCRIPTOR_TYPE_SAMPLER: imageInfos_[slotIndex] = SamplerSlot(descriptor); return;
    case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE: {
        if (!HoldsImage(descriptor)) return;
        Resource* resource = descriptor->resource;
        const VkImageLayout layout = reads.ReadLayout(resource);
        imageInfos_[slotIndex] = ImageSlot(*descriptor, layout);
        if (!IsReadableLayout(layout) && !resource->reportedUnreadable) {
            // Sampling a texture that is being copied into or drawn to: it reads as zero here
            // rather than whatever the GPU happens to hold.
            resource->reportedUnreadable = true;
            ReportUnsupported(call, "a texture in a descriptor table is not in a shader-resource state; "
                              "it reads as zero");
        }
        return;
    }
    default: bufferInfos_[slotIndex] = BufferSlot(descriptor); return;
    }
}

// Whether a table slot of the last set written still holds what its table and the state of its
// texture give now. A COMMON texture cannot be known without recording its promotion: no.
bool DescriptorSetWriter::TableSlotReadsAsWritten(size_t slotIndex) const
{
    const RootSignature::Slot& slot = signature_->Slots()[slotIndex];
    const Descriptor* descriptor = TableEntry(slot);
    switch (slot.type) {
    case VK_DESCRIPTOR_TYPE_SAMPLER: return SamplerSlot(descriptor).sampler == imageInfos_[slotIndex].sampler;
    case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE: {
        const VkDescriptorImageInfo& written = imageInfos_[slotIndex];
        if (!HoldsImage(descriptor)) return written.imageView == VK_NULL_HANDLE;
        const Resource* resource = descriptor->resource;
        if (resource->recordedState == D3D12_RESOURCE_STATE_COMMON) return false;
        const VkDescriptorImageInfo now = ImageSlot(*descriptor, resource->RecordedLayout());
        return now.imageView == written.imageView && now.imageLayout == written.imageLayout;
    }
    default: {
        const VkDescriptorBufferInfo now = BufferSlot(descriptor);
        const VkDescriptorBufferInfo& written = bufferInfos_[slotIndex];
        return now.buffer == written.buffer && now.offset == written.offset && now.range == written.range;
    }
    }
}

// After barriers, most sets need not be written again: only when a table slot now reads otherwise.
bool DescriptorSetWriter::TablesReadAsWritten() const
{
    if (set_ == VK_NULL_HANDLE) return false;
    const auto& slots = signature_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].type != VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC && !TableSlotReadsAsWritten(i)) return false;
    }
    return true;
}

}  // namespace platform::d3d12
