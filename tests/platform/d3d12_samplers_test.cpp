// How Direct3D 12 sampler descriptions become Vulkan samplers: filters, and anisotropy only where
// the device bounds its cost as Direct3D does.
#include <gtest/gtest.h>

#include "platform/d3d12/samplers.h"
#include "platform/d3d12/vulkan_context.h"

namespace {

using platform::d3d12::SamplerCreateInfo;

// Every case passes this as the border colour, but only the comparison test uses a border address
// mode.
constexpr FLOAT kNoBorder[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// Only the device type and the anisotropy limit are filled in, which are the two fields the cases
// vary; every other property is zero.
VkPhysicalDeviceProperties Device(VkPhysicalDeviceType type, float maxAnisotropy)
{
    VkPhysicalDeviceProperties properties{};
    properties.deviceType = type;
    properties.limits.maxSamplerAnisotropy = maxAnisotropy;
    return properties;
}

// Wrap on all three axes, no LOD bias, a NEVER comparison and a LOD range of 0 to
// D3D12_FLOAT32_MAX, so only the filter, the asked anisotropy and the device differ between calls.
VkSamplerCreateInfo Wrapping(D3D12_FILTER filter, UINT maxAnisotropy, const VkPhysicalDeviceProperties& device)
{
    return SamplerCreateInfo(filter, D3D12_TEXTURE_ADDRESS_MODE_WRAP, D3D12_TEXTURE_ADDRESS_MODE_WRAP,
                             D3D12_TEXTURE_ADDRESS_MODE_WRAP, 0.0f, maxAnisotropy, D3D12_COMPARISON_FUNC_NEVER,
                             kNoBorder, 0.0f, D3D12_FLOAT32_MAX, device);
}

// Anisotropy is enabled only for an anisotropic filter with more than one probe on a GPU device,
// and it is clamped to the device limit. For example, asking 16 of an integrated GPU whose limit
// is 8 gives 8.
TEST(SamplerCreateInfoTest, AnisotropyOnlyWhereTheDeviceBoundsItsProbes)
{
    struct Case {
        const char* name;
        D3D12_FILTER filter;
        UINT maxAnisotropy;
        VkPhysicalDeviceProperties device;
        // The expected anisotropyEnable and maxAnisotropy. A disabled case always expects a
        // maximum of 1.
        VkBool32 anisotropy;
        float expectedMax;
    };
    const Case cases[] = {
        // lavapipe averages the whole footprint at the chosen level: unbounded on textures without
        // mips, so the filter is trilinear there.
        {"cpu device", D3D12_FILTER_ANISOTROPIC, 4, Device(VK_PHYSICAL_DEVICE_TYPE_CPU, 16.0f), VK_FALSE, 1.0f},
        {"cpu device, sixteen", D3D12_FILTER_ANISOTROPIC, 16, Device(VK_PHYSICAL_DEVICE_TYPE_CPU, 16.0f), VK_FALSE, 1.0f},
        {"gpu", D3D12_FILTER_ANISOTROPIC, 4, Device(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f), VK_TRUE, 4.0f},
        {"gpu limit below the ask", D3D12_FILTER_ANISOTROPIC, 16, Device(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, 8.0f),
         VK_TRUE, 8.0f},
        {"gpu, one probe", D3D12_FILTER_ANISOTROPIC, 1, Device(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f), VK_FALSE,
         1.0f},
        {"gpu, linear filter", D3D12_FILTER_MIN_MAG_MIP_LINEAR, 4, Device(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f),
         VK_FALSE, 1.0f},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all the cases share one loop.
        SCOPED_TRACE(c.name);
        const VkSamplerCreateInfo info = Wrapping(c.filter, c.maxAnisotropy, c.device);
        EXPECT_EQ(info.anisotropyEnable, c.anisotropy);
        EXPECT_EQ(info.maxAnisotropy, c.expectedMax);
        // Anisotropic or not, the filter stays linear within and between levels.
        EXPECT_EQ(info.magFilter, VK_FILTER_LINEAR);
        EXPECT_EQ(info.minFilter, VK_FILTER_LINEAR);
        EXPECT_EQ(info.mipmapMode, VK_SAMPLER_MIPMAP_MODE_LINEAR);
        EXPECT_EQ(info.addressModeU, VK_SAMPLER_ADDRESS_MODE_REPEAT);
        EXPECT_EQ(info.compareEnable, VK_FALSE);
    }
}

// Checks against the machine's real Vulkan device, so the result depends on which device
// VulkanContext picked. Any device that is not a CPU skips the test rather than failing it.
TEST(SamplerCreateInfoTest, TheLitModelsWrapSamplerIsNotAnisotropicOnThisMachinesCpuDevice)
{
    platform::d3d12::VulkanContext* context = platform::d3d12::VulkanContext::Get();
    ASSERT_NE(context, nullptr);
    if (context->properties.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU) GTEST_SKIP() << "not a CPU device";
    EXPECT_EQ(Wrapping(D3D12_FILTER_ANISOTROPIC, 4, context->properties).anisotropyEnable, VK_FALSE);
}

// A comparison filter asked for as linear still becomes nearest sampling with the compare enabled.
// D3D12_FLOAT32_MAX as the maximum LOD comes out as 1000.
TEST(SamplerCreateInfoTest, ComparisonFiltersTakeTheNearestTexelAndCompare)
{
    const VkSamplerCreateInfo info =
        SamplerCreateInfo(D3D12_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_BORDER,
                          D3D12_TEXTURE_ADDRESS_MODE_BORDER, D3D12_TEXTURE_ADDRESS_MODE_BORDER, 0.0f, 1,
                          D3D12_COMPARISON_FUNC_LESS_EQUAL, kNoBorder, 0.0f, D3D12_FLOAT32_MAX,
                          Device(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 16.0f));
    EXPECT_EQ(info.magFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(info.minFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(info.compareEnable, VK_TRUE);
    EXPECT_EQ(info.compareOp, VK_COMPARE_OP_LESS_OR_EQUAL);
    EXPECT_EQ(info.addressModeU, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    EXPECT_EQ(info.anisotropyEnable, VK_FALSE);
    EXPECT_EQ(info.maxLod, 1000.0f);
}

}  // namespace
