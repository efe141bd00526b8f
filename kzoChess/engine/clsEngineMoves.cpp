// clsEngineMoves.cpp
// Pseudo-legal move generation into the move stack, in phases (captures first) and in the
// exact order the search and the book rely on; the legality filter and the list sorts.
#include "kzoChess/engine/clsEngine.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/SliderAttacks.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Material a capture gains, by captured piece code.
constexpr std::int16_t kCaptureValue[8] = {0, 0, 105, 303, 303, 500, 940, 5000};

// Rays of slides: 1 north, 2 east, 3 west, 4 south, 5 north-east, 6 south-east, 7 north-west,
// 8 south-west. A slider's attacks and the orders in which it walks its rays:
struct clsRookSlides {
    // The full attack set, stopped at the first occupied square of each ray; the generator splits
    // it into single rays through the slides rows.
    static std::uint64_t Attacks(int square, std::uint64_t occupancy) {
        return RookAttacks(square, occupancy);
    }
    // Ray numbers index slides[ray * 64 + square]; the list order of a slider's moves follows
    // these arrays, captures and quiet moves in different orders.
    static constexpr int kCaptureRays[4] = {2, 1, 3, 4};
    static constexpr int kQuietRays[4] = {2, 3, 1, 4};
};
struct clsBishopSlides {
    static std::uint64_t Attacks(int square, std::uint64_t occupancy) {
        return BishopAttacks(square, occupancy);
    }
    static constexpr int kCaptureRays[4] = {8, 7, 5, 6};
    static constexpr int kQuietRays[4] = {8, 7, 6, 5};
};
// Rows 9 and 10 of slides hold the whole orthogonal and diagonal lines through a square, used for
// the king's danger lines.
constexpr int kOrthogonal = 9;
constexpr int kDiagonal = 10;

// Both ranks are tested for either side, since a pawn only moves forward and can reach only the
// far rank.
constexpr std::uint64_t kPromotionRanks = kRank1 | kRank8;

}  // namespace

// ---------------------------------------------------------------- phases

int clsEngine::MakeMoves(int phase) {
    // Phases -1 and 0 start a fresh list; phases 1 to 5 append after the moves already in the
    // node, so a search must call them in rising order on the same node, with 0 first. Phase -1
    // fills the whole list in one call, all captures before any quiet move.
    StartMoves(phase < 1);
    switch (phase) {
        case -1:
            GenPawnCaptures();
            GenLeaperMoves(kKnight, knightSquares, true);
            GenSliderMoves<clsBishopSlides>(kBishop, true);
            GenSliderMoves<clsRookSlides>(kRook, true);
            GenSliderMoves<clsRookSlides>(kQueen, true);
            GenSliderMoves<clsBishopSlides>(kQueen, true);
            GenLeaperMoves(kKing, kingSquares, true);
            GenLeaperMoves(kKnight, knightSquares, false);
            GenSliderMoves<clsBishopSlides>(kBishop, false);
            GenSliderMoves<clsRookSlides>(kRook, false);
            GenSliderMoves<clsRookSlides>(kQueen, false);
            GenSliderMoves<clsBishopSlides>(kQueen, false);
            GenLeaperMoves(kKing, kingSquares, false);
            GenPawnQuiet();
            GenCastling();
            break;
        case 0:
            GenPawnCaptures();
            break;
        case 1:
            GenLeaperMoves(kKnight, knightSquares, true);
            GenSliderMoves<clsBishopSlides>(kBishop, true);
            break;
        case 2:
            GenSliderMoves<clsRookSlides>(kRook, true);
            break;
        case 3:
            GenSliderMoves<clsRookSlides>(kQueen, true);
            GenSliderMoves<clsBishopSlides>(kQueen, true);
            GenLeaperMoves(kKing, kingSquares, true);
            break;
        case 4:
            GenLeaperMoves(kKnight, knightSquares, false);
            GenSliderMoves<clsBishopSlides>(kBishop, false);
            GenSliderMoves<clsRookSlides>(kRook, false);
            break;
        case 5:
            GenSliderMoves<clsRookSlides>(kQueen, false);
            GenSliderMoves<clsBishopSlides>(kQueen, false);
            GenPawnQuiet();
            GenLeaperMoves(kKing, kingSquares, false);
            GenCastling();
            break;
        default:
            break;
    }
    // The count covers every phase generated so far for this node, not just this one.
    return EndMoves();
}

