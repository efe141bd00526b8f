// Tests of move notation: playing coordinate text, the short and long formatted forms, masks
// of algebraic text and their conversion to coordinate text, standard algebraic notation read
// and written, an engine's move read in either notation, and random texts through every reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/Chess.h"
#include "support/Mutator.h"
#include "support/Texts.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using clsMove = kzoChess::clsEngine::clsMove;

namespace {

// Positions of several tests.
const char* const kOpen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";  // 1. e4 e5
const char* const kE4D5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
// exf6 takes en passant.
const char* const kEnPassant = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6";
const char* const kPromote = "3r3k/4P3/8/8/8/8/8/4K3 w - -";
const char* const kCastle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
// The knight on g3 comes first in the list but is pinned by the bishop on e1.
const char* const kPinned = "k7/8/8/8/7K/2N3N1/8/4b3 w - -";

// A move text in a position and the coordinate text it stands for ("" for no move).
struct TextCase {
    const char* fen;
    const char* text;
    const char* clean;
};

// CleanMoveText of each case's text in its position gives its coordinate text and leaves the
// position as it was.
void ExpectCleanMoveTexts(std::span<const TextCase> cases) {
    auto engine = std::make_unique<clsEngine>();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.text);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        EXPECT_EQ(Text(engine->CleanMoveText(c.text)), c.clean);
        EXPECT_EQ(Text(engine->GetFEN()), c.fen);
    }
}

}  // namespace

TEST(clsEngineNotation, UserMovePlaysLegalCoordinateText) {
    struct Case {
        const char* fen;
        const char* move;
        int played;
        const char* after;  // GetFEN afterwards
    };
    const char* const promote = "k7/4P3/8/8/8/8/8/4K3 w - -";
    const Case cases[] = {
        {kStart, "e2e4", 1, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
        {kStart, "g1f3", 1, "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -"},
        {kStart, "e2e5", 0, kStart},
        {kStart, "e2e4q", 0, kStart},  // a letter on a move that does not promote
        {kStart, "e2", 0, kStart},
        {kStart, "", 0, kStart},
        {kStart, "O-O", 0, kStart},
        // Text after the move used to be read as no promotion, playing e2e4.
        {kStart, "e2e4zz", 0, kStart},
        {kStart, "e2e4e7e5", 0, kStart},
        {kStart, "e2e4 ", 0, kStart},
        {kStart, "e2e4\r", 0, kStart},
        {promote, "e7e8", 0, promote},  // a promotion needs its letter
        {promote, "e7e8q", 1, "k3Q3/8/8/8/8/8/8/4K3 b - -"},
        {promote, "e7e8=q", 1, "k3Q3/8/8/8/8/8/8/4K3 b - -"},
        {promote, "e7e8s", 1, "k3B3/8/8/8/8/8/8/4K3 b - -"},
        {promote, "e7e8N", 1, "k3N3/8/8/8/8/8/8/4K3 b - -"},
        {promote, "e7e8m", 1, "k3Q3/8/8/8/8/8/8/4K3 b - -"},
        {promote, "e7e8x", 0, promote},
        {promote, "e7e8=", 0, promote},
        {promote, "e7e8qq", 0, promote},
        {promote, "e7e8=Q", 1, "k3Q3/8/8/8/8/8/8/4K3 b - -"},
        {kCastle, "e1g1", 1, "r3k2r/8/8/8/8/8/8/R4RK1 b kq -"},
        {kCastle, "e1c1", 1, "r3k2r/8/8/8/8/8/8/2KR3R b kq -"},
        {kCastle, "h1h8", 1, "r3k2R/8/8/8/8/8/8/R3K3 b Qq -"},
        {"4k3/4r3/8/8/8/8/8/4K3 w - -", "e1e2", 0, "4k3/4r3/8/8/8/8/8/4K3 w - -"},
        {"4k3/4r3/8/8/8/8/8/4K3 w - -", "e1d2", 1, "4k3/4r3/8/8/8/8/3K4/8 b - -"},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        EXPECT_EQ(engine->UserMove(c.move), c.played);
        EXPECT_EQ(Text(engine->GetFEN()), c.after);
    }

    // Castling adds the soul's castling bonus (20 for the default soul) to the value.
    ASSERT_TRUE(engine->SetFEN(kCastle));
    ASSERT_EQ(engine->UserMove("e1g1"), 1);
    EXPECT_EQ(engine->GetCurrentBoard().value_, -20);  // seen from black, now to move

    // After e2e4 black is to move with its pieces as the own ones.
    ASSERT_TRUE(engine->SetFEN(""));
    ASSERT_EQ(engine->UserMove("e2e4"), 1);
    const kzoChess::clsBoard& b = engine->GetCurrentBoard();
    EXPECT_EQ(b.side_, 1);
    EXPECT_EQ(b.word_[kzoChess::kOwn], kzoChess::kRank7 | kzoChess::kRank8);
    EXPECT_EQ(b.enPassant_, Sq("e3"));
    EXPECT_EQ(b.value_, 0);
}

TEST(clsEngineNotation, FormatMoveShortAndLong) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int promotion;  // code, 0 for none
        const char* shortText;
        const char* longText;
    };
    const Case cases[] = {
        {kStart, "e2", "e4", 0, "e2e4", "Pe2-e4"},
        {kStart, "g1", "f3", 0, "g1f3", "Ng1-f3"},
        {"8/8/8/4k3/3P4/8/8/4K3 w - -", "d4", "e5", 0, "d4e5", "Pd4xKe5"},
        {kPromote, "e7", "d8", kzoChess::kQueen, "e7d8q", "Pe7xRd8=q"},
        {kPromote, "e7", "e8", kzoChess::kKnight, "e7e8n", "Pe7-e8=n"},
        {kCastle, "e1", "g1", 0, "e1g1", "Ke1-g1"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5", "d6", 0, "e5d6", "Pe5xPd6"},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longText);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        engine->Perft(1, false);
        const clsEngine::clsSimpleNode* root = engine->GetRootNode();
        const clsMove* found = nullptr;
        for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
            if (m->from_ == Sq(c.from) && m->to_ == Sq(c.to) && (m->promotion_ & 15) == c.promotion)
                found = m;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(Text(engine->FormatMove(found, false)), c.shortText);
        EXPECT_EQ(Text(engine->FormatMove(found, true)), c.longText);
    }
    EXPECT_EQ(Text(engine->FormatMove(nullptr, true)), "------");
    EXPECT_EQ(Text(engine->FormatMove(nullptr, false)), "------");
}

