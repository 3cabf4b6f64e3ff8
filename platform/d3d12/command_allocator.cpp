/*
 * Hands out what a command list recording from this allocator uses: primary command buffers,
 * descriptor sets and slices of host-mapped uniform buffers for root constants. Each kind grows on
 * demand, and Reset recycles them by rewinding the cursors (nextBuffer_, currentPool_,
 * currentChunk_, chunkUsed_) rather than freeing anything. The next recordings therefore get the
 * same handles back in the same order. The destructor does not destroy the Vulkan objects itself
 * but gives copies of every handle to the context's Retire callback.
 */
#include "d3d12/command_allocator.h"

#include "d3d12/device.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

namespace platform::d3d12 {
namespace {

// Each constants chunk is one 256 KiB uniform buffer, carved into slices aligned to 256 bytes.
constexpr VkDeviceSize kChunkSize = 256 * 1024;
constexpr VkDeviceSize kConstantAlignment = 256;
constexpr uint32_t kSetsPerPool = 1024;

}  // namespace

HRESULT CommandAllocator::Create(Device* device, D3D12_COMMAND_LIST_TYPE type, CommandAllocator** made)
{
    if (type != D3D12_COMMAND_LIST_TYPE_DIRECT) {
        return InvalidArgument("ID3D12Device::CreateCommandAllocator", "only direct command lists are supported");
    }
    VulkanContext* context = VulkanContext::Get();
    auto* allocator = new CommandAllocator(device);
    auto poolInfo = VkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    poolInfo.queueFamilyIndex = context->queueFamily;
    Check(vkCreateCommandPool(context->device, &poolInfo, nullptr, &allocator->pool_), "vkCreateCommandPool");
    *made = allocator;
    return S_OK;
}

CommandAllocator::~CommandAllocator()
{
    VulkanContext* context = VulkanContext::Get();
    VkDevice device = context->device;
    // The object is going away, so the lambda captures the handle and the vectors by value rather
    // than through this.
    context->Retire([device, pool = pool_, descriptorPools = descriptorPools_, chunks = chunks_] {
        vkDestroyCommandPool(device, pool, nullptr);
        for (VkDescriptorPool descriptorPool : descriptorPools) vkDestroyDescriptorPool(device, descriptorPool, nullptr);
        for (const Chunk& chunk : chunks) {
            vkDestroyBuffer(device, chunk.buffer, nullptr);
            vkFreeMemory(device, chunk.memory, nullptr);
        }
    });
}

HRESULT CommandAllocator::Reset()
{
    // As on Windows, the program resets an allocator only once the GPU is done with its lists.
    VkDevice device = VulkanContext::Get()->device;
    // Resetting the pool returns every command buffer to the initial state, so buffers_ is kept
    // and handed out again from index 0.
    Check(vkResetCommandPool(device, pool_, 0), "vkResetCommandPool");
    nextBuffer_ = 0;
    // Resetting a descriptor pool frees all its sets; allocation restarts from the first pool
    // instead of making new ones.
    for (VkDescriptorPool pool : descriptorPools_) Check(vkResetDescriptorPool(device, pool, 0), "vkResetDescriptorPool");
    currentPool_ = 0;
    // Chunks stay allocated and mapped; the constants cursor goes back to the start of chunk 0,
    // and later slices overwrite values that earlier lists read.
    currentChunk_ = 0;
    chunkUsed_ = 0;
    return S_OK;
}

VkCommandBuffer CommandAllocator::NextCommandBuffer()
{
    // A new command buffer is allocated only when every existing one has been handed out since the
    // last Reset.
    if (nextBuffer_ == buffers_.size()) {
        auto allocateInfo = VkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        allocateInfo.commandPool = pool_;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        VkCommandBuffer buffer = VK_NULL_HANDLE;
        Check(vkAllocateCommandBuffers(VulkanContext::Get()->device, &allocateInfo, &buffer), "vkAllocateCommandBuffers");
        buffers_.push_back(buffer);
    }
    return buffers_[nextBuffer_++];
}

VkDescriptorPool CommandAllocator::NewDescriptorPool()
{
    // Each pool holds 1024 sets, with room per set for 16 dynamic uniform buffers, 4 uniform
    // buffers, 8 sampled images and 4 samplers.
    const VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kSetsPerPool * 16},
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSetsPerPool * 4},
        {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kSetsPerPool * 8},
        {VK_DESCRIPTOR_TYPE_SAMPLER, kSetsPerPool * 4},
    };
    auto poolInfo = VkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    poolInfo.maxSets = kSetsPerPool;
    poolInfo.poolSizeCount = 4;
    poolInfo.pPoolSizes = sizes;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    Check(vkCreateDescriptorPool(VulkanContext::Get()->device, &poolInfo, nullptr, &pool), "vkCreateDescriptorPool");
    descriptorPools_.push_back(pool);
    return pool;
}

