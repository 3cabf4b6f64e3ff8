// Reading an FBX file's bytes with the reader into a scene: the one way both the import and its
// trial in a child process read, so that what is tried is exactly what is imported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FbxScene;

// Fills the scene with what the reader makes of the bytes of the file named `fileName` (its name
// picks the reader's format, as it would on disk). False, with the reader's reason, when the reader
// fails, reports any error while it reads, or reads the bytes as anything but FBX.
bool ReadFbxBytes(const uint8_t* data, size_t size, const std::string& fileName, FbxScene& scene, std::string& reason);
