// Tests of the tournament game: what it stores, its log and echo, its rules as tables (repetition
// count, the time limit, points), and whole games between scripted xboard engines played on the
// game's thread (mate, promotion written with "=", repetition, result claims).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTourneyGame.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/EnginePlayers.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsPlayer;
using kzoChess::clsTimeControl;
using kzoChess::clsTourneyGame;

namespace {

TEST(clsTourneyGame, StoresWhatItIsGiven) {
    const CoutCapture capture;  // the arbiter engine names its soul
    const clsTimeControl clock{40, 300000, 2000};
    clsTourneyGame game(3, clock, nullptr, nullptr, "games/t.T1.G3.pgn");
    EXPECT_EQ(game.GetNumber(), 3);
    EXPECT_EQ(game.GetClock().gameMs_, 300000);
    EXPECT_EQ(game.GetClock().incrementMs_, 2000);
    EXPECT_STREQ(game.GetFileName().c_str(), "games/t.T1.G3.pgn");
    EXPECT_EQ(game.GetLogLines().Count(), 0);
    EXPECT_FALSE(game.IsFinished());
    EXPECT_EQ(game.GetResultFlags(), kzoChess::clsGame::kUnknown);
    EXPECT_EQ(std::string(game.GetFEN(false).c_str()),
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
}

TEST(clsTourneyGame, LogsByColourAndEchoesForfeitsAlways) {
    CoutCapture quiet;  // the arbiter engine names its soul
    clsTourneyGame game(4, {}, nullptr, nullptr, "");
    const CoutCapture capture;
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

using TourneyGameFiles = TempFolderTest;

// The game's log and PGN file used to be emptied before they were written: a write that
// failed left them cut short. Each is appended to whole or not at all, so what an earlier run
// wrote there stays; the PGN text follows the games before it after a blank line.
TEST_F(TourneyGameFiles, SaveLogAppendsToEachFileWholeOrNotAtAll) {
    const CoutCapture capture;  // the arbiter engine names its soul; failures are told
    clsTourneyGame game(1, {}, nullptr, nullptr, Path("g.pgn").c_str());
    game.PushLog(2, "a line");
    game.SetTag("Event", "e");
    Write("g.log", "old log\r\n");
    Write("g.pgn", "old pgn");
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(1);  // neither new file fits
        game.SaveLog();
        return 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read("g.log"), "old log\r\n");
    EXPECT_EQ(Read("g.pgn"), "old pgn");
    EXPECT_EQ(Names(), (std::set<std::string>{"g.log", "g.pgn"}));

    game.SaveLog();
    EXPECT_EQ(Read("g.log"), "old log\r\n-\ta line\r\n");
    EXPECT_EQ(Read("g.pgn"), "old pgn\r\n\r\n" + std::string(game.GetPGN().c_str()));

    // Into files of its own the texts go as they are.
    std::filesystem::remove(Path("g.log"));
    std::filesystem::remove(Path("g.pgn"));
    game.SaveLog();
    EXPECT_EQ(Read("g.log"), "-\ta line\r\n");
    EXPECT_EQ(Read("g.pgn"), std::string(game.GetPGN().c_str()));
}

// A game's log or PGN file that could not be written was told without the reason: the failing
// call's reason comes first, for each file. (The PGN text of a game not played is empty: only a
// folder that takes no file refuses it.)
TEST_F(TourneyGameFiles, SaveLogTellsWhyAFileIsNotSaved) {
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        SaveFaultFile log;
        log.name = "g.log";
        log.prepare = [](const std::filesystem::path& folder) {
            std::ofstream(folder / "g.pgn") << "old pgn";
        };
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const CoutCapture capture;  // the arbiter engine names its soul
                const std::string pgn = path.substr(0, path.size() - 3) + "pgn";
                clsTourneyGame game(1, {}, nullptr, nullptr, pgn.c_str());
                game.PushLog(2, std::string(2 * kSaveFaultMinBytes, 'x').c_str());
                const std::size_t before = capture.text().size();
                game.SaveLog();
                const std::string reason = dorvbase::clsFile::ErrorLine(fault.error).c_str();
                std::string expected = reason + "\n# cannot write " + path + "\n";
                if (fault.kind == SaveFaultKind::ReadOnlyFolder)
                    expected += reason + "\n# cannot write " + pgn + "\n";
                return capture.text().substr(before) == expected ? 0 : 1;
            },
            log);
        EXPECT_EQ(code, 0);
    }
}

