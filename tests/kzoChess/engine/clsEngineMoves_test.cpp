// Tests of move generation: the exact order of the lists (phases, pieces, rays, promotions),
// en passant from the previous move, castling conditions and the legality filter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/Chess.h"
#include "support/Texts.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using clsMove = kzoChess::clsEngine::clsMove;

namespace {

class clsEngineMoves : public ::testing::Test {
protected:
    // Sets the position and generates its whole list at the root.
    std::vector<std::string> Generate(const char* fen, bool longForm = false) {
        EXPECT_TRUE(engine_->SetFEN(fen));
        engine_->SetPreviousMove();
        engine_->MakeAllMoves();
        return Texts(longForm);
    }

    std::vector<std::string> Texts(bool longForm) const {
        std::vector<std::string> texts;
        const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
        for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
            texts.push_back(Text(engine_->FormatMove(m, longForm)));
        return texts;
    }

    // The moves of the list whose text starts with the prefix, in list order.
    static std::vector<std::string> Starting(const std::vector<std::string>& texts,
                                             const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& t : texts)
            if (t.compare(0, prefix.size(), prefix) == 0) found.push_back(t);
        return found;
    }

    static bool Contains(const std::vector<std::string>& texts, const std::string& move) {
        for (const std::string& t : texts)
            if (t == move) return true;
        return false;
    }

    std::unique_ptr<clsEngine> engine_ = std::make_unique<clsEngine>();
};

}  // namespace

TEST_F(clsEngineMoves, StartPositionOrder) {
    EXPECT_TRUE(engine_->SetFEN(""));
    EXPECT_EQ(Text(engine_->GetRootMoves(false)),
              "g1h3 g1f3 b1c3 b1a3 h2h3 g2g3 f2f3 e2e3 d2d3 c2c3 b2b3 a2a3 "
              "h2h4 g2g4 f2f4 e2e4 d2d4 c2c4 b2b4 a2a4 ");
    EXPECT_EQ(Text(engine_->GetRootMoves(true)).substr(0, 28), "Ng1-h3 Ng1-f3 Nb1-c3 Nb1-a3 ");
    const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
    ASSERT_EQ(root->count_, 20);
    EXPECT_EQ(root->first_[12].flags_, clsEngine::kDoubleStep);  // h2h4
    EXPECT_EQ(root->first_[11].flags_, 0);
    EXPECT_EQ(root->first_[20].flags_ & clsEngine::kRemoved, clsEngine::kRemoved);  // end mark
}

TEST_F(clsEngineMoves, PromotionOrderAndValues) {
    const std::vector<std::string> texts = Generate("3r4/4P3/8/8/8/8/8/K6k w - -");
    EXPECT_EQ(Starting(texts, "e7"),
              (std::vector<std::string>{"e7d8q", "e7d8n", "e7d8b", "e7d8r", "e7e8q", "e7e8n",
                                        "e7e8b", "e7e8r"}));
    const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
    const int values[] = {835 + 500, 198 + 500, 198 + 500, 395 + 500, 835, 198, 198, 395};
    int seen = 0;
    for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
        if (m->from_ == Sq("e7")) {
            EXPECT_EQ(m->order_, values[seen++]);
        }
    EXPECT_EQ(seen, 8);
    EXPECT_EQ(root->first_[0].pieces_, kzoChess::kPawn | kzoChess::kRook << 4);
}

TEST_F(clsEngineMoves, SliderRayOrder) {
    // Rook: captures east, north, west, south; quiet moves east, west, north, south.
    EXPECT_EQ(Starting(Generate("4k3/8/3p4/8/1p1R2p1/8/3p4/4K3 w - -"), "d4"),
              (std::vector<std::string>{"d4g4", "d4d6", "d4b4", "d4d2", "d4f4", "d4e4", "d4c4",
                                        "d4d5", "d4d3"}));
    // Bishop: captures south-west, north-west, north-east, south-east; quiet moves south-west,
    // north-west, south-east, north-east.
    EXPECT_EQ(
        Starting(Generate("4k3/8/1p3p2/8/3B4/8/1p3p2/4K3 w - -"), "d4"),
        (std::vector<std::string>{"d4b2", "d4b6", "d4f6", "d4f2", "d4c3", "d4c5", "d4e3", "d4e5"}));
    // A queen runs through the rook generator, then the bishop generator; quiet targets of a
    // ray lowest index first.
    EXPECT_EQ(Starting(Generate("4k3/8/8/8/8/8/8/Q3K3 w - -"), "a1"),
              (std::vector<std::string>{"a1d1", "a1c1", "a1b1", "a1a2", "a1a3", "a1a4", "a1a5",
                                        "a1a6", "a1a7", "a1a8", "a1b2", "a1c3", "a1d4", "a1e5",
                                        "a1f6", "a1g7", "a1h8"}));
}

