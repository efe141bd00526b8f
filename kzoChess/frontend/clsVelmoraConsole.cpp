// clsVelmoraConsole.cpp
// The backslash console commands of the front end: debugging, souls, moves on the engine's
// board, and the opening books (load, save, list, merge, convert, build from PGN files);
// learning (clsVelmoraLearning.cpp), the EPD test (clsVelmoraEpd.cpp) and the expression
// console (clsVelmoraExpressions.cpp) are handed on.
#include "kzoChess/frontend/clsVelmora.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/BaseUtils.h"
#include "kzoChess/book/clsBook.h"
#include "kzoChess/book/clsBookEntry.h"
#include "kzoChess/book/clsPGNFile.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

// The book "\loadbook" loads without a file name.
#ifdef _WIN32
constexpr const char* kDefaultBook = "D:\\velmora\\velmora.vlk";
#else
constexpr const char* kDefaultBook = "velmora.vlk";
#endif

// What a book limit keeps, in every usage line that offers one.
constexpr const char* kLimitUsage =
    "# limit: save only positions reached in 2 x 'limit' games or more";

// Whether the soul line (blanks between its words) has a weight: one of the tokens that
// SetSoulParameters reads after the first '=' is a number (NumberText.h). A line without one
// (blank, a comment, junk, a name alone) is no soul: it would play all weights 0.
bool HasWeight(std::string_view line) {
    std::size_t pos = line.find('=');
    if (pos == std::string_view::npos) return false;
    for (int token = 0; token < clsEngine::kSoulWeights; ++token) {
        pos = line.find_first_not_of(' ', pos + 1);
        if (pos == std::string_view::npos) return false;
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (IsNumber(line.substr(pos, end - pos))) return true;
        pos = end;
        if (pos == line.size()) return false;
    }
    return false;
}

// The soul of a soul file's text: its last line that has a weight, without CRs and with tabs
// as blanks (learning appends a line per learner and joins the weights with tabs); empty
// when no line has one. The bytes are read by length: junk may hold NULs. A NUL ends its
// line's text, as it ends the text that the engine reads.
clsString LastSoulLine(const clsString& text) {
    const std::string_view all(text.c_str(), static_cast<std::size_t>(text.Length()));
    for (std::size_t end = all.size();;) {
        const std::size_t newline = end == 0 ? std::string_view::npos : all.rfind('\n', end - 1);
        const std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
        std::string line(all.substr(start, end - start));
        line.resize(std::min(line.size(), line.find('\0')));
        std::erase(line, '\r');
        std::replace(line.begin(), line.end(), '\t', ' ');
        if (HasWeight(line)) return clsString(line.c_str(), static_cast<int>(line.size()));
        if (start == 0) return clsString();
        end = newline;
    }
}

// Moves pos past the blanks there, to the next word; -1 when none follows.
void SkipBlanks(const clsString& text, int& pos) {
    while (pos >= 0 && pos < text.Length() && text[pos] == ' ') ++pos;
    if (pos >= text.Length()) pos = -1;
}

// The arguments from their first word on: a name that is all of them.
clsString FromFirstWord(const clsString& arguments) {
    clsString text(arguments);
    return text.LTrim(' ');
}

// The paths of the folder's entries whose names match the mask ("%" any run, case ignored),
// hidden ones aside, in the order the system gives them. Every such entry is listed, whatever
// it is, so that the command that reads it tells why one cannot be read (a folder, a named
// pipe, links in a circle, no access). False when the folder is not there or cannot be read
// (a file, a folder without read access), said on out.
bool ListFolder(dorvbase::clsOutBuffer& out, const clsString& folder, const char* mask,
                std::vector<clsString>& paths) {
    dorvbase::platform::FileStatus status;
    if (folder.IsEmpty() || !dorvbase::platform::GetFileStatus(folder.c_str(), status)) {
        out.PushOut("# folder not found: " + folder, true);
        return false;
    }
    std::vector<std::string> names;
    if (!status.isFolder || !dorvbase::platform::ReadDirectory(folder.c_str(), names)) {
        out.PushOut("# cannot read " + folder, true);
        return false;
    }
    for (const std::string& entry : names) {
        const clsString name(entry);
        if (entry.empty() || entry[0] == '.' || name.Is(mask, dorvbase::scPattern) == 0) continue;
        paths.push_back(clsString::MergePaths(folder, name));
    }
    return true;
}

}  // namespace

clsString clsVelmora::NextWord(const clsString& arguments, int& pos) {
    const clsString word = pos < 0 ? clsString() : arguments.Token(' ', pos, false, true);
    SkipBlanks(arguments, pos);
    return word;
}

