// The size check of binary FBX: every record and property fits its parent, nesting stays shallow,
// every array holds exactly what it declares (compressed ones are inflated to count, and nothing
// is kept), and the file's arrays together stay within the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// True when the file begins as binary FBX does (the reader decides by the same bytes).
bool IsBinaryFbx(const uint8_t* data, size_t size);

// False, with the reason, when a record or property runs past its parent or the file, records nest
// too deep, a property has an unknown type or encoding, an array's bytes do not hold exactly its
// declared elements, or the arrays together hold more than the limit. Files that are not binary
// FBX pass.
bool CheckFbxBinarySizes(const uint8_t* data, size_t size, std::string& reason);
