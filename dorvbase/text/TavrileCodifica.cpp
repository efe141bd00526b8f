// TavrileCodifica.cpp
// The keyed byte scrambler: each byte is XORed with the low byte of a 32-bit state that then
// moves on from the scrambled byte, so scrambling and unscrambling walk the same states.
#include "dorvbase/text/TavrileCodifica.h"

namespace dorvbase {

namespace {

// Constants of the state step; part of the stored formats like those in the header.
constexpr std::uint32_t kStateAddend = 0x6D2B79F5;
constexpr std::uint32_t kStateMask = 0x2B;
constexpr int kFirstStepModulus = 3;   // off these positions the state gains 1
constexpr int kSecondStepModulus = 5;  // off these positions the state loses 1
constexpr int kThirdStepModulus = 7;   // at these positions the state mask is left out

// The state after position i, from the scrambled byte there.
std::uint32_t NextState(std::uint32_t state, char scrambled, std::uint32_t key, int i) {
    const auto v = static_cast<std::uint32_t>(static_cast<signed char>(scrambled));
    const std::uint32_t t = state ^ (v + key);
    // Arithmetic shift: the sign bit is repeated.
    const auto shifted =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(t + kStateAddend) >> 1);
    std::uint32_t u = t ^ shifted;
    if (i % kFirstStepModulus != 0) ++u;
    if (i % kSecondStepModulus != 0) --u;
    return i % kThirdStepModulus == 0 ? u : u ^ kStateMask;
}

}  // namespace

void TavrileCodifica(char* data, int n, int key) {
    const auto k = static_cast<std::uint32_t>(key);
    std::uint32_t state = k;
    for (int i = 0; i < n; ++i) {
        data[i] = static_cast<char>(data[i] ^ static_cast<char>(state));
        state = NextState(state, data[i], k, i);
    }
}

void TavrileDecodifica(char* data, int n, int key) {
    const auto k = static_cast<std::uint32_t>(key);
    std::uint32_t state = k;
    for (int i = 0; i < n; ++i) {
        const char scrambled = data[i];
        data[i] = static_cast<char>(scrambled ^ static_cast<char>(state));
        state = NextState(state, scrambled, k, i);
    }
}

}  // namespace dorvbase
