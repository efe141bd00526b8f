// clsPGNFile.cpp
// Splitting a PGN file into games, replaying them into the book in bulk, and the FEN list with
// its merge of equal positions, its limit and its file.
#include "kzoChess/book/clsPGNFile.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

// Entries collected before they are merged into the book: at least this many, and at least
// as many as the book holds, so each merge pass over the book is paid for by as many new
// entries.
constexpr std::size_t kMinBatch = 1 << 20;

clsString Decimal(std::int64_t value) {
    return clsString(value, 10, 0);
}

bool SameBytes(const clsString& a, const clsString& b) {
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), a.Length()) == 0;
}

// A file written whole or not at all: lines go to a temporary beside it, which replaces the
// file when everything was written.
class clsWholeFile {
public:
    explicit clsWholeFile(const clsString& file)
        : file_(file), temporary_(file + ".tmp"), f_(std::fopen(temporary_.c_str(), "wb")) {}
    ~clsWholeFile() {
        if (f_) std::fclose(f_);
        if (!done_) dorvbase::RemoveFile(temporary_.c_str());
    }
    clsWholeFile(const clsWholeFile&) = delete;
    clsWholeFile& operator=(const clsWholeFile&) = delete;

    void Write(const clsString& text) {
        if (f_) std::fwrite(text.c_str(), 1, text.Length(), f_);
    }
    // False when the file could not be written whole.
    bool Commit() {
        if (!f_) return false;
        const bool good = std::ferror(f_) == 0;
        const bool closed = std::fclose(f_) == 0;
        f_ = nullptr;
        done_ = good && closed && dorvbase::RenameFile(temporary_.c_str(), file_.c_str());
        return done_;
    }

private:
    clsString file_;
    clsString temporary_;
    std::FILE* f_;       // the temporary while open
    bool done_ = false;  // renamed over the file
};

// Whether a brace comment is open at the end of a movetext line [p, end): '{' opens one (not
// inside a rest-of-line comment after ';'), the first '}' closes it.
bool CommentRunsOn(const char* p, const char* end, bool inComment) {
    while (p < end) {
        if (inComment) {
            p = static_cast<const char*>(std::memchr(p, '}', static_cast<std::size_t>(end - p)));
            if (!p) return true;
            inComment = false;
        } else if (*p == '{') {
            inComment = true;
        } else if (*p == ';') {
            break;
        }
        ++p;
    }
    return inComment;
}

}  // namespace

