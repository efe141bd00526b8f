// clsEnginePerft.cpp
// Perft: the number of legal move sequences of a given length, walked on the node array with
// the generator and make-and-test. The last ply is counted without making its moves (pins,
// checks and attacked squares), which gives the same count much faster.
#include "kzoChess/engine/clsEngine.h"

#include <cstdint>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/engine/SliderAttacks.h"

namespace kzoChess {

namespace {

using clsMove = clsEngine::clsMove;

// Whether the square is attacked by `attackers` on the occupancy, `side` being the colour of
// the defender (whose pawn-attack entry finds the attacking pawns).
inline bool Attacked(const clsBoard& b, int square, std::uint64_t occupancy,
                     std::uint64_t attackers, int side) {
    const std::uint64_t queens = b.word_[kQueen];
    return (clsEngine::pawnAttacks[side][square] & b.word_[kPawn] & attackers) ||
           (clsEngine::knightSquares[square] & b.word_[kKnight] & attackers) ||
           (clsEngine::kingSquares[square] & b.word_[kKing] & attackers) ||
           (BishopAttacks(square, occupancy) & (b.word_[kBishop] | queens) & attackers) ||
           (RookAttacks(square, occupancy) & (b.word_[kRook] | queens) & attackers);
}

// Moves of the pawns in `pawns` that land in `allowed`; a promotion counts four.
template <bool kHardware>
inline int PawnMoves(const clsBoard& b, std::uint64_t pawns, std::uint64_t allowed) {
    const bool white = b.side_ == 0;
    const std::uint64_t empty = ~b.all_;
    const std::uint64_t other = b.word_[kOther] & allowed;
    const std::uint64_t singles = (white ? pawns << 8 : pawns >> 8) & empty;
    const std::uint64_t doubles =
        (white ? (singles & kRank2 << 8) << 8 : (singles & kRank7 >> 8) >> 8) & empty & allowed;
    const std::uint64_t steps = singles & allowed;
    const std::uint64_t towardsA =
        (white ? (pawns & ~kFileA) << 9 : (pawns & ~kFileA) >> 7) & other;
    const std::uint64_t towardsH =
        (white ? (pawns & ~kFileH) << 7 : (pawns & ~kFileH) >> 9) & other;
    int n = CountBits<kHardware>(steps) + CountBits<kHardware>(doubles) +
            CountBits<kHardware>(towardsA) + CountBits<kHardware>(towardsH);
    const std::uint64_t last = white ? kRank8 : kRank1;
    if ((steps | towardsA | towardsH) & last)
        n += 3 * (CountBits<kHardware>(steps & last) + CountBits<kHardware>(towardsA & last) +
                  CountBits<kHardware>(towardsH & last));
    return n;
}

// The number of moves of the generator's list that do not leave the own king attacked, for a
// position with exactly one king a side whose opponent king is not attacked. `previous` is
// the move that led to the position.
template <bool kHardware>
[[gnu::always_inline]] inline int CountLegal(const clsBoard& b, const clsMove* previous) {
    const std::uint64_t own = b.word_[kOwn];
    const std::uint64_t other = b.word_[kOther];
    const std::uint64_t all = b.all_;
    const int side = b.side_;
    const std::uint64_t king = own & b.word_[kKing];
    const int k = LowestIndex(king);
    const std::uint64_t enemyDiagonal = other & (b.word_[kBishop] | b.word_[kQueen]);
    const std::uint64_t enemyOrthogonal = other & (b.word_[kRook] | b.word_[kQueen]);

    const std::uint64_t checkers = (clsEngine::pawnAttacks[side][k] & b.word_[kPawn] & other) |
                                   (clsEngine::knightSquares[k] & b.word_[kKnight] & other) |
                                   (BishopAttacks(k, all) & enemyDiagonal) |
                                   (RookAttacks(k, all) & enemyOrthogonal);

    // 1. King steps onto squares not attacked once the king has left its own.
    int count = 0;
    for (std::uint64_t t = clsEngine::kingSquares[k] & ~own; t; t &= t - 1)
        count += !Attacked(b, LowestIndex(t), all ^ king, other, side);
    if (checkers & (checkers - 1)) return count;  // double check: the king must move

    // 2. Pinned pieces: the only piece between the king and an enemy slider on its line.
    std::uint64_t pinned = 0;
    for (std::uint64_t snipers = (clsEngine::slides[9 * 64 + k] & enemyOrthogonal) |
                                 (clsEngine::slides[10 * 64 + k] & enemyDiagonal);
         snipers; snipers &= snipers - 1) {
        const std::uint64_t between = betweenSquares[k][LowestIndex(snipers)] & all;
        if (between && !(between & (between - 1)) && (between & own)) pinned |= between;
    }

    // 3. Other pieces must capture the checker or block its line; pinned ones stay on theirs.
    const std::uint64_t evasion =
        checkers ? betweenSquares[k][LowestIndex(checkers)] | checkers : ~std::uint64_t{0};
    const std::uint64_t targets = ~own & evasion;
    for (std::uint64_t p = own & b.word_[kKnight] & ~pinned; p; p &= p - 1)
        count += CountBits<kHardware>(clsEngine::knightSquares[LowestIndex(p)] & targets);
    for (std::uint64_t p = own & (b.word_[kBishop] | b.word_[kQueen]); p; p &= p - 1) {
        const int s = LowestIndex(p);
        std::uint64_t reach = BishopAttacks(s, all) & targets;
        if (pinned & squares[s]) reach &= lineSquares[k][s];
        count += CountBits<kHardware>(reach);
    }
    for (std::uint64_t p = own & (b.word_[kRook] | b.word_[kQueen]); p; p &= p - 1) {
        const int s = LowestIndex(p);
        std::uint64_t reach = RookAttacks(s, all) & targets;
        if (pinned & squares[s]) reach &= lineSquares[k][s];
        count += CountBits<kHardware>(reach);
    }
    const std::uint64_t pawns = own & b.word_[kPawn];
    count += PawnMoves<kHardware>(b, pawns & ~pinned, evasion);
    for (std::uint64_t p = pawns & pinned; p; p &= p - 1)
        count += PawnMoves<kHardware>(b, p & (0 - p), evasion & lineSquares[k][LowestIndex(p)]);

    // 4. En passant, tested by making it: it can uncover the king along the rank.
    if (previous && (previous->flags_ & clsEngine::kDoubleStep)) {
        const std::uint64_t moved = previous->to_;
        const std::uint64_t target = side == 0 ? moved << 8 : moved >> 8;
        if ((moved & other & b.word_[kPawn]) && target && !(target & all)) {
            const std::uint64_t capturers =
                (((moved & ~kFileA) << 1) | ((moved & ~kFileH) >> 1)) & pawns;
            for (std::uint64_t c = capturers; c; c &= c - 1)
                count += !Attacked(b, k, all ^ (c & (0 - c)) ^ target ^ moved, other ^ moved, side);
        }
    }

    // 5. Castling, out of check only, through an unattacked square onto an unattacked one.
    if (!checkers && (b.castling_ & kCastlingSquares)) {
        const int shift = side == 0 ? 0 : 56;
        const std::uint64_t kingFrom = kE1 << shift;
        if (king & kingFrom & b.castling_) {
            const std::uint64_t rooks = own & b.word_[kRook] & b.castling_;
            const std::uint64_t hRook = kH1 << shift;
            if ((rooks & hRook) && !(all & (kF1 | kG1) << shift) &&
                !Attacked(b, LowestIndex(kF1 << shift), all, other, side) &&
                !Attacked(b, LowestIndex(kG1 << shift), all ^ ((kE1 | kF1 | kG1 | kH1) << shift),
                          other, side))
                ++count;
            const std::uint64_t aRook = kA1 << shift;
            if ((rooks & aRook) && !(all & (kB1 | kC1 | kD1) << shift) &&
                !Attacked(b, LowestIndex(kD1 << shift), all, other, side) &&
                !Attacked(b, LowestIndex(kC1 << shift), all ^ ((kA1 | kC1 | kD1 | kE1) << shift),
                          other, side))
                ++count;
        }
    }
    return count;
}

KZOCHESS_POPCNT_TARGET int CountLegalHardware(const clsBoard& b, const clsMove* previous) {
    return CountLegal<true>(b, previous);
}

int CountLegalTable(const clsBoard& b, const clsMove* previous) {
    return CountLegal<false>(b, previous);
}

}  // namespace

std::uint64_t clsEngine::Perft(int depth, bool divide) {
    InitNodes();
    SetPreviousMove();
    nodeCount_ = tableHits_ = repetitionHits_ = 0;
    if (depth < 1) return 0;
    if (depth > kMaxPerftDepth) {
        PushOut("# perft depth " + DecimalText(depth) + " refused: at most " +
                    DecimalText(kMaxPerftDepth),
                true);
        return 0;
    }
    divide_ = divide;
    SetMaxDepth(depth);
    // Below the root the last ply is counted, not made, when each side has one king: after a
    // legal move no king can be taken, so the counts agree with make-and-test.
    const clsBoard& b = board_;
    fastLeaves_ = BitsCount(b.word_[kOwn] & b.word_[kKing]) == 1 &&
                  BitsCount(b.word_[kOther] & b.word_[kKing]) == 1;
    const std::uint64_t count = PerftLoop(depth - 1);
    nodeCount_ = count;
    return count;
}

std::uint64_t clsEngine::PerftLoop(int depth) {
    clsSimpleNode& node = *current_;
    if (depth == 0 && fastLeaves_ && &node != root_) {
        const clsMove* previous = (&node - 1)->cursor_;
        return static_cast<std::uint64_t>(bPopCntOk ? CountLegalHardware(board_, previous)
                                                    : CountLegalTable(board_, previous));
    }

    // 1. The node's moves; a position where the king can be taken counts 0.
    node.board_ = board_;
    MakeMoves(-1);
    std::uint64_t total = 0;
    clsMove* const end = node.first_ + node.count_;
    for (clsMove* m = node.first_; m != end; ++m) {
        if ((m->pieces_ >> 4) == kKing) return 0;
        // 2. Make, test, count or descend, restore.
        ExecuteMove(m);
        if (OwnKingAttacked()) {
            m->flags_ |= kRemoved;
        } else if (depth == 0) {
            ++total;
        } else {
            node.cursor_ = m;
            SwitchSides();
            ++current_;
            const std::uint64_t sub = PerftLoop(depth - 1);
            --current_;
            total += sub;
            if (&node == root_ && divide_)
                PushOut(FormatMove(m, true) + " " + UnsignedText(sub), true);
        }
        board_ = node.board_;
    }
    return total;
}

}  // namespace kzoChess
