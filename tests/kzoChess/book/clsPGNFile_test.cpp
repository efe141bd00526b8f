// Tests of PGN files and book building: splitting a file into games (games on one line too),
// the book built from them (also from fixtures of real games and of games written by other
// programs), move limits, failed games, progress lines and the FEN list with its merge and
// limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "kzoChess/book/clsPGNFile.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/Mutator.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"

namespace fs = std::filesystem;
using dorvbase::clsString;
using kzoChess::clsBook;
using kzoChess::clsBookEntry;
using kzoChess::clsEngine;
using kzoChess::clsFENResult;
using kzoChess::clsPGNFile;

namespace {

class PGNFiles : public TempFolderTest {
protected:
    // Builds a book only (no saving, no FEN list), output captured in out_.
    int Build(clsPGNFile& pgn, const std::string& path, int maxMoves = 0, bool keepBook = false) {
        CoutCapture capture;
        const int games =
            pgn.BuildBook(path.c_str(), engine_.get(), 0, maxMoves, true, false, false, keepBook);
        out_ = capture.text();
        return games;
    }
    // The entry of the position after the coordinate moves, or null.
    const clsBookEntry* After(const clsBook& book, const char* moves) {
        engine_->SetFEN("");
        const clsString text(moves);
        for (int pos = 0; pos >= 0;) EXPECT_EQ(engine_->UserMove(text.Token(' ', pos)), 1);
        return book.Find(engine_->GetBookHash());
    }

    std::unique_ptr<clsEngine> engine_ = std::make_unique<clsEngine>();
    std::string out_;
};

void ExpectSameBook(const clsBook& got, const clsBook& expected) {
    ASSERT_EQ(got.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) {
        EXPECT_EQ(got[i]->key_, expected[i]->key_);
        EXPECT_EQ(got[i]->wins_, expected[i]->wins_);
        EXPECT_EQ(got[i]->losses_, expected[i]->losses_);
        EXPECT_EQ(got[i]->draws_, expected[i]->draws_);
    }
}

// One game of a file in coordinates as pgn-extract -Wuci writes it.
struct CoordinateGame {
    std::string moves;  // coordinate moves separated by blanks, promotions in lower case
    int white = 0;      // 2 won, 1 drawn, 0 lost or unknown
    int black = 0;
};

std::vector<CoordinateGame> ReadCoordinates(const std::string& path) {
    std::vector<CoordinateGame> games;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("[Event ", 0) == 0) games.emplace_back();
        if (line.empty() || line[0] == '[' || games.empty()) continue;
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            CoordinateGame& game = games.back();
            if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
                game.white = word == "1-0" ? 2 : word == "1/2-1/2" ? 1 : 0;
                game.black = word == "0-1" ? 2 : word == "1/2-1/2" ? 1 : 0;
                continue;
            }
            for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            game.moves += (game.moves.empty() ? "" : " ") + word;
        }
    }
    return games;
}

const char* const kTwoGames =
    "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
    "[Event \"b\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5\n2. c4 1/2-1/2\n\n";

}  // namespace

TEST_F(PGNFiles, RealGamesBuildTheBookOfTheirMoves) {
    const std::string path = Path("games.pgn");
    fs::copy_file(VELMORA_TEST_DATA "/games.pgn", path);
    clsPGNFile pgn;
    EXPECT_EQ(Build(pgn, path), 8);
    EXPECT_EQ(Count(out_, "not added"), 0u) << out_;

    // Every game was read whole: the book is the one their moves give one by one.
    clsBook expected;
    int halfMoves = 0;
    for (auto* node = pgn.GetGames().First(); node; node = node->Next()) {
        const kzoChess::clsGame& game = *node->Item();
        halfMoves += game.GetHalfMoves();
        expected.AddGame(engine_.get(), game.GetMoves(), game.GetWhiteResult(),
                         game.GetBlackResult());
    }
    EXPECT_EQ(halfMoves, 33 + 45 + 47 + 13 + 7 + 4 + 8 + 30);
    ExpectSameBook(pgn.GetBook(), expected);

    // Five games won by White and one by Black open 1. e4, five of them go on 1... e5.
    const clsBookEntry* e4 = After(pgn.GetBook(), "e2e4");
    ASSERT_NE(e4, nullptr);
    EXPECT_EQ(e4->wins_, 5);
    EXPECT_EQ(e4->losses_, 1);
    const clsBookEntry* e5 = After(pgn.GetBook(), "e2e4 e7e5");
    ASSERT_NE(e5, nullptr);
    EXPECT_EQ(e5->losses_, 5);
    EXPECT_EQ(After(pgn.GetBook(), "g1f3")->draws_, 2);  // the knights' dance comes back
}

// The book file and the FEN list built from the real games, pinned byte for byte: building
// may get faster, never different.
TEST_F(PGNFiles, BookAndFENListOfTheRealGamesArePinned) {
    struct Case {
        const char* name;
        int fenLimit;
        int maxMoves;
        const char* bookMd5;
        const char* fensMd5;
    };
    const Case cases[] = {
        {"whole games", 0, 0, "004cd8fcb3824b254e171cbefd5a18f0",
         "67efb8efbad01d7df88562d7f98ea799"},
        {"20 half-moves, positions of 2 games", 2, 20, "739250c13392e4abfcefdb699a2cc208",
         "98966d7702108cdc74ebd247a234e2fe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("games.pgn");
        fs::copy_file(VELMORA_TEST_DATA "/games.pgn", path, fs::copy_options::overwrite_existing);
        clsPGNFile pgn;
        CoutCapture capture;
        EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), c.fenLimit, c.maxMoves, false, true,
                                true, false),
                  8);
        const auto md5 = [](const std::string& bytes) {
            return Text(clsString(bytes.data(), static_cast<int>(bytes.size())).GetMD5(true));
        };
        EXPECT_EQ(md5(Read(Path("games.vlk"))), c.bookMd5);
        EXPECT_EQ(md5(Read(Path("games.txt"))), c.fensMd5);
    }
}

