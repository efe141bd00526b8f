// clsBook.cpp
// The opening book: sorted insertion, game replay, the bulk merge of many entries, the book
// file's writer and reader, the merge of two books and the diagnostic listing.
#include "kzoChess/book/clsBook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::sfout;

namespace {

constexpr char kMagic[6] = {'K', 'Z', 'O', 'B', 'K', '\0'};
constexpr char kTrailer[6] = {'*', 'E', 'N', 'D', '*', '\0'};
constexpr int kVersion = 1;
constexpr int kReservedCodes = 32;
constexpr int kMinEntryBytes = 11;  // three one-byte codes and the key
constexpr int kLinearRange = 8;     // AddEntry scans ranges this small
const char* const kStartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Bytes from the current position to the end of the file; 0 when it cannot be told.
std::int64_t BytesLeft(std::FILE* f) {
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return 0;
    return end - here;
}

// Sorts entries by key. Book keys spread evenly over their range, so a large vector is dealt
// into buckets by the top bits of the keys in one pass, and each bucket, a few entries long,
// is sorted on its own: much faster than one sort of the whole.
void SortByKey(std::span<clsBookEntry> entries) {
    constexpr int kBucketBits = 12;
    constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
    const auto byKey = [](const clsBookEntry& a, const clsBookEntry& b) { return a.key_ < b.key_; };
    if (entries.size() < 4 * kBuckets) {
        std::sort(entries.begin(), entries.end(), byKey);
        return;
    }
    const auto bucket = [](const clsBookEntry& e) { return e.key_ >> (64 - kBucketBits); };
    std::vector<std::size_t> start(kBuckets + 1, 0);
    for (const clsBookEntry& e : entries) ++start[bucket(e) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    // The entries are dealt into their buckets in place, each swap putting one where it
    // belongs: no second array, whose fresh pages would cost more than the dealing.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t b = 0; b < kBuckets; ++b) {
        while (next[b] < start[b + 1]) {
            clsBookEntry& e = entries[next[b]];
            const std::size_t home = bucket(e);
            if (home == b)
                ++next[b];
            else
                std::swap(e, entries[next[home]++]);
        }
    }
    for (std::size_t b = 0; b < kBuckets; ++b)
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(start[b]),
                  entries.begin() + static_cast<std::ptrdiff_t>(start[b + 1]), byKey);
}

}  // namespace

// ---------------------------------------------------------------- adding

clsBookEntry* clsBook::AddEntry(clsBookEntry* entry) {
    const int count = Count();
    clsBookEntry* const* items = Items();
    int position = 0;
    if (count > 0 && items) {
        // 1. Halving while the range is wide; an empty slot hands over to the scan.
        int low = 0;
        int high = count;
        while (high - low > kLinearRange) {
            const int mid = (low + high) / 2;
            const clsBookEntry* item = items[mid];
            if (!item) break;
            if (entry->key_ > item->key_) {
                low = mid;
            } else if (entry->key_ == item->key_) {
                low = high = mid;
            } else {
                high = mid;
            }
        }
        // 2. Linear scan past empty slots and smaller keys.
        position = low;
        while (position < high && (!items[position] || entry->key_ > items[position]->key_))
            ++position;
        // 3. An equal key takes the counters.
        if (position < count && items[position] && items[position]->key_ == entry->key_) {
            clsBookEntry* existing = items[position];
            existing->Merge(entry);
            delete entry;
            return existing;
        }
    }
    if (Add(entry, position) < 0) {
        delete entry;
        return nullptr;
    }
    return entry;
}

bool clsBook::ReplayGame(clsEngine* engine, const clsString& moves, int whiteResult,
                         int blackResult, std::vector<clsBookEntry>& out) {
    const std::size_t before = out.size();
    engine->SetFEN(kStartFEN);
    bool whiteMoved = false;
    for (int position = 0; position >= 0;) {
        const clsString move = moves.Token(' ', position);
        if (move.IsEmpty()) continue;
        if (!engine->UserMove(move)) {
            out.resize(before);
            return false;
        }
        whiteMoved = !whiteMoved;
        out.push_back(GameEntry(engine->GetBookHash(), whiteMoved, whiteResult, blackResult));
    }
    return true;
}

clsBookEntry clsBook::GameEntry(std::uint64_t key, bool whiteMoved, int whiteResult,
                                int blackResult) {
    clsBookEntry entry(key, 0, 0, 0);
    if (whiteResult == blackResult)
        entry.draws_ = 1;
    else if (whiteMoved == (whiteResult == 2))
        entry.wins_ = 1;
    else
        entry.losses_ = 1;
    return entry;
}

