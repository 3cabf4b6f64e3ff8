// How the FBX size checks word a refusal.
#pragma once

#include <cstdint>
#include <string>

// Sets reason to the formatted text and returns false, so that a check can return it.
__attribute__((format(printf, 2, 3))) bool Refuse(std::string& reason, const char* format, ...);

// A size as printf's %llu takes it.
inline unsigned long long Ull(uint64_t value) { return value; }
