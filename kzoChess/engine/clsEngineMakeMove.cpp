// clsEngineMakeMove.cpp
// Making a move on the board in place (with the incremental hash, counts and value), and
// playing legal moves given by squares or by coordinate text.
#include "kzoChess/engine/clsEngine.h"

#include <cassert>
#include <cstdint>
#include <utility>

#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Promotion code of a letter (NBRQ, S bishop, M queen, any case); 0 for anything else.
int PromotionCode(char letter) {
    const int code = PieceCodeOfLetter(letter);
    return code >= kKnight && code <= kQueen ? code : 0;
}

// Character at a position of the text, NUL past its end.
char CharAt(const clsString& text, int position) {
    return position < text.Length() ? text[position] : '\0';
}

// Single-bit word of a file letter and a rank digit, 0 when they name no square.
std::uint64_t SquareOf(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return 0;
    return squares[SquareIndex(rank - '1', file - 'a')];
}

}  // namespace

void clsEngine::ExecuteMove(const clsMove* move) {
    clsBoard& b = board_;
    const std::uint64_t from = move->from_;
    const std::uint64_t to = move->to_;
    const std::uint64_t both = from | to;
    const int piece = move->pieces_ & 0x0F;
    const int toIndex = LowestIndex(to);
    const int us = b.side_;
    const int them = 1 - us;
    assert(piece >= kPawn && piece <= kKing && from && to);

    // 1. The moving piece leaves its square.
    b.SetZob(piece - kPawn, LowestIndex(from));
    b.word_[kOwn] ^= both;

    if (move->flags_ & kEnPassant) {
        // 2. The pawn taken stands beside the target square.
        b.word_[kPawn] ^= both | move->extra_;
        b.word_[kOther] ^= move->extra_;
        --b.pawnCount_[them];
        b.SetOtherZob(kPawn - kPawn, LowestIndex(move->extra_));
    } else if (move->flags_ & kCastling) {
        // 3. King and rook; extra_ holds both rook squares.
        b.word_[kKing] ^= both;
        b.word_[kRook] ^= move->extra_;
        b.word_[kOwn] ^= move->extra_;
        for (std::uint64_t r = move->extra_; r; r &= r - 1) b.SetZob(kRook - kPawn, LowestIndex(r));
        b.castling_ &= ~both;
        b.value_ += soul_[2];
    } else {
        // 4. Any other move, with or without a capture on the target square.
        if (const int captured = move->pieces_ >> 4) {
            if (captured == kPawn)
                --b.pawnCount_[them];
            else
                --b.pieces_[them];
            b.word_[captured] ^= to;
            b.word_[kOther] ^= to;
            b.SetOtherZob(captured - kPawn, toIndex);
        }
        b.word_[piece] ^= both;
        b.castling_ &= ~both;
    }

    // 5. The piece arrives: a promoted pawn as its new piece.
    if (const int promotion = move->promotion_ & 0x0F) {
        b.word_[promotion] ^= to;
        b.word_[kPawn] ^= to;
        b.SetZob(promotion - kPawn, toIndex);
        --b.pawnCount_[us];
        ++b.pieces_[us];
    } else {
        b.SetZob(piece - kPawn, toIndex);
    }

    // 6. Occupancy and material.
    b.all_ = b.word_[kOwn] | b.word_[kOther];
    b.value_ += move->order_;
}

void clsEngine::SwitchSides() {
    clsBoard& b = board_;
    b.side_ ^= 1;
    b.value_ = -b.value_;
    std::swap(b.word_[kOwn], b.word_[kOther]);
}

void clsEngine::SetEnPassPawn(const clsMove* move) {
    if (move->flags_ & kDoubleStep)
        board_.enPassant_ = board_.side_ == 0 ? move->to_ >> 8 : move->to_ << 8;
    else
        board_.enPassant_ = 0;
}

int clsEngine::Move(std::uint64_t from, std::uint64_t to, char promotion) {
    // 1. The moves of the position.
    SetPreviousMove();
    if (MakeMoves(-1) == 0) return 0;

    // 2. The first legal one with these squares and this promotion: only a move that
    // matches is tested.
    const int code = PromotionCode(promotion);
    clsSimpleNode& node = *current_;
    for (clsMove* m = node.first_; m != node.first_ + node.count_; ++m) {
        if (m->from_ != from || m->to_ != to || (m->promotion_ & 0x0F) != code) continue;
        ExecuteMove(m);
        if (OwnKingAttacked()) {
            m->flags_ |= kRemoved;
            board_ = node.board_;
            continue;
        }
        // 3. Play it and hand the move to the other side.
        SetEnPassPawn(m);
        SwitchSides();
        return 1;
    }
    return 0;
}

int clsEngine::UserMove(const clsString& text) {
    std::uint64_t from = 0, to = 0;
    char promotion = 0;
    if (!ReadCoordinateText(text, from, to, promotion) || !Move(from, to, promotion)) return 0;
    RecordGamePosition();
    return 1;
}

bool clsEngine::ReadCoordinateText(const clsString& text, std::uint64_t& from, std::uint64_t& to,
                                   char& promotion) {
    // Exactly two squares and an optional promotion letter, with or without '=' before it:
    // anything after the move makes it no move.
    from = SquareOf(CharAt(text, 0), CharAt(text, 1));
    to = SquareOf(CharAt(text, 2), CharAt(text, 3));
    const int letterAt = CharAt(text, 4) == '=' ? 5 : 4;
    promotion = CharAt(text, letterAt);
    const int length = text.Length();
    return from && to && (length == 4 || (length == letterAt + 1 && PromotionCode(promotion)));
}

void clsEngine::RecordGamePosition() {
    const std::uint64_t key = board_.GetHash();
    RecordGamePositions(&key, 1);
}

void clsEngine::RecordGamePositions(const std::uint64_t* keys, std::size_t count) {
    if (!share_ || count == 0) return;
    current_->entry_ = nullptr;
    if (!share_->GetEntryCount()) return;
    // The entries are far apart in a large table: their misses overlap, not the writes.
    for (std::size_t i = 0; i < count; ++i) {
        __builtin_prefetch(share_->GetEntry(keys[i]), 1);
        share_->PrefetchMarks(keys[i]);
    }
    clsTT* entry = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        entry = share_->GetEntry(keys[i]);
        *entry = clsTT{keys[i], 0, 1000, kDrawScore, clsTT::kPlayed | clsTT::kGame};
        share_->SetMarks(entry, clsEngineShare::kWritten | clsEngineShare::kDeep);
    }
    current_->entry_ = entry;
}

std::uint64_t clsEngine::GetHashAftermove(const clsMove* move) const {
    const clsBoard& b = board_;
    const int piece = move->pieces_ & 0x0F;
    const int captured = move->pieces_ >> 4;
    const int promotion = move->promotion_ & 0x0F;
    const int toIndex = LowestIndex(move->to_);
    std::uint64_t key = b.GetHash() ^ b.GetZob(piece - kPawn, LowestIndex(move->from_));
    if (captured && !(move->flags_ & (kCastling | kEnPassant)))
        key ^= b.GetOtherZob(captured - kPawn, toIndex);
    return key ^ b.GetZob((promotion ? promotion : piece) - kPawn, toIndex);
}

}  // namespace kzoChess
