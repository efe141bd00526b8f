// clsEnginePosition.cpp
// Setting the position from FEN text and writing it back, the text views of the board and of
// squares, and the material value of a freshly set board.
#include "kzoChess/engine/clsEngine.h"

#include <climits>
#include <cstdint>

#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Moves p past blanks and returns the end of the blank-free field starting there.
const char* NextField(const char*& p, const char* end) {
    while (p < end && *p == ' ') ++p;
    const char* stop = p;
    while (stop < end && *stop != ' ') ++stop;
    return stop;
}

// Leading decimal digits of [p, stop) as a non-negative int, saturated at INT_MAX.
int ReadCounter(const char* p, const char* stop) {
    std::int64_t value = 0;
    for (; p < stop && *p >= '0' && *p <= '9'; ++p)
        if ((value = value * 10 + (*p - '0')) > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

bool clsEngine::SetFEN(const clsString& fen) {
    // 1. Reset the nodes, remember the old position's previous move, clear the board.
    InitNodes();
    SetPreviousMove();
    clsBoard& b = board_;
    for (std::uint64_t& word : b.word_) word = 0;
    b.castling_ = b.enPassant_ = b.all_ = b.hash_ = 0;
    b.value_ = 0;
    epdText_ = clsString();

    // 2. The text, or the start position for an empty one.
    const clsString& text = fen.IsEmpty() ? startText_ : fen;
    const char* p = text.c_str();
    const char* const end = p + text.Length();

    // 3. Placement from a8 down to h1; unknown characters take one square each.
    for (int cursor = 63; p < end && cursor >= 0 && *p != ' '; ++p) {
        const char c = *p;
        if (c == '/') continue;
        if (c >= '2' && c <= '8') {
            cursor -= c - '0';
            continue;
        }
        if (const int code = PieceCodeOfLetter(c)) {
            b.word_[code] |= squares[cursor];
            b.word_[c >= 'a' ? kOther : kOwn] |= squares[cursor];
        }
        --cursor;
    }
    while (p < end && *p != ' ') ++p;  // the rest of an over-long placement

    // 4. Side to move: only the field's first character counts.
    const char* stop = NextField(p, end);
    const bool blackToMove = p < stop && *p == 'b';
    p = stop;

    // 5. Castling rights, letter by letter.
    for (stop = NextField(p, end); p < stop; ++p) {
        switch (*p) {
            case 'K':
                b.castling_ |= kE1 | kH1;
                break;
            case 'Q':
                b.castling_ |= kE1 | kA1;
                break;
            case 'k':
                b.castling_ |= (kE1 | kH1) << 56;
                break;
            case 'q':
                b.castling_ |= (kE1 | kA1) << 56;
                break;
            default:
                break;
        }
    }

    // 6. En-passant square.
    stop = NextField(p, end);
    if (stop - p >= 2 && p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8')
        b.enPassant_ = squares[SquareIndex(p[1] - '1', p[0] - 'a')];
    p = stop;

    // 7. Counters, each only when its field starts with a digit.
    stop = NextField(p, end);
    if (p < stop && *p >= '0' && *p <= '9') {
        halfmoveClock_ = ReadCounter(p, stop);
        p = stop;
        stop = NextField(p, end);
        if (p < stop && *p >= '0' && *p <= '9') {
            fullmoveNumber_ = ReadCounter(p, stop);
            p = stop;
        }
    }

    // 8. EPD operations: the rest of the text.
    epdText_ = clsString(p, static_cast<int>(end - p));
    epdText_.Trim(' ', true, false);

    // 9. Colour roles, hash, counts and material.
    if (blackToMove) {
        std::swap(b.word_[kOwn], b.word_[kOther]);
        b.side_ = 1;
    } else {
        b.side_ = 0;
    }
    b.all_ = b.word_[kOwn] | b.word_[kOther];
    b.BuildHash();
    for (int colour = 0; colour < 2; ++colour) {
        const std::uint64_t mine = b.word_[colour == b.side_ ? kOwn : kOther];
        b.pawnCount_[colour] = BitsCount(mine & b.word_[kPawn]);
        b.pieces_[colour] = BitsCount(mine & ~b.word_[kPawn]);
    }
    SetBoardValue();
    return true;
}

void clsEngine::SetBoardValue() {
    static constexpr int kValues[] = {105, 303, 303, 500, 940};
    const clsBoard& b = board_;
    int value = 0;
    for (int code = kPawn; code <= kQueen; ++code)
        value += kValues[code - kPawn] * (BitsCount(b.word_[kOwn] & b.word_[code]) -
                                          BitsCount(b.word_[kOther] & b.word_[code]));
    board_.value_ = value;
}

clsString clsEngine::GetFEN() const {
    char text[96];
    int n = 0;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = static_cast<char>(GetPieceAt(squares[SquareIndex(rank, file)]));
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty) text[n++] = static_cast<char>('0' + empty);
            empty = 0;
            text[n++] = c;
        }
        if (empty) text[n++] = static_cast<char>('0' + empty);
        text[n++] = rank ? '/' : ' ';
    }
    text[n++] = IsWhite() ? 'w' : 'b';
    text[n++] = ' ';
    const std::uint64_t rights = board_.castling_;
    const int before = n;
    if ((rights & (kE1 | kH1)) == (kE1 | kH1)) text[n++] = 'K';
    if ((rights & (kE1 | kA1)) == (kE1 | kA1)) text[n++] = 'Q';
    if ((rights & (kE1 | kH1) << 56) == (kE1 | kH1) << 56) text[n++] = 'k';
    if ((rights & (kE1 | kA1) << 56) == (kE1 | kA1) << 56) text[n++] = 'q';
    if (n == before) text[n++] = '-';
    text[n++] = ' ';
    if (board_.enPassant_) {
        GetSquare(board_.enPassant_, text + n);
        n += 2;
    } else {
        text[n++] = '-';
    }
    return clsString(text, n);
}

