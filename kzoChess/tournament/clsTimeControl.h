// clsTimeControl.h
// The clock of a tournament: a plain value copied from the tournament into every game.
#pragma once

namespace kzoChess {

struct clsTimeControl {
    int moves_ = 0;        // moves per time period; only written into PGN tags
    int gameMs_ = 60000;   // game time, milliseconds
    int incrementMs_ = 0;  // added after each move, milliseconds
};

}  // namespace kzoChess