// A game's log or PGN file that was a named pipe, or a link to one, used to be replaced by a
// regular file: each is left alone and named on the console.
TEST_F(TourneyGameFiles, SaveLogLeavesPipesAlone) {
    CoutCapture quiet;  // the arbiter engine names its soul
    clsTourneyGame game(1, {}, nullptr, nullptr, Path("g.pgn").c_str());
    game.PushLog(2, "a line");
    ASSERT_TRUE(MakeFifo(Path("g.log")));
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    std::filesystem::create_symlink(Path("pipe"), Path("g.pgn"));
    const CoutCapture capture;
    game.SaveLog();
    EXPECT_EQ(capture.text(), "# not a regular file: " + Path("g.log") +
                                  "\n# not a regular file: " + Path("g.pgn") + "\n");
    EXPECT_TRUE(std::filesystem::is_fifo(Path("g.log")));
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("g.pgn")));
}

// The fourth occurrence of a key ends the game; the first entry (after White's first move)
// is not counted, so its position needs a fifth.
TEST(clsTourneyGame, RepetitionOnTheFourthOccurrence) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> keys;
        int firstRepetition;  // index of the first AddKey reporting it, -1 for none
    };
    const Case cases[] = {
        {"fewer than three entries", {1, 1}, -1},
        {"third occurrence", {9, 1, 2, 1, 3, 1}, -1},
        {"fourth occurrence", {9, 1, 2, 1, 3, 1, 4, 1}, 7},
        {"entry 0 not counted", {7, 2, 7, 3, 7, 4, 7}, -1},
        {"entry 0 key at its fifth", {7, 2, 7, 3, 7, 4, 7, 5, 7}, 8},
        {"same key from entry 1", {0, 5, 5, 5, 5}, 4},
        {"alternating", {5, 1, 5, 1, 5, 1, 5, 1}, 7},
    };
    CoutCapture capture;  // the arbiter engine names its soul
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsTourneyGame game(1, {}, nullptr, nullptr, "");
        int first = -1;
        for (int i = 0; i < static_cast<int>(c.keys.size()); ++i)
            if (game.AddKey(c.keys[i]) && first < 0) first = i;
        EXPECT_EQ(first, c.firstRepetition);
    }
}

TEST(clsTourneyGame, PositionKeyHoldsTheSideToMove) {
    CoutCapture capture;
    clsEngine engine;
    engine.SetFEN("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    const std::uint64_t white = clsTourneyGame::PositionKey(engine);
    engine.SetFEN("4k3/8/8/8/8/8/8/4K2R b - - 0 1");
    const std::uint64_t black = clsTourneyGame::PositionKey(engine);
    EXPECT_NE(white, black);
    engine.SetFEN("4k3/8/8/8/8/8/8/4K2R w - - 5 9");  // counters are not the position
    EXPECT_EQ(clsTourneyGame::PositionKey(engine), white);
}

// The arbiter refuses a move onto a king. From Black to move with White in check the engine's
// own rules would play h4e1, taking the king.
TEST(clsTourneyGame, CapturesKingRefusesMovesOntoAKing) {
    CoutCapture capture;
    struct Case {
        const char* fen;
        const char* move;
        bool capturesKing;
    };
    const Case cases[] = {
        {"4k3/8/8/8/7q/8/8/4K3 b - - 0 1", "h4e1", true},
        {"4k3/8/8/8/7q/8/8/4K3 b - - 0 1", "h4h5", false},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "h1h8", false},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "h8e8", true},  // White takes the black king
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", false},
        {"4k3/8/8/8/7q/8/8/4K3 b - - 0 1", "", false},  // no move names no square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        clsEngine engine;
        engine.SetFEN(c.fen);
        EXPECT_EQ(clsTourneyGame::CapturesKing(engine, c.move), c.capturesKing);
    }
}

// A move is late a millisecond past the clock: a grace of 50 ms once let a move in that left
// the clock below 0, and that clock was sent to both engines.
TEST(clsTourneyGame, TimeLimitEndsAtTheClock) {
    struct Case {
        std::int64_t elapsed;
        int allowed;
        bool late;
    };
    const Case cases[] = {
        {5000, 5000, false}, {5001, 5000, true},  {5050, 5000, true}, {0, 0, false},
        {1, 0, true},        {4999, 5000, false}, {0, -1, true},      {7913, 7860, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elapsed) + "/" + std::to_string(c.allowed));
        EXPECT_EQ(clsTourneyGame::IsLate(c.elapsed, c.allowed), c.late);
    }
}

