#include "fbx/FbxBinarySizeCheck.h"

#include <zlib.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "fbx/FbxDocumentScan.h"
#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxSizeCheckReason.h"

namespace {

// The reader takes any file that begins with these bytes for binary FBX.
constexpr char kBinaryMagic[] = "Kaydara FBX Binary";
constexpr size_t kMagicSize = sizeof kBinaryMagic - 1;
// The magic, padding and the format version, which starts at kVersionAt.
constexpr uint64_t kFileHeaderSize = 27;
constexpr uint64_t kVersionAt = 23;
// From this version on, a record's end, property count and property length are 64-bit.
constexpr uint64_t kWideVersion = 7500;
// Deflate codes a 258-byte match in two bits at best (a one-bit length code and a one-bit distance
// code), so no stored byte inflates to more than 4 x 258 = 1032 bytes; headers and block ends only
// lower that. A count beyond it is refused without inflating anything.
constexpr uint64_t kMaxInflation = 1032;
// Array header: element count, encoding, stored length.
constexpr uint64_t kArrayHeaderSize = 12;

// The size of one element of an array property of this type; 0 for other types.
uint64_t ArrayElementSize(uint8_t type)
{
    switch (type) {
    case 'i':
    case 'f': return 4;
    case 'l':
    case 'd': return 8;
    case 'b':
    case 'c': return 1;
    default: return 0;
    }
}

class BinaryWalk {
public:
    BinaryWalk(const uint8_t* data, uint64_t size, bool wide, std::string& reason)
        : m_data(data), m_size(size), m_wordSize(wide ? 8 : 4), m_recordHeaderSize(3 * m_wordSize + 1), m_reason(reason),
          m_document(reason)
    {
    }

    bool Run() { return WalkRecords() && m_document.Finish(); }

private:
    // Every record from the first, depth first, without recursion: the ends of the records whose
    // nested lists are being walked are kept on a stack. Each record, property and nested list
    // also goes to the document scan.
    bool WalkRecords()
    {
        std::vector<uint64_t> openRecordEnds;
        uint64_t at = kFileHeaderSize;
        while (true) {
            const uint64_t listEnd = openRecordEnds.empty() ? m_size : openRecordEnds.back();
            if (at == listEnd) {
                if (openRecordEnds.empty()) return true;
                openRecordEnds.pop_back();
                m_document.Close();
                continue;
            }
            if (listEnd - at < m_wordSize) return Refuse(m_reason, "record at byte %llu runs past its parent", Ull(at));
            const uint64_t end = Word(at);
            if (end == 0) {
                // An empty record closes a list: the top level's, after which only the footer
                // follows, or a record's nested list, whose last bytes it must be.
                if (openRecordEnds.empty()) return true;
                if (listEnd - at != m_recordHeaderSize)
                    return Refuse(m_reason, "empty record at byte %llu inside a list of records", Ull(at));
                at = listEnd;
                continue;
            }
            if (listEnd - at < m_recordHeaderSize || end > listEnd)
                return Refuse(m_reason, "record at byte %llu runs past its parent", Ull(at));
            const uint64_t propertyCount = Word(at + m_wordSize);
            const uint64_t propertyBytes = Word(at + 2 * m_wordSize);
            const uint64_t properties = at + m_recordHeaderSize + m_data[at + m_recordHeaderSize - 1];
            if (properties > end || propertyBytes > end - properties)
                return Refuse(m_reason, "record at byte %llu ends inside its own name and properties", Ull(at));
            const uint64_t nested = properties + propertyBytes;
            m_document.Element(std::string_view(reinterpret_cast<const char*>(m_data) + at + m_recordHeaderSize,
                                                properties - at - m_recordHeaderSize));
            if (!CheckProperties(properties, propertyCount, nested)) return false;
            if (nested == end) {
                at = end;
                continue;
            }
            if (openRecordEnds.size() == kMaxFbxNesting)
                return Refuse(m_reason, "records nested more than %zu deep at byte %llu", kMaxFbxNesting, Ull(at));
            openRecordEnds.push_back(end);
            m_document.Open();
            at = nested;
        }
    }

    uint64_t Read(uint64_t at, uint64_t width) const
    {
        uint64_t value = 0;
        for (uint64_t i = 0; i < width; ++i) value |= uint64_t(m_data[at + i]) << (8 * i);
        return value;
    }
    uint64_t Word(uint64_t at) const { return Read(at, m_wordSize); }

    // The properties of one record, which must lie between at and end.
    bool CheckProperties(uint64_t at, uint64_t count, uint64_t end)
    {
        // Every property takes at least its type byte, so the count cannot run this loop past end.
        for (uint64_t i = 0; i < count; ++i) {
            if (at == end) return Refuse(m_reason, "property at byte %llu runs past its record", Ull(at));
            const uint64_t start = at;
            const uint8_t type = m_data[at++];
            uint64_t length = 0;
            switch (type) {
            case 'C': length = 1; break;
            case 'Y': length = 2; break;
            case 'I':
            case 'F': length = 4; break;
            case 'D':
            case 'L': length = 8; break;
            case 'S':
            case 'R':
                if (end - at < 4) return Refuse(m_reason, "property at byte %llu runs past its record", Ull(start));
                length = 4 + Read(at, 4);
                break;
            default: {
                const uint64_t elementSize = ArrayElementSize(type);
                if (elementSize == 0)
                    return Refuse(m_reason, "property of unknown type 0x%02x at byte %llu", type, Ull(start));
                if (!CheckArray(start, elementSize, end)) return false;
                length = kArrayHeaderSize + Read(at + 8, 4);
            }
            }
            if (length > end - at) return Refuse(m_reason, "property at byte %llu runs past its record", Ull(start));
            const FbxValue value{static_cast<char>(type),
                                 std::string_view(reinterpret_cast<const char*>(m_data) + at, length)};
            if (!m_document.Value(value)) return false;
            at += length;
        }
        return true;
    }