// With a target, code 0 takes every kind of piece. Without one, an unknown code, 0 included,
// generates nothing and returns 0.
int clsEngine::MakePieceMoves(int code, std::uint64_t target) {
    StartMoves(true);
    const clsBoard& b = board_;
    if (target) {
        // The moves to the target keep their order in MakeMoves(-1)'s list: pawn captures
        // (en passant onto an empty target among them), then at most one move a piece, the
        // pieces in the generators' order and each kind in the order of its squares (a
        // queen's rook lines before its diagonals), then pawn steps and castling.
        const auto wanted = [code](int kind) { return code == 0 || code == kind; };
        if (wanted(kPawn)) GenPawnCaptures();
        // An own piece on the target bars every piece move there. Pawn moves and castling are
        // still generated unfiltered, so the list can hold moves to other squares.
        if (!(b.word_[kOwn] & target)) {
            const int t = LowestIndex(target);
            // Slider attacks are symmetric, so the own pieces inside the attack set from the
            // target are those that reach it; the knight and king tables are symmetric too.
            const std::uint64_t straight = RookAttacks(t, b.all_);
            const std::uint64_t diagonal = BishopAttacks(t, b.all_);
            const std::pair<int, std::uint64_t> reaching[] = {
                {kKnight, knightSquares[t]}, {kBishop, diagonal}, {kRook, straight},
                {kQueen, straight},          {kQueen, diagonal},  {kKing, kingSquares[t]}};
            for (const auto& [kind, from] : reaching)
                if (wanted(kind)) PushMovesTo(kind, b.word_[kOwn] & b.word_[kind] & from, target);
        }
        if (wanted(kPawn)) GenPawnQuiet();
        if (wanted(kKing)) GenCastling();
        return EndMoves();
    }
    switch (code) {
        case kPawn:
            GenPawnCaptures();
            GenPawnQuiet();
            break;
        case kKnight:
            GenLeaperMoves(kKnight, knightSquares, true);
            GenLeaperMoves(kKnight, knightSquares, false);
            break;
        case kBishop:
            GenSliderMoves<clsBishopSlides>(kBishop, true);
            GenSliderMoves<clsBishopSlides>(kBishop, false);
            break;
        case kRook:
            GenSliderMoves<clsRookSlides>(kRook, true);
            GenSliderMoves<clsRookSlides>(kRook, false);
            break;
        case kQueen:
            GenSliderMoves<clsRookSlides>(kQueen, true);
            GenSliderMoves<clsBishopSlides>(kQueen, true);
            GenSliderMoves<clsRookSlides>(kQueen, false);
            GenSliderMoves<clsBishopSlides>(kQueen, false);
            break;
        case kKing:
            GenLeaperMoves(kKing, kingSquares, true);
            GenLeaperMoves(kKing, kingSquares, false);
            GenCastling();
            break;
        default:
            break;
    }
    return EndMoves();
}

// Whether the target holds an enemy piece is decided once. Each piece in the set becomes the
// origin in turn, lowest bit first.
void clsEngine::PushMovesTo(int code, std::uint64_t pieces, std::uint64_t target) {
    const bool capture = board_.word_[kOther] & target;
    for (; pieces; pieces &= pieces - 1) {
        template_.pieces_ = static_cast<std::uint8_t>(code);
        from_ = pieces & (0 - pieces);
        if (capture)
            PushCapture(target);
        else
            PushNoCapture(target);
    }
}

// cursor_ marks where this call's moves begin, so SortPhaseMovesDesc sorts only the newest phase.
// A fresh start recomputes the node's king data before resetting counts.
void clsEngine::StartMoves(bool fresh) {
    clsSimpleNode& node = *current_;
    if (fresh) {
        GenerateNodeInfo(node);
        node.count_ = 0;
        node.legal_ = 0;
        write_ = node.first_;
    } else {
        write_ = node.first_ + node.count_;
    }
    node.cursor_ = write_;
    template_ = clsMove{};
}

