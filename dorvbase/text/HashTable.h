// HashTable.h
// The bit masks of the word signature clsString::GetHash: entry i has exactly one bit set, and
// the 32 entries together set every bit once.
#pragma once

#include <cstdint>

namespace dorvbase {

inline constexpr std::uint32_t HashTable[32] = {
    1u << 0, 1u << 4, 1u << 8,  1u << 12, 1u << 28, 1u << 24, 1u << 20, 1u << 16,
    1u << 1, 1u << 5, 1u << 9,  1u << 13, 1u << 29, 1u << 25, 1u << 21, 1u << 17,
    1u << 2, 1u << 6, 1u << 10, 1u << 14, 1u << 30, 1u << 26, 1u << 22, 1u << 18,
    1u << 3, 1u << 7, 1u << 11, 1u << 15, 1u << 31, 1u << 27, 1u << 23, 1u << 19,
};

}  // namespace dorvbase
