// Binary and text FBX files made by hand against the check that runs before the reader: files
// whose structure and arrays fit their bytes and the limits pass, everything else is refused with a
// reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fbx/FbxSizeCheck.h"
#include "support/binary_fbx.h"
#include "support/case_name.h"
#include "support/fbx_grid.h"
#include "support/text_fbx.h"

using namespace testing_support;

namespace {

// Only the stored size of these payloads matters to the check, so every raw array here holds zero
// bytes.
std::string Zeros(size_t bytes) { return std::string(bytes, '\0'); }

// Geometry holding one array property among ordinary ones.
std::string GeometryWith(const std::string& array, uint32_t version = 7400)
{
    // The array record sits between the Geometry's properties and a sibling record, so the check
    // must walk past it to reach the rest. Version 7500 is what the "WideRecords" cases pass.
    // Every compressed case built this way names byte 121 because the bytes before the array are
    // the same in each file.
    return BinaryFbx(version)
        .Open("Objects")
        .Open("Geometry", {"L" + Little(1001, 8), "S" + Little(8, 4) + "Geometry"})
        .Record("PolygonVertexIndex", {array})
        .Record("GeometryVersion", {"I" + Little(124, 4)})
        .Close()
        .Close()
        .Bytes();
}

// This builds `depth` Level records around one Leaf with a one-byte 'C' property. Nested(64)
// passes and Nested(65) is refused, so the limit counts the Level records.
std::string Nested(int depth)
{
    BinaryFbx file;
    for (int i = 0; i < depth; ++i) file.Open("Level");
    file.Record("Leaf", {"C" + Zeros(1)});
    for (int i = 0; i < depth; ++i) file.Close();
    return file.Bytes();
}

template <typename T>
std::string TextArray(const std::string& name, const std::vector<T>& values)
{
    std::string text = name + ": *" + std::to_string(values.size()) + " {\n\ta: ";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", static_cast<double>(values[i]));
        text += number;
    }
    return text + "\n}\n";
}

// This is the text twin of BinaryGrid. The grid's vertices, indices, normals, UVs and UV indices
// sit under one Geometry, with normals and UVs in layer element 0, so the honest 200,000-vertex
// model passes in both forms.
std::string TextGrid(const Grid& grid)
{
    return kTextFbxHeader + std::string("Objects:  {\n Geometry: 1001, \"Geometry::\", \"Mesh\" {\n") +
           TextArray("Vertices", grid.vertices) + TextArray("PolygonVertexIndex", grid.polygonVertexIndex) +
           "LayerElementNormal: 0 {\n" + TextArray("Normals", grid.normals) + "}\nLayerElementUV: 0 {\n" +
           TextArray("UV", grid.uvs) + TextArray("UVIndex", grid.uvIndex) + "}\n}\n}\n";
}

// An array of `count` zeros written out in full.
std::string TextZeros(const std::string& name, size_t count)
{
    // Each element after the first costs two characters (",0"). The reserve of 2 * count + 4
    // therefore covers the whole array and avoids regrowth when count is about 33 million.
    std::string text = name + ": *" + std::to_string(count) + " {\n\ta: ";
    text.reserve(text.size() + 2 * count + 4);
    for (size_t i = 0; i < count; ++i) text += i > 0 ? ",0" : "0";
    return text + "\n}\n";
}

// Each link becomes a "C" record of kind "OO", with the child and parent ids stored as 64-bit
// integers, in the order child then parent.
std::string BinaryConnections(const FbxLinks& links)
{
    BinaryFbx file;
    file.Open("Connections");
    for (const auto& [child, parent] : links)
        file.Record("C", {"S" + Little(2, 4) + "OO", "L" + Little(child, 8), "L" + Little(parent, 8)});
    return file.Close().Bytes();
}

// Twenty digits that the reader reads past 64 bits without seeing it overflow: the nineteen-digit
// number it begins with.
const std::string kWrappingId = "20496382304121724017";
// The loop case below closes only if the link written with the twenty digits is taken as this
// nineteen-digit id.
const uint64_t kWrappedId = 2049638230412172401;

