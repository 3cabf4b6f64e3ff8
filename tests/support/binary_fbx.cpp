/*
 * Builds binary FBX bytes for tests. Free functions encode little-endian integers, typed
 * properties and zlib streams. BinaryFbx appends records to one growing string and keeps a stack
 * of open records; each record's end-offset word is written as a placeholder and patched on Close.
 * DeflatedZeros assembles a large zlib stream of zeros from repeated self-contained deflate blocks
 * and a computed Adler-32, without compressing the whole input.
 */
#include "support/binary_fbx.h"

#include <zlib.h>

namespace testing_support {

std::string Little(uint64_t value, size_t width)
{
    std::string bytes;
    // For example, Little(0x0102, 4) gives the bytes 02 01 00 00, and bits above the width are
    // dropped.
    for (size_t i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string StringProperty(const std::string& text) { return "S" + Little(text.size(), 4) + text; }

std::string IntProperty(int32_t value) { return "I" + Little(static_cast<uint32_t>(value), 4); }

std::string LongProperty(int64_t value) { return "L" + Little(static_cast<uint64_t>(value), 8); }

std::string ArrayProperty(char type, uint32_t count, uint32_t encoding, const std::string& stored)
{
    // The order is type code, element count, encoding, stored length, then the stored bytes.
    return type + Little(count, 4) + Little(encoding, 4) + Little(stored.size(), 4) + stored;
}

std::string Deflate(const std::string& bytes, int level)
{
    // compressBound gives the worst-case size, so one call fits, and the string is then cut to the
    // size that compress2 reports.
    std::string out(compressBound(bytes.size()), '\0');
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
              level);
    out.resize(size);
    return out;
}

namespace {

// `bytes` zeros as raw deflate blocks that end on a byte and need nothing before them (a full
// flush), so that copies of them can follow one another in one stream.
std::string SelfContainedZeroBlocks(size_t bytes)
{
    z_stream stream{};
    // Negative window bits (-15) give raw deflate with no header or checksum, so the blocks can be
    // spliced under the single header that DeflatedZeros writes.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string in(bytes, '\0');
    std::string out(deflateBound(&stream, bytes) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(bytes);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FULL_FLUSH);
    // avail_out is the room left unused, so the difference is the count of bytes written.
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string DeflatedZeros(uint64_t bytes)
{
    constexpr size_t kChunk = 1 << 20;
    const std::string chunk = SelfContainedZeroBlocks(kChunk);
    std::string out("\x78\xda", 2);   // zlib's header for the best compression
    // For example, 2.5 MiB gives two copies of the 1 MiB chunk, then one block for the 0.5 MiB
    // remainder.
    for (uint64_t i = 0; i < bytes / kChunk; ++i) out += chunk;
    if (bytes % kChunk != 0) out += SelfContainedZeroBlocks(bytes % kChunk);
    out += std::string("\x03\x00", 2);   // an empty final block
    // Zeros leave Adler-32's first sum at 1 and add 1 a byte to the second.
    const uint32_t adler = static_cast<uint32_t>(bytes % 65521) << 16 | 1;
    // The checksum is appended most significant byte first. For example, 65,522 zeros give a
    // second sum of 1, so the value is 0x00010001.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(adler >> shift);
    return out;
}

BinaryFbx::BinaryFbx(uint32_t version) : m_wide(version >= 7500)
{
    // The version follows the header as four little-endian bytes; from 7500 on, m_wide makes every
    // record word 8 bytes.
    m_bytes = std::string("Kaydara FBX Binary  ", 20) + '\0' + "\x1a" + '\0' + Little(version, 4);
}

BinaryFbx& BinaryFbx::Open(const std::string& name, const std::vector<std::string>& properties)
{
    std::string list;
    for (const std::string& property : properties) list += property;
    // The record's start is remembered so that Close can overwrite its end-offset placeholder. The
    // enclosing record is marked as nested-in, so it will need a closing empty record.
    m_open.push_back({m_bytes.size(), false});
    if (m_open.size() > 1) m_open[m_open.size() - 2].hasNested = true;
    // The end offset is written as 0 for now; the name length takes a single byte.
    m_bytes += Word(0) + Word(properties.size()) + Word(list.size()) + static_cast<char>(name.size()) + name + list;
    return *this;
}

BinaryFbx& BinaryFbx::Close()
{
    const OpenRecord record = m_open.back();
    m_open.pop_back();
    // Nested records get their terminating empty record before the end is measured, so the offset
    // covers it.
    if (record.hasNested) m_bytes += EmptyRecord();
    // The end offset counts from the start of the file: it is the whole size written so far.
    m_bytes.replace(record.at, WordSize(), Word(m_bytes.size()));
    return *this;
}

BinaryFbx& BinaryFbx::Record(const std::string& name, const std::vector<std::string>& properties)
{
    return Open(name, properties).Close();
}

// The top-level terminator is added to a copy, so Bytes can be called more than once and records
// can still be appended afterwards.
std::string BinaryFbx::Bytes() const { return m_bytes + EmptyRecord() + std::string(16, '\xfa'); }

std::string ObjectName(const std::string& name, const std::string& objectClass)
{
    return StringProperty(name + std::string("\0\1", 2) + objectClass);
}

}  // namespace testing_support
