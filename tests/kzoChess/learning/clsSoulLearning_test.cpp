// Tests of soul learning: games between two engines with a referee (mates on the first
// half-move, mates in one, the move limit), learning by generations (results file, souls file,
// openings that never balance, too many engines), the display names and the player order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/values/clsRandom.h"
#include "kzoChess/engine/clsEngine.h"
#include "kzoChess/engine/clsEngineShare.h"
#include "kzoChess/learning/clsSoulLearning.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTourney.h"
#include "support/Chess.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/TourneyScripts.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsPlayer;
using kzoChess::clsSoulLearning;

namespace {

const std::string kDefaultWeights = "7\t20\t20\t5\t5\t8\t8\t10\t10\t20\t5\t1\t5\t15\t5\t10\t";

// A tournament of two engines that plays no round, as LearnTourney runs it for each candidate.
const char* const kNoGameTourney =
    "<tourney name=\"t\"><options><rounds>0</rounds></options><engines>"
    "<engine name=\"a\" active=\"true\"><filename>/nowhere/a</filename></engine>"
    "<engine name=\"b\" active=\"true\"><filename>/nowhere/b</filename></engine>"
    "</engines></tourney>";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// Whether run stands in lines, its lines in a row.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
}

// The front end's part: its output buffer, its table and its engine, and the learning over
// them. Everything written goes to capture_.
class SoulLearningTest : public WorkingFolderTest {
protected:
    SoulLearningTest() {
        share_.Init(1);
        engine_ = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
        learning_ = std::make_unique<clsSoulLearning>(out_, *engine_, share_);
    }

    std::unique_ptr<clsEngine> NewEngine() {
        return std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
    }

    // Two FEN list lines, both of balanced positions.
    void WriteOpenings() {
        Write("openings.txt",
              "1\t0\t0\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\r\n"
              "0\t1\t0\trnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq -\r\n");
    }

    CoutCapture capture_;  // first: the engines name their souls when made
    dorvbase::clsOutBuffer out_;
    kzoChess::clsEngineShare share_;
    std::unique_ptr<clsEngine> engine_;
    std::unique_ptr<clsSoulLearning> learning_;
};

