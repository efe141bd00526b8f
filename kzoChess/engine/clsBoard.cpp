// clsBoard.cpp
// Zobrist keys (filled once from objRandom), the piece hash, the repetition key and the fixed
// book hash.
#include "kzoChess/engine/clsBoard.h"

#include <cstdint>
#include <mutex>

#include "dorvbase/values/clsRandom.h"
#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

std::uint64_t clsBoard::zob[1024];
std::uint64_t clsBoard::zobcol[2];
bool clsBoard::bZobristOk = false;

namespace {

std::once_flag keysFilled;

void FillKeys() {
    dorvbase::objRandom.RandomFill(reinterpret_cast<unsigned char*>(clsBoard::zob),
                                   sizeof clsBoard::zob, 0, 255);
    dorvbase::objRandom.RandomFill(reinterpret_cast<unsigned char*>(clsBoard::zobcol),
                                   sizeof clsBoard::zobcol, 0, 255);
    clsBoard::bZobristOk = true;
}

}  // namespace

std::uint64_t _URandS(std::uint64_t& s0, std::uint64_t& s1) {
    return dorvbase::clsRandom::URandS(s0, s1);
}

clsBoard::clsBoard() {
    std::call_once(keysFilled, FillKeys);
}

std::uint64_t clsBoard::BuildHash() {
    hash_ = 0;
    for (int colour = 0; colour < 2; ++colour) {
        const std::uint64_t mine = word_[colour == side_ ? kOwn : kOther];
        for (int plane = 0; plane < 8; ++plane) {
            const std::uint64_t planeWord = plane < kCastlingPlane    ? word_[plane + kPawn]
                                            : plane == kCastlingPlane ? castling_
                                                                      : enPassant_;
            for (std::uint64_t w = planeWord & mine; w != 0; w &= w - 1)
                hash_ ^= zob[colour + 2 * (plane + 8 * LowestIndex(w))];
        }
    }
    return hash_;
}

std::uint64_t clsBoard::GetRepetitionKey() const {
    // The pieces, hashed afresh: hash_ also holds castling squares as they stood when it was
    // built, so a board set from a FEN and the same board reached by moves may differ in it.
    std::uint64_t key = zobcol[side_];
    for (int colour = 0; colour < 2; ++colour) {
        const std::uint64_t mine = word_[colour == side_ ? kOwn : kOther];
        for (int plane = 0; plane < kCastlingPlane; ++plane)
            for (std::uint64_t w = word_[plane + kPawn] & mine; w != 0; w &= w - 1)
                key ^= zob[colour + 2 * (plane + 8 * LowestIndex(w))];
    }
    // The castling rights: the king's and the rook's square of each.
    std::uint64_t rights = 0;
    for (const std::uint64_t pair : {kE1 | kH1, kE1 | kA1, (kE1 | kH1) << 56, (kE1 | kA1) << 56})
        if ((castling_ & pair) == pair) rights |= pair;
    // The en-passant square when a pawn of the side to move stands beside the pawn that made
    // the double step.
    const std::uint64_t pushed = side_ == 0 ? enPassant_ >> 8 : enPassant_ << 8;
    const std::uint64_t beside = ((pushed << 1) & ~kFileH) | ((pushed >> 1) & ~kFileA);
    const std::uint64_t enPassant = beside & word_[kOwn] & word_[kPawn] ? enPassant_ : 0;
    return key ^ (enPassant - rights);
}

std::uint64_t clsBoard::GetBookHash() const {
    std::uint64_t s0 = 0xA10E014701010401ULL;
    std::uint64_t s1 = 0x00002C070202CDE2ULL;
    const std::uint64_t words[9] = {
        word_[kKing],
        word_[kQueen],
        word_[kRook],
        word_[kBishop],
        word_[kKnight],
        word_[kPawn],
        static_cast<std::uint64_t>(static_cast<std::int64_t>(side_)),
        word_[kOwn],
        enPassant_ - castling_,
    };
    std::uint64_t hash = all_;
    for (const std::uint64_t w : words) {
        s0 ^= w;
        hash ^= _URandS(s0, s1);
    }
    return hash;
}

}  // namespace kzoChess