// The double's eight bytes are copied as they lie in memory into a 'D' property. A value such as
// 1e300 fits a double but becomes inf once the reader narrows it to a float.
std::string BinaryFrameRate(double rate)
{
    std::string bits(8, '\0');
    std::memcpy(bits.data(), &rate, 8);
    return BinaryFbx()
        .Open("GlobalSettings")
        .Open("Properties70")
        .Record("P", {"S" + Little(15, 4) + "CustomFrameRate", "S" + Little(6, 4) + "double",
                      "S" + Little(6, 4) + "Number", "S" + Little(0, 4), "D" + bits})
        .Close()
        .Close()
        .Bytes();
}

// Stacks sharing one layer with one curve node and a curve of `keys` keys, in binary.
std::string BinaryAnimation(uint64_t stacks, uint32_t keys)
{
    // 'L' marks a 64-bit id. 'S' marks a string stored after its 32-bit length.
    const auto id = [](uint64_t value) { return "L" + Little(value, 8); };
    const auto text = [](const std::string& value) { return "S" + Little(value.size(), 4) + value; };
    BinaryFbx file;
    file.Open("Objects");
    // Stack ids are 100, 101 and so on, and each one is linked to the single layer 20 below. Keys
    // are built once per stack, so 2 stacks × 2^20 keys = 2097152 keys, which is at the limit, and
    // 3 stacks give 3145728, which is past it.
    for (uint64_t i = 0; i < stacks; ++i) file.Open("AnimationStack", {id(100 + i), text("Take"), text("")}).Close();
    file.Open("AnimationLayer", {id(20), text("Base"), text("")}).Close();
    file.Open("AnimationCurveNode", {id(30), text("T"), text("")}).Close();
    // The times ('l', 8 bytes each) and values ('f', 4 bytes each) are stored deflated (encoding
    // 1), so a million keys cost the file little.
    file.Open("AnimationCurve", {id(40), text(""), text("")})
        .Record("KeyTime", {ArrayProperty('l', keys, 1, DeflatedZeros(8ull * keys))})
        .Record("KeyValueFloat", {ArrayProperty('f', keys, 1, DeflatedZeros(4ull * keys))})
        .Close()
        .Close()
        .Open("Connections");
    // The lambda captures `file` by reference, so each call appends to the Connections record
    // opened just above.
    const auto link = [&](uint64_t child, uint64_t parent) {
        file.Record("C", {text("OO"), id(child), id(parent)});
    };
    for (uint64_t i = 0; i < stacks; ++i) link(20, 100 + i);
    link(30, 20);
    link(40, 30);
    return file.Close().Bytes();
}

// Node 4 has two parents, 3 and 5. Sharing a child is not a loop, so this tree passes.
const FbxLinks kTree{{1, 0}, {2, 1}, {3, 1}, {4, 3}, {5, 0}, {4, 5}};
// Nodes 1 → 2 → 3 → 1 form a cycle that is reachable from root 0.
const FbxLinks kLoop{{1, 0}, {2, 1}, {3, 2}, {1, 3}};
// Nodes 2 and 3 link to each other but never reach root 0. The case using this passes, so a loop
// off the tree is not refused.
const FbxLinks kLoopOffTheTree{{1, 0}, {2, 3}, {3, 2}};

struct CheckCase {
    const char* name;
    std::string bytes;
    // When the reason is non-null, the check's reason need only contain it, so a prefix is enough.
    const char* reason;   // null: the file passes
};