TEST_F(SoulLearningTest, PlayGameResults) {
    struct Case {
        const char* name;
        const char* fen;
        int maxMoves;
        int result;
        const char* lastLines;  // regular expression for the lines after the first board
    };
    const Case cases[] = {
        {"no half-move", kStart, 0, 0, "0\n"},
        {"the first engine is mated as White",
         "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 4, -1,
         "  win -1\n#\n([^\n]*\n){11}-1\n"},
        {"the first engine is mated as Black",
         "rnbqkbnr/ppppp2p/5p2/6pQ/3PP3/8/PPP2PPP/RNB1KBNR b KQkq - 1 3", 4, -1,
         "  win 1\n#\n([^\n]*\n){11}-1\n"},
        {"the first engine mates in one as White", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 4, 1,
         "a1a8  win 1\n#\n([^\n]*\n){11}1\n"},
        {"the first engine mates in one as Black", "r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 4, 1,
         "a8a1  win -1\n#\n([^\n]*\n){11}1\n"},
        {"the move limit", kStart, 4, 0, "([a-h][1-8][a-h][1-8] ){4}\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = NewEngine();
        auto second = NewEngine();
        const std::size_t before = capture_.text().size();
        // 300 ms a move: a starved search on a loaded machine still sees the mate in one.
        EXPECT_EQ(learning_->PlayGame(first.get(), second.get(), 300, c.maxMoves, true, "game.pgn",
                                      c.fen, true),
                  c.result);
        // The referee's board: "#", eight ranks, an empty line, the FEN line, "#".
        const std::string text = capture_.text().substr(before);
        const std::size_t board = text.find("#\n");
        ASSERT_NE(board, std::string::npos) << text;
        std::string rest = text.substr(board);
        for (int line = 0; line < 12; ++line) rest = rest.substr(rest.find('\n') + 1);
        EXPECT_TRUE(std::regex_match(rest, std::regex(c.lastLines))) << text;
    }
    EXPECT_FALSE(std::filesystem::exists(Path("game.pgn")));  // no game file
}

TEST_F(SoulLearningTest, PlayGameWithoutSettingThePosition) {
    auto first = NewEngine();
    auto second = NewEngine();
    first->SetFEN("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    second->SetFEN(kStart);  // takes the first engine's position
    // 300 ms a move, as above: at 10 ms a starved search is stopped before it sees the mate.
    EXPECT_EQ(learning_->PlayGame(first.get(), second.get(), 300, 2, false, "", kStart, false), 1);
    EXPECT_EQ(Lines(capture_.text()).back(), "# soul: Simple5");  // quiet: the referee only
}

// A start position that cannot arise in a game (Black to move while White is in check, where
// h4e1 would take the king) is not played: the reason is written and the engines stay.
TEST_F(SoulLearningTest, PlayGameRefusesAnImpossibleStart) {
    struct Case {
        const char* name;
        const char* fen;
        const char* reason;
    };
    const Case cases[] = {
        {"the side not to move in check", "4k3/8/8/8/7q/8/8/4K3 b - - 0 1",
         "white is in check with black to move"},
        {"a king missing", "8/8/8/8/7q/8/8/4K3 b - - 0 1", "black has no king"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = NewEngine();
        auto second = NewEngine();
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->PlayGame(first.get(), second.get(), 10, 4, true, "", c.fen, true), 0);
        // The referee names its soul; nothing else is written: no board, no move.
        const std::string fen(c.fen);
        const std::vector<std::string> expected = {
            "# soul: Simple5", std::string("# illegal position: ") + c.reason +
                                   " - the game from " + fen.substr(0, fen.size() - 4) +
                                   " is not played"};
        EXPECT_EQ(Lines(capture_.text().substr(before)), expected);
        EXPECT_STREQ(first->GetFEN().c_str(), kStart);
        EXPECT_STREQ(second->GetFEN().c_str(), kStart);
    }
}

TEST_F(SoulLearningTest, TwoEnginesTwoGenerations) {
    WriteOpenings();
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 2, 2, 5, 4, ""), 0);
    const std::vector<std::string> lines = Lines(capture_.text());
    EXPECT_EQ(Count(lines, "# using 2 book lines"), 1);
    EXPECT_EQ(Count(lines, "0:\t" + kDefaultWeights), 1);
    EXPECT_EQ(Count(lines, "1:\t"), 1);
    EXPECT_EQ(Count(lines, "#---------------------------- GENERATION "), 2);
    EXPECT_GE(Count(lines, "# 1-2 'Velmora' 0 vs 'Player 1' 0"), 1);  // then in rank order
    EXPECT_EQ(Count(lines, "# 1-2 '"), 2);
    EXPECT_EQ(Count(lines, "Generation "), 2);

    // Two blocks: generation, rank, name, score and 16 weights; the scores of a block sum to
    // 0. Two players: the merge draws rank 0 twice, so no weight ever changes.
    const std::vector<std::string> results = tourneytest::FileLines(Path("results.txt"));
    ASSERT_EQ(results.size(), 4u);
    std::string other;  // Player 1's weights
    for (int g = 0; g < 2; ++g) {
        int sum = 0;
        for (int rank = 1; rank <= 2; ++rank) {
            const std::vector<std::string> f = Fields(results[g * 2 + rank - 1]);
            ASSERT_EQ(f.size(), 21u);  // the weights end with a tab
            EXPECT_EQ(f[0], std::to_string(g));
            EXPECT_EQ(f[1], std::to_string(rank));
            EXPECT_TRUE(f[2] == "'Velmora'" || f[2] == "'Player 1'") << f[2];
            sum += std::stoi(f[3]);
            std::string weights;
            for (int w = 4; w < 20; ++w) weights += f[w] + "\t";
            if (f[2] == "'Velmora'") {
                EXPECT_EQ(weights, kDefaultWeights);
            } else {
                if (g == 1) {
                    EXPECT_EQ(weights, other);
                }
                other = weights;
            }
        }
        EXPECT_EQ(sum, 0);
    }
    EXPECT_NE(tourneytest::ReadFile(Path("results.txt")).find("\r\n"), std::string::npos);
}

// A results line: generation, rank, quoted name, score and the weights 1 + shift to
// 16 + shift, each followed by a tab, as learning appends them.
std::string ResultsLine(int generation, int rank, const std::string& name, int score, int shift) {
    std::string line = std::to_string(generation) + "\t" + std::to_string(rank) + "\t'" + name +
                       "'\t" + std::to_string(score) + "\t";
    for (int w = 1; w <= 16; ++w) line += std::to_string(w + shift) + "\t";
    return line + "\r\n";
}

std::string Weights(int shift) {
    std::string weights;
    for (int w = 1; w <= 16; ++w) weights += std::to_string(w + shift) + "\t";
    return weights;
}

