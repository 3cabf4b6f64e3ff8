#include "win32/modules.h"

#include "audio/xaudio2_library.h"
#include "input/xinput_pads.h"

#include <d3d12.h>

namespace platform {
namespace {

// Exported functions are stored as FARPROC and cast back by the caller; void (*)() is the
// conversion every function pointer type allows.
template <class Function>
FARPROC Export(Function* function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

const ModuleExport kXAudio2Exports[] = {
    {"XAudio2Create", Export(&audio::CreateEngine)},
    {"XAudio2CreateWithVersionInfo", Export(&audio::CreateEngineWithVersionInfo)},
};

const ModuleExport kD3D12Exports[] = {
    {"D3D12CreateDevice", Export(&D3D12CreateDevice)},
    {"D3D12SerializeRootSignature", Export(&D3D12SerializeRootSignature)},
    {"D3D12SerializeVersionedRootSignature", Export(&D3D12SerializeVersionedRootSignature)},
};

// XInput's import library binds these by ordinal.
const ModuleExport kXInputExports[] = {
    {"XInputGetState", Export(&input::GetGamepadState), XINPUT_ORDINAL_GET_STATE},
    {"XInputSetState", Export(&input::SetGamepadVibration), XINPUT_ORDINAL_SET_STATE},
};

const ModuleDefinition kModules[] = {
    {L"xaudio2_9.dll", kXAudio2Exports},
    {L"d3d12.dll", kD3D12Exports},
    {L"xinput1_4.dll", kXInputExports},
};

}  // namespace

std::span<const ModuleDefinition> BuiltInModules()
{
    return kModules;
}

}  // namespace platform
