// The size check of text FBX: braces nest no deeper than the reader's stack allows, and every array
// count ("*count") is a number that fits the characters that follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// False, with the reason, when braces nest too deep, an array count is no number or declares more
// elements than the characters after its count can write, all arrays together declare more than the file's
// characters can write, or they would hold more than the limit. Braces and asterisks in quoted
// strings and comments do not count. Binary FBX passes.
bool CheckFbxTextSizes(const uint8_t* data, size_t size, std::string& reason);