// The players used to come from the first lines of the souls file, generation 0's: the
// learned souls of later generations were lost. They are the last generation's, best first,
// and the run goes on from the generation after it; one with nothing left to play shows its
// start ranking (once not even that) and says so.
TEST_F(SoulLearningTest, SoulsFileGivesTheLastGenerationAndTheStart) {
    WriteOpenings();
    Write("souls.txt", ResultsLine(3, 1, "Alpha", 5, 100) + ResultsLine(3, 2, "Beta", -5, 200) +
                           "\r\n" + ResultsLine(4, 1, "Gamma", 3, 0) +
                           ResultsLine(4, 2, "Delta", -3, 10));

    // Generation 4 was the last of 5: only the start ranking is written, nothing is played,
    // nothing made.
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 5, 3, 5, 4, Path("souls.txt")), 0);
    const std::vector<std::string> done = Lines(capture_.text());
    const std::vector<std::string> doneRanking = {
        "0\t1\t'Gamma'\t3\t" + Weights(0), "0\t2\t'Player 2'\t0\t" + kDefaultWeights,
        "0\t3\t'Delta'\t-3\t" + Weights(10),
        "# nothing to play: " + Path("souls.txt") +
            " ends at generation 4, and generations run from 0 to 4"};
    ASSERT_GE(done.size(), doneRanking.size());
    EXPECT_EQ(std::vector<std::string>(done.end() - 4, done.end()), doneRanking);
    EXPECT_EQ(Count(done, "2:\t" + kDefaultWeights), 1);  // the players are made
    EXPECT_EQ(Count(done, "#---------------------------- GENERATION "), 0);
    EXPECT_EQ(Count(done, "# using "), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("results.txt")));

    // One more generation plays on from generation 5 with generation 4's souls; a player
    // without a souls line starts as without a souls file (player 2: the default soul)
    // under its display name.
    const std::size_t before = capture_.text().size();
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 6, 3, 5, 2, Path("souls.txt")), 0);
    const std::vector<std::string> lines = Lines(capture_.text().substr(before));
    EXPECT_EQ(Count(lines, "0:\t" + Weights(0)), 1);
    EXPECT_EQ(Count(lines, "1:\t" + Weights(10)), 1);
    EXPECT_EQ(Count(lines, "2:\t" + kDefaultWeights), 1);
    const std::vector<std::string> ranking = {"0\t1\t'Gamma'\t3\t" + Weights(0),
                                              "0\t2\t'Player 2'\t0\t" + kDefaultWeights,
                                              "0\t3\t'Delta'\t-3\t" + Weights(10)};
    EXPECT_TRUE(HasRun(lines, ranking));
    EXPECT_EQ(Count(lines, "#---------------------------- GENERATION 5"), 1);
    EXPECT_EQ(Count(lines, "#---------------------------- GENERATION "), 1);
    const std::vector<std::string> results = tourneytest::FileLines(Path("results.txt"));
    ASSERT_EQ(results.size(), 3u);
    for (const std::string& line : results) EXPECT_EQ(Fields(line)[0], "5");
}

// A line longer than 64 KiB was read in pieces: a souls line was told as no soul line, an
// openings line made one more book line of its rest.
TEST_F(SoulLearningTest, LongLinesAreOneLine) {
    Write("openings.txt", "1\t0\t0\t4k3/8/8/8/8/8/8/3QK3 w - -\t" + std::string(70000, 'x') +
                              "\r\n0\t0\t1\tq3k3/8/8/8/8/8/8/4K3 w - -\r\n");
    Write("souls.txt", ResultsLine(4, 1, std::string(70000, 'A'), 5, 0));
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 5, 3, 5, 4, Path("souls.txt")), 0);
    EXPECT_EQ(Lines(capture_.text()).back(),
              "# nothing to play: " + Path("souls.txt") +
                  " ends at generation 4, and generations run from 0 to 4");
    // One player plays no game: its generation needs no opening.
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 1, 1, 5, 4, ""), 0);
    EXPECT_EQ(Count(Lines(capture_.text()), "# using 2 book lines"), 1);
}

// A run resumed from its results file used to open with the scores of the file's ranking
// (generation 2 began 'Alpha' 4 vs 'Beta' 0) and without the merge that follows every ranking,
// so that a run stopped after each generation never changed a weight. It goes on as the
// unbroken run: the file's scores give the start ranking, then the souls merge and every score
// starts at 0. Of three players only ranks 1 and 2 are drawn for the merge, one turn: a state
// of the generator whose two draws differ (the first after the souls are read) merges Alpha's
// weights into Beta's; Alpha keeps its soul (the first player's), Gamma (the last rank) too.
TEST_F(SoulLearningTest, AResumedRunMergesAndStartsAtZero) {
    WriteOpenings();
    Write("souls.txt", ResultsLine(0, 1, "Beta", 2, 10) + ResultsLine(0, 2, "Alpha", 0, 100) +
                           ResultsLine(0, 3, "Gamma", -2, 50) + ResultsLine(1, 1, "Alpha", 4, 100) +
                           ResultsLine(1, 2, "Beta", 0, 10) + ResultsLine(1, 3, "Gamma", -4, 50));
    std::uint64_t seed = 1;
    for (;; ++seed) {
        dorvbase::objRandom.SetState(seed, seed + 1);
        const int a = dorvbase::objRandom.Rand(2);
        if (a != dorvbase::objRandom.Rand(2)) break;
    }
    dorvbase::objRandom.SetState(seed, seed + 1);
    EXPECT_EQ(learning_->Learn(Path("results.txt"), 3, 3, 5, 2, Path("souls.txt")), 0);

    const std::vector<std::string> lines = Lines(capture_.text());
    const std::vector<std::string> ranking = {"0\t1\t'Alpha'\t4\t" + Weights(100),
                                              "0\t2\t'Beta'\t0\t" + Weights(10),
                                              "0\t3\t'Gamma'\t-4\t" + Weights(50)};
    EXPECT_TRUE(HasRun(lines, ranking));
    EXPECT_EQ(Count(lines, "#---------------------------- GENERATION 2"), 1);
    EXPECT_EQ(Count(lines, "# 1-2 'Alpha' 0 vs 'Beta' 0"), 1);

    // Generation 2's ranking: its scores alone (they sum to 0), the merged weights.
    const std::vector<std::string> results = tourneytest::FileLines(Path("results.txt"));
    ASSERT_EQ(results.size(), 3u);
    int sum = 0;
    for (const std::string& line : results) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 21u);
        EXPECT_EQ(f[0], "2");
        sum += std::stoi(f[3]);
        std::string weights;
        for (int w = 4; w < 20; ++w) weights += f[w] + "\t";
        SCOPED_TRACE(f[2]);
        if (f[2] == "'Beta'")
            EXPECT_NE(weights, Weights(10));
        else
            EXPECT_EQ(weights, Weights(f[2] == "'Alpha'" ? 100 : 50));
    }
    EXPECT_EQ(sum, 0);
}

