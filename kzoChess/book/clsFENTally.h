// clsFENTally.h
// The positions of the games read for a FEN list, each held once with the results of the games
// that reached it: a game's records are merged in as soon as it is read, so the tally grows
// with the positions met, not with the moves read.
#pragma once

#include <string>
#include <unordered_map>

#include "dorvbase/collections/clsCollection.h"
#include "kzoChess/book/clsGame.h"

namespace kzoChess {

class clsFENTally {
public:
    clsFENTally() = default;
    clsFENTally(const clsFENTally&) = delete;
    clsFENTally& operator=(const clsFENTally&) = delete;

    // Merges one game's records (keyed by FEN text, as clsGame::SetGame adds them) and empties
    // the game's collection. A position already held adds the record's White wins, draws and
    // Black wins; its aborted count stays that of its first record. Texts are one position
    // only when equal byte for byte: texts that differ in letter case (the colours swapped)
    // stay apart.
    void AddGame(dorvbase::clsCollection<clsFENResult>& records);
    // Positions held.
    int Count() const { return static_cast<int>(positions_.size()); }
    // Appends every position to fens, a record under its FEN text, in ascending order of the
    // texts as the collection sorts its text keys (ASCII case ignored, the shorter first when
    // one begins the other), texts equal but for case in byte order; the tally is emptied as it
    // goes, so the two never hold a position twice.
    void MoveTo(dorvbase::clsCollection<clsFENResult>& fens);

private:
    using Positions = std::unordered_map<std::string, clsFENResult>;

    Positions positions_;  // by FEN text
    std::string key_;  // the text looked up, its buffer reused
};

}  // namespace kzoChess
