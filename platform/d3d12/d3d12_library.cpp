// The functions d3d12.dll exports; the module table lists them for GetProcAddress.
#include "d3d12/device.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"
#include "win32/unknown_object.h"

namespace platform::d3d12 {
namespace {

// The debug layer is Vulkan's validation layer here, switched on by the environment
// (LARKDASH_VALIDATION=1): asking for it changes nothing.
class Debug final : public UnknownObject<ID3D12Debug> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return Query(riid, object, {__uuidof(IUnknown), __uuidof(ID3D12Debug)});
    }
    void STDMETHODCALLTYPE EnableDebugLayer() override {}
};

}  // namespace
}  // namespace platform::d3d12

HRESULT WINAPI D3D12CreateDevice(IUnknown*, D3D_FEATURE_LEVEL minimumLevel, REFIID riid, void** device)
{
    using namespace platform::d3d12;
    // The adapter is not looked at: lavapipe is the only one.
    if (minimumLevel < D3D_FEATURE_LEVEL_11_0 || minimumLevel > D3D_FEATURE_LEVEL_12_2) {
        return InvalidArgument("D3D12CreateDevice", "feature levels 11_0 to 12_2 are supported");
    }
    if (VulkanContext::Get() == nullptr) return E_FAIL;
    return HandOut(new Device(), riid, device);
}

HRESULT WINAPI D3D12GetDebugInterface(REFIID riid, void** debug)
{
    if (debug == nullptr) return S_FALSE;
    auto* object = new platform::d3d12::Debug();
    const HRESULT result = object->QueryInterface(riid, debug);
    object->Release();
    return result;
}
