#include "rendering/CameraBinder.h"

#include "engine/CharacterData.h"
#include "rendering/CameraLookup.h"

namespace rendering {

bool CameraBinder::Bind(ID3D12GraphicsCommandList* list, const std::wstring& name, UINT firstRoot)
{
    // lastName_ is set only after a successful lookup, so a matching name means that camera's
    // buffers were already bound.
    if (name == lastName_) return bound_;
    if (CharacterData* camera = FindCameraData(name, bufferCount_)) {
        lastName_ = name;
        bound_ = true;
        for (unsigned i = 0; i < bufferCount_; ++i) {
            list->SetGraphicsRootConstantBufferView(firstRoot + i, camera->GetConstantBuffer(i)->GetGPUVirtualAddress());
        }
    }
    return bound_;
}

}  // namespace rendering
