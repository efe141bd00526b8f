// Tests of the position model: FEN in and out (lenient letters, counters, EPD operations), the
// test of FEN texts for playable positions, the text views of the board, and square helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/Chess.h"
#include "support/Mutator.h"
#include "support/Texts.h"

using dorvbase::clsString;
using kzoChess::clsBoard;
using kzoChess::clsEngine;
using kzoChess::squares;

namespace {

class clsEnginePosition : public ::testing::Test {
protected:
    std::unique_ptr<clsEngine> engine_ = std::make_unique<clsEngine>();
};

}  // namespace

TEST_F(clsEnginePosition, FenRoundTrips) {
    struct Case {
        const char* fen;
        const char* written;  // GetFEN after SetFEN
    };
    const Case cases[] = {
        {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"8/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/8 w - -"},
        {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
        // Lenient letters: S is a bishop, M a queen; unknown characters take one square.
        {"rnsmkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNSMKBNR w KQkq -",
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"4k3/8/8/8/8/8/8/x3K2x w - -", "4k3/8/8/8/8/8/8/4K3 w - -"},
        // A right is stored and written back even when its rook is missing.
        {"4k3/8/8/8/8/8/8/4K3 w Kq -", "4k3/8/8/8/8/8/8/4K3 w Kq -"},
        // Blanks between fields are skipped; the side field's first letter decides.
        {"4k3/8/8/8/8/8/8/4K3   black  -  -", "4k3/8/8/8/8/8/8/4K3 b - -"},
        // An over-long rank ends the placement early; the side is still found.
        {"4k3/8/8/8/8/8/8/4K3QQQQ b - -", "4k3/8/8/8/8/8/8/4K3 b - -"},
        {"rnbqkbnr/pppppppp", "rnbqkbnr/pppppppp/8/8/8/8/8/8 w - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_TRUE(engine_->SetFEN(c.fen));
        EXPECT_EQ(Text(engine_->GetFEN()), c.written);
    }
}

TEST_F(clsEnginePosition, BlackToMoveSwapsColourRoles) {
    ASSERT_TRUE(engine_->SetFEN("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"));
    const clsBoard& b = engine_->GetCurrentBoard();
    EXPECT_FALSE(engine_->IsWhite());
    EXPECT_EQ(b.side_, 1);
    EXPECT_EQ(b.word_[kzoChess::kOwn], (kzoChess::kRank8 | kzoChess::kRank7) ^ Sq("e7") ^ Sq("e5"));
    EXPECT_EQ(b.enPassant_, Sq("e3"));
    EXPECT_EQ(b.castling_, Sq("a1") | Sq("e1") | Sq("h1") | Sq("a8") | Sq("e8") | Sq("h8"));
    EXPECT_EQ(b.pawnCount_[0], 8);
    EXPECT_EQ(b.pieces_[1], 8);
    EXPECT_EQ(b.value_, 0);

    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w Kq -"));
    EXPECT_EQ(engine_->GetCurrentBoard().castling_, Sq("e1") | Sq("h1") | Sq("e8") | Sq("a8"));
}

TEST_F(clsEnginePosition, MaterialValueFromTheSideToMove) {
    // White is a queen and a knight up, minus a pawn: 940 + 303 - 105.
    ASSERT_TRUE(engine_->SetFEN("4k3/pp6/8/8/8/8/P7/QN2K3 w - -"));
    EXPECT_EQ(engine_->GetCurrentBoard().value_, 1138);
    ASSERT_TRUE(engine_->SetFEN("4k3/pp6/8/8/8/8/P7/QN2K3 b - -"));
    EXPECT_EQ(engine_->GetCurrentBoard().value_, -1138);
    ASSERT_TRUE(engine_->SetFEN("8/8/8/8/8/8/8/8 w - -"));
    EXPECT_EQ(engine_->GetCurrentBoard().value_, 0);
}

TEST_F(clsEnginePosition, CountersAreKeptWhenMissing) {
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w - - 12 40"));
    EXPECT_EQ(engine_->GetHalfmoveClock(), 12);
    EXPECT_EQ(engine_->GetFullmoveNumber(), 40);
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 b - -"));
    EXPECT_EQ(engine_->GetHalfmoveClock(), 12);
    EXPECT_EQ(engine_->GetFullmoveNumber(), 40);
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 b - - 3"));
    EXPECT_EQ(engine_->GetHalfmoveClock(), 3);
    EXPECT_EQ(engine_->GetFullmoveNumber(), 40);
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 b - - 99999999999 7"));
    EXPECT_EQ(engine_->GetHalfmoveClock(), 2147483647);  // saturated, not wrapped
    EXPECT_EQ(engine_->GetFullmoveNumber(), 7);
}

// The counters are read by the program's one reader of numbers: a field that is a whole
// number is a counter, held to 0 to the largest int; one that is no whole number is no
// counter and starts the operations. "1e1" used to be 1, "+3" an operation; "inf" was held
// at the largest int, where it is no whole number.
TEST_F(clsEnginePosition, CountersAreWholeNumbers) {
    struct Case {
        const char* fields;  // after "4k3/8/8/8/8/8/8/4K3 w - -"
        int halfmove, fullmove;
        const char* operations;
    };
    const Case cases[] = {
        {"+3 1e1", 3, 10, ""},
        {"0x0 0b11", 0, 3, ""},
        {"1e400 2.0", 2147483647, 2, ""},
        {"-5 9", 0, 9, ""},
        {"7 bm Kd2;", 7, 40, "bm=Kd2"},
        {"2.5 9", 12, 40, "2.5=9"},
        {"5x 9", 12, 40, "5x=9"},
        {"inf 9", 12, 40, "inf=9"},
        {"3 -Infinity", 3, 40, "-Infinity="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w - - 12 40"));
        ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w - - " + std::string(c.fields)));
        EXPECT_EQ(engine_->GetHalfmoveClock(), c.halfmove);
        EXPECT_EQ(engine_->GetFullmoveNumber(), c.fullmove);
        EXPECT_EQ(Text(engine_->GetEPDOperations().GetText("\n", true, true, 0, -1)), c.operations);
    }
}

TEST_F(clsEnginePosition, EpdOperationsFollowTheFields) {
    struct Case {
        const char* fen;
        const char* operations;  // key=value lines
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ; bm e4; am d4", "bm=e4\nam=d4"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 bm Kd2;", "bm=Kd2"},
        {"4k3/8/8/8/8/8/8/4K3 w - - bm Nf3 e4; id \"WAC.001\";  c0   two  words ;;",
         "bm=Nf3 e4\nid=\"WAC.001\"\nc0=two  words"},
        {"4k3/8/8/8/8/8/8/4K3 w - - noop", "noop="},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(engine_->SetFEN(c.fen));
        EXPECT_EQ(Text(engine_->GetEPDOperations().GetText("\n", true, true, 0, -1)), c.operations);
    }
    // Read by key, without regard to case.
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w - - bm Kd2; am Kf2"));
    EXPECT_EQ(Text(engine_->GetEPDOperations().GetString(clsString("AM"))), "Kf2");
}

TEST_F(clsEnginePosition, FENFaultNamesWhatCannotBePlayed) {
    struct Case {
        const char* fen;
        const char* fault;  // "" for a position that can be played
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", ""},
        {"4k3/8/8/8/8/8/8/4K3", ""},                       // side and the rest may be missing
        {"4k3/8/8/8/8/8/8/3MK2S w - - bm Kd2; id x", ""},  // S and M, EPD operations
        {"4k3/8/8/8/8/8/8/4K3 w Kq - 5 60", ""},           // rights without their rook are kept
        {"4k3/8/8/8/8/8/8/4K2R w K -", ""},
        {"4k3/8/8/8/8/8/8/r3K3 w - -", ""},  // the side to move may be in check
        {"", "no FEN text"},
        {"garbage", "'g' is not a piece letter"},
        {" 4k3/8/8/8/8/8/8/4K3 w", "rank 8 does not have eight squares"},
        {"4k3/8/8/8/8/8/8/4K3/ w", "the placement has more than eight ranks"},
        {"4k3/8/8/8/8/8/4K3 w", "the placement has fewer than eight ranks"},
        {"4k3/8/8/8/8/8/8/4K4 w", "rank 1 does not have eight squares"},
        {"4k3/8/8/45/8/8/8/4K3 w", "rank 5 does not have eight squares"},
        {"4k3/7/8/8/8/8/8/4K3 w", "rank 7 does not have eight squares"},
        {"4k3/8/8/8/8/8/8/4K3 x", "side to move 'x' is not w or b"},
        {"4k3/8/8/8/8/8/8/4K3 white", "side to move 'white' is not w or b"},
        {"4k3/8/8/8/8/8/8/4K3 w KX -", "castling field 'KX' is not - or letters of KQkq"},
        {"4k3/8/8/8/8/8/8/4K3 w KK -", "castling field 'KK' is not - or letters of KQkq"},
        {"4k3/8/8/8/8/8/8/4K3 w - e9", "en-passant field 'e9' is not - or a square"},
        {"8/8/8/8/8/8/8/4K3 w", "black has no king"},
        {"4k3/8/8/8/8/8/8/8 b", "white has no king"},
        {"4k3/8/8/8/8/8/8/K3K3 w", "white has 2 kings"},
        {"kk6/8/8/8/8/8/8/4K3 w", "black has 2 kings"},
        {"4k3/8/8/8/8/8/8/4R1K1 w", "black is in check with white to move"},
        {"4k3/8/8/8/8/8/5n2/7K b", "white is in check with black to move"},
        {"8/8/8/8/8/8/8/Kk6 w", "black is in check with white to move"},  // kings side by side
        // Material no game can reach (it used to be searched).
        {"k7/8/8/8/8/8/NNNNNNNN/NNNNKNNN w", ""},  // sixteen pieces
        {"rnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR b", "white has a pawn on h8"},
        {"4k3/8/8/8/8/8/8/p3K3 w", "black has a pawn on a1"},
        {"4k3/8/8/8/8/8/8/3PK3 w", "white has a pawn on d1"},
        {"4k3/8/8/8/P7/PPPPPPPP/8/4K3 w", "white has 9 pawns"},
        {"4k3/pppppppp/pppppppp/pppppppp/8/8/8/4K3 w", "black has 24 pawns"},
        {"k7/8/8/8/8/N7/NNNNNNNN/NNNNKNNN w", "white has 17 pieces"},
    };
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/4K3 w - - 7 9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(Text(engine_->FENFault(c.fen)), c.fault);
    }
    // The position is left as it was.
    EXPECT_EQ(Text(engine_->GetFEN()), "4k3/8/8/8/8/8/8/4K3 w - -");
    EXPECT_EQ(engine_->GetFullmoveNumber(), 9);
}

// Random and mutated FEN texts: SetFEN takes anything, FENFault names a fault or passes a
// position that the move generator can play through, and a passed position written back
// passes again.
TEST_F(clsEnginePosition, FuzzedFENTexts) {
    const std::string seeds[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 ; bm Nf3; id \"x\"",
    };
    const std::string alphabet = std::string("pnbrqkPNBRQKSMsm12345678/ -wbKQkqe3;x0\t\xff") + '\0';
    Mutator mutator(20);
    int playable = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text =
            i % 10 == 0 ? mutator.Random(alphabet, 90) : mutator.Mutate(seeds[i % 4], alphabet, 4);
        SCOPED_TRACE(text);
        const clsString fen(text.data(), static_cast<int>(text.size()));
        const std::string fault = Text(engine_->FENFault(fen));
        ASSERT_TRUE(engine_->SetFEN(fen));
        const clsString written = engine_->GetFEN();
        engine_->Perft(1, false);  // whatever was read, moves can be generated
        if (!fault.empty()) continue;
        ++playable;
        EXPECT_EQ(Text(engine_->FENFault(written)), "");
        engine_->Perft(2, false);
        ASSERT_TRUE(engine_->SetFEN(written));
        EXPECT_EQ(Text(engine_->GetFEN()), Text(written));
    }
    EXPECT_GT(playable, 100);  // the mutations reach the playable positions too
}

