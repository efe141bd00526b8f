// clsBoard.h
// One chess position as bitboards: the pieces of the side to move and of the opponent, one word
// per piece type, castling rights, en-passant square, the incremental Zobrist piece hash, side,
// material and piece counts. A plain record, copied whole by the search and by perft.
#pragma once

#include <cstdint>

namespace kzoChess {

// Indexes of clsBoard::word_: the two colour words, then one word per piece code. The piece
// codes are also the codes of moves; "--PNBRQK" gives their letters.
inline constexpr int kOwn = 0;    // pieces of the side to move
inline constexpr int kOther = 1;  // pieces of the opponent
inline constexpr int kPawn = 2;
inline constexpr int kKnight = 3;
inline constexpr int kBishop = 4;
inline constexpr int kRook = 5;
inline constexpr int kQueen = 6;
inline constexpr int kKing = 7;
inline constexpr char kPieceLetters[] = "--PNBRQK";

// Piece code of a letter of either case ('S' also names the bishop, 'M' the queen); 0 for none.
constexpr int PieceCodeOfLetter(char c) {
    switch (c | 0x20) {
        case 'p':
            return kPawn;
        case 'n':
            return kKnight;
        case 'b':
        case 's':
            return kBishop;
        case 'r':
            return kRook;
        case 'q':
        case 'm':
            return kQueen;
        case 'k':
            return kKing;
        default:
            return 0;
    }
}

// Zobrist planes beyond the six piece planes (piece code - 2).
inline constexpr int kCastlingPlane = 6;
inline constexpr int kEnPassantPlane = 7;

// Free-standing xorshift128+ step on (s0, s1): the generator of the book hash.
std::uint64_t _URandS(std::uint64_t& s0, std::uint64_t& s1);

class clsBoard {
public:
    // Construction
    // Every field zero. The first board of the process fills the Zobrist keys from objRandom.
    clsBoard();

    // Piece hash
    // Recomputes the piece hash from the board into hash_ and returns it.
    std::uint64_t BuildHash();
    // Position key: the piece hash with castling rights, en-passant square, occupancy and side.
    std::uint64_t GetHash() const {
        return (enPassant_ - castling_) ^ hash_ ^ all_ ^ zobcol[side_];
    }
    // The position as the repetition rule compares positions: the pieces, the side to move,
    // the castling rights held, and the en-passant square only when a pawn of the side to
    // move stands beside the pawn that may be taken there.
    std::uint64_t GetRepetitionKey() const;
    // A fixed function of the board, the same in every run: the key of opening-book files.
    std::uint64_t GetBookHash() const;

    // Zobrist keys of a plane (piece code - 2, castling, en passant) on a square index, for the
    // side to move's colour or the other; SetZob/SetOtherZob add or remove one in the hash.
    std::uint64_t GetZob(int plane, int square) const {
        return zob[side_ + 2 * (plane + 8 * square)];
    }
    std::uint64_t GetOtherZob(int plane, int square) const {
        return zob[1 - side_ + 2 * (plane + 8 * square)];
    }
    void SetZob(int plane, int square) { hash_ ^= GetZob(plane, square); }
    void SetOtherZob(int plane, int square) { hash_ ^= GetOtherZob(plane, square); }

    // Process-wide keys, random per run: never store piece hashes or position keys in files.
    static std::uint64_t zob[1024];  // colour + 2 * (plane + 8 * square), colour 0 white
    static std::uint64_t zobcol[2];  // by side to move
    static bool bZobristOk;          // set once the keys are filled

    // Position
    std::uint64_t word_[8] = {};   // [kOwn], [kOther], then by piece code kPawn..kKing
    std::uint64_t castling_ = 0;   // e1/h1, e1/a1, e8/h8, e8/a8 pairs: a right while both set
    std::uint64_t enPassant_ = 0;  // target square of the last double step, 0 for none
    std::uint64_t all_ = 0;        // word_[kOwn] | word_[kOther]
    std::uint64_t hash_ = 0;       // Zobrist piece hash, kept incrementally
    int side_ = 0;                 // 0 white to move, 1 black
    int value_ = 0;                // material from the side to move's view (pawn 105)
    int pieces_[2] = {};           // pieces other than pawns, king included; [0] white
    int pawnCount_[2] = {};        // pawns; [0] white
};

}  // namespace kzoChess
