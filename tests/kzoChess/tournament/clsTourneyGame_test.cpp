// Tests of the tournament game's log: colour letters, and which lines reach the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kzoChess/tournament/clsTourneyGame.h"
#include "support/CoutCapture.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"

using kzoChess::clsTimeControl;
using kzoChess::clsTourneyGame;

namespace {

TEST(clsTourneyGame, StoresWhatItIsGiven) {
    const clsTimeControl clock{40, 300000, 2000};
    clsTourneyGame game(3, clock, nullptr, nullptr, "games/t.T1.G3.pgn");
    EXPECT_EQ(game.GetNumber(), 3);
    EXPECT_EQ(game.GetClock().gameMs_, 300000);
    EXPECT_EQ(game.GetClock().incrementMs_, 2000);
    EXPECT_STREQ(game.GetFileName().c_str(), "games/t.T1.G3.pgn");
    EXPECT_EQ(game.GetLogLines().Count(), 0);
}

TEST(clsTourneyGame, LogsByColourAndEchoesForfeitsAlways) {
    const CoutCapture capture;
    clsTourneyGame game(4, {}, nullptr, nullptr, "");
    game.PushLog(0, "--->\tgo");
    game.PushLog(1, "<---\tmove e7e5");
    game.PushLog(2, "new match");
    game.PushLog(1, "b forfeits on time (5051>5000)");
    game.PushLog(0, "A FORFEIT in capitals");
    EXPECT_EQ(capture.text(),
              "#\tG4\tB\tb forfeits on time (5051>5000)\n#\tG4\tW\tA FORFEIT in capitals\n");
    game.SetEcho(true);
    game.PushLog(2, "echoed");
    EXPECT_EQ(enginetest::LogLines(game),
              (std::vector<std::string>{"W\t--->\tgo", "B\t<---\tmove e7e5", "-\tnew match",
                                        "B\tb forfeits on time (5051>5000)",
                                        "W\tA FORFEIT in capitals", "-\techoed"}));
    EXPECT_NE(capture.text().find("#\tG4\t-\techoed\n"), std::string::npos);
}

}  // namespace