TEST(clsTourneyGame, PointsByTheMaskedResult) {
    struct Case {
        unsigned result;
        int white, black;
    };
    const Case cases[] = {
        {0x06, 2, 0},   {0x0A, 0, 2},   {0x200, 1, 1},  {0x16, 2, 0},   {0x1A, 0, 2},
        {0x2A, 0, 2},   {0x26, 2, 0},   {0x4A, 0, 2},   {0x46, 2, 0},   {0x10A, 0, 2},
        {0x102, 2, 0},  {0x400A, 0, 2}, {0x4006, 2, 0}, {0xA00, 1, 1},  {0x1200, 1, 1},
        {0x2200, 1, 1}, {0x8000, 0, 0}, {0x1, 0, 0},    {0x8006, 0, 0}, {0x0E, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(clsTourneyGame::Points(c.result, 0), c.white);
        EXPECT_EQ(clsTourneyGame::Points(c.result, 1), c.black);
    }
}

// Whole games between replaying scripts, all on their own threads at once.
class ScriptedGamesTest : public TempFolderTest {
protected:
    struct Game {
        const char* name;
        std::vector<std::string> white, black;  // the scripts' answers, turn by turn
        unsigned result;
        const char* movetext;
        std::vector<std::string> logLines;  // lines the game's log holds
    };

    // Starts every game at once and waits until each has ended.
    static void PlayAll(const std::vector<std::unique_ptr<clsTourneyGame>>& games) {
        for (const auto& game : games) ASSERT_TRUE(game->RunJob());
        for (const auto& game : games) {
            ASSERT_TRUE(enginetest::WaitUntil([&] { return game->IsFinished(); }));
            game->Join();
        }
    }

    CoutCapture capture_;  // outlives the games, whose threads write through sfout
};

TEST_F(ScriptedGamesTest, PlaysJudgesAndWritesGames) {
    const Game games[] = {
        {"Black mates on its third move",
         {"move f2f3", "move a2a3", "move g2g4"},
         {"move e7e6", "move a7a6", "move d8h4"},
         0x1A,
         "1. f2f3 e7e6 2. a2a3 a7a6 3. g2g4 d8h4 0-1",
         {"-\tnew match: 'white' vs 'black'", "W\twaiting for 'white' initialization...",
          "B\twaiting for 'black' initialization...", "W\tmove g2g4", "B\tmove d8h4", "-\t0-1 mate",
          "-\t'white' result 0 score 0", "-\t'black' result 2 score 2"}},
        {"promotion written with '=' is relayed as the plain move; then out of moves",
         {"move a2a4", "move a4b5", "move b5a6", "move a6a7", "move a7b8=Q"},
         {"move b7b5", "move a7a6", "move g8f6", "move f6g8", "move a8b8"},
         0x4A,
         "1. a2a4 b7b5 2. a4b5 a7a6 3. b5a6 g8f6 4. a6a7 f6g8 5. a7b8q a8b8 0-1",
         {"B\t--->\ta2a4", "W\tmove a7b8=Q", "B\t--->\ta7b8q", "W\t<---\tresign", "W\tresign",
          "-\t'white' result 0 score 0", "-\t'black' result 2 score 2"}},
        {"repetition: the fourth occurrence ends it",
         {"move g1f3", "move f3g1", "move g1f3", "move f3g1", "move g1f3", "move f3g1",
          "move g1f3"},
         {"move g8f6", "move f6g8", "move g8f6", "move f6g8", "move g8f6", "move f6g8",
          "move g8f6"},
         0xA00,
         "1. g1f3 g8f6 2. f3g1 f6g8 3. g1f3 g8f6 4. f3g1 f6g8 5. g1f3 g8f6 6. f3g1 f6g8 "
         "7. g1f3 g8f6 1/2-1/2",
         {"-\t1/2-1/2 triple repetition", "-\t'white' result 1 score 1"}},
        {"White's claim of 1-0 on its move is ignored; a draw claim ends the game",
         {"1-0 {I win}\\nmove e2e4"},
         {"1/2-1/2 {draw?}"},
         0x200,
         "1. e2e4 1/2-1/2",
         {"W\tresult 1-0", "W\tmove e2e4", "B\tresult 1/2-1/2", "-\t'black' result 1 score 1"}},
        {"castling written O-O and 0-0-0 is the king's move",
         {"move e2e4", "move g1f3", "move f1c4", "move O-O", "move d2d3"},
         {"move d7d5", "move d8d6", "move c8g4", "move b8c6", "move 0-0-0"},
         0x4A,
         "1. e2e4 d7d5 2. g1f3 d8d6 3. f1c4 c8g4 4. e1g1 b8c6 5. d2d3 e8c8 0-1",
         {"W\tmove O-O", "B\t--->\te1g1", "W\t--->\te8c8"}},
        {"moves in SAN are read; Black mates in SAN",
         {"move f3", "move g4"},
         {"move e5", "move Qh4#"},
         0x1A,
         "1. f2f3 e7e5 2. g2g4 d8h4 0-1",
         {"W\tmove f3", "B\t--->\tf2f3", "B\tmove Qh4#", "-\t0-1 mate"}},
        {"SAN pawn moves, captures and promotions are read: a4, h5, axb7, bxa8=Q, gxh1=Q",
         {"move a4", "move a5", "move a6", "move axb7", "move bxa8=Q"},
         {"move h5", "move h4", "move h3", "move hxg2", "move gxh1=Q"},
         0x4A,
         "1. a2a4 h7h5 2. a4a5 h5h4 3. a5a6 h4h3 4. a6b7 h3g2 5. b7a8q g2h1q 0-1",
         {"W\tmove a4", "B\tmove h5", "W\tmove bxa8=Q", "B\t--->\tb7a8q", "B\tmove gxh1=Q",
          "W\t--->\tg2h1q"}},
        {"a text that names no legal move is an illegal move",
         {"move e4", "move Nf6"},
         {"move e5"},
         0x10A,
         "1. e2e4 e7e5 0-1",
         {"W\tmove Nf6", "-\t'black' result 2 score 2"}},
        {"Black's claim of 1-0 gives White the game",
         {"move e2e4"},
         {"1-0 {you win}"},
         0x46,
         "1. e2e4 1-0",
         {"B\tresult 1-0", "-\t'white' result 2 score 2", "-\t'black' result 0 score 0"}},
    };
    const int n = static_cast<int>(std::size(games));

    // Every script is written before any child starts: a child started meanwhile would
    // inherit the open file and keep it from being run ("text file busy").
    std::vector<std::unique_ptr<clsPlayer>> players;
    std::vector<std::unique_ptr<clsTourneyGame>> threads;
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(i);
        const std::string white = tourneytest::WriteReplayScript(dir_, "w" + id, games[i].white);
        const std::string black = tourneytest::WriteReplayScript(dir_, "b" + id, games[i].black);
        players.push_back(std::make_unique<clsPlayer>("white", "xboard", white.c_str(), ""));
        players.push_back(std::make_unique<clsPlayer>("black", "xboard", black.c_str(), ""));
        threads.push_back(std::make_unique<clsTourneyGame>(
            i + 1, kzoChess::clsTimeControl{0, 20000, 0}, players[2 * i].get(),
            players[2 * i + 1].get(), Path("game" + id + ".pgn").c_str()));
    }
    for (auto& game : threads) ASSERT_TRUE(game->RunJob());

    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(games[i].name);
        clsTourneyGame& game = *threads[i];
        ASSERT_TRUE(enginetest::WaitUntil([&] { return game.IsFinished(); }));
        game.Join();
        EXPECT_EQ(game.GetResultFlags(), games[i].result);
        EXPECT_EQ(std::string(game.GetMoves().c_str()), games[i].movetext);
        const std::vector<std::string> log = enginetest::LogLines(game);
        for (const std::string& line : games[i].logLines)
            EXPECT_TRUE(tourneytest::HasLine(log, line)) << line;

        // The files: the log as kept, the PGN with its tags and the movetext.
        const std::string id = std::to_string(i);
        EXPECT_EQ(tourneytest::FileLines(dir_ / ("game" + id + ".log")), log);
        const std::string pgn = tourneytest::ReadFile(dir_ / ("game" + id + ".pgn"));
        EXPECT_EQ(pgn, std::string(game.GetPGN().c_str()));
        EXPECT_NE(pgn.find("[Result \"" + std::string(game.GetResultString().c_str()) + "\"]"),
                  std::string::npos);
        if (tourneytest::HavePgnExtract())
            tourneytest::ExpectPgnExtractReads(dir_ / ("game" + id + ".pgn"));
    }
}

