// The FBX SDK's single header: our FBX-shaped stand-in over Assimp (platform/fbx/), reached by the
// name FBX SDK code includes.
#pragma once

#include "../fbx/FbxAMatrix.h"
#include "../fbx/FbxAnimStack.h"
#include "../fbx/FbxAxisSystem.h"
#include "../fbx/FbxGeometryConverter.h"
#include "../fbx/FbxImporter.h"
#include "../fbx/FbxManager.h"
#include "../fbx/FbxMesh.h"
#include "../fbx/FbxNode.h"
#include "../fbx/FbxScene.h"
#include "../fbx/FbxStatus.h"
#include "../fbx/FbxSurfaceMaterial.h"
#include "../fbx/FbxTime.h"
