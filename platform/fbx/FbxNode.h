// One node of an imported scene: its name, parent and transforms. The transforms are evaluated
// from the scene's current animation stack at any time; the infinite time gives the default pose.
#pragma once

#include <string>

#include "FbxAMatrix.h"
#include "FbxTime.h"

struct aiNode;
class FbxScene;

class FbxNode {
public:
    FbxNode(FbxScene* scene, const aiNode* source, FbxNode* parent, int index);

    const char* GetName() const { return m_name.c_str(); }
    FbxNode* GetParent() const { return m_parent; }
    FbxScene* GetScene() const { return m_scene; }
    int GetIndex() const { return m_index; }
    const aiNode* GetSource() const { return m_source; }

    // Transforms are those of the source pivot set with nothing applied to a target, which is
    // the only set this reader has.
    FbxAMatrix EvaluateLocalTransform(FbxTime time) const;
    FbxAMatrix EvaluateGlobalTransform(FbxTime time) const;

private:
    FbxScene* m_scene;
    const aiNode* m_source;
    FbxNode* m_parent;
    int m_index;
    std::string m_name;
};
