// Binary FBX files made by hand, record by record, against the check that runs before the reader:
// arrays whose stored bytes can hold what they declare pass, everything else is refused with a
// reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fbx/FbxBinarySizeCheck.h"
#include "support/case_name.h"

namespace {

std::string Little(uint64_t value, size_t width)
{
    std::string bytes;
    for (size_t i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

// One property: its type code, then its bytes.
std::string ArrayProperty(char type, uint32_t count, uint32_t encoding, const std::string& stored)
{
    return type + Little(count, 4) + Little(encoding, 4) + Little(stored.size(), 4) + stored;
}

std::string Zeros(size_t bytes) { return std::string(bytes, '\0'); }

std::string Deflate(const std::string& bytes)
{
    std::string out(compressBound(bytes.size()), '\0');
    uLongf size = out.size();
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(),
              Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// A file written the way the format lays it out: each record's end offset, property count and
// property length (32-bit before version 7500, 64-bit from it), its name, its properties, then its
// nested records closed by an empty record.
class BinaryFbx {
public:
    explicit BinaryFbx(uint32_t version = 7400) : m_wide(version >= 7500)
    {
        m_bytes = std::string("Kaydara FBX Binary  ", 20) + '\0' + "\x1a" + '\0' + Little(version, 4);
    }

    // Opens a record; the records opened until the matching Close are nested in it.
    BinaryFbx& Open(const std::string& name, const std::vector<std::string>& properties = {})
    {
        std::string list;
        for (const std::string& property : properties) list += property;
        m_open.push_back({m_bytes.size(), false});
        if (m_open.size() > 1) m_open[m_open.size() - 2].hasNested = true;
        m_bytes += Word(0) + Word(properties.size()) + Word(list.size()) + static_cast<char>(name.size()) + name + list;
        return *this;
    }

    BinaryFbx& Close()
    {
        const OpenRecord record = m_open.back();
        m_open.pop_back();
        if (record.hasNested) m_bytes += EmptyRecord();
        m_bytes.replace(record.at, WordSize(), Word(m_bytes.size()));
        return *this;
    }

    BinaryFbx& Record(const std::string& name, const std::vector<std::string>& properties)
    {
        return Open(name, properties).Close();
    }

    // The top-level list closed, then a footer the check does not read.
    std::string Bytes() const { return m_bytes + EmptyRecord() + std::string(16, '\xfa'); }

private:
    struct OpenRecord {
        size_t at;
        bool hasNested;
    };
    size_t WordSize() const { return m_wide ? 8 : 4; }
    std::string Word(uint64_t value) const { return Little(value, WordSize()); }
    std::string EmptyRecord() const { return Zeros(3 * WordSize() + 1); }

    bool m_wide;
    std::string m_bytes;
    std::vector<OpenRecord> m_open;
};

// Geometry holding one array property among ordinary ones.
std::string GeometryWith(const std::string& array, uint32_t version = 7400)
{
    return BinaryFbx(version)
        .Open("Objects")
        .Open("Geometry", {"L" + Little(1001, 8), "S" + Little(8, 4) + "Geometry"})
        .Record("PolygonVertexIndex", {array})
        .Record("GeometryVersion", {"I" + Little(124, 4)})
        .Close()
        .Close()
        .Bytes();
}

std::string Nested(int depth)
{
    BinaryFbx file;
    for (int i = 0; i < depth; ++i) file.Open("Level");
    file.Record("Leaf", {"C" + Zeros(1)});
    for (int i = 0; i < depth; ++i) file.Close();
    return file.Bytes();
}

struct CheckCase {
    const char* name;
    std::string bytes;
    const char* reason;   // null: the file passes
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

const std::string kIndices = Zeros(4 * 600);
const std::string kDeflated = Deflate(kIndices);
// The most elements of four bytes that the deflated bytes could inflate to.
const uint32_t kMostIndices = static_cast<uint32_t>(kDeflated.size() * 1032 / 4);
const std::string kValid = GeometryWith(ArrayProperty('i', 3, 0, Zeros(12)));

const CheckCase kCases[] = {
    {"RawArray", kValid, nullptr},
    {"RawArrayOfEveryElementSize",
     BinaryFbx()
         .Record("Arrays", {ArrayProperty('d', 2, 0, Zeros(16)), ArrayProperty('l', 1, 0, Zeros(8)),
                            ArrayProperty('f', 1, 0, Zeros(4)), ArrayProperty('b', 3, 0, Zeros(3))})
         .Bytes(),
     nullptr},
    {"RawArrayCountTooLarge", GeometryWith(ArrayProperty('i', 4, 0, Zeros(12))),
     "array of 4 elements declared in 12 stored bytes"},
    {"RawArrayCountTooSmall", GeometryWith(ArrayProperty('d', 1, 0, Zeros(16))),
     "array of 1 elements declared in 16 stored bytes"},
    {"RawArrayCountWrappingIn32Bits", GeometryWith(ArrayProperty('i', 0x40000003u, 0, Zeros(12))),
     "array of 1073741827 elements declared in 12 stored bytes"},
    {"CompressedArray", GeometryWith(ArrayProperty('i', 600, 1, kDeflated)), nullptr},
    {"CompressedArrayAtTheInflationBound", GeometryWith(ArrayProperty('i', kMostIndices, 1, kDeflated)), nullptr},
    {"CompressedArrayPastTheInflationBound", GeometryWith(ArrayProperty('i', kMostIndices + 1, 1, kDeflated)),
     "compressed array of"},
    {"CompressedArrayOfAQuarterBillion", GeometryWith(ArrayProperty('i', 268435456, 1, kDeflated)),
     "compressed array of 268435456 elements"},
    {"UnknownEncoding", GeometryWith(ArrayProperty('i', 3, 2, Zeros(12))), "unknown encoding 2"},
    {"WideRecordsWithARawArray", GeometryWith(ArrayProperty('i', 3, 0, Zeros(12)), 7500), nullptr},
    {"WideRecordsWithACountTooLarge", GeometryWith(ArrayProperty('i', 9, 0, Zeros(12)), 7500),
     "array of 9 elements declared in 12 stored bytes"},
    {"TruncatedInARecord", kValid.substr(0, kValid.size() - 40), "runs past its parent"},
    {"TruncatedInTheHeader", kValid.substr(0, 24), "header"},
    {"ArrayHeaderRunningPastItsRecord", GeometryWith(ArrayProperty('i', 3, 0, Zeros(12)).substr(0, 10)),
     "runs past its record"},
    {"StoredBytesRunningPastTheirRecord", GeometryWith(ArrayProperty('i', 3, 0, Zeros(12)).substr(0, 1 + 12 + 8)),
     "runs past its record"},
    {"UnknownPropertyType", GeometryWith("Z" + Zeros(1)), "unknown type 0x5a"},
    {"NestedSixtyFourDeep", Nested(64), nullptr},
    {"NestedSixtyFiveDeep", Nested(65), "nested more than 64 deep"},
    {"TextFbx", "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n}\n", nullptr},
    {"NotFbx", std::string("\x89PNG\r\n\x1a\n", 8), nullptr},
};

class FbxBinarySizeCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(FbxBinarySizeCheck, PassesOnlyRecordsAndArraysThatFitTheirBytes)
{
    const CheckCase& c = GetParam();
    std::string reason;
    const bool passed = CheckFbxBinarySizes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), reason);
    EXPECT_EQ(passed, c.reason == nullptr) << reason;
    if (c.reason != nullptr) {
        EXPECT_THAT(reason, testing::HasSubstr(c.reason));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FbxBinarySizeCheck, testing::ValuesIn(kCases), CaseName());

}  // namespace
