#include "models/FBXMeshData.h"

#include "engine/Application.h"
#include "engine/MeshBufferManager.h"

FBXMeshData::~FBXMeshData()
{
    if (meshKey.empty() || g_application == nullptr || !g_application->meshBufferManager) return;
    g_application->meshBufferManager->RemoveVertexBuffer(meshKey);
    g_application->meshBufferManager->RemoveIndexBuffer(meshKey);
}