TEST_F(clsEnginePosition, BoardAndPieceViews) {
    ASSERT_TRUE(engine_->SetFEN("4k3/8/8/8/8/8/8/R3K2R b KQ -"));
    EXPECT_EQ(Text(engine_->GetBoard()),
              "....k...\r\n........\r\n........\r\n........\r\n"
              "........\r\n........\r\n........\r\nR...K..R\r\n");
    EXPECT_EQ(Text(engine_->GetUserBoard()), Text(engine_->GetBoard()));
    EXPECT_EQ(engine_->GetPieceAt(Sq("e8")), 'k');
    EXPECT_EQ(engine_->GetPieceAt(Sq("a1")), 'R');
    EXPECT_EQ(engine_->GetPieceAt(Sq("d4")), '.');
    EXPECT_EQ(engine_->GetPieceChar(Sq("d4")), '-');
    EXPECT_EQ(engine_->GetPieceChar(0), '-');
    EXPECT_EQ(engine_->GetPieceChar(Sq("h1")), 'R');

    kzoChess::enPieceTypes type;
    kzoChess::enPieceColors colour;
    EXPECT_TRUE(engine_->GetPieceAt(7, 4, type, colour));
    EXPECT_EQ(type, kzoChess::ptKing);
    EXPECT_EQ(colour, kzoChess::pcBlack);
    EXPECT_TRUE(engine_->GetPieceAt(0, 7, type, colour));
    EXPECT_EQ(type, kzoChess::ptRook);
    EXPECT_EQ(colour, kzoChess::pcWhite);
    EXPECT_FALSE(engine_->GetPieceAt(3, 3, type, colour));
    EXPECT_EQ(type, kzoChess::ptNone);
    EXPECT_EQ(colour, kzoChess::pcNone);
    EXPECT_FALSE(engine_->GetPieceAt(8, 0, type, colour));
}

