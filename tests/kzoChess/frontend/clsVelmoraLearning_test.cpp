// The learning commands of the velmora program: usage lines, a test match with "\play",
// "\learn" leaving the engine's position as it was, "\learnt" over tournaments of no round
// and of one round of scripts (soul.txt read back by "\loadsoul"), and a learning tournament
// of 0 rounds under "-use=tourney".
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "dorvbase/text/clsString.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

using VelmoraLearningTest = TempFolderTest;

const std::vector<std::string> kBanner = {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*"};
const std::vector<std::string> kLastLines = {"# end", "# stop", "# bye bye"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int CountMatching(const std::vector<std::string>& lines, const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (const std::string& line : lines) n += std::regex_match(line, re);
    return n;
}

std::string Description(const std::string& type, int rounds, const std::string& engines) {
    return "<tourney name=\"t\" type=\"" + type + "\"><options><rounds>" + std::to_string(rounds) +
           "</rounds><threads>2</threads></options><engines>" + engines + "</engines></tourney>";
}

std::string Engine(const std::string& name, const std::string& program) {
    return "<engine name=\"" + name + "\" protocol=\"xboard\" active=\"true\"><filename>" +
           program + "</filename></engine>";
}

// Missing words, zeros and numbers out of range give the usage line; a count past the int
// range used to wrap ("\\play 10 4294967300" played 4 half-moves, 4294967298 engines were 2).
TEST_F(VelmoraLearningTest, UsageLines) {
    const std::string learn =
        "# learn file generations engines_count ms_per_move max_moves [souls file]";
    const std::string play = "# \\play ms_per_move max_moves file.pgn [soulA soulB]";
    const std::vector<std::string> commands = {
        "\\learn",
        "\\learn r.txt 1 2 10",
        "\\learn r.txt 1 0 10 5",
        "\\learn  1 2 10 5",
        "\\learn r.txt 1 4294967298 10 5",
        "\\learn r.txt 4294967297 2 10 5",
        "\\learn r.txt 1 2 -10 5",
        "\\learn r.txt 1 2 10 5x",
        "\\play",
        "\\play 100 0",
        "\\play 0 10",
        "\\play 10 4294967300",
        "\\play 4294967296 5",
        "\\play 10 -4",
    };
    std::string script;
    std::vector<std::string> lines;
    for (const std::string& command : commands) {
        script += command + "\n";
        lines.push_back(command.rfind("\\learn", 0) == 0 ? learn : play);
    }
    ExpectTranscript(RunVelmora(dir_, "memory=0", script + "quit\n"),
                     Join(kBanner, Join(lines, kLastLines)));
    EXPECT_FALSE(std::filesystem::exists(Path("r.txt")));
}

// The match starts from the start position; the souls are named as the souls' table writes
// them; no game file is written.
TEST_F(VelmoraLearningTest, PlayOneGame) {
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=1", "\\play 10 6 match.pgn GEN_26_12_1 gen_26_12_3\nquit\n");
    const std::vector<std::string> expected = {
        "# soul: Simple5",
        "# TT 32768 entries - 1 MiB",
        "# Velmora 3.1.27",
        "~# PopCount .*",
        "# soul: Simple5",
        "# soul: Simple5",
        "# soul: GEN_26_12_1",
        "# soul: GEN_26_12_3",
        "# soul: Simple5",
        "#",
        "rnbqkbnr\r",
        "pppppppp\r",
        "........\r",
        "........\r",
        "........\r",
        "........\r",
        "PPPPPPPP\r",
        "RNBQKBNR\r",
        "",
        "# white value: 0.00 FEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "#",
        "~([a-h][1-8][a-h][1-8](=[nbrq])? ){6}",
        "0",
    };
    ExpectTranscript(lines, Join(expected, kLastLines));
    EXPECT_FALSE(std::filesystem::exists(Path("match.pgn")));
}

// A soul that is not built in used to be shown as if it played, with Simple5's weights: it is
// refused with the names there are, and no game is played.
TEST_F(VelmoraLearningTest, PlayRefusesAnUnknownSoul) {
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\play 10 6 match.pgn GEN_26_12_1 nosuchsoul\nquit\n"),
        Join(kBanner,
             Join({"# soul: Simple5", "# soul: Simple5", "# soul: GEN_26_12_1",
                   "# unknown soul: nosuchsoul (the souls: Simple5 GEN_26_12_1 GEN_26_12_2 "
                   "GEN_26_12_3 GEN_28_18_1)"},
                  kLastLines)));
}

// Without its openings file "\learn" names the path it looked for (beside the results
// file) and does nothing else.
TEST_F(VelmoraLearningTest, LearnWithoutOpeningsSaysSo) {
    ExpectTranscript(RunVelmora(dir_, "memory=0", "\\learn sub/results.txt 1 2 5 2\nquit\n"),
                     Join(kBanner, Join({"# file not found: sub/openings.txt"}, kLastLines)));
    EXPECT_FALSE(std::filesystem::exists(Path("sub/results.txt")));
}

// "\learn" with results that are a pipe or a device (or a link to one) used to wait for ever
// opening the pipe, or to write the results into the device: it is refused before any game
// and the node stays.
TEST_F(VelmoraLearningTest, LearnRefusesResultsThatAreNoRegularFile) {
    Write("openings.txt", "1\t0\t0\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\r\n");
    int made = 0;
    for (const NodeTarget& target : kNodeTargets) {
        SCOPED_TRACE(target.name);
        const std::string results = "results" + std::to_string(++made) + ".txt";
        if (!MakeNodeTargetAt(Path(results), target)) continue;  // a device without root
        VelmoraSession velmora(dir_, "memory=0");
        velmora.Send("\\learn " + results + " 1 2 5 2");
        velmora.Send("quit");
        const std::vector<std::string> lines = velmora.Finish();
        EXPECT_EQ(CountMatching(lines, "# not a regular file: " + results), 1);
        EXPECT_EQ(CountMatching(lines, "#-* GENERATION .*"), 0);
        EXPECT_TRUE(NodeTargetAtIntact(Path(results), target));
    }
}

// A soul file as learning writes it: a line per learner, the weights joined by tabs. The last
// line is loaded, every weight of it ("\loadsoul" and "-load" alike).
TEST_F(VelmoraLearningTest, LoadSoulTakesTheLastLineWithTabs) {
    Write("soul.txt",
          "11=1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16\r\n"
          "22=84\t63\t33\t5\t0\t99\t7\t8\t9\t10\t11\t12\t13\t14\t15\t61\r\n");
    const std::string loaded = "# new soul: 22=84 63 33 5 0 99 7 8 9 10 11 12 13 14 15 61";
    EXPECT_EQ(CountMatching(RunVelmora(dir_, "memory=0", "\\loadsoul soul.txt\nquit\n"), loaded),
              1);
    EXPECT_EQ(CountMatching(RunVelmora(dir_, "memory=0 -load=soul.txt", "quit\n"), loaded), 1);
}

// A soul file that gives no soul is named and loads nothing: the soul loaded before stays
// (no "# new soul: " line of zeros).
TEST_F(VelmoraLearningTest, LoadSoulOfNoSoulKeepsTheSoul) {
    Write("soul.txt", "Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    Write("empty.txt", "");
    std::filesystem::create_directory(Path("folder"));
    ExpectTranscript(RunVelmora(dir_, "memory=0",
                                "\\loadsoul soul.txt\n"
                                "\\loadsoul missing.txt\n"
                                "\\loadsoul folder\n"
                                "\\loadsoul empty.txt\n"
                                "quit\n"),
                     Join(kBanner, Join({"# new soul: Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
                                         "# file not found: missing.txt",
                                         "# not a regular file: folder", "# no soul in empty.txt"},
                                        kLastLines)));
}

// The line "# new soul: " of what the engine keeps: the name and sixteen weights, missing ones
// 0.
std::string Kept(const std::string& name, std::vector<std::string> weights) {
    weights.resize(kzoChess::clsEngine::kSoulWeights, "0");
    std::string line = "# new soul: " + name + "=";
    for (std::size_t w = 0; w < weights.size(); ++w) line += (w ? " " : "") + weights[w];
    return line;
}

// The soul of a file is its last line with a weight; a line without one (blanks, a comment,
// junk, a name alone) used to be played as a soul of zeros. A file without such a line loads
// nothing and keeps the soul in use ("\loadsoul" and "-load" alike). The soul shown is the
// one the engine keeps.
TEST_F(VelmoraLearningTest, LoadSoulTakesTheLastLineWithAWeight) {
    const std::string mine = "Mine=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    const std::string none = "# no soul in case.txt";
    struct Case {
        const char* name;
        std::string content;
        std::string said;  // the line "\loadsoul case.txt" writes
    };
    const Case cases[] = {
        {"only blanks", " \t \r\n  \n", none},
        {"a comment", "# the learned soul\n", none},
        {"binary junk", std::string("\x01\xfe=\xff\0\x7f\n\x02", 8), none},
        {"a name alone", "Mine=\r\n", none},
        {"words, no number", "Mine=strong quick\n", none},
        {"a number past the sixteenth weight", "Mine=a b c d e f g h i j k l m n o p 17\n", none},
        {"a soul, then blanks", "Other=4 5\n \t \n\n", Kept("Other", {"4", "5"})},
        {"a soul, then a comment", "Other=4 5\r\n# last generation\r\n", Kept("Other", {"4", "5"})},
        {"a soul, then junk", std::string("Other=-4 +5\n\0\x01=\xff", 16),
         Kept("Other", {"-4", "5"})},
        {"one weight among words", "Other=x 5", Kept("Other", {"0", "5"})},
        // Weights are read whole by the program's one reader of numbers: "7x" used to be 7,
        // "1e2" 1 and "0x10" 0.
        {"words that only begin with digits", "Other=7x 12abc\n", none},
        {"numbers of every form", "Other=1e2 0x10 7x 2.9\n",
         Kept("Other", {"100", "16", "0", "2"})},
        // A NUL ends a line's text: "Junk=" used to be chosen and loaded as sixteen zeros.
        {"a soul, then a name and a NUL", std::string("Good=1 2 3\nJunk=\0 5\n", 20),
         Kept("Good", {"1", "2", "3"})},
        // The line used to be shown whole while the engine kept the first sixteen weights,
        // each held to +-32767.
        {"22 weights", "Many=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22\n",
         Kept("Many", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                       "15", "16"})},
        {"weights past the range", "Big=99999999999 -99999999999 32767 -32768\n",
         Kept("Big", {"32767", "-32767", "32767", "-32767"})},
    };
    Write("mine.txt", mine + "\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("case.txt", c.content);
        ExpectTranscript(
            RunVelmora(dir_, "memory=0", "\\loadsoul mine.txt\n\\loadsoul case.txt\nquit\n"),
            Join(kBanner, Join({"# new soul: " + mine, c.said}, kLastLines)));
        // A file without a soul fails the run.
        ExpectTranscript(
            RunVelmoraEnding(c.said == none ? 1 : 0, dir_, "memory=0 -load=case.txt", "quit\n"),
            Join(kBanner, Join({c.said}, kLastLines)));
    }
}

// The openings are screened on the front end's engine; its position comes back.
TEST_F(VelmoraLearningTest, LearnKeepsTheEnginesPosition) {
    Write("openings.txt", "1\t0\t0\trnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -\r\n");
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=1", "\\learn results.txt 1 2 5 2\n\\\nquit\n");
    EXPECT_EQ(CountMatching(lines, "# using 1 book lines"), 1);
    EXPECT_EQ(CountMatching(lines, "# 'Velmora' = -?[0-9]+"), 1);
    // The board of "\" (the games' boards show the opening).
    EXPECT_EQ(CountMatching(lines,
                            "# white value: -?[0-9.]+ FEN: "
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"),
              1);
    EXPECT_EQ(tourneytest::FileLines(Path("results.txt")).size(), 2u);
}

// A "quit" typed during "\learn" used to get no answer until the learning ended: it is
// answered after the move under way, and still waits for the learning to end.
TEST_F(VelmoraLearningTest, QuitDuringLearningIsAnsweredAtOnce) {
    Write("openings.txt", "1\t0\t0\trnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -\r\n");
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=1", "\\learn results.txt 3 2 20 10\nquit\nping 7\n");
    const auto at = [&lines](const std::string& pattern) {
        const std::regex re(pattern);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (std::regex_match(lines[i], re)) return static_cast<int>(i);
        return -1;
    };
    const std::string quit =
        "# quit: taken; velmora ends once the learning is over \\(at generation [0-2], the last "
        "is 2\\); Ctrl-C ends it now";
    SCOPED_TRACE(JoinedLines(lines));
    EXPECT_EQ(CountMatching(lines, quit), 1);
    int lastRanking = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (std::regex_match(lines[i], std::regex("# 'Velmora' = -?[0-9]+"))) lastRanking = i;
    EXPECT_GE(at(quit), 0);
    EXPECT_LT(at(quit), lastRanking);
    // Every generation played, and the quit taken after them: the ping was never read.
    EXPECT_EQ(tourneytest::FileLines(Path("results.txt")).size(), 6u);
    EXPECT_EQ(at("pong 7"), -1);
    EXPECT_EQ(lines.back(), "# bye bye");
}

// Ten candidates, each scored by a tournament of no round: ten lines with 0; soul.txt holds
// the last candidate's soul line, which "\loadsoul" reads whole.
TEST_F(VelmoraLearningTest, LearnTourneyWithoutRounds) {
    Write("tourney.xml", Description("", 0, Engine("a", "/nowhere/a") + Engine("b", "/nowhere/b")));
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0", "\\learnt\n\\loadsoul soul.txt\nquit\n");
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(CountMatching(lines, "#=================> " + std::to_string(k) + " = 0"), 1)
            << k;

    const std::vector<std::string> soul = tourneytest::FileLines(Path("soul.txt"));
    ASSERT_EQ(soul.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(soul[0], m, std::regex("9=(([0-9]{1,2} ){15}[0-9]{1,2})")))
        << soul[0];
    EXPECT_EQ(CountMatching(lines, "# new soul: " + soul[0]), 1);
    // Every weight of the line reaches the engine.
    CoutCapture capture;
    kzoChess::clsEngine engine;
    engine.SetSoulParameters(soul[0].c_str());
    std::string weights = m[1];
    for (char& c : weights)
        if (c == ' ') c = '\t';
    EXPECT_EQ(std::string(engine.GetValues().c_str()), weights + "\t");
}

// Without tourney.xml, "\\learnt" used to write ten random souls over soul.txt, each scored 0:
// the user's soul was lost. It says what is missing and writes nothing.
TEST_F(VelmoraLearningTest, LearnTourneyWithoutDescriptionWritesNothing) {
    const std::string soul = "Learnt=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
    Write("soul.txt", soul + "\r\n");
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\learnt\n\\loadsoul soul.txt\nquit\n"),
        Join(kBanner, Join({"# file not found: tourney.xml", "# new soul: " + soul}, kLastLines)));
    EXPECT_EQ(Read("soul.txt"), soul + "\r\n");
}

// One round of two games against a player that resigns at once: the first player of the
// description wins both, 4 points per candidate.
TEST_F(VelmoraLearningTest, LearnTourneyScoresTheFirstPlayer) {
    const std::string mover = tourneytest::WriteReplayScript(dir_, "mover", {"move e2e4"});
    const std::string quitter = tourneytest::WriteReplayScript(dir_, "quitter", {});
    Write("tourney.xml",
          Description("gauntlet", 1, Engine("mover", mover) + Engine("quitter", quitter)));
    const std::vector<std::string> lines = RunVelmora(dir_, "memory=0", "\\learnt\nquit\n");
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(CountMatching(lines, "#=================> " + std::to_string(k) + " = 4"), 1)
            << k;
}

// A learning tournament of no round: 100 generations of five players; soul.txt keeps what
// was there and gains one values line per player and generation.
TEST_F(VelmoraLearningTest, LearningTournamentWithoutRounds) {
    Write("soul.txt", "kept\r\n");
    Write("learn.xml",
          Description("learning", 0, Engine("a", "/nowhere/a") + Engine("b", "/nowhere/b")));
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0 -use=tourney -ini=learn.xml", "");
    EXPECT_EQ(CountMatching(lines, "1\t[0-9]+\t0\t[0-9]+\t-\t# learning generation [0-9]+"), 100);
    for (int g : {0, 99})
        EXPECT_EQ(CountMatching(lines, "1\t[0-9]+\t0\t" + std::to_string(g) +
                                           "\t-\t# learning generation " + std::to_string(g)),
                  1);
    EXPECT_EQ(CountMatching(lines, "1\t[0-9]+\t0\t[0-9]+\t-\tplayer [0-4] score\t0"), 500);
    EXPECT_EQ(CountMatching(lines, "# sort by content missing!"), 100);
    EXPECT_EQ(CountMatching(lines, "1\t[0-9]+\t0\t[0-9]+\t-\t#0\t[0-9]+=[0-9]+(\t[0-9]+){15}"),
              500);
    EXPECT_EQ(CountMatching(lines, ".*----------------- learning has finished"), 1);

    const std::vector<std::string> soul = tourneytest::FileLines(Path("soul.txt"));
    ASSERT_EQ(soul.size(), 501u);
    EXPECT_EQ(soul[0], "kept");
    for (std::size_t i = 1; i < soul.size(); ++i)
        EXPECT_TRUE(std::regex_match(soul[i], std::regex("[0-9]+=[0-9]+(\t[0-9]+){15}")))
            << soul[i];
}

}  // namespace