// The positions of the games go into the engine's table as their moves are played: reading
// the games it does not keep for their book keys leaves the table entry for entry and mark
// for mark as reading them into kept games does, move limit, repeated positions and a game
// cut short by a bad move included.
TEST_F(PGNFiles, GamesNotKeptLeaveTheTableAsKeptGames) {
    fs::copy_file(VELMORA_TEST_DATA "/games.pgn", Path("games.pgn"));
    Write("bad.pgn",
          "[Event \"a\"]\n\n1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2\n\n"
          "[Event \"b\"]\n\n1. e4 e5 2. Ke3 Nc6\n");
    struct Case {
        const char* file;
        int maxMoves;
    };
    const Case cases[] = {{"games.pgn", 0}, {"games.pgn", 20}, {"bad.pgn", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.maxMoves));
        kzoChess::clsEngineShare tables[2];
        for (const bool keep : {false, true}) {
            tables[keep].Init(1);
            auto engine =
                std::make_unique<clsEngine>(&tables[keep], dorvbase::clsStrings::ssEmpty, false, 0);
            clsPGNFile pgn;
            CoutCapture capture;
            pgn.BuildBook(Path(c.file).c_str(), engine.get(), 0, c.maxMoves, keep, false, false,
                          false);
        }
        ASSERT_EQ(tables[0].GetEntryCount(), tables[1].GetEntryCount());
        int written = 0;
        for (std::uint64_t i = 0; i < tables[0].GetEntryCount(); ++i) {
            const kzoChess::clsTT& got = *tables[0].GetEntry(i);
            const kzoChess::clsTT& expected = *tables[1].GetEntry(i);
            ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "entry " << i;
            ASSERT_EQ(tables[0].GetMarks(&got), tables[1].GetMarks(&expected)) << "entry " << i;
            written += expected.flags_ != 0;
        }
        EXPECT_GT(written, 0);
    }
}

