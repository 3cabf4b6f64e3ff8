// One value of an FBX element, and what the reader makes of it. The checks must read ids, strings
// and numbers exactly as the reader does: an id the reader takes for the root, or a number it
// takes for infinity, would otherwise slip past a rule written for the plain form.
#pragma once

#include <cstdint>
#include <string_view>

struct FbxValue {
    // Binary FBX: the property's type code ('L', 'S', 'D', 'i', ...). Text FBX: 0.
    char type = 0;
    // Binary: the property's bytes after its type code. Text: the word or the quoted string as
    // written, quotes included.
    std::string_view bytes;
};

// The value read as an object id. The reader reads a text id digit by digit into 64 bits, up to
// the word's first other character, whatever follows it, and takes a number that it sees overflow
// for 0, the scene's root; a binary id is a 64-bit integer. False when the reader would refuse the
// value as an id.
bool ReadFbxId(const FbxValue& value, uint64_t& id);

// The value read as a string: a quoted text string without its quotes, or a binary string. False
// for anything else.
bool ReadFbxString(const FbxValue& value, std::string_view& text);

// The value read as an array's element count: a text "*count", or a binary array property's count.
// False for anything else.
bool ReadFbxArrayCount(const FbxValue& value, uint64_t& count);

// The value read as a single-precision number, as the reader reads property values: text words
// longer than 31 characters read as 0, "inf" and "nan" are read as such, and a mantissa and
// exponent too large for a float give infinity; binary numbers are cast to float. False when the
// reader would refuse the value as a number.
bool ReadFbxFloat(const FbxValue& value, float& number);
