// Tests of the FEN tally: games' records merged by exact FEN text, letter case kept apart, the
// aborted count of a position's first record, and the positions handed over in the order of
// the collection's text keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kzoChess/book/clsFENTally.h"
#include "support/Texts.h"

using dorvbase::clsString;
using kzoChess::clsFENResult;
using kzoChess::clsFENTally;

namespace {

struct Record {
    const char* fen;
    clsFENResult counts;
};

// FEN texts equal but for letter case are different positions (the colours swapped): they
// stay apart, the capital first. A position's White wins, draws and Black wins add up over the
// games; its aborted count is its first record's. The positions come out in the order of the
// collection's sort (case ignored, the shorter text first), whatever order they came in.
TEST(clsFENTally, MergesGamesByExactTextAndHandsThemOverInOrder) {
    const char* const lower = "8/8/4k3/8/4P3/8/4K3/8 w - -";
    const char* const upper = "8/8/4K3/8/4p3/8/4k3/8 w - -";
    const char* const kings = "8/8/8/8/8/8/8/K6k w - -";
    const char* const longer = "8/8/8/8/8/8/8/K6k w - - 0 1";
    const std::vector<std::vector<Record>> games = {
        {{longer, {0, 0, 1, 0}}, {lower, {1, 0, 0, 1}}, {upper, {0, 1, 0, 0}}},
        {{upper, {0, 0, 1, 1}}, {lower, {1, 0, 0, 1}}, {lower, {0, 2, 0, 0}}},
        {},
        {{kings, {0, 0, 0, 1}}},
    };
    clsFENTally tally;
    for (const std::vector<Record>& game : games) {
        dorvbase::clsCollection<clsFENResult> records;
        for (const Record& r : game)
            records.Add(clsString(r.fen), new clsFENResult(r.counts), false);
        tally.AddGame(records);
        EXPECT_EQ(records.Count(), 0);
    }
    EXPECT_EQ(tally.Count(), 4);

    dorvbase::clsCollection<clsFENResult> fens;
    tally.MoveTo(fens);
    EXPECT_EQ(tally.Count(), 0);
    std::vector<std::pair<std::string, std::vector<int>>> got;
    for (int i = 0; i < fens.Count(); ++i) {
        const clsFENResult& r = *fens.GetItem(i);
        got.emplace_back(Text(fens.GetKeyAsString(i)),
                         std::vector<int>{r.whiteWins_, r.draws_, r.blackWins_, r.aborted_});
    }
    const std::vector<std::pair<std::string, std::vector<int>>> expected = {
        {upper, {0, 1, 1, 0}},
        {lower, {2, 2, 0, 1}},
        {kings, {0, 0, 0, 1}},
        {longer, {0, 0, 1, 0}},
    };
    EXPECT_EQ(got, expected);
}

}  // namespace
