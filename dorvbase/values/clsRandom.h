// clsRandom.h
// The xorshift128+ random generator (shift triple 23, 17, 26) and the process-wide generator
// objRandom, seeded from the clock during static initialisation. Draws are serialised inside
// the generator, so threads share objRandom without a lock of their own.
#pragma once

#include <cstdint>
#include <mutex>

namespace dorvbase {

class clsRandom {
public:
    // Seeding
    // Seeds from the calendar time in seconds (low 32 bits) and one value of the C library's
    // rand(): state0 = t, state1 = t + rand().
    void Randomize();
    // Sets the state to a known pair, for reproducible sequences.
    void SetState(std::uint64_t s0, std::uint64_t s1);

    // Unsigned draws
    std::uint64_t URand();                 // the next output
    std::uint64_t URand(std::uint64_t n);  // output % n; 0 without a draw if n == 0
    std::uint64_t URand(std::uint64_t a, std::uint64_t b);  // output % (b - a) + a; 0 if a == b
    // One xorshift128+ step on a state held by the caller; returns the output.
    static std::uint64_t URandS(std::uint64_t& s0, std::uint64_t& s1);

    // Signed draws. m below is the magnitude (0 to 2^31) of the output's low 32 bits read as
    // a signed int.
    int Rand();              // the output's low 32 bits as a signed int
    int Rand(int n);         // m % |n|, 0 to |n| - 1; 0 without a draw if n == 0
    int Rand(int a, int b);  // a + m % |b - a|, a to b - 1 when b > a; 0 without a draw if a == b

    // Byte fills
    // Sets each of the n bytes at p, in order, to lo + m % (hi + 1 - lo): lo to hi when
    // lo <= hi. When hi + 1 == lo the range is empty and the bytes become 0.
    void RandomFill(unsigned char* p, std::uint64_t n, unsigned char lo, unsigned char hi);

private:
    std::uint64_t Next();  // one step of the state under mutex_

    // An unseeded generator starts from (1, 2): the all-zero state would yield only zeros.
    std::uint64_t seed0_ = 1;  // the words last seeded, kept for reference
    std::uint64_t seed1_ = 2;
    std::uint64_t state0_ = 1;  // generator state, guarded by mutex_
    std::uint64_t state1_ = 2;
    std::mutex mutex_;  // serialises every step and reseeding
};

// The process-wide generator; every random number of the program comes from it.
extern clsRandom objRandom;

}  // namespace dorvbase
