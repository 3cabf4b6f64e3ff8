// An axis system as FBX files declare it: which axis points up and which to the front, each with
// its sign, and the handedness. The engine's is Y up, +Z to the front, left-handed.
#pragma once

#include "FbxAMatrix.h"

class FbxScene;

class FbxAxisSystem {
public:
    enum EAxis { eXAxis = 0, eYAxis = 1, eZAxis = 2 };

    constexpr FbxAxisSystem(int upAxis, int upSign, int frontAxis, int frontSign, bool leftHanded)
        : upAxis(upAxis), upSign(upSign), frontAxis(frontAxis), frontSign(frontSign), leftHanded(leftHanded)
    {
    }

    // The engine's axis system.
    static const FbxAxisSystem DirectX;

    bool operator==(const FbxAxisSystem& other) const
    {
        return upAxis == other.upAxis && upSign == other.upSign && frontAxis == other.frontAxis &&
               frontSign == other.frontSign && leftHanded == other.leftHanded;
    }
    bool operator!=(const FbxAxisSystem& other) const { return !(*this == other); }

    // Expresses the scene's node transforms and animation in this axis system by turning the
    // whole scene so that its up and front axes become ours. Handedness is not mirrored and mesh
    // data is not touched, as in the FBX SDK.
    void ConvertScene(FbxScene* scene) const;

    int upAxis;
    int upSign;
    int frontAxis;
    int frontSign;
    bool leftHanded;
};
