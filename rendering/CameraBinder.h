// Binds the camera each queued object names while a pipeline records its list: the camera's first
// constant buffers (view, projection and, when asked for, eye) at consecutive root parameters, only
// when the name differs from the one bound last.
#pragma once

#include <windows.h>
#include <d3d12.h>

#include <string>

namespace rendering {

class CameraBinder {
public:
    // bufferCount: how many of the camera's buffers are bound, from its first.
    explicit CameraBinder(unsigned bufferCount) : bufferCount_(bufferCount) {}

    // Binds the camera registered under name from root parameter firstRoot on. An unregistered
    // name binds nothing, so the object is drawn with the camera bound before. True once some
    // camera has been bound on this list.
    bool Bind(ID3D12GraphicsCommandList* list, const std::wstring& name, UINT firstRoot);

private:
    unsigned bufferCount_;
    std::wstring lastName_;
    bool bound_ = false;
};

}  // namespace rendering