// Failure messages print the case's name rather than its bytes, which can run to hundreds of
// megabytes of zeros.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// These are 600 four-byte indices, 2400 bytes in all. Declaring 601 elements asks for 2404 bytes,
// and declaring 599 leaves more than their 2396 bytes.
const std::string kIndices = Zeros(4 * 600);
const std::string kDeflated = Deflate(kIndices);
// Three 'i' elements need 4 × 3 = 12 bytes, which is exactly what is stored.
const std::string kValid = GeometryWith(ArrayProperty('i', 3, 0, Zeros(12)));
// An honest model of 200,000 vertices.
const Grid kGrid = MakeGrid(448);
// Zeros filling the limit on what one file's arrays may hold, in doubles.
const uint32_t kDoublesAtTheLimit = static_cast<uint32_t>(kMaxFbxArrayBytes / 8);
// kMaxFbxArrayBytes / 8 doubles fill the limit exactly, so one more one-byte array anywhere in the
// file goes past it. The payload is deflated to keep the file small.
const std::string kZerosAtTheLimit = ArrayProperty('d', kDoublesAtTheLimit, 1, DeflatedZeros(kMaxFbxArrayBytes));
// This is written out in full, so the text case has characters for every declared element, as an
// honest file would.
const std::string kTextZerosAtTheLimit = TextZeros("Vertices", kDoublesAtTheLimit);
// Two billion vertices declared over the heart's 774 values.
const std::string kTextTwoBillion = kTextFbxHeader + ("Vertices: *2000000000 {\n\ta: 0" + Repeated(",0", 773)) + "\n}\n";
// Arrays each of which fits the characters after it, that together need more than the text has.
const std::string kTextArraysSharingCharacters =
    kTextFbxHeader + std::string("A: *40 {a: 0}\nB: *40 {a: 0}\nC: *40 {a: 0}\n") + std::string(80, ' ');

// Stacks sharing a layer with a curve of 100,000 keys.
const std::string kHundredThousandKeysForEachOf501 = TextFbxOfAnimation(501, 1, 100000);