clsString clsEngine::GetBoard() const {
    char text[80];
    int n = 0;
    for (int rank = 7; rank >= 0; --rank) {
        for (int file = 0; file < 8; ++file)
            text[n++] = static_cast<char>(GetPieceAt(squares[SquareIndex(rank, file)]));
        text[n++] = '\r';
        text[n++] = '\n';
    }
    return clsString(text, n);
}

int clsEngine::GetPieceAt(std::uint64_t square) const {
    const clsBoard& b = board_;
    for (int code = kPawn; code <= kKing; ++code) {
        if (!(b.word_[code] & square)) continue;
        const bool white = (b.word_[b.side_ == 0 ? kOwn : kOther] & square) != 0;
        const char letter = kPieceLetters[code];
        return white ? letter : letter | 0x20;
    }
    return '.';
}

int clsEngine::GetPieceChar(std::uint64_t square) const {
    const int c = GetPieceAt(square);
    return c == '.' ? '-' : c;
}

bool clsEngine::GetPieceAt(int row, int col, enPieceTypes& type, enPieceColors& colour) const {
    type = ptNone;
    colour = pcNone;
    const int c = GetPieceAt(GetUserSquare(row, col));
    if (c == '.') return false;
    type = static_cast<enPieceTypes>(PieceCodeOfLetter(static_cast<char>(c)) - 1);
    colour = c < 'a' ? pcWhite : pcBlack;
    return true;
}

void clsEngine::GetSquare(std::uint64_t square, char* out) const {
    const int index = GetSquareIndex(square);
    if (index < 0) {
        out[0] = out[1] = '-';
        return;
    }
    out[0] = static_cast<char>('a' + 7 - index % 8);
    out[1] = static_cast<char>('1' + index / 8);
}

clsString clsEngine::GetSquare(std::uint64_t square) const {
    char text[2];
    GetSquare(square, text);
    return clsString(text, 2);
}

std::uint64_t clsEngine::GetSquare(const clsString& text) const {
    if (text.Length() < 2) return 0;
    const char file = text[0];
    const char rank = text[1];
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    return squares[SquareIndex(rank - '1', file - 'a')];
}

std::uint64_t clsEngine::GetUserSquare(int row, int col) const {
    if (row < 0 || row > 7 || col < 0 || col > 7) return 0;
    return squares[SquareIndex(row, col)];
}

int clsEngine::GetUserCol(std::uint64_t square) const {
    const int index = GetSquareIndex(square);
    return index < 0 ? -1 : 7 - index % 8;
}

int clsEngine::GetUserRow(std::uint64_t square) const {
    const int index = GetSquareIndex(square);
    return index < 0 ? -1 : index / 8;
}

}  // namespace kzoChess