// Games as other programs write them (xboard, pgn-extract's export format, a hand-written file
// with every construct of the standard) give the moves and the book of their coordinates as
// pgn-extract reads them; every game is added. Most of their games used to be cut short at
// the first comment, glyph or variation.
TEST_F(PGNFiles, GamesOfOtherProgramsBuildTheBookOfTheirCoordinates) {
    struct Case {
        const char* file;
        const char* coordinates;
        std::size_t games;
    };
    const Case cases[] = {
        {"xboard.pgn", "xboard_coordinates.pgn", 3},
        {"xboard_export.pgn", "xboard_coordinates.pgn", 3},
        {"handwritten.pgn", "handwritten_coordinates.pgn", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Path(c.file);
        fs::copy_file(std::string(VELMORA_TEST_DATA "/pgn/") + c.file, path);
        clsPGNFile pgn;
        EXPECT_EQ(Build(pgn, path), static_cast<int>(c.games));
        EXPECT_EQ(Count(out_, "not added"), 0u) << out_;
        const std::vector<CoordinateGame> games =
            ReadCoordinates(std::string(VELMORA_TEST_DATA "/pgn/") + c.coordinates);
        ASSERT_EQ(games.size(), c.games);
        clsBook expected;
        std::size_t i = 0;
        for (auto* node = pgn.GetGames().First(); node && i < games.size(); node = node->Next()) {
            const kzoChess::clsGame& game = *node->Item();
            const CoordinateGame& coordinates = games[i++];
            EXPECT_EQ(Text(game.GetText()), coordinates.moves) << "game " << i;
            EXPECT_EQ(game.GetWhiteResult(), coordinates.white) << "game " << i;
            EXPECT_EQ(game.GetBlackResult(), coordinates.black) << "game " << i;
            expected.AddGame(engine_.get(), coordinates.moves.c_str(), coordinates.white,
                             coordinates.black);
        }
        ExpectSameBook(pgn.GetBook(), expected);
    }
}

// Games are counted as added when a move of theirs went into the book; a last game of tags
// alone is split as a game and kept, but adds nothing. An empty line before the first tag used
// to be split as a game of its own: blank lines make no game.
TEST_F(PGNFiles, SplitsTheTextIntoGames) {
    struct Case {
        const char* name;
        std::string text;
        int games;  // split and kept
        int added;
        int bookEntries;
        std::size_t progressLines;
    };
    const Case cases[] = {
        {"two games", kTwoGames, 2, 2, 6, 2},
        {"crlf and no final line end", "[Event \"a\"]\r\n\r\n1. e4 e5\r\n2. Nf3", 1, 1, 3, 1},
        {"empty line before the first tag", std::string("\n") + kTwoGames, 2, 2, 6, 2},
        {"movetext without tags", "1. e4 e5\n\n", 1, 1, 2, 1},
        {"tags alone at the end", std::string(kTwoGames) + "[Event \"c\"]", 3, 2, 6, 3},
        // Escape lines and tag-like lines inside comments used to start games of their own.
        {"escape lines", "% written by hand\n" + std::string(kTwoGames) + "% the end\n", 2, 2, 6,
         2},
        {"a bracket in a comment", "[Event \"a\"]\n\n1. e4 {see\n[the board]} e5 2. Nf3 1-0\n", 1,
         1, 3, 1},
        // Comments outside games are passed over, however long.
        {"comments before the first game",
         "{" + std::string(std::size_t{3} << 20, 'c') + "}\n; more\n" + kTwoGames, 2, 2, 6, 2},
        // The file is read in pieces: a line may be longer than a piece.
        {"a line of several pieces",
         "[Event \"a\"]\n\n1. e4 {" + std::string(std::size_t{3} << 20, 'x') + "} e5 2. Nf3 1-0\n" +
             kTwoGames,
         3, 3, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsPGNFile pgn;
        EXPECT_EQ(Build(pgn, Write("file.pgn", c.text)), c.added);
        EXPECT_EQ(pgn.GetBook().Count(), c.bookEntries);
        EXPECT_EQ(Count(out_, "% done   \r"), c.progressLines);
        EXPECT_NE(out_.find("100% done   \r#\n# pgn file loaded\n"), std::string::npos) << out_;
        EXPECT_EQ(pgn.GetGames().Count(), c.games);
    }
}

// A game on one line, its tags and then its movetext, used to gather with the tag lines after
// it into one game: its moves were dropped without a word, and so were the tags after the
// first on a line. A tag after movetext, on its line or the next, starts the next game; a game
// without a Result tag takes the result of its termination marker.
TEST_F(PGNFiles, GamesOnOneLineAreGames) {
    struct Game {
        std::string event, result, moves;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Game> games;
    };
    const Case cases[] = {
        {"a one-line game before a game on several lines",
         "[Event \"a\"] [Result \"*\"] 1. e4 e5 *\n[Event \"b\"]\n[Result \"*\"]\n\n1. d4 d5 *\n",
         {{"a", "*", "e2e4 e7e5"}, {"b", "*", "d2d4 d7d5"}}},
        {"a one-line game last, without a line end",
         std::string(kTwoGames) + "[Event \"c\"] [Result \"0-1\"] 1. c4 0-1",
         {{"a", "1-0", "e2e4 e7e5 g1f3"},
          {"b", "1/2-1/2", "d2d4 d7d5 c2c4"},
          {"c", "0-1", "c2c4"}}},
        {"one-line games on consecutive lines",
         "[Event \"a\"] [Result \"1-0\"] 1. e4 1-0\n[Event \"b\"] [Result \"0-1\"] 1. d4 0-1\n",
         {{"a", "1-0", "e2e4"}, {"b", "0-1", "d2d4"}}},
        {"movetext without a result before the next tags",
         "[Event \"a\"]\n\n1. e4 e5\n[Event \"b\"]\n\n1. d4\n",
         {{"a", "", "e2e4 e7e5"}, {"b", "", "d2d4"}}},
        {"two games on one line",
         "[Event \"a\"] [Result \"1-0\"] 1. e4 e5 1-0 [Event \"b\"] 1. d4 *\n",
         {{"a", "1-0", "e2e4 e7e5"}, {"b", "*", "d2d4"}}},
        {"tags without blanks between them",
         "[Event \"a\"][Result \"1-0\"]1. e4 1-0\n",
         {{"a", "1-0", "e2e4"}}},
        {"brackets in a tag value and in a comment",
         "[Event \"a]\\\"[b\"] [Result \"1-0\"] 1. e4 {[%clk 0:01]} e5 1-0\n",
         {{"a]\"[b", "1-0", "e2e4 e7e5"}}},
        {"a comment after the tags",
         "[Event \"a\"] ; written by hand\n[Result \"1-0\"]\n\n1. e4 1-0\n",
         {{"a", "1-0", "e2e4"}}},
        // White space other than blanks and TABs used to be read as a move.
        {"lines and moves parted by other white space",
         "[Event \"a\"]\n\t\v\f \r\n1. e4\fe5\v2. Nf3\n\f\n\t[Event \"b\"]\n\n1. d4\n",
         {{"a", "", "e2e4 e7e5 g1f3"}, {"b", "", "d2d4"}}},
        // The second game without tags used to be dropped without a word after the first's
        // result.
        {"games without tags, one a line",
         "1. e4 e5 *\n1. d4 d5 *\n1. c4 1-0\n",
         {{"", "*", "e2e4 e7e5"}, {"", "*", "d2d4 d7d5"}, {"", "1-0", "c2c4"}}},
        {"a game after a result and a comment",
         "[Event \"a\"] 1. e4 1-0 {done} 1. d4 0-1\n",
         {{"a", "1-0", "e2e4"}, {"", "0-1", "d2d4"}}},
        {"comments alone after the result",
         "[Event \"a\"]\n\n1. e4 1-0 {the end}\n; bye\n",
         {{"a", "1-0", "e2e4"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("line.pgn", c.text);
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "kept" : "not kept");
            clsPGNFile pgn;
            CoutCapture capture;
            EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, keep, false, false, false),
                      static_cast<int>(c.games.size()));
            EXPECT_EQ(Count(capture.text(), "not added"), 0u) << capture.text();
            EXPECT_NE(capture.text().find("# game " + std::to_string(c.games.size()) +
                                          " - 100% done   \r#\n"),
                      std::string::npos)
                << capture.text();
            if (!keep) continue;
            std::vector<std::string> got, expected;
            for (auto* node = pgn.GetGames().First(); node; node = node->Next()) {
                const kzoChess::clsGame& game = *node->Item();
                got.push_back(Text(game.GetTags().GetString("Event")) + "|" +
                              Text(game.GetTags().GetString("Result")) + "|" +
                              Text(game.GetText()));
            }
            for (const Game& game : c.games)
                expected.push_back(game.event + "|" + game.result + "|" + game.moves);
            EXPECT_EQ(got, expected);
        }
    }
}

// An empty line between tag lines used to end the game: its tags made a game without moves
// ("not added: no moves") and the rest a game that had lost its Result. Lines of white space
// between tags, between tags and movetext, or inside movetext end no game.
TEST_F(PGNFiles, BlankLinesEndNoGame) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty lines between the tags",
         "[Event \"a\"]\n[Result \"1-0\"]\n\n[White \"w\"]\n\n1. e4 e5 1-0\n"},
        {"lines of white space",
         "[Event \"a\"]\n \t\n[Result \"1-0\"]\n\f\v\n[White \"w\"]\n\n\n"
         "1. e4\n\n  \ne5 1-0\n"},
        {"crlf", "[Event \"a\"]\r\n[Result \"1-0\"]\r\n\r\n[White \"w\"]\r\n\r\n1. e4 e5 1-0\r\n"},
        {"an empty line first",
         "\n\n[Event \"a\"]\n\n[Result \"1-0\"]\n[White \"w\"]\n1. e4 e5 1-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("blank.pgn", c.text);
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "kept" : "not kept");
            clsPGNFile pgn;
            CoutCapture capture;
            EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, keep, false, false, false),
                      1);
            EXPECT_EQ(Count(capture.text(), "not added"), 0u) << capture.text();
            EXPECT_NE(capture.text().find("# game 1 - 100% done   \r#\n"), std::string::npos)
                << capture.text();
            const clsBookEntry* won = After(pgn.GetBook(), "e2e4");
            ASSERT_NE(won, nullptr);
            EXPECT_EQ(won->wins_, 1);
            EXPECT_EQ(After(pgn.GetBook(), "e2e4 e7e5")->losses_, 1);
            if (!keep) continue;
            ASSERT_EQ(pgn.GetGames().Count(), 1);
            const kzoChess::clsGame& game = *pgn.GetGames().First()->Item();
            EXPECT_EQ(Text(game.GetTags().GetString("White")), "w");
            EXPECT_EQ(Text(game.GetTags().GetString("Result")), "1-0");
            EXPECT_EQ(Text(game.GetText()), "e2e4 e7e5");
        }
    }
}

