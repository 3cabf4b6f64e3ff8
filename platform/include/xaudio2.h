// XAudio2 2.9 stand-in: the audio engine, its voices and buffers. The engine lives in the library
// "xaudio2_9.dll", which XAudio2Create below loads by name; here that library is our own layer in
// platform/audio/, built on FAudio and playing through SDL2.
#pragma once

#include <windows.h>
#include <audiosessiontypes.h>
#include <mmreg.h>

// --- Limits and defaults ---------------------------------------------------------------------
#define XAUDIO2_MAX_BUFFER_BYTES 0x80000000u
#define XAUDIO2_MAX_QUEUED_BUFFERS 64
#define XAUDIO2_MAX_AUDIO_CHANNELS 64
#define XAUDIO2_MIN_SAMPLE_RATE 1000
#define XAUDIO2_MAX_SAMPLE_RATE 200000
#define XAUDIO2_MAX_VOLUME_LEVEL 16777216.0f
#define XAUDIO2_MIN_FREQ_RATIO (1.0f / 1024.0f)
#define XAUDIO2_MAX_FREQ_RATIO 1024.0f
#define XAUDIO2_DEFAULT_FREQ_RATIO 2.0f
#define XAUDIO2_MAX_LOOP_COUNT 254
#define XAUDIO2_LOOP_INFINITE 255
#define XAUDIO2_NO_LOOP_REGION 0
#define XAUDIO2_COMMIT_NOW 0
#define XAUDIO2_COMMIT_ALL 0
#define XAUDIO2_DEFAULT_CHANNELS 0
#define XAUDIO2_DEFAULT_SAMPLERATE 0

// --- Flags -------------------------------------------------------------------------------------
#define XAUDIO2_VOICE_NOPITCH 0x0002
#define XAUDIO2_VOICE_NOSRC 0x0004
#define XAUDIO2_VOICE_USEFILTER 0x0008
#define XAUDIO2_PLAY_TAILS 0x0020
#define XAUDIO2_END_OF_STREAM 0x0040
#define XAUDIO2_SEND_USEFILTER 0x0080
#define XAUDIO2_VOICE_NOSAMPLESPLAYED 0x0100

// --- Results -----------------------------------------------------------------------------------
#define XAUDIO2_E_INVALID_CALL static_cast<HRESULT>(0x88960001)
#define XAUDIO2_E_XMA_DECODER_ERROR static_cast<HRESULT>(0x88960002)
#define XAUDIO2_E_XAPO_CREATION_FAILED static_cast<HRESULT>(0x88960003)
#define XAUDIO2_E_DEVICE_INVALIDATED static_cast<HRESULT>(0x88960004)

// --- Processors the engine may run on ------------------------------------------------------------
typedef UINT32 XAUDIO2_PROCESSOR;
#define XAUDIO2_ANY_PROCESSOR 0xFFFFFFFFu
#define XAUDIO2_DEFAULT_PROCESSOR 0x00000001u

struct IXAudio2Voice;

// --- Structures ------------------------------------------------------------------------------
// Naturally aligned: nothing here maps them onto bytes from elsewhere, and aligned fields can be
// bound to references like any other.

typedef struct XAUDIO2_VOICE_DETAILS {
    UINT32 CreationFlags;
    UINT32 ActiveFlags;
    UINT32 InputChannels;
    UINT32 InputSampleRate;
} XAUDIO2_VOICE_DETAILS;

typedef struct XAUDIO2_SEND_DESCRIPTOR {
    UINT32 Flags;
    IXAudio2Voice* pOutputVoice;
} XAUDIO2_SEND_DESCRIPTOR;

typedef struct XAUDIO2_VOICE_SENDS {
    UINT32 SendCount;
    XAUDIO2_SEND_DESCRIPTOR* pSends;
} XAUDIO2_VOICE_SENDS;

typedef struct XAUDIO2_EFFECT_DESCRIPTOR {
    IUnknown* pEffect;
    BOOL InitialState;
    UINT32 OutputChannels;
} XAUDIO2_EFFECT_DESCRIPTOR;

typedef struct XAUDIO2_EFFECT_CHAIN {
    UINT32 EffectCount;
    XAUDIO2_EFFECT_DESCRIPTOR* pEffectDescriptors;
} XAUDIO2_EFFECT_CHAIN;

typedef enum XAUDIO2_FILTER_TYPE {
    LowPassFilter,
    BandPassFilter,
    HighPassFilter,
    NotchFilter,
    LowPassOnePoleFilter,
    HighPassOnePoleFilter,
} XAUDIO2_FILTER_TYPE;

typedef struct XAUDIO2_FILTER_PARAMETERS {
    XAUDIO2_FILTER_TYPE Type;
    float Frequency;
    float OneOverQ;
} XAUDIO2_FILTER_PARAMETERS;

