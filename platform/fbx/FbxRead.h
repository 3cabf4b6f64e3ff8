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

// The same after the size check of the bytes, and followed by the count of what the game builds
// from the scene against its limits (FbxSceneCounts.h): what a trial's child runs, and what an
// import runs in its own process when there are no trials.
bool ReadCheckedFbxBytes(const uint8_t* data, size_t size, const std::string& fileName, FbxScene& scene,
                         std::string& reason);