// A game without a Result tag counted no result, whatever its termination marker said: a
// file of games without tags gave a book without one win, loss or draw. Such a game takes its
// result from its marker, also for the FEN list and when the move limit stops the reading
// before it; a Result tag still holds over the marker.
TEST_F(PGNFiles, AGameWithoutAResultTagTakesItsMarkersResult) {
    struct Case {
        const char* name;
        std::string text;
        int maxMoves;
        int wins, losses, draws;  // of the book entry after 1. e4, for White
        int listed[3];            // the FEN list's White wins, draws, Black wins of the start
    };
    const Case cases[] = {
        {"white wins", "1. e4 e5 1-0\n", 0, 1, 0, 0, {1, 0, 0}},
        {"black wins", "1. e4 e5 0-1\n", 0, 0, 1, 0, {0, 0, 1}},
        {"a draw", "1. e4 e5 1/2-1/2\n", 0, 0, 0, 1, {0, 1, 0}},
        {"unknown", "1. e4 e5 *\n", 0, 0, 0, 1, {0, 0, 0}},
        {"on one line with others", "1. d4 *  1. e4 e5 1-0  1. c4 0-1\n", 0, 1, 0, 0, {1, 0, 1}},
        {"the move limit before the marker",
         "1. e4 e5 2. Nf3 {x} (2. f4 0-1) Nc6 1-0\n",
         1,
         1,
         0,
         0,
         {1, 0, 0}},
        {"tags but no Result tag", "[Event \"a\"]\n\n1. e4 e5 0-1\n", 0, 0, 1, 0, {0, 0, 1}},
        {"a Result tag over the marker",
         "[Result \"1/2-1/2\"]\n\n1. e4 e5 1-0\n",
         0,
         0,
         0,
         1,
         {0, 1, 0}},
        {"an unknown Result tag over the marker",
         "[Result \"?\"]\n\n1. e4 e5 1-0\n",
         0,
         0,
         0,
         1,
         {0, 0, 0}},
    };
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("results.pgn", c.text);
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "kept" : "not kept");
            clsPGNFile pgn;
            CoutCapture capture;
            pgn.BuildBook(path.c_str(), engine_.get(), 0, c.maxMoves, keep, false, true, false);
            EXPECT_EQ(Count(capture.text(), "not added"), 0u) << capture.text();
            const clsBookEntry* afterE4 = After(pgn.GetBook(), "e2e4");
            ASSERT_NE(afterE4, nullptr);
            EXPECT_EQ(afterE4->wins_, c.wins);
            EXPECT_EQ(afterE4->losses_, c.losses);
            EXPECT_EQ(afterE4->draws_, c.draws);
            const std::string line = std::to_string(c.listed[0]) + "\t" +
                                     std::to_string(c.listed[1]) + "\t" +
                                     std::to_string(c.listed[2]) + "\t" + start + "\r\n";
            EXPECT_NE(Read(Path("results.txt")).find(line), std::string::npos)
                << Read(Path("results.txt"));
        }
    }
}