    // The array property whose type byte is at start: its header and stored bytes lie before end,
    // the stored bytes hold exactly the declared elements, and the file's arrays stay within the
    // limit.
    bool CheckArray(uint64_t start, uint64_t elementSize, uint64_t end)
    {
        const uint64_t header = start + 1;
        if (end - header < kArrayHeaderSize)
            return Refuse(m_reason, "property at byte %llu runs past its record", Ull(start));
        const uint64_t count = Read(header, 4);
        const uint64_t encoding = Read(header + 4, 4);
        const uint64_t stored = Read(header + 8, 4);
        const uint64_t declared = count * elementSize;
        if (stored > end - header - kArrayHeaderSize)
            return Refuse(m_reason, "property at byte %llu runs past its record", Ull(start));
        if (encoding > 1)
            return Refuse(m_reason, "array of unknown encoding %llu at byte %llu", Ull(encoding), Ull(start));
        if (encoding == 0 && declared != stored)
            return Refuse(m_reason, "array of %llu elements declared in %llu stored bytes at byte %llu", Ull(count),
                          Ull(stored), Ull(start));
        if (encoding == 1 && declared > stored * kMaxInflation)
            return Refuse(m_reason, "compressed array of %llu elements declared in %llu stored bytes at byte %llu",
                          Ull(count), Ull(stored), Ull(start));
        if (declared > kMaxFbxArrayBytes - m_arrayBytes)
            return Refuse(m_reason,
                          "arrays hold more than %llu MiB in all, with the array of %llu elements at byte %llu",
                          Ull(kMaxFbxArrayBytes >> 20), Ull(count), Ull(start));
        m_arrayBytes += declared;
        if (encoding == 0) return true;
        const uint8_t* bytes = m_data + header + kArrayHeaderSize;
        return CheckInflatedSize(bytes, stored, declared, count, start);
    }

    // A compressed array must inflate to exactly its declared bytes: the reader inflates all there
    // is and then reads the declared count from it. Inflated into scratch space and counted; no
    // more than one byte past the declared size is ever made.
    bool CheckInflatedSize(const uint8_t* bytes, uint64_t stored, uint64_t declared, uint64_t count, uint64_t start)
    {
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) return OutOfMemory(start);
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(stored);
        Bytef scratch[16384];
        int result = Z_OK;
        while (result == Z_OK && stream.total_out <= declared) {
            stream.next_out = scratch;
            stream.avail_out = sizeof scratch;
            result = inflate(&stream, Z_NO_FLUSH);
            // Out of input before the end of the stream: the stream is cut short.
            if (result == Z_BUF_ERROR || (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)) break;
        }
        const uint64_t inflated = stream.total_out;
        const char* message = stream.msg;
        inflateEnd(&stream);
        if (result == Z_MEM_ERROR) return OutOfMemory(start);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return Refuse(m_reason, "compressed array at byte %llu is damaged (%s)", Ull(start),
                          message != nullptr ? message : "not a zlib stream");
        if (inflated > declared)
            return Refuse(m_reason, "compressed array of %llu elements at byte %llu holds more than their %llu bytes",
                          Ull(count), Ull(start), Ull(declared));
        if (result != Z_STREAM_END || inflated != declared)
            return Refuse(m_reason, "compressed array of %llu elements at byte %llu holds %llu bytes, not their %llu",
                          Ull(count), Ull(start), Ull(inflated), Ull(declared));
        return true;
    }

    bool OutOfMemory(uint64_t start)
    {
        return Refuse(m_reason, "no memory to check the compressed array at byte %llu", Ull(start));
    }

    const uint8_t* m_data;
    uint64_t m_size;
    uint64_t m_wordSize;
    uint64_t m_recordHeaderSize;
    std::string& m_reason;
    uint64_t m_arrayBytes = 0;   // what the arrays checked so far hold
    FbxDocumentScan m_document;
};

}  // namespace

bool IsBinaryFbx(const uint8_t* data, size_t size)
{
    return size >= kMagicSize && std::memcmp(data, kBinaryMagic, kMagicSize) == 0;
}

bool CheckFbxBinarySizes(const uint8_t* data, size_t size, std::string& reason)
{
    if (!IsBinaryFbx(data, size)) return true;
    if (size < kFileHeaderSize) {
        reason = "file ends inside its header";
        return false;
    }
    uint64_t version = 0;
    for (int i = 0; i < 4; ++i) version |= uint64_t(data[kVersionAt + i]) << (8 * i);
    return BinaryWalk(data, size, version >= kWideVersion, reason).Run();
}
