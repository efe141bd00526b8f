// The EPD test of the velmora program: suites of mates in one scored by "bm" and "am" (all,
// some, none solved; promotions as EPD writes them; several best moves; a position without
// a legal move; positions that "setboard" refuses; moves that name no legal move; lines
// that cannot be judged; lines of any length; lines of white space; long moves cut), the time
// per position and the default file, files without lines, and commands during a test.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/Chess.h"
#include "support/TempFolder.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

using VelmoraEpdTest = TempFolderTest;

// White mates with a1a8, Black with a8a1, White with e7e8q (the engine's choice over
// e7e8r); White is mated.
const std::string kWhiteMates = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";
const std::string kBlackMates = "r5k1/8/8/8/8/8/5PPP/6K1 b - -";
const std::string kPromotionMates = "7k/4P3/6K1/8/8/8/8/8 w - -";
const std::string kWhiteMated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -";

std::vector<std::string> Matching(const std::vector<std::string>& lines,
                                  const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// Runs "\epd" on the file until its results line; every line the program wrote.
std::vector<std::string> RunSuite(const std::filesystem::path& dir, const std::string& arguments) {
    VelmoraSession velmora(dir, "memory=1");
    velmora.Send("\\epd " + arguments);
    velmora.WaitFor("# test results: .*");
    velmora.Send("quit");
    return velmora.Finish();
}

// Suites of mates in one. A position that "setboard" refuses is not searched (the engine
// would take a king): it is named with its reason, counts unsolved, and the suite goes on.
// A "bm" or "am" move that names no legal move is told.
TEST_F(VelmoraEpdTest, SuitesOfMatesInOne) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> moves;  // the "# move " lines
        const char* results;
        std::vector<std::string> told = {};  // "# illegal position: ", "# bad move", "# no best"
    };
    const Case cases[] = {
        {"bm, am only, no operation",
         {kWhiteMates + " bm Ra8#; id \"one\";", kBlackMates + " am Kf8;", kWhiteMates},
         {"# move a1a8 ok ---> score : 1", "# move a8a1 ok ---> score : 2"},
         "# test results: 2/2 100%",
         {"# no best or avoid move: " + kWhiteMates}},
        // Lines that cannot be judged are told and not counted (they used to count as bad).
        {"empty bm and am, no bm or am",
         {kWhiteMates + " bm ;", kBlackMates + " am  ; bm;", kWhiteMates + " id \"x\";",
          kBlackMates + " am Kf8;"},
         {"# move a8a1 ok ---> score : 1"},
         "# test results: 1/1 100%",
         {"# no best or avoid move: " + kWhiteMates + " bm ;",
          "# no best or avoid move: " + kBlackMates + " am  ; bm;",
          "# no best or avoid move: " + kWhiteMates + " id \"x\";"}},
        {"no line can be judged",
         {kWhiteMates},
         {},
         "# test results: 0/0 00%",
         {"# no best or avoid move: " + kWhiteMates}},
        // A line is one position however long; it used to be cut into 65534-byte pieces.
        {"lines longer than 65534 bytes",
         {kWhiteMates + " bm Ra8#; id \"" + std::string(70000, 'x') + "\";",
          std::string(140000, 'x')},
         {"# move a1a8 ok ---> score : 1"},
         "# test results: 1/2 50%",
         {"# illegal position: 'x' is not a piece letter"}},
        {"all solved, CR LF and a blank line",
         {kWhiteMates + " bm Ra8#;\r", "", kBlackMates + " am Kf8;\r"},
         {"# move a1a8 ok ---> score : 1", "# move a8a1 ok ---> score : 2"},
         "# test results: 2/2 100%"},
        // A line of TABs used to be tested as a position ("'\t' is not a piece letter"), and
        // so were lines of a vertical tab or a form feed.
        {"lines of white space",
         {kWhiteMates + " bm Ra8#;", "\t", " \t ", "\t\r", "\v", "\f", " \v\f\t\r",
          kBlackMates + " am Kf8;"},
         {"# move a1a8 ok ---> score : 1", "# move a8a1 ok ---> score : 2"},
         "# test results: 2/2 100%"},
        // A refused move used to be shown whole, however long.
        {"a long bad move",
         {kWhiteMates + " bm " + std::string(100000, 'Z') + " Ra8#;"},
         {"# move a1a8 ok ---> score : 1"},
         "# test results: 1/1 100%",
         {"# bad move in EPD: " + std::string(64, 'Z') + "... (100000 bytes)"}},
        // The cut used to split a letter: "a", 31 letters and the first byte of the 32nd.
        {"a long bad move of two-byte letters",
         {kWhiteMates + " bm a" + Repeated("\xC3\xA9", 100) + " Ra8#;"},
         {"# move a1a8 ok ---> score : 1"},
         "# test results: 1/1 100%",
         {"# bad move in EPD: a" + Repeated("\xC3\xA9", 31) + "... (201 bytes)"}},
        {"none solved; a position without a legal move",
         {kWhiteMates + " bm Ra2;", kBlackMates + " am Ra1#;", kWhiteMated + " bm Qh5;"},
         {"# move a1a8 bad!", "# move a8a1 bad!", "# move  bad!"},
         "# test results: 0/3 00%",
         {"# bad move in EPD: Qh5"}},
        {"promotion as EPD writes it, several best moves",
         {kPromotionMates + " bm e8=Q;", kWhiteMates + " bm Ra2 Ra8#;"},
         {"# move e7e8q ok ---> score : 1", "# move a1a8 ok ---> score : 2"},
         "# test results: 2/2 100%"},
        {"refused positions among searched ones, bad moves",
         {"4k3/8/8/8/7q/8/8/4K3 b - - bm Qxe1;", "6k1/5ppp/8/8/8/8/8/R5K1 x - - bm Ra8#;",
          kWhiteMates + " bm Rb9 Ra8#;", "6k1/5ppp/8/8/8/8/8/R4K1 w - - bm Ra8#;",
          kBlackMates + " am Zz1;"},
         {"# move a1a8 ok ---> score : 1", "# move a8a1 bad!"},
         "# test results: 1/5 20%",
         {"# illegal position: white is in check with black to move",
          "# illegal position: side to move 'x' is not w or b", "# bad move in EPD: Rb9",
          "# illegal position: rank 1 does not have eight squares", "# bad move in EPD: Zz1"}},
        {"every position refused",
         {"4k3/8/8/8/7q/8/8/4K3 b - - bm Qxe1;", "8/8/8/8/8/8/8/4K3 w - - bm Ke2;"},
         {},
         "# test results: 0/2 00%",
         {"# illegal position: white is in check with black to move",
          "# illegal position: black has no king"}},
        // Pawns no game can have used to be searched and scored.
        {"pawns on the last rank, too many pawns",
         {"4k2P/8/8/8/8/8/8/4K3 w - - bm Kd2;", kWhiteMates + " bm Ra8#;",
          "4k3/pppppppp/pppppppp/pppppppp/8/8/8/4K3 b - - bm a5;"},
         {"# move a1a8 ok ---> score : 1"},
         "# test results: 1/3 33%",
         {"# illegal position: white has a pawn on h8", "# illegal position: black has 24 pawns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        for (const std::string& line : c.lines) file += line + "\n";
        Write("suite.epd", file);
        const std::vector<std::string> lines = RunSuite(dir_, "0:01 suite.epd");
        EXPECT_EQ(Matching(lines, "# time "),
                  std::vector<std::string>{"# time 1000 ms - file suite.epd"});
        // Each position is tested once, without its line end.
        std::vector<std::string> testing;
        for (const std::string& line : c.lines)
            if (line.find_first_not_of(" \t\v\f\r") != std::string::npos)
                testing.push_back("# testing: " + line.substr(0, line.find('\r')));
        EXPECT_EQ(Matching(lines, "# testing: "), testing);
        const std::vector<std::string> moves = Matching(lines, "# move ");
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(Matching(lines, "# test results: "), std::vector<std::string>{c.results});
        std::vector<std::string> told;
        for (const std::string& line : lines)
            if (line.rfind("# illegal position: ", 0) == 0 ||
                line.rfind("# bad move in EPD: ", 0) == 0 ||
                line.rfind("# no best or avoid move: ", 0) == 0)
                told.push_back(line);
        EXPECT_EQ(told, c.told);
    }
}

// The first word is minutes or minutes:seconds (0 or none: a minute); the file defaults to
// arasan19.epd. A file that cannot be read is named ("# file not found: "), one without lines
// ends the test at once; neither leaves the mode as it was.
TEST_F(VelmoraEpdTest, TimesAndFilesWithoutLines) {
    Write("suite.epd", kWhiteMates + " bm Ra8#;\n");
    Write("empty.epd", "");
    VelmoraSession velmora(dir_, "memory=1");
    velmora.Send("force");
    for (const char* command : {"\\epd 0 empty.epd", "\\epd", "\\epd 0:05 missing.epd",
                                "\\epd 0:05 empty.epd", "\\epd 1 empty.epd"})
        velmora.Send(command);
    velmora.Send("usermove e2e4");  // still in force mode
    EXPECT_EQ(velmora.WaitFor("# time .*"), "# time 60000 ms - file empty.epd");
    EXPECT_EQ(velmora.WaitFor("# test results: .*"), "# test results: 0/0 00%");
    EXPECT_EQ(velmora.WaitFor("# file not found: .*"), "# file not found: arasan19.epd");
    EXPECT_EQ(velmora.WaitFor("# file not found: .*"), "# file not found: missing.epd");
    EXPECT_EQ(velmora.WaitFor("# time .*"), "# time 5000 ms - file empty.epd");
    EXPECT_EQ(velmora.WaitFor("# test results: .*"), "# test results: 0/0 00%");
    EXPECT_EQ(velmora.WaitFor("# time .*"), "# time 60000 ms - file empty.epd");
    EXPECT_EQ(velmora.WaitFor("# test results: .*"), "# test results: 0/0 00%");
    EXPECT_EQ(velmora.WaitFor("# I'm not thinking"), "# I'm not thinking");

    velmora.Send("\\epd 2 suite.epd");
    EXPECT_EQ(velmora.WaitFor("# time .*"), "# time 120000 ms - file suite.epd");
    EXPECT_EQ(velmora.WaitFor("# test results: .*"), "# test results: 1/1 100%");
    velmora.Send("quit");
    const std::vector<std::string> lines = velmora.Finish();
    EXPECT_EQ(Matching(lines, "# testing: ").size(), 1u);
    EXPECT_EQ(Matching(lines, "# time ").size(), 4u);  // none for the files not found
}

// "\epd" with a file without lines while a test runs: the running test ends, its search is
// not collected, nothing is scored.
TEST_F(VelmoraEpdTest, EmptyFileEndsATestUnderWay) {
    Write("long.epd", std::string(kStart) + " bm e4;\n" + kStart + " bm d4;\n");
    Write("empty.epd", "");
    VelmoraSession velmora(dir_, "memory=1");
    velmora.Send("\\epd 1 long.epd");  // a minute per position
    velmora.WaitFor("# testing: .*");
    velmora.Send("\\epd 1 empty.epd");
    EXPECT_EQ(velmora.WaitFor("# test results: .*"), "# test results: 0/0 00%");
    velmora.Send("ping 1");
    velmora.WaitFor("pong 1");
    velmora.Send("quit");
    const std::vector<std::string> lines = velmora.Finish();
    EXPECT_EQ(Matching(lines, "# testing: ").size(), 1u);
    EXPECT_TRUE(Matching(lines, "# move ").empty());
    EXPECT_EQ(Matching(lines, "# test results: ").size(), 1u);
}

}  // namespace

