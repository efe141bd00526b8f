// BaseUtils_test.cpp
// The free functions of the base library: comparisons, case conversion, files, physical memory,
// bytes, table search, vowels, sleeping and the int quicksort (results and stack depth).
#include "dorvbase/text/BaseUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dorvbase/values/clsRandom.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace dorvbase;

// Maps any int to -1, 0 or 1, so results of StrCmp and StrCmpI, which only need the right sign,
// can be checked against the table.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Each row is run through both functions with the same n, and only the sign of each result is
// compared.
TEST(BaseUtils, StrCmpAndStrCmpI) {
    struct Case {
        const char* a;
        const char* b;
        int n;
        int cmp;   // sign of StrCmp
        int cmpI;  // sign of StrCmpI
    };
    // Row {"abc","ABD",2}: in two bytes StrCmp sees 'a' above 'A' and gives 1, while StrCmpI folds
    // both and finds them equal. With n = -1 the whole text counts. With n = 0 every pair, nulls
    // included, is equal. A null text orders before an empty one. '[' sits above 'A' (0x5B against
    // 0x41) but below the folded 'a' (0x61).
    const Case cases[] = {
        {"abc", "ABD", 2, 1, 0},      {"abc", "ABD", -1, 1, -1},
        {"abc", "abd", 2, 0, 0},      {"abc", "abd", 3, -1, -1},
        {"abc", "ab", -1, 1, 1},      {"abc", "ab", 100, 1, 1},
        {nullptr, nullptr, -1, 0, 0}, {nullptr, nullptr, 0, 0, 0},
        {nullptr, nullptr, 7, 0, 0},  {nullptr, "", -1, -1, -1},
        {"", nullptr, 5, 1, 1},       {nullptr, "x", 0, 0, 0},
        {"x", nullptr, 0, 0, 0},      {"b", "a", 0, 0, 0},
        {"\xE0", "\xC0", -1, 1, 1},  // bytes above 0x7F are not folded
        {"\x80", "z", -1, 1, 1},     // and compare as unsigned
        {"[", "A", -1, 1, -1},       // letters fold to lower case, above '['
    };
    for (const Case& c : cases) {
        // Null pointers print as "(null)" so a failing row can still be told apart.
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)") +
                     " n=" + std::to_string(c.n));
        EXPECT_EQ(Sign(StrCmp(c.a, c.b, c.n)), c.cmp);
        EXPECT_EQ(Sign(StrCmpI(c.a, c.b, c.n)), c.cmpI);
    }
}

// StrToUpper(text, 6) converts exactly six bytes. The NUL at index 1 does not stop it, so 'b'
// becomes 'B'. The bytes above 0x7F stay as they are, and the seventh byte 'q' is left alone. Both
// functions return the pointer they were given.
TEST(BaseUtils, CaseConversionCoversExactlyTheRange) {
    char text[] = {'a', '\0', 'b', '\xE0', '\xE9', 'z', 'q'};
    EXPECT_EQ(StrToUpper(text, 6), text);
    const char upper[] = {'A', '\0', 'B', '\xE0', '\xE9', 'Z', 'q'};
    EXPECT_EQ(std::memcmp(text, upper, sizeof text), 0);

    // Only the first three bytes are lowered, so the 'Z' at index 5 stays upper case.
    EXPECT_EQ(StrToLower(text, 3), text);
    const char lower[] = {'a', '\0', 'b', '\xE0', '\xE9', 'Z', 'q'};
    EXPECT_EQ(std::memcmp(text, lower, sizeof text), 0);

    // A null text comes back as null, and a count of zero leaves the text unchanged.
    EXPECT_EQ(StrToUpper(nullptr, 5), nullptr);
    EXPECT_EQ(StrToLower(text, 0), text);
    EXPECT_EQ(text[0], 'a');

    // Over all 256 byte values, only 'a' to 'z' change, and each one moves down by 32.
    char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    StrToUpper(all, sizeof all);
    for (int i = 0; i < 256; ++i) {
        const int expected = i >= 'a' && i <= 'z' ? i - 32 : i;
        ASSERT_EQ(static_cast<unsigned char>(all[i]), expected) << i;
    }
}

