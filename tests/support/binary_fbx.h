// Binary FBX files made by hand, record by record, the way the format lays them out: each record's
// end offset, property count and property length (32-bit before version 7500, 64-bit from it), its
// name, its properties, then its nested records closed by an empty record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The value's lowest `width` bytes, least significant first.
std::string Little(uint64_t value, size_t width);

// Properties of one value: a string ('S'), a 32-bit ('I') and a 64-bit integer ('L').
std::string StringProperty(const std::string& text);
std::string IntProperty(int32_t value);
std::string LongProperty(int64_t value);

// One array property: its type code ('i', 'd', ...), element count, encoding (0 raw, 1 zlib) and
// stored bytes.
std::string ArrayProperty(char type, uint32_t count, uint32_t encoding, const std::string& stored);

// The bytes in zlib's format, as the files' writers compress arrays.
std::string Deflate(const std::string& bytes, int level = 9);

// An array property of the values, compressed as exporters write them.
template <typename T>
std::string CompressedArray(char type, const std::vector<T>& values)
{
    const std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    return ArrayProperty(type, static_cast<uint32_t>(values.size()), 1, Deflate(bytes, 1));
}

// An object's name as binary files store it: the name, then its class after a 0, 1 separator.
std::string ObjectName(const std::string& name, const std::string& objectClass);

// `bytes` zero bytes in zlib's format, made from copies of one compressed megabyte so that a
// gigabyte costs neither the time nor the memory to compress it.
std::string DeflatedZeros(uint64_t bytes);

class BinaryFbx {
public:
    explicit BinaryFbx(uint32_t version = 7400);

    // Opens a record; the records opened until the matching Close are nested in it.
    BinaryFbx& Open(const std::string& name, const std::vector<std::string>& properties = {});
    BinaryFbx& Close();
    BinaryFbx& Record(const std::string& name, const std::vector<std::string>& properties);

    // The top-level list closed, then a footer the check does not read.
    std::string Bytes() const;

private:
    struct OpenRecord {
        size_t at;
        bool hasNested;
    };
    size_t WordSize() const { return m_wide ? 8 : 4; }
    std::string Word(uint64_t value) const { return Little(value, WordSize()); }
    std::string EmptyRecord() const { return std::string(3 * WordSize() + 1, '\0'); }

    bool m_wide;
    std::string m_bytes;
    std::vector<OpenRecord> m_open;
};

}  // namespace testing_support
