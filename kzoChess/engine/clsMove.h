// clsMove.h
// The move record of the engine: a plain record that the move lists, the search and the
// best-move record all hold, with the letters of its pieces.
#pragma once

#include <cstdint>

#include "kzoChess/engine/clsBoard.h"

namespace kzoChess {

// One move of a list, of the search and of the best-move record; copied by value. Known in the
// engine as clsEngine::clsMove; its flags are clsEngine::kCastling ... kEnPassant.
class clsMove {
public:
    // Letters of the moving and of the captured piece, from "--PNBRQK".
    char GetPiece() const { return kPieceLetters[pieces_ & 0x0F]; }
    char GetPieceTaken() const { return kPieceLetters[pieces_ >> 4]; }

    std::uint8_t pieces_;        // low nibble moving piece code, high nibble captured code
    std::uint8_t promotion_;     // low nibble the promotion code (0 none); high kept as is
    std::uint8_t flags_;         // kCastling ... kEnPassant
    std::uint8_t mateDistance_;  // best-move record only
    std::int16_t order_;         // material gained: sort key and change of the board value
    std::int16_t score_;         // search result from the mover's view
    std::uint64_t from_;         // start square (castling: the king's)
    std::uint64_t to_;           // target square (castling: the king's)
    std::uint64_t extra_;        // castling: rook from | to; en passant: the captured pawn
};

}  // namespace kzoChess