// The start ranking of a resumed run re-sorted equal scores (A, B, C became B, C, A), so that
// its pairings and merges left the unbroken run's. Equal scores keep the souls file's order,
// players past its lines after its own; higher scores still come first.
TEST_F(SoulLearningTest, AResumedRunKeepsTheOrderOfEqualScores) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> souls;  // name and score, in the file's order
        int engines;
        std::vector<std::string> ranking;  // the names, best first
    };
    const Case cases[] = {
        {"all equal", {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}}, 4, {"A", "B", "C", "D"}},
        {"players past the file", {{"A", 0}, {"B", 0}}, 4, {"A", "B", "Player 2", "Player 3"}},
        {"higher scores first", {{"A", -1}, {"B", 2}, {"C", 0}, {"D", 2}}, 4, {"B", "D", "C", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string souls;
        for (std::size_t i = 0; i < c.souls.size(); ++i)
            souls += ResultsLine(0, static_cast<int>(i) + 1, c.souls[i].first, c.souls[i].second,
                                 static_cast<int>(i));
        Write("souls.txt", souls);
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 1, c.engines, 5, 0, Path("souls.txt")), 0);
        std::vector<std::string> ranking;
        for (const std::string& line : Lines(capture_.text().substr(before)))
            if (line.rfind("0\t", 0) == 0) ranking.push_back(Fields(line)[2]);
        std::vector<std::string> names;
        for (const std::string& name : c.ranking) names.push_back("'" + name + "'");
        EXPECT_EQ(ranking, names);
    }
}

// A resumed run protected the best player of its souls file from merging, where the unbroken
// run protects 'Velmora' (the player it made first) wherever it ranks: the merge could write
// another soul over Velmora's. The one merge turn after the start ranking draws ranks 1 and 2
// (from 0): the player at rank 2 takes weights, unless it is Velmora.
TEST_F(SoulLearningTest, AResumedRunKeepsVelmorasSoul) {
    WriteOpenings();
    std::uint64_t seed = 1;
    for (;; ++seed) {
        dorvbase::objRandom.SetState(seed, seed + 1);
        const int a = dorvbase::objRandom.Rand(3);
        const int b = dorvbase::objRandom.Rand(3);
        if (a != b && std::max(a, b) == 2) break;
    }
    struct Case {
        const char* third;  // the name at rank 2
        bool kept;
    };
    const Case cases[] = {{"Velmora", true}, {"Gamma", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        Write("souls.txt", ResultsLine(0, 1, "Alpha", 3, 10) + ResultsLine(0, 2, "Beta", 1, 20) +
                               ResultsLine(0, 3, c.third, 0, 60) +
                               ResultsLine(0, 4, "Delta", -4, 30));
        std::filesystem::remove(Path("results.txt"));
        dorvbase::objRandom.SetState(seed, seed + 1);
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 2, 4, 5, 0, Path("souls.txt")), 0);
        const std::vector<std::string> results = tourneytest::FileLines(Path("results.txt"));
        ASSERT_EQ(results.size(), 4u);
        int found = 0;
        for (const std::string& line : results) {
            const std::vector<std::string> f = Fields(line);
            ASSERT_EQ(f.size(), 21u);
            if (f[2] != "'" + std::string(c.third) + "'") continue;
            ++found;
            std::string weights;
            for (int w = 4; w < 20; ++w) weights += f[w] + "\t";
            EXPECT_EQ(weights == Weights(60), c.kept) << weights;
        }
        EXPECT_EQ(found, 1);
    }
}

