// clsPGNFile.cpp
// Splitting a PGN file into games, replaying them into the book in bulk, and the FEN list with
// its merge of equal positions, its limit and its file.
#include "kzoChess/book/clsPGNFile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/Ascii.h"
#include "kzoChess/engine/ShownText.h"
#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

// Entries collected before they are merged into the book: at least this many, and at least
// as many as the book holds, so each merge pass over the book is paid for by as many new
// entries.
constexpr std::size_t kMinBatch = 1 << 20;
// Bytes of the longest game text kept: the lines of a game past it are left out.
constexpr int kMaxGameText = 1 << 28;

clsString Decimal(std::int64_t value) {
    return clsString(value, 10, 0);
}

bool SameBytes(const clsString& a, const clsString& b) {
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), a.Length()) == 0;
}

// The end of the movetext that starts at p on a line that ends at end: the next tag ('['
// outside a comment), or end. inComment says whether a brace comment runs on at p, and then
// at the end: '{' opens one, the first '}' closes it, ';' makes the rest of the line one.
const char* MovetextEnd(const char* p, const char* end, bool& inComment) {
    while (p < end) {
        if (inComment) {
            p = static_cast<const char*>(std::memchr(p, '}', static_cast<std::size_t>(end - p)));
            if (!p) return end;
            inComment = false;
        } else if (*p == '{') {
            inComment = true;
        } else if (*p == ';') {
            return end;
        } else if (*p == '[') {
            return p;
        }
        ++p;
    }
    return end;
}

// Past the ']' that closes the tag at p (its '[' at p), outside its quoted value; end when
// the line ends first.
const char* TagEnd(const char* p, const char* end) {
    for (bool quoted = false; ++p < end;) {
        if (quoted && *p == '\\' && p + 1 < end)
            ++p;  // an escaped character
        else if (*p == '"')
            quoted = !quoted;
        else if (*p == ']' && !quoted)
            return p + 1;
    }
    return end;
}

const char* SkipSpaces(const char* p, const char* end) {
    while (p < end && dorvbase::IsAsciiSpace(*p)) ++p;
    return p;
}

// The lines of a PGN file, read in pieces into a window that slides over the file, so that a
// file of any size is never held whole. A NUL byte reads as a blank. A line starts after its
// leading blanks and ends before the next '\n' or at the end of the file. A line longer than
// kMaxLine ends there, the rest being the next line. Each line has the offset at which the
// next one starts, -1 after the last.
class clsLineWindow {
public:
    static constexpr int kMaxLine = 1 << 24;  // bytes of the longest line

    // A name with a NUL inside would open another file than the one named: no text.
    explicit clsLineWindow(const clsString& file)
        : file_(file.IsEmpty() || std::memchr(file.c_str(), 0, file.Length())
                    ? nullptr
                    : dorvbase::platform::OpenFile(file.c_str(), "rb")) {
        if (!file_ || !dorvbase::clsFile::SeekEnd(file_.get())) return;
        const std::int64_t size = dorvbase::clsFile::Tell(file_.get());
        if (size <= 0 || !dorvbase::clsFile::SeekStart(file_.get())) return;
        size_ = size;
        window_.resize(static_cast<std::size_t>(std::min<std::int64_t>(size_, kPiece)));
    }

    // The file's bytes; 0 when it cannot be read or is empty.
    std::int64_t Size() const { return size_; }

    // The line at offset position (at least 0), its length and the next line's offset.
    char* Line(std::int64_t position, int& length, std::int64_t& next) {
        while (position < size_) {
            char* const from = Window(position);
            const std::int64_t filled = base_ + filled_ - position;
            const std::int64_t blanks = SkipBlanks(from, from + filled) - from;
            position += blanks;
            if (blanks < filled) break;
        }
        if (position >= size_) {
            length = 0;
            next = -1;
            return Window(position);
        }
        for (std::int64_t scanned = position;;) {
            const char* const from = Window(scanned);
            const std::int64_t end = std::min(base_ + filled_, position + kMaxLine);
            const auto* const stop = static_cast<const char*>(
                std::memchr(from, '\n', static_cast<std::size_t>(end - scanned)));
            if (stop) {
                const std::int64_t at = scanned + (stop - from);
                length = static_cast<int>(at - position);
                next = at + 1 < size_ ? at + 1 : -1;
                return Blanked(position, length);
            }
            if (end >= size_ || end == position + kMaxLine) {
                length = static_cast<int>(end - position);
                next = end < size_ ? end : -1;
                return Blanked(position, length);
            }
            scanned = end;
            Slide(position);
        }
    }

private:
    static constexpr int kPiece = 1 << 20;  // bytes read at a time
    static constexpr std::size_t kZeroBlock = 4096;

