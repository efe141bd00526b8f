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
#include <new>
#include <vector>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/Ascii.h"
#include "kzoChess/book/clsFENTally.h"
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
// Bytes of the longest game text kept: the text of a game past it is left out.
constexpr int kMaxGameText = 1 << 28;
// Bytes of the comments held before a game's movetext: those past it are left out, so that a
// file of comments alone is not held whole.
constexpr int kMaxHeld = 1 << 20;

clsString Decimal(std::int64_t value) {
    return clsString(value, 10, 0);
}

// Past the ']' that closes a tag, from p inside it on, outside its quoted value (quoted says
// whether p is inside the value, and then at the end); null when end comes first.
const char* TagClose(const char* p, const char* end, bool& quoted) {
    for (; p < end; ++p) {
        if (quoted && *p == '\\' && p + 1 < end)
            ++p;  // an escaped character
        else if (*p == '"')
            quoted = !quoted;
        else if (*p == ']' && !quoted)
            return p + 1;
    }
    return nullptr;
}

// Memory of blocks straight from the system, on 2 MiB pages where it offers them: a batch of
// entries is large and fresh, and small pages cost more to map than its entries to make.
template <class T>
struct clsBlockAllocator {
    using value_type = T;

    clsBlockAllocator() = default;
    template <class U>
    explicit clsBlockAllocator(const clsBlockAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
        void* const block = dorvbase::platform::AllocateZeroedBlock(n * sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t n) {
        dorvbase::platform::FreeZeroedBlock(block, n * sizeof(T));
    }
    friend bool operator==(const clsBlockAllocator&, const clsBlockAllocator&) { return true; }
};

const char* SkipSpaces(const char* p, const char* end) {
    while (p < end && dorvbase::IsAsciiSpace(*p)) ++p;
    return p;
}

// The lines of a PGN file, read in pieces into a window that slides over the file, so that a
// file of any size is never held whole. A NUL byte reads as a blank. A line starts after its
// leading blanks and ends before the next '\n' or at the end of the file. A line longer than
// kMaxPart comes in parts, each cut after its last white space (or at kMaxPart when it has
// none), so that a word is cut only when it is that long; the window never grows. Each part
// has the offset at which the next one starts, -1 after the last.
class clsLineWindow {
public:
    static constexpr int kMaxPart = 1 << 20;  // bytes of the longest part of a line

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
    // Whether the file opened.
    bool Opened() const { return file_ != nullptr; }

    // The part of a line at offset position (at least 0), its length, the next part's offset,
    // and whether the line goes on in the next part.
    char* Part(std::int64_t position, int& length, std::int64_t& next, bool& goesOn) {
        while (position < size_) {
            char* const from = Window(position);
            const std::int64_t filled = base_ + filled_ - position;
            const std::int64_t blanks = SkipBlanks(from, from + filled) - from;
            position += blanks;
            if (blanks < filled) break;
        }
        goesOn = false;
        if (position >= size_) {
            length = 0;
            next = -1;
            return Window(position);
        }
        for (std::int64_t scanned = position;;) {
            const char* const from = Window(scanned);
            const std::int64_t end = std::min(base_ + filled_, position + kMaxPart);
            const auto* const stop = static_cast<const char*>(
                std::memchr(from, '\n', static_cast<std::size_t>(end - scanned)));
            if (stop) {
                const std::int64_t at = scanned + (stop - from);
                length = static_cast<int>(at - position);
                next = at + 1 < size_ ? at + 1 : -1;
                return Blanked(position, length);
            }
            if (end >= size_) {
                length = static_cast<int>(end - position);
                next = -1;
                return Blanked(position, length);
            }
            if (end == position + kMaxPart) {
                // Cut after the last white space, the line going on.
                const char* const line = Window(position);
                const char* cut = line + (end - position);
                while (cut > line && !IsBreak(cut[-1])) --cut;
                if (cut == line) cut = line + (end - position);
                length = static_cast<int>(cut - line);
                next = position + length;
                goesOn = true;
                return Blanked(position, length);
            }
            scanned = end;
            Slide(position);
        }
    }

private:
    static constexpr int kPiece = 1 << 20;  // bytes read at a time, at least kMaxPart
    static constexpr std::size_t kZeroBlock = 4096;
    static_assert(kMaxPart <= kPiece, "a part fits the window");

