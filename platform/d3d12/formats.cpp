/*
 * Maps DXGI formats to a Vulkan format, a byte size per texel and the image aspects, through one
 * switch; any format not listed yields a default FormatInfo whose VK_FORMAT_UNDEFINED marks it as
 * not supported. Each typeless format shares the entry of one typed twin. ImageFormat puts the
 * rules for creating a texture's image on top of that switch, and IsDepthFormat and HasStencil
 * sort the Vulkan formats it produces.
 */
#include "d3d12/formats.h"

namespace platform::d3d12 {
namespace {

// Aspect sets for the table below: colour for ordinary formats, depth alone for depth-only formats
// and depth views, both for combined depth-stencil images.
constexpr VkImageAspectFlags kColor = VK_IMAGE_ASPECT_COLOR_BIT;
constexpr VkImageAspectFlags kDepth = VK_IMAGE_ASPECT_DEPTH_BIT;
constexpr VkImageAspectFlags kDepthStencil = VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;

}  // namespace

FormatInfo DescribeFormat(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    // A typeless format falls through to the case after it, so R32G32B32A32_TYPELESS becomes the
    // 32-bit float format with 16 bytes per texel.
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return {VK_FORMAT_R32G32B32A32_SFLOAT, 16, kColor};
    case DXGI_FORMAT_R32G32B32A32_UINT: return {VK_FORMAT_R32G32B32A32_UINT, 16, kColor};
    case DXGI_FORMAT_R32G32B32A32_SINT: return {VK_FORMAT_R32G32B32A32_SINT, 16, kColor};
    case DXGI_FORMAT_R32G32B32_TYPELESS:
    case DXGI_FORMAT_R32G32B32_FLOAT: return {VK_FORMAT_R32G32B32_SFLOAT, 12, kColor};
    case DXGI_FORMAT_R32G32B32_UINT: return {VK_FORMAT_R32G32B32_UINT, 12, kColor};
    case DXGI_FORMAT_R32G32B32_SINT: return {VK_FORMAT_R32G32B32_SINT, 12, kColor};
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return {VK_FORMAT_R16G16B16A16_SFLOAT, 8, kColor};
    case DXGI_FORMAT_R16G16B16A16_UNORM: return {VK_FORMAT_R16G16B16A16_UNORM, 8, kColor};
    case DXGI_FORMAT_R16G16B16A16_UINT: return {VK_FORMAT_R16G16B16A16_UINT, 8, kColor};
    case DXGI_FORMAT_R16G16B16A16_SNORM: return {VK_FORMAT_R16G16B16A16_SNORM, 8, kColor};
    case DXGI_FORMAT_R16G16B16A16_SINT: return {VK_FORMAT_R16G16B16A16_SINT, 8, kColor};
    case DXGI_FORMAT_R32G32_TYPELESS:
    case DXGI_FORMAT_R32G32_FLOAT: return {VK_FORMAT_R32G32_SFLOAT, 8, kColor};
    case DXGI_FORMAT_R32G32_UINT: return {VK_FORMAT_R32G32_UINT, 8, kColor};
    case DXGI_FORMAT_R32G32_SINT: return {VK_FORMAT_R32G32_SINT, 8, kColor};
    case DXGI_FORMAT_R10G10B10A2_TYPELESS:
    // Same bit layout despite the reversed names: DXGI counts from bit 0 (R in bits 0-9, A in
    // 30-31), Vulkan's PACK32 names from the top bit, A2 first and R10 last.
    case DXGI_FORMAT_R10G10B10A2_UNORM: return {VK_FORMAT_A2B10G10R10_UNORM_PACK32, 4, kColor};
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_UNORM: return {VK_FORMAT_R8G8B8A8_UNORM, 4, kColor};
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB: return {VK_FORMAT_R8G8B8A8_SRGB, 4, kColor};
    case DXGI_FORMAT_R8G8B8A8_UINT: return {VK_FORMAT_R8G8B8A8_UINT, 4, kColor};
    case DXGI_FORMAT_R8G8B8A8_SNORM: return {VK_FORMAT_R8G8B8A8_SNORM, 4, kColor};
    case DXGI_FORMAT_R8G8B8A8_SINT: return {VK_FORMAT_R8G8B8A8_SINT, 4, kColor};
    case DXGI_FORMAT_R16G16_TYPELESS:
    case DXGI_FORMAT_R16G16_FLOAT: return {VK_FORMAT_R16G16_SFLOAT, 4, kColor};
    case DXGI_FORMAT_R16G16_UNORM: return {VK_FORMAT_R16G16_UNORM, 4, kColor};
    case DXGI_FORMAT_R16G16_UINT: return {VK_FORMAT_R16G16_UINT, 4, kColor};
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_R32_FLOAT: return {VK_FORMAT_R32_SFLOAT, 4, kColor};
    // A depth-only format: its single aspect is depth, so views of it never name stencil.
    case DXGI_FORMAT_D32_FLOAT: return {VK_FORMAT_D32_SFLOAT, 4, kDepth};
    case DXGI_FORMAT_R32_UINT: return {VK_FORMAT_R32_UINT, 4, kColor};
    case DXGI_FORMAT_R32_SINT: return {VK_FORMAT_R32_SINT, 4, kColor};
    case DXGI_FORMAT_R24G8_TYPELESS:
    // The typeless R24G8 resource format and the D24S8 view format share one Vulkan format with
    // both aspects.
    case DXGI_FORMAT_D24_UNORM_S8_UINT: return {VK_FORMAT_D24_UNORM_S8_UINT, 4, kDepthStencil};
    // The depth-reading shader view of a D24S8 image: same Vulkan format, but only its depth
    // aspect is viewed.
    case DXGI_FORMAT_R24_UNORM_X8_TYPELESS: return {VK_FORMAT_D24_UNORM_S8_UINT, 4, kDepth};
    case DXGI_FORMAT_R8G8_TYPELESS:
    case DXGI_FORMAT_R8G8_UNORM: return {VK_FORMAT_R8G8_UNORM, 2, kColor};
    case DXGI_FORMAT_R8G8_UINT: return {VK_FORMAT_R8G8_UINT, 2, kColor};
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_R16_FLOAT: return {VK_FORMAT_R16_SFLOAT, 2, kColor};
    case DXGI_FORMAT_D16_UNORM: return {VK_FORMAT_D16_UNORM, 2, kDepth};
    case DXGI_FORMAT_R16_UNORM: return {VK_FORMAT_R16_UNORM, 2, kColor};
    case DXGI_FORMAT_R16_UINT: return {VK_FORMAT_R16_UINT, 2, kColor};
    case DXGI_FORMAT_R16_SINT: return {VK_FORMAT_R16_SINT, 2, kColor};
    case DXGI_FORMAT_R8_TYPELESS:
    case DXGI_FORMAT_R8_UNORM: return {VK_FORMAT_R8_UNORM, 1, kColor};
    case DXGI_FORMAT_R8_UINT: return {VK_FORMAT_R8_UINT, 1, kColor};
    // The single byte is stored as Vulkan's red channel; nothing in this function moves it to
    // alpha.
    case DXGI_FORMAT_A8_UNORM: return {VK_FORMAT_R8_UNORM, 1, kColor};
    case DXGI_FORMAT_B8G8R8A8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_UNORM: return {VK_FORMAT_B8G8R8A8_UNORM, 4, kColor};
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB: return {VK_FORMAT_B8G8R8A8_SRGB, 4, kColor};
    // The 16-bit formats list their channels from the low bits in DXGI, from the high bits in Vulkan.
    case DXGI_FORMAT_B5G6R5_UNORM: return {VK_FORMAT_R5G6B5_UNORM_PACK16, 2, kColor};
    // For example B5G5R5A1: DXGI has B in bits 0-4, G in 5-9, R in 10-14 and A in bit 15, which is
    // the layout Vulkan writes A1R5G5B5 from the top bit down.
    case DXGI_FORMAT_B5G5R5A1_UNORM: return {VK_FORMAT_A1R5G5B5_UNORM_PACK16, 2, kColor};
    case DXGI_FORMAT_B4G4R4A4_UNORM: return {VK_FORMAT_A4R4G4B4_UNORM_PACK16, 2, kColor};
    // The default FormatInfo: VK_FORMAT_UNDEFINED, zero bytes per texel, colour aspect.
    default: return {};
    }
}