// The next node's list begins where this one ends, so the nodes share one move stack; the last
// node has no successor to update.
int clsEngine::EndMoves() {
    clsSimpleNode& node = *current_;
    node.count_ = static_cast<int>(write_ - node.first_);
    if (&node + 1 < node_ + kNodes) (&node + 1)->first_ = write_;
    write_->flags_ = kRemoved;  // the pushers leave the last slot free for this mark
    return node.count_;
}

// dangerLines_ records whole lines from the king that hold an enemy rook or bishop of that line's
// kind, or a queen, ignoring blockers. In check, they stay 0 after the early return.
void clsEngine::GenerateNodeInfo(clsSimpleNode& node) {
    const clsBoard& b = board_;
    node.castling_ = b.castling_;
    node.pawnKey_ = 1;
    const std::uint64_t king = b.word_[kOwn] & b.word_[kKing];
    node.kingSquare_ = king;
    node.kingZone_ = node.dangerLines_ = 0;
    node.inCheck_ = 0;
    if (!king) return;  // a position without its king: nothing to look up

    const int k = LowestIndex(king);
    node.kingZone_ = kingSquares[k];
    node.inCheck_ = IsInCheck(king);
    if (node.inCheck_) return;
    const std::uint64_t queens = b.word_[kOther] & b.word_[kQueen];
    const std::uint64_t orthogonal = slides[kOrthogonal * 64 + k];
    const std::uint64_t diagonal = slides[kDiagonal * 64 + k];
    node.dangerLines_ = king;
    if (orthogonal & ((b.word_[kOther] & b.word_[kRook]) | queens)) node.dangerLines_ |= orthogonal;
    if (diagonal & ((b.word_[kOther] & b.word_[kBishop]) | queens)) node.dangerLines_ |= diagonal;
}

// ---------------------------------------------------------------- generators

const clsEngine::clsMove* clsEngine::EnPassantSource(std::uint64_t& target) const {
    // The previous node's cursor_ is taken as the move that led here, so this needs a node before
    // current_. Side 0 moves pawns up with << 8: a black pawn that stepped to e5 gives target e6.
    const clsMove* previous = (current_ - 1)->cursor_;
    if (!previous || !(previous->flags_ & kDoubleStep)) return nullptr;
    const clsBoard& b = board_;
    const std::uint64_t moved = previous->to_;
    target = b.side_ == 0 ? moved << 8 : moved >> 8;
    // A FEN can name an en-passant square without the pawn that passed it.
    if (!(moved & b.word_[kOther] & b.word_[kPawn]) || !target || (target & b.all_)) return nullptr;
    return previous;
}

// Moves go in this order: en passant first, then diagonal captures grouped by direction, each
// group in ascending square order.
void clsEngine::GenPawnCaptures() {
    const clsBoard& b = board_;
    const std::uint64_t pawns = b.word_[kOwn] & b.word_[kPawn];
    template_.pieces_ = kPawn;

    // 1. En passant: first the pawn towards the a-file, then the one towards the h-file.
    std::uint64_t target = 0;
    if (const clsMove* previous = EnPassantSource(target)) {
        const std::uint64_t moved = previous->to_;
        // The own pawn directly beside the moved pawn; the file mask stops the shift wrapping onto
        // the next rank.
        if (const std::uint64_t left = ((moved & ~kFileA) << 1) & pawns)
            PushMoveEnP(left, target, moved);
        if (const std::uint64_t right = ((moved & ~kFileH) >> 1) & pawns)
            PushMoveEnP(right, target, moved);
    }

    // 2. Captures towards the a-file, then towards the h-file.
    const std::uint64_t other = b.word_[kOther];
    if (b.side_ == 0) {
        // Side 0 captures shift up a rank and one file towards a (+9). The origin is recovered by
        // shifting the target back, so pawns on the a-file are masked out first.
        for (std::uint64_t t = ((pawns & ~kFileA) << 9) & other; t; t &= t - 1) {
            from_ = (t & (0 - t)) >> 9;
            PushPawnCapture(t & (0 - t));
        }
        for (std::uint64_t t = ((pawns & ~kFileH) << 7) & other; t; t &= t - 1) {
            from_ = (t & (0 - t)) >> 7;
            PushPawnCapture(t & (0 - t));
        }
    } else {
        // The mirror for side 1: shifts go down, and the file masks swap because the diagonals
        // swap.
        for (std::uint64_t t = ((pawns & ~kFileH) >> 9) & other; t; t &= t - 1) {
            from_ = (t & (0 - t)) << 9;
            PushPawnCapture(t & (0 - t));
        }
        for (std::uint64_t t = ((pawns & ~kFileA) >> 7) & other; t; t &= t - 1) {
            from_ = (t & (0 - t)) << 7;
            PushPawnCapture(t & (0 - t));
        }
    }
}

