// clsEngineNotation.cpp
// Move texts: the short and long formatted forms, masks built from algebraic text, the
// conversion of algebraic text into the coordinate text of a legal move, and the playing of a
// move in standard algebraic notation.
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

// The target square a move mask names after its separator at 3 ("Ng?-f3", "Pe?xRd5"); 0 when
// it names none there.
std::uint64_t MaskTarget(const clsString& mask) {
    const int at = CharAt(mask, 3) == 'x' ? 5 : CharAt(mask, 3) == '-' ? 4 : -1;
    const char file = CharAt(mask, at);
    const char rank = CharAt(mask, at + 1);
    return at > 0 && IsFile(file) && IsRank(rank) ? squares[SquareIndex(rank - '1', file - 'a')]
                                                  : 0;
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
    return clsString(text, WriteMoveText(*move, longForm, text));
}

int clsEngine::WriteMoveText(const clsMove& move, bool longForm, char* text) const {
    int n = 0;
    if (longForm) text[n++] = move.GetPiece();
    GetSquare(move.from_, text + n);
    n += 2;
    if (longForm) {
        if (move.pieces_ >> 4) {
            text[n++] = 'x';
            text[n++] = move.GetPieceTaken();
        } else {
            text[n++] = '-';
        }
    }
    GetSquare(move.to_, text + n);
    n += 2;
    // The promotion letter; the long form sets it off with '='.
    if (const int promotion = move.promotion_ & 0x0F) {
        if (longForm) text[n++] = '=';
        text[n++] = promotion >= kKnight && promotion <= kQueen ? "nbrq"[promotion - kKnight] : '?';
    }
    return n;
}

clsString clsEngine::MoveMask(const clsString& text) const {
    clsString mask;
    WriteMoveMask(text.c_str(), text.Length(), mask);
    return mask;
}