FormatInfo ImageFormat(DXGI_FORMAT format, D3D12_RESOURCE_FLAGS flags)
{
    // Only a texture that allows depth-stencil use is remapped; without the flag, R32_FLOAT stays
    // a colour format.
    if ((flags & D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL) != 0) {
        switch (format) {
        case DXGI_FORMAT_R32_TYPELESS:
        // A depth-stencil R32 texture is made as D32_SFLOAT with 4 bytes per texel, so a depth
        // view and a depth-reading shader view can share the one image.
        case DXGI_FORMAT_R32_FLOAT: return {VK_FORMAT_D32_SFLOAT, 4, kDepth};
        case DXGI_FORMAT_R16_TYPELESS:
        case DXGI_FORMAT_R16_UNORM: return {VK_FORMAT_D16_UNORM, 2, kDepth};
        default: break;
        }
    }
    FormatInfo info = DescribeFormat(format);
    // The image behind an R24_UNORM_X8 view is D24S8, which holds depth and stencil, so image-wide
    // work names both aspects; DescribeFormat keeps depth alone for the view itself.
    if (format == DXGI_FORMAT_R24_UNORM_X8_TYPELESS) info.aspects = kDepthStencil;
    return info;
}

// True for the four depth formats listed, with or without stencil; every colour format is false.
bool IsDepthFormat(VkFormat format)
{
    switch (format) {
    case VK_FORMAT_D16_UNORM:
    case VK_FORMAT_D32_SFLOAT:
    case VK_FORMAT_D24_UNORM_S8_UINT:
    case VK_FORMAT_D32_SFLOAT_S8_UINT: return true;
    default: return false;
    }
}

// True only for the two combined depth-stencil formats; D16 and D32 alone have no stencil.
bool HasStencil(VkFormat format)
{
    return format == VK_FORMAT_D24_UNORM_S8_UINT || format == VK_FORMAT_D32_SFLOAT_S8_UINT;
}

}  // namespace platform::d3d12
