// TavrileCodifica.cpp
// The keyed byte scrambler: each byte is XORed with the low byte of a 32-bit state that then
// moves on from the scrambled byte, so scrambling and unscrambling walk the same states. The
// position's share of each step repeats every 105 bytes; the loops walk 15-byte groups whose
// steps know their gain at compile time, so no step divides and steps that gain nothing skip
// the add.
#include "dorvbase/text/TavrileCodifica.h"

#include <array>
#include <utility>

namespace dorvbase {

namespace {

// Constants of the state step; part of the stored formats like those in the header.
constexpr std::uint32_t kStateAddend = 0x6D2B79F5;
constexpr std::uint32_t kStateMask = 0x2B;
constexpr int kFirstStepModulus = 3;   // off these positions the state gains 1
constexpr int kSecondStepModulus = 5;  // off these positions the state loses 1
constexpr int kThirdStepModulus = 7;   // at these positions the state mask is left out
constexpr int kGroup = kFirstStepModulus * kSecondStepModulus;  // the gains repeat with it
constexpr int kPeriod = kGroup * kThirdStepModulus;

// What position i adds to the state (modulo 2^32), then XORs into it.
constexpr std::uint32_t GainAt(int i) {
    std::uint32_t add = 0;
    if (i % kFirstStepModulus != 0) ++add;
    if (i % kSecondStepModulus != 0) --add;
    return add;
}
constexpr std::uint32_t MaskAt(int i) {
    return i % kThirdStepModulus == 0 ? 0 : kStateMask;
}

template <class F>
constexpr std::array<std::uint32_t, kPeriod> Table(F at) {
    std::array<std::uint32_t, kPeriod> table{};
    for (int i = 0; i < kPeriod; ++i) table[static_cast<std::size_t>(i)] = at(i);
    return table;
}
constexpr std::array<std::uint32_t, kPeriod> kGains = Table(GainAt);
constexpr std::array<std::uint32_t, kPeriod> kMasks = Table(MaskAt);

// One step per byte i, with m the state before its position's mask is XORed in:
//   state = m ^ mask(i - 1); t = state ^ (sext(scrambled) + key);
//   m' = (t ^ ((t + kStateAddend) >> 1, arithmetic)) + gain(i).
// The chain of dependent operations from one byte's t to the next bounds the speed, so both
// walks keep t and join the masks and input bytes, known ahead, off that chain.

// The arithmetic shift of t + kStateAddend: the sign bit is repeated.
inline std::uint32_t Shifted(std::uint32_t t) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(t + kStateAddend) >> 1);
}

inline std::uint32_t Extended(char c) {
    return static_cast<std::uint32_t>(static_cast<signed char>(c));
}

// ---------------------------------------------------------------- scrambling

// Each state step waits for the byte just scrambled. The walk keeps t of the byte before;
// with its gain known to be 0, the low byte of the state splits into t's and Shifted(t)'s, so
// the scrambled byte waits only for the shift. gain and mask are those of the byte before.
template <std::uint32_t Gain>
inline void ScrambleStep(char* at, std::uint32_t& t, std::uint32_t mask, std::uint32_t key) {
    const std::uint32_t shifted = Shifted(t);
    // The input meets the mask before the state arrives; sign extension is linear in XOR.
    const std::uint32_t ahead = Extended(static_cast<char>(*at ^ static_cast<char>(mask)));
    std::uint32_t m;
    std::uint32_t out;  // sign-extended
    if constexpr (Gain == 0) {
        m = t ^ shifted;
        out = (ahead ^ Extended(static_cast<char>(t))) ^ Extended(static_cast<char>(shifted));
    } else {
        m = (t ^ shifted) + Gain;
        out = ahead ^ Extended(static_cast<char>(m));
    }
    *at = static_cast<char>(out);
    t = (m ^ mask) ^ (out + key);
}

// The 15 bytes at data, the byte before the first at position q (a multiple of 15) of its
// period.
template <std::size_t... J>
inline void ScrambleGroup(char* data, std::uint32_t& t, int q, std::uint32_t key,
                          std::index_sequence<J...>) {
    const std::uint32_t* masks = kMasks.data() + q;
    (ScrambleStep<GainAt(J)>(data + J, t, masks[J], key), ...);
}

void Scramble(char* data, int n, std::uint32_t key) {
    if (n <= 0) return;
    // The first byte: state key, no mask before.
    data[0] = static_cast<char>(data[0] ^ static_cast<char>(key));
    std::uint32_t t = key ^ (Extended(data[0]) + key);
    int i = 1;
    int q = 0;  // the position in the period of the byte before i
    for (; n - i >= kGroup; i += kGroup) {
        ScrambleGroup(data + i, t, q, key, std::make_index_sequence<kGroup>{});
        q = q + kGroup == kPeriod ? 0 : q + kGroup;
    }
    for (; i < n; ++i, ++q) {
        const std::size_t b = static_cast<std::size_t>(q);
        const std::uint32_t m = (t ^ Shifted(t)) + kGains[b];
        const char out = static_cast<char>(data[i] ^ static_cast<char>(kMasks[b] ^ m));
        data[i] = out;
        t = (m ^ kMasks[b]) ^ (Extended(out) + key);
    }
}

// ---------------------------------------------------------------- unscrambling

// The state steps on the stored bytes, known ahead, so the walk keeps t: with the next
// byte's share x known, a step that gains nothing is t' = (t ^ x) ^ Shifted(t), only the
// shift waiting for t. at[1] must be readable; mask is this position's.
template <std::uint32_t Gain>
inline void UnscrambleStep(char* at, std::uint32_t& t, std::uint32_t mask, std::uint32_t key) {
    const char in = at[0];
    const std::uint32_t sum = Extended(in) + key;
    at[0] = static_cast<char>(in ^ static_cast<char>(t ^ sum));  // t ^ sum: the state
    const std::uint32_t next = mask ^ (Extended(at[1]) + key);
    if constexpr (Gain == 0)
        t = (t ^ next) ^ Shifted(t);
    else
        t = ((t ^ Shifted(t)) + Gain) ^ next;
}

template <std::size_t... J>
inline void UnscrambleGroup(char* data, std::uint32_t& t, int p, std::uint32_t key,
                            std::index_sequence<J...>) {
    const std::uint32_t* masks = kMasks.data() + p;
    (UnscrambleStep<GainAt(J)>(data + J, t, masks[J], key), ...);
}

void Unscramble(char* data, int n, std::uint32_t key) {
    if (n <= 0) return;
    std::uint32_t t = key ^ (Extended(data[0]) + key);
    int i = 0;
    int p = 0;
    // Whole groups while the byte after the group is there to be read.
    for (; n - i > kGroup; i += kGroup) {
        UnscrambleGroup(data + i, t, p, key, std::make_index_sequence<kGroup>{});
        p = p + kGroup == kPeriod ? 0 : p + kGroup;
    }
    for (;; ++i, ++p) {
        const char in = data[i];
        const std::uint32_t sum = Extended(in) + key;
        data[i] = static_cast<char>(in ^ static_cast<char>(t ^ sum));
        if (i + 1 == n) return;
        const std::size_t q = static_cast<std::size_t>(p);
        t = ((t ^ Shifted(t)) + kGains[q]) ^ (kMasks[q] ^ (Extended(data[i + 1]) + key));
    }
}

}  // namespace

void TavrileCodifica(char* data, int n, int key) {
    Scramble(data, n, static_cast<std::uint32_t>(key));
}

void TavrileDecodifica(char* data, int n, int key) {
    Unscramble(data, n, static_cast<std::uint32_t>(key));
}

}  // namespace dorvbase