TEST(clsEngineNotation, MoveMask) {
    struct Case {
        const char* text;
        const char* mask;
    };
    const Case cases[] = {
        {"e4", "P?\?-e4"},
        {"Nf3", "N?\?-f3"},
        {"exd5", "?e?x?d5"},
        {"Nxe4+", "N??x?e4"},
        {"Nbd2", "Nb?-d2"},
        {"e8=q", "P?\?-e8=q"},
        {"exd8=n", "Pe?x?d8=n"},
        {"R1e2", "R?1-e2"},
        {"Qh4xe1", "Qh4x?e1"},
        {" Qh5# ", "Q?\?-h5"},
        {"O-O", "Ke?-g?"},
        {"O-O-O", "Ke?-c?"},
        {"O-O+", "Ke?-g?"},
        {"O-O-O-O", ""},
        {"Oops", ""},
        {"", ""},
        {"+#", ""},
        {"Ng1-f3", "Ng1-f3"},
        {"N", "N?\?-??"},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(engine->MoveMask(c.text)), c.mask);
    }
}

// The one-step play of standard algebraic notation against the conversion on the whole move
// list and UserMove: on positions of random games (promotions, castling, en passant, pinned
// pieces and pieces of one kind reaching one square among them), every legal move written
// many ways, ambiguous and malformed ones included, gives the same coordinate text and the
// same position; a text that is not standard notation is no move.
TEST(clsEngineNotation, PlayAlgebraicMoveAgreesWithConvertAndUserMove) {
    // The standard forms among the texts below; the conversion takes promotion letters in
    // lower case only.
    const std::regex standard(
        "(O-O(-O)?|[KQRBN]([a-h]?[1-8]?x?|[a-h][1-8]-)[a-h][1-8]|"
        "([a-h][1-8][-x]?|[a-h]?x)?[a-h][1-8](=[QRBNqrbn])?)[+#]*");
    auto walker = std::make_unique<clsEngine>();
    auto reference = std::make_unique<clsEngine>();
    auto player = std::make_unique<clsEngine>();
    std::mt19937 random(19);
    const char* const starts[] = {
        kStart,
        "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6",
        "4k3/8/8/8/1N3N2/8/1N3N2/R3K2R w KQ -",
        kPinned,
    };
    int compared = 0;
    for (const char* start : starts) {
        ASSERT_TRUE(walker->SetFEN(start));
        for (int ply = 0; ply < 40 && walker->Perft(1, false) > 0; ++ply) {
            const std::string fen = Text(walker->GetFEN());
            std::vector<std::string> texts = {"", "?", "x", "Zz9", "e9", "O-O", "O-O-O"};
            std::vector<std::string> legal;
            const clsEngine::clsSimpleNode* root = walker->GetRootNode();
            for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m) {
                if (m->flags_ & clsEngine::kRemoved) continue;
                legal.push_back(Text(walker->FormatMove(m, false)));
                // From the long text "Pe7xRd8=q": piece, squares, capture, promotion.
                const std::string full = Text(walker->FormatMove(m, true));
                const std::string piece = full[0] == 'P' ? "" : full.substr(0, 1);
                const std::string from = full.substr(1, 2);
                const bool capture = full[3] == 'x';
                const std::string to = full.substr(capture ? 5 : 4, 2);
                const std::size_t equals = full.find('=');
                const std::string promotion =
                    equals == std::string::npos ? "" : full.substr(equals);
                for (const std::string& x : {std::string(), std::string("x")})
                    for (const std::string& origin :
                         {std::string(), from.substr(0, 1), from.substr(1), from})
                        for (const std::string& tail : {promotion, std::string("+")})
                            texts.push_back(piece + origin + x + to + tail);
                texts.push_back(full.substr(0, 1) + from + to);
                if (!promotion.empty())
                    texts.push_back(piece + from.substr(0, 1) + "x" + to + "=Q");
            }
            for (const std::string& text : texts) {
                SCOPED_TRACE(fen + " " + text);
                ASSERT_TRUE(reference->SetFEN(fen.c_str()));
                ASSERT_TRUE(player->SetFEN(fen.c_str()));
                std::string lowered = text;
                if (const std::size_t equals = lowered.find('='); equals != std::string::npos)
                    lowered[equals + 1] = static_cast<char>(std::tolower(lowered[equals + 1]));
                const std::string clean =
                    std::regex_match(text, standard)
                        ? Text(reference->ConvertToCleanMove(lowered.c_str(), true))
                        : std::string();
                if (!clean.empty()) {
                    ASSERT_EQ(reference->UserMove(clean.c_str()), 1);
                }
                clsString played;
                EXPECT_EQ(player->PlayAlgebraicMove(text.c_str(), played), !clean.empty());
                EXPECT_EQ(Text(played), clean);
                EXPECT_EQ(Text(player->GetFEN()), Text(reference->GetFEN()));
                ++compared;
            }
            ASSERT_EQ(walker->UserMove(legal[random() % legal.size()].c_str()), 1);
        }
    }
    EXPECT_GT(compared, 10000);
}

