// Tests of book entries: key order, counter merging with its limits, the expected score with
// its zero and overflow cases, the score order of the extended entry, and the file form.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dorvbase/collections/clsPCollection.h"
#include "kzoChess/book/clsBookEntry.h"

using kzoChess::clsBookEntry;
using kzoChess::clsBookEntryExt;

namespace {

// The bytes written to a temporary file by write.
template <class Write>
std::vector<unsigned char> BytesOf(Write write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(f)));
    std::rewind(f);
    const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(n);
    return bytes;
}

}  // namespace

TEST(clsBookEntry, ScoreIsPerMilleOfTheSideThatMoved) {
    struct Case {
        int wins, losses, draws, score;
    };
    const Case cases[] = {
        {3, 1, 2, 666},  // (3000 + 1000) / 6, truncated
        {1, 0, 0, 1000},
        {0, 1, 0, 0},
        {0, 0, 1, 500},
        {0, 0, 0, 0},                      // no games: no division
        {INT_MAX, INT_MAX, INT_MAX, 500},  // 64-bit arithmetic, no overflow
        {INT_MAX, 0, 0, 1000},
        {1, -1, 0, 0},  // a damaged file: the counters sum to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.wins << " " << c.losses << " " << c.draws);
        const clsBookEntry entry(1, c.wins, c.losses, c.draws);
        EXPECT_EQ(entry.GetScore(), c.score);
        EXPECT_EQ(clsBookEntryExt(entry, "Pe2-e4").GetScore(), c.score);
    }
}

TEST(clsBookEntry, ComparesByUnsignedKeyAndMergesCounters) {
    const clsBookEntry low(1, 5, 0, 0), high(0xFFFFFFFFFFFFFFFFULL, 0, 0, 0);
    EXPECT_TRUE(high > low);
    EXPECT_FALSE(low > high);
    EXPECT_TRUE(low == clsBookEntry(1, 0, 9, 9));  // counters do not count
    EXPECT_FALSE(low == high);

    clsBookEntry sum(7, 1, 2, 3);
    const clsBookEntry more(9, 10, 20, 30);
    sum.Merge(&more);
    EXPECT_EQ(sum.key_, 9u);
    EXPECT_EQ(sum.wins_, 11);
    EXPECT_EQ(sum.losses_, 22);
    EXPECT_EQ(sum.draws_, 33);

    // Sums past the 32-bit range stop at its ends instead of wrapping.
    clsBookEntry big(1, INT_MAX - 1, INT_MIN + 1, 0);
    const clsBookEntry push(1, 5, -5, 0);
    big.Merge(&push);
    EXPECT_EQ(big.wins_, INT_MAX);
    EXPECT_EQ(big.losses_, INT_MIN);
}

TEST(clsBookEntry, LimitHalvesTheGames) {
    const clsBookEntry one(1, 1, 0, 0), two(1, 1, 1, 0), huge(1, INT_MAX, INT_MAX, INT_MAX);
    EXPECT_TRUE(one.Passes(0));
    EXPECT_FALSE(one.Passes(1));
    EXPECT_TRUE(two.Passes(1));
    EXPECT_TRUE(huge.Passes(INT_MAX));  // the sum is not cut to 32 bits
}

TEST(clsBookEntry, ExtendedEntriesSortByScoreEmptySlotsFirst) {
    dorvbase::clsPCollection<clsBookEntryExt> entries;
    entries.Add(new clsBookEntryExt(clsBookEntry(1, 1, 0, 0), "a"), -1);  // 1000
    entries.Add(nullptr, -1);
    entries.Add(new clsBookEntryExt(clsBookEntry(2, 0, 1, 0), "b"), -1);  // 0
    entries.Add(new clsBookEntryExt(clsBookEntry(3, 0, 0, 0), "c"), -1);  // 0, no games
    entries.Add(new clsBookEntryExt(clsBookEntry(4, 1, 1, 0), "d"), -1);  // 500
    std::qsort(entries.Items(), entries.Count(), sizeof(clsBookEntryExt*),
               dorvbase::clsPCollection<clsBookEntryExt>::QSortCompare);
    EXPECT_EQ(entries[0], nullptr);
    EXPECT_EQ(entries[1]->GetScore(), 0);
    EXPECT_EQ(entries[2]->GetScore(), 0);
    EXPECT_STREQ(entries[3]->move_.c_str(), "d");
    EXPECT_STREQ(entries[4]->move_.c_str(), "a");
    EXPECT_TRUE(*entries[1] == *entries[2]);
    EXPECT_TRUE(*entries[4] > *entries[3]);
}

TEST(clsBookEntry, FileFormIsThreeCodesAndALittleEndianKey) {
    const clsBookEntry entry(0x0102030405060708ULL, 300, -1, 0);
    const std::vector<unsigned char> bytes = BytesOf([&](std::FILE* f) { entry.Save(f); });
    const std::vector<unsigned char> expected = {0xAC, 0x02,                    // 300
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0x0F,  // -1
                                                 0x00,                          // 0
                                                 8,    7,    6,    5,    4,    3, 2, 1};
    EXPECT_EQ(bytes, expected);

    std::FILE* f = std::tmpfile();
    entry.Save(f);
    std::rewind(f);
    clsBookEntry read;
    EXPECT_TRUE(read.Load(f));
    EXPECT_EQ(read.key_, entry.key_);
    EXPECT_EQ(read.wins_, 300);
    EXPECT_EQ(read.losses_, -1);
    EXPECT_EQ(read.draws_, 0);
    EXPECT_FALSE(read.Load(f));  // nothing left: the key cannot be read whole
    std::fclose(f);
}
