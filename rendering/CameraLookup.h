// The render data of a camera found by name in the scene's camera map.
#pragma once

#include <string>

class CharacterData;

namespace rendering {

// The render data of the object that owns the camera component registered under name, when that
// data holds at least count constant buffers (view, projection, eye, in that order); null when the
// scene keeps no camera map, the name is not registered or its data falls short.
CharacterData* FindCameraData(const std::wstring& name, unsigned count);

}  // namespace rendering
