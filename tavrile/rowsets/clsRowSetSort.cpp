// clsRowSetSort.cpp
// Sorting the slots by an order text: the keys are column numbers kept on the row set, so the
// row order (TestRows) needs no state beyond the rows themselves and qsort can call it. The
// sort itself orders entries that carry the first key's cell and, for a text, its folded
// 8-byte prefix, so most comparisons read no row at all.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <typeinfo>

#include "tavrile/fields/clsRowReference.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Appends to items the parts of text between the separators sep; a sep inside single or
// double quotes does not split.
void SplitOutsideQuotes(const clsString& text, char sep, dorvbase::clsCStrings& items) {
    char quote = 0;
    int start = 0;
    for (int i = 0; i <= text.Length(); ++i) {
        const char c = i < text.Length() ? text[i] : sep;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        }
        if (c == sep && (!quote || i == text.Length())) {
            items.cAdd(clsString(text.c_str() + start, i - start), 1);
            start = i + 1;
        }
    }
}

}  // namespace

bool clsRowSet::Sort(const clsString& order) {
    // 1. Nothing to order.
    if (order.IsEmpty() || rows_.Count() < 2) {
        currentRow_ = 0;
        return true;
    }
    // 2, 3. The keys: "Name", "Name desc"; an item without name is skipped.
    sortKeys_.Clear(true, false);
    dorvbase::clsCStrings items;
    SplitOutsideQuotes(order, ',', items);
    for (int i = 0; i < items.Count(); ++i) {
        const clsString& item = *items[i];
        const int blank = item.FindChar(' ');
        const clsString name = blank < 0 ? item : item.xLeft(blank);
        if (name.IsEmpty()) continue;
        const int column = GetLocalFieldColumn(name);
        if (column < 0) return false;
        const bool descending = blank >= 0 && item.xMid(blank + 1) == "desc";
        sortKeys_.cAdd(descending ? -(column + 1) : column + 1, 1);
    }
    // 4. The slots in the row order.
    if (sortKeys_.Count() > 0) SortSlots();
    currentRow_ = 0;
    return true;
}

namespace {

// A slot as the sort sees it: the row with its cell of the first key, looked up once. Most
// comparisons are decided by that cell and read nothing else of the rows.
struct SortEntry {
    const clsField* first;  // the row's cell of the first key, null without one
    const clsString* text;  // that cell's text when it is a plain text cell, else null
    std::uint64_t prefix;   // its first 8 bytes folded, big-endian (see Prefix)
    bool prefixed;          // prefix orders the text: a text cell without NUL in 8 bytes
    clsRow* row;            // null for an empty slot
    bool own;               // the row is ordered by the keys the cell was taken for
    bool descending;        // the first key descends
};

// What the sort moves: an entry's prefix and index, and whether two such keys with distinct
// prefixes are ordered by them alone (a prefixed text of a row ordered by this row set).
struct SortKey {
    std::uint64_t prefix;
    std::uint32_t entry;  // index into the entries, the row's slot before the sort
    bool byPrefix;
};

// The order clsString::Confronta gives two texts (ASCII letters folded, a NUL ends the bytes
// compared, then the longer text is greater; the empty text first), inlined for the sort.
int CompareTexts(const clsString& a, const clsString& b) {
    if (b.IsEmpty()) return a.IsEmpty() ? 0 : 1;
    if (a.IsEmpty()) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(a.c_str());
    const auto* q = reinterpret_cast<const unsigned char*>(b.c_str());
    const int n = a.Length() < b.Length() ? a.Length() : b.Length();
    for (int i = 0; i < n; ++i) {
        unsigned x = p[i];
        unsigned y = q[i];
        if (x - 'A' < 26u) x += 'a' - 'A';
        if (y - 'A' < 26u) y += 'a' - 'A';
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) break;
    }
    return a.Length() < b.Length() ? -1 : a.Length() > b.Length() ? 1 : 0;
}

// TestRows of the entries' rows.
int CompareEntries(const SortEntry& x, const SortEntry& y) {
    if (x.own && y.row) {
        // Distinct prefixes decide without reading the texts (no cache miss per compare).
        const int order = x.prefixed && y.prefixed && x.prefix != y.prefix
                              ? (x.prefix < y.prefix ? -1 : 1)
                          : x.text && y.text   ? CompareTexts(*x.text, *y.text)
                          : x.first        ? x.first->CompareTrusted(y.first)
                          : y.first        ? -1
                                           : 0;
        if (order != 0) return x.descending ? -order : order;
    }
    return TestRows(x.row, y.row);
}

