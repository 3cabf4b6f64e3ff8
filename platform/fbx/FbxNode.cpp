/*
 * Wraps one reader node with its scene, parent and index. The local transform comes from the
 * current animation stack at a finite time, else from the node's stored matrix, and the global one
 * multiplies the ancestors' locals on the left, root outermost.
 */
#include "fbx/FbxNode.h"

#include <assimp/scene.h>

#include "fbx/FbxAnimStack.h"
#include "fbx/FbxScene.h"

FbxNode::FbxNode(FbxScene* scene, const aiNode* source, FbxNode* parent, int index)
    : m_scene(scene), m_source(source), m_parent(parent), m_index(index), m_name(source->mName.C_Str())
{
}

FbxAMatrix FbxNode::EvaluateLocalTransform(FbxTime time) const
{
    FbxAMatrix local;
    const FbxAnimStack* stack = time.IsInfinite() ? nullptr : m_scene->GetCurrentAnimationStack();
    if (stack == nullptr || !stack->EvaluateLocal(m_index, time, local)) {
        const aiMatrix4x4& m = m_source->mTransformation;
        const float* source = m[0];
        // The reader's matrices act on column vectors; ours keep the basis in rows.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) local.mData[r][c] = source[c * 4 + r];
    }
    // Only the root gets the axis conversion, so it appears once, outermost, in every global
    // transform.
    if (m_parent == nullptr) local = m_scene->GetAxisConversion() * local;
    return local;
}

FbxAMatrix FbxNode::EvaluateGlobalTransform(FbxTime time) const
{
    FbxAMatrix global = EvaluateLocalTransform(time);
    for (const FbxNode* node = m_parent; node != nullptr; node = node->m_parent)
        global = node->EvaluateLocalTransform(time) * global;
    return global;
}