// A line is read in parts of at most a MiB, each cut after white space: a move, a comment or
// an escape line that runs over a cut is read whole, and the games of a line longer than a
// part are those of the same games one a line.
TEST_F(PGNFiles, LinesLongerThanAPartAreReadWhole) {
    constexpr std::size_t kPart = std::size_t{1} << 20;
    const std::string shortGames = [] {
        std::string games;
        for (int i = 0; i < 200; ++i) games += "1. d4 d5 2. Nf3 Nf6 0-1 ";
        return games;
    }();
    // The first short game's "Nf3" stands across the end of the first part.
    const std::string prefix = "1. e4 {";
    const std::string afterComment = "} e5 1-0 ";
    const std::string event = "[Event \"x\"] ";
    const std::string words = [] {
        std::string text;
        while (text.size() < 3 * (std::size_t{1} << 19)) text += "word Zz9 ";
        return text;
    }();
    struct Case {
        const char* name;
        std::string text;
        int games;
    };
    const Case cases[] = {
        {"a move across the end of a part",
         prefix + std::string(kPart - 1 - 13 - prefix.size() - afterComment.size(), 'x') +
             afterComment + shortGames + "\n",
         201},
        {"a comment without blanks longer than a part",
         prefix + std::string(3 * kPart / 2, 'x') + afterComment + shortGames + "\n", 201},
        {"a comment to the line end longer than a part",
         "1. e4 ; " + words + "\ne5 1-0\n" + shortGames + "\n", 201},
        {"an escape line longer than a part", "% " + words + "\n1. e4 e5 1-0\n" + shortGames, 201},
        // The first part ends inside the White tag's value, in "w x": that used to end the tag.
        {"a tag value across the end of a part",
         event + prefix +
             std::string(kPart - 1 - event.size() - prefix.size() - afterComment.size() -
                             std::strlen("[White \"w "),
                         'x') +
             afterComment + "[White \"w x y\"] 1. d4 d5 0-1 " + event + shortGames + "\n",
         202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("long.pgn", c.text);
        clsPGNFile pgn;
        CoutCapture capture;
        EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, false, false, false, false),
                  c.games);
        EXPECT_EQ(Count(capture.text(), "not added"), 0u) << capture.text().substr(0, 500);
        ASSERT_EQ(pgn.GetBook().Count(), 2 + 4);
        EXPECT_EQ(After(pgn.GetBook(), "e2e4 e7e5")->losses_, 1);
        EXPECT_EQ(After(pgn.GetBook(), "d2d4 d7d5 g1f3 g8f6")->wins_, 200);
    }
}

// A game without tags that follows a game read up to the move limit, or one stopped by a
// move that cannot be played, starts after that game's result: it used to be dropped.
TEST_F(PGNFiles, AGameWithoutTagsFollowsTheResultOfAGameNotReadToItsEnd) {
    struct Case {
        const char* name;
        std::string text;
        int maxMoves, added;
        std::vector<std::string> moves;  // of the games added
        const char* told;                // a game not added, or ""
    };
    const Case cases[] = {
        {"the move limit",
         "1. e4 e5 2. Nf3 (2. Nc3 1-0) Nc6 1-0\n1. d4 d5 *\n",
         2,
         2,
         {"e2e4 e7e5", "d2d4 d7d5"},
         ""},
        {"a move that cannot be played",
         "1. e4 Zz9 2. Nf3 1-0\n1. d4 d5 *\n",
         0,
         1,
         {"d2d4 d7d5"},
         "# game 1 not added: \"Zz9\" cannot be played after 1 half-moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("rest.pgn", c.text);
        clsPGNFile pgn;
        CoutCapture capture;
        EXPECT_EQ(
            pgn.BuildBook(path.c_str(), engine_.get(), 0, c.maxMoves, true, false, false, false),
            c.added);
        EXPECT_NE(capture.text().find("# game 2 - 100% done"), std::string::npos) << capture.text();
        if (*c.told) {
            EXPECT_NE(capture.text().find(c.told), std::string::npos) << capture.text();
        }
        std::vector<std::string> got;
        for (auto* node = pgn.GetGames().First(); node; node = node->Next())
            if (node->Item()->GetHalfMoves() > 0 && node->Item()->GetFailedMove().IsEmpty())
                got.push_back(Text(node->Item()->GetText()));
        EXPECT_EQ(got, c.moves);
    }
}

// A NUL byte used to end the text: the games after it were dropped while the progress said
// 100%. Read as a blank, between games, inside tag and move text and in runs longer than a
// piece of the file, by kept games and by games read for the book alone.
TEST_F(PGNFiles, NulBytesReadAsBlanks) {
    using namespace std::string_literals;
    const std::string third = "[Event \"c\"]\n[Result \"0-1\"]\n\n1. c4 0-1\n";
    struct Case {
        const char* name;
        std::string text;
        int games;
        int bookEntries;
        const char* event;  // the first game's Event tag
    };
    const Case cases[] = {
        {"between two games", kTwoGames + "\0"s + third, 3, 7, "a"},
        {"in tag and move text",
         "[Event \"a\0b\"]\n[Result\0\"1-0\"]\0\n\n1. e4\0e5 2.\0Nf3\0\0\n"s + third, 2, 4, "a b"},
        {"a run longer than a piece", kTwoGames + std::string(std::size_t{3} << 20, '\0') + third,
         3, 7, "a"},
        {"a line ending in a run",
         "[Result \"1-0\"]\n1. e4 e5 2. Nf3 1-0"s + std::string(9000, '\0') + "\n" + third, 2, 4,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("nul.pgn", c.text);
        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "kept" : "not kept");
            clsPGNFile pgn;
            CoutCapture capture;
            EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, keep, false, false, false),
                      c.games);
            const clsBook& book = pgn.GetBook();
            EXPECT_EQ(book.Count(), c.bookEntries);
            EXPECT_EQ(Count(capture.text(), "not added"), 0u) << capture.text();
            const clsBookEntry* won = After(book, "e2e4 e7e5 g1f3");
            const clsBookEntry* lost = After(book, "c2c4");
            ASSERT_NE(won, nullptr);
            ASSERT_NE(lost, nullptr);
            EXPECT_EQ(won->wins_, 1);
            EXPECT_EQ(lost->losses_, 1);
            if (!keep) continue;
            const kzoChess::clsGame& first = *pgn.GetGames().First()->Item();
            EXPECT_EQ(Text(first.GetText()), "e2e4 e7e5 g1f3");
            EXPECT_EQ(Text(first.GetTags().GetString("Event")), c.event);
        }
    }
}

