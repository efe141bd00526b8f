// Tests of the embedded player: its answers to the xboard lines it gets (ping, refused and
// forced moves, a move within its budget), and a game against fairymax driven by a loop that
// keeps the clocks and checks every move on an arbiter engine, as a tournament game does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "dorvbase/text/BaseUtils.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsEmbeddedEngine.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsTourneyGame.h"
#include "support/CoutCapture.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"

using dorvbase::clsString;
using kzoChess::clsEmbeddedEngine;
using kzoChess::clsEngine;
using kzoChess::clsEngineInterface;
using kzoChess::clsExternalEngine;
using kzoChess::clsTourneyGame;

namespace {

using Clock = std::chrono::steady_clock;

int ElapsedMs(Clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(clsEmbeddedEngine, AnswersPingsAndRefusesIllegalMoves) {
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    clsEmbeddedEngine player("inside", &game, nullptr);
    EXPECT_TRUE(player.IsCrashed());
    enginetest::Prepare(player, 1, 60000);  // its features end at once
    EXPECT_FALSE(player.IsCrashed());
    const std::vector<std::string> handshake = enginetest::LogLines(game);
    EXPECT_NE(std::find(handshake.begin(), handshake.end(), "B\t<---\tfeature done=1"),
              handshake.end());
    player.PushCommand("ping 7");
    player.PushCommand("e2e5");
    EXPECT_TRUE(player.PopResponse().IsEmpty());  // "pong 7": not our ping counter
    EXPECT_TRUE(player.PopResponse().IsEmpty());
    const std::vector<std::string> log = enginetest::LogLines(game);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "B\t<---\tpong 7");
    EXPECT_EQ(log.back(), "B\t<---\tIllegal move: e2e5");

    // Its words stand apart by any gap, as velmora's own commands do.
    player.PushCommand("ping \t 8");
    EXPECT_TRUE(player.PopResponse().IsEmpty());
    EXPECT_EQ(enginetest::LogLines(game).back(), "B\t<---\tpong 8");
}

TEST(clsEmbeddedEngine, MovesWithinItsBudgetAndStopsOnForce) {
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    clsEmbeddedEngine player("inside", &game, nullptr);
    enginetest::Prepare(player, 1, 2000);  // a budget of (2000 - 50) / 40 = 48 ms
    player.SendMove("e2e4", 0);
    const auto start = Clock::now();
    const std::string move = enginetest::NextMove(player);
    EXPECT_LT(ElapsedMs(start), 10000);  // bounded by the budget; slack for a loaded machine
    clsEngine arbiter;
    ASSERT_EQ(arbiter.UserMove("e2e4"), 1);
    EXPECT_EQ(arbiter.UserMove(move.c_str()), 1) << move;
    player.SendMove(move.c_str(), 1);  // its own: nothing to do

    // "force" stops the next search: no move comes.
    player.SendMove("d2d4", 0);
    player.PushCommand("force");
    dorvbase::Sleep_ms(200);
    EXPECT_TRUE(player.PopResponse().IsEmpty());
    player.SendQuit();
    EXPECT_TRUE(player.IsCrashed());
    EXPECT_EQ(enginetest::LogLines(game).back(), "B\t--->\tquit");
}

// The embedded player against fairymax at 60 s a side for 30 plies: every move legal on the
// arbiter, none later than its clock allows.
class EmbeddedGameTest : public TempFolderTest {};

TEST_F(EmbeddedGameTest, PlaysThirtyLegalPliesAgainstFairymaxInTime) {
    const std::string fairymax = "/usr/games/fairymax";
    if (!std::filesystem::exists(fairymax)) GTEST_SKIP() << "package fairymax is not installed";
    constexpr int kGameMs = 60000;
    constexpr int kPlies = 30;
    const CoutCapture quiet;
    clsTourneyGame game(1, {}, nullptr, nullptr, "");
    clsEngine arbiter;
    clsEmbeddedEngine inside("inside", &game, nullptr);
    clsExternalEngine outside("fairymax", enginetest::WriteWrapper(dir_, fairymax).c_str(), "",
                              &game);
    const std::array<clsEngineInterface*, 2> players = {&inside, &outside};
    enginetest::Prepare(inside, 0, kGameMs);
    enginetest::Prepare(outside, 1, kGameMs);

    auto start = Clock::now();
    inside.SendGo();
    int side = 0;
    for (int ply = 0; ply < kPlies && !HasFailure(); ++ply) {
        SCOPED_TRACE("ply " + std::to_string(ply));
        clsEngineInterface& mover = *players[side];
        std::string move = enginetest::NextMove(mover);
        const int elapsed = ElapsedMs(start);
        EXPECT_LE(elapsed, mover.GetTime()) << mover.GetName().c_str() << " is late";
        mover.AddTime(-elapsed);
        std::erase(move, '=');
        ASSERT_EQ(arbiter.UserMove(move.c_str()), 1) << mover.GetName().c_str() << ": " << move;
        if (arbiter.GetResult() != clsEngine::kResultOpen) break;  // mate or stalemate
        mover.SendMove(move.c_str(), side);
        side ^= 1;
        start = Clock::now();
        clsEngineInterface& next = *players[side];
        next.SetTime(inside.GetTime(), outside.GetTime(), 0, 0);
        next.SendMove(move.c_str(), side ^ 1);
    }
    if (HasFailure()) {
        for (const std::string& line : enginetest::LogLines(game)) ADD_FAILURE() << line;
    }
}

}  // namespace