// The first 8 bytes of a text with ASCII letters folded, as a big-endian number padded with
// zeros, so that different prefixes order as their texts do. False for a text with a NUL byte
// among them (Confronta stops there).
bool Prefix(const clsString& text, std::uint64_t& prefix) {
    prefix = 0;
    for (int i = 0; i < 8; ++i) {
        unsigned c = i < text.Length() ? static_cast<unsigned char>(text[i]) : 0;
        if (c == 0 && i < text.Length()) return false;
        if (c - 'A' < 26u) c += 'a' - 'A';
        prefix = prefix << 8 | c;
    }
    return true;
}

// The text of a plain text cell, read without a copy; null for any other cell.
const clsString* PlainText(const clsField* cell) {
    return cell && typeid(*cell) == typeid(clsTField<clsString>)
               ? &static_cast<const clsTField<clsString>*>(cell)->GetValue()
               : nullptr;
}

// Asks for the rows that the entries of the slots after slot read, so that building an
// entry rarely waits for memory: the row kAhead slots on, and the target of the proxy half as
// far on, whose own row arrived by now.
void PrefetchAhead(clsRow* const* slots, int slot, int n) {
    constexpr int kAhead = 16;
    if (slot + kAhead < n && slots[slot + kAhead]) __builtin_prefetch(slots[slot + kAhead]);
    if (slot + kAhead / 2 >= n) return;
    const clsRow* near = slots[slot + kAhead / 2];
    if (near && typeid(*near) == typeid(clsRowReference))
        __builtin_prefetch(static_cast<const clsRowReference*>(near)->GetTarget());
}

}  // namespace

void clsRowSet::SortSlots() {
    clsRow** slots = rows_.Items();
    const int n = rows_.Count();
    std::unique_ptr<SortEntry[]> entries(new (std::nothrow) SortEntry[static_cast<std::size_t>(n)]);
    if (!entries) {
        std::qsort(slots, static_cast<std::size_t>(n), sizeof(clsRow*), SortRows);
        return;
    }
    std::unique_ptr<SortKey[]> keys(new (std::nothrow) SortKey[static_cast<std::size_t>(n)]);
    if (!keys) {
        std::qsort(slots, static_cast<std::size_t>(n), sizeof(clsRow*), SortRows);
        return;
    }
    const int key = *sortKeys_[0];
    const int column = key > 0 ? key - 1 : -key - 1;
    const bool descending = key < 0;
    for (int slot = 0; slot < n; ++slot) {
        PrefetchAhead(slots, slot, n);
        clsRow* row = slots[slot];
        const clsField* cell = row ? row->GetFieldByColumn(column) : nullptr;
        const clsString* text = PlainText(cell);
        std::uint64_t prefix = 0;
        const bool prefixed = text && Prefix(*text, prefix);
        const bool own = row && row->GetRowSet() == this;
        entries[slot] = {cell, text, prefix, prefixed, row, own, descending};
        keys[slot] = {prefix, static_cast<std::uint32_t>(slot), prefixed && own};
    }
    // Stable: rows equal in every key keep their order. The small keys move instead of the
    // entries; CompareEntries' first test (distinct prefixes of own rows) is made on them.
    std::stable_sort(keys.get(), keys.get() + n, [&entries, descending](const SortKey& a,
                                                                        const SortKey& b) {
        if (a.byPrefix && b.byPrefix && a.prefix != b.prefix)
            return descending ? a.prefix > b.prefix : a.prefix < b.prefix;
        return CompareEntries(entries[a.entry], entries[b.entry]) < 0;
    });
    for (int slot = 0; slot < n; ++slot) slots[slot] = entries[keys[slot].entry].row;
}

int clsRowSet::Test(const clsRow* a, const clsRow* b) const {
    return TestRows(a, b);
}

int TestRows(const clsRow* a, const clsRow* b) {
    // 1. The same row, no row set or no keys.
    if (a == b) return 0;
    const clsRowSet* set = (a ? a : b)->GetRowSet();
    if (!set || set->GetSortKeys().Count() == 0) return 0;
    const dorvbase::clsCInts& keys = set->GetSortKeys();
    // 2. An empty slot: first under an ascending first key, last under a descending one.
    const bool ascending = *keys[0] > 0;
    if (!a) return ascending ? -1 : 1;
    if (!b) return ascending ? 1 : -1;
    // 3. Key by key.
    for (int k = 0; k < keys.Count(); ++k) {
        const int key = *keys[k];
        const int column = key > 0 ? key - 1 : -key - 1;
        const int order = a->CompareFields(column, b, column);
        if (order != 0) return key > 0 ? order : -order;
    }
    return 0;
}

int SortRows(const void* a, const void* b) {
    return TestRows(*static_cast<const clsRow* const*>(a), *static_cast<const clsRow* const*>(b));
}

}  // namespace tavrile
