// Tests of the diagnostics: a bitboard, a move with its flags, the move list, the path and
// the board block, as texts and as lines written through the safe output.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kzoChess/engine/clsEngine.h"
#include "support/Texts.h"
#include "tests/kzoChess/helpers/OutputLines.h"

using dorvbase::clsString;
using kzoChess::clsEngine;

// The bitboard text is the hex value, a space and the label, then eight rows of eight bits. Bit 63
// is the first character of the first row and bit 0 the last character of the last row.
TEST(clsEngineDebug, BitboardText) {
    EXPECT_EQ(Text(clsEngine::DebugText(0x8000000000000081ULL, "corners")),
              "0x8000000000000081 corners\n10000000\n00000000\n00000000\n00000000\n"
              "00000000\n00000000\n00000000\n10000001");
    // With an empty label the header still ends in a space. The 29 characters checked are the
    // 20-character header line plus the first row and its newline.
    EXPECT_EQ(Text(clsEngine::DebugText(0, "")).substr(0, 29), "0x0000000000000000 \n00000000\n");
}

TEST(clsEngineDebug, MoveListPathAndBoard) {
    auto engine = std::make_unique<clsEngine>();
    ASSERT_TRUE(engine->SetFEN("3r3k/4P3/8/8/8/8/8/4K3 w - -"));
    engine->SetPreviousMove();
    // The first move of the root list is the pawn's capture with promotion, so that move is the
    // one described.
    engine->MakeAllMoves();
    clsEngine::clsMove move = *engine->GetRootNode()->first_;
    EXPECT_EQ(Text(engine->DebugMoveText(&move)), "# Pe7xRd8=q a(0.00) v(12.71)");
    // The score is printed scaled: -15000 comes out as a(-142.86), while v() stays unchanged.
    move.score_ = -15000;
    move.flags_ =
        clsEngine::kRemoved | clsEngine::kLosing | clsEngine::kWinning | clsEngine::kRefuted;
    // Each set flag adds its own marker after the values, in this order.
    EXPECT_EQ(Text(engine->DebugMoveText(&move)), "# Pe7xRd8=q a(-142.86) v(12.71) * ? # \\");
    EXPECT_EQ(Text(engine->DebugMoveText(nullptr)), "???");

    const std::string moves = Text(engine->DebugMovesText());
    EXPECT_EQ(moves.substr(0, 40), "# __moves__\n# Pe7xRd8=q a(0.00) v(12.71)");
    EXPECT_EQ(moves.substr(moves.size() - 6), "\n# ^^^");

    EXPECT_EQ(Text(engine->DebugPathText(true)), "# 1");

    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/Q3K3 b - -"));
    // The board block is a "#" line, eight ranks ending in CR LF, an empty line, the side's value
    // with the FEN, and a closing "#".
    EXPECT_EQ(Text(engine->DebugBoardText()),
              "#\n....k...\r\n........\r\n........\r\n........\r\n........\r\n........\r\n"
              "........\r\nQ...K...\r\n\n# black value: -8.95 FEN: 4k3/8/8/8/8/8/8/Q3K3 b - -\n#");
}

TEST(clsEngineDebug, WrittenThroughTheSafeOutput) {
    auto engine = std::make_unique<clsEngine>();
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/Q3K3 b - -"));
    OutputLines output;
    engine->DebugBoard();
    engine->DebugSquare(engine->GetSquare("e4"));
    engine->DebugPath(true);
    clsEngine::Debug(0x8000000000000001ULL, "ends");
    engine->SetPreviousMove();
    engine->MakeAllMoves();
    engine->DebugMoves(true);
    const std::vector<std::string> lines = output.Take();
    // The count is 12 board lines, one square line, one path line, a 9-line bitboard (header and
    // eight rows), and the moves header and footer around the king's five moves.
    ASSERT_EQ(lines.size(), 12u + 1 + 1 + 9 + 2 + 5);
    EXPECT_EQ(lines[0], "#");
    EXPECT_EQ(lines[1], "....k...\r");  // the board keeps its CR LF line ends
    EXPECT_EQ(lines[8], "Q...K...\r");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[10], "# black value: -8.95 FEN: 4k3/8/8/8/8/8/8/Q3K3 b - -");
    EXPECT_EQ(lines[11], "#");
    EXPECT_EQ(lines[12], "e4");
    EXPECT_EQ(lines[13], "# 1");
    EXPECT_EQ(lines[14], "0x8000000000000001 ends");
    // This is the last bitboard row, where bit 0 gives the final 1.
    EXPECT_EQ(lines[22], "00000001");
    EXPECT_EQ(lines[23], "# __moves__");
    EXPECT_EQ(lines[24], "# Ke8-f7 a(0.00) v(0.00)");
    EXPECT_EQ(lines.back(), "# ^^^");
}
