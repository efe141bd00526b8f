// Chess.h
// Test helpers for the engine's board: the start position and a square's bit by its name.
#pragma once

#include <cstdint>

#include "kzoChess/engine/Bitboards.h"

// The start position without the move counters.
inline constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// The bit of the square named "a1" to "h8".
inline std::uint64_t Sq(const char* name) {
    return kzoChess::squares[kzoChess::SquareIndex(name[1] - '1', name[0] - 'a')];
}
