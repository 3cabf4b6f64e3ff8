// Lit static models: placed by the object's world matrix and the camera, and found in the light's
// shadow map.
#include "ShadowProjection.hlsli"

MeshPixelInput main(StaticVertex input)
{
    MeshPixelInput output = ProjectModelPoint(StaticModelPoint(input), input.color, input.uv);
    output.shadowPosition = ShadowPosition(output.worldPosition, output.normal);
    return output;
}