TEST_F(clsEngineMoves, PhasesMatchTheWholeList) {
    const char* kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
    const std::vector<std::string> all = Generate(kiwipete, true);

    ASSERT_TRUE(engine_->SetFEN(kiwipete));
    engine_->SetPreviousMove();
    std::vector<std::vector<std::string>> phases;
    int before = 0;
    for (int phase = 0; phase <= 6; ++phase) {
        const int count = engine_->MakeMoves(phase);
        const std::vector<std::string> texts = Texts(true);
        phases.emplace_back(texts.begin() + before, texts.begin() + count);
        EXPECT_EQ(engine_->GetCurrentNode()->cursor_ - engine_->GetRootNode()->first_, before);
        before = count;
    }
    EXPECT_TRUE(phases[6].empty());

    // Pieces per phase: 0 pawn captures; 1 knight then bishop captures; 2 rook captures
    // (none here); 3 queen and king captures (only the queen's here); 4 quiet knights,
    // bishops, rooks; 5 quiet queen, pawns, king, castling.
    const std::string letters[] = {"P", "NB", "", "Q", "NBR", "QPK"};
    for (int phase = 0; phase <= 5; ++phase) {
        SCOPED_TRACE(phase);
        std::string order;
        for (const std::string& t : phases[phase]) {
            EXPECT_EQ(t[3] == 'x', phase <= 3) << t;
            if (order.empty() || order.back() != t[0]) order += t[0];
        }
        EXPECT_EQ(order, letters[phase]);
    }
    EXPECT_EQ(phases[5].back(), "Ke1-c1");  // castling ends the list, h-side first
    EXPECT_EQ(phases[5][phases[5].size() - 2], "Ke1-g1");

    // The whole list: the same moves with quiet king moves before quiet pawn moves.
    std::vector<std::string> expected;
    for (int phase = 0; phase <= 4; ++phase)
        expected.insert(expected.end(), phases[phase].begin(), phases[phase].end());
    for (const char piece : {'Q', 'K', 'P'})
        for (const std::string& t : phases[5])
            if (t[0] == piece && t != "Ke1-g1" && t != "Ke1-c1") expected.push_back(t);
    expected.push_back("Ke1-g1");
    expected.push_back("Ke1-c1");
    EXPECT_EQ(all, expected);
}

TEST_F(clsEngineMoves, EnPassantFromThePreviousMove) {
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/2p1p3/8/3P4/4K3 w - -"));
    ASSERT_EQ(engine_->UserMove("d2d4"), 1);
    EXPECT_EQ(engine_->GetCurrentBoard().enPassant_, Sq("d3"));
    engine_->Perft(1, false);  // regenerates the root list of the new position

    const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
    const clsMove& previous = *(root - 1)->cursor_;
    EXPECT_EQ(previous.flags_, clsEngine::kDoubleStep);
    EXPECT_EQ(previous.from_, Sq("d2"));
    EXPECT_EQ(previous.to_, Sq("d4"));
    EXPECT_EQ(previous.extra_, Sq("d3"));

    // Both neighbours take, the one towards the a-file first.
    ASSERT_GE(root->count_, 2);
    for (int i = 0; i < 2; ++i) {
        const clsMove& m = root->first_[i];
        EXPECT_EQ(m.from_, Sq(i == 0 ? "c4" : "e4"));
        EXPECT_EQ(m.to_, Sq("d3"));
        EXPECT_EQ(m.extra_, Sq("d4"));
        EXPECT_EQ(m.flags_, clsEngine::kEnPassant);
        EXPECT_EQ(m.order_, 105);
        EXPECT_EQ(m.pieces_, kzoChess::kPawn | kzoChess::kPawn << 4);
    }
    EXPECT_EQ(Text(engine_->FormatMove(&root->first_[0], true)), "Pc4xPd3");

    // Taking it removes the pawn that moved.
    ASSERT_EQ(engine_->UserMove("e4d3"), 1);
    EXPECT_EQ(engine_->GetCurrentBoard().pawnCount_[0], 0);
    EXPECT_EQ(Text(engine_->GetFEN()), "4k3/8/8/8/2p5/3p4/8/4K3 w - -");
}