// Worked numbers for the cases below. 0x40000003 'i' elements need 4 × 0x40000003 = 0x10000000C
// bytes, which is 12 in 32 bits, so the check must multiply wider. The array of 2^27 doubles holds
// 1 GiB. A layered mesh with 64 references over 64 elements makes 64 × 64 = 4096 lookups and
// passes, while 65 references make 4160 and are refused. The text frame rate 1e39 passes a double
// but not a float.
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
    {"CompressedArrayCountTooLarge", GeometryWith(ArrayProperty('i', 601, 1, kDeflated)),
     "compressed array of 601 elements at byte 121 holds 2400 bytes, not their 2404"},
    {"CompressedArrayCountTooSmall", GeometryWith(ArrayProperty('i', 599, 1, kDeflated)),
     "compressed array of 599 elements at byte 121 holds more than their 2396 bytes"},
    {"CompressedArrayCutShort", GeometryWith(ArrayProperty('i', 600, 1, kDeflated.substr(0, kDeflated.size() - 6))),
     "compressed array of 600 elements at byte 121 holds"},
    {"CompressedArrayNotZlib", GeometryWith(ArrayProperty('i', 600, 1, "\x01" + kDeflated.substr(1))),
     "compressed array at byte 121 is damaged (incorrect header check)"},
    {"CompressedArrayOfAQuarterBillion", GeometryWith(ArrayProperty('i', 268435456, 1, kDeflated)),
     "compressed array of 268435456 elements declared in"},
    {"HonestGigabyteArrayInAMegabyte",
     BinaryFbx().Record("Vertices", {ArrayProperty('d', 1u << 27, 1, DeflatedZeros(1ull << 30))}).Bytes(),
     "arrays hold more than 256 MiB in all, with the array of 134217728 elements"},
    {"ArraysFillingTheFileLimit", BinaryFbx().Record("Vertices", {kZerosAtTheLimit}).Bytes(), nullptr},
    {"ArraysJustOverTheFileLimit",
     BinaryFbx().Record("Vertices", {kZerosAtTheLimit}).Record("Edges", {ArrayProperty('b', 1, 0, Zeros(1))}).Bytes(),
     "arrays hold more than 256 MiB in all, with the array of 1 elements"},
    {"GridOfTwoHundredThousandVertices", BinaryGrid(kGrid), nullptr},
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
    {"TextNestedSixtyFourDeep", TextFbxNested(64), nullptr},
    {"TextNestedSixtyFiveDeep", TextFbxNested(65), "records nested more than 64 deep at line 2"},
    {"TextNestedFiftyThousandDeep", TextFbxNested(50000), "records nested more than 64 deep at line 2"},
    {"TextBracesInStringsAndComments", TextFbxNested(64, "P: \"{{\", \"}{\"\n; {{{ \"\n"), nullptr},
    {"TextArray", kTextFbxHeader + std::string("Vertices: *3 {\n\ta: 0,1.5,-2\n}\n"), nullptr},
    {"TextArrayCountOfTwoBillion", kTextTwoBillion,
     "array of 2000000000 elements declared in the 1557 characters after it at line 2"},
    {"TextArrayCountPast64Bits", kTextFbxHeader + std::string("Vertices: *99999999999999999999999 {a: 0}"),
     "array of more than 18446744073709551615 elements declared in the 7 characters after it at line 2"},
    {"TextArraysTogetherPastTheText", kTextArraysSharingCharacters,
     "arrays declare more elements than the file's 147 characters can hold, at line 3"},
    {"TextAsterisksInStringsAndComments",
     kTextFbxHeader + std::string("P: \"*2000000000\"\n; *2000000000 {\nVertices: *1 {a: 0}\n"), nullptr},
    {"TextArraysFillingTheFileLimit", kTextFbxHeader + kTextZerosAtTheLimit, nullptr},
    {"TextArraysJustOverTheFileLimit", kTextFbxHeader + kTextZerosAtTheLimit + "Edges: *1 {a: 0}\n",
     "arrays hold more than 256 MiB in all, with the array of 1 elements at line 5"},
    {"TextGridOfTwoHundredThousandVertices", TextGrid(kGrid), nullptr},
    {"TextEndsAtItsFirstNul", kTextFbxHeader + std::string("a:{", 3) + '\0' + TextFbxNested(65), nullptr},
    {"NotFbx", std::string("\x89PNG\r\n\x1a\n", 8), nullptr},

    {"ConnectedTree", BinaryConnections(kTree), nullptr},
    {"ConnectedAtTheDepthLimit", BinaryConnections(Chain(256)), nullptr},
    {"ConnectedPastTheDepthLimit", BinaryConnections(Chain(257)), "objects connected more than 256 deep"},
    {"ConnectedInALoop", BinaryConnections(kLoop), "objects connected in a loop"},
    {"ConnectedInALoopOffTheTree", BinaryConnections(kLoopOffTheTree), nullptr},
    {"ConnectedIntoALatticeOfMillions", BinaryConnections(Lattice(20)),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
    {"TextConnectedTree", TextFbxOfNullModels(kTree), nullptr},
    {"TextConnectedPastTheDepthLimit", TextFbxOfNullModels(Chain(257)), "objects connected more than 256 deep"},
    {"TextConnectedInALoop", TextFbxOfNullModels(kLoop), "objects connected in a loop"},
    {"TextConnectedIntoALatticeOfMillions", TextFbxOfNullModels(Lattice(20)),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},

    // Ids as the reader reads them: past 64 bits it may take one for the root, or for another id.
    {"TextLoopLinkedToTheRootByTwentyDigits", WithRootWrittenAs(TextFbxOfNullModels(kLoop), kTwentyDigitRoot),
     "objects connected in a loop"},
    {"TextChainLinkedToTheRootByTwentyDigits", WithRootWrittenAs(TextFbxOfNullModels(Chain(257)), kTwentyDigitRoot),
     "objects connected more than 256 deep"},
    {"TextLatticeLinkedToTheRootByTwentyDigits",
     WithRootWrittenAs(TextFbxOfNullModels(Lattice(20)), kTwentyDigitRoot), "objects connected into nodes"},
    {"TextLoopClosedByTwentyDigitsReadAsAnotherId",
     Replaced(TextFbxOfNullModels({{1, 0}, {kWrappedId, 1}, {1, kWrappedId}}), "," + std::to_string(kWrappedId) + "\n",
              "," + kWrappingId + "\n"),
     "objects connected in a loop"},
    // The reader splits words at spaces, tabs and line ends only; an id's word with a vertical tab
    // in it is read up to the tab.
    {"TextLoopWithAVerticalTabInAnId", WithChildIdsTrailedBy(TextFbxOfNullModels(kLoop), "\v0"),
     "objects connected in a loop"},
    {"TextChainWithAVerticalTabInAnId", WithChildIdsTrailedBy(TextFbxOfNullModels(Chain(300)), "\v0"),
     "objects connected more than 256 deep"},
    {"TextLatticeWithAVerticalTabInAnId", WithChildIdsTrailedBy(TextFbxOfNullModels(Lattice(20)), "\v0"),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},

    // What nodes cost the reader: a base each, and each property of the table it reads.
    {"NullModelsAtTheNodeLimit", TextFbxOfNullModels(Star(16384)), nullptr},
    {"NullModelsPastTheNodeLimit", TextFbxOfNullModels(Star(16385)),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
    {"NullModelsReadingATemplateOf71", TextFbxOfNullModels(Star(1600), 71), nullptr},
    {"MoreNullModelsReadingATemplateOf71", TextFbxOfNullModels(Star(1700), 71),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
    {"MeshesUnderOneModelAtTheNodeLimit", TextFbxOfMeshesUnderOneModel(10922), nullptr},
    {"MeshesUnderOneModelPastTheNodeLimit", TextFbxOfMeshesUnderOneModel(10923),
     "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},

    // Animation keys the reader builds: once per stack, per layer link and per curve node link.
    {"AnimationAtTheKeyLimit", TextFbxOfAnimation(2, 1, 1 << 20), nullptr},
    {"StacksSharingALayerPastTheKeyLimit", TextFbxOfAnimation(3, 1, 1 << 20),
     "animation from which the reader would build 3145728 keys, more than 2097152"},
    {"FiveHundredStacksSharingALayer", TextFbxOfAnimation(501, 1, 10000),
     "animation from which the reader would build 5010000 keys"},
    {"CurveNodeLinkedAThousandTimes", TextFbxOfAnimation(1, 1001, 10000),
     "animation from which the reader would build 10010000 keys"},
    // The reader reads every key a text curve holds, whatever count it declares.
    {"CurveHoldingMoreKeysThanItDeclares", TextFbxOfAnimation(501, 1, 10000, 1),
     "animation from which the reader would build 5010000 keys"},
    {"CurveDeclaringMoreKeysThanItHolds", TextFbxOfAnimation(2000, 1, 1000, 2000), nullptr},
    // Of the objects that share an id the reader keeps the one whose element name sorts last, the
    // one written last among equal names, and reads nothing of the others.
    {"CurveSharingItsIdWithAnEarlierName", WithObject(kHundredThousandKeysForEachOf501, "Aardvark", 40, Place::Last),
     "animation from which the reader would build 50100000 keys"},
    {"CurveDroppedForALaterNameOfItsId", WithObject(kHundredThousandKeysForEachOf501, "Zebra", 40, Place::First),
     nullptr},
    {"ModelWhosePropertiesAreDroppedWithIt", TextFbxOfTwinModels(70000, 0), nullptr},
    {"StackWrittenFiveHundredTimesOverOneId",
     WithObject(TextFbxOfAnimation(1, 1, 10000), "AnimationStack", 100, Place::First, 500),
     "animation from which the reader would build 5010000 keys"},
    {"GeometryDroppedForALaterNameOfItsId", WithObject(TextFbxOfLayeredMesh(64, 65), "Zebra", 11, Place::Last),
     nullptr},
    {"BinaryAnimationAtTheKeyLimit", BinaryAnimation(2, 1 << 20), nullptr},
    {"BinaryStacksSharingALayerPastTheKeyLimit", BinaryAnimation(3, 1 << 20),
     "animation from which the reader would build 3145728 keys"},

    // For every layer reference the reader scans every layer element of its type.
    {"LayeredMeshAtTheLookupLimit", TextFbxOfLayeredMesh(64, 64), nullptr},
    {"LayeredMeshPastTheLookupLimit", TextFbxOfLayeredMesh(64, 65),
     "geometry 11 has 65 layer references over its layer elements, 4160 lookups, more than 4096"},
    {"ThousandsOfReferencesOverThousandsOfElements", TextFbxOfLayeredMesh(2000, 2000),
     "geometry 11 has 2000 layer references over its layer elements, 4000000 lookups"},

    // Frame rates as the reader reads them, into a float.
    {"FrameRateOfSixty", TextFbxOfFrameRate("60"), nullptr},
    {"FrameRateNearestTheLargestFloat", TextFbxOfFrameRate("3e38"), nullptr},
    {"FrameRateOfInfinity", TextFbxOfFrameRate("inf"), "a custom frame rate of inf"},
    {"FrameRateOfMinusInfinity", TextFbxOfFrameRate("-Infinity"), "a custom frame rate of -inf"},
    {"FrameRateThatIsNoNumber", TextFbxOfFrameRate("nan"), "a custom frame rate of nan"},
    {"FrameRatePastTheLargestFloat", TextFbxOfFrameRate("1e39"), "a custom frame rate of inf"},
    {"FrameRateOfZeroTimesInfinity", TextFbxOfFrameRate("0e39"), "a custom frame rate of nan"},
    {"BinaryFrameRateOfSixty", BinaryFrameRate(60.0), nullptr},
    {"BinaryFrameRatePastTheLargestFloat", BinaryFrameRate(1e300), "a custom frame rate of inf"},

    // The reader would quote the whole rest of the file in its message.
    {"TextArrayCountThatIsNoNumber", kTextFbxHeader + std::string("Vertices: *-1 {\n\ta: 0\n}\n"),
     "array count \"*-1\" is not a number at line 2"},
};

// The fixture is parameterised over kCases so that each case runs as its own test.
class FbxSizeCheck : public testing::TestWithParam<CheckCase> {};

// A file passes exactly when its case expects no reason. When a reason is expected, that reason
// must appear in the check's message.
TEST_P(FbxSizeCheck, PassesOnlyFilesThatFitTheirBytesAndTheLimits)
{
    const CheckCase& c = GetParam();
    std::string reason;
    // Only the bytes and their length are given to the check; nothing else about the file reaches
    // it.
    const bool passed = CheckFbxSizes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), reason);
    // The reason is streamed so that a wrong verdict shows what the check said.
    EXPECT_EQ(passed, c.reason == nullptr) << reason;
    if (c.reason != nullptr) {
        EXPECT_THAT(reason, testing::HasSubstr(c.reason));
    }
}

// Each entry of kCases is instantiated as one test under the prefix Files, named by CaseName().
INSTANTIATE_TEST_SUITE_P(Files, FbxSizeCheck, testing::ValuesIn(kCases), CaseName());

// Every model and clip the game ships passes.
TEST(FbxSizeCheckOnGameData, PassesEveryShippedModelAndClip)
{
    // Counting the files keeps a missing or emptied directory from passing with nothing checked.
    size_t files = 0;
    // The recursive iterator throws if Resources/fbx does not exist, which fails the test.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Resources/fbx")) {
        // Directories and other entries that are not regular files are skipped; only regular files
        // are read and checked.
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The whole file is read into memory, because the check takes its bytes and their length.
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string reason;
        EXPECT_TRUE(CheckFbxSizes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason)) << reason;
        ++files;
    }
    // Six is the least number of shipped models and clips the test expects to find in place.
    EXPECT_GE(files, 6u) << "the game's models and clips are not in place";
}

}  // namespace