    static bool IsBreak(char c) { return c == 0 || dorvbase::IsAsciiSpace(c); }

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

    // Keeps the window's bytes from offset on, at its start, and reads as many more as fit.
    // A file that ends early ends the text there.
    void Slide(std::int64_t offset) {
        assert(offset >= base_ && offset <= base_ + filled_);  // the file is read in order
        const auto kept = static_cast<std::size_t>(base_ + filled_ - offset);
        // Nothing moves when the window already starts at offset.
        if (offset > base_)
            std::copy(window_.begin() + (offset - base_), window_.begin() + filled_,
                      window_.begin());
        base_ = offset;
        filled_ = static_cast<std::int64_t>(kept);
        assert(kept < window_.size());  // a part fits the window: it never grows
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

// Splits the parts of a PGN file's lines into games, each handed whole to a finishing
// function with the offset in the file at which it ends. Outside a game, blank lines,
// comments and escape lines ('%' first on a line) are passed over; a tag starts a game, any
// other token the movetext of a game without tags. The tags gather one a line in the game
// text, the movetext follows line by line. A game ends after the termination marker of its
// movetext (outside comments and variations), before the next tag, or at the end of the text.
// Comments met outside movetext are held: they go with the movetext that follows, and are
// dropped at a tag. Escape lines are left out; blank lines change nothing. Tokens are those of
// clsGame::NextToken, so a game ends where the game reader stops.
class clsGameSplitter {
public:
    // Splits text to end, a part of a line at offset in the file: startsLine when it is the
    // first part of its line, goesOn when the line goes on in the next part. Each game that
    // ends in it goes to finish(const clsString& gameText, std::int64_t endOffset).
    template <class Finish>
    void Split(const char* text, const char* end, std::int64_t offset, bool startsLine, bool goesOn,
               Finish&& finish) {
        const char* p = text;
        span_ = split_ == Part::kMoves ? text : nullptr;
        if (lineRest_ != LineRest::kNone || inComment_ || inTag_) p = GoOn(text, end);
        const char* lineStart = startsLine ? SkipSpaces(text, end) : nullptr;
        const auto finishAt = [&](const char* at) {
            EndMoves(at);
            finish(gameText_, offset + (at - text));
            gameText_.ClearExt(false, false);
            held_.ClearExt(false, false);
            split_ = Part::kOutside;
            depth_ = 0;
        };
        while (p < end) {
            if (split_ == Part::kMoves) {
                p = ScanMoves(p, end, lineStart, finishAt);
                continue;
            }
            clsGame::Token token;
            p = clsGame::NextToken(p, end, lineStart, token);
            switch (token.kind) {
                case clsGame::TokenKind::kEnd:
                    continue;
                case clsGame::TokenKind::kEscape:
                    lineRest_ = LineRest::kEscape;
                    continue;
                case clsGame::TokenKind::kComment:
                case clsGame::TokenKind::kOpenComment:
                    Add(held_, token.begin, token.end);
                    inComment_ = token.kind == clsGame::TokenKind::kOpenComment;
                    if (*token.begin == ';') lineRest_ = LineRest::kComment;
                    continue;
                case clsGame::TokenKind::kTag:
                    p = Tag(token.begin, end, finishAt);
                    continue;
                case clsGame::TokenKind::kVariation:
                    ++depth_;
                    break;
                case clsGame::TokenKind::kMarker:
                    StartMoves(token.begin);
                    finishAt(token.end);
                    continue;
                default:
                    break;
            }
            StartMoves(token.begin);
        }
        EndMoves(end);
        if (!goesOn) {
            // The line ends in each text that holds some of it.
            for (clsString* buffer : {&gameText_, &held_})
                if (!buffer->IsEmpty() && buffer->GetLast() != '\n') buffer->AddChar('\n');
            lineRest_ = LineRest::kNone;
            inTag_ = false;
        }
    }

    // The end of the text, at offset: a game begun is finished.
    template <class Finish>
    void End(std::int64_t offset, Finish&& finish) {
        if (split_ != Part::kOutside) finish(gameText_, offset);
    }

private:
    enum class Part { kOutside, kTags, kMoves };       // what the text split belongs to
    enum class LineRest { kNone, kComment, kEscape };  // what a line's next part goes on with

    // Text into the game text, or into the comments held, up to their longest.
    void Add(clsString& to, const char* from, const char* end) {
        const auto length = static_cast<int>(end - from);
        const int most = &to == &held_ ? kMaxHeld : kMaxGameText;
        if (length > 0 && to.Length() <= most - length) to.Add(from, length);
    }

    // The part's start that goes on with the part before: the rest of its tag, comment or
    // escape line. Returns where the part's own tokens start.
    const char* GoOn(const char* text, const char* end) {
        if (inTag_) return TagRest(text, end);
        const char* close = nullptr;
        if (lineRest_ == LineRest::kNone)
            close = static_cast<const char*>(
                std::memchr(text, '}', static_cast<std::size_t>(end - text)));
        const char* const p = close ? close + 1 : end;
        inComment_ = inComment_ && !close;
        if (lineRest_ == LineRest::kEscape)
            span_ = nullptr;
        else if (split_ != Part::kMoves)
            Add(held_, text, p);
        return p;
    }

    // The movetext begins at from, after the comments held.
    void StartMoves(const char* from) {
        if (split_ == Part::kMoves) return;
        gameText_ += held_;
        held_.ClearExt(false, false);
        split_ = Part::kMoves;
        span_ = from;
    }

    // The movetext up to to goes into the game text.
    void EndMoves(const char* to) {
        if (span_) Add(gameText_, span_, to);
        span_ = nullptr;
    }

    // The tag at p (its '['): it finishes a game in movetext and goes on a line of its own.
    // Returns its end.
    template <class FinishAt>
    const char* Tag(const char* p, const char* end, FinishAt& finishAt) {
        if (split_ == Part::kMoves) finishAt(p);
        held_.ClearExt(false, false);
        split_ = Part::kTags;
        quoted_ = false;
        return TagRest(p, end);
    }

    // The tag from p on up to its ']', or up to the end of the part: the line's next part
    // then goes on with it, and the line's end ends it.
    const char* TagRest(const char* p, const char* end) {
        const char* const close = TagClose(p, end, quoted_);
        Add(gameText_, p, close ? close : end);
        inTag_ = !close;
        if (close) gameText_.AddChar('\n');
        return close ? close : end;
    }

    // Movetext from p on, passing quickly over what cannot end the game (clsGame::ScanMovetext).
    // Returns where the scan stopped: the end, or where the game ended.
    template <class FinishAt>
    const char* ScanMoves(const char* p, const char* end, const char* lineStart,
                          FinishAt& finishAt) {
        clsGame::Token marker;
        switch (clsGame::ScanMovetext(p, end, lineStart, depth_, marker)) {
            case clsGame::MovetextStop::kMarker:
                finishAt(marker.end);
                return marker.end;
            case clsGame::MovetextStop::kOpenComment:
                inComment_ = true;
                return end;
            case clsGame::MovetextStop::kLineComment:
                lineRest_ = LineRest::kComment;
                return end;
            case clsGame::MovetextStop::kEscape:
                EndMoves(p);
                lineRest_ = LineRest::kEscape;
                return end;
            case clsGame::MovetextStop::kTag:
                return Tag(p, end, finishAt);
            default:
                return end;
        }
    }

    clsString gameText_;  // the game being split: its tag lines, then its movetext
    clsString held_;      // comments met before the game's movetext
    Part split_ = Part::kOutside;
    LineRest lineRest_ = LineRest::kNone;
    bool inComment_ = false;      // a brace comment goes on into the next part
    bool inTag_ = false;          // a tag goes on into the next part
    bool quoted_ = false;         // inTag_: in the tag's quoted value
    int depth_ = 0;               // variations open in the movetext
    const char* span_ = nullptr;  // in the part split: movetext not yet in the game text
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
        // A file that did not open says why (missing, no access, no regular file).
        const clsString fault = lines.Opened() ? clsString() : dorvbase::clsFile::ReadFault(file);
        sfout.Push(fault.IsEmpty() ? "# no PGN text in " + file : fault, true);
        return 0;
    }

    // Entries of the games read, not yet in the book; room for about one per 5 bytes of text
    // (a half-move takes 6 to 7), up to a batch, so the vector seldom grows.
    std::vector<clsBookEntry, clsBlockAllocator<clsBookEntry>> pending;
    pending.reserve(std::min<std::size_t>(lines.Size() / 5, kMinBatch));
    const auto addPending = [&] {
        book_.AddEntries(pending);
        pending.clear();
    };
    clsString gameText;  // the game being split: its tag lines, then its movetext
    clsString held;      // comments met before the game's movetext: they go with it
    int games = 0;       // games read, the number of the last one
    int added = 0;       // games whose moves went into the book
    int shown = -1;      // the percentage of the last progress line
    int done = 0;        // the percentage of the text up to the end of the last game read

    // Finishing a game that ends at offset: read it, replay it into the pending entries. A
    // game that is not kept is read by one game object for all, for its book keys only. Its
    // progress line is written when the next game is finished, or with 100% after the last.
    clsGame reader;
    // The FEN records of the game read, merged into the tally once it has been read whole.
    dorvbase::clsCollection<clsFENResult> gameFens;
    clsFENTally tally;
    const auto showProgress = [&](int percent) {
        sfout.Push("# game " + Decimal(games) + " - " + Decimal(percent) + "% done   \r", false);
        shown = percent;
    };
    const auto finish = [&](const clsString& gameText, std::int64_t offset) {
        if (games > 0 && done > shown) showProgress(done);
        std::unique_ptr<clsGame> kept = keepGames ? std::make_unique<clsGame>() : nullptr;
        clsGame* const game = kept ? kept.get() : &reader;
        dorvbase::clsCollection<clsFENResult>* const fens = buildFens ? &gameFens : nullptr;
        const bool read = kept ? game->SetGame(gameText, engine, fens, fenLimit, maxMoves)
                               : game->ReadForBook(gameText, engine, fens, maxMoves);
        ++games;
        done = static_cast<int>(offset * 100 / lines.Size());
        if (read && game->GetHalfMoves() > 0) ++added;
        if (read) {
            if (buildFens) tally.AddGame(gameFens);
            // The positions the game reached, from its reading.
            bool whiteMoved = false;
            for (const std::uint64_t key : game->GetBookKeys()) {
                whiteMoved = !whiteMoved;
                pending.push_back(clsBook::GameEntry(key, whiteMoved, game->GetWhiteResult(),
                                                     game->GetBlackResult()));
            }
        } else {
            gameFens.Clear(true);
            sfout.Push("# game " + Decimal(games) + " not added: \"" +
                           ShownText(game->GetFailedMove()) + "\" cannot be played after " +
                           Decimal(game->GetHalfMoves()) + " half-moves",
                       true);
        }
        if (read && game->GetHalfMoves() == 0)
            sfout.Push("# game " + Decimal(games) + " not added: no moves", true);
        if (pending.size() >= std::max<std::size_t>(kMinBatch, book_.Count())) addPending();
        if (kept) {
            games_.Append(kept.get());  // the list holds the game only once Append returns
            static_cast<void>(kept.release());
        }
    };

    // The file part by part, a long line in several, into games.
    clsGameSplitter splitter;
    bool goesOn = false;  // the last part's line goes on in the next part
    for (std::int64_t position = 0; position >= 0;) {
        const std::int64_t offset = position;
        const bool startsLine = !goesOn;
        int length = 0;
        const char* const text = lines.Part(position, length, position, goesOn);
        if (!goesOn && length > 0 && text[length - 1] == '\r') --length;
        splitter.Split(text, text + length, offset, startsLine, goesOn, finish);
    }
    splitter.End(lines.Size(), finish);
    if (games > 0) showProgress(100);
    addPending();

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
    if (buildFens) BuildFENList(file, fenLimit, tally);
    return added;
}

void clsPGNFile::BuildFENList(const clsString& file, int fenLimit, clsFENTally& tally) {
    // 1. The positions, each once, sorted by FEN text.
    sfout.Push("# sorting FEN(s) book...", true);
    tally.MoveTo(fens_);

    // 2. The limit.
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

    // 3. Compact.
    sfout.Push("# compact...", false);
    const int count = fens_.Compact();
    sfout.Push("...->" + Decimal(count), true);

    // 4. The file, replaced whole or not at all.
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

    // 5. The records stay until the next call.
    sfout.Push("# saved " + Decimal(count) + " fens - cleaning up...", true);
}

}  // namespace kzoChess
