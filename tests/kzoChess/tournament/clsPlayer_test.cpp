// Tests of the tournament and learning player: scores (also from eight threads at once), random
// values, blending towards another player, the value and debug lines, sorting by score.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/collections/clsCollectionExt.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsPlayer.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsPlayer;

namespace {

// Replaces the player's value list with the given values in order, so each test starts from a
// known list whatever the constructor put there.
void SetValues(clsPlayer& player, const std::vector<int>& values) {
    player.GetValueList().Clear(true, false);
    for (int v : values) player.GetValueList().cAdd(v, 1);
}

// Copies the value list out by index so tests can compare it with std::vector equality.
std::vector<int> Values(clsPlayer& player) {
    std::vector<int> values;
    for (int i = 0; i < player.GetValueList().Count(); ++i)
        values.push_back(*player.GetValueList().GetItem(i));
    return values;
}

TEST(clsPlayer, KeepsItsScore) {
    clsPlayer player("p", "uci", "/usr/games/stockfish", "");
    EXPECT_EQ(player.GetScore(), 0);
    player.SetScore(3);
    // UpdateScore returns the new total: 3 + 2 = 5, and 5 − 7 = −2 on the next call, so a score
    // may go below zero.
    EXPECT_EQ(player.UpdateScore(2), 5);
    EXPECT_EQ(player.GetScore(), 5);
    EXPECT_EQ(player.UpdateScore(-7), -2);
    EXPECT_STREQ(player.GetProtocol().c_str(), "uci");
    EXPECT_STREQ(player.GetProgram().c_str(), "/usr/games/stockfish");
    // A player built from a protocol and a program has no engine of its own.
    EXPECT_EQ(player.GetEngine(), nullptr);
}

// Eight threads add 10,000 each, so the total is 80,000 only if no update is lost between threads.
TEST(clsPlayer, ScoresFromManyThreadsAddUp) {
    clsPlayer player("p", nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&player] {
            for (int i = 0; i < 10000; ++i) player.UpdateScore(1);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(player.GetScore(), 80000);
}

TEST(clsPlayer, RandomValuesLieBelowOneHundred) {
    clsPlayer player("p", nullptr);
    // Starting values of 500 and 600 lie outside 0..99, so a list that was not fully replaced
    // fails the range checks below.
    SetValues(player, {500, 600});
    player.SetRandomValues(16);
    const std::vector<int> values = Values(player);
    ASSERT_EQ(values.size(), 16u);
    for (int v : values) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 99);
    }
}

TEST(clsPlayer, ValueAndDebugLines) {
    clsPlayer first("first", nullptr);
    clsPlayer second("second", nullptr);
    SetValues(first, {1, 2, 3});
    // The value line starts with the player's address as a decimal number, then "=", then the
    // values joined by tabs. A player with no values ends right after "=".
    const std::string identity = std::to_string(reinterpret_cast<std::uintptr_t>(&first));
    EXPECT_EQ(std::string(first.GetValues().c_str()), identity + "=1\t2\t3");
    EXPECT_EQ(std::string(second.GetValues().c_str()),
              std::to_string(reinterpret_cast<std::uintptr_t>(&second)) + "=");

    // Declared before the learner, so the engine is destroyed only after the player that points at
    // it.
    const auto engine = std::make_unique<clsEngine>();
    clsPlayer learner("soul", engine.get());
    learner.SetScore(4);
    EXPECT_EQ(std::string(learner.Debug().c_str()),
              std::string("'soul'\t4\t") + engine->GetValues().c_str());
    EXPECT_STREQ(first.Debug().c_str(), "'first'\t0\t");  // no engine, no weights
}

// Each value either stays or becomes exactly the blended value; with chance 2 some change.
TEST(clsPlayer, MergeValuesMovesFromOwnValueTowardsTheOthers) {
    // The cases trace the blend. For example, 0 towards 105 with divisor 105 moves 100/105 of the
    // way, giving 100. From 100 towards 0 it is 100 − 10000/105, which truncates to 100 − 95 = 5.
    // A result past low or high is clamped, as with 50 + 55·100/50 = 160, which becomes 105.
    struct Case {
        const char* name;
        int mine, theirs, divisor, low, high;
        int merged;  // the value when it changes
    };
    const Case cases[] = {
        {"up, 100/105 of the way", 0, 105, 105, 0, 105, 100},
        {"down, truncated towards zero", 100, 0, 105, 0, 105, 5},
        {"limited to high", 50, 105, 50, 0, 105, 105},
        {"limited to a lower high", 5, 105, 100, 0, 100, 100},
        {"limited to low", 10, 0, 50, 0, 105, 0},
        {"no step: equal values", 50, 50, 105, 0, 105, 50},
        {"no step: the difference rounds to 0", 50, 51, 105, 0, 105, 50},
        {"far apart values do not overflow", -2000000000, 2000000000, 100, -5, 5, 5},
    };
    // Sixty-four values, each with its own draw, make a run in which none changes unlikely enough
    // for the changed count check.
    constexpr int kValues = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsPlayer mine("mine", nullptr);
        clsPlayer theirs("theirs", nullptr);
        SetValues(mine, std::vector<int>(kValues, c.mine));
        SetValues(theirs, std::vector<int>(kValues, c.theirs));
        mine.MergeValues(&theirs, 2, c.divisor, c.low, c.high);
        int changed = 0;
        for (int v : Values(mine)) {
            if (v != c.mine) ++changed;
            EXPECT_TRUE(v == c.mine || v == c.merged) << v;
        }
        // When the blended value equals the player's own value, no change can be seen, so the
        // check is skipped.
        if (c.merged != c.mine) {
            EXPECT_GT(changed, 0);
        }
        // The other player is only read from, so its values must come back unchanged.
        EXPECT_EQ(Values(theirs), std::vector<int>(kValues, c.theirs));
    }
}

TEST(clsPlayer, MergeValuesLeavesValuesAloneWithoutAChance) {
    clsPlayer mine("mine", nullptr);
    clsPlayer theirs("theirs", nullptr);
    SetValues(mine, {0, 10, 20});
    SetValues(theirs, {105, 105, 105, 105});
    mine.MergeValues(&theirs, 1, 105, 0, 105);  // a draw of 0..0 is never 1
    EXPECT_EQ(Values(mine), (std::vector<int>{0, 10, 20}));
    mine.MergeValues(&theirs, 2, 0, 0, 105);  // no divisor: nothing to do
    EXPECT_EQ(Values(mine), (std::vector<int>{0, 10, 20}));
    // Only indexes both players have: the fourth of theirs is skipped.
    for (int i = 0; i < 64; ++i) mine.MergeValues(&theirs, 2, 105, 0, 105);
    // Repeated merges never add the fourth value that only the other player has.
    EXPECT_EQ(Values(mine).size(), 3u);
}

TEST(clsPlayer, SortsByScoreDescending) {
    dorvbase::clsCollectionExt<clsPlayer> players;
    const int scores[] = {3, 9, 5, 7};
    for (int score : scores) {
        auto* player = new clsPlayer(clsString("p") + score, nullptr);
        player->SetScore(score);
        players.Add(player->GetName(), player, false);
    }
    // With true, the sort puts the highest score first, as the expected 9, 7, 5, 3 shows.
    players.SortByContent(true);
    std::vector<int> sorted;
    for (int i = 0; i < players.Count(); ++i) sorted.push_back(players.GetItem(i)->GetScore());
    EXPECT_EQ(sorted, (std::vector<int>{9, 7, 5, 3}));
}

}  // namespace