using BaseUtilsFiles = TempFolderTest;

// GetFileSize gives -1 for a missing path, for a directory and for a null pointer. An empty file
// gives 0. The NUL byte inside the content is counted, so the five-byte file gives 5.
TEST_F(BaseUtilsFiles, GetFileSize) {
    struct Case {
        const char* name;
        std::string path;
        std::int64_t size;
    };
    const Case cases[] = {
        {"missing", Path("missing.bin"), -1},
        {"empty", Write("empty.bin", ""), 0},
        {"five bytes", Write("five.bin", std::string("ab\0cd", 5)), 5},
        {"directory", dir_.string(), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFileSize(c.path.c_str()), c.size);
    }
    EXPECT_EQ(GetFileSize(nullptr), -1);
}

// The machine's memory as the kernel lists it in /proc/meminfo (Linux only).
TEST(BaseUtils, PhysicalMemoryIsTheMachines) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    // Only the first line of /proc/meminfo is read. When its key is not "MemTotal:", the test is
    // skipped rather than failed.
    if (!(meminfo >> key >> kib) || key != "MemTotal:") GTEST_SKIP() << "no /proc/meminfo";
    // The kernel lists the value in kB of 1024 bytes, so multiplying by 1024 gives the byte count
    // GetPhysicalMemory must match.
    EXPECT_EQ(GetPhysicalMemory(), kib * 1024);
}