int clsBook::AddGame(clsEngine* engine, const clsString& moves, int whiteResult, int blackResult) {
    std::vector<clsBookEntry> entries;
    if (ReplayGame(engine, moves, whiteResult, blackResult, entries))
        for (const clsBookEntry& entry : entries) AddEntry(new clsBookEntry(entry));
    return Count();
}

void clsBook::AddEntries(std::span<clsBookEntry> added) {
    // 1. The new entries by key, equal keys merged.
    SortByKey(added);
    std::size_t unique = 0;
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (unique > 0 && added[unique - 1].key_ == added[i].key_)
            added[unique - 1].Merge(&added[i]);
        else
            added[unique++] = added[i];
    }
    const std::span<const clsBookEntry> entries = added.first(unique);

    // 2. The size of the result: the book's entries and the keys it does not hold yet.
    const int count = Count();
    int held = 0;
    std::int64_t fresh = 0;
    {
        clsBookEntry* const* items = Items();
        std::size_t j = 0;
        for (int i = 0; i < count; ++i) {
            if (!items[i]) continue;
            ++held;
            for (; j < entries.size() && entries[j].key_ < items[i]->key_; ++j) ++fresh;
            if (j < entries.size() && entries[j].key_ == items[i]->key_) ++j;
        }
        fresh += static_cast<std::int64_t>(entries.size() - j);
    }
    const std::int64_t total = held + fresh;
    if (total > std::numeric_limits<int>::max() ||
        !Resize(std::max(static_cast<int>(total), count))) {
        // No room for one array: the entries go one by one, as far as the array grows.
        for (const clsBookEntry& entry : entries)
            if (auto* copy = new (std::nothrow) clsBookEntry(entry)) AddEntry(copy);
        return;
    }
    const int n = static_cast<int>(total);

    // 3. Pack the book's entries to the front and extend the count to the result's size.
    clsBookEntry** items = Items();
    int m = 0;
    for (int i = 0; i < count; ++i)
        if (items[i]) items[m++] = items[i];
    std::fill(items + m, items + count, nullptr);
    if (n > 0 && n > count) SetItem(n - 1, nullptr, true);
    items = Items();

    // 4. Merge from the back: a book entry never moves down, so nothing is overwritten unread.
    int i = m - 1;
    std::int64_t j = static_cast<std::int64_t>(entries.size()) - 1;
    int k = n - 1;
    bool holes = false;
    while (j >= 0) {
        clsBookEntry* old = i >= 0 ? items[i] : nullptr;
        const clsBookEntry& entry = entries[static_cast<std::size_t>(j)];
        if (old && old->key_ >= entry.key_) {
            if (old->key_ == entry.key_) {
                old->Merge(&entry);
                --j;
            }
            items[k--] = old;
            --i;
        } else {
            items[k] = new (std::nothrow) clsBookEntry(entry);
            holes = holes || !items[k];
            --k;
            --j;
        }
    }

    // 5. Entries that could not be made are dropped; the others close up.
    if (holes) {
        int kept = 0;
        for (int s = 0; s < Count(); ++s)
            if (items[s]) items[kept++] = items[s];
        std::fill(items + kept, items + Count(), nullptr);
    }
    if (Count() > 0 && !items[Count() - 1]) Remove(Count() - 1, false);
}

// ---------------------------------------------------------------- lookup