int clsPGNFile::BuildBook(const clsString& file, clsEngine* engine, int fenLimit, int maxMoves,
                          bool keepGames, bool saveBook, bool buildFens, bool keepBook) {
    // Preparation.
    fens_.Clear(true);
    if (!keepBook) book_.Clear(true, false);
    games_.Clear();
    text_.LoadFromFile(file);
    assert(engine);
    if (!engine) return 0;
    if (text_.IsEmpty()) {
        sfout.Push("# no PGN text in " + file, true);
        return 0;
    }

    // Entries of the games read, not yet in the book; room for about one per 5 bytes of text
    // (a half-move takes 6 to 7), up to a batch, so the vector seldom grows.
    std::vector<clsBookEntry> pending;
    pending.reserve(std::min<std::size_t>(text_.Length() / 5, kMinBatch));
    clsString gameText;
    bool inMoves = false;
    int games = 0;
    int shown = -1;
    int position = 0;

    // Finishing a game: read it, replay it into the pending entries, show the progress.
    const auto finish = [&] {
        auto game = std::make_unique<clsGame>();
        const int fensBefore = fens_.Count();
        const bool read =
            game->SetGame(gameText, engine, buildFens ? &fens_ : nullptr, fenLimit, maxMoves);
        ++games;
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
            sfout.Push("# game " + Decimal(games) + " not added: \"" + game->GetFailedMove() +
                           "\" cannot be played after " + Decimal(game->GetHalfMoves()) +
                           " half-moves",
                       true);
        }
        if (pending.size() >= std::max<std::size_t>(kMinBatch, book_.Count()))
            book_.AddEntries(pending);

        const int percent =
            position < 0
                ? 100
                : static_cast<int>(static_cast<std::int64_t>(position) * 100 / text_.Length());
        if (position < 0 || percent > shown) {
            sfout.Push("# game " + Decimal(games) + " - " + Decimal(percent) + "% done   \r",
                       false);
            shown = percent;
        }
        gameText.ClearExt(false, false);
        if (keepGames) games_.Append(game.release());
        inMoves = false;
    };

    // Lines: tag lines gather into the game text until a movetext line has been met; the
    // next tag line outside a comment, or the end of the text, finishes the game. Escape lines
    // ('%' first) are left out. A line starts after its leading blanks and ends before its
    // '\n', or its "\r\n"; a NUL byte ends the text.
    const char* const text = text_.c_str();
    const int length = text_.Length();
    const void* const nul = std::memchr(text, 0, static_cast<std::size_t>(length));
    const int textEnd = nul ? static_cast<int>(static_cast<const char*>(nul) - text) : length;
    bool inComment = false;  // a brace comment of the movetext runs on
    while (position >= 0) {
        while (position < length && text[position] == ' ') ++position;
        const int lineStart = position;
        int lineEnd = position;
        if (position >= length) {
            position = -1;
        } else {
            const void* const newline = position < textEnd
                                            ? std::memchr(text + position, '\n',
                                                          static_cast<std::size_t>(textEnd - position))
                                            : nullptr;
            lineEnd = newline ? static_cast<int>(static_cast<const char*>(newline) - text)
                              : std::max(position, textEnd);
            position = newline && lineEnd + 1 < length ? lineEnd + 1 : -1;
        }
        if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
        const char first = lineEnd > lineStart ? text[lineStart] : 0;
        if (first == '%' && !inComment) {
            if (position < 0) finish();
            continue;
        }
        if (first == '[' && !inComment) {
            if (inMoves) finish();
            gameText.Add(text + lineStart, lineEnd - lineStart);
            gameText.AddChar('\n');
            if (position < 0) finish();  // a last game of tags alone is a game too
            continue;
        }
        inMoves = true;
        inComment = CommentRunsOn(text + lineStart, text + lineEnd, inComment);
        if (lineEnd > lineStart) {
            gameText.Add(text + lineStart, lineEnd - lineStart);
            gameText.AddChar('\n');
        }
        if (position < 0) finish();
    }
    book_.AddEntries(pending);

    sfout.Push("#", true);
    sfout.Push("# pgn file loaded", true);
    if (saveBook && !keepBook) {
        sfout.Push("# saving book...", true);
        clsString bookFile(file);
        book_.SaveBook(bookFile.ReplaceFileExtension(".vlk"), 0);
        sfout.Push("# book saved", true);
    }
    if (buildFens) BuildFENList(file, fenLimit);
    return games;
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

    // 5.-6. The file, replaced whole.
    clsString listFile(file);
    listFile.ReplaceFileExtension(".txt");
    sfout.Push("# saving FENs book (" + Decimal(count) + ")", true);
    clsWholeFile out(listFile);
    for (int i = 0; i < count; ++i) {
        if (i % 1000 == 0) sfout.Push("# " + Decimal(i + 1) + "/" + Decimal(count) + "\r", false);
        const clsFENResult* record = fens_.GetItem(i);
        out.Write(Decimal(record->whiteWins_) + "\t" + Decimal(record->draws_) + "\t" +
                  Decimal(record->blackWins_) + "\t" + fens_.GetKeyAsString(i) + "\r\n");
    }
    if (!out.Commit()) sfout.Push("# can't save " + listFile, true);

    // 7. The records stay until the next call.
    sfout.Push("# saved " + Decimal(count) + " fens - cleaning up...", true);
}

}  // namespace kzoChess