TEST_F(BaseUtilsFiles, CreateRenameAndRemove) {
    const std::string file = Write("a.txt", "x");
    const std::string moved = Path("b.txt");
    const std::string sub = Path("sub");

    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists(moved.c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    // Each check depends on the state the step before it left. After the rename, the same rename
    // fails because the source is gone.
    EXPECT_TRUE(RenameFile(file.c_str(), moved.c_str()));
    EXPECT_FALSE(FileExists(file.c_str()));
    EXPECT_TRUE(FileExists(moved.c_str()));
    EXPECT_FALSE(RenameFile(file.c_str(), moved.c_str()));  // source gone

    EXPECT_TRUE(MkDir(sub.c_str()));
    EXPECT_FALSE(MkDir(sub.c_str()));                     // exists
    EXPECT_FALSE(MkDir(Path("no/such/parent").c_str()));  // parents are not made
    EXPECT_TRUE(fs::is_directory(sub));

    EXPECT_TRUE(RemoveFile(moved.c_str()));
    EXPECT_FALSE(RemoveFile(moved.c_str()));
    // RemoveFile also removes an empty directory, not only a file.
    EXPECT_TRUE(RemoveFile(sub.c_str()));  // an empty directory
    EXPECT_FALSE(fs::exists(sub));
    EXPECT_FALSE(RemoveFile(nullptr));
}

// Reversal is in place: odd and even lengths, a single byte and an empty array are covered, and
// the middle byte of an odd length stays put.
TEST(BaseUtils, ReverseBytes) {
    struct Case {
        std::vector<unsigned char> in, out;
    };
    const Case cases[] = {
        {{1, 2, 3}, {3, 2, 1}}, {{1, 2, 3, 4}, {4, 3, 2, 1}}, {{7}, {7}}, {{}, {}},
        {{1, 2}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        std::vector<unsigned char> bytes = c.in;
        ReverseBytes(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, c.out);
    }
    // The test expects the machine running it to be little-endian.
    EXPECT_TRUE(LittleEndian());
}

// Growing three ints to five gives 7, -8, 9 followed by zero bytes. Shrinking five ints to two
// keeps the first two. The returned buffer is owned by the caller and is released here with
// delete[].
TEST(BaseUtils, RidimensionaArray) {
    const int three[] = {7, -8, 9};
    std::unique_ptr<unsigned char[]> grown(RidimensionaArray(three, 3, sizeof(int), 5));
    ASSERT_NE(grown, nullptr);
    int five[5];
    // The bytes are copied into a real int array before they are read as ints.
    std::memcpy(five, grown.get(), sizeof five);
    EXPECT_EQ(std::vector<int>(five, five + 5), (std::vector<int>{7, -8, 9, 0, 0}));

    const int source[] = {1, 2, 3, 4, 5};
    std::unique_ptr<unsigned char[]> shrunk(RidimensionaArray(source, 5, sizeof(int), 2));
    ASSERT_NE(shrunk, nullptr);
    int two[2];
    std::memcpy(two, shrunk.get(), sizeof two);
    EXPECT_EQ(std::vector<int>(two, two + 2), (std::vector<int>{1, 2}));

    struct Case {
        const char* name;
        const void* old;
        std::int64_t oldCount, elemSize, newCount;
    };
    // Null comes back for a zero or negative count or size and for a null source. It also comes
    // back when count times size passes INT64_MAX. For example, (INT64_MAX / 2) * 4 is far above
    // INT64_MAX.
    const Case nullCases[] = {
        {"old count 0", source, 0, 4, 5},
        {"new count 0", source, 5, 4, 0},
        {"element size 0", source, 5, 0, 5},
        {"negative count", source, -1, 4, 5},
        {"negative size", source, 5, -4, 5},
        {"new size overflows", source, 5, 4, INT64_MAX / 2},
        {"old size overflows", source, INT64_MAX, 4, 5},
        {"null old array", nullptr, 5, 4, 5},
    };
    for (const Case& c : nullCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RidimensionaArray(c.old, c.oldCount, c.elemSize, c.newCount), nullptr);
    }
}

// RandomFill XORs each byte with a draw from the global objRandom. With bounds 0 and 0 every draw
// is 0, so the bytes do not change.
TEST(BaseUtils, RandomFillMixesDrawsIntoTheBytes) {
    std::vector<unsigned char> original(256);
    std::iota(original.begin(), original.end(), 0);

    std::vector<unsigned char> bytes = original;
    RandomFill(bytes.data(), bytes.size(), 0, 0);
    EXPECT_EQ(bytes, original);  // XOR with 0

    // A clsRandom seeded with the same state repeats the draws. Note that RandomFill(…, 10, 20)
    // matches Rand(10, 21).
    objRandom.SetState(1, 2);
    RandomFill(bytes.data(), bytes.size(), 10, 20);
    clsRandom reference;
    reference.SetState(1, 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i], original[i] ^ reference.Rand(10, 21)) << i;
    }

    objRandom.SetState(1, 2);
    // Re-seeding and filling again applies the same draws a second time. Since x ^ d ^ d equals x,
    // the original comes back.
    RandomFill(bytes.data(), bytes.size(), 10, 20);  // the same draws undo the mix
    EXPECT_EQ(bytes, original);
}