// Tag values were written with their double quotes doubled and their backslashes bare, which
// other programs refuse (pgn-extract: "Missing tag for no."), and a line end in a value broke
// its tag line. Written as PGN escapes them (\" and \\), every byte a tag may hold reads back,
// by the program's own reader of PGN files and by pgn-extract: a byte that is not printing
// (a control byte, DEL) as a blank, as a tag is one line of printing characters. A value that
// holds "]" and "[" does not end its tag or start a game.
TEST_F(PGNFiles, TagValuesReadBackAsTheyWereWritten) {
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    const std::pair<const char*, std::string> tags[] = {
        {"Event", bytes},
        {"White", "fairy\"max\""},
        {"Black", "]\"[Event \"x\"]"},
        {"Annotator", "he said \"no\" \\ ok"},
        {"Site", "C:\\"},  // a backslash before the closing quote
        {"Round", "\\\"\\\\\"\""},
        {"Result", "1/2-1/2"},
    };
    // The value read back: what is not printing is a blank.
    const auto readBack = [](std::string value) {
        for (char& c : value)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        return value;
    };

    // Two games, the second after the first's values.
    std::string text;
    for (const char* moves : {"1. e4 e5", "1. d4"}) {
        kzoChess::clsGame game;
        for (const auto& [name, value] : tags)
            game.SetTag(name, clsString(value.c_str(), static_cast<int>(value.size())));
        ASSERT_TRUE(game.SetGame(moves, engine_.get(), nullptr, 0, 0));
        text += Text(game.GetPGN()) + "1/2-1/2\r\n\r\n";  // the movetext's marker
    }
    const std::string path = Write("tags.pgn", text);

    std::vector<std::string> files = {path};
    if (tourneytest::HavePgnExtract()) {
        tourneytest::ExpectPgnExtractReads(path);
        files.push_back(path + ".checked");  // as pgn-extract writes the games again
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        clsPGNFile pgn;
        EXPECT_EQ(Build(pgn, file), 2) << out_;
        for (auto* node = pgn.GetGames().First(); node; node = node->Next()) {
            const dorvbase::clsStrings& read = node->Item()->GetTags();
            for (const auto& [name, value] : tags) {
                SCOPED_TRACE(name);
                EXPECT_EQ(Text(read.GetString(name)), readBack(value));
            }
        }
    }
}

// A file that did not open says why, as every reader does: a missing one used to be "# no PGN
// text", as an empty one is.
TEST_F(PGNFiles, EmptyOrMissingFileReadsNoGame) {
    const std::string empty = Write("empty.pgn", "");
    const std::string missing = Path("missing.pgn");
    for (const auto& [path, said] : {std::pair{empty, "# no PGN text in " + empty},
                                     std::pair{missing, "# file not found: " + missing}}) {
        SCOPED_TRACE(path);
        clsPGNFile pgn;
        EXPECT_EQ(Build(pgn, path), 0);
        EXPECT_EQ(out_, said + "\n");
        EXPECT_FALSE(fs::exists(Path("empty.vlk")));
    }
}

// A file with text from which no game could be added used to have an empty book and an empty
// FEN list saved over those beside it.
TEST_F(PGNFiles, FileWithoutAPlayableGameSavesNothing) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"one line of text", "hello world\n"},
        {"a bad first move", "[Event \"a\"]\n\n1. Ke2 e5 1-0\n"},
        {"tags alone", "[Event \"a\"]\n[Result \"1-0\"]\n"},
        {"no move before the result", "[Event \"a\"]\n\n1-0\n\n[Event \"b\"]\n\n*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("x.pgn", c.text);
        Write("x.vlk", "old book");
        Write("x.txt", "old list");
        clsPGNFile pgn;
        CoutCapture capture;
        EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, false, true, true, false), 0);
        EXPECT_NE(capture.text().find("# pgn file loaded\n# no playable game in " + path + "\n"),
                  std::string::npos)
            << capture.text();
        EXPECT_EQ(Read(Path("x.vlk")), "old book");
        EXPECT_EQ(Read(Path("x.txt")), "old list");
    }
}

// A file over 2 GiB used to read as no text: its size did not fit the reader's offsets.
TEST_F(PGNFiles, FileOverTwoGiBIsRead) {
    const std::string path = Write("big.pgn", kTwoGames);
    fs::resize_file(path, (std::uintmax_t{2} << 30) + 4096);  // a hole: no disk
    clsPGNFile pgn;
    EXPECT_EQ(Build(pgn, path), 2);
    ASSERT_EQ(pgn.GetBook().Count(), 6);
    EXPECT_EQ(After(pgn.GetBook(), "e2e4 e7e5 g1f3")->wins_, 1);
    EXPECT_EQ(After(pgn.GetBook(), "d2d4 d7d5 c2c4")->draws_, 1);
    EXPECT_NE(out_.find("100% done   \r#\n# pgn file loaded\n"), std::string::npos) << out_;
}

TEST_F(PGNFiles, MoveLimitCutsEveryGame) {
    const std::string path = Path("games.pgn");
    fs::copy_file(VELMORA_TEST_DATA "/games.pgn", path);
    clsPGNFile pgn;
    EXPECT_EQ(Build(pgn, path, 2), 8);
    // After one half-move e4, f3, Nf3; after two e4 e5, e4 f5, f3 e5, Nf3 Nf6.
    EXPECT_EQ(pgn.GetBook().Count(), 3 + 4);
    for (auto* node = pgn.GetGames().First(); node; node = node->Next())
        EXPECT_EQ(node->Item()->GetHalfMoves(), 2);
}

