// TavrileCodifica.cpp
// The keyed byte scrambler: each byte is XORed with the low byte of a 32-bit state that then
// moves on from the scrambled byte, so scrambling and unscrambling walk the same states. The
// position's share of each step repeats every 105 bytes and comes from a table, so the loop
// divides nothing.
#include "dorvbase/text/TavrileCodifica.h"

#include <array>

namespace dorvbase {

namespace {

// Constants of the state step; part of the stored formats like those in the header.
constexpr std::uint32_t kStateAddend = 0x6D2B79F5;
constexpr std::uint32_t kStateMask = 0x2B;
constexpr int kFirstStepModulus = 3;   // off these positions the state gains 1
constexpr int kSecondStepModulus = 5;  // off these positions the state loses 1
constexpr int kThirdStepModulus = 7;   // at these positions the state mask is left out
constexpr int kPeriod = kFirstStepModulus * kSecondStepModulus * kThirdStepModulus;

// What position i adds to the state (modulo 2^32) and then XORs into it.
struct PositionStep {
    std::uint32_t add;
    std::uint32_t mask;
};

constexpr std::array<PositionStep, kPeriod> MakeSteps() {
    std::array<PositionStep, kPeriod> steps{};
    for (int i = 0; i < kPeriod; ++i) {
        std::uint32_t add = 0;
        if (i % kFirstStepModulus != 0) ++add;
        if (i % kSecondStepModulus != 0) --add;
        steps[static_cast<std::size_t>(i)] = {add, i % kThirdStepModulus == 0 ? 0 : kStateMask};
    }
    return steps;
}

constexpr std::array<PositionStep, kPeriod> kSteps = MakeSteps();

// Both walks keep m, the state before its position's mask is XORed in: the mask then joins
// values known ahead (the key sum, the input byte) instead of lengthening the chain of
// dependent operations from one byte's state to the next, which bounds the speed.
//   state = m ^ mask(i - 1); t = state ^ (sext(scrambled) + key);
//   m' = (t ^ ((t + kStateAddend) >> 1, arithmetic)) + add(i).

inline std::uint32_t Mix(std::uint32_t t) {
    // Arithmetic shift: the sign bit is repeated.
    return t ^ static_cast<std::uint32_t>(static_cast<std::int32_t>(t + kStateAddend) >> 1);
}

inline std::uint32_t Extended(char c) {
    return static_cast<std::uint32_t>(static_cast<signed char>(c));
}

// Scrambling: each state step waits for the byte just scrambled.
void Scramble(char* data, int n, std::uint32_t key) {
    std::uint32_t m = key;
    std::uint32_t mask = 0;  // the mask of the position before
    for (int start = 0; start < n; start += kPeriod) {
        const int run = n - start < kPeriod ? n - start : kPeriod;
        char* block = data + start;
        for (int p = 0; p < run; ++p) {
            const PositionStep& step = kSteps[static_cast<std::size_t>(p)];
            // The input meets the mask before the state arrives.
            const char ahead = static_cast<char>(block[p] ^ static_cast<char>(mask));
            const char out = static_cast<char>(ahead ^ static_cast<char>(m));
            block[p] = out;
            m = Mix((m ^ mask) ^ (Extended(out) + key)) + step.add;
            mask = step.mask;
        }
    }
}

// Unscrambling: the state steps on the stored bytes, known ahead, so only the mix waits.
void Unscramble(char* data, int n, std::uint32_t key) {
    std::uint32_t m = key;
    std::uint32_t mask = 0;
    for (int start = 0; start < n; start += kPeriod) {
        const int run = n - start < kPeriod ? n - start : kPeriod;
        char* block = data + start;
        for (int p = 0; p < run; ++p) {
            const PositionStep& step = kSteps[static_cast<std::size_t>(p)];
            const char in = block[p];
            block[p] = static_cast<char>(in ^ static_cast<char>(m ^ mask));
            m = Mix(m ^ (mask ^ (Extended(in) + key))) + step.add;
            mask = step.mask;
        }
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