const clsBookEntry* clsBook::Find(std::uint64_t key) const {
    clsBookEntry* const* items = Items();
    int low = 0;
    int high = Count();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const clsBookEntry* item = items[mid];
        if (!item || key > item->key_) {
            low = mid + 1;
        } else if (key == item->key_) {
            return item;
        } else {
            high = mid;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- files

bool clsBook::SaveBook(const clsString& file, int limit) const {
    // 1. The file is replaced whole: a temporary beside it, flushed, renamed over it.
    if (file.IsEmpty()) {
        sfout.Push(dorvbase::clsFile::ErrorLine(ENOENT), true);
        return false;
    }
    errno = 0;
    const bool saved = dorvbase::clsFile::ReplaceContent(file.GetForAPI(), [&](std::FILE* f) {
        // 2. Header with the book's count, overwritten below when the limit drops entries.
        std::fwrite(kMagic, 1, sizeof kMagic, f);
        dorvbase::SaveInt(f, kVersion, 4);
        const long countOffset = std::ftell(f);
        dorvbase::SaveInt(f, Count(), 4);
        for (int i = 0; i < kReservedCodes; ++i) dorvbase::SmartSaveInt(f, 0);
        // 3. Entries.
        int written = 0;
        for (int i = 0; i < Count(); ++i) {
            const clsBookEntry* entry = GetItem(i);
            if (!entry || !entry->Passes(limit)) continue;
            entry->Save(f);
            ++written;
        }
        // 4. Trailer and the true count.
        std::fwrite(kTrailer, 1, sizeof kTrailer, f);
        if (written == Count()) return true;
        if (std::fseek(f, countOffset, SEEK_SET) != 0) return false;
        dorvbase::SaveInt(f, written, 4);
        return true;  // a failed write shows on the file
    });
    if (!saved) sfout.Push(dorvbase::clsFile::SaveFailure(file.GetForAPI()), true);
    return saved;
}

bool clsBook::MergeBook(const clsString& file, int limit, bool append) {
    // 1. Header: magic, version, count, of a regular file only.
    if (const clsString fault = dorvbase::clsFile::ReadFault(file); !fault.IsEmpty()) {
        sfout.Push(fault, true);
        return false;
    }
    const dorvbase::FilePtr f(dorvbase::platform::OpenFile(file.GetForAPI().c_str(), "rb"));
    if (!f) return false;
    const dorvbase::platform::StreamHold hold(f.get());
    char magic[sizeof kMagic];
    if (std::fread(magic, 1, sizeof magic, f.get()) != sizeof magic ||
        std::memcmp(magic, kMagic, sizeof magic) != 0)
        return false;
    if (dorvbase::ReadInt(f.get(), 4) != kVersion) return false;
    const int count = dorvbase::ReadInt(f.get(), 4);
    if (count < 0) {
        sfout.Push("# BAD BOOK!!!", true);
        return false;
    }

    // 2. Reserved codes. A count the file cannot hold is read until the file ends; room is
    // made only for the entries that fit in it.
    sfout.Push("#     loading " + clsString(count, 0) + " positions\r", false);
    for (int i = 0; i < kReservedCodes; ++i) dorvbase::SmartReadInt(f.get());
    if (append) {
        const std::int64_t fit = BytesLeft(f.get()) / kMinEntryBytes;
        const std::int64_t room = Count() + std::min<std::int64_t>(count, fit);
        Resize(static_cast<int>(std::min<std::int64_t>(room, std::numeric_limits<int>::max())));
    }

    // 3. Entries.
    bool whole = true;
    int shown = -1;
    for (int i = 0; i < count; ++i) {
        const int percent = static_cast<int>(i * 100.0 / count);
        if (percent != shown) {
            sfout.Push("# " + clsString(percent, 0) + "%\r", false);
            shown = percent;
        }
        clsBookEntry read;
        if (!read.Load(f.get())) {
            whole = false;
            break;
        }
        if (!read.Passes(limit)) continue;
        std::unique_ptr<clsBookEntry> entry(new (std::nothrow) clsBookEntry(read));
        if (!entry) continue;  // dropped, as when the array cannot grow
        if (append) {
            dorvbase::HandOver(*this, std::move(entry), -1);
        } else {
            AddEntry(entry.release());
        }
    }

    // 4. Trailer.
    if (whole) {
        char trailer[sizeof kTrailer];
        whole = std::fread(trailer, 1, sizeof trailer, f.get()) == sizeof trailer &&
                std::memcmp(trailer, kTrailer, sizeof trailer) == 0;
    }
    sfout.Push("# ok  ", true);
    return whole;
}

bool clsBook::LoadBook(const clsString& file, int limit) {
    Clear(true, false);
    return MergeBook(file, limit, true);
}

std::unique_ptr<clsBook> clsBook::MergeBooks(const clsBook& a, const clsBook& b) {
    try {
        auto merged = std::make_unique<clsBook>();
        merged->Resize(a.Count() + b.Count());
        int i = 0;
        int j = 0;
        for (;;) {
            const clsBookEntry* x = a.GetItem(i);
            const clsBookEntry* y = b.GetItem(j);
            if (!x && !y) break;
            std::unique_ptr<clsBookEntry> entry;
            if (x && (!y || x->key_ < y->key_)) {
                entry = std::make_unique<clsBookEntry>(*x);
                ++i;
            } else if (y && (!x || y->key_ < x->key_)) {
                entry = std::make_unique<clsBookEntry>(*y);
                ++j;
            } else {
                entry = std::make_unique<clsBookEntry>(*x);
                entry->Merge(y);
                ++i;
                ++j;
            }
            dorvbase::HandOver(*merged, std::move(entry), -1);
        }
        return merged;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---------------------------------------------------------------- diagnostics

void clsBook::Debug() const {
    const clsBookEntry* previous = nullptr;
    for (int i = 0; i < Count(); ++i) {
        const clsBookEntry* entry = GetItem(i);
        if (!entry) continue;
        if (previous && entry->key_ <= previous->key_) sfout.Push("# BAD BOOK!!!", true);
        sfout.Push(clsString(i, 0) + ": " + clsString(entry->key_, 16, 16), true);
        previous = entry;
    }
}

}  // namespace kzoChess
