// clsPGNFile.h
// Reads a PGN file game by game and turns it into an opening book, a FEN list of the positions
// played with their results, or both. Each game is replayed on an engine; the book is built in
// bulk (collected, sorted, merged) so large files cost n log n, not n squared.
#pragma once

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsLinkedList.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/book/clsBook.h"
#include "kzoChess/book/clsGame.h"

namespace kzoChess {

class clsEngine;
class clsFENTally;

// FEN list file (the PGN name with ".txt"): one line per position, ascending by FEN text,
//   white wins TAB draws TAB black wins TAB FEN CR LF
class clsPGNFile {
public:
    clsPGNFile() = default;
    virtual ~clsPGNFile() = default;
    clsPGNFile(const clsPGNFile&) = delete;
    clsPGNFile& operator=(const clsPGNFile&) = delete;

    // Building
    // Reads every game of the PGN file, replays it on engine (whose position changes) and adds
    // it to the book; returns the number of games added, those with a move read. Progress and
    // status lines go to sfout.
    //   fenLimit   least number of games (white wins + draws + black wins) a FEN line needs
    //   maxMoves   half-moves read per game, 0 for all
    //   keepGames  keep the games read in GetGames(), else each is deleted after use
    //   saveBook   save the book as the file name with ".vlk" (only without keepBook)
    //   buildFens  write the FEN list beside the file (replaced whole or not at all); each
    //              position is held once from its first game on, so the list takes memory by
    //              its positions, not by the moves read
    //   keepBook   add to the book already held, else start from an empty one
    // A game is its tags, then its movetext; a tag after movetext starts the next game, on a
    // line of its own or on the movetext's line, so games written on one line each, or all on
    // one, are read; movetext after a game's termination marker is the next game (games
    // without tags). Blank lines end no game. A game without a Result tag takes its result
    // from its termination marker. The file is read in pieces, a game at a time, so time and
    // memory do not grow faster than the file whatever its layout. A game with a move that
    // cannot be played is reported and adds nothing to the book or the FEN list; so is a game
    // without moves. A refused text is shown cut (ShownText). A file from which no game is
    // added (empty, unreadable, or without a move that can be played) saves nothing, and says
    // so.
    int BuildBook(const dorvbase::clsString& file, clsEngine* engine, int fenLimit, int maxMoves,
                  bool keepGames, bool saveBook, bool buildFens, bool keepBook);

    // What the last calls left
    clsBook& GetBook() { return book_; }
    const clsBook& GetBook() const { return book_; }
    const clsLinkedList<clsGame>& GetGames() const { return games_; }
    const dorvbase::clsCollection<clsFENResult>& GetFENs() const { return fens_; }

private:
    // Takes the positions of the tally, drops those below fenLimit and writes the FEN list.
    void BuildFENList(const dorvbase::clsString& file, int fenLimit, clsFENTally& tally);

    clsLinkedList<clsGame> games_;                // owned; the games kept
    dorvbase::clsCollection<clsFENResult> fens_;  // owned; keyed by FEN text
    clsBook book_;                                // owns its entries
};

}  // namespace kzoChess
