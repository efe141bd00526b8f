// SliderAttacks.h
// Rook and bishop attacks on any occupancy by magic multiplication, and the squares between and
// through two aligned squares. The tables are filled once at start-up (clsEngine::FillSlides)
// and only read afterwards, by every engine on every thread.
#pragma once

#include <cstdint>

namespace kzoChess {

// One square's entry: attacks = attacks_[((occupancy & mask_) * magic_) >> shift_].
struct SliderMagic {
    std::uint64_t mask_ = 0;                  // the rays without their last square
    std::uint64_t magic_ = 0;                 // multiplier mapping each occupancy to its slot
    const std::uint64_t* attacks_ = nullptr;  // this square's stretch of the shared table
    int shift_ = 64;                          // 64 - the number of bits in mask_
};

extern SliderMagic rookMagics[64];
extern SliderMagic bishopMagics[64];
extern std::uint64_t betweenSquares[64][64];  // squares strictly between two aligned squares
extern std::uint64_t lineSquares[64][64];     // the whole line through two aligned squares

// Fills the tables above; idempotent.
void FillSliderAttacks();

// Squares a rook (bishop) on the square reaches: up to and including the first occupied
// square of each ray.
inline std::uint64_t RookAttacks(int square, std::uint64_t occupancy) {
    const SliderMagic& m = rookMagics[square];
    return m.attacks_[((occupancy & m.mask_) * m.magic_) >> m.shift_];
}
inline std::uint64_t BishopAttacks(int square, std::uint64_t occupancy) {
    const SliderMagic& m = bishopMagics[square];
    return m.attacks_[((occupancy & m.mask_) * m.magic_) >> m.shift_];
}

}  // namespace kzoChess
