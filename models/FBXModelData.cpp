#include "models/FBXModelData.h"

#include <fbxsdk.h>

FBXModelData::~FBXModelData()
{
    if (scene != nullptr) {
        scene->Destroy(false);
        scene = nullptr;
    }
    // The names pointed into the scene and are dead now; nothing reads them again.
    animStack = nullptr;
    boneNames.clear();
    inverseBindMatrices.clear();
    nodeNames.clear();
    meshes.clear();
    materials.clear();
}
