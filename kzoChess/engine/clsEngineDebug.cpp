// clsEngineDebug.cpp
// Diagnostics: a move with its scores, the current node's list, the path from the root, the
// board block, a square and a bitboard, as texts and written through sfout.
#include "kzoChess/engine/clsEngine.h"

#include <cstdint>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

// Scores print divided by 105 with two decimals (210 prints 2.00); flag markers follow in a fixed
// order.
clsString clsEngine::DebugMoveText(const clsMove* move) const {
    if (!move) return clsString("???");
    clsString text = "# " + FormatMove(move, true) + " a(" + FixedText(move->score_ / 105.0, 2) +
                     ") v(" + FixedText(move->order_ / 105.0, 2) + ")";
    if (move->flags_ & kRemoved) text += " *";
    if (move->flags_ & kLosing) text += " ?";
    if (move->flags_ & kWinning) text += " #";
    if (move->flags_ & kRefuted) text += " \\";
    return text;
}

// Same lines as DebugMoves, joined into one text and framed by the two marker lines.
clsString clsEngine::DebugMovesText() const {
    clsString text("# __moves__");
    const clsSimpleNode& node = *current_;
    for (const clsMove* m = node.first_; m != node.first_ + node.count_; ++m)
        text += "\n" + DebugMoveText(m);
    text += "\n# ^^^";
    return text;
}

// Nodes are walked as a contiguous array from root_ up to current_, each adding the move its
// cursor_ holds.
clsString clsEngine::DebugPathText(bool longForm) const {
    clsString text = "# " + DecimalText(current_->ply_);
    for (const clsSimpleNode* node = root_; node < current_; ++node)
        text += " " + FormatMove(node->cursor_, longForm);
    return text;
}

clsString clsEngine::DebugBoardText() const {
    return "#\n" + GetBoard() + "\n# " + (IsWhite() ? "white" : "black") +
           " value: " + FixedText(board_.value_ / 105.0, 2) + " FEN: " + GetFEN() + "\n#";
}

clsString clsEngine::DebugText(std::uint64_t value, const char* title) {
    // 19 characters with no terminator, since the clsString constructor is given the length.
    char text[2 + 16 + 1];
    text[0] = '0';
    text[1] = 'x';
    // Digit i takes the nibble at bits 60 - 4i down, so the first digit is the top nibble.
    for (int i = 0; i < 16; ++i) text[2 + i] = "0123456789ABCDEF"[value >> (60 - 4 * i) & 0xF];
    text[18] = ' ';
    clsString result(text, 19);
    result += title;
    for (int bit = 63; bit >= 0; --bit) {
        // A line break comes before bits 63, 55, ..., 7, so value 1 prints eight rows with
        // 00000001 last.
        if (bit % 8 == 7) result += "\n";
        result.AddChar(value >> bit & 1 ? '1' : '0');
    }
    return result;
}

void clsEngine::DebugMove(const clsMove* move, bool endLine) const {
    sfout.Push(DebugMoveText(move), endLine);
}

// endLine applies to each move line; the marker lines always end theirs.
void clsEngine::DebugMoves(bool endLine) const {
    sfout.Push("# __moves__", true);
    const clsSimpleNode& node = *current_;
    for (const clsMove* m = node.first_; m != node.first_ + node.count_; ++m) DebugMove(m, endLine);
    sfout.Push("# ^^^", true);
}

void clsEngine::DebugPath(bool longForm) const {
    sfout.Push(DebugPathText(longForm), true);
}

// Pushes the same content as DebugBoardText, in four separate lines.
void clsEngine::DebugBoard() const {
    sfout.Push("#", true);
    sfout.Push(GetBoard(), true);
    sfout.Push("# " + clsString(IsWhite() ? "white" : "black") +
                   " value: " + FixedText(board_.value_ / 105.0, 2) + " FEN: " + GetFEN(),
               true);
    sfout.Push("#", true);
}

void clsEngine::DebugSquare(std::uint64_t square) const {
    sfout.Push(GetSquare(square), true);
}

void clsEngine::Debug(std::uint64_t value, const char* title) {
    sfout.Push(DebugText(value, title), true);
}

}  // namespace kzoChess
