// Reads one FBX file into a new, empty record: the scene in the engine's axis system, its node
// names and animation span and, for a model, its materials and meshes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct FBXModelData;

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