TEST_F(clsEnginePosition, SquareHelpers) {
    struct Case {
        const char* text;
        std::uint64_t square;
    };
    const Case cases[] = {
        {"h1", 1},         {"a1", 0x80}, {"a8", 1ULL << 63}, {"h8", 1ULL << 56},
        {"e4x", Sq("e4")}, {"i9", 0},    {"a", 0},           {"", 0},
        {"A1", 0},         {"a9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine_->GetSquare(clsString(c.text)), c.square);
        if (c.square) {
            EXPECT_EQ(Text(engine_->GetSquare(c.square)), std::string(c.text, 2));
        }
    }
    EXPECT_EQ(engine_->GetUserSquare(0, 0), Sq("a1"));
    EXPECT_EQ(engine_->GetUserSquare(7, 7), Sq("h8"));
    EXPECT_EQ(engine_->GetUserSquare(8, 0), 0u);
    EXPECT_EQ(engine_->GetUserCol(Sq("h8")), 7);
    EXPECT_EQ(engine_->GetUserRow(Sq("h8")), 7);
    EXPECT_EQ(engine_->GetUserCol(Sq("c2")), 2);
    EXPECT_EQ(engine_->GetUserRow(Sq("c2")), 1);
    char out[2];
    engine_->GetSquare(Sq("d5"), out);
    EXPECT_EQ(std::string(out, 2), "d5");
    EXPECT_TRUE(engine_->UserGetActualMove().IsEmpty());
}