// One block of audio for a source voice. The voice reads pAudioData in place, so the bytes must
// stay valid and unchanged until the buffer has finished or the voice is destroyed. Play and loop
// regions count samples (frames); a play length of 0 means the whole buffer and a loop length of
// 0 with a loop count means the whole play region.
typedef struct XAUDIO2_BUFFER {
    UINT32 Flags;
    UINT32 AudioBytes;
    const BYTE* pAudioData;
    UINT32 PlayBegin;
    UINT32 PlayLength;
    UINT32 LoopBegin;
    UINT32 LoopLength;
    UINT32 LoopCount;
    void* pContext;
} XAUDIO2_BUFFER;

typedef struct XAUDIO2_BUFFER_WMA {
    const UINT32* pDecodedPacketCumulativeBytes;
    UINT32 PacketCount;
} XAUDIO2_BUFFER_WMA;

typedef struct XAUDIO2_VOICE_STATE {
    void* pCurrentBufferContext;
    UINT32 BuffersQueued;
    UINT64 SamplesPlayed;
} XAUDIO2_VOICE_STATE;

typedef struct XAUDIO2_PERFORMANCE_DATA {
    UINT64 AudioCyclesSinceLastQuery;
    UINT64 TotalCyclesSinceLastQuery;
    UINT32 MinimumCyclesPerQuantum;
    UINT32 MaximumCyclesPerQuantum;
    UINT32 MemoryUsageInBytes;
    UINT32 CurrentLatencyInSamples;
    UINT32 GlitchesSinceEngineStarted;
    UINT32 ActiveSourceVoiceCount;
    UINT32 TotalSourceVoiceCount;
    UINT32 ActiveSubmixVoiceCount;
    UINT32 ActiveResamplerCount;
    UINT32 ActiveMatrixMixCount;
    UINT32 ActiveXmaSourceVoices;
    UINT32 ActiveXmaStreams;
} XAUDIO2_PERFORMANCE_DATA;

typedef struct XAUDIO2_DEBUG_CONFIGURATION {
    UINT32 TraceMask;
    UINT32 BreakMask;
    BOOL LogThreadID;
    BOOL LogFileline;
    BOOL LogFunctionName;
    BOOL LogTiming;
} XAUDIO2_DEBUG_CONFIGURATION;

// --- Callbacks, implemented by the application ---------------------------------------------------
struct IXAudio2EngineCallback {
    virtual void OnProcessingPassStart() = 0;
    virtual void OnProcessingPassEnd() = 0;
    virtual void OnCriticalError(HRESULT error) = 0;
};

struct IXAudio2VoiceCallback {
    virtual void OnVoiceProcessingPassStart(UINT32 bytesRequired) = 0;
    virtual void OnVoiceProcessingPassEnd() = 0;
    virtual void OnStreamEnd() = 0;
    virtual void OnBufferStart(void* bufferContext) = 0;
    virtual void OnBufferEnd(void* bufferContext) = 0;
    virtual void OnLoopEnd(void* bufferContext) = 0;
    virtual void OnVoiceError(void* bufferContext, HRESULT error) = 0;
};

