#include "engine/WAVFileReader.h"

#include <cstring>
#include <new>
#include <optional>

namespace {

// Two chunk headers, a form type and the 14 bytes of the smallest wave format.
constexpr uint32_t kSmallestWaveFile = 34;

constexpr uint32_t FourCC(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kWave = FourCC("WAVE");
constexpr uint32_t kXwma = FourCC("XWMA");
constexpr uint32_t kFormat = FourCC("fmt ");
constexpr uint32_t kData = FourCC("data");
constexpr uint32_t kDlsSample = FourCC("wsmp");
constexpr uint32_t kMidiSample = FourCC("smpl");
constexpr uint32_t kWmaSeekTable = FourCC("dpds");
constexpr uint32_t kXmaSeekTable = FourCC("seek");

constexpr HRESULT kPastEndOfFile = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
constexpr HRESULT kNoData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kNotSupported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

uint16_t ReadUInt16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

uint32_t ReadUInt32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// One chunk, by the offset of its 8-byte header. Offsets are 64-bit so that no sum of a file
// offset and a size read from the file can wrap around.
struct Chunk {
    uint64_t offset;
    uint32_t size;

    uint64_t DataOffset() const { return offset + 8; }
    bool DataFitsIn(uint32_t fileSize) const { return DataOffset() + size <= fileSize; }
};

// The file's bytes and the walks over its chunks.
class RiffFile {
public:
    RiffFile(const uint8_t* bytes, uint32_t size) : bytes_(bytes), size_(size) {}

    uint32_t size() const { return size_; }
    const uint8_t* At(uint64_t offset) const { return bytes_ + offset; }

    // The first chunk tagged `tag` whose header starts in [start, end) with at least one byte of
    // the region after it, and lies wholly within the file. Odd-sized chunks are followed by a pad
    // byte, which the step to the next header skips.
    std::optional<Chunk> Find(uint32_t tag, uint64_t start, uint64_t end) const
    {
        for (uint64_t at = start; at + 8 < end && at + 8 <= size_;) {
            const uint32_t size = ReadUInt32(bytes_ + at + 4);
            if (ReadUInt32(bytes_ + at) == tag) return Chunk{at, size};
            at += 8 + uint64_t{size} + (size & 1);
        }
        return std::nullopt;
    }

private:
    const uint8_t* bytes_;
    uint32_t size_;
};

// The RIFF chunk and the region of sub-chunks that follows its form type.
struct RiffHeader {
    uint64_t offset;
    uint32_t form;
    uint64_t subChunksStart;
    uint64_t subChunksEnd;
};

HRESULT FindRiffHeader(const RiffFile& file, RiffHeader& header)
{
    const std::optional<Chunk> riff = file.Find(kRiff, 0, file.size());
    if (!riff || riff->size < 4 || riff->offset + 12 > file.size()) return E_FAIL;
    header.offset = riff->offset;
    header.form = ReadUInt32(file.At(riff->offset + 8));
    if (header.form != kWave && header.form != kXwma) return E_FAIL;
    header.subChunksStart = riff->offset + 12;
    header.subChunksEnd = riff->offset + 12 + riff->size;
    return S_OK;
}

// Checks the "fmt " chunk's data against the accepted formats; `seekTableTag` receives the tag of
// the seek table such data comes with, or 0.
HRESULT CheckFormat(const uint8_t* format, uint32_t formatSize, uint32_t& seekTableTag)
{
    seekTableTag = 0;
    // The format's own extra bytes (cbSize) exist only in an 18-byte or longer chunk.
    auto hasExtraBytes = [&](uint32_t leastChunkSize, uint32_t leastExtraBytes) {
        if (formatSize < 18) return false;
        const uint32_t extraBytes = ReadUInt16(format + 16);
        return formatSize >= extraBytes + 18 && formatSize >= leastChunkSize && extraBytes >= leastExtraBytes;
    };

    switch (ReadUInt16(format)) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_IEEE_FLOAT:
        return S_OK;
    case WAVE_FORMAT_ADPCM:
        return hasExtraBytes(50, 32) ? S_OK : E_FAIL;
    case WAVE_FORMAT_WMAUDIO2:
    case WAVE_FORMAT_WMAUDIO3:
        seekTableTag = kWmaSeekTable;
        return hasExtraBytes(18, 0) ? S_OK : E_FAIL;
    case WAVE_FORMAT_XMA2:
        seekTableTag = kXmaSeekTable;
        return hasExtraBytes(52, 34) ? S_OK : E_FAIL;
    case WAVE_FORMAT_EXTENSIBLE: {
        if (!hasExtraBytes(40, 22)) return E_FAIL;
        // The sub-format GUID (offset 24) names a format tag in its first four bytes; the rest is
        // the same for every such GUID.
        static constexpr uint8_t kTagGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                     0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        if (std::memcmp(format + 28, kTagGuidTail, sizeof kTagGuidTail) != 0) return kNotSupported;
        switch (ReadUInt32(format + 24)) {
        case WAVE_FORMAT_PCM:
        case WAVE_FORMAT_IEEE_FLOAT:
            return S_OK;
        case WAVE_FORMAT_WMAUDIO2:
        case WAVE_FORMAT_WMAUDIO3:
            seekTableTag = kWmaSeekTable;
            return S_OK;
        default:
            return kNotSupported;
        }
    }
    default:
        return kNotSupported;
    }
}

// A DLS sample ("wsmp"): a header of cbSize bytes with the loop count at offset 16, then 16-byte
// loop records (type at 4: 0 forward, 1 release; start at 8; length at 12).
bool ReadDlsLoop(const uint8_t* data, uint32_t size, WaveInfo& info)
{
    if (size < 20) return false;
    const uint32_t headerSize = ReadUInt32(data);
    const uint32_t loopCount = ReadUInt32(data + 16);
    if (size < uint64_t{headerSize} + 16 * uint64_t{loopCount}) return false;
    for (uint32_t i = 0; i < loopCount; ++i) {
        const uint8_t* loop = data + headerSize + 16 * uint64_t{i};
        const uint32_t type = ReadUInt32(loop + 4);
        if (type == 0 || type == 1) {
            info.loopStart = ReadUInt32(loop + 8);
            info.loopLength = ReadUInt32(loop + 12);
            return true;
        }
    }
    return false;
}

// A MIDI sample ("smpl"): a 36-byte header with the loop count at offset 28, then 24-byte loop
// records (type at 4: 0 forward; first sample at 8; last sample at 12).
bool ReadMidiLoop(const uint8_t* data, uint32_t size, WaveInfo& info)
{
    if (size < 36) return false;
    const uint32_t loopCount = ReadUInt32(data + 28);
    if (size < 36 + 24 * uint64_t{loopCount}) return false;
    for (uint32_t i = 0; i < loopCount; ++i) {
        const uint8_t* loop = data + 36 + 24 * uint64_t{i};
        if (ReadUInt32(loop + 4) == 0) {
            const uint32_t first = ReadUInt32(loop + 8);
            const uint32_t last = ReadUInt32(loop + 12);
            info.loopStart = first;
            info.loopLength = last - first + 1;
            return true;
        }
    }
    return false;
}

HRESULT FindLoopRegion(const RiffFile& file, const RiffHeader& riff, WaveInfo& info)
{
    if (riff.form == kXwma) return S_OK;  // xWMA files have no loop region
    if (riff.offset + 20 > file.size()) return kPastEndOfFile;

    if (const std::optional<Chunk> dls = file.Find(kDlsSample, riff.subChunksStart, riff.subChunksEnd)) {
        if (!dls->DataFitsIn(file.size())) return kPastEndOfFile;
        if (ReadDlsLoop(file.At(dls->DataOffset()), dls->size, info)) return S_OK;
    }
    if (const std::optional<Chunk> midi = file.Find(kMidiSample, riff.subChunksStart, riff.subChunksEnd)) {
        if (!midi->DataFitsIn(file.size())) return kPastEndOfFile;
        ReadMidiLoop(file.At(midi->DataOffset()), midi->size, info);
    }
    return S_OK;
}

HRESULT FindSeekTable(const RiffFile& file, const RiffHeader& riff, uint32_t tag, WaveInfo& info)
{
    if (riff.offset + 20 > file.size()) return kPastEndOfFile;
    const std::optional<Chunk> table = file.Find(tag, riff.subChunksStart, riff.subChunksEnd);
    if (!table) return S_OK;
    if (!table->DataFitsIn(file.size())) return kPastEndOfFile;
    if (table->size % 4 != 0) return E_FAIL;
    info.seekTable = reinterpret_cast<const uint32_t*>(file.At(table->DataOffset()));
    info.seekCount = table->size / 4;
    return S_OK;
}

// The HRESULT of the Win32 error the last call left; a failure that left none is still a failure.
HRESULT LastErrorResult()
{
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { CloseHandle(handle_); }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

HRESULT ReadWAVFileData(const wchar_t* path, std::unique_ptr<uint8_t[]>& bytes, uint32_t* bytesRead)
{
    if (path == nullptr) return E_INVALIDARG;
    if (bytesRead != nullptr) *bytesRead = 0;

    const HANDLE opened = CreateFile2(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return LastErrorResult();
    const FileHandle file(opened);

    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard)) {
        return LastErrorResult();
    }
    const uint64_t fileSize = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
    if ((fileSize >> 32) != 0) return E_FAIL;
    const uint32_t size = static_cast<uint32_t>(fileSize);
    if (size < kSmallestWaveFile) return E_FAIL;

    bytes.reset(new (std::nothrow) uint8_t[size]);
    if (!bytes) return E_OUTOFMEMORY;
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.get(), size, &read, nullptr)) return LastErrorResult();
    if (bytesRead != nullptr) *bytesRead = read;
    return read < size ? E_FAIL : S_OK;
}

