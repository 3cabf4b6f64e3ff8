// Unlit models: the material's diffuse colour and texture as they are, with no light.
#include "MaterialCommon.hlsli"

float4 main(MeshPixelInput input) : SV_Target
{
    return SurfaceAlbedo(input.uv);
}