// Passes what is written to std::cout on to the buffer it replaces and, at each line
// "#----------------------------------" (they follow a generation's ranking, just before its
// merge), gives objRandom the state of that generation. A run stopped after a generation and
// resumed with that state draws what the unbroken run draws from there.
class GenerationStates : public std::streambuf {
public:
    GenerationStates() : next_(std::cout.rdbuf(this)) {}
    ~GenerationStates() override { std::cout.rdbuf(next_); }
    GenerationStates(const GenerationStates&) = delete;
    GenerationStates& operator=(const GenerationStates&) = delete;

    static void Set(int generation) {
        dorvbase::objRandom.SetState(1000 + generation, 2000 + generation);
    }

private:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        if (ch != '\n') {
            line_ += ch;
        } else {
            const std::string header = "#---------------------------- GENERATION ";
            if (line_.rfind(header, 0) == 0) generation_ = std::stoi(line_.substr(header.size()));
            if (line_ == "#----------------------------------") Set(generation_);
            line_.clear();
        }
        return next_->sputc(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
        return n;
    }
    int sync() override { return next_->pubsync(); }

    std::streambuf* next_;
    std::string line_;
    int generation_ = 0;
};

// A run stopped after each generation and resumed from its results file (a chain of kills) left
// the unbroken run: its start rankings re-sorted equal scores, and it protected the file's best
// player instead of 'Velmora', whose soul another then overwrote. With the generator in the
// same state at each stop, the chain writes the unbroken run's results line for line, and
// Velmora keeps the default soul in every generation. No game moves (a limit of 0 half-moves):
// every score is 0, and the ranking orders only ties.
TEST_F(SoulLearningTest, ARunStoppedAfterEachGenerationGoesOnAsTheUnbrokenRun) {
    WriteOpenings();
    constexpr int kGenerations = 6;
    constexpr int kEngines = 5;
    const std::string unbroken = Path("unbroken.txt");
    const std::string chain = Path("chain.txt");
    {
        GenerationStates states;
        dorvbase::objRandom.SetState(7, 8);
        EXPECT_EQ(learning_->Learn(unbroken.c_str(), kGenerations, kEngines, 5, 0, ""), 0);
        dorvbase::objRandom.SetState(7, 8);
        EXPECT_EQ(learning_->Learn(chain.c_str(), 1, kEngines, 5, 0, ""), 0);
        for (int g = 1; g < kGenerations; ++g) {
            GenerationStates::Set(g - 1);
            EXPECT_EQ(learning_->Learn(chain.c_str(), g + 1, kEngines, 5, 0, chain.c_str()), 0);
        }
    }
    const std::vector<std::string> expected = tourneytest::FileLines(unbroken);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kGenerations * kEngines));
    EXPECT_EQ(tourneytest::FileLines(chain), expected);

    std::set<std::string> souls;  // the merges made new ones
    for (const std::string& line : expected) {
        const std::vector<std::string> f = Fields(line);
        ASSERT_EQ(f.size(), 21u);
        std::string weights;
        for (int w = 4; w < 20; ++w) weights += f[w] + "\t";
        if (f[2] == "'Velmora'") {
            EXPECT_EQ(weights, kDefaultWeights) << line;
        }
        souls.insert(weights);
    }
    EXPECT_GT(souls.size(), static_cast<std::size_t>(kEngines));
}

// A souls file that gives no players plays nothing and writes nothing: one that cannot be
// read used to start as without one, and junk or a short line gave players with empty names
// and zero weights without a word. The line that is no results line is told.
TEST_F(SoulLearningTest, SoulsFileThatGivesNoPlayersPlaysNothing) {
    WriteOpenings();
    std::filesystem::create_directory(Path("folder"));
    std::string junk;  // the same 300 bytes each run
    for (unsigned x = 7; junk.size() < 300;)
        junk += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    const std::string good = ResultsLine(0, 1, "Alpha", 1, 0);
    const std::string souls = Path("souls.txt");
    const std::string badLine = "~# no soul line: " + souls + " line ";  // "~": a prefix
    struct Case {
        const char* name;
        std::string file;
        std::string content;  // written to souls.txt
        std::string said;
    };
    const Case cases[] = {
        {"a missing file", Path("missing.txt"), "", "# file not found: " + Path("missing.txt")},
        {"a folder", Path("folder"), "", "# not a regular file: " + Path("folder")},
        {"an empty file", souls, "", "# no soul in " + souls},
        {"blank lines", souls, " \r\n\t\r\n", "# no soul in " + souls},
        {"300 bytes of junk", souls, junk, badLine},
        {"two fields", souls, "4\t1\r\n", "# no soul line: " + souls + " line 1: 4\t1"},
        {"a good line, then a short one", souls, good + "\r\n0\t2\t'Beta'\t0\t1\r\n",
         "# no soul line: " + souls + " line 3: 0\t2\t'Beta'\t0\t1"},
        {"17 weights", souls, ResultsLine(0, 1, "Alpha", 1, 0).insert(good.size() - 2, "17\t"),
         badLine + "1: "},
        {"a weight past the range", souls, ResultsLine(0, 1, "Alpha", 1, 32752), badLine + "1: "},
        {"a name without quotes", souls, "0\t1\tAlpha\t0\t" + Weights(0) + "\r\n", badLine + "1: "},
        {"a name with '='", souls, ResultsLine(0, 1, "A=1", 1, 0), badLine + "1: "},
        {"a rank of 0", souls, ResultsLine(0, 0, "Alpha", 1, 0), badLine + "1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("souls.txt", c.content);
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 3, 2, 5, 2, c.file), 0);
        const std::vector<std::string> lines = Lines(capture_.text().substr(before));
        ASSERT_EQ(lines.size(), 1u) << capture_.text().substr(before);
        if (c.said[0] == '~')
            EXPECT_EQ(lines[0].rfind(c.said.substr(1), 0), 0u) << lines[0];
        else
            EXPECT_EQ(lines[0], c.said);
        EXPECT_FALSE(std::filesystem::exists(Path("results.txt")));
    }
}