TEST(clsEngineNotation, ConvertToCleanMove) {
    const TextCase cases[] = {
        {kStart, "Nf3", "g1f3"},
        {kStart, "e4", "e2e4"},
        {kStart, "Nd2", ""},
        {kStart, "O-O", ""},
        {kStart, "", ""},
        {kE4D5, "exd5", "e4d5"},
        {kOpen, "Qh5", "d1h5"},
        {kOpen, "Qh5+", "d1h5"},
        {kOpen, "Qh5#", "d1h5"},
        {kOpen, "Bc4", "f1c4"},
        {kOpen, "Ke2", "e1e2"},
        {kPromote, "e8=q", "e7e8q"},
        {kPromote, "e8=Q", ""},  // promotion letters are lower case
        {kPromote, "e8=b", "e7e8b"},
        {kPromote, "exd8=n", "e7d8n"},
        {kPromote, "e8", "e7e8q"},  // no letter: the first promotion, the queen
        {kCastle, "O-O", "e1g1"},
        {kCastle, "O-O-O", "e1c1"},
        {kCastle, "O-O-O+", "e1c1"},
        {kPinned, "Ne4", "c3e4"},
        {kPinned, "Nge4", ""},
        {kPinned, "Nxe4", ""},
        {kEnPassant, "exf6", "e5f6"},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.text);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        EXPECT_EQ(Text(engine->ConvertToCleanMove(c.text, true)), c.clean);
        EXPECT_EQ(Text(engine->GetFEN()), c.fen);
    }

    // A list generated without the legality test: the pinned knight first in it is passed over.
    ASSERT_TRUE(engine->SetFEN(kPinned));
    engine->GetRootMoves(true);
    EXPECT_EQ(Text(engine->MaskedMoveToCleanMove(engine->MoveMask("Ne4"))), "c3e4");

    // The node counter holds the number of legal moves; without generate the list is reused.
    ASSERT_TRUE(engine->SetFEN(kPinned));
    EXPECT_EQ(Text(engine->ConvertToCleanMove("Kh5", true)), "h4h5");
    EXPECT_EQ(engine->GetNodes(), 12u);
    EXPECT_EQ(Text(engine->ConvertToCleanMove("Nce2", false)), "c3e2");
    EXPECT_EQ(Text(engine->MaskedMoveToCleanMove("")), "");

    // A position where the king can be taken counts no legal moves.
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/4RK2 w - -"));
    engine->ConvertToCleanMove("Re8", true);
    EXPECT_EQ(engine->GetNodes(), 0u);
}