bool clsVelmora::CountWord(const clsString& word, int min, int max, int& value) {
    const std::optional<std::int64_t> number = WholeNumber(TextView(word), min, max);
    if (!number) return false;
    value = static_cast<int>(*number);
    return true;
}

bool clsVelmora::HeldWord(const clsString& word, int min, int max, int& value) {
    if (word.IsEmpty()) return true;
    const std::optional<std::int64_t> number = HeldWholeNumber(TextView(word), min, max);
    if (!number) return false;
    value = static_cast<int>(*number);
    return true;
}

bool clsVelmora::ConsoleCommand(const clsString& command, const clsString& arguments, int& result) {
    result = rcConsole;
    if (command == "\\dbg") {
        int pos = 0;
        int level = 0;
        if (!HeldWord(NextWord(arguments, pos), 0, INT_MAX, level)) {
            PushOut("# dbg [level]", true);
            PushOut(
                "# level: the engine's debug level, 0 or more (0); then it thinks on the "
                "position for up to 30 minutes",
                true);
            result = rcDone;
            return true;
        }
        MoveNow();  // "go" below would drop the move of a search under way
        engine_.SetDebugLevel(level);
        XBoardCommand("level", "0 30 0");
        XBoardCommand("post", clsString());
        XBoardCommand("go", clsString());
        result = rcDone;
    } else if (command == "\\loadsoul") {
        result = LoadSoul(FromFirstWord(arguments)) ? rcDone : rcNoEffect;
    } else if (command == "\\epd") {
        StartEpd(arguments);
        result = rcDone;
    } else if (command == "\\moves") {
        // On the engine's board only: the position text and the history stay.
        MoveNow();
        clsString moves(arguments);
        moves.Remove(':');
        bool played = false;
        for (int pos = 0; pos >= 0;) {
            const clsString move = moves.Token(' ', pos);
            if (move.IsEmpty()) continue;
            engine_.UserMove(move);  // a refused move is passed over
            engine_.DebugBoard();
            played = true;
        }
        if (!played) engine_.DebugBoard();
    } else if (command == "\\soul") {
        MoveNow();
        (void)engine_.SetSoul(FromFirstWord(arguments));  // refused: told, the soul stays
    } else if (command == "\\tourney") {
        StartTourney(FromFirstWord(arguments));
    } else if (command == "\\testsouls") {
    } else if (command == "\\learnt") {
        MoveNow();  // the engine's soul changes
        LearnTourney();
    } else if (command == "\\learn") {
        LearnCommand(arguments);
    } else if (command == "\\mergebooks") {
        MergeBooks(arguments);
    } else if (command == "\\cvbooks") {
        ConvertBooks(arguments);
    } else if (command == "\\play") {
        PlayCommand(arguments);
    } else if (command == "\\console") {
        TestConsole();
    } else if (command == "\\buildbooks") {
        BuildBooks(arguments);
    } else if (command == "\\loadbook") {
        int pos = 0;
        clsString file = NextWord(arguments, pos);
        int limit = 0;
        if (!HeldWord(NextWord(arguments, pos), 0, INT_MAX, limit)) {
            PushOut("# loadbook [book [limit]]", true);
            PushOut(clsString("# book: filename.vlk (") + kDefaultBook + ")", true);
            PushOut("# limit: load only positions reached in 2 x 'limit' games or more", true);
            return true;
        }
        if (file.IsEmpty()) file = kDefaultBook;
        sfout.Push("# wait...\r", false);
        // Read aside, beside a search: a file that cannot be read leaves the book in use as it
        // was. The search reads the book: it moves before the book changes.
        clsBook loaded;
        bool ok = loaded.LoadBook(file, limit);
        if (ok) {
            MoveNow();
            try {
                engine_.GetBook() = loaded;
            } catch (const char*) {  // out of memory; the copy leaves the book as it was
                ok = false;
            }
        }
        if (ok)
            sfout.Push("# book " + file + " loaded with " + DecimalText(engine_.GetBook().Count()) +
                           " positions",
                       true);
        else
            sfout.Push("# error loading " + file, true);
    } else if (command == "\\savebook") {
        int pos = 0;
        const clsString file = NextWord(arguments, pos);
        int limit = 0;
        if (file.IsEmpty() || !HeldWord(NextWord(arguments, pos), 0, INT_MAX, limit)) {
            PushOut("# savebook book [limit]", true);
            PushOut("# book: filename.vlk", true);
            PushOut(kLimitUsage, true);
        } else {
            sfout.Push("# wait...\r", false);
            if (engine_.GetBook().SaveBook(file, limit))
                sfout.Push("# book " + file + " saved", true);
            else
                sfout.Push("# error saving " + file, true);
        }
    } else if (command == "\\listbook") {
        MoveNow();  // the listing generates moves on the engine's nodes
        engine_.ListBook();
    } else {
        return false;
    }
    return true;
}

