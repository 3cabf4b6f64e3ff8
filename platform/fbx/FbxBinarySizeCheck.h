// Checks that every record and array of a binary FBX file fits the bytes that hold it, before the
// reader is given the file: the reader reserves an array's declared size before it reads the
// array, so a few flipped bits in an element count would cost gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// False, with the reason, when a record or property runs past its parent or the file, records nest
// too deep, a property has an unknown type or encoding, or an array declares more elements than
// its stored bytes can hold. Text FBX and other files are not binary FBX and pass unchecked.
bool CheckFbxBinarySizes(const uint8_t* data, size_t size, std::string& reason);
