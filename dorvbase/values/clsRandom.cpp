// clsRandom.cpp
// The xorshift128+ generator and the global objRandom, seeded during static initialisation.
#include "dorvbase/values/clsRandom.h"

#include <cassert>
#include <cstdlib>
#include <ctime>

namespace dorvbase {

namespace {

// Magnitude of the low 32 bits of an output read as a signed int: 0 to 2^31.
std::int64_t Magnitude(std::uint64_t output) {
    const std::int64_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(output));
    return v < 0 ? -v : v;
}

}  // namespace

constinit clsRandom objRandom;

namespace {

// Seeds objRandom during static initialisation; being constinit, objRandom is already built.
[[maybe_unused]] const bool kObjRandomSeeded = (objRandom.Randomize(), true);

}  // namespace

void clsRandom::Randomize() {
    const auto t = static_cast<std::uint32_t>(std::time(nullptr));
    const std::uint64_t s1 = std::uint64_t{t} + static_cast<std::uint64_t>(std::rand());
    std::lock_guard lock(mutex_);
    seed0_ = state0_ = t;
    seed1_ = state1_ = s1;
}

void clsRandom::SetState(std::uint64_t s0, std::uint64_t s1) {
    std::lock_guard lock(mutex_);
    seed0_ = state0_ = s0;
    seed1_ = state1_ = s1;
}

std::uint64_t clsRandom::URand() {
    return Next();
}

std::uint64_t clsRandom::URand(std::uint64_t n) {
    return n == 0 ? 0 : Next() % n;
}

std::uint64_t clsRandom::URand(std::uint64_t a, std::uint64_t b) {
    return a == b ? 0 : Next() % (b - a) + a;
}

std::uint64_t clsRandom::URandS(std::uint64_t& s0, std::uint64_t& s1) {
    std::uint64_t x = s0;
    const std::uint64_t y = s1;
    s0 = y;
    x ^= x << 23;
    s1 = x ^ y ^ (x >> 17) ^ (y >> 26);
    return s1 + y;
}

int clsRandom::Rand() {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Next()));
}

int clsRandom::Rand(int n) {
    if (n == 0) return 0;
    const std::int64_t span = n < 0 ? -std::int64_t{n} : n;
    return static_cast<int>(Magnitude(Next()) % span);
}

int clsRandom::Rand(int a, int b) {
    if (a == b) return 0;
    const std::int64_t diff = std::int64_t{b} - a;
    const std::int64_t span = diff < 0 ? -diff : diff;
    // Only b < a with a span beyond the int range can leave the int range; it wraps.
    return static_cast<int>(a + Magnitude(Next()) % span);
}

void clsRandom::RandomFill(unsigned char* p, std::uint64_t n, unsigned char lo, unsigned char hi) {
    assert(p != nullptr || n == 0);
    const int diff = hi + 1 - lo;
    if (diff == 0) {
        for (std::uint64_t i = 0; i < n; ++i) p[i] = 0;
        return;
    }
    const std::int64_t span = diff < 0 ? -diff : diff;
    std::lock_guard lock(mutex_);
    for (std::uint64_t i = 0; i < n; ++i) {
        p[i] = static_cast<unsigned char>(lo + Magnitude(URandS(state0_, state1_)) % span);
    }
}

std::uint64_t clsRandom::Next() {
    std::lock_guard lock(mutex_);
    return URandS(state0_, state1_);
}

}  // namespace dorvbase