// --- Voices: not reference counted; each lives until its DestroyVoice -------------------------
struct IXAudio2Voice {
    virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* voiceDetails) = 0;
    virtual HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS* sendList) = 0;
    virtual HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN* effectChain) = 0;
    virtual HRESULT EnableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT DisableEffect(UINT32 effectIndex, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetEffectState(UINT32 effectIndex, BOOL* enabled) = 0;
    virtual HRESULT SetEffectParameters(UINT32 effectIndex, const void* parameters, UINT32 parametersByteSize,
                                        UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT GetEffectParameters(UINT32 effectIndex, void* parameters, UINT32 parametersByteSize) = 0;
    virtual HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS* parameters,
                                        UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetFilterParameters(XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT SetOutputFilterParameters(IXAudio2Voice* destinationVoice,
                                              const XAUDIO2_FILTER_PARAMETERS* parameters,
                                              UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetOutputFilterParameters(IXAudio2Voice* destinationVoice, XAUDIO2_FILTER_PARAMETERS* parameters) = 0;
    virtual HRESULT SetVolume(float volume, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetVolume(float* volume) = 0;
    virtual HRESULT SetChannelVolumes(UINT32 channels, const float* volumes,
                                      UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetChannelVolumes(UINT32 channels, float* volumes) = 0;
    virtual HRESULT SetOutputMatrix(IXAudio2Voice* destinationVoice, UINT32 sourceChannels, UINT32 destinationChannels,
                                    const float* levelMatrix, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetOutputMatrix(IXAudio2Voice* destinationVoice, UINT32 sourceChannels, UINT32 destinationChannels,
                                 float* levelMatrix) = 0;
    // Synchronous: once it returns, the engine no longer touches the voice or its buffers.
    virtual void DestroyVoice() = 0;
};

struct IXAudio2SourceVoice : IXAudio2Voice {
    virtual HRESULT Start(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT Stop(UINT32 flags = 0, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWMA = nullptr) = 0;
    virtual HRESULT FlushSourceBuffers() = 0;
    virtual HRESULT Discontinuity() = 0;
    virtual HRESULT ExitLoop(UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    // Safe to call from any thread while the engine plays.
    virtual void GetState(XAUDIO2_VOICE_STATE* voiceState, UINT32 flags = 0) = 0;
    virtual HRESULT SetFrequencyRatio(float ratio, UINT32 operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetFrequencyRatio(float* ratio) = 0;
    virtual HRESULT SetSourceSampleRate(UINT32 newSourceSampleRate) = 0;
};

struct IXAudio2SubmixVoice : IXAudio2Voice {};

struct IXAudio2MasteringVoice : IXAudio2Voice {
    virtual HRESULT GetChannelMask(DWORD* channelMask) = 0;
};

// --- The engine: the one reference-counted object ---------------------------------------------
struct IXAudio2 : public IUnknown {
    virtual HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    virtual void UnregisterForCallbacks(IXAudio2EngineCallback* callback) = 0;
    virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat,
                                      UINT32 flags = 0, float maxFrequencyRatio = XAUDIO2_DEFAULT_FREQ_RATIO,
                                      IXAudio2VoiceCallback* callback = nullptr,
                                      const XAUDIO2_VOICE_SENDS* sendList = nullptr,
                                      const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr) = 0;
    virtual HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** submixVoice, UINT32 inputChannels, UINT32 inputSampleRate,
                                      UINT32 flags = 0, UINT32 processingStage = 0,
                                      const XAUDIO2_VOICE_SENDS* sendList = nullptr,
                                      const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr) = 0;
    virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice,
                                         UINT32 inputChannels = XAUDIO2_DEFAULT_CHANNELS,
                                         UINT32 inputSampleRate = XAUDIO2_DEFAULT_SAMPLERATE, UINT32 flags = 0,
                                         LPCWSTR deviceId = nullptr, const XAUDIO2_EFFECT_CHAIN* effectChain = nullptr,
                                         AUDIO_STREAM_CATEGORY streamCategory = AudioCategory_GameEffects) = 0;
    virtual HRESULT StartEngine() = 0;
    virtual void StopEngine() = 0;
    virtual HRESULT CommitChanges(UINT32 operationSet) = 0;
    virtual void GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* performanceData) = 0;
    virtual void SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* debugConfiguration,
                                       void* reserved = nullptr) = 0;
};

__CRT_UUID_DECL(IXAudio2, 0x2B02E3CF, 0x2E0B, 0x4EC3, 0xBE, 0x45, 0x1B, 0x2A, 0x3F, 0xE7, 0x21, 0x0D)

// --- Creating the engine -------------------------------------------------------------------------
// The Windows version the program is built for, which the versioned entry point is told.
#ifndef NTDDI_VERSION
#define NTDDI_VERSION 0x0A00000C
#endif

typedef HRESULT (*XAudio2CreateWithVersionInfoProc)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor,
                                                     DWORD ntddiVersion);
typedef HRESULT (*XAudio2CreateProc)(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

// Loads "xaudio2_9.dll" on first use (it stays loaded for the life of the process) and creates an
// engine through its versioned entry point, or through the plain one when the library has no
// versioned entry. A failed load or lookup is reported as the HRESULT of the Win32 error.
inline HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags = 0,
                             XAUDIO2_PROCESSOR processor = XAUDIO2_DEFAULT_PROCESSOR)
{
    struct EntryPoints {
        XAudio2CreateWithVersionInfoProc createWithVersionInfo = nullptr;
        XAudio2CreateProc create = nullptr;
        DWORD error = ERROR_SUCCESS;
    };
    // Function pointers are converted through void (*)(), the type that stands for any function.
    using AnyProc = void (*)();
    static const EntryPoints entryPoints = [] {
        EntryPoints found;
        HMODULE module = LoadLibraryExW(L"xaudio2_9.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (module == nullptr) {
            found.error = GetLastError();
            return found;
        }
        found.createWithVersionInfo = reinterpret_cast<XAudio2CreateWithVersionInfoProc>(
            reinterpret_cast<AnyProc>(GetProcAddress(module, "XAudio2CreateWithVersionInfo")));
        if (found.createWithVersionInfo == nullptr) {
            found.create = reinterpret_cast<XAudio2CreateProc>(
                reinterpret_cast<AnyProc>(GetProcAddress(module, "XAudio2Create")));
            if (found.create == nullptr) found.error = GetLastError();
        }
        return found;
    }();

    if (entryPoints.createWithVersionInfo != nullptr) {
        return entryPoints.createWithVersionInfo(engine, flags, processor, NTDDI_VERSION);
    }
    if (entryPoints.create != nullptr) return entryPoints.create(engine, flags, processor);
    // A failure that left no error code must still read as a failure.
    return entryPoints.error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(entryPoints.error) : E_FAIL;
}
