// clsRandom_test.cpp
// The xorshift128+ generator: reference outputs, draws without output, the 2^31 magnitude,
// byte fills and serialised draws from several threads.
#include "dorvbase/values/clsRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using dorvbase::clsRandom;

// A state whose next output is exactly 0x80000000: its low 32 bits read as an int are INT_MIN.
constexpr std::uint64_t kMinIntState0 = 0x1040002080004000;
constexpr std::uint64_t kMinIntState1 = 0;

// Pins the exact sequence from state (1, 2). The third output exceeds 32 bits, so URand returns
// the whole 64-bit value rather than its low word.
TEST(clsRandom, ReferenceOutputsFromKnownState) {
    clsRandom a;
    a.SetState(1, 2);
    EXPECT_EQ(a.URand(), 8388677u);
    EXPECT_EQ(a.URand(), 33554692u);
    EXPECT_EQ(a.URand(), 70368777736387u);

    std::uint64_t s0 = 1, s1 = 2;
    // URandS advances words held by the caller instead of an object. After one step the first word
    // holds the old second word, 2, as the xorshift128+ step moves state.
    EXPECT_EQ(clsRandom::URandS(s0, s1), 8388677u);
    EXPECT_EQ(s0, 2u);

    clsRandom b, c;
    b.SetState(0x0123456789abcdef, 0xfedcba9876543210);
    c.SetState(0x0123456789abcdef, 0xfedcba9876543210);
    // Two generators loaded with the same state must stay in lockstep through every one of the
    // 1000 draws.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(b.URand(), c.URand());
}

TEST(clsRandom, UnseededGeneratorIsNotStuckAtZero) {
    clsRandom r;
    // A default-constructed generator behaves as if SetState(1, 2) had been called, so its first
    // output matches the reference test.
    EXPECT_EQ(r.URand(), 8388677u);  // starts from (1, 2)
}

TEST(clsRandom, EmptyRangesReturnZeroWithoutDrawing) {
    clsRandom r, reference;
    r.SetState(1, 2);
    reference.SetState(1, 2);
    // A zero bound or equal bounds count as an empty range: the result is 0 and no output is
    // consumed, which the last comparison against an untouched reference proves.
    EXPECT_EQ(r.Rand(0), 0);
    EXPECT_EQ(r.Rand(5, 5), 0);
    EXPECT_EQ(r.URand(std::uint64_t{0}), 0u);
    EXPECT_EQ(r.URand(7, 7), 0u);
    EXPECT_EQ(r.URand(), reference.URand());  // state untouched
}

