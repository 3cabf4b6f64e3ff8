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

// What the reader builds for each node, and for each object under one, every time a path from the
// scene's root reaches it: the node and its metadata. Measured with Assimp 5.2 on 20,000 null
// models under the root: 6.6 KB each with no properties. The reader copies every property of the
// table a node reads into the node's metadata: about 1 KB each when the table is the file's shared
// template (a real exporter's node template of 71 properties makes each node that has no table of
// its own cost 75 KB), about 2 KB each when it is the node's own, which it also parses per node.
// Rounded up here.
constexpr uint64_t kFbxNodeBytes = 8ull << 10;
constexpr uint64_t kFbxNodeTemplatePropertyBytes = 1ull << 10;
constexpr uint64_t kFbxNodePropertyBytes = 2ull << 10;
// A geometry under a node becomes a mesh: measured 10.5 KB for each of 13,000 one-triangle meshes
// under one null model (beyond the arrays the file holds, which the array limit counts).
constexpr uint64_t kFbxMeshBytes = 12ull << 10;

// What the nodes and meshes of one file may cost the reader in all. The game's models cost it well
// under a megabyte; this is 16,384 nodes without properties, 10,000 with a few of their own as
// exporters write them, 1,600 that all read a template of 71, or 10,922 meshes under one node.
constexpr uint64_t kMaxFbxNodeBytes = 128ull << 20;

// The animation keys the reader builds for one file. It builds every stack on its own, merging
// the keys of the curves of every curve node linked to every layer linked to the stack, once per
// link: a stack sharing another's layer, a curve node linked twice, or a stack written twice under
// one id makes it build the same keys again. Measured with Assimp 5.2: 69 bytes for every key
// built so (501 stacks sharing a layer with a 100,000-key curve: 3.5 GB). A minute of motion
// capture (60 bones, 9 curves each, 60 keys a second) is 1.9 million keys; this is a little more,
// about 140 MB.
constexpr uint64_t kMaxFbxAnimationKeys = 1ull << 21;

// How often the reader may compare a mesh's layer references with its layer elements. For every
// reference it scans every element of the named type, so a mesh of 40,000 UV layers each
// referenced once costs it 1.6 billion comparisons (half a minute). Real meshes have a few layers
// of a few elements each: a few dozen comparisons.
constexpr uint64_t kMaxFbxLayerLookups = 4096;

// False, with the reason, when the file (binary or text FBX) declares more than it holds or more
// than the reader should be asked to build, or a frame rate that is not a finite number. Files of
// other kinds pass unchecked.
bool CheckFbxSizes(const uint8_t* data, size_t size, std::string& reason);
