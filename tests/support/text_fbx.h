// Text FBX files made in tests, for the checks of what a file may declare and what the reader
// builds from it: braces nested deep, null models connected in shapes that make the node tree deep
// or wide, animation stacks sharing layers, meshes with many layers, and odd frame rates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The line a text FBX file begins with.
inline constexpr char kTextFbxHeader[] = "; FBX 7.4.0 project file\n";
// The header block that follows it.
inline constexpr char kTextFbxHeaderExtension[] =
    "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n";

// One line of a file's Connections: a link of the given kind ("OO", "OP"), to a property of the
// parent when one is named.
std::string TextFbxConnection(const char* kind, uint64_t child, uint64_t parent, const std::string& property = "");

// The text `times` times over.
std::string Repeated(const std::string& text, size_t times);

// A text FBX whose braces nest `depth` deep, each opened by a record of its own, with `inside` in
// the innermost.
std::string TextFbxNested(size_t depth, const std::string& inside = "");

// (child, parent) object ids as a file's Connections list them; 0 is the scene's root.
using FbxLinks = std::vector<std::pair<uint64_t, uint64_t>>;

// Objects 1 to `count`, each under the root.
FbxLinks Star(uint64_t count);

// Objects 1 to `length`, each the child of the one before.
FbxLinks Chain(uint64_t length);

// Two objects a level, each the child of both objects of the level above: 2^levels paths.
FbxLinks Lattice(uint64_t levels);

// A text FBX whose objects (every id the links name but the root) are null models, connected as
// given. With template properties, the file's node template holds that many, and the models have
// no property table of their own, so each reads the template's.
std::string TextFbxOfNullModels(const FbxLinks& links, size_t templateProperties = 0);

// Twenty digits: the reader sees the value overflow 64 bits and takes 0, the root.
inline constexpr char kTwentyDigitRoot[] = "99999999999999999999";

// The text with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// A file of TextFbxOfNullModels with every link to the root written with the given id, not 0.
std::string WithRootWrittenAs(const std::string& text, const std::string& id);

// A file of TextFbxOfNullModels with every link's child id followed, in the same word, by `tail`,
// which the reader passes over as it reads the id's digits.
std::string WithChildIdsTrailedBy(std::string text, const std::string& tail);

// One null model holding `count` one-triangle meshes.
std::string TextFbxOfMeshesUnderOneModel(size_t count);

// A model animated by one curve of `keys` keys, on one curve node linked `curveNodeLinks` times to
// one layer, which `stacks` stacks share. The curve's arrays declare `declaredKeys` elements, the
// number they hold unless given.
std::string TextFbxOfAnimation(size_t stacks, size_t curveNodeLinks, size_t keys,
                               std::optional<size_t> declaredKeys = std::nullopt);

// Where an element goes among the others of its block.
enum class Place { First, Last };

// The text FBX with `count` more objects, each an element of the given name and id with an empty
// block, at the given place among the file's objects.
std::string WithObject(const std::string& text, const std::string& name, uint64_t id, Place place,
                       size_t count = 1);

// One null model under the root, written twice with one id: first with a property table of its
// own of `firstProperties` properties, then with one of `secondProperties` (none for 0).
std::string TextFbxOfTwinModels(size_t firstProperties, size_t secondProperties);

// A triangle mesh with `elements` UV layer elements and `references` layers, each referencing one
// of them (by turns).
std::string TextFbxOfLayeredMesh(size_t elements, size_t references);

// A file whose global settings ask for a custom frame rate written as given.
std::string TextFbxOfFrameRate(const std::string& rate);

}  // namespace testing_support