TEST(clsEngineNotation, PlayAlgebraicMoveTakesStandardNotationOnly) {
    const char* const rooks = "7k/8/8/8/8/8/8/R3K2R w - -";      // two rooks reach d1 and f1
    const char* const knights = "7k/8/8/8/8/5N2/8/4K1N1 w - -";  // two knights reach e2 and h2
    const TextCase cases[] = {
        {kStart, "Nf3", "g1f3"},
        {kStart, "e4", "e2e4"},
        {kStart, "e2e4", "e2e4"},
        {kStart, "e2-e4", "e2e4"},
        {kStart, "Ng1f3", "g1f3"},
        {kStart, "Ng1-f3", "g1f3"},
        {kOpen, "Qh5+", "d1h5"},
        {kOpen, "Qh5#", "d1h5"},
        {kOpen, "Qh5++", "d1h5"},
        {kE4D5, "exd5", "e4d5"},
        {kPromote, "e8=Q", "e7e8q"},
        {kPromote, "e8=q", "e7e8q"},
        {kPromote, "e8Q", "e7e8q"},
        {kPromote, "exd8=N+", "e7d8n"},
        {kPromote, "exd8R", "e7d8r"},
        {kCastle, "O-O", "e1g1"},
        {kCastle, "0-0", "e1g1"},
        {kCastle, "O-O-O+", "e1c1"},
        {kCastle, "0-0-0", "e1c1"},
        {rooks, "Rad1", "a1d1"},
        {rooks, "Rhf1", "h1f1"},
        {knights, "Nge2", "g1e2"},
        {knights, "N1e2", "g1e2"},
        {knights, "N3h2", "f3h2"},
        {kPinned, "Ne4", "c3e4"},
        {kEnPassant, "exf6", "e5f6"},
        {kEnPassant, "exf6+", "e5f6"},
        // Not standard algebraic notation, or no legal move.
        {kStart, "", ""},
        {kStart, "e", ""},
        {kStart, "Nf3zz", ""},
        {kStart, "nf3", ""},
        {kStart, "Pe4", ""},
        {kStart, "e2e4q", ""},
        {kStart, "ed3", ""},
        {kStart, "2e4", ""},
        {kStart, "e4!", ""},
        {kStart, "Nf3 ", ""},
        {kStart, "Nd2", ""},
        {kStart, "O-0", ""},
        {kStart, "O-O-O-O", ""},
        {kStart, "Nf-3", ""},
        {kPromote, "e8=", ""},
        {kPromote, "e8=K", ""},
        {kCastle, "OO", ""},
        {kPinned, "Nge4", ""},
        {kPinned, "Nxe4", ""},
    };
    auto engine = std::make_unique<clsEngine>();
    auto reference = std::make_unique<clsEngine>();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.text);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        ASSERT_TRUE(reference->SetFEN(c.fen));
        clsString clean("unchanged");
        EXPECT_EQ(engine->PlayAlgebraicMove(c.text, clean), *c.clean != '\0');
        if (*c.clean) {
            EXPECT_EQ(Text(clean), c.clean);
            ASSERT_EQ(reference->UserMove(c.clean), 1);  // the position UserMove leads to
        } else {
            EXPECT_EQ(Text(clean), "unchanged");
        }
        EXPECT_EQ(Text(engine->GetFEN()), Text(reference->GetFEN()));
    }
}