// Only single steps go through PushPawnNoCapture, since a double step never reaches a promotion
// rank.
void clsEngine::GenPawnQuiet() {
    const clsBoard& b = board_;
    const std::uint64_t pawns = b.word_[kOwn] & b.word_[kPawn];
    const std::uint64_t empty = ~b.all_;
    template_.pieces_ = kPawn;
    const bool white = b.side_ == 0;

    // Single steps (with their promotions), then double steps from the start rank.
    const std::uint64_t singles = (white ? pawns << 8 : pawns >> 8) & empty;
    for (std::uint64_t t = singles; t; t &= t - 1) {
        const std::uint64_t to = t & (0 - t);
        from_ = white ? to >> 8 : to << 8;
        PushPawnNoCapture(to);
    }
    const std::uint64_t doubles =
        white ? ((singles & (kRank2 << 8)) << 8) & empty : ((singles & (kRank7 >> 8)) >> 8) & empty;
    // kDoubleStep is what SetEnPassPawn and EnPassantSource read later. It is cleared afterwards
    // so the generators that follow do not inherit it.
    template_.flags_ = kDoubleStep;
    for (std::uint64_t t = doubles; t; t &= t - 1) {
        const std::uint64_t to = t & (0 - t);
        from_ = white ? to >> 16 : to << 16;
        PushNoCapture(to);
    }
    template_.flags_ = 0;
}

// table is indexed by the origin square; captures and quiet moves are separate calls so that
// phases can split them.
void clsEngine::GenLeaperMoves(int code, const std::uint64_t* table, bool captures) {
    const clsBoard& b = board_;
    template_.pieces_ = static_cast<std::uint8_t>(code);
    for (std::uint64_t p = b.word_[kOwn] & b.word_[code]; p; p &= p - 1) {
        from_ = p & (0 - p);
        const std::uint64_t reach = table[LowestIndex(p)];
        if (captures)
            PushCaptures(reach & b.word_[kOther]);
        else
            PushNoCaptures(reach & ~b.all_);
    }
}

// Each ray is masked out of the attack set in a fixed order; since the attacks stop at blockers, a
// capture ray holds at most one target.
template <class Slides>
void clsEngine::GenSliderMoves(int code, bool captures) {
    const clsBoard& b = board_;
    template_.pieces_ = static_cast<std::uint8_t>(code);
    for (std::uint64_t p = b.word_[kOwn] & b.word_[code]; p; p &= p - 1) {
        const int s = LowestIndex(p);
        from_ = squares[s];
        const std::uint64_t reach = Slides::Attacks(s, b.all_);
        if (captures) {
            const std::uint64_t hits = reach & b.word_[kOther];
            for (const int ray : Slides::kCaptureRays) PushCaptures(hits & slides[ray * 64 + s]);
        } else {
            const std::uint64_t empty = reach & ~b.all_;
            for (const int ray : Slides::kQuietRays) PushNoCaptures(empty & slides[ray * 64 + s]);
        }
    }
}

// castling_ is a set of squares: a rook's bit is its side's right. Only the crossed square is
// tested for attack; the king's target square is left to the legality test after ExecuteMove.
bool clsEngine::CanCastle(std::uint64_t rookFrom, std::uint64_t between,
                          std::uint64_t passed) const {
    const clsBoard& b = board_;
    // The right, an own rook on its square (a right without its rook is kept but unusable),
    // empty squares between, and no attack on the square the king passes.
    return (b.castling_ & rookFrom) && (b.word_[kOwn] & b.word_[kRook] & rookFrom) &&
           !(b.all_ & between) && !IsInCheck(passed);
}