TEST_F(clsEngineMoves, EnPassantSquareWithoutItsPawnGivesNoCapture) {
    // The FEN names e3, but no white pawn stands on e4: taking "it" would corrupt the board.
    const std::vector<std::string> texts = Generate("4k3/8/8/8/3p4/8/8/4K3 b - e3");
    EXPECT_FALSE(Contains(texts, "d4e3"));
    EXPECT_EQ(engine_->Perft(2, false), 29u);
    EXPECT_EQ(Text(engine_->GetFEN()), "4k3/8/8/8/3p4/8/8/4K3 b - e3");
}

TEST_F(clsEngineMoves, CastlingConditions) {
    struct Case {
        const char* fen;
        bool kingSide;   // generated
        bool queenSide;  // generated
        bool kingLegal;  // kept by RemoveIllegalMoves
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", true, true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", true, true, true},
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ -", false, false, false},  // in check
        {"4k3/5r2/8/8/8/8/8/R3K2R w KQ -", false, true, false},   // f1 attacked
        {"4k3/6r1/8/8/8/8/8/R3K2R w KQ -", true, true, false},    // only g1 attacked
        {"4k3/1r6/8/8/8/8/8/R3K2R w KQ -", true, true, true},     // b1 may be attacked
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ -", false, true, false},    // g1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w Q -", false, true, false},      // no right
        {"4k3/8/8/8/8/8/8/4K3 w KQ -", false, false, false},      // right without rooks
        {"4k3/8/8/8/8/8/8/4K2N w K -", false, false, false},      // right, but a knight
        {"4k3/8/8/8/8/8/8/R4K1R w KQ -", false, false, false},    // king not on e1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const std::vector<std::string> texts = Generate(c.fen);
        const std::string rank = c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? "1" : "8";
        EXPECT_EQ(Contains(texts, "e" + rank + "g" + rank), c.kingSide);
        EXPECT_EQ(Contains(texts, "e" + rank + "c" + rank), c.queenSide);
        engine_->RemoveIllegalMoves();
        EXPECT_EQ(Contains(Texts(false), "e" + rank + "g" + rank), c.kingLegal);
    }
}

TEST_F(clsEngineMoves, RemoveIllegalMoves) {
    // Fool's mate: no legal move, an empty list.
    Generate("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
    EXPECT_GT(engine_->GetRootNode()->count_, 0);
    EXPECT_EQ(engine_->RemoveIllegalMoves(), 0);
    EXPECT_EQ(engine_->GetRootNode()->count_, 0);

    // A pinned knight: its moves go, the rest stay in order.
    Generate("4k3/4r3/8/8/8/8/4N3/4K3 w - -");
    EXPECT_EQ(engine_->RemoveIllegalMoves(), 4);
    EXPECT_EQ(Texts(false), (std::vector<std::string>{"e1f1", "e1d1", "e1f2", "e1d2"}));
    EXPECT_EQ(Text(engine_->GetFEN()), "4k3/4r3/8/8/8/8/4N3/4K3 w - -");
}

TEST_F(clsEngineMoves, NodeInformation) {
    Generate("4k3/8/8/8/8/8/8/r3K3 w - -");
    const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
    EXPECT_EQ(root->kingSquare_, Sq("e1"));
    EXPECT_EQ(root->kingZone_, clsEngine::kingSquares[3]);
    EXPECT_EQ(root->inCheck_, 1);

    Generate("4k3/8/8/8/8/8/8/1r1NK3 w - -");  // the knight blocks the rook
    root = engine_->GetRootNode();
    EXPECT_EQ(root->inCheck_, 0);
    EXPECT_EQ(root->dangerLines_, Sq("e1") | clsEngine::slides[9 * 64 + 3]);

    Generate("8/8/8/8/8/8/8/4R3 w - -");  // no white king: nothing to look up
    root = engine_->GetRootNode();
    EXPECT_EQ(root->kingSquare_, 0u);
    EXPECT_EQ(root->kingZone_, 0u);
    EXPECT_EQ(root->inCheck_, 0);
    EXPECT_EQ(root->count_, 14);
}

TEST_F(clsEngineMoves, SortsDescending) {
    Generate("3r4/4P3/8/8/8/8/8/K6k w - -");
    engine_->SortMovesDesc();
    const clsEngine::clsSimpleNode* root = engine_->GetRootNode();
    for (const clsMove* m = root->first_ + 1; m != root->first_ + root->count_; ++m)
        EXPECT_GE((m - 1)->order_, m->order_);
    EXPECT_EQ(Text(engine_->FormatMove(root->first_, false)), "e7d8q");
}