HRESULT ParseWAVData(const uint8_t* bytes, uint32_t size, WaveInfo& info)
{
    info = {};
    if (bytes == nullptr) return E_POINTER;
    if (size < kSmallestWaveFile) return E_FAIL;
    const RiffFile file(bytes, size);

    RiffHeader riff{};
    HRESULT result = FindRiffHeader(file, riff);
    if (FAILED(result)) return result;
    if (riff.offset + 12 + 8 > size) return kPastEndOfFile;  // no room for a single sub-chunk

    const std::optional<Chunk> format = file.Find(kFormat, riff.subChunksStart, riff.subChunksEnd);
    if (!format || format->size < 16) return E_FAIL;
    if (!format->DataFitsIn(size)) return kPastEndOfFile;
    uint32_t seekTableTag = 0;
    result = CheckFormat(file.At(format->DataOffset()), format->size, seekTableTag);
    if (FAILED(result)) return result;

    const std::optional<Chunk> data = file.Find(kData, riff.subChunksStart, riff.subChunksEnd);
    if (!data || data->size == 0) return kNoData;
    if (!data->DataFitsIn(size)) return kPastEndOfFile;

    info.format = reinterpret_cast<const WAVEFORMATEX*>(file.At(format->DataOffset()));
    info.audioData = file.At(data->DataOffset());
    info.audioBytes = data->size;

    result = FindLoopRegion(file, riff, info);
    if (FAILED(result)) return result;
    if (seekTableTag != 0) return FindSeekTable(file, riff, seekTableTag, info);
    return S_OK;
}

HRESULT LoadWAVAudioFromFile(const wchar_t* path, std::unique_ptr<uint8_t[]>& bytes, WaveInfo& info)
{
    if (path == nullptr) return E_INVALIDARG;
    info = {};
    uint32_t size = 0;
    const HRESULT result = ReadWAVFileData(path, bytes, &size);
    if (FAILED(result)) return result;
    if (!bytes) return E_POINTER;
    return ParseWAVData(bytes.get(), size, info);
}