// A UCI engine that writes 2,000 info lines before each bestmove answers at once: its clock
// runs from its "go" to the arrival of its move, however many lines come first.
TEST_F(ScriptedGamesTest, InfoLinesCostAnEngineNoTime) {
    {
        std::ofstream info(dir_ / "info.txt");
        for (int i = 0; i < 2000; ++i)
            info << "info depth 1 seldepth 1 score cp 0 nodes " << i << " pv e2e4\n";
    }
    const std::string flood = enginetest::WriteScript(dir_, "flood.sh", R"(
set -- f2f3 g2g4
while IFS= read -r line; do
    case "$line" in
        uci) echo "id name flood"; echo uciok ;;
        isready) echo readyok ;;
        go*) cat info.txt; echo "bestmove $1"; shift ;;
        quit) exit 0 ;;
    esac
done
)");
    const std::string replay =
        tourneytest::WriteReplayScript(dir_, "replay", {"move e7e5", "move d8h4"});
    clsPlayer white("flood", "uci", flood.c_str(), "");
    clsPlayer black("replay", "xboard", replay.c_str(), "");
    clsTourneyGame game(1, {0, 1500, 0}, &white, &black, "");
    ASSERT_TRUE(game.RunJob());
    ASSERT_TRUE(enginetest::WaitUntil([&] { return game.IsFinished(); }));
    game.Join();
    EXPECT_EQ(game.GetResultFlags(), 0x1Au) << game.GetTags().GetString(clsString("Forfeit_ms"));
    EXPECT_EQ(std::string(game.GetMoves().c_str()), "1. f2f3 e7e5 2. g2g4 d8h4 0-1");
}

