// Text FBX files made in tests, for the checks of what a file may declare: braces nested deep,
// and null models connected in shapes that make the node tree deep or wide.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The line a text FBX file begins with.
inline constexpr char kTextFbxHeader[] = "; FBX 7.4.0 project file\n";

// The text `times` times over.
std::string Repeated(const std::string& text, size_t times);

// A text FBX whose braces nest `depth` deep, each opened by a record of its own, with `inside` in
// the innermost.
std::string TextFbxNested(size_t depth, const std::string& inside = "");

// (child, parent) object ids as a file's Connections list them; 0 is the scene's root.
using FbxLinks = std::vector<std::pair<uint64_t, uint64_t>>;

// Objects 1 to `length`, each the child of the one before.
FbxLinks Chain(uint64_t length);

// Two objects a level, each the child of both objects of the level above: 2^levels paths.
FbxLinks Lattice(uint64_t levels);

// A text FBX whose objects (every id the links name but the root) are null models, connected as
// given.
std::string TextFbxOfNullModels(const FbxLinks& links);

}  // namespace testing_support
