// clsEngineNotation.cpp
// Move texts: the short and long formatted forms, masks built from algebraic text, and the
// conversion of algebraic text (lenient, or strictly standard algebraic notation) into the
// coordinate text of a legal move.
#include "kzoChess/engine/clsEngine.h"

#include <cstdint>
#include <cstring>

#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Character at a position of the text, NUL past its end.
char CharAt(const clsString& text, int position) {
    return position >= 0 && position < text.Length() ? text[position] : '\0';
}

bool IsFile(char c) {
    return c >= 'a' && c <= 'h';
}
bool IsRank(char c) {
    return c >= '1' && c <= '8';
}

// The text of an algebraic move as MoveMask reads it, written to out (at least 12 bytes):
// castling as O-O or O-O-O, the promotion letter in lower case after '='. The length, or 0
// when the text is not a move in standard algebraic notation.
int NormaliseAlgebraic(const clsString& text, char* out) {
    const char* t = text.c_str();
    int n = text.Length();
    while (n > 0 && (t[n - 1] == '+' || t[n - 1] == '#')) --n;

    // Castling, with letters O or zeros.
    if ((n == 3 || n == 5) && (t[0] == 'O' || t[0] == '0')) {
        for (int i = 0; i < n; ++i)
            if (t[i] != (i % 2 ? '-' : t[0])) return 0;
        std::memcpy(out, "O-O-O", n);
        return n;
    }
    if (n < 2 || n > 7) return 0;

    // [piece] [from file] [from rank] [x or -] to-square [[=] promotion]
    int k = 0;
    int i = 0;
    const bool piece = std::strchr("KQRBN", t[0]) && t[0];
    if (piece) out[k++] = t[i++];
    char promotion = 0;
    int last = n;  // end of the target square
    if (!piece && std::strchr("QRBNqrbn", t[n - 1]) && t[n - 1]) {
        promotion = static_cast<char>(t[n - 1] | 0x20);
        last = t[n - 2] == '=' ? n - 2 : n - 1;
    }
    const int to = last - 2;
    if (to < i || !IsFile(t[to]) || !IsRank(t[to + 1])) return 0;
    const bool fromFile = i < to && IsFile(t[i]);
    if (fromFile) out[k++] = t[i++];
    const bool fromRank = i < to && IsRank(t[i]);
    if (fromRank) out[k++] = t[i++];
    const bool capture = i < to && t[i] == 'x';
    if (capture || (i < to && t[i] == '-' && fromFile && fromRank)) out[k++] = t[i++];
    if (i != to) return 0;
    // A pawn names its file only when it captures, and its rank only with its file.
    if (!piece && ((fromFile && !fromRank && !capture) || (fromRank && !fromFile))) return 0;
    out[k++] = t[to];
    out[k++] = t[to + 1];
    if (promotion) {
        out[k++] = '=';
        out[k++] = promotion;
    }
    return k;
}

}  // namespace

clsString clsEngine::FormatMove(const clsMove* move, bool longForm) const {
    if (!move) return clsString("------");
    char text[12];
    int n = 0;
    if (longForm) text[n++] = move->GetPiece();
    GetSquare(move->from_, text + n);
    n += 2;
    if (longForm) {
        if (move->pieces_ >> 4) {
            text[n++] = 'x';
            text[n++] = move->GetPieceTaken();
        } else {
            text[n++] = '-';
        }
    }
    GetSquare(move->to_, text + n);
    n += 2;
    if (const int promotion = move->promotion_ & 0x0F) {
        text[n++] = '=';
        text[n++] = promotion >= kKnight && promotion <= kQueen ? "nbrq"[promotion - kKnight] : '?';
    }
    return clsString(text, n);
}