// shift 56 moves the rank-1 squares to rank 8 for side 1. The king's own square must still be in
// castling_, and the king must not be in check.
void clsEngine::GenCastling() {
    const clsBoard& b = board_;
    if (!(b.castling_ & kCastlingSquares)) return;
    const int shift = b.side_ == 0 ? 0 : 56;
    const std::uint64_t kingFrom = kE1 << shift;
    if (!(b.word_[kOwn] & b.word_[kKing] & kingFrom & b.castling_) || IsInCheck(kingFrom)) return;

    // The template is cleared before and after, so castling flags and extra_ reach no other move;
    // extra_ holds both rook squares so ExecuteMove toggles the rook in one step.
    template_ = clsMove{};
    template_.pieces_ = kKing;
    template_.flags_ = kCastling;
    from_ = kingFrom;
    if (CanCastle(kH1 << shift, (kF1 | kG1) << shift, kF1 << shift)) {
        template_.extra_ = (kH1 | kF1) << shift;
        PushMove(kG1 << shift);
    }
    if (CanCastle(kA1 << shift, (kB1 | kC1 | kD1) << shift, kD1 << shift)) {
        template_.extra_ = (kA1 | kD1) << shift;
        PushMove(kC1 << shift);
    }
    template_ = clsMove{};
}

// ---------------------------------------------------------------- pushers

bool clsEngine::PushMove(std::uint64_t to) {
    // One slot is always kept for EndMoves' kRemoved mark; moves past it are dropped without
    // notice.
    if (write_ >= &stack_[kMoveStack - 1]) return false;  // full: the rest is left out
    *write_ = template_;
    write_->from_ = from_;
    write_->to_ = to;
    ++write_;
    return true;
}

// 0 when no enemy piece stands there. Otherwise it returns the first of the codes kPawn to kKing
// whose board holds the square.
int clsEngine::CapturedCode(std::uint64_t square) const {
    const clsBoard& b = board_;
    if (!(b.word_[kOther] & square)) return 0;
    for (int code = kPawn; code <= kKing; ++code)
        if (b.word_[code] & square) return code;
    return 0;
}

// The captured code goes in the high nibble, and order_ is the material gain that ExecuteMove adds
// to value_: taking a rook gives 500. Both are restored for the next push.
bool clsEngine::PushCapture(std::uint64_t to) {
    const int code = CapturedCode(to);
    if (!code) return false;
    template_.pieces_ = static_cast<std::uint8_t>((template_.pieces_ & 0x0F) | code << 4);
    template_.order_ = kCaptureValue[code];
    const bool written = PushMove(to);
    template_.pieces_ &= 0x0F;
    template_.order_ = 0;
    return written;
}

bool clsEngine::PushNoCapture(std::uint64_t to) {
    return !(board_.all_ & to) && PushMove(to);
}

void clsEngine::PushCaptures(std::uint64_t targets) {
    for (; targets; targets &= targets - 1) PushCapture(targets & (0 - targets));
}

void clsEngine::PushNoCaptures(std::uint64_t targets) {
    for (; targets; targets &= targets - 1) PushNoCapture(targets & (0 - targets));
}

// On a promotion rank the written capture becomes four promotions. A capture onto an empty square
// is refused and writes nothing.
bool clsEngine::PushPawnCapture(std::uint64_t to) {
    const int code = CapturedCode(to);
    if (!code) return false;
    template_.pieces_ = static_cast<std::uint8_t>(kPawn | code << 4);
    template_.order_ = kCaptureValue[code];
    const bool written = PushMove(to);
    if (written && (to & kPromotionRanks)) PushPromotions();
    template_.pieces_ = kPawn;
    template_.order_ = 0;
    return written;
}

bool clsEngine::PushPawnNoCapture(std::uint64_t to) {
    if (!PushNoCapture(to)) return false;
    if (to & kPromotionRanks) PushPromotions();
    return true;
}

