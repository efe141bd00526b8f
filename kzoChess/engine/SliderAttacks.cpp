// SliderAttacks.cpp
// Builds the magic attack tables from rays walked square by square. The multipliers were
// found by a random search for this square numbering; filling checks each one.
#include "kzoChess/engine/SliderAttacks.h"

#include <cassert>
#include <cstdint>

#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

// Each entry's attacks_ points into rookTable or bishopTable below, so these arrays are usable
// only after FillSliderAttacks has run.
SliderMagic rookMagics[64];
SliderMagic bishopMagics[64];
std::uint64_t betweenSquares[64][64];
std::uint64_t lineSquares[64][64];

namespace {

// FillMagics must use exactly these counts of slots, and FillSliderAttacks asserts that it does.
constexpr int kRookSlots = 102400;  // sum over the squares of 2^(bits of the rook mask)
constexpr int kBishopSlots = 5248;  // the same for bishops

// The squares' stretches lie end to end in square order, each one 2^(bits of that square's mask)
// slots long.
std::uint64_t rookTable[kRookSlots];
std::uint64_t bishopTable[kBishopSlots];

// Indexed by square index in the engine's numbering, so h1 is entry 0 and a1 is entry 7.
constexpr std::uint64_t kRookMultipliers[64] = {
    0x1080004008801020ULL, 0x0840092002C03000ULL, 0x1900200010400900ULL, 0x0880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x0200040110886200ULL, 0x0200008040220411ULL,
    0x0404800084400220ULL, 0x0000401000402000ULL, 0x0086001081220440ULL, 0x0408800800100280ULL,
    0x000A001201040820ULL, 0x8848800200840080ULL, 0x4001000100040200ULL, 0x0442000102105084ULL,
    0x9080010020804100ULL, 0x0040404000201009ULL, 0x0000808010002009ULL, 0x2200090021D00100ULL,
    0x0008008008040080ULL, 0x0004004002010040ULL, 0x0011040008015042ULL, 0x00000A0001768104ULL,
    0x0000800080204009ULL, 0x2010004140002001ULL, 0x9800200280100080ULL, 0x1000100080080080ULL,
    0x0442000A00049020ULL, 0x2100040080020080ULL, 0x0800120400900148ULL, 0x0010040A00128541ULL,
    0x2800804000800030ULL, 0x1010002000400041ULL, 0x4000200011004100ULL, 0x0610008410800800ULL,
    0x0400802402800800ULL, 0xC100020080800400ULL, 0x0002000802000401ULL, 0x0182085882000401ULL,
    0x0220204000808000ULL, 0x2860100040024022ULL, 0x0001002004110040ULL, 0x99101042000A0020ULL,
    0x0004080004008080ULL, 0x0010040002008080ULL, 0x2012004881020004ULL, 0x8300842444820011ULL,
    0x0088403882010200ULL, 0x0820400080210100ULL, 0x0110910040A00300ULL, 0x0801100280080480ULL,
    0x0242009008200600ULL, 0x1002000489500200ULL, 0x0040800200010080ULL, 0x0091800041000080ULL,
    0x0000209300488001ULL, 0x04C1002414824001ULL, 0x020020000B001041ULL, 0x7000100004200901ULL,
    0x8002002004100802ULL, 0x30010002084C0007ULL, 0x0888221800813004ULL, 0x4000002840840112ULL,
};

constexpr std::uint64_t kBishopMultipliers[64] = {
    0xA010041108003100ULL, 0x006082020A002900ULL, 0x6810010619200000ULL, 0x08281A0520000408ULL,
    0x0001104001000400ULL, 0x0018901008048400ULL, 0x00040A0210245280ULL, 0x000200210808A402ULL,
    0x9140048410821200ULL, 0x0800091010820041ULL, 0x20504804832202C0ULL, 0x0100091401081000ULL,
    0x8021011140000012ULL, 0x0810020804450400ULL, 0x208B0542109008A2ULL, 0x0080084A08040204ULL,
    0x0040E2A80811244CULL, 0x2505022008008108ULL, 0x0430220100420040ULL, 0x010A040420220040ULL,
    0x1105000290400000ULL, 0x0093001200822120ULL, 0x4000A62048043004ULL, 0x280120048A015004ULL,
    0x006090002A020814ULL, 0x44042000240800D0ULL, 0x01102800040A4400ULL, 0x1004080080220040ULL,
    0x0001001011004024ULL, 0x0010044000805040ULL, 0x0914041200820100ULL, 0x0004821012821480ULL,
    0x0024040500C05021ULL, 0x0088611002080200ULL, 0x0116080A00040020ULL, 0x4000020080080080ULL,
    0x2450450140840040ULL, 0x0000880201484100ULL, 0x0222020404020092ULL, 0x8081110600002E00ULL,
    0x2842101105000801ULL, 0x1100809008001025ULL, 0x00020202221C0400ULL, 0x0422014022009020ULL,
    0x0210046102100C00ULL, 0xC004008082029102ULL, 0x00AA461801101200ULL, 0x0404080080201108ULL,
    0x020542108C205002ULL, 0x0410544804100100ULL, 0x0040910841100000ULL, 0x0400200042021100ULL,
    0x00004204850400C0ULL, 0x0200100410A42102ULL, 0x1040020801210102ULL, 0x0805040410420000ULL,
    0x2884804130100200ULL, 0x800C262201242000ULL, 0x1058000194108800ULL, 0x0014221054420204ULL,
    0x0104000012A02200ULL, 0x0200881003300100ULL, 0x0140400202840100ULL, 0x0402020801010201ULL,
};

struct Direction {
    int rank;
    int file;
};
constexpr Direction kRookDirections[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr Direction kBishopDirections[4] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

bool OnBoard(int rank, int file) {
    return rank >= 0 && rank < 8 && file >= 0 && file < 8;
}

// Squares reached from the square along the directions, stopping on the first occupied square;
// with edgeless the last square of every ray is left out (the occupancy mask).
std::uint64_t WalkRays(int square, std::uint64_t occupancy, const Direction (&directions)[4],
                       bool edgeless) {
    // This inverts SquareIndex, e.g. square 7 gives rank 0, file 0 (a1).
    const int rank0 = square / 8;
    const int file0 = 7 - square % 8;
    std::uint64_t reached = 0;
    for (const Direction& d : directions) {
        for (int r = rank0 + d.rank, f = file0 + d.file; OnBoard(r, f); r += d.rank, f += d.file) {
            // An occupant on a ray's last square cannot change the attacks, since the ray ends
            // there anyway, so the mask leaves that square out; for a rook on a1 the file part of
            // the mask is a2..a7, without a8.
            if (edgeless && !OnBoard(r + d.rank, f + d.file)) break;
            const std::uint64_t bit = squares[SquareIndex(r, f)];
            reached |= bit;
            // The occupied square itself is included, as a capture or a defended piece, before the
            // ray stops.
            if (occupancy & bit) break;
        }
    }
    return reached;
}

// Fills one piece kind's entries and table from the multipliers; returns the slots used.
int FillMagics(SliderMagic (&magics)[64], std::uint64_t* table, const std::uint64_t* multipliers,
               const Direction (&directions)[4]) {
    int used = 0;
    for (int square = 0; square < 64; ++square) {
        SliderMagic& m = magics[square];
        m.mask_ = WalkRays(square, 0, directions, true);
        m.magic_ = multipliers[square];
        // The shift keeps exactly popcount(mask_) top bits of the product as the index; for a rook
        // on a1 the mask has 12 bits, so the shift is 52 and the square takes 4096 slots.
        m.shift_ = 64 - std::popcount(m.mask_);
        m.attacks_ = table + used;
        std::uint64_t* slots = table + used;
        // Every subset of the mask, by the carry-rippler walk.
        std::uint64_t subset = 0;
        // The do-while visits the empty subset first, and (subset - mask) & mask steps through
        // every subset of the mask once before it wraps back to 0.
        do {
            const std::uint64_t attacks = WalkRays(square, subset, directions, false);
            std::uint64_t& slot = slots[(subset * m.magic_) >> m.shift_];
            // Two subsets may share a slot only when their attacks are equal.
            assert(slot == 0 || slot == attacks);  // a multiplier that collides is a bug
            slot = attacks;
            subset = (subset - m.mask_) & m.mask_;
        } while (subset != 0);
        // The next square's stretch starts right after this one's 2^bits slots.
        used += 1 << (64 - m.shift_);
    }
    return used;
}

}  // namespace

void FillSliderAttacks() {
    [[maybe_unused]] const int rookUsed =
        FillMagics(rookMagics, rookTable, kRookMultipliers, kRookDirections);
    [[maybe_unused]] const int bishopUsed =
        FillMagics(bishopMagics, bishopTable, kBishopMultipliers, kBishopDirections);
    assert(rookUsed == kRookSlots && bishopUsed == kBishopSlots);

    // Both tables are derived from the attack lookups, so they must be built after both FillMagics
    // calls.
    for (int a = 0; a < 64; ++a) {
        for (int b = 0; b < 64; ++b) {
            betweenSquares[a][b] = 0;
            lineSquares[a][b] = 0;
            // The same square and any unaligned pair keep 0 in both tables.
            if (a == b) continue;
            const std::uint64_t bitA = squares[a];
            const std::uint64_t bitB = squares[b];
            if (RookAttacks(a, 0) & bitB) {
                // Attacks from a with b as blocker, intersected with attacks from b with a as
                // blocker, are exactly the squares strictly between them, e.g. a1 and a4 give a2
                // and a3.
                betweenSquares[a][b] = RookAttacks(a, bitB) & RookAttacks(b, bitA);
                // The empty-board attacks of both squares meet along their shared line, and the
                // two ends are added back, e.g. a1 and a4 give the whole a-file.
                lineSquares[a][b] = (RookAttacks(a, 0) & RookAttacks(b, 0)) | bitA | bitB;
            } else if (BishopAttacks(a, 0) & bitB) {
                betweenSquares[a][b] = BishopAttacks(a, bitB) & BishopAttacks(b, bitA);
                lineSquares[a][b] = (BishopAttacks(a, 0) & BishopAttacks(b, 0)) | bitA | bitB;
            }
        }
    }
}

}  // namespace kzoChess