TEST(clsRandom, DrawsFromOneOutput) {
    // Each case draws once from the same known state, whose output is 8388677.
    struct Case {
        const char* name;
        std::int64_t (*draw)(clsRandom&);
        std::int64_t expected;
    };
    // Worked values from output 8388677. The bound's magnitude is the modulus, so Rand(10) and
    // Rand(-10) both give 8388677 % 10 = 7. A range adds that to its first bound, so Rand(100,
    // 110) is 107 and reversed Rand(110, 100) is 110 + 7 = 117. Rand(-5, 5) is -5 + 7 = 2. The
    // full int range has span 2^32 - 1, larger than the output, so the result is INT_MIN +
    // 8388677.
    const Case cases[] = {
        {"Rand()", [](clsRandom& r) -> std::int64_t { return r.Rand(); }, 8388677},
        {"Rand(10)", [](clsRandom& r) -> std::int64_t { return r.Rand(10); }, 7},
        {"Rand(-10)", [](clsRandom& r) -> std::int64_t { return r.Rand(-10); }, 7},
        {"Rand(100, 110)", [](clsRandom& r) -> std::int64_t { return r.Rand(100, 110); }, 107},
        {"Rand(110, 100)", [](clsRandom& r) -> std::int64_t { return r.Rand(110, 100); }, 117},
        {"Rand(-5, 5)", [](clsRandom& r) -> std::int64_t { return r.Rand(-5, 5); }, 2},
        {"Rand(INT_MIN, INT_MAX)",
         [](clsRandom& r) -> std::int64_t { return r.Rand(INT_MIN, INT_MAX); },
         std::int64_t{INT_MIN} + 8388677},
        {"URand(10)", [](clsRandom& r) -> std::int64_t { return r.URand(std::uint64_t{10}); }, 7},
        {"URand(100, 110)", [](clsRandom& r) -> std::int64_t { return r.URand(100, 110); }, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh generator per case, so each lambda sees only the first output.
        clsRandom r;
        r.SetState(1, 2);
        EXPECT_EQ(c.draw(r), c.expected);
    }
}

TEST(clsRandom, LowWordOfMinIntHasMagnitudeTwoToThe31) {
    struct Case {
        const char* name;
        int (*draw)(clsRandom&);
        int expected;
    };
    // The low word 2^31 read as int is INT_MIN, and these values need its magnitude taken as 2^31
    // rather than wrapped. Rand() gives INT_MIN, Rand(10) gives 2147483648 % 10 = 8 and Rand(1,
    // 11) gives 1 + 8 = 9. Rand(INT_MIN) gives 2^31 % 2^31 = 0, while Rand(INT_MAX) and Rand(0,
    // INT_MAX) give 2^31 % (2^31 - 1) = 1.
    const Case cases[] = {
        {"Rand()", [](clsRandom& r) { return r.Rand(); }, INT_MIN},
        {"Rand(10)", [](clsRandom& r) { return r.Rand(10); }, 8},
        {"Rand(1, 11)", [](clsRandom& r) { return r.Rand(1, 11); }, 9},
        {"Rand(INT_MIN)", [](clsRandom& r) { return r.Rand(INT_MIN); }, 0},
        {"Rand(INT_MAX)", [](clsRandom& r) { return r.Rand(INT_MAX); }, 1},
        {"Rand(0, INT_MAX)", [](clsRandom& r) { return r.Rand(0, INT_MAX); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsRandom r;
        r.SetState(kMinIntState0, kMinIntState1);
        EXPECT_EQ(c.draw(r), c.expected);
    }
}

TEST(clsRandom, RandStaysInRange) {
    clsRandom r;
    r.SetState(12345, 67890);
    for (int i = 0; i < 10000; ++i) {
        // Upper bounds are exclusive. Rand(0, 100) yields 0..99, Rand(-7) yields 0..6 by the
        // bound's magnitude, and URand(1000, 1010) yields 1000..1009.
        const int percent = r.Rand(0, 100);
        ASSERT_TRUE(percent >= 0 && percent < 100) << percent;
        const int below = r.Rand(-7);
        ASSERT_TRUE(below >= 0 && below < 7) << below;
        const std::uint64_t u = r.URand(1000, 1010);
        ASSERT_TRUE(u >= 1000 && u < 1010) << u;
    }
}

TEST(clsRandom, RandomFillRanges) {
    struct Case {
        const char* name;
        unsigned char lo, hi;
        unsigned char min, max;  // every byte must lie in min..max
    };
    // Unlike Rand, RandomFill treats hi as inclusive: 7..7 fills with 7 rather than 0, and only lo
    // > hi counts as empty.
    const Case cases[] = {
        {"empty range gives zeros", 5, 4, 0, 0},
        {"capital letters", 65, 90, 'A', 'Z'},
        {"single value", 7, 7, 7, 7},
        {"all bytes", 0, 255, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsRandom r;
        r.SetState(3, 4);
        // The buffer starts at 0xAA, so the empty-range case proves each byte is overwritten with
        // zero and not left alone.
        std::vector<unsigned char> bytes(4096, 0xAA);
        r.RandomFill(bytes.data(), bytes.size(), c.lo, c.hi);
        EXPECT_GE(*std::min_element(bytes.begin(), bytes.end()), c.min);
        EXPECT_LE(*std::max_element(bytes.begin(), bytes.end()), c.max);
    }

    // One draw per byte, each as lo + magnitude % span.
    clsRandom r, reference;
    r.SetState(1, 2);
    reference.SetState(1, 2);
    unsigned char bytes[3];
    r.RandomFill(bytes, 3, 65, 90);
    // The span is hi - lo + 1, so 65..90 gives Rand(26) per byte. The trailing URand check
    // confirms that exactly three outputs were consumed.
    for (unsigned char b : bytes) EXPECT_EQ(b, 65 + reference.Rand(26));
    EXPECT_EQ(r.URand(), reference.URand());
}

TEST(clsRandom, ConcurrentDrawsLoseNoStep) {
    // Shared draws must hand out exactly the outputs of one sequential run.
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    clsRandom shared, reference;
    shared.SetState(1, 2);
    reference.SetState(1, 2);

    std::vector<std::vector<std::uint64_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread appends to its own vector, bound through out to drawn[t], so only the shared
        // generator is contended.
        threads.emplace_back([&shared, &out = drawn[t]] {
            out.reserve(kDraws);
            for (int i = 0; i < kDraws; ++i) out.push_back(shared.URand());
        });
    }
    for (std::thread& t : threads) t.join();

    std::vector<std::uint64_t> all, expected;
    for (const auto& out : drawn) all.insert(all.end(), out.begin(), out.end());
    for (int i = 0; i < kThreads * kDraws; ++i) expected.push_back(reference.URand());
    // Interleaving order is unpredictable, so both multisets are sorted. A lost or repeated state
    // step would show up as a missing or duplicated value.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

}  // namespace
