// clsEnginePosition.cpp
// Setting the position from FEN text and writing it back, the test of a FEN text for a position
// that can be played, the text views of the board and of squares, and the material value of a
// freshly set board.
#include "kzoChess/engine/clsEngine.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/CommandWords.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Moves p past the gap there (blanks and TABs, CommandWords.h) and returns the end of the
// field starting there.
const char* NextField(const char*& p, const char* end) {
    while (p < end && IsWordGap(*p)) ++p;
    const char* stop = p;
    while (stop < end && !IsWordGap(*stop)) ++stop;
    return stop;
}

// The counter of the field [p, stop): a whole number (NumberText.h), held to 0..INT_MAX;
// false for a field that is none, which then is no counter.
bool ReadCounter(const char* p, const char* stop, int& counter) {
    const std::optional<std::int64_t> value =
        HeldWholeNumber({p, static_cast<std::size_t>(stop - p)}, 0, INT_MAX);
    if (!value) return false;
    counter = static_cast<int>(*value);
    return true;
}

// Reads the placement, side to move, castling and en-passant fields from p into b, whose words
// the caller has cleared: white's pieces go into word_[kOwn], black's into word_[kOther].
// Lenient: unknown placement characters take a square each, anything but 'b' is white, unknown
// castling letters are ignored. Returns the position after the en-passant field.
const char* ReadPosition(const char* p, const char* end, clsBoard& b, bool& blackToMove) {
    // 1. Placement from a8 down to h1; unknown characters take one square each.
    for (int cursor = 63; p < end && cursor >= 0 && !IsWordGap(*p); ++p) {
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
    while (p < end && !IsWordGap(*p)) ++p;  // the rest of an over-long placement

    // 2. Side to move: only the field's first character counts.
    const char* stop = NextField(p, end);
    blackToMove = p < stop && *p == 'b';
    p = stop;

    // 3. Castling rights, letter by letter.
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

    // 4. En-passant square.
    stop = NextField(p, end);
    if (stop - p >= 2 && p[0] >= 'a' && p[0] <= 'h' && p[1] >= '1' && p[1] <= '8')
        b.enPassant_ = squares[SquareIndex(p[1] - '1', p[0] - 'a')];
    return stop;
}

// Why the placement field starting at p is not eight ranks of eight squares of piece letters
// (S and M for bishop and queen too) and digits 1 to 8; empty when it is.
clsString PlacementFault(const char* p, const char* end) {
    int rank = 8;
    int squaresOfRank = 0;
    for (; p < end && !IsWordGap(*p); ++p) {
        const char c = *p;
        if (c == '/') {
            if (squaresOfRank != 8) break;
            if (--rank == 0) return clsString("the placement has more than eight ranks");
            squaresOfRank = 0;
        } else if (c >= '1' && c <= '8') {
            squaresOfRank += c - '0';
        } else if (PieceCodeOfLetter(c)) {
            ++squaresOfRank;
        } else {
            return "'" + clsString(c) + "' is not a piece letter";
        }
        if (squaresOfRank > 8) break;
    }
    if (squaresOfRank != 8) return "rank " + DecimalText(rank) + " does not have eight squares";
    if (rank != 1) return clsString("the placement has fewer than eight ranks");
    return clsString();
}

// Whether [p, stop) is "-" or castling letters KQkq, each at most once.
bool IsCastlingField(const char* p, const char* stop) {
    if (stop - p == 1 && *p == '-') return true;
    unsigned seen = 0;
    for (; p < stop; ++p) {
        const char* letter = std::strchr("KQkq", *p);
        if (!*p || !letter || (seen & (1u << (letter - "KQkq")))) return false;
        seen |= 1u << (letter - "KQkq");
    }
    return true;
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
    epdOperations_.Clear(true);

    // 2. The text, or the start position for an empty one.
    const clsString& text = fen.IsEmpty() ? startText_ : fen;
    const char* p = text.c_str();
    const char* const end = p + text.Length();

    // 3. Placement, side to move, castling rights and en-passant square.
    bool blackToMove = false;
    p = ReadPosition(p, end, b, blackToMove);

    // 4. Counters, each only when its field is a number.
    const char* stop = NextField(p, end);
    if (p < stop && ReadCounter(p, stop, halfmoveClock_)) {
        p = stop;
        stop = NextField(p, end);
        if (p < stop && ReadCounter(p, stop, fullmoveNumber_)) p = stop;
    }

    // 5. EPD operations: the rest of the text, "key value" pieces between semicolons.
    for (const char* piece = p; piece < end;) {
        const char* pieceEnd = piece;
        while (pieceEnd < end && *pieceEnd != ';') ++pieceEnd;
        const char* last = pieceEnd;  // the gap before the ';' is no part of the value
        while (last > piece && IsWordGap(last[-1])) --last;
        clsString key, value;
        SplitCommand(clsString(piece, static_cast<int>(last - piece)), key, value);
        if (!key.IsEmpty()) epdOperations_.AddString(key, value, false, false);
        piece = pieceEnd + 1;
    }

    // 6. Colour roles, hash, counts and material.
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

clsString clsEngine::FENFault(const clsString& fen) const {
    // 1. The fields as FEN writes them.
    const char* p = fen.c_str();
    const char* const end = p + fen.Length();
    if (p == end) return clsString("no FEN text");
    if (const clsString fault = PlacementFault(p, end); !fault.IsEmpty()) return fault;
    const char* field = p;
    while (field < end && !IsWordGap(*field)) ++field;
    const char* stop = NextField(field, end);
    if (field < stop && !(stop - field == 1 && (*field == 'w' || *field == 'b')))
        return "side to move '" + clsString(field, static_cast<int>(stop - field)) +
               "' is not w or b";
    field = stop;
    stop = NextField(field, end);
    if (field < stop && !IsCastlingField(field, stop))
        return "castling field '" + clsString(field, static_cast<int>(stop - field)) +
               "' is not - or letters of KQkq";
    field = stop;
    stop = NextField(field, end);
    if (field < stop && !(stop - field == 1 && *field == '-') &&
        !(stop - field == 2 && field[0] >= 'a' && field[0] <= 'h' && field[1] >= '1' &&
          field[1] <= '8'))
        return "en-passant field '" + clsString(field, static_cast<int>(stop - field)) +
               "' is not - or a square";

    // 2. One king a side, no pawn on the first or last rank, at most eight pawns and sixteen
    // pieces a side, and the side that has just moved not left in check.
    clsBoard b;
    bool blackToMove = false;
    ReadPosition(p, end, b, blackToMove);
    const char* const names[2] = {"white", "black"};
    for (int colour = 0; colour < 2; ++colour) {
        const auto has = [&](const clsString& what) { return names[colour] + (" has " + what); };
        const std::uint64_t mine = b.word_[colour == 0 ? kOwn : kOther];
        const std::uint64_t pawns = mine & b.word_[kPawn];
        const int kings = BitsCount(mine & b.word_[kKing]);
        if (kings == 0) return has("no king");
        if (kings > 1) return has(DecimalText(kings) + " kings");
        if (pawns & (kRank1 | kRank8))
            return has("a pawn on " + GetSquare(pawns & (kRank1 | kRank8)));
        if (BitsCount(pawns) > 8) return has(DecimalText(BitsCount(pawns)) + " pawns");
        if (BitsCount(mine) > 16) return has(DecimalText(BitsCount(mine)) + " pieces");
    }
    if (blackToMove) std::swap(b.word_[kOwn], b.word_[kOther]);
    b.side_ = blackToMove ? 1 : 0;
    b.all_ = b.word_[kOwn] | b.word_[kOther];
    if (IsAttacked(b, b.word_[kOther] & b.word_[kKing], true))
        return clsString(names[1 - b.side_]) + " is in check with " + names[b.side_] + " to move";
    return clsString();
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