// An engine whose output never ends, and never holds a move, still loses on time: the game does
// not wait until it has read all of it, and ends while the flood goes on. The forfeit comes at
// the clock: past 300 ms, by however little (it once asked for more than 350 ms, a figure of
// a grace gone since, which only a slow build met).
TEST_F(ScriptedGamesTest, AnEndlessFloodLosesOnTime) {
    const std::string flood = enginetest::WriteScript(dir_, "endless.sh", R"(
while IFS= read -r line; do
    case "$line" in
        uci) echo uciok ;;
        isready) echo readyok ;;
        go*) while :; do echo "info string still thinking"; done ;;
    esac
done
)");
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    clsPlayer white("endless", "uci", flood.c_str(), "");
    clsPlayer black("resigns", "xboard", resigns.c_str(), "");
    clsTourneyGame game(1, {0, 300, 0}, &white, &black, "");
    ASSERT_TRUE(game.RunJob());
    ASSERT_TRUE(enginetest::WaitUntil([&] { return game.IsFinished(); }));
    game.Join();
    EXPECT_EQ(game.GetResultFlags(), 0x2Au);
    const std::string tag = game.GetTags().GetString(clsString("Forfeit_ms")).c_str();
    std::smatch used;
    ASSERT_TRUE(std::regex_match(tag, used, std::regex("([0-9]+)>300"))) << tag;
    EXPECT_GT(std::stoi(used[1]), 300) << tag;
}

// A move that comes after its engine's clock has run out loses on time, however little late
// it is and whatever the increment: it is not played, and no clock below 0 is sent. A move up
// to 50 ms late used to be played, and the clock below 0 went to both engines. The late engine
// sleeps 10 ms past its clock from when it reads the line that starts its turn, and its clock
// starts before that line is written: it is late by at least that much on any machine.
TEST_F(ScriptedGamesTest, AMoveAfterTheClockRanOutLosesOnTime) {
    struct Game {
        const char* name;
        int lateColour;
        int incrementMs;
        unsigned result;
        const char* movetext;
    };
    const Game games[] = {
        {"White late on its first move", 0, 0, 0x2A, "0-1"},
        {"Black late, the increment does not save it", 1, 500, 0x26, "1. e2e4 1-0"},
    };
    constexpr int kClockMs = 2000;
    const std::string late[2] = {
        tourneytest::WriteTurnScript(dir_, "lateWhite", "sleep 2.01; echo 'move e2e4'"),
        tourneytest::WriteTurnScript(dir_, "lateBlack", "sleep 2.01; echo 'move e7e5'")};
    const std::string prompt[2] = {
        tourneytest::WriteReplayScript(dir_, "promptWhite", {"move e2e4", "move g1f3"}),
        tourneytest::WriteReplayScript(dir_, "promptBlack", {"move e7e5", "move g8f6"})};
    std::vector<std::unique_ptr<clsPlayer>> players;
    std::vector<std::unique_ptr<clsTourneyGame>> threads;
    for (const Game& g : games) {
        clsPlayer* side[2] = {};
        for (int colour = 0; colour < 2; ++colour) {
            const std::string& script = colour == g.lateColour ? late[colour] : prompt[colour];
            players.push_back(std::make_unique<clsPlayer>(
                colour == g.lateColour ? "late" : "prompt", "xboard", script.c_str(), ""));
            side[colour] = players.back().get();
        }
        threads.push_back(std::make_unique<clsTourneyGame>(
            static_cast<int>(threads.size()) + 1, clsTimeControl{0, kClockMs, g.incrementMs},
            side[0], side[1], ""));
    }
    ASSERT_NO_FATAL_FAILURE(PlayAll(threads));

    for (std::size_t i = 0; i < threads.size(); ++i) {
        const Game& g = games[i];
        SCOPED_TRACE(g.name);
        clsTourneyGame& game = *threads[i];
        EXPECT_EQ(game.GetResultFlags(), g.result);
        EXPECT_EQ(std::string(game.GetMoves().c_str()), g.movetext);
        const std::string tag = game.GetTags().GetString(clsString("Forfeit_ms")).c_str();
        std::smatch used;
        ASSERT_TRUE(std::regex_match(tag, used, std::regex("([0-9]+)>2000"))) << tag;
        EXPECT_GT(std::stoi(used[1]), 2000) << tag;
        const std::vector<std::string> log = enginetest::LogLines(game);
        const std::string side = g.lateColour == 0 ? "W\t" : "B\t";
        EXPECT_TRUE(tourneytest::HasLine(log, side + "late forfeits on time (" + tag + ")"));
        for (const std::string& line : log) {
            EXPECT_EQ(line.find("time -"), std::string::npos) << line;       // time and otim
            EXPECT_EQ(line.find(side + "move"), std::string::npos) << line;  // not played
        }
    }
}

