// ID3D12CommandAllocator: the memory that lists recorded from it use until it is reset: Vulkan
// command buffers, the descriptor sets draws bind, and the ring of root constants.
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <vector>

namespace platform::d3d12 {

class CommandAllocator final : public DeviceChild<ID3D12CommandAllocator> {
public:
    static HRESULT Create(Device* device, D3D12_COMMAND_LIST_TYPE type, CommandAllocator** made);

    HRESULT STDMETHODCALLTYPE Reset() override;

    VkCommandBuffer NextCommandBuffer();
    VkDescriptorSet AllocateSet(VkDescriptorSetLayout layout);

    struct Constants {
        VkBuffer buffer;
        VkDeviceSize offset;
        VkDeviceSize bufferSize;
        void* data;
    };
    Constants AllocateConstants(VkDeviceSize bytes);

private:
    explicit CommandAllocator(Device* device) : DeviceChild(device) {}
    ~CommandAllocator() override;
    VkDescriptorPool NewDescriptorPool();

    VkCommandPool pool_ = VK_NULL_HANDLE;
    std::vector<VkCommandBuffer> buffers_;
    size_t nextBuffer_ = 0;
    std::vector<VkDescriptorPool> descriptorPools_;
    size_t currentPool_ = 0;

    struct Chunk {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        std::byte* data = nullptr;
    };
    std::vector<Chunk> chunks_;
    size_t currentChunk_ = 0;
    VkDeviceSize chunkUsed_ = 0;
};

}  // namespace platform::d3d12
