// Bitboards.h
// Square numbering and bit helpers of the engine. A bitboard has one bit per square: bit
// 8 * rank + (7 - file), so h1 is bit 0, a1 bit 7, h8 bit 56 and a8 bit 63.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace kzoChess {

// Ranks and files
inline constexpr std::uint64_t kRank1 = 0x00000000000000FFULL;
inline constexpr std::uint64_t kRank2 = 0x000000000000FF00ULL;
inline constexpr std::uint64_t kRank7 = 0x00FF000000000000ULL;
inline constexpr std::uint64_t kRank8 = 0xFF00000000000000ULL;
inline constexpr std::uint64_t kFileA = 0x8080808080808080ULL;
inline constexpr std::uint64_t kFileH = 0x0101010101010101ULL;

// Square index of a rank (0 = rank 1) and a file (0 = file a).
constexpr int SquareIndex(int rank, int file) {
    return 8 * rank + 7 - file;
}

// The 64 single-bit words: squares[i] is bit i.
inline constexpr std::array<std::uint64_t, 64> squares = [] {
    std::array<std::uint64_t, 64> s{};
    for (int i = 0; i < 64; ++i) s[i] = std::uint64_t{1} << i;
    return s;
}();

// Named squares used by castling.
inline constexpr std::uint64_t kA1 = squares[SquareIndex(0, 0)];
inline constexpr std::uint64_t kB1 = squares[SquareIndex(0, 1)];
inline constexpr std::uint64_t kC1 = squares[SquareIndex(0, 2)];
inline constexpr std::uint64_t kD1 = squares[SquareIndex(0, 3)];
inline constexpr std::uint64_t kE1 = squares[SquareIndex(0, 4)];
inline constexpr std::uint64_t kF1 = squares[SquareIndex(0, 5)];
inline constexpr std::uint64_t kG1 = squares[SquareIndex(0, 6)];
inline constexpr std::uint64_t kH1 = squares[SquareIndex(0, 7)];
inline constexpr std::uint64_t kCastlingSquares = (kA1 | kE1 | kH1) | (kA1 | kE1 | kH1) << 56;

// Index of the lowest set bit; x must not be 0.
inline int LowestIndex(std::uint64_t x) {
    return std::countr_zero(x);
}

// Bit counts of the 256 byte values.
inline constexpr std::array<std::uint8_t, 256> bits8 = [] {
    std::array<std::uint8_t, 256> b{};
    for (int i = 1; i < 256; ++i) b[i] = static_cast<std::uint8_t>((i & 1) + b[i / 2]);
    return b;
}();

// Portable bit count: the sum of the bit counts of the eight bytes.
constexpr int TableBitCount(std::uint64_t x) {
    int n = 0;
    for (int i = 0; i < 8; ++i, x >>= 8) n += bits8[x & 0xFF];
    return n;
}

// Marks a function compiled for processors with the population-count instruction; callers
// must have checked the processor first (clsEngine::PopCntOk).
#if defined(__x86_64__) || defined(__i386__)
#define KZOCHESS_POPCNT_TARGET [[gnu::target("popcnt")]]
#else
#define KZOCHESS_POPCNT_TARGET
#endif

// Bit count for code compiled twice: kHardware uses the processor instruction, which only
// functions compiled for a popcnt target may take (see clsEnginePerft.cpp).
template <bool kHardware>
inline int CountBits(std::uint64_t x) {
    if constexpr (kHardware) {
        return __builtin_popcountll(x);
    } else {
        return TableBitCount(x);
    }
}

}  // namespace kzoChess