// FindMax gives the highest index in lo..hi whose value is at most the one sought, or -1 when
// table[lo] is already larger. In {25,0,4}, 20 at index 2 fits and 30 does not, so the result is
// 2. In {5,1,3} the result is -1, not lo - 1. In {99,1,3} the result is capped at hi = 3.
TEST(BaseUtils, FindMax) {
    const int table[] = {0, 10, 20, 30, 40};
    struct Case {
        int value, lo, hi, expected;
    };
    const Case cases[] = {
        {25, 0, 4, 2}, {30, 0, 4, 3}, {-1, 0, 4, -1}, {45, 0, 4, 4}, {10, 0, 4, 1},
        {0, 0, 4, 0},  {40, 0, 4, 4}, {39, 0, 4, 3},  {5, 1, 3, -1}, {25, 1, 3, 2},
        {99, 1, 3, 3}, {10, 1, 1, 1}, {15, 1, 1, 1},  {15, 1, 2, 1}, {INT_MIN, 0, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << c.value << " in " << c.lo << ".." << c.hi);
        EXPECT_EQ(FindMax(c.value, table, c.lo, c.hi), c.expected);
    }

    // Against the definition over a longer table with gaps.
    std::vector<int> big(1000);
    // The table runs -1500, -1497, and so on. The values tried fall below, on and between its
    // entries. upper_bound minus one is the last index not above the value, and it is -1 below the
    // first entry.
    for (int i = 0; i < 1000; ++i) big[i] = i * 3 - 1500;
    for (int value = -1503; value <= 1500; ++value) {
        const int expected =
            static_cast<int>(std::upper_bound(big.begin(), big.end(), value) - big.begin()) - 1;
        ASSERT_EQ(FindMax(value, big.data(), 0, 999), expected) << value;
    }
}

TEST(BaseUtils, Vocale) {
    // The expected answers follow the vocali table as it stands, not the letters' usual sense. The
    // table's length is pinned at 50 bytes.
    EXPECT_EQ(std::strlen(vocali), 50u);
    struct Case {
        char c;
        bool vowel;
    };
    const Case cases[] = {
        {'y', true},  {'E', true},  {'a', true},      {'J', true},     {'\xBF', true},
        {'\0', true}, {'b', false}, {'Y' + 1, false}, {'\x80', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(Vocale(c.c), c.vowel);
    }
}

TEST(BaseUtils, SleepWaitsAtLeastTheTimeAsked) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // A single call longer than a second must still wait its full length.
    Sleep_ms(1100);  // over a second in one call
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1100));

    const auto startUs = Clock::now();
    EXPECT_EQ(Sleep_us(3000), 0);
    EXPECT_GE(Clock::now() - startUs, std::chrono::microseconds(3000));

    // Sleep_us returns 0 even for a negative time. Zero and negative Sleep_ms calls must simply
    // return.
    EXPECT_EQ(Sleep_us(-1), 0);
    Sleep_ms(0);
    Sleep_ms(-5);
}

// Sorting

void SortInts(std::vector<int>& v) {
    // hi is the last index, so an empty vector gives hi = -1, below lo.
    TQuickSortT<Compare, Exchange, CompareExchange>(v.data(), 0, static_cast<int>(v.size()) - 1);
}

