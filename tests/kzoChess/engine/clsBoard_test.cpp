// Tests of the board record's keys: the fixed book hash, the incrementally kept piece hash
// and the position key.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "kzoChess/engine/clsBoard.h"
#include "kzoChess/engine/clsEngine.h"

using dorvbase::clsString;
using kzoChess::clsBoard;
using kzoChess::clsEngine;

TEST(clsBoard, ConstructsEmptyWithKeys) {
    const clsBoard b;
    for (const std::uint64_t word : b.word_) EXPECT_EQ(word, 0u);
    EXPECT_EQ(b.side_, 0);
    EXPECT_EQ(b.hash_, 0u);
    EXPECT_TRUE(clsBoard::bZobristOk);
    EXPECT_NE(clsBoard::zob[0], clsBoard::zob[1]);
}

TEST(clsBoard, BookHashIsFixed) {
    auto engine = std::make_unique<clsEngine>();
    ASSERT_TRUE(engine->SetFEN(""));
    EXPECT_EQ(engine->GetBookHash(), 0x9F1EB9923BA0402FULL);
    ASSERT_EQ(engine->UserMove("e2e4"), 1);
    EXPECT_EQ(engine->GetBookHash(), 0x98A8776C1A9B3E65ULL);
    ASSERT_TRUE(engine->SetFEN("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"));
    EXPECT_EQ(engine->GetBookHash(), 0xA6A9C39E176723B9ULL);
}

TEST(clsBoard, IncrementalHashMatchesRebuild) {
    // Random legal games from positions without castling rights (whose loss the incremental
    // hash does not follow): captures, en passant and promotions included.
    const char* const starts[] = {
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -",
    };
    std::mt19937 random(12345);
    auto engine = std::make_unique<clsEngine>();
    for (const char* fen : starts) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(engine->SetFEN(fen));
        for (int ply = 0; ply < 120; ++ply) {
            engine->Perft(1, false);
            const clsEngine::clsSimpleNode* root = engine->GetRootNode();
            std::vector<const clsEngine::clsMove*> legal;
            for (const clsEngine::clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
                if (!(m->flags_ & clsEngine::kRemoved)) legal.push_back(m);
            if (legal.empty()) break;
            const clsString move = engine->FormatMove(legal[random() % legal.size()], false);
            ASSERT_EQ(engine->UserMove(move), 1) << move.c_str();
            const std::uint64_t kept = engine->GetHash();
            EXPECT_EQ(engine->BuildHash(), kept) << "after " << move.c_str();
        }
    }
}

TEST(clsBoard, PositionKeyFollowsThePosition) {
    auto engine = std::make_unique<clsEngine>();
    const auto keyAfter = [&engine](std::initializer_list<const char*> moves) {
        EXPECT_TRUE(engine->SetFEN(""));
        for (const char* move : moves) EXPECT_EQ(engine->UserMove(move), 1) << move;
        return engine->GetCurrentBoard().GetHash();
    };
    const std::uint64_t a = keyAfter({"g1f3", "g8f6", "b1c3"});
    EXPECT_EQ(keyAfter({"b1c3", "g8f6", "g1f3"}), a);  // transposition
    EXPECT_NE(keyAfter({"b1c3", "g8f6", "g1f3", "b8c6"}), a);
    EXPECT_EQ(keyAfter({"g1f3", "g8f6", "f3g1", "f6g8"}), keyAfter({}));  // a repetition
    // The same placement without the en-passant square.
    EXPECT_NE(keyAfter({"e2e4"}), keyAfter({"e2e4", "g8f6", "g1f3", "f6g8", "f3g1"}));

    // The same placement with the other side to move, or other rights, is another position.
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/R3K3 w Q -"));
    const std::uint64_t white = engine->GetCurrentBoard().GetHash();
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/R3K3 b Q -"));
    EXPECT_NE(engine->GetCurrentBoard().GetHash(), white);
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/R3K3 w - -"));
    EXPECT_NE(engine->GetCurrentBoard().GetHash(), white);
}

// The repetition key compares positions as the rules of a repetition do: the castling rights
// held, not the squares the board keeps of them, and the en-passant square only where a pawn
// can take there; a board set from a FEN and the same board reached by moves have one key.
TEST(clsBoard, RepetitionKeyComparesPositionsAsTheRulesDo) {
    struct Side {
        const char* fen;
        std::vector<const char*> moves;
    };
    struct Case {
        const char* name;
        Side a, b;
        bool same;
    };
    const char* const rooks = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const Case cases[] = {
        {"rights lost by the kings' moves",
         {rooks, {"e1e2", "e8e7", "e2e1", "e7e8"}},
         {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", {}},
         true},
        {"rights lost by the rooks' moves",
         {rooks, {"h1g1", "h8g8", "g1h1", "g8h8"}},
         {"r3k2r/8/8/8/8/8/8/R3K2R w Qq - 0 1", {}},
         true},
        {"other rights", {rooks, {}}, {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", {}}, false},
        {"an en-passant square no pawn can take",
         {"", {"e2e4"}},
         {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", {}},
         true},
        {"an en-passant capture",
         {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", {"e2e4"}},
         {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", {}},
         false},
        {"an en-passant capture on the edge",
         {"4k3/8/8/8/6p1/8/7P/4K3 w - - 0 1", {"h2h4"}},
         {"4k3/8/8/8/6pP/8/8/4K3 b - - 0 1", {}},
         false},
        // Next to the pawn in the bits, not on the board.
        {"no pawn beside the h-pawn",
         {"4k3/8/8/8/8/p7/7P/4K3 w - - 0 1", {"h2h4"}},
         {"4k3/8/8/8/7P/p7/8/4K3 b - - 0 1", {}},
         true},
        {"no pawn beside the a-pawn",
         {"4k3/8/8/7p/8/8/P7/4K3 w - - 0 1", {"a2a4"}},
         {"4k3/8/8/7p/P7/8/8/4K3 b - - 0 1", {}},
         true},
        {"the other side to move",
         {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", {}},
         {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", {}},
         false},
    };
    auto engine = std::make_unique<clsEngine>();
    const auto keyOf = [&engine](const Side& side) {
        EXPECT_TRUE(engine->SetFEN(side.fen));
        for (const char* move : side.moves) EXPECT_EQ(engine->UserMove(move), 1) << move;
        return engine->GetCurrentBoard().GetRepetitionKey();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyOf(c.a) == keyOf(c.b), c.same);
    }
}
