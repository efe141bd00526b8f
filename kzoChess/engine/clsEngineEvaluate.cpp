// clsEngineEvaluate.cpp
// The positional score of a position weighted by the soul (material is kept in the board),
// and the game-end tests: insufficient material, stalemate and mate.
#include "kzoChess/engine/clsEngine.h"

#include <cstdint>

#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

namespace {

// Square sets of the evaluation (bit 8 * rank + 7 - file).
constexpr std::uint64_t kCentre = 0x0000003C3C000000ULL;       // c4-f4, c5-f5
constexpr std::uint64_t kKnightGood = 0x00183C7E7E3C1800ULL;   // knights elsewhere: misplaced
constexpr std::uint64_t kBishopGood = 0x007E7E7E7E7E7E00ULL;   // bishops elsewhere: misplaced
constexpr std::uint64_t kKingCentral = 0x183C7EFFFF7E3C18ULL;  // a king in the open
constexpr std::uint64_t kKingExposed = 0x1CFFFFFFFFFFFF1CULL;  // off the corners of rank 1/8
constexpr std::uint64_t kBackRanks = kRank1 | kRank8;
constexpr std::uint64_t kQueenHome = kRank1 | kRank2 | kRank7 | kRank8;
constexpr std::uint64_t kEdgeForKing = 0xE7818100008181E7ULL;  // near a corner
constexpr std::uint64_t kBishopFiles = 0xA5A5A5A5A5A5A5A5ULL;  // files a, c, f, h
constexpr std::uint64_t kCornersA8H1 = 0xC080000000000103ULL;  // a8 b8 a7 h2 g1 h1
constexpr std::uint64_t kCornersH8A1 = 0x03010000000080C0ULL;  // g8 h8 h7 a2 a1 b1

// Squares of the colour of a1.
constexpr std::uint64_t kDarkSquares = [] {
    std::uint64_t dark = 0;
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            if ((rank + file) % 2 == 0) dark |= std::uint64_t{1} << SquareIndex(rank, file);
    return dark;
}();

// The set with every square one file to either side added.
constexpr std::uint64_t Widen(std::uint64_t x) {
    return x | (x & ~kFileA) << 1 | (x & ~kFileH) >> 1;
}

// Every square of the pieces' files from each piece northwards (or southwards).
constexpr std::uint64_t FillNorth(std::uint64_t x) {
    x |= x << 8;
    x |= x << 16;
    return x | x << 32;
}
constexpr std::uint64_t FillSouth(std::uint64_t x) {
    x |= x >> 8;
    x |= x >> 16;
    return x | x >> 32;
}

// Bits set in the low byte of the sum of the eight bytes: the files of passed pawns, when no
// two share a file.
int PassedCount(std::uint64_t x) {
    constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFULL;
    std::uint64_t sum = (x & kEvenBytes) + (x >> 8 & kEvenBytes);
    sum += sum >> 16;
    sum += sum >> 32;
    return bits8[sum & 0xFF];
}

// Pawns whose bit the sum of the set shifted up by every whole rank clears: the pawns with
// another pawn of the set below them on their file (give or take a carry).
template <bool kHardware>
int DoubledCount(std::uint64_t x) {
    return CountBits<kHardware>(x & ~(x * 0x0101010101010101ULL));
}

// Passed pawns and doubled pawns from the side to move's view.
template <bool kHardware>
int PawnScore(const clsBoard& b, const int* w) {
    const std::uint64_t pawns = b.word_[kPawn];
    const std::uint64_t own = b.word_[kOwn] & pawns;
    const std::uint64_t other = b.word_[kOther] & pawns;
    const std::uint64_t white = b.side_ == 0 ? own : other;
    const std::uint64_t black = b.side_ == 0 ? other : own;
    const int passed = (PassedCount(white & ~Widen(FillSouth(black))) -
                        PassedCount(black & ~Widen(FillNorth(white)))) *
                       w[4];
    return (b.side_ == 0 ? passed : -passed) -
           (DoubledCount<kHardware>(own) - DoubledCount<kHardware>(other)) * w[5];
}

// The evaluation with bit counts by the processor instruction or by the byte table; the
// node caches the pawn score for its pawns word.
template <bool kHardware>
[[gnu::always_inline]] inline int EvaluateWith(const clsBoard& b, const int* w,
                                               clsEngine::clsSimpleNode& node) {
    const auto count = [](std::uint64_t x) { return CountBits<kHardware>(x); };
    const std::uint64_t own = b.word_[kOwn];
    const std::uint64_t other = b.word_[kOther];
    const std::uint64_t kings = b.word_[kKing];
    const std::uint64_t ownKing = own & kings;
    const std::uint64_t otherKing = other & kings;
    // A missing king (a FEN may leave it out) has no surrounding area.
    const std::uint64_t otherArea = otherKing ? clsEngine::pyramids[LowestIndex(otherKing)] : 0;
    const std::uint64_t ownArea = ownKing ? clsEngine::pyramids[LowestIndex(ownKing)] : 0;
    int e = (count(ownArea) - count(otherArea)) * w[10];

    // A lone opponent king against pieces: draw, or drive it into a corner.
    if (!(other & ~kings) && !(own & b.word_[kPawn])) {
        const std::uint64_t pieces = own & ~kings;
        const std::uint64_t bishops = pieces & b.word_[kBishop];
        const int n = count(pieces);
        if (n == 0) return clsEngine::kDrawScore;
        if (n == 1 && (pieces & (b.word_[kKnight] | bishops))) return clsEngine::kDrawScore;
        if (n == 2 &&
            ((pieces & b.word_[kKnight]) == pieces ||
             (bishops == pieces && (!(bishops & kDarkSquares) || !(bishops & ~kDarkSquares)))))
            return clsEngine::kDrawScore;
        e += w[14];
        if (otherKing & kEdgeForKing) e += w[14];
        if (ownKing & otherArea) e += w[14];
        if (otherKing & (bishops & kBishopFiles ? kCornersA8H1 : kCornersH8A1)) e += 4 * w[14];
        return e;
    }

    // 1. Pawn structure, cached in the node for its pawns.
    if (node.pawnKey_ != b.word_[kPawn]) {
        node.pawnScore_ = PawnScore<kHardware>(b, w);
        node.pawnKey_ = b.word_[kPawn];
    }
    e += node.pawnScore_;

    // 2. Centre; 3. the node's rook squares are never set, so their term is always 0.
    const std::uint64_t notQueens = ~b.word_[kQueen];
    e += (count(own & kCentre & notQueens) - count(other & kCentre & notQueens)) * w[0];

    // 4. Knights and bishops on the rim or the back rank.
    const std::uint64_t misplaced =
        (b.word_[kKnight] & ~kKnightGood) | (b.word_[kBishop] & ~kBishopGood);
    e -= (count(own & misplaced) - count(other & misplaced)) * w[3];

    // 5. Opponent rooks on the node's first rank mask (rank 2 or 7): 8 less each.
    e += (8 - count(other & b.word_[kRook] & node.firstRankMask_)) * w[6];

    // 6. King safety while the position is not yet an endgame.
    const int pieceCount = b.pieces_[0] + b.pieces_[1];
    if (b.word_[kQueen] || pieceCount > 5) {
        if (ownKing & kKingCentral) e -= w[15];
        if (otherKing & kKingCentral) e += w[15];
        if (ownKing & kKingExposed) e -= w[15];
        if (otherKing & kKingExposed) e += w[15];
        const std::uint64_t ownPawns = own & b.word_[kPawn];
        const std::uint64_t otherPawns = other & b.word_[kPawn];
        if (b.side_ == 0) {
            e += count((ownKing << 8 | ownKing << 7 | ownKing << 9) & ownPawns) * w[15];
            e -= count((otherKing >> 8 | otherKing >> 7 | otherKing >> 9) & otherPawns) * w[15];
        } else {
            e += count((ownKing >> 8 | ownKing >> 7 | ownKing >> 9) & ownPawns) * w[15];
            e -= count((otherKing << 8 | otherKing << 7 | otherKing << 9) & otherPawns) * w[15];
        }
        const std::uint64_t ownQueens = own & b.word_[kQueen];
        if (ownQueens && pieceCount > 5) {
            // Knights and bishops still at home while the queen is out.
            const std::uint64_t minors = b.word_[kKnight] | b.word_[kBishop];
            const std::uint64_t ownBack = b.side_ == 0 ? kRank1 : kRank8;
            const std::uint64_t otherBack = b.side_ == 0 ? kRank8 : kRank1;
            int a = count(own & minors & ownBack);
            int c = count(other & minors & otherBack);
            if (a > 1 && !(ownQueens & kQueenHome)) a += 2;
            if (c > 1 && !(other & b.word_[kQueen] & kQueenHome)) c += 2;
            e += (c - a) * w[1];
        }
    }

    // 7. King on the back rank outside its rooks.
    const std::uint64_t ownRooks = own & b.word_[kRook];
    if ((ownKing & kBackRanks) && (ownRooks & kBackRanks) &&
        (ownKing > ownRooks || ownKing < (ownRooks & (0 - ownRooks))))
        e += w[7];

    // 8. Kings that keep castling rights; 9. the bishop pair scores 0.
    if (ownKing & b.castling_) e += w[12];
    if (otherKing & b.castling_) e -= w[12];

    // 10. Pawns against pieces, signed by who is ahead.
    const int p = (b.pawnCount_[b.side_] - 2 * b.pieces_[b.side_]) * w[11];
    return b.value_ + e > 0 ? e + p : e - p;
}

KZOCHESS_POPCNT_TARGET int EvaluateHardware(const clsBoard& b, const int* w,
                                            clsEngine::clsSimpleNode& node) {
    return EvaluateWith<true>(b, w, node);
}

int EvaluateTable(const clsBoard& b, const int* w, clsEngine::clsSimpleNode& node) {
    return EvaluateWith<false>(b, w, node);
}

}  // namespace