    // The first byte from p on that is neither ' ' nor NUL, or end. A long run of NULs (a
    // file padded or cut short by its writer) is passed a block at a time.
    static char* SkipBlanks(char* p, const char* end) {
        static constexpr char kZeros[kZeroBlock] = {};
        while (p < end) {
            if (*p == 0 && static_cast<std::size_t>(end - p) >= kZeroBlock &&
                std::memcmp(p, kZeros, kZeroBlock) == 0) {
                p += kZeroBlock;
                continue;
            }
            if (*p != ' ' && *p != 0) break;
            ++p;
        }
        return p;
    }

    // The line of length bytes at offset, in the window, its NULs made blanks.
    char* Blanked(std::int64_t offset, int length) {
        char* const line = Window(offset);
        char* const end = line + length;
        for (char* p = line;
             (p = static_cast<char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p))));)
            *p++ = ' ';
        return line;
    }

    // The window's bytes from offset on, read when they are not in it yet; offset must be
    // below the file's size.
    char* Window(std::int64_t offset) {
        if (offset >= base_ + filled_ && offset < size_) Slide(offset);
        return window_.data() + (offset - base_);
    }

    // Keeps the window's bytes from offset on, at its start, and reads as many more as fit;
    // a full window grows. A file that ends early ends the text there.
    void Slide(std::int64_t offset) {
        assert(offset >= base_ && offset <= base_ + filled_);  // the file is read in order
        const auto kept = static_cast<std::size_t>(base_ + filled_ - offset);
        // Nothing moves when the window already starts at offset.
        if (offset > base_)
            std::copy(window_.begin() + (offset - base_), window_.begin() + filled_,
                      window_.begin());
        base_ = offset;
        filled_ = static_cast<std::int64_t>(kept);
        if (kept == window_.size()) window_.resize(window_.size() * 2);
        if (base_ + filled_ < size_) {
            const std::size_t wanted =
                std::min(window_.size() - kept, static_cast<std::size_t>(size_ - base_ - filled_));
            const std::size_t got = std::fread(window_.data() + kept, 1, wanted, file_.get());
            filled_ += static_cast<std::int64_t>(got);
            if (got < wanted) size_ = base_ + filled_;
        }
    }

    dorvbase::FilePtr file_;
    std::int64_t size_ = 0;     // the file's bytes
    std::vector<char> window_;  // the bytes from base_ on
    std::int64_t base_ = 0;     // offset of the window's first byte
    std::int64_t filled_ = 0;   // bytes in the window
};

}  // namespace

