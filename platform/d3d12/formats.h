// DXGI formats as Vulkan formats: the image format a resource is made with (typeless and depth
// formats resolved), the view format of a typed view, and the sizes copies and footprints need.
#pragma once

#include <d3d12.h>
#include <vulkan/vulkan.h>

namespace platform::d3d12 {

struct FormatInfo {
    VkFormat format = VK_FORMAT_UNDEFINED;  // UNDEFINED: not supported here
    UINT bytesPerTexel = 0;
    VkImageAspectFlags aspects = VK_IMAGE_ASPECT_COLOR_BIT;
};

// The format of a view or of a vertex attribute; a typeless format gives its usual typed twin.
FormatInfo DescribeFormat(DXGI_FORMAT format);

// The format a texture's image is made with: typeless and view-only formats of a texture that
// allows depth-stencil use become the depth format their views will need.
FormatInfo ImageFormat(DXGI_FORMAT format, D3D12_RESOURCE_FLAGS flags);

bool IsDepthFormat(VkFormat format);
bool HasStencil(VkFormat format);

}  // namespace platform::d3d12
