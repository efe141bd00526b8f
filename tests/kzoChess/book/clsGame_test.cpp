// Tests of games: result flags and their texts, the PGN writer, and the reader of one game's
// PGN text (tags, comments, move numbers, castling, promotions, en passant, PGN as programs
// export it, limits, failures, the FEN records, mutated texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kzoChess/book/clsGame.h"
#include "kzoChess/engine/clsEngine.h"
#include "support/Mutator.h"
#include "support/Texts.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using kzoChess::clsFENResult;
using kzoChess::clsGame;

namespace {

// The tags as "name=value" lines.
std::string Tags(const clsGame& game) {
    return Text(game.GetTags().GetText("\n", true, true, 0, -1));
}

class GameReading : public ::testing::Test {
protected:
    // Reads text into a fresh game; the result of SetGame in read_.
    clsGame& Read(const char* text, int maxMoves = 0,
                  dorvbase::clsCollection<clsFENResult>* fens = nullptr) {
        game_ = std::make_unique<clsGame>();
        read_ = game_->SetGame(text, engine_.get(), fens, 0, maxMoves);
        return *game_;
    }

    std::unique_ptr<clsEngine> engine_ = std::make_unique<clsEngine>();
    std::unique_ptr<clsGame> game_;
    bool read_ = false;
};

// Castling both ways, a promotion written the PGN way (=Q), en passant and checks.
const char* const kComposed =
    "[Event \"Composed\"]\n[Result \"0-1\"]\n\n"
    "1. e4 f5 2. exf5 g6 3. fxg6 Nf6 4. gxh7 Rg8 5. hxg8=Q Nxg8 6. Nf3 d5 7. Be2 Bg4\n"
    "8. O-O Nc6 9. d4 Qd6 10. c4 O-O-O 11. c5 b5 12. cxb6 axb6 13. Qa4 Kb8 14. Qa8+ Kxa8\n"
    "15. Nc3 e5 0-1\n";
const char* const kComposedMoves =
    "e2e4 f7f5 e4f5 g7g6 f5g6 g8f6 g6h7 h8g8 h7g8q f6g8 g1f3 d7d5 f1e2 c8g4 e1g1 b8c6 "
    "d2d4 d8d6 c2c4 e8c8 c4c5 b7b5 c5b6 a7b6 d1a4 c8b8 a4a8 b8a8 b1c3 e7e5 ";

// A game with every construct of the movetext, and the characters its mutations use.
const std::string kFuzzSeed =
    std::string("[Event \"Fuzz\"]\n[Result \"1-0\"]\n% escape\n\n") +
    "{start} 1. e4 $1 e5!? (1... c5 {sicilian} 2. Nf3 (2. c3 d5)) 2. Nf3 ; "
    "rest\n2... Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6 "
    "8. c3 O-O 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cxb5 axb5 13. Nc3 Bb7 "
    "14. Bg5 b4 15. Nb1 h6 16. Bh4 c5 17. dxe5 Nxe4 18. Bxe7 Qxe7 "
    "19. exd6 Qf6 20. Nbd2 Nxd6 21. Nc4 Nxc4 22. Bxc4 Nb6 23. Ne5 Rae8 "
    "24. Bxf7+ Rxf7 25. Nxf7 Rxe1+ 26. Qxe1 Kxf7 27. Qe3 Qg5 28. Qxg5 "
    "hxg5 29. b3 Ke6 30. a3 Kd6 31. axb4 cxb4 32. Ra5 Nd5 33. f3 Bc8 "
    "34. Kf2 Bf5 35. Ra7 g6 36. Ra6+ Kc5 37. Ke1 Nf4 38. g3 Nxh3 39. Kd2 "
    "Kb5 40. Rd6 Kc5 41. Ra6 Nf2 42. g4 Bd3 43. Re6 1-0\n";
const std::string kFuzzAlphabet = "{}();$!?.%[]\"\n\r\t 0123456789abcdefghKQRBNOx=+#-/*ep";

}  // namespace