// A move text from an engine, in either notation, to the coordinate text the arbiter plays.
TEST(clsEngineNotation, CleanMoveTextReadsBothNotations) {
    const char* const bishops = "7k/8/8/8/8/8/8/BK6 w - -";  // B1c3 is the bishop's move
    const TextCase cases[] = {
        {kStart, "e2e4", "e2e4"},
        {kStart, "e2e5", "e2e5"},  // coordinate text is only read: UserMove refuses it
        {kStart, "e4", "e2e4"},
        {kStart, "Nf3", "g1f3"},
        {kStart, "a4", "a2a4"},
        {kStart, "E2E4", "e2e4"},
        {kStart, "G1F3", "g1f3"},
        {kE4D5, "exd5", "e4d5"},
        {kPromote, "e7e8=Q", "e7e8q"},
        {kPromote, "e7e8N", "e7e8n"},
        {kPromote, "E7E8Q", "e7e8q"},
        {kPromote, "e8=Q", "e7e8q"},
        {kPromote, "exd8=R+", "e7d8r"},
        {kCastle, "O-O", "e1g1"},
        {kCastle, "0-0-0", "e1c1"},
        {kCastle, "e1g1", "e1g1"},
        {kEnPassant, "exf6", "e5f6"},
        {kPinned, "Ne4", "c3e4"},
        {bishops, "B1c3", "a1c3"},
        {bishops, "b1c3", "b1c3"},
        {kStart, "", ""},
        {kStart, "Nd2", ""},
        {kStart, "e2e4 ", ""},
        {kStart, "nf3", ""},
        {kStart, "Z9", ""},
        {kPinned, "Nge4", ""},
    };
    ExpectCleanMoveTexts(cases);
}

// A text that reads as a piece's move in standard algebraic notation is that piece's move or
// none: B1c3 was read as the coordinate text b1c3 when no bishop could go there, and the
// knight went. Coordinate text in capitals is read only where it is no such text (a capital
// letter first that is no piece, or a capital target square).
TEST(clsEngineNotation, CleanMoveTextReadsAPiecesTextAsThatPiecesMove) {
    // Knights on b1 and b5 both reach c3; no bishop does.
    const char* const knights = "7k/8/8/1N6/8/8/8/1N2K3 w - -";
    // Queen, bishop, knight and rooks round a black queen on d5; White may castle short.
    const char* const captures = "4k3/8/8/3q4/8/1N3B2/8/R2QK2R w K -";
    const char* const pawnOnB7 = "7k/1P6/8/8/8/8/8/4K3 w - -";
    const TextCase cases[] = {
        // The bishop's text, the knight's move.
        {kStart, "B1c3", ""},
        {kStart, "Bb1c3", ""},
        {kStart, "Bc3", ""},
        {kStart, "B2b4", ""},
        {kStart, "b1c3", "b1c3"},
        {kStart, "B1C3", "b1c3"},
        {kStart, "B2B4", "b2b4"},
        {kStart, "Nc3", "b1c3"},
        {kStart, "N1c3", "b1c3"},
        {kStart, "Nbc3", "b1c3"},
        {kStart, "Nb1c3", "b1c3"},
        {knights, "B1c3", ""},
        {knights, "B5c3", ""},
        {knights, "B5C3", "b5c3"},
        {knights, "N5c3", "b5c3"},
        {knights, "Nb1c3", "b1c3"},
        // Every piece letter, quiet moves and captures.
        {kOpen, "Ke2", "e1e2"},
        {kOpen, "Qh5", "d1h5"},
        {kOpen, "Bc4", "f1c4"},
        {kOpen, "B1c4", "f1c4"},
        {kOpen, "Bf1c4", "f1c4"},
        {kOpen, "Ne2", "g1e2"},
        {kOpen, "E2E3", "e2e3"},  // a coordinate text UserMove refuses: e2 is empty
        {captures, "Qxd5", "d1d5"},
        {captures, "Bxd5", "f3d5"},
        {captures, "Nxd5", ""},
        {captures, "Rxd5", ""},
        {captures, "Rb1", "a1b1"},
        {captures, "Rf1", "h1f1"},
        {captures, "Kd2", ""},  // into the queen's file
        {captures, "Ke2", "e1e2"},
        {captures, "O-O", "e1g1"},
        {captures, "D1D5", "d1d5"},
        // Promotions: the capital letter last is the new piece.
        {kPromote, "e8=Q", "e7e8q"},
        {kPromote, "e8Q", "e7e8q"},
        {kPromote, "exd8=N", "e7d8n"},
        {kPromote, "e8=B", "e7e8b"},
        {kPromote, "E7E8B", "e7e8b"},
        {kPromote, "E7E8q", "e7e8q"},
        {pawnOnB7, "b8=Q", "b7b8q"},
        {pawnOnB7, "B7B8Q", "b7b8q"},
        {pawnOnB7, "B7b8q", "b7b8q"},
        {pawnOnB7, "B7b8", ""},
    };
    ExpectCleanMoveTexts(cases);
}