void clsEngine::WriteMoveMask(const char* text, int length, clsString& mask) const {
    // Room for the text and the at most five characters inserted below, so none reallocates.
    mask.Realloc(length + 5, false, false);
    mask.Add(text, length);
    mask.Trim(' ', true, false);
    mask.Remove('+');
    mask.Remove('#');
    if (mask.IsEmpty()) return;

    // 1. Castling.
    if (mask[0] == 'O') {
        const bool kingSide = std::strcmp(mask.c_str(), "O-O") == 0;
        const bool queenSide = std::strcmp(mask.c_str(), "O-O-O") == 0;
        mask = kingSide ? "Ke?-g?" : queenSide ? "Ke?-c?" : "";
        return;
    }

    // 2. The piece letter: P for pawn moves, '?' when the text names none.
    const bool promotes = mask.FindChar('=') >= 0;
    if (mask.Length() == 2 || promotes)
        mask.InsertChar(0, 'P');
    else if (!(mask[0] >= 'A' && mask[0] <= 'Z'))
        mask.InsertChar(0, '?');

    // 3. The from square at 1 and 2, with what the text leaves open as '?'.
    if (mask.Length() == 3 || (promotes && mask.Length() <= 5) || CharAt(mask, 1) == 'x') {
        mask.InsertChar(1, '?');
        mask.InsertChar(1, '?');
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
}

clsString clsEngine::MaskedMoveToCleanMove(const clsString& mask) {
    if (mask.IsEmpty() || current_ != root_) return clsString();
    if (root_->count_ == 0) MakeMoves(-1);
    const clsMove* const move = FindMaskedMove(mask);
    clsString clean;
    if (move) WriteCleanText(*move, clean);
    return clean;
}

clsEngine::clsMove* clsEngine::FindMaskedMove(const clsString& mask) {
    // What the mask fixes of every move it matches, looked at before a move's text is
    // written: the piece letter and the target square.
    const char piece = CharAt(mask, 0);
    const std::uint64_t target = MaskTarget(mask);

    clsSimpleNode& node = *current_;
    const clsBoard saved = board_;
    const char* const wanted = mask.c_str();
    for (clsMove* m = node.first_; m != node.first_ + node.count_; ++m) {
        if (m->flags_ & kRemoved) continue;  // known to leave the own king attacked
        if ((piece != '?' && piece != m->GetPiece()) || (target && m->to_ != target)) continue;
        char text[12];
        const int n = WriteMoveText(*m, true, text);
        bool matches = true;
        for (int i = 0; i < mask.Length() && matches; ++i)
            matches = wanted[i] == '?' || wanted[i] == (i < n ? text[i] : '\0');
        if (!matches) continue;
        ExecuteMove(m);
        const bool illegal = OwnKingAttacked();
        board_ = saved;
        if (!illegal) return m;
        m->flags_ |= kRemoved;
    }
    return nullptr;
}

void clsEngine::WriteCleanText(const clsMove& move, clsString& clean) const {
    char text[12];
    const int n = WriteMoveText(move, false, text);
    clean.ClearExt(false, false);
    clean.Add(text, n);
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

bool clsEngine::PlayAlgebraicMove(const clsString& text, clsString& clean, bool record) {
    char normal[12];
    const int length = NormaliseAlgebraic(text, normal);
    if (length == 0) return false;
    WriteMoveMask(normal, length, mask_);
    if (mask_.IsEmpty()) return false;
    // Only the moves that can match: of the piece the mask names, to the square it names, as
    // far as it names them.
    SetPreviousMove();
    const char* const letter = std::strchr(kPieceLetters + kPawn, mask_[0]);
    const int code = mask_[0] != '\0' && letter ? static_cast<int>(letter - kPieceLetters) : 0;
    const std::uint64_t target = MaskTarget(mask_);
    if (code || target)
        MakePieceMoves(code, target);
    else
        MakeMoves(-1);
    clsMove* const move = FindMaskedMove(mask_);
    if (!move) return false;
    WriteCleanText(*move, clean);
    ExecuteMove(move);
    SetEnPassPawn(move);
    SwitchSides();
    if (record) RecordGamePosition();
    return true;
}

clsString clsEngine::CleanMoveText(const clsString& text) {
    // The plain form of coordinate text: the squares, the promotion letter in lower case.
    const auto plain = [](const clsString& coordinate, char promotion) {
        clsString clean = coordinate.xLeft(4);
        if (promotion)
            clean.AddChar(static_cast<char>(kPieceLetters[PieceCodeOfLetter(promotion)] | 0x20));
        return clean;
    };
    std::uint64_t from = 0, to = 0;
    char promotion = 0;

    // 1. Coordinate text as the protocol writes it.
    if (ReadCoordinateText(text, from, to, promotion)) return plain(text, promotion);

    // 2. Algebraic text: played to find its move, then taken back. A text that reads as
    //    algebraic names that move or none: B1c3 is a bishop's move, never the knight's b1c3.
    char normal[12];
    if (NormaliseAlgebraic(text, normal) > 0) {
        clsString clean;
        const clsBoard before = board_;
        if (!PlayAlgebraicMove(text, clean, false)) return clsString();
        board_ = before;
        return clean;
    }

    // 3. Coordinate text in capitals.
    const clsString lower = text.LCase();
    if (ReadCoordinateText(lower, from, to, promotion)) return plain(lower, promotion);
    return clsString();
}

clsString clsEngine::SanMoveText(const clsString& coordinate) {
    std::uint64_t from = 0, to = 0;
    char letter = 0;
    if (!ReadCoordinateText(coordinate, from, to, letter)) return clsString();
    const int promotion = letter ? PieceCodeOfLetter(letter) : 0;

    // 1. The legal move the text names, and the other legal moves of its kind of piece to
    //    the same square, which its text must tell apart from it.
    SetPreviousMove();
    MakeMoves(-1);
    const clsSimpleNode& node = *current_;
    const auto legal = [&](const clsMove& m) {
        ExecuteMove(&m);
        const bool ok = !OwnKingAttacked();
        board_ = node.board_;
        return ok;
    };
    const clsMove* found = nullptr;
    for (const clsMove* m = node.first_; m != node.first_ + node.count_ && !found; ++m)
        if (m->from_ == from && m->to_ == to && (m->promotion_ & 0x0F) == promotion && legal(*m))
            found = m;
    if (!found) return clsString();
    const clsMove move = *found;
    const int piece = move.pieces_ & 0x0F;
    bool rival = false, rivalOnFile = false, rivalOnRank = false;
    char fromText[2];
    GetSquare(from, fromText);
    for (const clsMove* m = node.first_; m != node.first_ + node.count_; ++m) {
        if (m->to_ != to || m->from_ == from || (m->pieces_ & 0x0F) != piece || !legal(*m))
            continue;
        char square[2];
        GetSquare(m->from_, square);
        rival = true;
        rivalOnFile |= square[0] == fromText[0];
        rivalOnRank |= square[1] == fromText[1];
    }

    // 2. The text: castling, or piece, origin as far as needed, capture, target, promotion.
    char text[12];
    int n = 0;
    const auto add = [&](const char* part) {
        while (*part) text[n++] = *part++;
    };
    if (move.flags_ & kCastling) {
        add(move.to_ < move.from_ ? "O-O" : "O-O-O");  // h1 is bit 0: the king goes right
    } else {
        const bool capture = (move.pieces_ >> 4) != 0 || (move.flags_ & kEnPassant);
        if (piece == kPawn) {
            if (capture) text[n++] = fromText[0];
        } else {
            text[n++] = kPieceLetters[piece];
            if (rival && (!rivalOnFile || rivalOnRank)) text[n++] = fromText[0];
            if (rival && rivalOnFile) text[n++] = fromText[1];
        }
        if (capture) text[n++] = 'x';
        GetSquare(to, text + n);
        n += 2;
        if (promotion) {
            text[n++] = '=';
            text[n++] = kPieceLetters[promotion];
        }
    }

    // 3. Check, or mate: the move is made on the board and taken back.
    const clsBoard before = board_;
    ExecuteMove(&move);
    SetEnPassPawn(&move);
    SwitchSides();
    if (OwnKingAttacked()) text[n++] = !IsMaterialDraw() && GetResult() != kResultOpen ? '#' : '+';
    board_ = before;
    return clsString(text, n);
}

}  // namespace kzoChess
