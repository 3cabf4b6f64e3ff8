// Reading WAV files for the audio engine: the whole file goes into one byte array, and the parts
// the engine plays (format, samples, loop region, seek table) are found in place, never copied.
#pragma once

#include <windows.h>
#include <xaudio2.h>

#include <cstdint>
#include <memory>

// Where the parts of one WAV file lie in its bytes; every pointer points into them.
struct WaveInfo {
    const WAVEFORMATEX* format;  // the "fmt " chunk's data (only 16 bytes long for plain PCM)
    const uint8_t* audioData;    // the "data" chunk's data
    uint32_t audioBytes;         // the "data" chunk's size
    uint32_t loopStart;          // first sample of the loop region; 0 without one
    uint32_t loopLength;         // samples in the loop region; 0 without one
    // The entries of a "dpds" or "seek" chunk; null without one. The chunk may start at any even
    // offset, so read the entries with memcpy rather than through this pointer.
    const uint32_t* seekTable;
    uint32_t seekCount;
};

// Replaces `bytes` with the whole file at `path`; *bytesRead receives its size. Files under 34
// bytes (too small to hold a wave) and of 4 GiB or more fail with E_FAIL.
HRESULT ReadWAVFileData(const wchar_t* path, std::unique_ptr<uint8_t[]>& bytes, uint32_t* bytesRead);

// Finds the parts of a RIFF "WAVE" or "XWMA" file in `size` bytes and fills `info` with pointers
// into them. Every chunk read is checked against the file's end. Failures: E_FAIL for a broken
// structure, HRESULT_FROM_WIN32(ERROR_HANDLE_EOF) for a needed chunk that runs past the end,
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a missing or empty "data" chunk,
// HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED) for a format that is not accepted. On failure `info`
// may be partly filled.
HRESULT ParseWAVData(const uint8_t* bytes, uint32_t size, WaveInfo& info);

// Reads the file at `path` into `bytes` and parses it into `info`. On success the caller keeps
// `bytes` for as long as it uses `info`.
HRESULT LoadWAVAudioFromFile(const wchar_t* path, std::unique_ptr<uint8_t[]>& bytes, WaveInfo& info);
