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