// The numbers of a souls file are read strictly by the program's one reader of numbers: a
// whole number in any of its forms counts ("4.0", "0x4", "4e0" and blanks around used to
// refuse the line), a fraction, NaN or a word that only begins with digits refuses its line.
TEST_F(SoulLearningTest, SoulsFileReadsWholeNumbers) {
    WriteOpenings();
    const std::string souls = Path("souls.txt");
    const std::string ends =
        "# nothing to play: " + souls + " ends at generation 4, and generations run from 0 to 4";
    const std::string bad = "# no soul line: " + souls + " line 1: ";
    struct Case {
        const char* generation;
        const char* score;
        const char* weight;
        bool read;
    };
    const Case cases[] = {
        {"4", "-3", "5", true},         {"+4", "-3", "5", true},      {"4.0", "-3.0", "5.0", true},
        {"0x4", "-0x3", "0b101", true}, {"4e0", "-3e0", "5e0", true}, {" 4 ", " -3", "5 ", true},
        {"4.5", "-3", "5", false},      {"4x", "-3", "5", false},     {"4", "-3x", "5", false},
        {"4", "-3", "2.5", false},      {"4", "-3", "5x", false},     {"4", "-3", "nan", false},
        {"4", "-3", "1e9", false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(c.generation) + "\t1\t'Alpha'\t" + c.score + "\t" +
                                 c.weight + "\t" + Weights(0).substr(2);
        SCOPED_TRACE(line);
        Write("souls.txt", line + "\r\n");
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 5, 2, 5, 2, souls), 0);
        const std::vector<std::string> lines = Lines(capture_.text().substr(before));
        ASSERT_FALSE(lines.empty());
        if (c.read) {
            // The start ranking holds Alpha as read, then nothing is played.
            EXPECT_EQ(lines.back(), ends);
            EXPECT_EQ(Count(lines, "0\t2\t'Alpha'\t-3\t5\t" + Weights(0).substr(2)), 1)
                << capture_.text().substr(before);
        } else {
            ASSERT_EQ(lines.size(), 1u) << capture_.text().substr(before);
            EXPECT_EQ(lines[0].rfind(bad, 0), 0u) << lines[0];
        }
    }
}

TEST_F(SoulLearningTest, NothingIsLearnedWithoutOpenings) {
    struct Case {
        const char* name;
        const char* openings;  // nullptr: no file
        int engines;
        std::vector<std::string> lines;  // after the engines' construction
    };
    const Case cases[] = {
        {"no openings file: the path looked for",
         nullptr,
         2,
         {"# file not found: " + Path("openings.txt")}},
        {"an empty openings file", "\r\n", 2, {}},
        // Lines of white space used to count as book lines, and learning set out without one.
        {"an openings file of white space", "\t\r\n\v\r\n \f \r\n\t \n", 2, {}},
        {"no balanced opening",
         "1\t0\t0\t4k3/8/8/8/8/8/8/3QK3 w - -\r\n0\t0\t1\tq3k3/8/8/8/8/8/8/4K3 w - -\r\n",
         2,
         {"# using 2 book lines", "# soul: Simple5", "0:\t" + kDefaultWeights, "# soul: Simple5",
          "~1:\t.*", "#---------------------------- GENERATION 0", "# no balanced opening found"}},
        {"too many engines",
         "1\t0\t0\t8/8/8/8/8/8/8/8 w - -\r\n",
         82,
         {"# learn: at most 81 engines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path("openings.txt"));
        if (c.openings) Write("openings.txt", c.openings);
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 1, c.engines, 5, 4, ""), 0);
        const std::vector<std::string> lines = Lines(capture_.text().substr(before));
        ASSERT_EQ(lines.size(), c.lines.size()) << capture_.text().substr(before);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& want = c.lines[i];
            if (want[0] == '~')
                EXPECT_TRUE(std::regex_match(lines[i], std::regex(want.substr(1)))) << lines[i];
            else
                EXPECT_EQ(lines[i], want);
        }
        EXPECT_FALSE(std::filesystem::exists(Path("results.txt")));
    }
}