VkDescriptorSet CommandAllocator::AllocateSet(VkDescriptorSetLayout layout)
{
    VkDevice device = VulkanContext::Get()->device;
    // Tries the current pool; when it is out of memory or fragmented, moves to the next pool and
    // creates one when past the end. Any other error goes to Check.
    while (true) {
        if (currentPool_ == descriptorPools_.size()) NewDescriptorPool();
        auto allocateInfo = VkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        allocateInfo.descriptorPool = descriptorPools_[currentPool_];
        allocateInfo.descriptorSetCount = 1;
        allocateInfo.pSetLayouts = &layout;
        VkDescriptorSet set = VK_NULL_HANDLE;
        const VkResult result = vkAllocateDescriptorSets(device, &allocateInfo, &set);
        if (result == VK_SUCCESS) return set;
        if (result != VK_ERROR_OUT_OF_POOL_MEMORY && result != VK_ERROR_FRAGMENTED_POOL) {
            Check(result, "vkAllocateDescriptorSets");
        }
        ++currentPool_;
    }
}

CommandAllocator::Constants CommandAllocator::AllocateConstants(VkDeviceSize bytes)
{
    // Rounds up to a multiple of 256: 100 bytes takes 256, 300 takes 512 and 0 takes 0.
    const VkDeviceSize size = (bytes + kConstantAlignment - 1) / kConstantAlignment * kConstantAlignment;
    // A slice that would run past the chunk moves to the next chunk, and the tail left behind
    // stays unused until Reset. With 261,888 bytes used, a 512-byte slice would reach 262,400 >
    // 262,144, so it starts chunk 1.
    if (currentChunk_ < chunks_.size() && chunkUsed_ + size > kChunkSize) {
        ++currentChunk_;
        chunkUsed_ = 0;
    }
    // Past the last chunk, on the first call or after moving on, a uniform buffer is made with
    // host-visible, coherent memory. It stays mapped for the allocator's lifetime, so writes
    // through data need no flush.
    if (currentChunk_ == chunks_.size()) {
        VulkanContext* context = VulkanContext::Get();
        Chunk chunk;
        auto bufferInfo = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        bufferInfo.size = kChunkSize;
        bufferInfo.usage = VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
        Check(vkCreateBuffer(context->device, &bufferInfo, nullptr, &chunk.buffer), "vkCreateBuffer");
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(context->device, chunk.buffer, &requirements);
        auto allocateInfo = VkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        allocateInfo.allocationSize = requirements.size;
        allocateInfo.memoryTypeIndex = context->FindMemoryType(
            requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        Check(vkAllocateMemory(context->device, &allocateInfo, nullptr, &chunk.memory), "vkAllocateMemory");
        Check(vkBindBufferMemory(context->device, chunk.buffer, chunk.memory, 0), "vkBindBufferMemory");
        void* data = nullptr;
        Check(vkMapMemory(context->device, chunk.memory, 0, VK_WHOLE_SIZE, 0, &data), "vkMapMemory");
        chunk.data = static_cast<std::byte*>(data);
        chunks_.push_back(chunk);
        chunkUsed_ = 0;
    }
    const Chunk& chunk = chunks_[currentChunk_];
    // bufferSize is the whole chunk, not the slice; the caller gets the buffer, the slice's offset
    // in it and a CPU pointer to the slice.
    Constants constants{chunk.buffer, chunkUsed_, kChunkSize, chunk.data + chunkUsed_};
    chunkUsed_ += size;
    return constants;
}

}  // namespace platform::d3d12