int clsPGNFile::BuildBook(const clsString& file, clsEngine* engine, int fenLimit, int maxMoves,
                          bool keepGames, bool saveBook, bool buildFens, bool keepBook) {
    // Preparation.
    fens_.Clear(true);
    if (!keepBook) book_.Clear(true, false);
    games_.Clear();
    clsLineWindow lines(file);
    assert(engine);
    if (!engine) return 0;
    if (lines.Size() == 0) {
        sfout.Push("# no PGN text in " + file, true);
        return 0;
    }

    // Entries of the games read, not yet in the book; room for about one per 5 bytes of text
    // (a half-move takes 6 to 7), up to a batch, so the vector seldom grows.
    std::vector<clsBookEntry> pending;
    pending.reserve(std::min<std::size_t>(lines.Size() / 5, kMinBatch));
    clsString gameText;
    bool inMoves = false;
    int games = 0;  // games read, the number of the last one
    int added = 0;  // games whose moves went into the book
    int shown = -1;
    std::int64_t position = 0;

    // Finishing a game: read it, replay it into the pending entries, show the progress. A
    // game that is not kept is read by one game object for all, for its book keys only. True,
    // with from moved to it, when text follows the game's termination marker.
    clsGame reader;
    int from = 0;  // where the game to finish starts in the game text
    const auto finishOne = [&] {
        std::unique_ptr<clsGame> kept = keepGames ? std::make_unique<clsGame>() : nullptr;
        clsGame* const game = kept ? kept.get() : &reader;
        const int fensBefore = fens_.Count();
        dorvbase::clsCollection<clsFENResult>* const fens = buildFens ? &fens_ : nullptr;
        const bool read = kept ? game->SetGame(gameText, engine, fens, fenLimit, maxMoves, from)
                               : game->ReadForBook(gameText, engine, fens, maxMoves, from);
        ++games;
        if (read && game->GetHalfMoves() > 0) ++added;
        if (read) {
            // The positions the game reached, from its reading.
            bool whiteMoved = false;
            for (const std::uint64_t key : game->GetBookKeys()) {
                whiteMoved = !whiteMoved;
                pending.push_back(clsBook::GameEntry(key, whiteMoved, game->GetWhiteResult(),
                                                     game->GetBlackResult()));
            }
        } else {
            fens_.Truncate(fensBefore, false, false, false);
            sfout.Push("# game " + Decimal(games) + " not added: \"" +
                           ShownText(game->GetFailedMove()) + "\" cannot be played after " +
                           Decimal(game->GetHalfMoves()) + " half-moves",
                       true);
        }
        if (read && game->GetHalfMoves() == 0)
            sfout.Push("# game " + Decimal(games) + " not added: no moves", true);
        if (pending.size() >= std::max<std::size_t>(kMinBatch, book_.Count()))
            book_.AddEntries(pending);

        const int percent = position < 0 ? 100 : static_cast<int>(position * 100 / lines.Size());
        if (position < 0 || percent > shown) {
            sfout.Push("# game " + Decimal(games) + " - " + Decimal(percent) + "% done   \r",
                       false);
            shown = percent;
        }
        const int rest = game->GetRest();
        if (rest >= 0) from = rest;
        if (kept) {
            games_.Append(kept.get());  // the list holds the game only once Append returns
            static_cast<void>(kept.release());
        }
        return rest >= 0;
    };
    // Finishing the game text: a movetext that goes on after its termination marker (games without
    // tags, one after the other) leaves the rest to the next game.
    const auto finish = [&] {
        for (bool more = true; more;) more = finishOne();
        gameText.ClearExt(false, false);
        from = 0;
        inMoves = false;
    };

    // A line joins the game text with its '\n'.
    const auto addLine = [&gameText](const char* text, int length) {
        if (gameText.Length() > kMaxGameText - length) return;
        gameText.Add(text, length);
        gameText.AddChar('\n');
    };

    // Lines: tags gather into the game text, one line each, until movetext has been met; the
    // next tag outside a comment, on a line of its own or after movetext on the same line,
    // or the end of the text, finishes the game. So a game on one line, its tags and then its
    // movetext, is a game. Escape lines ('%' first) are left out; a line of white space alone
    // ends the tags. A line ends before its '\n', or its "\r\n".
    bool inComment = false;  // a brace comment of the movetext runs on
    while (position >= 0) {
        int length = 0;
        const char* const text = lines.Line(position, length, position);
        if (length > 0 && text[length - 1] == '\r') --length;
        const char* const end = text + length;
        if (!inComment && length > 0 && text[0] == '%') {
            // an escape line
        } else if (!inComment &&
                   dorvbase::IsAsciiSpaces({text, static_cast<std::size_t>(length)})) {
            inMoves = true;
        } else {
            for (const char* p = SkipSpaces(text, end); p < end; p = SkipSpaces(p, end)) {
                if (inComment || *p != '[') {
                    inMoves = true;
                    const char* const stop = MovetextEnd(p, end, inComment);
                    addLine(p, static_cast<int>(stop - p));
                    p = stop;
                    continue;
                }
                if (inMoves) finish();
                const char* const tagEnd = TagEnd(p, end);
                addLine(p, static_cast<int>(tagEnd - p));
                p = SkipSpaces(tagEnd, end);
                if (p < end && *p == ';') break;  // a comment after the tags
            }
        }
        if (position < 0) finish();  // a last game of tags alone is a game too
    }
    book_.AddEntries(pending);

    sfout.Push("#", true);
    sfout.Push("# pgn file loaded", true);
    if (added == 0) {
        sfout.Push("# no playable game in " + file, true);
        return 0;
    }
    if (saveBook && !keepBook) {
        sfout.Push("# saving book...", true);
        clsString bookFile(file);
        bookFile.ReplaceFileExtension(".vlk");
        // SaveBook tells the reason of a failure.
        sfout.Push(book_.SaveBook(bookFile, 0) ? "# book saved" : "# can't save " + bookFile, true);
    }
    if (buildFens) BuildFENList(file, fenLimit);
    return added;
}