// ---------------------------------------------------------------- evaluation

int clsEngine::Evaluate() {
    return bPopCntOk ? EvaluateHardware(board_, soul_, *current_)
                     : EvaluateTable(board_, soul_, *current_);
}

// ---------------------------------------------------------------- game end

bool clsEngine::IsMaterialDraw() const {
    const clsBoard& b = board_;
    const std::uint64_t rest = b.all_ & ~b.word_[kKing];
    return !rest || (!(rest & (rest - 1)) && (rest & (b.word_[kKnight] | b.word_[kBishop])));
}

int clsEngine::GetResult() {
    // 1. Material.
    if (IsMaterialDraw()) return kResultMaterial;

    // 2. The first legal move keeps the game going. The previous move is rebuilt so that an
    // en-passant capture counts.
    const bool inCheck = OwnKingAttacked();
    SetPreviousMove();
    clsSimpleNode& node = *current_;
    MakeMoves(-1);
    for (const clsMove* m = node.first_; m != node.first_ + node.count_; ++m) {
        ExecuteMove(m);
        const bool legal = !OwnKingAttacked();
        board_ = node.board_;
        if (legal) return kResultOpen;
    }

    // 3. Stalemate or mate.
    if (!inCheck) return kResultStalemate;
    return board_.side_ == 1 ? kResultWhiteMates : kResultBlackMates;
}

bool clsEngine::GetWinner(int& winner) {
    winner = 0;
    switch (GetResult()) {
        case kResultOpen:
            return false;
        case kResultWhiteMates:
            winner = 1;
            return true;
        case kResultBlackMates:
            winner = -1;
            return true;
        default:
            return true;
    }
}

}  // namespace kzoChess