TEST(clsGame, ResultFlagsGiveTheirTexts) {
    struct Case {
        unsigned flags;
        const char *result, *reason;
        int white, black;
    };
    const Case cases[] = {
        {0x1, "?", "?", 0, 0},
        {0x1 | 0x6, "?", "?", 0, 0},  // unknown wins over everything
        {0x6, "1-0", "", 2, 0},
        {0xA, "0-1", "", 0, 2},
        {0x26, "1-0", "forfeit", 2, 0},
        {0x2A | 0x10, "0-1", "mate", 0, 2},
        {0x46, "1-0", "resign", 2, 0},
        {0x8A, "0-1", "adjudication", 0, 2},
        {0x106, "1-0", "illegal move", 2, 0},
        {0x200, "1/2-1/2", "", 1, 1},
        {0x600, "1/2-1/2", "50 moves", 1, 1},
        {0xA00, "1/2-1/2", "triple repetition", 1, 1},
        {0x1200, "1/2-1/2", "stalemate", 1, 1},
        {0x2200, "1/2-1/2", "insufficient material", 1, 1},
        {0x4006, "1-0", "engine crashed", 2, 0},
        {0x8000, "*", "game aborted", 0, 0},
        {0x4, "", "", 0, 0},  // White wins without decisive: no result
        {0x0, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags);
        clsGame game;
        game.SetResult(c.flags);
        EXPECT_EQ(game.GetResultFlags(), c.flags);
        EXPECT_EQ(Text(game.GetResultString()), c.result);
        EXPECT_EQ(Text(game.GetReasonString()), c.reason);
        EXPECT_EQ(game.GetWhiteResult(), c.white);
        EXPECT_EQ(game.GetBlackResult(), c.black);
        EXPECT_EQ(Tags(game), std::string("Result=") + c.result + "\nReason=" + c.reason);
    }
}

TEST(clsGame, ResultTextSetsFlagsAndTags) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* tags;
    };
    const Case cases[] = {
        {"1-0", 6, "Result=1-0\nReason="},
        {"0-1", 10, "Result=0-1\nReason="},
        {"1/2-1/2", 0x200, "Result=1/2-1/2\nReason="},
        {"?", 1, "Result=?\nReason=?"},
        {"*", 0x8000, "Result=*\nReason=game aborted"},
        {"draw", 1, ""},  // unknown text: flags unknown, no tag
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clsGame game;
        game.SetResult(6u);
        game.Reset(false);
        EXPECT_EQ(game.SetResult(clsString(c.text)), c.flags);
        EXPECT_EQ(Tags(game), c.tags);
    }

    // A new result replaces the tags in place.
    clsGame game;
    game.SetTag("Event", "x");
    game.SetResult(0x4006u);
    game.SetResult(clsString("0-1"));
    EXPECT_EQ(Tags(game), "Event=x\nResult=0-1\nReason=");
}

// A reason given with the flags is the game's reason, in the tag too, until the next result
// or a reset: a draw an engine claimed has its words, where the flags have none.
TEST(clsGame, AGivenReasonTakesTheFlagsPlace) {
    clsGame game;
    game.SetResult(0x200u, "3 repetitions");
    EXPECT_EQ(Text(game.GetReasonString()), "3 repetitions");
    EXPECT_EQ(Tags(game), "Result=1/2-1/2\nReason=3 repetitions");
    game.SetResult(0x8000u);
    EXPECT_EQ(Tags(game), "Result=*\nReason=game aborted");
    game.SetResult(0x200u, "draw claimed");
    game.SetResult(clsString("1/2-1/2"));
    EXPECT_EQ(Tags(game), "Result=1/2-1/2\nReason=");
    game.SetResult(0x200u, "draw claimed");
    game.Reset(true);
    EXPECT_EQ(Text(game.GetReasonString()), "?");
    game.SetResult(0x200u);
    EXPECT_EQ(Text(game.GetReasonString()), "");
}