// A game whose move cannot be played used to go into the book up to that move.
TEST_F(PGNFiles, GameWithABadMoveIsReportedAndNotAdded) {
    clsPGNFile pgn;
    const std::string text = std::string(kTwoGames) + "[Event \"c\"]\n\n1. e4 e5 2. Ke3 1-0\n";
    EXPECT_EQ(Build(pgn, Write("bad.pgn", text)), 2);
    EXPECT_NE(out_.find("# game 3 not added: \"Ke3\" cannot be played after 2 half-moves\n"),
              std::string::npos)
        << out_;
    EXPECT_EQ(After(pgn.GetBook(), "e2e4")->wins_, 1);  // only the first game's
    EXPECT_EQ(pgn.GetBook().Count(), 6);
}

TEST_F(PGNFiles, KeepBookAddsUpAndSaveBookWritesItBeside) {
    const std::string path = Write("two.pgn", kTwoGames);
    clsPGNFile pgn;
    Build(pgn, path);
    Build(pgn, path, 0, true);
    EXPECT_EQ(pgn.GetBook().Count(), 6);
    EXPECT_EQ(After(pgn.GetBook(), "d2d4 d7d5 c2c4")->draws_, 2);

    {
        CoutCapture capture;
        EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 0, 0, false, true, false, false), 2);
        EXPECT_NE(capture.text().find("# saving book...\n# book saved\n"), std::string::npos);
    }
    EXPECT_EQ(pgn.GetGames().Count(), 0);
    ASSERT_TRUE(pgn.GetBook().SaveBook(Path("same.vlk"), 0));
    EXPECT_EQ(Read(Path("two.vlk")), Read(Path("same.vlk")));
    EXPECT_EQ(After(pgn.GetBook(), "d2d4 d7d5 c2c4")->draws_, 1);  // started anew
}

TEST_F(PGNFiles, FENListKeepsPositionsOfEnoughGames) {
    const std::string path = Write("fens.pgn",
                                   "[Result \"1-0\"]\n1. e4 e5 2. Nf3 1-0\n"
                                   "[Result \"1-0\"]\n1. e4 e5 2. Nf3 1-0\n"
                                   "[Result \"1/2-1/2\"]\n1. e4 e5 2. Nc3 1/2-1/2\n"
                                   "[Result \"1-0\"]\n1. d4 d5 1-0\n");
    clsPGNFile pgn;
    CoutCapture capture;
    EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 2, 0, false, false, true, false), 4);
    EXPECT_EQ(Read(Path("fens.txt")),
              "2\t1\t0\trnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6\r\n"
              "2\t1\t0\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3\r\n"
              "3\t1\t0\trnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\r\n");
    const std::string out = capture.text();
    EXPECT_NE(out.find("# sorting FEN(s) book...\n# applying limit 2 to 4 fen strings\n"
                       "# 1/4\r# compact......->3\n# saving FENs book (3)\n# 1/3\r"
                       "# saved 3 fens - cleaning up...\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(Path("fens.vlk")));
}

// The FEN list held one record per move read until the end, sorted them and merged them then:
// memory and time grew with the games, not with the positions. Each game's positions now merge
// as it is read; the list is the one the plain way gives (every move's record from SetGame,
// summed by exact FEN text), and the records held are the positions: the limit is applied to
// as many as there are positions, however often the games repeat them.
TEST_F(PGNFiles, FENListIsTheSumOfEveryMovesRecord) {
    const std::vector<std::string> games = {
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n",
        "[Result \"0-1\"]\n\n1. Nf3 e5 2. e4 Nc6 3. Bc4 0-1\n",  // a transposition
        "[Result \"1/2-1/2\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1/2-1/2\n",
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n",  // the first again
        "[Result \"1-0\"]\n\n1. e4 e5 2. Ke3 1-0\n",                // not added
        "1. d4 d5 *\n",                                             // no result
        "[Result \"0-1\"]\n\n1. e4 {best} e5 (1... c5 2. Nf3) 2. Nf3 0-1\n",
    };
    std::string file;
    for (int copy = 0; copy < 3; ++copy)
        for (const std::string& game : games) file += game + "\n";
    const std::string path = Write("plain.pgn", file);

    struct Case {
        int fenLimit;
        int maxMoves;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{9, 0}, Case{0, 3}, Case{7, 3}}) {
        SCOPED_TRACE("limit " + std::to_string(c.fenLimit) + ", moves " +
                     std::to_string(c.maxMoves));
        // The plain way: every move's record of every game read whole, summed by exact text.
        std::map<std::string, std::array<int, 3>> sums;
        for (int copy = 0; copy < 3; ++copy) {
            for (const std::string& text : games) {
                kzoChess::clsGame game;
                dorvbase::clsCollection<clsFENResult> records;
                if (!game.SetGame(text.c_str(), engine_.get(), &records, 0, c.maxMoves)) continue;
                for (int i = 0; i < records.Count(); ++i) {
                    const clsFENResult& r = *records.GetItem(i);
                    auto& sum = sums[Text(records.GetKeyAsString(i))];
                    sum[0] += r.whiteWins_;
                    sum[1] += r.draws_;
                    sum[2] += r.blackWins_;
                }
            }
        }
        std::vector<std::pair<std::string, std::string>> lines;  // FEN in lower case, line
        for (const auto& [fen, sum] : sums) {
            if (sum[0] + sum[1] + sum[2] < c.fenLimit) continue;
            std::string lower = fen;
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            lines.emplace_back(lower, std::to_string(sum[0]) + "\t" + std::to_string(sum[1]) +
                                          "\t" + std::to_string(sum[2]) + "\t" + fen + "\r\n");
        }
        std::sort(lines.begin(), lines.end());
        std::string expected;
        for (const auto& line : lines) expected += line.second;
        ASSERT_FALSE(expected.empty());

        for (const bool keep : {false, true}) {
            SCOPED_TRACE(keep ? "games kept" : "games not kept");
            clsPGNFile pgn;
            CoutCapture capture;
            EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), c.fenLimit, c.maxMoves, keep,
                                    false, true, false),
                      18);
            EXPECT_EQ(Read(Path("plain.txt")), expected);
            EXPECT_EQ(pgn.GetFENs().Count(), static_cast<int>(lines.size()));
            EXPECT_NE(capture.text().find("# applying limit " + std::to_string(c.fenLimit) +
                                          " to " + std::to_string(sums.size()) + " fen strings\n"),
                      std::string::npos)
                << capture.text();
        }
    }
}

