// Checks an FBX file's structure against the bytes that hold it, before the reader is given the
// file. The reader believes what a file declares: it reserves an array's declared size before it
// reads the array, inflates compressed arrays whole, and walks nested records recursively. A few
// flipped bits, or a file made to do harm, would cost gigabytes or overflow its stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Real files nest a handful of levels; deeper nesting can only exhaust the reader's stack.
constexpr size_t kMaxFbxNesting = 64;

// What all arrays of one file may hold together once read (inflated, or parsed from text). The
// game's own models hold under half a megabyte each. A model of 200,000 vertices with every layer
// the loader reads (normals, tangents, binormals, UVs and colours by polygon vertex, in doubles, as
// exporters write them) holds about 160 MB, so this leaves room for it. The reader's peak for a
// file at the limit is about 400 MB, where an unchecked file could cost many gigabytes.
constexpr uint64_t kMaxFbxArrayBytes = 256ull << 20;

// Real node trees are a few dozen levels deep: a rig from the hips to the tip of a finger.
constexpr uint64_t kMaxFbxNodeDepth = 256;

// The nodes (and the objects under them) the reader may build for one file. The game's models have
// a few hundred; a node costs the reader over a kilobyte, so this keeps them near 100 MB.
constexpr uint64_t kMaxFbxNodes = 100000;

// False, with the reason, when the file (binary or text FBX) declares more than it holds or more
// than the reader should be asked to build. Files of other kinds pass unchecked.
bool CheckFbxSizes(const uint8_t* data, size_t size, std::string& reason);