TEST_F(GameReading, ReadsTagsMovesAndWritesPGN) {
    clsGame& game = Read(
        "[Event \"Club \"\"B\"\" cup\"]\r\n[Result \"1-0\"]\r\n\r\n"
        "1. e4 e5 2. Nf3 1-0\r\n");
    EXPECT_TRUE(read_);
    EXPECT_EQ(Tags(game), "Event=Club \"B\" cup\nResult=1-0\nReason=");
    EXPECT_EQ(game.GetResultFlags(), 6u);
    EXPECT_EQ(game.GetFirstMoveNumber(), 1);
    EXPECT_EQ(game.GetHalfMoves(), 3);
    EXPECT_EQ(Text(game.GetMoves()), "e2e4 e7e5 g1f3 ");
    EXPECT_EQ(Text(game.GetText()), "e2e4 e7e5 g1f3");
    EXPECT_EQ(Text(game.GetPGN()),
              "[Event \"Club \\\"B\\\" cup\"]\r\n[Result \"1-0\"]\r\n[Reason \"\"]\r\n\r\n"
              "e2e4 e7e5 g1f3 ");

    // What GetPGN writes reads back to the same values; PGN's own escapes are read too.
    clsGame& again = Read(Text(game.GetPGN()).c_str());
    EXPECT_TRUE(read_);
    EXPECT_EQ(Text(again.GetTags().GetString("Event")), "Club \"B\" cup");
    EXPECT_EQ(Text(Read("[White \"a \\\"b\\\" \\\\c\"]\n\n1. d4").GetTags().GetString("White")),
              "a \"b\" \\c");
}

TEST_F(GameReading, StoresCommentsByHalfMove) {
    clsGame& game = Read("1. e4 {best} e5 {a  quiet\nreply} 2. Nf3 { spaced } Nc6");
    EXPECT_TRUE(read_);
    EXPECT_EQ(game.GetHalfMoves(), 4);
    EXPECT_EQ(Text(game.GetComments().GetText("\n", true, true, 0, -1)),
              "1=best\n2=a quiet reply\n3=spaced");
}

TEST_F(GameReading, PlaysCastlingPromotionEnPassantAndChecks) {
    clsGame& game = Read(kComposed);
    EXPECT_TRUE(read_);
    EXPECT_EQ(Text(game.GetMoves()), kComposedMoves);
    EXPECT_EQ(game.GetHalfMoves(), 30);
    EXPECT_EQ(game.GetBlackResult(), 2);
    EXPECT_EQ(Text(engine_->GetFEN()), "k2r1bn1/2p5/1pnq4/3pp3/3P2b1/2N2N2/PP2BPPP/R1B2RK1 w - e6");
}

// Castling written with zeros used to be read as a move number, silently skipping the moves
// up to the next number.
TEST_F(GameReading, CastlingWithZerosIsCastling) {
    const clsString zeros = clsString(kComposed)
                                .Replace("O-O-O", "0-0-0", false, true)
                                .Replace("O-O ", "0-0 ", false, true);
    ASSERT_NE(Text(zeros).find("8. 0-0 Nc6"), std::string::npos);
    ASSERT_NE(Text(zeros).find("10. c4 0-0-0"), std::string::npos);
    clsGame& game = Read(zeros.c_str());
    EXPECT_TRUE(read_);
    EXPECT_EQ(Text(game.GetMoves()), kComposedMoves);
    EXPECT_EQ(Text(Read("1.e4 e5 2.Nf3 Nf6 3.Bc4 Bc5 4.0-0 0-0 5.d3").GetMoves()),
              "e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1 e8g8 d2d3 ");
}