// A player that does not finish its handshake in time does not play: the game is its failure
// to start, scored as a crash, with the reason in the log and on the console. An answer sent
// before its question was written is no answer. A program that ends during its handshake is a
// crash at once.
TEST_F(ScriptedGamesTest, PlayersThatDoNotFinishTheirHandshakeDoNotPlay) {
    struct Game {
        const char* name;
        const char* script;  // the failing player's answers to the handshake
        const char* protocol;
        int colour;  // of the failing player
        const char* told;
    };
    const Game games[] = {
        {"UCI without uciok", "", "uci", 0, "failed to start: no uciok within 1000 ms"},
        {"UCI without readyok", "uci) echo uciok ;;", "uci", 1,
         "failed to start: no readyok within 1000 ms"},
        {"UCI readyok for uciok", "uci|isready) echo readyok ;;", "uci", 0,
         "failed to start: no uciok within 1000 ms"},
        {"xboard done=0 without done=1", "\"protover 2\") echo 'feature done=0' ;;", "xboard",
         1, "failed to start: no feature done=1 within 1000 ms"},
        {"xboard ping=1 without pong", "\"protover 2\") echo 'feature ping=1 done=1' ;;",
         "xboard", 0, "failed to start: no pong 1 within 1000 ms"},
        {"UCI readyok sent with uciok, before isready", "uci) printf 'uciok\\nreadyok\\n' ;;",
         "uci", 1, "failed to start: no readyok within 1000 ms"},
        {"xboard pong 1 sent with its features, before ping 1",
         "\"protover 2\") printf 'feature ping=1 done=1\\npong 1\\n' ;;", "xboard", 0,
         "failed to start: no pong 1 within 1000 ms"},
        {"xboard done=0 and pongs nobody asked for",
         "\"protover 2\") echo 'feature done=0'; echo pong; echo 'pong 0' ;;", "xboard", 1,
         "failed to start: no feature done=1 within 1000 ms"},
        {"ends at once", "*) exit 0 ;;", "uci", 0, "has crashed!"},
    };
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    std::vector<std::unique_ptr<clsPlayer>> players;
    std::vector<std::unique_ptr<clsTourneyGame>> threads;
    for (const Game& g : games) {
        const std::string script =
            enginetest::WriteScript(dir_, "stuck" + std::to_string(threads.size()) + ".sh",
                                    std::string("while IFS= read -r line; do\n"
                                                "    case \"$line\" in\n        ") +
                                        g.script + "\n    esac\ndone\n");
        players.push_back(std::make_unique<clsPlayer>("stuck", g.protocol, script.c_str(), ""));
        players.push_back(std::make_unique<clsPlayer>("resigns", "xboard", resigns.c_str(), ""));
        clsPlayer* stuck = players[players.size() - 2].get();
        clsPlayer* other = players.back().get();
        threads.push_back(std::make_unique<clsTourneyGame>(
            static_cast<int>(threads.size()) + 1, kzoChess::clsTimeControl{0, 60000, 0},
            g.colour == 0 ? stuck : other, g.colour == 0 ? other : stuck, ""));
        threads.back()->SetHandshakeMs(1000);
    }
    // Every game ends before the console is read: their threads write to it.
    ASSERT_NO_FATAL_FAILURE(PlayAll(threads));

    for (std::size_t i = 0; i < threads.size(); ++i) {
        const Game& g = games[i];
        SCOPED_TRACE(g.name);
        clsTourneyGame& game = *threads[i];
        EXPECT_EQ(game.GetResultFlags(), g.colour == 0 ? 0x400Au : 0x4006u);
        EXPECT_STREQ(game.GetReasonString().c_str(), "engine crashed");
        const std::string side = g.colour == 0 ? "W\t" : "B\t";
        const std::vector<std::string> log = enginetest::LogLines(game);
        EXPECT_TRUE(tourneytest::HasLine(log, side + "stuck " + g.told)) << g.told;
        EXPECT_FALSE(tourneytest::HasLine(log, "--->\tgo"));  // nobody played
        const bool toldOnConsole =
            capture_.text().find("#\tG" + std::to_string(i + 1) + "\t" + side + "stuck " +
                                 g.told + "\n") != std::string::npos;
        EXPECT_EQ(toldOnConsole, std::string(g.told).find("failed") == 0);
        EXPECT_EQ(game.GetWhite()->GetScore(), g.colour == 0 ? 0 : 2);
    }
}

