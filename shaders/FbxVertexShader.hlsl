// Unlit static models ("StaticFBX"): placed by the object's world matrix and the camera.
#include "MeshCommon.hlsli"

MeshPixelInput main(StaticVertex input)
{
    return ProjectModelPoint(StaticModelPoint(input), input.color, input.uv);
}
