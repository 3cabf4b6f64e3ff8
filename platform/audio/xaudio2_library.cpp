/*
 * Creates the engine behind XAudio2Create. It checks the out pointer and refuses any nonzero
 * flags, then picks an output driver, makes an FAudio instance and wraps it in an Engine. The
 * version-info entry forwards to the same path and ignores the version.
 */
#include "audio/xaudio2_library.h"

#include "audio/engine.h"
#include "audio/output_driver.h"
#include "unimplemented.h"

namespace platform::audio {

HRESULT CreateEngine(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR)
{
    // FAudio mixes on SDL's audio thread whichever processor is asked for.
    if (engine == nullptr) return E_POINTER;
    *engine = nullptr;
    if (flags != 0) return NotImplemented("xaudio2", "XAudio2Create", "not implemented with flags");

    ChooseOutputDriver();
    FAudio* audio = nullptr;
    const HRESULT result = static_cast<HRESULT>(FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR));
    if (FAILED(result)) return result;
    *engine = new Engine(audio);
    return S_OK;
}

HRESULT CreateEngineWithVersionInfo(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor, DWORD)
{
    return CreateEngine(engine, flags, processor);
}

}  // namespace platform::audio