// Example: a pawn taking a rook on the last rank has base order 500. The queen promotion becomes
// 1335, the knight and bishop 698 and the rook 895. A full stack cuts the under-promotions short.
void clsEngine::PushPromotions() {
    // The move just written becomes the queen promotion; knight, bishop and rook follow. Each
    // gains its piece's value over the pawn.
    static constexpr struct {
        std::uint8_t code;
        std::int16_t gain;
    } kUnderPromotions[3] = {{kKnight, 198}, {kBishop, 198}, {kRook, 395}};
    clsMove* const queen = write_ - 1;
    const clsMove base = *queen;
    queen->promotion_ = static_cast<std::uint8_t>((base.promotion_ & 0xF0) | kQueen);
    queen->order_ = static_cast<std::int16_t>(base.order_ + 835);
    for (const auto& promotion : kUnderPromotions) {
        if (write_ >= &stack_[kMoveStack - 1]) return;
        *write_ = base;
        write_->promotion_ = static_cast<std::uint8_t>((base.promotion_ & 0xF0) | promotion.code);
        write_->order_ = static_cast<std::int16_t>(base.order_ + promotion.gain);
        ++write_;
    }
}

// The whole template is saved and restored because en passant sets flags_ and extra_, which no
// other pawn move carries. extra_ is the square of the pawn taken.
bool clsEngine::PushMoveEnP(std::uint64_t from, std::uint64_t to, std::uint64_t captured) {
    const clsMove saved = template_;
    template_.pieces_ = kPawn | kPawn << 4;
    template_.flags_ = kEnPassant;
    template_.order_ = kCaptureValue[kPawn];
    template_.extra_ = captured;
    from_ = from;
    const bool written = PushMove(to);
    template_ = saved;
    return written;
}

// ---------------------------------------------------------------- filtering and sorting

int clsEngine::RemoveIllegalMoves() {
    // Every trial move is undone by copying this board back, so the list is compacted in place
    // with its order kept.
    clsSimpleNode& node = *current_;
    node.board_ = board_;  // the position the list was generated for
    clsMove* const end = node.first_ + node.count_;
    clsMove* kept = node.first_;
    for (clsMove* m = node.first_; m != end; ++m) {
        ExecuteMove(m);
        const bool illegal = OwnKingAttacked();
        board_ = node.board_;
        if (illegal) {
            m->flags_ |= kRemoved;
            continue;
        }
        if (kept != m) *kept = *m;
        ++kept;
    }
    node.count_ = static_cast<int>(kept - node.first_);
    if (&node + 1 < node_ + kNodes) (&node + 1)->first_ = kept;
    // The slot after the last kept move gets the end mark; it may still hold a stale copy of a
    // moved entry.
    kept->flags_ |= kRemoved;
    return node.count_;
}

// This works only at the root and generates pseudo-legal moves if the list is empty, so illegal
// ones can appear; each move text is followed by a space.
clsString clsEngine::GetRootMoves(bool longForm) {
    clsString text;
    if (current_ != root_) return text;
    if (root_->count_ == 0) MakeMoves(-1);
    for (const clsMove* m = root_->first_; m != root_->first_ + root_->count_; ++m) {
        text += FormatMove(m, longForm);
        text += " ";
    }
    return text;
}

// Larger order_ sorts first: x=500, y=0 gives 0-1 = -1. qsort is not stable, so moves with equal
// values may change order.
int clsEngine::CompareMovesDesc(const void* a, const void* b) {
    const int x = static_cast<const clsMove*>(a)->order_;
    const int y = static_cast<const clsMove*>(b)->order_;
    return (x < y) - (x > y);
}

int clsEngine::CompareMovesDescAlfa(const void* a, const void* b) {
    const int x = static_cast<const clsMove*>(a)->score_;
    const int y = static_cast<const clsMove*>(b)->score_;
    return (x < y) - (x > y);
}

void clsEngine::SortMovesDesc() {
    std::qsort(current_->first_, current_->count_, sizeof(clsMove), CompareMovesDesc);
}

// This sorts from cursor_ to the end, which is only the moves of the phase generated last.
void clsEngine::SortPhaseMovesDesc() {
    clsSimpleNode& node = *current_;
    const std::size_t n = static_cast<std::size_t>(node.first_ + node.count_ - node.cursor_);
    std::qsort(node.cursor_, n, sizeof(clsMove), CompareMovesDesc);
}

// Same as SortMovesDesc, but by score_ instead of order_.
void clsEngine::SortMovesDescAlfa() {
    std::qsort(current_->first_, current_->count_, sizeof(clsMove), CompareMovesDescAlfa);
}

}  // namespace kzoChess
