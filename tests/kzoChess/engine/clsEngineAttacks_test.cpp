// Tests of the attack tables (edges without wrapping), the square-attack test and bit
// counting with and without the processor instruction.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/Chess.h"

using kzoChess::clsEngine;

namespace {

// ORs the one-bit word Sq gives for each name into one bitboard; an empty list gives 0.
std::uint64_t Squares(std::initializer_list<const char*> names) {
    std::uint64_t word = 0;
    for (const char* name : names) word |= Sq(name);
    return word;
}

// Maps a name to the index GetSquareIndex finds for its single bit; by the last test h1 is 0, a1
// is 7 and a8 is 63.
int Index(const char* name) {
    return clsEngine::GetSquareIndex(Sq(name));
}

}  // namespace

TEST(clsEngineAttacks, TablesStopAtTheEdges) {
    // The attack tables are static, filled once, and must be ready before any lookup below.
    EXPECT_TRUE(clsEngine::bStaticInitialized);
    EXPECT_EQ(clsEngine::kingSquares[Index("h1")], Squares({"g1", "g2", "h2"}));
    EXPECT_EQ(clsEngine::knightSquares[Index("a1")], Squares({"b3", "c2"}));
    EXPECT_EQ(clsEngine::knightSquares[Index("h8")], Squares({"g6", "f7"}));
    // Row 0 holds white pawn captures and row 1 black ones; a2 yields only b3 because nothing
    // wraps past the a-file.
    EXPECT_EQ(clsEngine::pawnAttacks[0][Index("a2")], Squares({"b3"}));
    EXPECT_EQ(clsEngine::pawnAttacks[0][Index("e4")], Squares({"d5", "f5"}));
    EXPECT_EQ(clsEngine::pawnAttacks[1][Index("h7")], Squares({"g6"}));
    EXPECT_EQ(clsEngine::pyramids[Index("a1")],
              Squares({"a1", "b1", "c1", "a2", "b2", "c2", "a3", "b3"}));
    EXPECT_EQ(clsEngine::BitsCount(clsEngine::pyramids[Index("e4")]), 21);

    // Rays: 1 north, 2 east, 3 west, 4 south, 5 NE, 6 SE, 7 NW, 8 SW; 9, 10 and 0 unions.
    const int d4 = Index("d4");
    EXPECT_EQ(clsEngine::slides[1 * 64 + d4], Squares({"d5", "d6", "d7", "d8"}));
    EXPECT_EQ(clsEngine::slides[2 * 64 + d4], Squares({"e4", "f4", "g4", "h4"}));
    EXPECT_EQ(clsEngine::slides[3 * 64 + d4], Squares({"c4", "b4", "a4"}));
    EXPECT_EQ(clsEngine::slides[4 * 64 + d4], Squares({"d3", "d2", "d1"}));
    EXPECT_EQ(clsEngine::slides[5 * 64 + d4], Squares({"e5", "f6", "g7", "h8"}));
    EXPECT_EQ(clsEngine::slides[6 * 64 + d4], Squares({"e3", "f2", "g1"}));
    EXPECT_EQ(clsEngine::slides[7 * 64 + d4], Squares({"c5", "b6", "a7"}));
    EXPECT_EQ(clsEngine::slides[8 * 64 + d4], Squares({"c3", "b2", "a1"}));
    // The rook lines from d4 hold 4+3+3+4 = 14 squares and the diagonals 4+3+3+3 = 13; ray 0 is
    // their union.
    EXPECT_EQ(clsEngine::BitsCount(clsEngine::slides[9 * 64 + d4]), 14);
    EXPECT_EQ(clsEngine::BitsCount(clsEngine::slides[10 * 64 + d4]), 13);
    EXPECT_EQ(clsEngine::slides[d4],
              clsEngine::slides[9 * 64 + d4] | clsEngine::slides[10 * 64 + d4]);
}

