// Range checks on counts and offsets a caller passes in: the end is never computed, so a sum that
// would wrap past the type's largest value cannot slip a range back under its limit.
#pragma once

#include <cstdint>

namespace platform::d3d12 {

// Whether `count` items from `first` stay within [0, limit).
constexpr bool FitsWithin(uint64_t first, uint64_t count, uint64_t limit)
{
    return first <= limit && count <= limit - first;
}

}  // namespace platform::d3d12
