// clsEngineAttacks.cpp
// The process-wide attack tables (filled before main), bit counting with or without the
// processor's population-count instruction, and the square-attack test.
#include "kzoChess/engine/clsEngine.h"

#include <bit>
#include <cassert>
#include <cstdint>

#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/SliderAttacks.h"

namespace kzoChess {

// Eleven tables of 64 entries, indexed group * 64 + square: group 0 is the union of all rays,
// groups 1-8 are the single rays named below, 9 the orthogonal union and 10 the diagonal union,
// each without the square itself.
std::uint64_t clsEngine::slides[11 * 64];
std::uint64_t clsEngine::kingSquares[64];
std::uint64_t clsEngine::knightSquares[64];
// Row 0 uses the white offsets (one rank up), row 1 the black offsets (one rank down); IsAttacked
// picks the row by its colour argument.
std::uint64_t clsEngine::pawnAttacks[2][64];
// Each entry is the 5 x 5 block around the square without its four corners (2² + 2² = 8 fails the
// < 8 test), so a central square gets 21 squares, itself included.
std::uint64_t clsEngine::pyramids[64];

namespace {

// Ray groups of slides: 1 north, 2 east, 3 west, 4 south, 5 north-east, 6 south-east,
// 7 north-west, 8 south-west (rank step, file step; file a is 0).
constexpr int kRayStep[9][2] = {{0, 0}, {1, 0},  {0, 1},  {0, -1}, {-1, 0},
                                {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr int kOrthogonal = 9;  // union of groups 1-4
constexpr int kDiagonal = 10;   // union of groups 5-8

// Rank and file must both lie in 0-7; every table builder clips its steps through this.
bool OnBoard(int rank, int file) {
    return rank >= 0 && rank < 8 && file >= 0 && file < 8;
}

// Squares at the given (rank, file) offsets from the square that stay on the board.
template <int N>
std::uint64_t Jumps(int rank, int file, const int (&offsets)[N][2]) {
    // Offsets that leave the board are dropped, so edge squares get fewer bits, e.g. a corner king
    // gets 3.
    std::uint64_t reached = 0;
    for (const auto& o : offsets)
        if (OnBoard(rank + o[0], file + o[1]))
            reached |= squares[SquareIndex(rank + o[0], file + o[1])];
    return reached;
}

constexpr int kKingOffsets[8][2] = {{1, -1}, {1, 0},   {1, 1},  {0, -1},
                                    {0, 1},  {-1, -1}, {-1, 0}, {-1, 1}};
constexpr int kKnightOffsets[8][2] = {{2, -1},  {2, 1},  {1, -2},  {1, 2},
                                      {-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}};
constexpr int kWhitePawnOffsets[2][2] = {{1, -1}, {1, 1}};
constexpr int kBlackPawnOffsets[2][2] = {{-1, -1}, {-1, 1}};

// Built for the population-count instruction, so it may only run when bPopCntOk is true.
KZOCHESS_POPCNT_TARGET int HardwareBitCount(std::uint64_t word) {
    return __builtin_popcountll(word);
}

}  // namespace

// Runs while statics are initialised, before main, so every table is filled before any search; the
// stored value is always true.
bool clsEngine::bStaticInitialized = clsEngine::FillSlides();
// Chooses the bit counter for BitsCount and Evaluate; SetPopCount can change it later.
bool bPopCntOk = clsEngine::PopCntOk();

bool clsEngine::FillSlides() {
    for (int square = 0; square < 64; ++square) {
        const int rank = square / 8;
        // Bit 0 of a rank is file h, so the file is mirrored: square 0 becomes rank 0, file 7.
        const int file = 7 - square % 8;
        for (int group = 1; group <= 8; ++group) {
            std::uint64_t ray = 0;
            const int dr = kRayStep[group][0];
            const int df = kRayStep[group][1];
            // The walk starts one step away, so a ray never holds its own square, and it stops at
            // the first step off the board.
            for (int r = rank + dr, f = file + df; OnBoard(r, f); r += dr, f += df)
                ray |= squares[SquareIndex(r, f)];
            slides[group * 64 + square] = ray;
        }
        const auto ray = [square](int group) { return slides[group * 64 + square]; };
        slides[kOrthogonal * 64 + square] = ray(1) | ray(2) | ray(3) | ray(4);
        slides[kDiagonal * 64 + square] = ray(5) | ray(6) | ray(7) | ray(8);
        // Group 0 unions the two unions, giving a queen's unblocked reach.
        slides[square] = ray(kOrthogonal) | ray(kDiagonal);

        kingSquares[square] = Jumps(rank, file, kKingOffsets);
        knightSquares[square] = Jumps(rank, file, kKnightOffsets);
        pawnAttacks[0][square] = Jumps(rank, file, kWhitePawnOffsets);
        pawnAttacks[1][square] = Jumps(rank, file, kBlackPawnOffsets);

        std::uint64_t pyramid = 0;
        for (int r = rank - 2; r <= rank + 2; ++r)
            for (int f = file - 2; f <= file + 2; ++f)
                if (OnBoard(r, f) && (r - rank) * (r - rank) + (f - file) * (f - file) < 8)
                    pyramid |= squares[SquareIndex(r, f)];
        pyramids[square] = pyramid;
    }
    // Runs only after every table above has been filled.
    FillSliderAttacks();
    return true;
}

int clsEngine::BitsCount(const std::uint64_t& word) {
    // Dispatch is read per call, so SetPopCount takes effect at once.
    return bPopCntOk ? HardwareBitCount(word) : TableBitCount(word);
}

int clsEngine::GetSquareIndex(const std::uint64_t& square) {
    // Gives -1 for an empty word instead of calling LowestIndex on zero.
    return square == 0 ? -1 : LowestIndex(square);
}

bool clsEngine::PopCntOk() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // Off x86 the answer is false, so the table count is used.
    return __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

void clsEngine::SetPopCount(bool enabled) {
    // Enabling only works when the processor reports the instruction; disabling always works.
    bPopCntOk = enabled && PopCntOk();
}

bool clsEngine::IsAttacked(const clsBoard& b, std::uint64_t square, bool reversed) {
    // An empty square word is never attacked.
    if (square == 0) return false;
    const int s = LowestIndex(square);
    // reversed swaps the sides: the attackers become the side to move's pieces, and the pawn row
    // flips with them.
    const std::uint64_t attackers = b.word_[reversed ? kOwn : kOther];
    const int colour = reversed ? 1 - b.side_ : b.side_;

    // 1. Pawns and knights.
    if ((pawnAttacks[colour][s] & b.word_[kPawn] & attackers) ||
        (knightSquares[s] & b.word_[kKnight] & attackers))
        return true;

    // 2. Diagonal and 3. orthogonal sliders: the nearest occupied square of a ray.
    const std::uint64_t queens = b.word_[kQueen] & attackers;
    const std::uint64_t diagonal = (b.word_[kBishop] & attackers) | queens;
    // The unblocked diagonal table is a cheap first test; BishopAttacks with the full occupancy
    // then decides blocking.
    if ((diagonal & slides[kDiagonal * 64 + s]) && (BishopAttacks(s, b.all_) & diagonal))
        return true;
    const std::uint64_t orthogonal = (b.word_[kRook] & attackers) | queens;
    if ((orthogonal & slides[kOrthogonal * 64 + s]) && (RookAttacks(s, b.all_) & orthogonal))
        return true;

    // 4. The king.
    return (kingSquares[s] & b.word_[kKing] & attackers) != 0;
}

bool clsEngine::CheckSlide(int square, int firstGroup, std::uint64_t attackers) const {
    assert(square >= 0 && square < 64 && firstGroup >= 1 && firstGroup <= 5);
    // Group 0 rejects at once when no attacker lies on any line through the square.
    if (!(slides[square] & attackers)) return false;
    // firstGroup 1 checks the four orthogonal rays, firstGroup 5 the four diagonal ones.
    for (int group = firstGroup; group < firstGroup + 4; ++group) {
        const std::uint64_t ray = slides[group * 64 + square];
        const std::uint64_t hit = attackers & ray;
        if (!hit) continue;
        const std::uint64_t occupied = ray & board_.all_;
        if (!occupied) continue;
        // Odd groups run towards higher bits: the nearest square is the lowest bit.
        const std::uint64_t nearest = group % 2
                                          ? occupied & (0 - occupied)
                                          : std::uint64_t{1} << (63 - std::countl_zero(occupied));
        // Attacked only when the nearest occupied square of the ray holds an attacker; a nearer
        // blocker hides any attacker behind it.
        if (nearest & hit) return true;
    }
    return false;
}

}  // namespace kzoChess