// Standard PGN as programs export it used to stop the reading at the first Black move number
// after a comment, glyph, suffix annotation or variation.
TEST_F(GameReading, ReadsPGNAsProgramsWriteIt) {
    struct Case {
        const char* name;
        const char* text;
        const char* moves;
        const char* comments;  // key=value lines
    };
    const Case cases[] = {
        {"black move numbers", "1. e4 {x} 1... e5 2. Nf3 {y} 2. ... Nc6 3.Bb5 3...a6",
         "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "1=x\n3=y"},
        {"numbers without dots", "1 e4 e5 2 Nf3", "e2e4 e7e5 g1f3", ""},
        {"glyphs and suffixes",
         "1. e4 $1 e5 $14 2. Nf3! Nc6? 3. Bb5!! a6?? 4. Ba4!? Nf6?! 5. O-O !? Be7",
         "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7", ""},
        {"nested variations",
         "1. e4 e5 2. Nf3 (2. f4 exf4 (2... d5 {inner} 3. exd5) 3. Nf3 (3. Bc4)) 2... Nc6",
         "e2e4 e7e5 g1f3 b8c6", ""},
        {"comments of both kinds",
         "{before} 1. e4 ; to the end } of the line\ne5 {a (b) ; c {d} 2. Nf3 {+0.25/10 #3}",
         "e2e4 e7e5 g1f3", "0=before\n1=to the end } of the line\n2=a (b) ; c {d\n3=+0.25/10 #3"},
        {"escape lines", "% first\n1. e4\n% an engine's line 2. d4\ne5", "e2e4 e7e5", ""},
        {"check and mate marks", "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7#",
         "e2e4 e7e5 d1h5 b8c6 f1c4 g8f6 h5f7", ""},
        {"en passant", "1. e4 Nf6 2. e5 d5 3. exd6e.p. e5 4. d4 e4 5. f4 exf3 e.p.",
         "e2e4 g8f6 e4e5 d7d5 e5d6 e7e5 d2d4 e5e4 f2f4 e4f3", ""},
        {"promotion without =", "1. h4 g5 2. hxg5 h6 3. gxh6 Nf6 4. h7 Ng8 5. hxg8Q Rxg8",
         "h2h4 g7g5 h4g5 h7h6 g5h6 g8f6 h6h7 f6g8 h7g8q h8g8", ""},
        {"result ends the movetext", "1. d4 d5 1/2-1/2 2. c4", "d2d4 d7d5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGame& game = Read(c.text);
        EXPECT_TRUE(read_) << Text(game.GetFailedMove());
        EXPECT_EQ(Text(game.GetText()), c.moves);
        EXPECT_EQ(Text(game.GetComments().GetText("\n", true, true, 0, -1)), c.comments);
    }
}

TEST_F(GameReading, StopsWhereTheTextStopsBeingMoves) {
    struct Case {
        const char* name;
        const char* text;
        int maxMoves;
        bool read;
        int halfMoves;
        const char* failed;
    };
    const std::string deep = "1. e4 " + std::string(clsGame::kMaxVariationDepth + 1, '(') + "e5" +
                             std::string(clsGame::kMaxVariationDepth + 1, ')');
    const Case cases[] = {
        {"limit", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5", 10, true, 10,
         ""},
        {"black to move first", "1... e5 2. Nf3", 0, false, 0, "e5"},
        {"illegal move", "1. e4 e5 2. Ke3", 0, false, 2, "Ke3"},
        {"null move", "1. e4 -- 2. d4", 0, false, 1, "--"},
        {"null move Z0", "1. e4 Z0 2. d4", 0, false, 1, "Z0"},
        {"null move 0000", "1. e4 0000", 0, false, 1, "0000"},
        {"variation left open", "1. e4 (1. d4 d5 2. c4 e5", 0, false, 1, "("},
        {"variation never opened", "1. e4 e5) 2. Nf3", 0, false, 2, ")"},
        {"variations too deep", deep.c_str(), 0, false, 1, "("},
        {"text after the result", "1. e4 1-0 2. d4 garbage", 0, true, 1, ""},
        {"percent sign inside a line", "1. e4 e5 %x", 0, false, 2, "%x"},
        {"comment never opened", "1. e4 e5} 2. Nf3", 0, false, 2, "}"},
        {"tag line after the movetext", "1. e4\n[Event \"x\"]", 0, false, 1, "[Event"},
        {"promotion nobody can make", "1. e8=Q", 0, false, 0, "e8=Q"},
        {"unfinished game", "1. e4 e5 *", 0, true, 2, ""},
        {"moves after mate", "1. f3 e5 2. g4 Qh4# 3. a3", 0, false, 4, "a3"},
        {"no movetext", "[Event \"x\"]\n", 0, true, 0, ""},
        {"empty", "", 0, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsGame& game = Read(c.text, c.maxMoves);
        EXPECT_EQ(read_, c.read);
        EXPECT_EQ(game.GetHalfMoves(), c.halfMoves);
        EXPECT_EQ(Text(game.GetFailedMove()), c.failed);
    }
}

TEST_F(GameReading, RecordsEveryPositionWithTheResult) {
    struct Case {
        const char* result;
        clsFENResult counted;
    };
    const Case cases[] = {
        {"1-0", {1, 0, 0, 0}}, {"1/2-1/2", {0, 1, 0, 0}}, {"0-1", {0, 0, 1, 0}},
        {"*", {0, 0, 0, 1}},   {"?", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        dorvbase::clsCollection<clsFENResult> fens;
        const std::string text = std::string("[Result \"") + c.result + "\"]\n1. e4 e5";
        Read(text.c_str(), 0, &fens);
        ASSERT_EQ(fens.Count(), 2);
        EXPECT_EQ(Text(fens.GetKeyAsString(0)),
                  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
        EXPECT_EQ(Text(fens.GetKeyAsString(1)),
                  "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
        const clsFENResult& r = *fens.GetItem(1);
        EXPECT_EQ(r.whiteWins_, c.counted.whiteWins_);
        EXPECT_EQ(r.draws_, c.counted.draws_);
        EXPECT_EQ(r.blackWins_, c.counted.blackWins_);
        EXPECT_EQ(r.aborted_, c.counted.aborted_);
    }
}

// A game without a Result tag counted no result whatever its termination marker said. It
// takes its result from the marker, read as the tag's value would be (the tags Result and
// Reason with it), the positions recorded before the marker counting it too; with a move limit,
// from the marker after the moves read. A Result tag holds over the marker.
TEST_F(GameReading, ResultComesFromTheMarkerWithoutAResultTag) {
    struct Case {
        const char* name;
        const char* text;
        int maxMoves;
        unsigned flags;
        const char* tags;
    };
    const Case cases[] = {
        {"white wins", "1. e4 e5 1-0", 0, 6, "Result=1-0\nReason="},
        {"black wins", "1. e4 e5 0-1", 0, 10, "Result=0-1\nReason="},
        {"a draw", "1. e4 e5 1/2-1/2", 0, 0x200, "Result=1/2-1/2\nReason="},
        {"unknown", "1. e4 e5 *", 0, 0x8000, "Result=*\nReason=game aborted"},
        {"no marker", "1. e4 e5", 0, 1, ""},
        {"after the move limit", "1. e4 e5 {x} 2. Nf3 (2. f4 0-1) 1-0", 1, 6,
         "Result=1-0\nReason="},
        {"a marker in a variation only", "1. e4 e5 (1... c5 1-0)", 0, 1, ""},
        {"other tags", "[Event \"a\"]\n\n1. e4 0-1", 0, 10, "Event=a\nResult=0-1\nReason="},
        {"a Result tag", "[Result \"0-1\"]\n\n1. e4 1-0", 0, 10, "Result=0-1\nReason="},
        {"a Result tag without a result", "[Result \"?\"]\n1. e4 1-0", 0, 1, "Result=?\nReason=?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dorvbase::clsCollection<clsFENResult> fens, readerFens;
        clsGame& game = Read(c.text, c.maxMoves, &fens);
        EXPECT_TRUE(read_) << Text(game.GetFailedMove());
        EXPECT_EQ(game.GetResultFlags(), c.flags);
        EXPECT_EQ(Tags(game), c.tags);
        clsGame reader;
        EXPECT_TRUE(reader.ReadForBook(c.text, engine_.get(), &readerFens, c.maxMoves));
        EXPECT_EQ(reader.GetResultFlags(), c.flags);
        ASSERT_GT(fens.Count(), 0);
        ASSERT_EQ(readerFens.Count(), fens.Count());
        for (int i = 0; i < fens.Count(); ++i) {
            const clsFENResult& r = *fens.GetItem(i);
            EXPECT_EQ(r.whiteWins_, c.flags == 6 ? 1 : 0);
            EXPECT_EQ(r.blackWins_, c.flags == 10 ? 1 : 0);
            EXPECT_EQ(r.draws_, c.flags == 0x200 ? 1 : 0);
            EXPECT_EQ(r.aborted_, c.flags == 0x8000 ? 1 : 0);
            EXPECT_EQ(readerFens.GetItem(i)->whiteWins_, r.whiteWins_);
            EXPECT_EQ(readerFens.GetItem(i)->blackWins_, r.blackWins_);
        }
    }
}

// The tokens of movetext as the reader and the file splitter see them.
TEST(clsGame, NextTokenReadsMovetextTokens) {
    using Kind = clsGame::TokenKind;
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<Kind, std::string>> tokens;
    };
    const Case cases[] = {
        {"moves and numbers",
         "12. e4 12... e5",
         {{Kind::kNumber, "12"},
          {Kind::kGlyph, "."},
          {Kind::kMove, "e4"},
          {Kind::kNumber, "12"},
          {Kind::kGlyph, "..."},
          {Kind::kMove, "e5"}}},
        {"markers",
         "1-0 0-1 1/2-1/2 * 1.1-0",
         {{Kind::kMarker, "1-0"},
          {Kind::kMarker, "0-1"},
          {Kind::kMarker, "1/2-1/2"},
          {Kind::kMarker, "*"},
          {Kind::kNumber, "1"},
          {Kind::kGlyph, "."},
          {Kind::kMarker, "1-0"}}},
        {"not markers",
         "0-0 1-0-0 $1-0 e4*",
         {{Kind::kMove, "0-0"},
          {Kind::kMove, "1-0-0"},
          {Kind::kGlyph, "$1"},
          {Kind::kMove, "-0"},
          {Kind::kMove, "e4*"}}},
        {"comments",
         "{a\n[b]} ; c } d\n{open",
         {{Kind::kComment, "{a\n[b]}"},
          {Kind::kComment, "; c } d"},
          {Kind::kOpenComment, "{open"}}},
        {"escapes only first on a line",
         "%a b\ne4 %c\n",
         {{Kind::kEscape, "%a b"}, {Kind::kMove, "e4"}, {Kind::kMove, "%c"}}},
        {"variations, glyphs and strays",
         "(e4!?)$12 }",
         {{Kind::kVariation, "("},
          {Kind::kMove, "e4"},
          {Kind::kGlyph, "!?"},
          {Kind::kVariationEnd, ")"},
          {Kind::kGlyph, "$12"},
          {Kind::kStray, "}"}}},
        {"a tag ends a word",
         "e4[Event \"x\"]",
         {{Kind::kMove, "e4"}, {Kind::kTag, "[Event"}, {Kind::kMove, "\"x\"]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* const end = c.text + std::strlen(c.text);
        const char* lineStart = c.text;
        std::vector<std::pair<Kind, std::string>> got;
        clsGame::Token token;
        for (const char* p = c.text;;) {
            p = clsGame::NextToken(p, end, lineStart, token);
            if (token.kind == Kind::kEnd) break;
            got.emplace_back(token.kind, std::string(token.begin, token.end));
        }
        EXPECT_EQ(got, c.tokens);
    }
}

// A search for the end of movetext stops only where it must look and reads the token there
// from the boundary before it (TokenAt): on mutated game texts, every byte of a token outside
// comments and escape lines gives that token, as reading from the start does.
TEST(clsGame, TokenAtGivesTheTokensOfTheWholeText) {
    Mutator mutator(35);
    for (int i = 0; i < 300; ++i) {
        const std::string text = mutator.Mutate(kFuzzSeed, kFuzzAlphabet, 12);
        SCOPED_TRACE(text);
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* lineStart = begin;
        clsGame::Token token;
        for (const char* p = begin;;) {
            p = clsGame::NextToken(p, end, lineStart, token);
            if (token.kind == clsGame::TokenKind::kEnd) break;
            if (token.kind == clsGame::TokenKind::kComment ||
                token.kind == clsGame::TokenKind::kOpenComment ||
                token.kind == clsGame::TokenKind::kEscape)
                continue;
            for (const char* at = token.begin; at < token.end; ++at) {
                const clsGame::Token found = clsGame::TokenAt(begin, at, end, lineStart);
                ASSERT_EQ(found.kind, token.kind) << at - begin;
                ASSERT_EQ(found.begin, token.begin) << at - begin;
                ASSERT_EQ(found.end, token.end) << at - begin;
            }
        }
    }
}

// The game reader past its last move and the PGN file's splitter both look for the end of a
// game's movetext with the one scan, which stops at what may end it or make the rest no moves.
TEST(clsGame, ScanMovetextStopsWhereAGameMayEnd) {
    using Stop = clsGame::MovetextStop;
    struct Case {
        const char* text;
        Stop stop;
        const char* at;  // the text from where the scan stopped
    };
    const Case cases[] = {
        {"1. e4 e5 1-0 2. d4", Stop::kMarker, "1-0 2. d4"},
        {"1. e4 {1-0 (} e5 *", Stop::kMarker, "*"},
        {"1. e4 (1. d4 0-1) 1/2-1/2", Stop::kMarker, "1/2-1/2"},
        {"1. e4 ) ) (d4) 0-1", Stop::kMarker, "0-1"},  // depth never below 0
        {"1. O-O-O a-b 1-0x *", Stop::kMarker, "*"},   // '-' inside words
        {"1. e4 {open 1-0", Stop::kOpenComment, "{open 1-0"},
        {"1. e4 ; 1-0", Stop::kLineComment, "; 1-0"},
        {"1. e4 50% e5\n% 1-0", Stop::kEscape, "% 1-0"},
        {"1. e4 [White \"x\"]", Stop::kTag, "[White \"x\"]"},
        {"1. e4 e5", Stop::kEnd, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* p = c.text;
        const char* const end = p + std::strlen(p);
        int depth = 0;
        clsGame::Token marker;
        EXPECT_EQ(clsGame::ScanMovetext(p, end, c.text, depth, marker), c.stop);
        EXPECT_EQ(std::string(p, end), c.at);
        if (c.stop == Stop::kMarker) {
            EXPECT_EQ(marker.begin, p);
        }
    }
}

TEST_F(GameReading, ResetKeepsTagsOnRequest) {
    clsGame& game = Read(kComposed);
    game.Reset(true);
    EXPECT_EQ(Tags(game), "Event=Composed\nResult=0-1\nReason=");
    EXPECT_EQ(game.GetResultFlags(), 1u);
    EXPECT_EQ(game.GetHalfMoves(), 0);
    EXPECT_EQ(game.GetFirstMoveNumber(), 0);
    EXPECT_TRUE(game.GetMoves().IsEmpty());
    game.Reset(false);
    EXPECT_EQ(game.GetTags().Count(), 0);
}

// Mutated game texts: the reader stops cleanly, keeps what it read, and never records more
// moves than it counts.
TEST_F(GameReading, FuzzedGameTexts) {
    Mutator mutator(21);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = mutator.Mutate(kFuzzSeed, kFuzzAlphabet, 6);
        SCOPED_TRACE(text);
        dorvbase::clsCollection<clsFENResult> fens;
        clsGame& game = Read(text.c_str(), static_cast<int>(mutator.Below(3)) * 20, &fens);
        const std::string moves = Text(game.GetMoves());
        EXPECT_EQ(static_cast<int>(std::count(moves.begin(), moves.end(), ' ')),
                  game.GetHalfMoves());
        EXPECT_EQ(fens.Count(), game.GetHalfMoves());
        EXPECT_EQ(read_, game.GetFailedMove().IsEmpty());
        // What was read replays from the start.
        auto replay = std::make_unique<clsEngine>();
        const clsString played(moves.c_str());
        for (int pos = 0; pos >= 0;) {
            const clsString move = played.Token(' ', pos);
            if (!move.IsEmpty()) {
                ASSERT_EQ(replay->UserMove(move), 1) << Text(move);
            }
        }
    }
}

// Reading for a book gives what SetGame gives of the same text (result, half-moves, book keys,
// FEN records, failed move), into one game that reads text after text and keeps no tags,
// comments or movetext.
TEST_F(GameReading, ReadingForABookGivesWhatTheBookTakes) {
    Mutator mutator(34);
    clsGame reader;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = i == 0 ? kFuzzSeed : mutator.Mutate(kFuzzSeed, kFuzzAlphabet, 6);
        SCOPED_TRACE(text);
        const int maxMoves = static_cast<int>(mutator.Below(3)) * 20;
        dorvbase::clsCollection<clsFENResult> fens, readerFens;
        const clsGame& game = Read(text.c_str(), maxMoves, &fens);
        EXPECT_EQ(reader.ReadForBook(text.c_str(), engine_.get(), &readerFens, maxMoves), read_);
        EXPECT_EQ(reader.GetResultFlags(), game.GetResultFlags());
        EXPECT_EQ(reader.GetHalfMoves(), game.GetHalfMoves());
        EXPECT_EQ(reader.GetBookKeys(), game.GetBookKeys());
        EXPECT_EQ(Text(reader.GetFailedMove()), Text(game.GetFailedMove()));
        ASSERT_EQ(readerFens.Count(), fens.Count());
        for (int f = 0; f < fens.Count(); ++f) {
            EXPECT_EQ(Text(readerFens.GetKeyAsString(f)), Text(fens.GetKeyAsString(f)));
            EXPECT_EQ(readerFens.GetItem(f)->whiteWins_, fens.GetItem(f)->whiteWins_);
            EXPECT_EQ(readerFens.GetItem(f)->blackWins_, fens.GetItem(f)->blackWins_);
        }
        EXPECT_EQ(reader.GetTags().Count(), 0);
        EXPECT_EQ(reader.GetComments().Count(), 0);
        EXPECT_TRUE(reader.GetMoves().IsEmpty());
    }
}