// Each case gives a position, the square tested, whether the attacker side is reversed, and the
// expected result.
TEST(clsEngineAttacks, IsInCheck) {
    struct Case {
        const char* fen;
        const char* square;
        bool reversed;
        bool attacked;
    };
    const Case cases[] = {
        {"4r3/8/8/8/8/8/8/4K3 w - -", "e1", false, true},
        {"4r3/8/8/8/4P3/8/8/4K3 w - -", "e1", false, false},
        {"4r3/8/8/8/4n3/8/8/4K3 w - -", "e1", false, false},   // the knight blocks
        {"4k3/8/8/b7/1p6/8/8/4K3 w - -", "e1", false, false},  // own pawn blocks the bishop
        {"4k3/8/8/b7/8/8/8/4K3 w - -", "e1", false, true},
        {"4k3/8/8/3p4/4K3/8/8/8 w - -", "e4", false, true},
        {"4k3/8/8/5p2/4K3/8/8/8 w - -", "e4", false, true},
        {"4k3/8/8/4p3/4K3/8/8/8 w - -", "e4", false, false},
        {"4k3/8/8/8/4K3/3p4/8/8 w - -", "e4", false, false},
        {"4k3/8/8/8/4K3/5p2/8/8 w - -", "e4", false, false},
        {"4k3/8/8/8/8/8/3q4/4K3 w - -", "e1", false, true},  // queen next to the king
        {"8/8/8/8/8/8/3k4/4K3 w - -", "e1", false, true},    // king next to the king
        {"4k3/8/8/8/8/2n5/8/4K3 w - -", "e1", false, false},
        {"4k3/8/8/8/8/3n4/8/4K3 w - -", "e1", false, true},
        {"4k3/8/8/8/8/8/8/R3K3 w - -", "e8", true, false},
        {"4k3/8/8/8/8/8/8/4R1K1 w - -", "e8", true, true},   // reversed: own rook attacks
        {"4k3/8/8/8/8/8/8/4R1K1 b - -", "e8", false, true},  // the same seen from black
        {"4k3/8/8/8/8/8/3P4/8 b - -", "e3", false, true},    // white pawn attacks e3
        {"8/8/8/8/8/8/8/8 w - -", "e1", false, false},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        // IsInCheck takes the square as a one-bit word, not as an index.
        EXPECT_EQ(engine->IsInCheck(Sq(c.square), c.reversed), c.attacked);
    }
    EXPECT_FALSE(engine->IsInCheck(0));  // a missing king is never attacked
}

// CheckSlide is true only when the first occupied square met along the ray from the start index
// lies in the given set. From d1, the king on e1 is met before h1; from e1, the pawn on b4 is met
// before a5; from c3, b4 is met first and is in the set.
TEST(clsEngineAttacks, CheckSlideFindsTheNearestPieceOfEachRay) {
    auto engine = std::make_unique<clsEngine>();
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/b7/1p6/8/8/R3K2r w - -"));
    EXPECT_TRUE(engine->CheckSlide(Index("e1"), 1, Sq("h1")));   // rook h1 along the rank
    EXPECT_FALSE(engine->CheckSlide(Index("d1"), 1, Sq("h1")));  // the king e1 in the way
    EXPECT_FALSE(engine->CheckSlide(Index("e1"), 5, Sq("a5")));  // pawn b4 in the way
    EXPECT_TRUE(engine->CheckSlide(Index("c3"), 5, Sq("a5") | Sq("b4")));
    // A set with no square on the ray gives false.
    EXPECT_FALSE(engine->CheckSlide(Index("e1"), 1, Sq("a5")));
}

TEST(clsEngineAttacks, BitCountsAgreeWithAndWithoutTheInstruction) {
    // bPopCntOk is global, so it is saved and restored by hand to keep later tests on their own
    // setting.
    const bool saved = kzoChess::bPopCntOk;
    // 0x5555AAAA0F0F00FF has 8 bits in each 16-bit group (5555, AAAA, 0F0F, 00FF), 32 in all.
    const std::uint64_t words[] = {0, 1, 0x8000000000000000ULL, ~0ULL, 0x5555AAAA0F0F00FFULL};
    const int counts[] = {0, 1, 1, 64, 32};
    for (const bool hardware : {true, false}) {
        clsEngine::SetPopCount(hardware);
        // Asking for the instruction turns it on only where PopCntOk reports it, and both paths
        // must count alike.
        EXPECT_EQ(kzoChess::bPopCntOk, hardware && clsEngine::PopCntOk());
        for (int i = 0; i < 5; ++i) EXPECT_EQ(clsEngine::BitsCount(words[i]), counts[i]);
    }
    kzoChess::bPopCntOk = saved;

    EXPECT_EQ(clsEngine::GetSquareIndex(Sq("h1")), 0);
    EXPECT_EQ(clsEngine::GetSquareIndex(Sq("a1")), 7);
    EXPECT_EQ(clsEngine::GetSquareIndex(Sq("a8")), 63);
    // An empty word has no bit to find and gives -1.
    EXPECT_EQ(clsEngine::GetSquareIndex(0), -1);
}