clsString clsEngine::MoveMask(const clsString& text) const {
    clsString mask(text);
    mask.Trim(' ', true, false);
    mask.Remove('+');
    mask.Remove('#');
    if (mask.IsEmpty()) return mask;

    // 1. Castling.
    if (mask[0] == 'O') {
        if (std::strcmp(mask.c_str(), "O-O") == 0) return clsString("Ke?-g?");
        if (std::strcmp(mask.c_str(), "O-O-O") == 0) return clsString("Ke?-c?");
        return clsString();
    }

    // 2. The piece letter: P for pawn moves, '?' when the text names none.
    const bool promotes = mask.FindChar('=') >= 0;
    if (mask.Length() == 2 || promotes)
        mask.InsertChar(0, 'P');
    else if (!(mask[0] >= 'A' && mask[0] <= 'Z'))
        mask.InsertChar(0, '?');

    // 3. The from square at 1 and 2, with what the text leaves open as '?'.
    if (mask.Length() == 3 || (promotes && mask.Length() <= 5) || CharAt(mask, 1) == 'x') {
        mask.Insert(1, clsString("??"));
    } else {
        if (!IsFile(CharAt(mask, 1))) mask.InsertChar(1, '?');
        if (CharAt(mask, 2) == 'x' || !IsRank(CharAt(mask, 2))) mask.InsertChar(2, '?');
    }

    // 4. The separator at 3: "x" and the captured piece, or "-".
    int to = 4;
    if (CharAt(mask, 3) == 'x') {
        if (!(CharAt(mask, 4) >= 'A' && CharAt(mask, 4) <= 'Z')) mask.InsertChar(4, '?');
        to = 5;
    } else if (CharAt(mask, 3) != '-') {
        mask.InsertChar(3, '-');
    }

    // 5. The target square.
    if (!IsFile(CharAt(mask, to))) mask.InsertChar(to, '?');
    if (!IsRank(CharAt(mask, to + 1))) mask.InsertChar(to + 1, '?');
    return mask;
}

clsString clsEngine::MaskedMoveToCleanMove(const clsString& mask) {
    if (mask.IsEmpty() || current_ != root_) return clsString();
    if (root_->count_ == 0) MakeMoves(-1);
    for (const clsMove* m = root_->first_; m != root_->first_ + root_->count_; ++m) {
        if (m->flags_ & kRemoved) continue;  // known to leave the own king attacked
        const clsString text = FormatMove(m, true);
        bool matches = true;
        for (int i = 0; i < mask.Length() && matches; ++i)
            matches = mask[i] == '?' || mask[i] == CharAt(text, i);
        if (!matches) continue;

        // The two squares, then the promotion letter.
        char clean[6];
        int n = 0;
        const int equals = text.FindChar('=');
        const int squaresEnd = equals >= 0 ? equals : text.Length();
        for (int i = 0; i < squaresEnd; ++i)
            if (IsFile(text[i]) || IsRank(text[i])) clean[n++] = text[i];
        if (equals >= 0) clean[n++] = CharAt(text, equals + 1);
        return clsString(clean, n);
    }
    return clsString();
}

clsString clsEngine::ConvertToCleanMove(const clsString& text, bool generate) {
    if (generate) {
        // The root list with the moves that leave the own king attacked flagged, not dropped.
        InitNodes();
        SetPreviousMove();
        nodeCount_ = tableHits_ = repetitionHits_ = 0;
        SetMaxDepth(1);
        divide_ = false;
        MakeMoves(-1);
        clsSimpleNode& root = *root_;
        std::uint64_t legal = 0;
        for (clsMove* m = root.first_; m != root.first_ + root.count_; ++m) {
            if ((m->pieces_ >> 4) == kKing) {
                legal = 0;
                break;
            }
            ExecuteMove(m);
            if (OwnKingAttacked())
                m->flags_ |= kRemoved;
            else
                ++legal;
            board_ = root.board_;
        }
        nodeCount_ = legal;
    }
    return MaskedMoveToCleanMove(MoveMask(text));
}

clsString clsEngine::ReadAlgebraicMove(const clsString& text, bool generate) {
    char move[12];
    const int length = NormaliseAlgebraic(text, move);
    if (length == 0) return clsString();
    return ConvertToCleanMove(clsString(move, length), generate);
}

}  // namespace kzoChess
