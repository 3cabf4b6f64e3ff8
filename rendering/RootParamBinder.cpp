/*
 * Binds one root parameter per call for the lit mesh pipelines. Each binder takes the index it
 * owns and returns the next one, so a caller can chain them in the variant's parameter order. The
 * two light binders share the caller's lastBoundName cache. A name is recorded only after its
 * buffer is bound, so a run of objects naming the same light binds it once.
 */
#include "rendering/RootParamBinder.h"

#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"
#include "rendering/LightManager.h"

uint32_t RootParamNone(uint32_t rootIndex, std::wstring&, Application*, ID3D12GraphicsCommandList*,
                       FBXCharacterData*)
{
    // The index is still consumed so the binders after this one keep their indices.
    return rootIndex + 1;
}

uint32_t RootParamBones(uint32_t rootIndex, std::wstring&, Application*, ID3D12GraphicsCommandList* list,
                        FBXCharacterData* object)
{
    // An object without a model, or whose bone buffer is null, sets nothing at this index and
    // leaves its earlier binding in place.
    if (object->model != nullptr) {
        ID3D12Resource* bones = object->GetConstantBuffer(static_cast<uint32_t>(object->model->boneConstantBufferIndex));
        if (bones != nullptr) list->SetGraphicsRootConstantBufferView(rootIndex, bones->GetGPUVirtualAddress());
    }
    return rootIndex + 1;
}

uint32_t RootParamAmbient(uint32_t rootIndex, std::wstring& lastBoundName, Application*,
                          ID3D12GraphicsCommandList* list, FBXCharacterData* object)
{
    if (object->ambientLightName != lastBoundName) {
        // A light that is not registered binds nothing and is looked up again for the next object.
        AmbientLight* light = LightManager::GetInstance()->GetAmbientLight(object->ambientLightName);
        if (light != nullptr && light->ambientBuffer) {
            lastBoundName = object->ambientLightName;
            list->SetGraphicsRootConstantBufferView(rootIndex, light->ambientBuffer->GetGPUVirtualAddress());
        }
    }
    return rootIndex + 1;
}

uint32_t RootParamDirectional(uint32_t rootIndex, std::wstring& lastBoundName, Application*,
                              ID3D12GraphicsCommandList* list, FBXCharacterData* object)
{
    // This follows the same scheme as the ambient binder. The caller needs a separate cache string
    // for each light kind: if one string served both, an ambient light named "X" would make a
    // directional light named "X" look already bound.
    if (object->directionalLightName != lastBoundName) {
        DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(object->directionalLightName);
        if (light != nullptr && light->lightBuffer) {
            lastBoundName = object->directionalLightName;
            list->SetGraphicsRootConstantBufferView(rootIndex, light->lightBuffer->GetGPUVirtualAddress());
        }
    }
    return rootIndex + 1;
}
