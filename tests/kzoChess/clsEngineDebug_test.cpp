// Tests of the diagnostic texts: a bitboard, a move with its flags, the move list, the path
// and the board block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kzoChess/clsEngine.h"

using dorvbase::clsString;
using kzoChess::clsEngine;

namespace {

// Copies exactly Length() characters from c_str(), so the comparisons below never depend on a
// terminating zero.
std::string Text(const clsString& s) {
    return std::string(s.c_str(), s.Length());
}

}  // namespace

TEST(clsEngineDebug, BitboardText) {
    EXPECT_EQ(Text(clsEngine::DebugText(0x8000000000000081ULL, "corners")),
              "0x8000000000000081 corners\n10000000\n00000000\n00000000\n00000000\n"
              "00000000\n00000000\n00000000\n10000001");
    // Only the first 29 characters are checked: 18 for the hex word, the blank kept even with an
    // empty name, a newline, then one row of eight bits and its newline.
    EXPECT_EQ(Text(clsEngine::DebugText(0, "")).substr(0, 29), "0x0000000000000000 \n00000000\n");
}

TEST(clsEngineDebug, MoveListPathAndBoard) {
    auto engine = std::make_unique<clsEngine>();
    ASSERT_TRUE(engine->SetFEN("3r3k/4P3/8/8/8/8/8/4K3 w - -"));
    engine->SetPreviousMove();
    // MakeAllMoves fills the root node that SetPreviousMove prepared, and first_ points at its
    // first move, here the capture-promotion on d8.
    engine->MakeAllMoves();
    clsEngine::clsMove move = *engine->GetRootNode()->first_;
    EXPECT_EQ(Text(engine->DebugMoveText(&move)), "# Pe7xRd8=q a(0.00) v(12.71)");
    move.score_ = -15000;
    move.flags_ =
        clsEngine::kRemoved | clsEngine::kLosing | clsEngine::kWinning | clsEngine::kRefuted;
    // Setting the four flags adds the marks "*", "?", "#" and "\" after v(), each separated by a
    // blank; the changed score shows in a() alone.
    EXPECT_EQ(Text(engine->DebugMoveText(&move)), "# Pe7xRd8=q a(-142.86) v(12.71) * ? # \\");
    EXPECT_EQ(Text(engine->DebugMoveText(nullptr)), "???");

    const std::string moves = Text(engine->DebugMovesText());
    EXPECT_EQ(moves.substr(0, 40), "# __moves__\n# Pe7xRd8=q a(0.00) v(12.71)");
    EXPECT_EQ(moves.substr(moves.size() - 6), "\n# ^^^");

    EXPECT_EQ(Text(engine->DebugPathText(true)), "# 1");

    // The board prints rank 8 first with "." for empty squares and each row ended by "\r\n", then
    // the value for the side to move (black, a queen down) and the FEN.
    ASSERT_TRUE(engine->SetFEN("4k3/8/8/8/8/8/8/Q3K3 b - -"));
    EXPECT_EQ(Text(engine->DebugBoardText()),
              "#\n....k...\r\n........\r\n........\r\n........\r\n........\r\n........\r\n"
              "........\r\nQ...K...\r\n\n# black value: -8.95 FEN: 4k3/8/8/8/8/8/8/Q3K3 b - -\n#");
}
