// The process-wide store of models and animation clips read from FBX files, by name.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "models/FBXModelData.h"

class FBXModelManager {
public:
    // Created on first use and never destroyed.
    static FBXModelManager* GetInstance();

    // S_OK, or E_FAIL when the file cannot be read as FBX. A model name that is still stored is
    // refused (E_FAIL) and the stored record stays: the two records would share the mesh and
    // texture keys formed from the name, and destroying the old one would take the new one's.
    HRESULT LoadModel(std::wstring path, std::wstring name);
    // The same for an animation clip; a stored clip of that name is replaced on success.
    HRESULT LoadAnimation(std::wstring path, std::wstring name);

    FBXModelData* GetModel(const std::wstring& name);
    FBXModelData* GetAnimation(const std::wstring& name);

    void UnloadModel(const std::wstring& name);
    void UnloadAnimation(const std::wstring& name);

    std::unordered_map<std::wstring, std::unique_ptr<FBXModelData>> models;
    std::unordered_map<std::wstring, std::unique_ptr<FBXModelData>> animations;

private:
    FBXModelManager() = default;
};