bool clsVelmora::LoadSoul(const clsString& file) {
    if (file.IsEmpty()) {
        PushOut("# loadsoul soul_file", true);
        PushOut("# soul_file: its last line name=w1 w2 ... w16 is the soul", true);
        return false;
    }
    // A file that cannot be read, or holds no soul, leaves the soul in use as it is.
    if (const clsString fault = dorvbase::clsFile::ReadFault(file); !fault.IsEmpty()) {
        PushOut(fault, true);
        return false;
    }
    clsString text;
    text.LoadFromFile(file);
    text = LastSoulLine(text);
    if (text.IsEmpty()) {
        PushOut("# no soul in " + file, true);
        return false;
    }
    // What the engine keeps is shown: the first sixteen weights, each held to its range.
    MoveNow();
    engine_.SetSoulParameters(text);
    clsString kept = engine_.GetValues();
    kept.ReplaceThis("\t", " ");
    kept.TruncateRight(1);  // the blank after the last weight
    PushOut("# new soul: " + engine_.GetSoulName() + "=" + kept, true);
    return true;
}

void clsVelmora::StartTourney(const clsString& file) {
    if (file.IsEmpty()) {
        PushOut("# tourney tourney_file.xml", true);
        return;
    }
    // A description that cannot be read starts nothing (and a pipe would hold the reader).
    if (const clsString fault = dorvbase::clsFile::ReadFault(file); !fault.IsEmpty()) {
        PushOut(fault, true);
        return;
    }
    PushOut("# starting tourney...", true);
    const int index = dorvbase::HandOver(
        tournaments_, std::make_unique<clsTourney>(tournaments_.Count() + 1, file), false);
    if (index < 0) return;
    tournaments_.GetItem(index)->Start();
    PushOut("wait please...", true);
}

void clsVelmora::ListMoves() {
    // The node lists hold what the last search or command left: the list is made anew.
    engine_.InitNodes();
    engine_.SetPreviousMove();
    engine_.MakeAllMoves();
    engine_.RemoveIllegalMoves();
    engine_.DebugMoves(true);
}

clsString clsVelmora::EnginePosition() const {
    return engine_.GetFEN() + " " + DecimalText(engine_.GetHalfmoveClock()) + " " +
           DecimalText(engine_.GetFullmoveNumber());
}

void clsVelmora::BookHint() {
    dorvbase::clsPCollection<clsBookEntryExt> entries(true);
    if (engine_.GetBookEntries(entries, true) == 0)
        PushOut(" no book moves found\n\n", true);
    else  // lowest score first: the last is the best
        PushOut(" best book move: " + entries[entries.Count() - 1]->move_ + "\n\n", true);
}

void clsVelmora::MergeBooks(const clsString& arguments) {
    // The limit (third word) applies to the merged book: a position counts all its games.
    int pos = 0;
    const clsString folder = NextWord(arguments, pos);
    const clsString newBook = NextWord(arguments, pos);
    int limit = 0;
    if (folder.IsEmpty() || newBook.IsEmpty() ||
        !HeldWord(NextWord(arguments, pos), 0, INT_MAX, limit)) {
        PushOut("# mergebooks books_path new_book.vlk [limit]", true);
        PushOut("# merge .vlk book files into new_book.vlk file", true);
        PushOut(kLimitUsage, true);
        return;
    }

    // Every book of the folder but the new one, merged in list order. Without any book read,
    // the new book is not written: a book already there stays.
    std::vector<clsString> paths;
    if (!ListFolder(*this, folder, "%.vlk", paths)) return;
    auto merged = std::make_unique<clsBook>();
    int books = 0;
    for (const clsString& path : paths) {
        if (path == newBook) continue;
        clsBook loaded;
        // A book cut short keeps the entries before the cut; one that gives none is not merged.
        const bool read = loaded.LoadBook(path, 0) || loaded.Count() > 0;
        PushOut("# merging " + DecimalText(loaded.Count()) + " positions from " + path, true);
        if (!read) continue;
        ++books;
        std::unique_ptr<clsBook> next = clsBook::MergeBooks(*merged, loaded);
        if (!next) {
            PushOut("# error merging books", true);
            return;
        }
        PushOut("# total positions " + DecimalText(next->Count()), true);
        merged = std::move(next);
    }
    if (books == 0) {
        PushOut("# no books in " + folder, true);
        return;
    }

    PushOut("# saving " + DecimalText(merged->Count()) + " positions in " + newBook, true);
    if (!merged->SaveBook(newBook, limit)) sfout.Push("# can't save " + newBook, true);
    sfout.Push("# done", true);
}