TEST(clsEngineNotation, SanMoveTextWritesStandardNotation) {
    const char* const rooks = "4k3/8/8/8/8/8/K7/R6R w - -";     // both reach b1 to g1
    const char* const knights = "7k/8/8/1N6/8/8/8/1N2K3 w - -";  // both reach a3 and c3
    const char* const queens = "8/7k/8/8/8/Q7/8/Q1Q1K3 w - -";   // three reach b2
    const char* const foolsMate = "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3";
    const char* const bishop = "4k3/8/8/8/8/8/8/4KB2 w - -";  // a lone bishop cannot mate
    const TextCase cases[] = {
        {kStart, "e2e4", "e4"},
        {kStart, "g1f3", "Nf3"},
        {kE4D5, "e4d5", "exd5"},
        {kOpen, "d1h5", "Qh5"},
        {kOpen, "f1c4", "Bc4"},
        {kEnPassant, "e5f6", "exf6"},
        {kPromote, "e7e8q", "e8=Q+"},
        {kPromote, "e7e8=n", "e8=N"},
        {kPromote, "e7d8r", "exd8=R+"},
        {kCastle, "e1g1", "O-O"},
        {kCastle, "e1c1", "O-O-O"},
        {rooks, "a1d1", "Rad1"},
        {rooks, "h1f1", "Rhf1"},
        {rooks, "h1h8", "Rh8+"},
        {knights, "b1c3", "N1c3"},
        {knights, "b5c3", "N5c3"},
        {knights, "b1d2", "Nd2"},
        {queens, "a1b2", "Qa1b2"},
        {queens, "a3b2", "Q3b2"},
        {queens, "c1b2", "Qcb2"},
        {kPinned, "c3e4", "Ne4"},  // the pinned knight cannot go there
        {foolsMate, "d8h4", "Qh4#"},
        {bishop, "f1b5", "Bb5+"},
        {kStart, "e2e5", ""},
        {kStart, "Nf3", ""},
        {kPinned, "g3e4", ""},
        {kStart, "", ""},
    };
    auto engine = std::make_unique<clsEngine>();
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.text);
        ASSERT_TRUE(engine->SetFEN(c.fen));
        EXPECT_EQ(Text(engine->SanMoveText(c.text)), c.clean);
        EXPECT_EQ(Text(engine->GetFEN()), c.fen);
    }
}

// Every legal move of random games: its SAN is standard, names that very move, and carries "#"
// exactly when it mates and "+" exactly when it checks otherwise.
TEST(clsEngineNotation, SanMoveTextRoundTrips) {
    const std::regex standard(
        "(O-O(-O)?|[KQRBN][a-h]?[1-8]?x?[a-h][1-8]|([a-h]x)?[a-h][1-8](=[QRBN])?)[+#]?");
    auto walker = std::make_unique<clsEngine>();
    auto reader = std::make_unique<clsEngine>();
    std::mt19937 random(7);
    const char* const starts[] = {
        kStart,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        "r3k2r/1P4P1/8/2pP4/8/8/1p4p1/R3K2R w KQkq c6",
        "4k3/8/8/8/1N3N2/8/1N3N2/R3K2R w KQ -",
    };
    int checks = 0;
    for (const char* start : starts) {
        ASSERT_TRUE(walker->SetFEN(start));
        for (int ply = 0; ply < 60 && walker->Perft(1, false) > 0; ++ply) {
            const std::string fen = Text(walker->GetFEN());
            std::vector<std::string> legal;
            const clsEngine::clsSimpleNode* root = walker->GetRootNode();
            for (const clsMove* m = root->first_; m != root->first_ + root->count_; ++m)
                if (!(m->flags_ & clsEngine::kRemoved))
                    legal.push_back(Text(walker->FormatMove(m, false)));
            for (const std::string& move : legal) {
                SCOPED_TRACE(fen + " " + move);
                ASSERT_TRUE(reader->SetFEN(fen.c_str()));
                const std::string san = Text(reader->SanMoveText(move.c_str()));
                EXPECT_TRUE(std::regex_match(san, standard)) << san;
                EXPECT_EQ(Text(reader->GetFEN()), fen);
                clsString clean;
                ASSERT_TRUE(reader->PlayAlgebraicMove(san.c_str(), clean)) << san;
                std::string plain = move;
                plain.erase(std::remove(plain.begin(), plain.end(), '='), plain.end());
                EXPECT_EQ(Text(clean), plain) << san;
                const int result = reader->GetResult();
                const bool mate = result == clsEngine::kResultWhiteMates ||
                                  result == clsEngine::kResultBlackMates;
                const bool check = reader->IsInCheck(reader->GetCurrentBoard().word_[kzoChess::kOwn] &
                                                     reader->GetCurrentBoard().word_[kzoChess::kKing]);
                EXPECT_EQ(san.back() == '#', mate) << san;
                EXPECT_EQ(san.back() == '+', check && !mate) << san;
                checks += check;
            }
            ASSERT_EQ(walker->UserMove(legal[random() % legal.size()].c_str()), 1);
        }
    }
    EXPECT_GT(checks, 10);
}