// The FEN list used to be written to the fixed name FILE.txt.tmp and renamed over the list: a
// file of the user's of that name was overwritten and then gone.
TEST_F(PGNFiles, FENListLeavesAFileNamedLikeItsTemporaryAlone) {
    const std::string path = Write("fens.pgn", kTwoGames);
    Write("fens.txt", "old list");
    Write("fens.txt.tmp", "mine");
    clsPGNFile pgn;
    CoutCapture capture;
    EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 1, 0, false, false, true, false), 2);
    EXPECT_EQ(Read(Path("fens.txt.tmp")), "mine");
    EXPECT_EQ(Count(Read(Path("fens.txt")), "\r\n"), 5u);  // the start, two of each game
    EXPECT_EQ(Names(), (std::set<std::string>{"fens.pgn", "fens.txt", "fens.txt.tmp"}));
}

// A FEN list that was a named pipe used to be replaced by a regular file: it is left alone
// and named.
TEST_F(PGNFiles, FENListLeavesAPipeAlone) {
    const std::string path = Write("fens.pgn", kTwoGames);
    ASSERT_TRUE(MakeFifo(Path("fens.txt")));
    clsPGNFile pgn;
    CoutCapture capture;
    EXPECT_EQ(pgn.BuildBook(path.c_str(), engine_.get(), 1, 0, false, false, true, false), 2);
    EXPECT_NE(capture.text().find("\n# not a regular file: " + Path("fens.txt") + "\n"),
              std::string::npos)
        << capture.text();
    EXPECT_TRUE(fs::is_fifo(Path("fens.txt")));
    EXPECT_EQ(Names(), (std::set<std::string>{"fens.pgn", "fens.txt"}));
}

// A FEN list that could not be saved said "# can't save FILE" without the reason, then
// "# saved N fens" as if it had been saved; the book beside it said "# book saved" after a failed
// save. Each failure is told with the failing call's reason and nothing says it was saved.
TEST_F(PGNFiles, BuildBookTellsWhyItsFilesAreNotSaved) {
    for (const char* name : {"g.txt", "g.vlk"}) {
        const bool list = std::string(name) == "g.txt";
        for (const SaveFault& fault : kSaveFaults) {
            if (!KeepsNameAndFolder(fault)) continue;
            SCOPED_TRACE(std::string(name) + ", " + fault.name);
            SaveFaultFile file;
            file.name = name;
            file.prepare = [](const fs::path& folder) {
                std::ofstream(folder / "g.pgn", std::ios::binary) << kTwoGames;
                if (!fs::exists(fs::symlink_status(folder / "g.vlk")))
                    std::ofstream(folder / "g.vlk", std::ios::binary) << "old book";
            };
            const int code = RunUnderSaveFault(
                dir_, fault,
                [&](const std::string& path) {
                    const std::string pgn = path.substr(0, path.size() - 3) + "pgn";
                    clsPGNFile built;
                    CoutCapture capture;
                    built.BuildBook(pgn.c_str(), engine_.get(), 1, 0, false, !list, list, false);
                    const std::string out = capture.text();
                    const std::string told =
                        std::string(dorvbase::clsFile::ErrorLine(fault.error)) + "\n# can't save " +
                        path + "\n";
                    const bool ends = out.size() >= told.size() &&
                                      out.compare(out.size() - told.size(), told.size(), told) == 0;
                    return ends && out.find("saved") == std::string::npos ? 0 : 1;
                },
                file);
            EXPECT_EQ(code, 0);
        }
    }
}

// Mutated files of several games, NUL bytes among the mutations: each is split and read to
// its end, the games added are those read whole with a move, and the book holds no more
// positions than the games read moves.
TEST_F(PGNFiles, FuzzedFiles) {
    using namespace std::string_literals;
    std::ifstream in(VELMORA_TEST_DATA "/pgn/handwritten.pgn", std::ios::binary);
    const std::string seed =
        std::string(kTwoGames) + std::string(std::istreambuf_iterator<char>(in), {});
    const std::string alphabet = "{}();$!?.%[]\"\n\r 0123456789abcdefghKQRBNOx=+#-/*\0"s;
    Mutator mutator(23);
    for (int i = 0; i < 200; ++i) {
        const std::string text = mutator.Mutate(seed, alphabet, 8);
        SCOPED_TRACE(text);
        clsPGNFile pgn;
        const int games = Build(pgn, Write("fuzz.pgn", text));
        EXPECT_NE(out_.find("# pgn file loaded\n"), std::string::npos);
        int added = 0;
        int halfMoves = 0;
        for (auto* node = pgn.GetGames().First(); node; node = node->Next()) {
            const kzoChess::clsGame& game = *node->Item();
            halfMoves += game.GetHalfMoves();
            added += game.GetFailedMove().IsEmpty() && game.GetHalfMoves() > 0;
        }
        EXPECT_EQ(games, added);
        EXPECT_LE(pgn.GetBook().Count(), halfMoves);
    }
}

