// Any bytes handed to the WAV parser either fail or yield parts that lie wholly inside them.
#include "engine/WAVFileReader.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX) {
        return 0;
    }
    WaveInfo info{};
    if (FAILED(ParseWAVData(data, static_cast<uint32_t>(size), info))) {
        return 0;
    }
    // Touch every byte the parser pointed at, so that the sanitizer sees any part past the end.
    volatile uint8_t sink = 0;
    const auto* format = reinterpret_cast<const uint8_t*>(info.format);
    for (size_t i = 0; i < sizeof(WAVEFORMATEX) - sizeof(WORD); ++i) {
        sink = sink ^ format[i];
    }
    for (uint32_t i = 0; i < info.audioBytes; ++i) {
        sink = sink ^ info.audioData[i];
    }
    for (uint32_t i = 0; i < info.seekCount; ++i) {
        uint32_t entry;
        std::memcpy(&entry, info.seekTable + i, sizeof(entry));
        sink = sink ^ static_cast<uint8_t>(entry);
    }
    return 0;
}