TEST(BaseUtils, SortTable) {
    struct Case {
        const char* name;
        std::vector<int> in;
    };
    // Rows that mix INT_MAX and INT_MIN would come out in the wrong order if comparison were done
    // by subtraction, which overflows.
    const Case cases[] = {
        {"empty", {}},
        {"one", {5}},
        {"two", {2, 1}},
        {"three", {3, 1, 2}},
        {"many equal", {0, 0, 0, 1, 0, 1, 0}},
        {"int extremes", {INT_MAX, INT_MIN, 0, INT_MAX, -1, INT_MIN, 1}},
        {"all equal", {4, 4, 4, 4, 4, 4, 4, 4}},
        {"descending", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> v = c.in, expected = c.in;
        SortInts(v);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(v, expected);
    }
}

TEST(BaseUtils, SortEveryShortArray) {
    // Every array of length up to 7 over three values, the extremes included.
    const int values[] = {INT_MIN, 0, INT_MAX};
    for (int length = 0; length <= 7; ++length) {
        int combos = 1;
        for (int i = 0; i < length; ++i) combos *= 3;
        // The code is read as base-3 digits, least significant first. Length 2 with code 5 gives
        // digits 2 and 1, which is {INT_MAX, 0}. All lengths together make 3280 arrays.
        for (int code = 0; code < combos; ++code) {
            std::vector<int> v;
            for (int i = 0, rest = code; i < length; ++i, rest /= 3) v.push_back(values[rest % 3]);
            std::vector<int> expected = v;
            std::sort(expected.begin(), expected.end());
            SortInts(v);
            ASSERT_EQ(v, expected) << "length " << length << " code " << code;
        }
    }
}

TEST(BaseUtils, SortRandomAndSubRange) {
    // A fixed seed keeps the data the same on every run. A range of 3 gives heavy duplicates among
    // 20000 values, while a range of 1000000 gives few.
    std::mt19937 gen(42);
    for (int range : {3, 50, 1000000}) {
        SCOPED_TRACE(range);
        std::uniform_int_distribution<int> dist(-range, range);
        std::vector<int> v(20000);
        for (int& x : v) x = dist(gen);
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        SortInts(v);
        EXPECT_EQ(v, expected);
    }

    // Only lo..hi moves.
    std::vector<int> v = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Only indices 2 to 6 are sorted, which turns 7, 6, 5, 4, 3 into 3 to 7. Both ends are left
    // untouched.
    TQuickSortT<Compare, Exchange, CompareExchange>(v.data(), 2, 6);
    EXPECT_EQ(v, (std::vector<int>{9, 8, 3, 4, 5, 6, 7, 2, 1, 0}));
}

// Stack depth of the sort: Compare runs in the deepest frame, so the lowest frame address seen
// there, below the caller's, measures how deep the sort recursed.
std::uintptr_t deepestFrame = 0;

int DepthCompare(void* data, int i, int j) {
    // The lowest address seen is kept. The subtraction in SortStackBytes treats the stack as
    // growing downward.
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    deepestFrame = std::min(deepestFrame, frame);
    return Compare(data, i, j);
}

std::uintptr_t SortStackBytes(std::vector<int>& v) {
    const auto base = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // Resetting to this frame before every sort keeps an earlier case's depth out of the result.
    deepestFrame = base;
    TQuickSortT<DepthCompare, Exchange, CompareExchange>(v.data(), 0,
                                                         static_cast<int>(v.size()) - 1);
    return base - deepestFrame;
}

// An input on which the middle pivot is always the largest element of its range, so every
// partition splits off one element: recursing into the large side would go n levels deep.
std::vector<int> MiddleMaximumInput(int n) {
    // Positions are filled from the top down. With n = 5, value[2] gets 4, then after the swap
    // value[4] gets 3, and the three lowest slots get 0, 1 and 2. The result is [0,1,4,2,3], whose
    // middle holds the maximum.
    std::vector<int> slot(n);  // slot[position] = index of the element now there
    std::iota(slot.begin(), slot.end(), 0);
    std::vector<int> value(n);
    for (int hi = n - 1; hi >= 3; --hi) {
        const int p = (hi + 1) / 2;
        value[slot[p]] = hi;
        std::swap(slot[p], slot[hi]);  // the gathering moves the pivot to the end
    }
    for (int pos = 0; pos < std::min(n, 3); ++pos) value[slot[pos]] = pos;
    return value;
}

TEST(BaseUtils, SortStackStaysShallow) {
    // Sorted, reversed and all-equal inputs of 100000 ints, plus the crafted worst case, must all
    // sort within 64 KiB of stack.
    constexpr std::uintptr_t kMaxStackBytes = 64 * 1024;
    std::vector<int> ascending(100000), descending(100000), equal(100000, 7);
    std::iota(ascending.begin(), ascending.end(), 0);
    std::iota(descending.rbegin(), descending.rend(), 0);
    struct Case {
        const char* name;
        std::vector<int> in;
    };
    const Case cases[] = {
        {"sorted", ascending},
        {"reversed", descending},
        {"all equal", equal},
        {"middle is maximum", MiddleMaximumInput(5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> v = c.in, expected = c.in;
        std::sort(expected.begin(), expected.end());
        EXPECT_LT(SortStackBytes(v), kMaxStackBytes);
        EXPECT_EQ(v, expected);
    }
}

}  // namespace
