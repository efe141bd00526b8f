// clsBook.h
// The opening book: a key-ordered array of book entries, one per position, filled from games
// and kept in "KZOBK" files. Lookups bisect the array, so every operation but the appending
// read of LoadBook keeps the entries in ascending key order with no key twice.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "kzoChess/book/clsBookEntry.h"

namespace kzoChess {

class clsEngine;

// Book file; integers little-endian, "code" a seven-bit code (dorvbase::SmartSaveInt: the int
// as unsigned 32 bits, so a negative value takes 5 bytes).
//
//   OFFSET  SIZE    DESCRIPTION
//   0       6       magic "KZOBK" and a NUL byte
//   6       4       version, always 1
//   10      4       number of entries that follow (signed)
//   14      32..    32 reserved codes, written as 0 (one byte each), skipped whatever they hold
//   46      11..    per entry: wins, losses, draws as codes, then the key in 8 bytes
//   end-6   6       trailer "*END*" and a NUL byte
//
// The entries stand in the order the book held them; an empty book is 52 bytes.
class clsBook : public dorvbase::clsPCollection<clsBookEntry> {
public:
    clsBook() : clsPCollection(true) {}
    ~clsBook() override = default;

    // Adding
    // Takes ownership of entry and puts it at its key's place. When the key is present, the
    // entry there takes the counters (and key) of the given one, which is deleted, and is
    // returned; else the given entry is returned. Null when the array cannot grow (the entry
    // is then deleted).
    clsBookEntry* AddEntry(clsBookEntry* entry);
    // Replays coordinate moves separated by blanks from the start position on the engine and
    // adds one entry per move for the position after it (White's moves counted with
    // whiteResult, Black's with blackResult: 2 a win, 1 a draw, 0 a loss or no result; equal
    // results count every entry as a draw). A move that cannot be played adds nothing of the
    // game. Returns the number of entries afterwards.
    int AddGame(clsEngine* engine, const dorvbase::clsString& moves, int whiteResult,
                int blackResult);

    // Adding in bulk
    // AddGame's replay, appending the entries to out instead of adding them; false, with out
    // as it was, when a move cannot be played. The engine's position is changed.
    static bool ReplayGame(clsEngine* engine, const dorvbase::clsString& moves, int whiteResult,
                           int blackResult, std::vector<clsBookEntry>& out);
    // The entry AddGame counts for a position of a game: its book key, the move into it made
    // by White (whiteMoved) or Black.
    static clsBookEntry GameEntry(std::uint64_t key, bool whiteMoved, int whiteResult,
                                  int blackResult);
    // Adds every entry of entries as AddEntry would, one after the other, but by one sort and
    // one merge pass. The entries are sorted and merged in place: what they hold afterwards
    // is of no use.
    void AddEntries(std::span<clsBookEntry> entries);

    // Lookup
    // The entry of the key by bisection, or null.
    const clsBookEntry* Find(std::uint64_t key) const;

    // Files. A limit keeps only the entries with Passes(limit); 0 keeps all.
    // Replaces file by the book, whole or not at all (dorvbase::clsFile::ReplaceContent: a
    // hidden temporary file of its own beside it, flushed, renamed over it). False, the old
    // file untouched, after "# error <errno>: <text>" on sfout, when it cannot be written, or
    // after "# not a regular file: <file>", nothing written, when it names a pipe, a device or
    // a folder (links followed).
    bool SaveBook(const dorvbase::clsString& file, int limit) const;
    // Reads a book file into this book: through AddEntry, or with append at the end without
    // ordering or merging. True when the whole file and its trailer were read. A file that
    // is not there or is no regular file (a pipe would wait for a writer) is never read: false
    // after the line of clsFile::ReadFault; a wrong magic or version give false silently; a
    // negative count "# BAD BOOK!!!"; a file cut short or without trailer false after
    // "# ok  ", the entries before the cut kept.
    bool MergeBook(const dorvbase::clsString& file, int limit, bool append);
    // Empties the book, then MergeBook(file, limit, true).
    bool LoadBook(const dorvbase::clsString& file, int limit);
    // A new book merging two key-ordered books in one pass, counters of equal keys summed;
    // null when memory runs out.
    static std::unique_ptr<clsBook> MergeBooks(const clsBook& a, const clsBook& b);

    // Diagnostics
    // One line per entry on sfout, "i: KEY" (16 hexadecimal digits), and "# BAD BOOK!!!" after
    // an entry whose successor's key is not greater.
    void Debug() const;
};

}  // namespace kzoChess