// A draw an engine claims has its reason, as every other ending has: the engine's comment, or
// "draw claimed" without one. It used to be empty, in the PGN tag and the tournament's result
// line alike.
TEST_F(ScriptedGamesTest, ADrawClaimGivesTheEnginesWordsAsItsReason) {
    struct Claim {
        const char* line;
        const char* reason;
    };
    const Claim claims[] = {
        {"1/2-1/2 {3 repetitions}", "3 repetitions"},
        {"1/2-1/2 {  Draw by repetition }", "Draw by repetition"},
        {"1/2-1/2", "draw claimed"},
        {"1/2-1/2 {}", "draw claimed"},
        {"1/2-1/2 agreed", "agreed"},
        {"1/2-1/2 {two\\tfields}", "two fields"},  // a TAB would split the log's fields
    };
    const std::string white = tourneytest::WriteReplayScript(dir_, "white", {"move e2e4"});
    std::vector<std::unique_ptr<clsPlayer>> players;
    std::vector<std::unique_ptr<clsTourneyGame>> threads;
    for (const Claim& claim : claims) {
        const std::string id = std::to_string(threads.size());
        const std::string black = tourneytest::WriteReplayScript(dir_, "claims" + id, {claim.line});
        players.push_back(std::make_unique<clsPlayer>("white", "xboard", white.c_str(), ""));
        players.push_back(std::make_unique<clsPlayer>("claims", "xboard", black.c_str(), ""));
        threads.push_back(std::make_unique<clsTourneyGame>(
            static_cast<int>(threads.size()) + 1, kzoChess::clsTimeControl{0, 60000, 0},
            players[players.size() - 2].get(), players.back().get(),
            Path("claim" + id + ".pgn").c_str()));
    }
    ASSERT_NO_FATAL_FAILURE(PlayAll(threads));

    for (std::size_t i = 0; i < threads.size(); ++i) {
        SCOPED_TRACE(claims[i].line);
        const clsTourneyGame& game = *threads[i];
        EXPECT_EQ(game.GetResultFlags(), 0x200u);
        EXPECT_STREQ(game.GetReasonString().c_str(), claims[i].reason);
        const std::string pgn =
            tourneytest::ReadFile(dir_ / ("claim" + std::to_string(i) + ".pgn"));
        EXPECT_NE(pgn.find("[Reason \"" + std::string(claims[i].reason) + "\"]"), std::string::npos)
            << pgn;
    }
}