void clsVelmora::ConvertBooks(const clsString& arguments) {
    // Without a folder, the usage.
    int pos = 0;
    const clsString folder = NextWord(arguments, pos);
    if (folder.IsEmpty()) {
        PushOut("# cvbooks books_path", true);
        PushOut("# save each .vlk book as .vl2, that read back as .vl3, and check they match",
                true);
        return;
    }

    // Each book saved as .vl2, that read back and saved as .vl3: both files must match. A
    // file that was not written is not read back (a pipe in its place would never end).
    std::vector<clsString> paths;
    if (!ListFolder(*this, folder, "%.vlk", paths)) return;
    const int n = static_cast<int>(paths.size());
    if (n == 0) PushOut("# no books in " + folder, true);
    for (int i = 0; i < n; ++i) {
        const clsString& path = paths[i];
        PushOut("# reading book " + DecimalText(i + 1) + " of " + DecimalText(n) + " : " +
                    path.GetFileName(true),
                true);
        // A book that cannot be read is told and not converted.
        if (const clsString fault = dorvbase::clsFile::ReadFault(path); !fault.IsEmpty()) {
            PushOut(fault, true);
            continue;
        }
        clsBook book;
        book.LoadBook(path, 0);
        const clsString second = clsString(path).ReplaceFileExtension("vl2");
        if (!book.SaveBook(second, 0)) {
            sfout.Push("# can't save " + second, true);
            continue;
        }
        PushOut("\n# test", true);
        clsBook again;
        again.LoadBook(second, 0);
        const clsString third = clsString(second).ReplaceFileExtension("vl3");
        if (!again.SaveBook(third, 0)) {
            sfout.Push("# can't save " + third, true);
            continue;
        }
        clsString a, b;
        a.LoadFromFile(second);
        b.LoadFromFile(third);
        PushOut(a.Is(b, dorvbase::scExact) ? "# ok" : "# bad saved book!", true);
    }
}

void clsVelmora::BuildBooks(const clsString& arguments) {
    // The folder may be quoted to hold blanks; 50 moves without the word, a book without the
    // type. Without arguments, or with a count or type out of range, the usage.
    int pos = 0;
    clsString folder = arguments.Token(' ', pos, true, true);
    SkipBlanks(arguments, pos);
    if (folder.Length() >= 2 && folder.GetFirst() == '"' && folder.GetLast() == '"')
        folder = folder.xMid(1, folder.Length() - 2);
    int moves = 50;
    int type = 0;
    const clsString movesWord = NextWord(arguments, pos);
    const clsString typeWord = NextWord(arguments, pos);
    if (FromFirstWord(arguments).IsEmpty() ||
        (!movesWord.IsEmpty() && !CountWord(movesWord, 1, INT_MAX, moves)) ||
        (!typeWord.IsEmpty() && !CountWord(typeWord, 0, 1, type))) {
        PushOut("# buildbooks path_of_pgn_files [moves_count [type]]", true);
        PushOut("# buildbooks games 10", true);
        PushOut(
            "# moves_count: the first moves of each game (50); type: 0=book, 1=book and FEN list",
            true);
        PushOut("# NB: use \"path\" if you want to use path with embedded spaces", true);
        return;
    }
    const bool extractFEN = type == 1;
    std::vector<clsString> paths;
    if (!ListFolder(*this, folder, "%.pgn", paths)) return;

    // One book per PGN file, built by replaying its games on the engine, which gets its
    // position back afterwards. A file from which no game was added saves no book over the
    // one there.
    MoveNow();
    const clsString position = EnginePosition();
    const int n = static_cast<int>(paths.size());
    std::int64_t games = 0;
    for (int i = 0; i < n; ++i) {
        const clsString& path = paths[i];
        PushOut("# reading file " + DecimalText(i + 1) + " of " + DecimalText(n) + " : " +
                    path.GetFileName(true),
                true);
        // A file that cannot be read is told and not read (a pipe would wait for a writer).
        if (const clsString fault = dorvbase::clsFile::ReadFault(path); !fault.IsEmpty()) {
            PushOut(fault, true);
            continue;
        }
        clsPGNFile pgn;
        const int read = pgn.BuildBook(path, &engine_, 0, moves, false, true, extractFEN, true);
        if (read == 0) continue;
        games += read;
        const clsString bookName = clsString(path).ReplaceFileExtension("vlk");
        sfout.Push("# saving book '" + bookName + "' with " + DecimalText(pgn.GetBook().Count()) +
                       " positions",
                   true);
        // SaveBook tells the reason of a failure; the line after it names the book.
        if (!pgn.GetBook().SaveBook(bookName, 0)) sfout.Push("# can't save " + bookName, true);
    }
    engine_.SetFEN(position);
    PushOut("# " + DecimalText(games) + " games parsed!", true);
}

}  // namespace kzoChess
