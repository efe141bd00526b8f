// clsSimpleNode.h
// One ply of the engine's search: where its move list lies on the move stack, the position as
// the node was entered, and what the search and the evaluation keep about it.
#pragma once

#include <cstdint>

#include "kzoChess/engine/clsBoard.h"
#include "kzoChess/engine/clsEngineShare.h"
#include "kzoChess/engine/clsMove.h"

namespace kzoChess {

// One ply: a stretch of the move stack and what the search keeps about its position. Known in
// the engine as clsEngine::clsSimpleNode; the engine holds one per ply of its node stack.
class clsSimpleNode {
public:
    clsMove* first_;                // first move of the list; the list ends at next's first
    clsMove* cursor_;               // move being searched, or start of the newest batch
    std::uint64_t castling_;        // castling rights when the moves were first generated
    std::uint64_t pawnKey_;         // pawns word of pawnScore_ (1: recompute)
    std::uint64_t rookSquares_;     // read by the evaluation
    std::uint64_t firstRankMask_;   // rank 2 or rank 7, set by InitNodes
    std::uint64_t secondRankMask_;  // the other of the two
    std::uint64_t kingZone_;        // squares next to the side to move's king
    std::uint64_t kingSquare_;      // the side to move's king
    std::uint64_t dangerLines_;     // lines of the king with an enemy slider on them
    std::uint64_t hash_;            // position key
    clsTT* entry_;                  // the node's table entry, null without a table
    std::uint64_t entryKey_;        // key the entry holds: of the last node entered on it
    bool onPath_;                   // kOnPath set on the entry by this node, not cleared
    bool sharesEntry_;              // a node below it on the path has the same entry
    std::uint8_t inCheck_;          // side to move's king attacked
    int score_;                     // best score found
    int pawnScore_;                 // cached pawn-structure score
    int count_;                     // moves in the list
    int ply_;                       // index in the node array
    int legal_;                     // legal moves searched
    int phase_;                     // generation phase reached
    clsBoard board_;                // the board as the node was entered
};

}  // namespace kzoChess