// An xboard engine plays whenever it ends its features: done=0 and then done=1, both before
// protover (written as it comes up, in the time it is given), around it, or after it. Both
// written before protover used to leave the manager waiting for the done=1 that had come, and
// the engine lost its game as failing to start.
TEST_F(ScriptedGamesTest, EnginesThatEndTheirFeaturesInAnyOrderPlay) {
    struct Order {
        const char* name;
        const char* atStart;     // written as the engine comes up, before protover
        const char* toXboard;    // the answer to "xboard", just before protover
        const char* toProtover;  // the answer to "protover 2"
        int dones;               // done pairs written, each answered
    };
    const Order orders[] = {
        {"done=0 and done=1 before protover", "echo 'feature done=0'; echo 'feature done=1'", ":",
         ":", 2},
        {"ping=1 done=0 and done=1 before protover, then the ping",
         "echo 'feature ping=1 done=0'; echo 'feature done=1'", ":", ":", 2},
        {"done=0 before protover, done=1 after", "echo 'feature done=0'", ":",
         "echo 'feature done=1'", 2},
        {"done=0 and done=1 after protover", ":", ":",
         "echo 'feature done=0'; echo 'feature done=1'", 2},
        {"done=1 before protover", "echo 'feature done=1'", ":", ":", 1},
        {"done=0 and done=1 to xboard", ":", "echo 'feature done=0'; echo 'feature done=1'", ":",
         2},
    };
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    std::vector<std::unique_ptr<clsPlayer>> players;
    std::vector<std::unique_ptr<clsTourneyGame>> threads;
    for (const Order& order : orders) {
        const std::string script = enginetest::WriteScript(
            dir_, "order" + std::to_string(threads.size()) + ".sh",
            std::string(order.atStart) +
                "\nwhile IFS= read -r line; do\n    case \"$line\" in\n        xboard) " +
                order.toXboard + " ;;\n        \"protover 2\") " + order.toProtover +
                " ;;\n        ping*) echo \"pong ${line#ping }\" ;;\n"
                "        go) echo 'move e2e4' ;;\n        quit) exit 0 ;;\n    esac\ndone\n");
        players.push_back(std::make_unique<clsPlayer>("order", "xboard", script.c_str(), ""));
        players.push_back(std::make_unique<clsPlayer>("resigns", "xboard", resigns.c_str(), ""));
        threads.push_back(std::make_unique<clsTourneyGame>(
            static_cast<int>(threads.size()) + 1, kzoChess::clsTimeControl{0, 60000, 0},
            players[players.size() - 2].get(), players.back().get(), ""));
    }
    ASSERT_NO_FATAL_FAILURE(PlayAll(threads));

    for (std::size_t i = 0; i < threads.size(); ++i) {
        SCOPED_TRACE(orders[i].name);
        const clsTourneyGame& game = *threads[i];
        EXPECT_EQ(game.GetResultFlags(), 0x46u);
        EXPECT_EQ(std::string(game.GetMoves().c_str()), "1. e2e4 1-0");
        const std::vector<std::string> log = enginetest::LogLines(game);
        EXPECT_EQ(std::count(log.begin(), log.end(), "W\t--->\taccepted done"), orders[i].dones);
        EXPECT_FALSE(tourneytest::HasLine(log, "failed to start"));
    }
}

// The protocol "embedded" plays with an engine inside the program.
TEST_F(ScriptedGamesTest, EmbeddedPlayerMoves) {
    const std::string resigns = tourneytest::WriteTurnScript(dir_, "resigns", "echo resign");
    clsPlayer white("inside", "embedded", "", "");
    clsPlayer black("black", "xboard", resigns.c_str(), "");
    clsTourneyGame game(1, {0, 20000, 0}, &white, &black, "");
    ASSERT_TRUE(game.RunJob());
    ASSERT_TRUE(enginetest::WaitUntil([&] { return game.IsFinished(); }));
    game.Join();
    EXPECT_EQ(game.GetResultFlags(), 0x46u);
    EXPECT_TRUE(
        std::regex_match(game.GetMoves().c_str(), std::regex("1\\. [a-h][1-8][a-h][1-8] 1-0")))
        << game.GetMoves().c_str();
    EXPECT_EQ(white.GetScore(), 2);
}

// An aborted game: not scored, logged as such, its files written, "*" as its result.
TEST_F(ScriptedGamesTest, AbortEndsAPlayingGame) {
    // On its turn the script only leaves a mark for the test.
    const std::string turned = Path("turned");
    const std::string silent =
        tourneytest::WriteTurnScript(dir_, "silent", "touch '" + turned + "'");
    clsPlayer white("white", "xboard", silent.c_str(), "");
    clsPlayer black("black", "xboard", silent.c_str(), "");
    white.SetScore(3);
    clsTourneyGame game(1, {0, 60000, 0}, &white, &black, Path("aborted.pgn").c_str());
    ASSERT_TRUE(game.RunJob());
    // Once both players are up, White thinks for ever.
    ASSERT_TRUE(enginetest::WaitUntil([&] { return std::filesystem::exists(turned); }));
    game.Abort();
    ASSERT_TRUE(enginetest::WaitUntil([&] { return game.IsFinished(); }));
    game.Join();
    EXPECT_EQ(game.GetResultFlags(), kzoChess::clsGame::kAborted);
    EXPECT_EQ(std::string(game.GetResultString().c_str()), "*");
    EXPECT_EQ(std::string(game.GetReasonString().c_str()), "game aborted");
    EXPECT_EQ(white.GetScore(), 3);
    const std::vector<std::string> log = enginetest::LogLines(game);
    EXPECT_TRUE(tourneytest::HasLine(log, "-\t'white' result 0 score 3"));
    EXPECT_TRUE(tourneytest::HasLine(log, "-\t'black' result 0 score 0"));
    EXPECT_EQ(tourneytest::FileLines(dir_ / "aborted.log"), log);
    EXPECT_NE(tourneytest::ReadFile(dir_ / "aborted.pgn").find("[Reason \"game aborted\"]"),
              std::string::npos);
    EXPECT_EQ(std::string(game.GetMoves().c_str()), "*");
}

}  // namespace
