// Shapes of the connections between an FBX file's objects, and a text file of null models
// connected so, for the checks of how deep and how wide a file's node tree may grow.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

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
