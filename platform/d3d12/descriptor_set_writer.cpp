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

}  // namespace

void DescriptorSetWriter::Reset(const RootSignature* signature)
{
    signature_ = signature;
    arguments_.assign(signature != nullptr ? signature->Parameters().size() : 0, RootArgument{});
    set_ = VK_NULL_HANDLE;
    written_.clear();
    dynamicOffsets_.clear();
}

void DescriptorSetWriter::WriteRootConstants(CommandAllocator& allocator)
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
            DescribeTableSlot(i, &reads, call, imageInfos_[i], bufferInfos_[i]);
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
    AddOne(Tally().descriptorSetWrites);
    vkUpdateDescriptorSets(VulkanContext::Get()->device, static_cast<uint32_t>(writes_.size()), writes_.data(), 0,
                           nullptr);
}

// One slot fed by a descriptor table: the descriptor at its place in the heap, or a null
// descriptor (the default sampler for a sampler) when the table is not set or holds another kind.
// `image` and `buffer` come in as null descriptors. With `reads`, a COMMON texture is promoted and
// an unreadable one reported; without, a COMMON texture answers false: the slot cannot be known
// without recording its promotion.
bool DescriptorSetWriter::DescribeTableSlot(size_t slotIndex, ShaderReadPromotion* reads, const char* call,
                                            VkDescriptorImageInfo& image, VkDescriptorBufferInfo& buffer) const
{
    const RootSignature::Slot& slot = signature_->Slots()[slotIndex];
    const RootArgument& argument = arguments_[slot.parameter];
    const Descriptor* descriptor = argument.set && argument.table != 0
                                       ? DescriptorAt(argument.table + size_t{slot.tableOffset} * kDescriptorIncrement)
                                       : nullptr;
    if (slot.type == VK_DESCRIPTOR_TYPE_SAMPLER) {
        image.sampler = descriptor != nullptr && descriptor->kind == Descriptor::Kind::Sampler ? descriptor->sampler
                                                                                             : DefaultSampler();
    } else if (slot.type == VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE) {
        if (descriptor == nullptr || descriptor->kind != Descriptor::Kind::Image) return true;
        Resource* resource = descriptor->resource;
        if (reads == nullptr && resource->recordedState == D3D12_RESOURCE_STATE_COMMON) return false;
        const VkImageLayout layout = reads != nullptr ? reads->ReadLayout(resource) : resource->RecordedLayout();
        if (IsReadableLayout(layout)) {
            image.imageView = descriptor->view;
            image.imageLayout = layout;
        } else if (reads != nullptr && !resource->reportedUnreadable) {
            // Sampling a texture that is being copied into or drawn to: it reads as zero here
            // rather than whatever the GPU happens to hold.
            resource->reportedUnreadable = true;
            ReportUnsupported(call, "a texture in a descriptor table is not in a shader-resource state; "
                              "it reads as zero");
        }
    } else if (descriptor != nullptr && descriptor->kind == Descriptor::Kind::UniformBuffer) {
        buffer = {descriptor->buffer, descriptor->offset, descriptor->range};
    }
    return true;
}

bool DescriptorSetWriter::TablesReadAsWritten() const
{
    if (set_ == VK_NULL_HANDLE) return false;
    const auto& slots = signature_->Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) continue;
        VkDescriptorImageInfo image = kNullImage;
        VkDescriptorBufferInfo buffer = kNullBuffer;
        if (!DescribeTableSlot(i, nullptr, nullptr, image, buffer)) return false;
        const VkDescriptorImageInfo& oldImage = imageInfos_[i];
        const VkDescriptorBufferInfo& oldBuffer = bufferInfos_[i];
        if (image.sampler != oldImage.sampler || image.imageView != oldImage.imageView ||
            image.imageLayout != oldImage.imageLayout || buffer.buffer != oldBuffer.buffer ||
            buffer.offset != oldBuffer.offset || buffer.range != oldBuffer.range) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::d3d12
