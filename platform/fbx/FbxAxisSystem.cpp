#include "fbx/FbxAxisSystem.h"

#include "fbx/FbxScene.h"

const FbxAxisSystem FbxAxisSystem::DirectX(eYAxis, 1, eZAxis, 1, true);

namespace {

void AxisVector(int axis, int sign, double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    if (axis >= 0 && axis < 3) out[axis] = sign < 0 ? -1.0 : 1.0;
}

void Cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void FbxAxisSystem::ConvertScene(FbxScene* scene) const
{
    const FbxAxisSystem& from = scene->GetGlobalSettings().GetAxisSystem();
    double fromUp[3], fromFront[3], fromSide[3];
    double toUp[3], toFront[3], toSide[3];
    AxisVector(from.upAxis, from.upSign, fromUp);
    AxisVector(from.frontAxis, from.frontSign, fromFront);
    AxisVector(upAxis, upSign, toUp);
    AxisVector(frontAxis, frontSign, toFront);
    Cross(fromUp, fromFront, fromSide);
    Cross(toUp, toFront, toSide);
    if (from.upAxis == from.frontAxis || upAxis == frontAxis) return;   // no frame to turn

    // The rotation that takes the file's side, up and front to ours: its rows (our row-basis
    // layout) are the images of the unit axes.
    FbxAMatrix rotation;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            rotation.mData[axis][k] = fromSide[axis] * toSide[k] + fromUp[axis] * toUp[k] + fromFront[axis] * toFront[k];
    scene->SetAxisConversion(rotation);
    scene->GetGlobalSettings().SetAxisSystem(*this);
}
