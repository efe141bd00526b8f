// Tests of the evaluation (exact values of the terms, the lone-king cases, a missing king) and
// of the game-end tests: insufficient material, stalemate and mate.
#include <gtest/gtest.h>

#include <memory>

#include "kzoChess/engine/clsEngine.h"

using kzoChess::clsEngine;

namespace {

// A fresh engine per position: the evaluation's rank masks follow the side to move of the
// position a new position replaces, which is the start position here.
std::unique_ptr<clsEngine> EngineAt(const char* fen) {
    auto engine = std::make_unique<clsEngine>();
    EXPECT_TRUE(engine->SetFEN(fen));
    return engine;
}

}  // namespace

TEST(clsEngineEvaluate, ScoresWithTheDefaultSoul) {
    struct Case {
        const char* name;
        const char* fen;
        int score;
    };
    const Case cases[] = {
        // Rooks term 64, pawns against pieces -8; everything else cancels out.
        {"start position", "", 56},
        {"king against king, white to move", "4k3/8/8/8/8/8/8/4K3 w - -", -52},
        {"king against king, black to move", "4k3/8/8/8/8/8/8/4K3 b - -", -52},
        {"bishop side to move", "4k3/8/8/8/8/8/8/2B1K3 w - -", -52},
        {"knight side to move", "4k3/8/8/8/8/8/8/1N2K3 w - -", -52},
        // Bare king to move: the ordinary terms (misplaced bishop 5, rooks 64, pieces 2).
        {"bare king to move", "4k3/8/8/8/8/8/8/2B1K3 b - -", 71},
        {"two knights", "4k3/8/8/8/8/8/8/1N2KN2 w - -", -52},
        {"two bishops of one colour", "4k3/8/8/8/8/4B3/8/2B1K3 w - -", -52},
        // Driven into a corner: area 50, bonus 5, edge 5, kings close 5, corner 20.
        {"queen and rook, king in the corner", "7k/8/6K1/8/8/8/R7/1Q6 w - -", 85},
        {"queen and rook, king in the middle", "8/8/8/4k3/8/8/R7/1Q2K3 w - -", -35},
        {"bishops of both colours", "8/8/8/4k3/8/8/8/2B1KB2 w - -", -35},
        {"bishop and knight", "8/8/8/4k3/8/8/8/1NB1K3 w - -", -35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineAt(c.fen)->Evaluate(), c.score);
    }
}

TEST(clsEngineEvaluate, TermsAreSeenFromTheSideToMove) {
    // A position and its colour mirror (ranks flipped, colours and side exchanged) score the
    // same where no rook stands on rank 2 or 7 (the rank masks are not mirrored).
    const char* const pairs[][2] = {
        {"r3k2r/pp3ppp/2n1b3/3pP3/1b1P4/2N2N2/PP3PPP/R2QKB1R w KQkq -",
         "r2qkb1r/pp3ppp/2n2n2/1B1p4/3Pp3/2N1B3/PP3PPP/R3K2R b KQkq -"},
        {"6k1/5ppp/8/3P4/8/8/5PPP/6K1 w - -", "6k1/5ppp/8/8/3p4/8/5PPP/6K1 b - -"},
        {"4k3/8/8/8/8/6K1/8/3QR3 w - -", "3qr3/8/6k1/8/8/8/8/4K3 b - -"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(EngineAt(pair[0])->Evaluate(), EngineAt(pair[1])->Evaluate());
    }
}

TEST(clsEngineEvaluate, PassedAndDoubledPawns) {
    // Only pawns change between the two positions of each pair, so the difference of the
    // scores is the pawn term: passed pawns weigh 5, doubled pawns 8 (Simple5).
    struct Case {
        const char* name;
        const char* base;
        const char* changed;
        int difference;
    };
    const Case cases[] = {
        {"an own passed pawn", "4k3/1p6/8/8/8/8/P1P5/4K3 w - -", "4k3/1p6/8/8/8/8/P6P/4K3 w - -",
         5},
        {"the opponent's passed pawn", "4k3/1p6/8/8/8/8/P1P5/4K3 b - -",
         "4k3/1p6/8/8/8/8/P6P/4K3 b - -", -5},
        {"doubled own pawns", "4k3/1p6/8/8/8/8/PP6/4K3 w - -", "4k3/1p6/8/8/8/P7/P7/4K3 w - -", -8},
        // Passed pawns are counted by file: two on one file count as none.
        {"doubled passed pawns", "4k3/7p/8/8/8/8/PP6/4K3 w - -", "4k3/7p/8/8/8/P7/P7/4K3 w - -",
         -10 - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EngineAt(c.changed)->Evaluate() - EngineAt(c.base)->Evaluate(), c.difference);
    }
}

TEST(clsEngineEvaluate, MissingKingIsSound) {
    // No table is read for a king that is not there; the search copes as well.
    for (const char* fen : {"8/8/8/8/8/8/PPP5/8 w - -", "4k3/pppppppp/8/8/8/8/PPP5/8 w - -",
                            "8/8/8/8/8/8/8/4K3 w - -", "4k3/8/8/8/8/8/8/8 w - -"}) {
        SCOPED_TRACE(fen);
        auto engine = EngineAt(fen);
        engine->Evaluate();
        std::uint64_t nodes = 0;
        engine->Compute(3, nodes);
    }
    EXPECT_EQ(EngineAt("8/8/8/8/8/8/8/4K3 w - -")->Evaluate(), -52);
}

TEST(clsEngineEvaluate, GameEnd) {
    struct Case {
        const char* name;
        const char* fen;
        int result;
        bool over;
        int winner;
    };
    const Case cases[] = {
        {"start", "", 1, false, 0},
        {"king against king", "4k3/8/8/8/8/8/8/4K3 b - -", 0x2200, true, 0},
        {"king and bishop against king", "4k3/8/8/8/8/8/8/2B1K3 b - -", 0x2200, true, 0},
        {"king and knight against king", "4k3/8/8/8/8/8/8/1N2K3 w - -", 0x2200, true, 0},
        {"two knights play on", "4k3/8/8/8/8/8/8/1N2KN2 w - -", 1, false, 0},
        {"fool's mate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", 26, true, -1},
        {"back-rank mate of black", "3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 22, true, 1},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - -", 0x1200, true, 0},
        // The only way out of the check takes the checking pawn en passant.
        {"en passant saves", "7k/8/2p5/Ppp5/K7/7r/8/8 w - b6", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto engine = EngineAt(c.fen);
        EXPECT_EQ(engine->GetResult(), c.result);
        int winner = 7;
        EXPECT_EQ(engine->GetWinner(winner), c.over);
        EXPECT_EQ(winner, c.winner);
        EXPECT_EQ(engine->IsMaterialDraw(), c.result == 0x2200);
    }
}
