// The node tree a file's connections make. The reader builds one node for every path from the
// scene's root down the connections, recursively, so connections that loop, run very deep, or
// join and part again level after level (a few kilobytes can describe 2^30 paths) would overflow
// its stack or cost gigabytes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// One connection of the file: (child object id, parent object id); the scene's root is id 0.
using FbxConnection = std::pair<uint64_t, uint64_t>;

// What the reader builds for an object (a node, or a mesh) each time a path reaches it, in bytes,
// by object id; objects not listed cost kFbxNodeBytes.
using FbxNodeCosts = std::unordered_map<uint64_t, uint64_t>;

// False, with the reason, when the objects reachable from the root are connected in a loop, lie
// deeper than the depth limit, or cost more in all, counted once for every path, than the limit.
bool CheckFbxNodeTree(const std::vector<FbxConnection>& connections, const FbxNodeCosts& costs, std::string& reason);
