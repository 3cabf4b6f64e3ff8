// The process-wide owner of the FBX reader's settings; importers and scenes are created on it.
#pragma once

class FbxManager {
public:
    static FbxManager* Create() { return new FbxManager(); }
};

// Created by the first import and kept until the process ends.
extern FbxManager* g_fbxManager;