// A results file that cannot be written is told before any game (a folder as the file; a
// link to a file whose folder is a plain file, as the openings lie beside the results);
// nothing is played, nothing is made.
TEST_F(SoulLearningTest, UnwritableResultsFilePlaysNothing) {
    WriteOpenings();
    std::filesystem::create_directory(Path("folder"));
    Write("plain.txt", "text");
    std::filesystem::create_symlink(Path("plain.txt/results.txt"), Path("results.txt"));
    const std::vector<std::string> said[] = {
        {"# not a regular file: " + Path("folder")},
        {dorvbase::clsFile::ErrorLine(ENOTDIR).c_str(), "# cannot write " + Path("results.txt")},
    };
    int i = 0;
    for (const std::string& file : {Path("folder"), Path("results.txt")}) {
        SCOPED_TRACE(file);
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->Learn(file, 1, 2, 5, 2, ""), 0);
        EXPECT_EQ(Lines(capture_.text().substr(before)), said[i++]);
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
    EXPECT_EQ(Read("plain.txt"), "text");
}

// Results that open but cannot be appended (a full disk: a file size limit that no
// generation's results fit) are told for each generation, and learning goes on. (A device
// such as /dev/full in their place is refused before any game.)
TEST_F(SoulLearningTest, FailedAppendIsToldAndLearningGoesOn) {
    WriteOpenings();
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(12);  // a generation's results are longer
        EXPECT_EQ(learning_->Learn(Path("results.txt"), 2, 2, 5, 2, ""), 0);
        const std::vector<std::string> lines = Lines(capture_.text());
        return Count(lines, "#---------------------------- GENERATION ") == 2 &&
                       Count(lines, "# cannot write " + Path("results.txt")) == 2
                   ? 0
                   : 1;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
}

// A ranking cut by a full disk left its first bytes at the end of the results file; the next
// ranking went on from that cut line, and a later resume refused the file ("no soul line").
// A failed append leaves the file as it was: the later resume reads it and goes on, each
// ranking on lines of its own.
TEST_F(SoulLearningTest, AFailedAppendLeavesTheResultsResumable) {
    WriteOpenings();
    const std::string results = Path("results.txt");
    EXPECT_EQ(learning_->Learn(results.c_str(), 1, 2, 5, 0, ""), 0);
    const std::string before = Read("results.txt");
    ASSERT_FALSE(before.empty());
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(before.size() + 40);  // part of a ranking fits
        learning_->Learn(results.c_str(), 3, 2, 5, 0, results.c_str());
        return Count(Lines(capture_.text()), "# cannot write " + results) == 2 ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read("results.txt"), before);

    const std::size_t told = capture_.text().size();
    EXPECT_EQ(learning_->Learn(results.c_str(), 2, 2, 5, 0, results.c_str()), 0);
    const std::vector<std::string> said = Lines(capture_.text().substr(told));
    EXPECT_EQ(Count(said, "#---------------------------- GENERATION 1"), 1);
    const std::vector<std::string> lines = tourneytest::FileLines(results);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 21u) << lines[i];
        EXPECT_EQ(f[0], i < 2 ? "0" : "1");
    }
}

// A results file whose last line had no line end (an editor's, a cut append's) got the first
// ranking appended glued onto that line, and the next resume refused the file. Each ranking
// stands on lines of its own: the file resumes, and every line is a soul line.
TEST_F(SoulLearningTest, ARankingStartsOnALineOfItsOwn) {
    WriteOpenings();
    const std::string results = Path("results.txt");
    EXPECT_EQ(learning_->Learn(results.c_str(), 1, 2, 5, 0, ""), 0);
    std::string text = Read("results.txt");
    ASSERT_GT(text.size(), 2u);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    Write("results.txt", text.substr(0, text.size() - 2));

    EXPECT_EQ(learning_->Learn(results.c_str(), 2, 2, 5, 0, results.c_str()), 0);
    const std::size_t told = capture_.text().size();
    EXPECT_EQ(learning_->Learn(results.c_str(), 3, 2, 5, 0, results.c_str()), 0);
    EXPECT_EQ(
        Count(Lines(capture_.text().substr(told)), "#---------------------------- GENERATION 2"),
        1);
    const std::vector<std::string> lines = tourneytest::FileLines(results);
    ASSERT_EQ(lines.size(), 6u);  // the rankings of generations 0, 1 and 2
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> f = Fields(lines[i]);
        ASSERT_EQ(f.size(), 21u) << lines[i];
        EXPECT_EQ(f[0], std::to_string(i / 2));
    }
}

