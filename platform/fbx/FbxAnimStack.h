// One animation stack of a scene: its local time span and, for each node of the scene, the
// channel that animates it (none for a node it leaves alone).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FbxAMatrix.h"
#include "FbxTime.h"

struct aiAnimation;
struct aiNodeAnim;
class FbxScene;

struct FbxTimeSpan {
    FbxTime start;
    FbxTime stop;
    FbxTime GetStart() const { return start; }
    FbxTime GetStop() const { return stop; }
};

class FbxAnimStack {
public:
    FbxAnimStack(FbxScene* scene, const aiAnimation* source);

    const char* GetName() const { return m_name.c_str(); }
    FbxTimeSpan GetLocalTimeSpan() const { return m_span; }

    // How many position, rotation and scaling keys the stack holds over all its channels.
    uint64_t GetKeyCount() const;

    // The node's local transform at the time when this stack animates it; false otherwise.
    bool EvaluateLocal(int nodeIndex, FbxTime time, FbxAMatrix& local) const;

private:
    std::string m_name;
    const aiAnimation* m_source;
    double m_ticksPerSecond;
    FbxTimeSpan m_span;
    std::vector<const aiNodeAnim*> m_channels;   // by node index
};
