/*
 * Keeps models and clips in two name-keyed maps of owned records. Each load fills a fresh record
 * through LoadFbxFile and stores it only when the read succeeds, so a failed read leaves both maps
 * as they were.
 */
#include "models/FBXModelManager.h"

#include "models/LoadFbxFile.h"

namespace {

// Uses find rather than operator[], so an unknown name yields nullptr and adds no empty entry.
FBXModelData* Find(std::unordered_map<std::wstring, std::unique_ptr<FBXModelData>>& records, const std::wstring& name)
{
    const auto found = records.find(name);
    return found != records.end() ? found->second.get() : nullptr;
}

}  // namespace

FBXModelManager* FBXModelManager::GetInstance()
{
    // Deliberately never destroyed: records may still be referenced at exit.
    static FBXModelManager* const instance = new FBXModelManager();
    return instance;
}

HRESULT FBXModelManager::LoadModel(std::wstring path, std::wstring name)
{
    if (models.find(name) != models.end()) return E_FAIL;
    auto record = std::make_unique<FBXModelData>();
    // A record that fails is destroyed on return, which removes any mesh buffers and releases any
    // textures it had already registered.
    const HRESULT result = LoadFbxFile(record.get(), path, name, false);
    if (FAILED(result)) return result;
    models[name] = std::move(record);
    return result;
}

HRESULT FBXModelManager::LoadAnimation(std::wstring path, std::wstring name)
{
    auto record = std::make_unique<FBXModelData>();
    const HRESULT result = LoadFbxFile(record.get(), path, name, true);
    if (FAILED(result)) return result;
    // The assignment destroys a clip already stored under this name.
    animations[name] = std::move(record);
    return result;
}

FBXModelData* FBXModelManager::GetModel(const std::wstring& name) { return Find(models, name); }

FBXModelData* FBXModelManager::GetAnimation(const std::wstring& name) { return Find(animations, name); }

// Erasing destroys the record with its buffers and textures, so a pointer obtained from GetModel
// must not be used afterwards.
void FBXModelManager::UnloadModel(const std::wstring& name) { models.erase(name); }

void FBXModelManager::UnloadAnimation(const std::wstring& name) { animations.erase(name); }
