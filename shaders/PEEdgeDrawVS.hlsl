// The outline pass's full-screen quad: the unit quad stretched over clip space, keeping its
// clockwise winding so that it survives back-face culling.
#include "ScreenQuad.hlsli"

QuadPixelInput main(QuadVertex input)
{
    QuadPixelInput output;
    output.position = float4(input.position.xy * 2.0f, 0.0f, 1.0f);
    output.uv = input.uv;
    return output;
}
