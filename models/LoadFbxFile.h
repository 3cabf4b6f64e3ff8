// Reads one FBX file into a new, empty record: the scene in the engine's axis system, its node
// names and animation span and, for a model, its materials and meshes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct FBXModelData;

// The most meshes (after splitting per material) a model may have; a model of more is refused
// before any of its materials or buffers is made. The game's models have one to three. In the game
// each mesh costs about 35 kB of memory (measured on the play screen with hearts of 1,000 to 13,000
// one-triangle meshes: the reader's scene, the records and two GPU buffers a mesh), so a model at
// the limit costs about 36 MB, while a file of 13,000 meshes in under 7 MB cost 450 MB.
inline constexpr int kMaxMeshesPerModel = 1024;

// S_OK or E_FAIL. On failure the record may hold part of what was read; its owner destroys it.
// A failure is said once on the debugger output: "cannot load model <path>: <reason>" (or "clip"
// for an animation-only import).
HRESULT LoadFbxFile(FBXModelData* record, const std::wstring& path, const std::wstring& name, bool animationOnly);

// The key of mesh `index` of the model `name` ("%ls_%02d"); false when it would not fit the
// 128-character key buffer that the rest of the engine expects.
bool FormatMeshKey(const std::wstring& name, int index, std::wstring& key);

// The whole 1/60 s frames in a span of `seconds`: 0 for a span that is negative or not a number,
// and the counter's largest value for one longer than it can count (an infinite one included).
int32_t WholeFramesIn(double seconds);