namespace {

// A command that uses the engine during a test's search used to stop the search and throw its
// move away: the position was scored "bad!" with no move. The search's move is scored once,
// and the test goes on with the next line after the command.
TEST_F(VelmoraEpdTest, CommandDuringATestScoresTheSearchsMove) {
    // The start position has no quick end: each search runs its minute until stopped.
    Write("long.epd", std::string(kStart) + " bm e4;\n" + kStart + " bm d4;\n");
    VelmoraSession velmora(dir_, "memory=1");
    velmora.Send("\\epd 1 long.epd");
    velmora.WaitFor("# testing: .*");
    velmora.Send("\\");
    velmora.WaitFor("# testing: .*");  // the second line, after the board
    velmora.Send("?");
    velmora.WaitFor("# test results: .*");
    velmora.Send("quit");
    const std::vector<std::string> lines = velmora.Finish();
    const std::vector<std::string> moves = Matching(lines, "# move ");
    ASSERT_EQ(moves.size(), 2u) << JoinedLines(lines);
    for (const std::string& move : moves)
        EXPECT_TRUE(std::regex_match(move, std::regex("# move [a-h][1-8][a-h][1-8] (ok|bad!).*")))
            << move;
    EXPECT_EQ(Matching(lines, "# testing: ").size(), 2u);
    EXPECT_EQ(Matching(lines, "# test results: ").size(), 1u);
}

}  // namespace