void clsPGNFile::MergeFENs(dorvbase::clsCollection<clsFENResult>& fens) {
    // The sort ignores letter case, so texts equal but for case may alternate within a run of
    // keys equal without regard to case.
    std::vector<int> distinct;  // first record of each exact text in the current run
    clsString runKey;
    for (int i = 0; i < fens.Count(); ++i) {
        const clsFENResult* record = fens.GetItem(i);
        if (!record) continue;
        const clsString key = fens.GetKeyAsString(i);
        if (distinct.empty() || key != runKey) {
            distinct.assign(1, i);
            runKey = key;
            continue;
        }
        const auto same = std::find_if(distinct.begin(), distinct.end(), [&](int index) {
            return SameBytes(fens.GetKeyAsString(index), key);
        });
        if (same == distinct.end()) {
            distinct.push_back(i);
            continue;
        }
        clsFENResult* first = fens.GetItem(*same);
        first->whiteWins_ += record->whiteWins_;
        first->draws_ += record->draws_;
        first->blackWins_ += record->blackWins_;
        fens.Remove(i, false, false, false);
    }
}

void clsPGNFile::BuildFENList(const clsString& file, int fenLimit) {
    // 1. Sort by FEN text.
    sfout.Push("# sorting FEN(s) book...", true);
    fens_.Sort(false);

    // 2. Merge equal FENs.
    MergeFENs(fens_);

    // 3. The limit.
    const int slots = fens_.Count();
    sfout.Push("# applying limit " + Decimal(fenLimit) + " to " + Decimal(slots) + " fen strings",
               true);
    for (int i = 0; i < slots; ++i) {
        if (i % 1000 == 0) sfout.Push("# " + Decimal(i + 1) + "/" + Decimal(slots) + "\r", false);
        const clsFENResult* record = fens_.GetItem(i);
        if (record &&
            static_cast<std::int64_t>(record->whiteWins_) + record->draws_ + record->blackWins_ <
                fenLimit)
            fens_.Remove(i, false, false, false);
    }

    // 4. Compact.
    sfout.Push("# compact...", false);
    const int count = fens_.Compact();
    sfout.Push("...->" + Decimal(count), true);

    // 5. The file, replaced whole or not at all.
    clsString listFile(file);
    listFile.ReplaceFileExtension(".txt");
    sfout.Push("# saving FENs book (" + Decimal(count) + ")", true);
    errno = 0;
    const bool saved = dorvbase::clsFile::ReplaceContent(listFile, [&](std::FILE* f) {
        for (int i = 0; i < count; ++i) {
            if (i % 1000 == 0)
                sfout.Push("# " + Decimal(i + 1) + "/" + Decimal(count) + "\r", false);
            const clsFENResult* record = fens_.GetItem(i);
            const clsString line = Decimal(record->whiteWins_) + "\t" + Decimal(record->draws_) +
                                   "\t" + Decimal(record->blackWins_) + "\t" +
                                   fens_.GetKeyAsString(i) + "\r\n";
            const auto n = static_cast<std::size_t>(line.Length());
            if (std::fwrite(line.c_str(), 1, n, f) != n) return false;
        }
        return true;
    });
    if (!saved) {
        sfout.Push(dorvbase::clsFile::SaveFailure(listFile, "# can't save " + listFile), true);
        return;
    }

    // 6. The records stay until the next call.
    sfout.Push("# saved " + Decimal(count) + " fens - cleaning up...", true);
}

}  // namespace kzoChess
