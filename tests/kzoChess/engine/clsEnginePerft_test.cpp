// Tests of perft: the public positions with their known counts, with and without the
// population-count instruction; the fast last-ply count against make-and-test; divide lines
// and the depth limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "tests/kzoChess/helpers/OutputLines.h"

using dorvbase::clsString;
using kzoChess::clsEngine;

namespace {

struct PerftCase {
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// Kept small enough for a quick run under the sanitizers; the deep counts are checked by the
// perft benchmark.
const PerftCase kPerftCases[] = {
    {"", {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     {48, 2039, 97862, 4085603}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
};

// Restores the population-count setting when a test ends.
class PopCountGuard {
public:
    PopCountGuard() : saved_(kzoChess::bPopCntOk) {}
    ~PopCountGuard() { kzoChess::bPopCntOk = saved_; }

private:
    bool saved_;
};

}  // namespace

TEST(clsEnginePerft, KnownCountsWithAndWithoutPopCount) {
    PopCountGuard guard;
    auto engine = std::make_unique<clsEngine>();
    for (const bool hardware : {true, false}) {
        clsEngine::SetPopCount(hardware);
        SCOPED_TRACE(hardware ? "popcount instruction" : "byte table");
        for (const PerftCase& c : kPerftCases) {
            SCOPED_TRACE(c.fen);
            ASSERT_TRUE(engine->SetFEN(c.fen));
            for (std::size_t depth = 1; depth <= c.counts.size(); ++depth) {
                EXPECT_EQ(engine->Perft(static_cast<int>(depth), false), c.counts[depth - 1])
                    << "depth " << depth;
                EXPECT_EQ(engine->GetNodes(), c.counts[depth - 1]);
            }
        }
    }
}

TEST(clsEnginePerft, FastLastPlyAgreesWithMakeAndTest) {
    // Perft(2) counts the replies without making them; each child's Perft(1) makes and tests
    // them. Compared on the public positions and along random games from them.
    std::mt19937 random(2024);
    auto engine = std::make_unique<clsEngine>();
    auto child = std::make_unique<clsEngine>();
    for (const PerftCase& c : kPerftCases) {
        ASSERT_TRUE(engine->SetFEN(c.fen));
        for (int ply = 0; ply < 40; ++ply) {
            const clsString fen = engine->GetFEN();
            SCOPED_TRACE(fen.c_str());
            const std::uint64_t fast = engine->Perft(2, false);
            std::vector<clsString> legal;
            const clsEngine::clsSimpleNode* root = engine->GetRootNode();
            for (const clsEngine::clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
                if (!(m->flags_ & clsEngine::kRemoved))
                    legal.push_back(engine->FormatMove(m, false));
            std::uint64_t slow = 0;
            for (const clsString& move : legal) {
                ASSERT_TRUE(child->SetFEN(fen));
                ASSERT_EQ(child->UserMove(move), 1);
                slow += child->Perft(1, false);
            }
            EXPECT_EQ(fast, slow);
            if (legal.empty()) break;
            ASSERT_EQ(engine->UserMove(legal[random() % legal.size()]), 1);
        }
    }
}

TEST(clsEnginePerft, DivideLines) {
    auto engine = std::make_unique<clsEngine>();
    OutputLines output;
    ASSERT_TRUE(engine->SetFEN(""));
    EXPECT_EQ(engine->Perft(2, true), 400u);
    const std::vector<std::string> lines = output.Take();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "Ng1-h3 20");
    EXPECT_EQ(lines[15], "Pe2-e4 20");

    EXPECT_EQ(engine->Perft(3, true), 8902u);
    const std::vector<std::string> deeper = output.Take();
    ASSERT_EQ(deeper.size(), 20u);
    EXPECT_EQ(deeper[15], "Pe2-e4 600");

    EXPECT_EQ(engine->Perft(1, true), 20u);  // no line below depth 2
    EXPECT_TRUE(output.Take().empty());
}

TEST(clsEnginePerft, DepthLimits) {
    auto engine = std::make_unique<clsEngine>();
    OutputLines output;
    ASSERT_TRUE(engine->SetFEN(""));
    EXPECT_EQ(engine->Perft(0, false), 0u);
    EXPECT_EQ(engine->Perft(-3, true), 0u);
    EXPECT_EQ(engine->GetNodes(), 0u);
    EXPECT_TRUE(output.Take().empty());

    // Deeper than the node array can hold: refused with a remark, nothing written past it.
    EXPECT_EQ(engine->Perft(127, false), 0u);
    const std::vector<std::string> remarks = output.Take();
    ASSERT_EQ(remarks.size(), 1u);
    EXPECT_EQ(remarks[0], "# perft depth 127 refused: at most 126");
    EXPECT_EQ(engine->GetMaxDepth(), 128);
}

TEST(clsEnginePerft, UnusualKings) {
    struct Case {
        const char* fen;
        std::vector<std::uint64_t> counts;
    };
    const Case cases[] = {
        // No white king: every white move is legal; black's king moves as usual.
        {"4k3/8/8/8/8/8/4P3/8 w - -", {2, 10, 10}},
        {"8/8/8/8/8/8/8/8 w - -", {0, 0}},
        // The side to move can take the king: such a position counts nothing.
        {"4k3/8/8/8/8/8/8/4RK2 w - -", {0, 0, 0}},
        // Two white kings: the lowest one is the one tested.
        {"4k3/8/8/8/8/8/8/K6K w - -", {6, 30}},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        for (std::size_t depth = 1; depth <= c.counts.size(); ++depth)
            EXPECT_EQ(engine->Perft(static_cast<int>(depth), false), c.counts[depth - 1])
                << "depth " << depth;
    }
}