// Random move texts: whatever UserMove plays is exactly a move, whatever the lenient conversion
// gives is a move UserMove plays, and the one-step play leads where UserMove leads with the
// text it gives.
TEST(clsEngineNotation, FuzzedMoveTexts) {
    const char* const positions[] = {
        kStart,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
        kPromote,
        kEnPassant,
    };
    const std::regex exactlyAMove("[a-h][1-8][a-h][1-8](=?[NBRQSMnbrqsm])?");
    const std::regex plainMove("[a-h][1-8][a-h][1-8][nbrq]?");
    const std::string alphabet = std::string("abcdefgh12345678KQRBNOxo0=+#-.!? pq\r") + '\0';
    const std::string seeds[] = {"e2e4", "e7e8=q", "Nf3", "exf6", "O-O", "e8Q+", "Nbd2", "0-0-0"};
    Mutator mutator(22);
    auto engine = std::make_unique<clsEngine>();
    int played = 0;
    for (int i = 0; i < 20000; ++i) {
        const char* const fen = positions[i % 4];
        const std::string text = i % 2 ? mutator.Random(alphabet, 8)
                                       : mutator.Mutate(seeds[mutator.Below(8)], alphabet, 2);
        SCOPED_TRACE(std::string(fen) + " [" + text + "]");
        const clsString move(text.data(), static_cast<int>(text.size()));
        ASSERT_TRUE(engine->SetFEN(fen));
        if (engine->UserMove(move) == 1) {
            ++played;
            EXPECT_TRUE(std::regex_match(text, exactlyAMove));
            ASSERT_TRUE(engine->SetFEN(fen));
        } else {
            EXPECT_EQ(Text(engine->GetFEN()), fen);
        }
        const std::string clean = Text(engine->CleanMoveText(move));
        EXPECT_TRUE(clean.empty() || std::regex_match(clean, plainMove)) << clean;
        const std::string san = Text(engine->SanMoveText(move));
        EXPECT_EQ(Text(engine->GetFEN()), fen);
        if (!san.empty()) {
            EXPECT_TRUE(std::regex_match(text, exactlyAMove));
            EXPECT_EQ(Text(engine->CleanMoveText(san.c_str())), Text(engine->CleanMoveText(move)));
        }
        const clsString converted = engine->ConvertToCleanMove(move, true);
        engine->MoveMask(move);
        if (!converted.IsEmpty()) {
            EXPECT_EQ(engine->UserMove(converted), 1) << Text(converted);
            ASSERT_TRUE(engine->SetFEN(fen));
        }
        clsString played;
        if (engine->PlayAlgebraicMove(move, played)) {
            const std::string after = Text(engine->GetFEN());
            ASSERT_TRUE(engine->SetFEN(fen));
            EXPECT_EQ(engine->UserMove(played), 1) << Text(played);
            EXPECT_EQ(Text(engine->GetFEN()), after);
            ASSERT_TRUE(engine->SetFEN(fen));
        } else {
            EXPECT_EQ(Text(engine->GetFEN()), fen);
        }
    }
    EXPECT_GT(played, 100);
}