// A results file that could not be written was told without the reason. The failing call's
// reason comes first: before any game when the file cannot be opened, after the generation when
// its ranking cannot be appended.
TEST_F(SoulLearningTest, ResultsFileFaultsAreToldWithTheirReason) {
    WriteOpenings();
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        SaveFaultFile results;
        results.name = "results.txt";
        results.prepare = [](const std::filesystem::path& folder) {
            std::filesystem::copy_file("openings.txt", folder / "openings.txt");
        };
        results.writesInSteps = true;
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const std::size_t before = capture_.text().size();
                learning_->Learn(path.c_str(), 1, 2, 5, 2, "");
                return CountToldWithReason(Lines(capture_.text().substr(before)),
                                           dorvbase::clsFile::ErrorLine(fault.error).c_str(),
                                           "# cannot write " + path);
            },
            results);
        EXPECT_EQ(code, 1);
    }
}

// A soul file that cannot be written used to be told for each candidate, and each tournament
// still ran, scoring a soul that was never written. It is told once, before the first
// tournament, and none runs. A folder or a named pipe in its place is not a regular file,
// which no save replaces.
TEST_F(SoulLearningTest, UnwritableSoulFileIsToldOnceAndNothingIsPlayed) {
    Write(clsSoulLearning::kTourneyFile, kNoGameTourney);
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a named pipe" : "a folder");
        std::filesystem::remove(Path("soul.txt"));
        if (fifo)
            ASSERT_TRUE(MakeFifo(Path("soul.txt")));
        else
            std::filesystem::create_directory(Path("soul.txt"));
        const std::size_t before = capture_.text().size();
        EXPECT_EQ(learning_->LearnTourney(), 0);
        const std::vector<std::string> lines = Lines(capture_.text().substr(before));
        EXPECT_EQ(Count(lines, "# not a regular file: soul.txt"), 1);
        EXPECT_EQ(Count(lines, "#=================> "), 0);
        EXPECT_EQ(fifo, std::filesystem::is_fifo(Path("soul.txt")));
    }
}

// The soul file of each candidate that could not be written was told without the reason; the
// failing call's reason comes first, once, and no tournament runs.
TEST_F(SoulLearningTest, SoulFileFaultsAreToldWithTheirReason) {
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        SaveFaultFile soul;
        soul.name = kzoChess::clsTourney::kSoulFile;
        soul.prepare = [](const std::filesystem::path& folder) {
            std::ofstream(folder / clsSoulLearning::kTourneyFile) << kNoGameTourney;
        };
        soul.sizeLimit = 16;  // a soul line is longer
        soul.workInFolder = true;
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string&) {
                const std::size_t before = capture_.text().size();
                learning_->LearnTourney();
                const std::vector<std::string> lines = Lines(capture_.text().substr(before));
                const int told =
                    CountToldWithReason(lines, dorvbase::clsFile::ErrorLine(fault.error).c_str(),
                                        "# cannot write soul.txt");
                return told == 1 && Count(lines, "#=================> ") == 0 ? 0 : 1;
            },
            soul);
        EXPECT_EQ(code, 0);
    }
}

// The candidates' soul file used to be emptied before each was written: a write that failed
// left a cut line, or none, where the last soul was.
TEST_F(SoulLearningTest, LearnTourneyReplacesTheSoulFileWholeOrNotAtAll) {
    Write(clsSoulLearning::kTourneyFile, kNoGameTourney);
    Write("soul.txt", "old soul\r\n");
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(12);  // no candidate's line fits
        learning_->LearnTourney();
        return 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read("soul.txt"), "old soul\r\n");

    learning_->LearnTourney();
    EXPECT_TRUE(std::regex_match(Read("soul.txt"), std::regex("9=[0-9]+( [0-9]+){15}")));
}

TEST(clsSoulLearning, DisplayNames) {
    EXPECT_STREQ(kzoChess::Players[0], "Velmora");
    for (int i = 1; i < kzoChess::kPlayerNames; ++i)
        EXPECT_EQ(std::string(kzoChess::Players[i]), "Player " + std::to_string(i));
}

TEST(clsSoulLearning, ComparePlayersByScoreAscending) {
    clsPlayer low("low", nullptr);
    clsPlayer high("high", nullptr);
    clsPlayer same("same", nullptr);
    low.SetScore(-2);
    high.SetScore(7);
    same.SetScore(-2);
    clsPlayer* slots[] = {&low, &high, &same};
    EXPECT_EQ(kzoChess::ComparePlayers(&slots[1], &slots[0]), 1);
    EXPECT_EQ(kzoChess::ComparePlayers(&slots[0], &slots[1]), -1);
    EXPECT_EQ(kzoChess::ComparePlayers(&slots[0], &slots[2]), 0);
    std::qsort(slots, 3, sizeof slots[0], kzoChess::ComparePlayers);
    EXPECT_EQ(slots[2], &high);
}

}  // namespace
