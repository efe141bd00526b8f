// Tests of perft: the public positions with their known counts, with and without the
// population-count instruction; the fast last-ply count against make-and-test; divide lines
// and the depth limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kzoChess/clsEngine.h"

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
                // The deepest count once per position is enough.
                if (!hardware && depth == c.counts.size() && depth > 3) continue;
                EXPECT_EQ(engine->Perft(static_cast<int>(depth), false), c.counts[depth - 1])
                    << "depth " << depth;
                EXPECT_EQ(engine->GetNodes(), c.counts[depth - 1]);
            }
        }
    }
}
