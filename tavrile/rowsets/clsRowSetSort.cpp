// clsRowSetSort.cpp
// Sorting the slots by an order text: the keys are column numbers kept on the row set, so the
// row order (TestRows) needs no state beyond the rows themselves and qsort can call it. The
// sort itself orders small keys that carry the first key as a number where it has one (a
// text's folded 8-byte prefix, a number's value, a formula's value ranked by its kind): a radix
// sort on those numbers from their highest byte, each bucket then on its own in cache, runs of
// texts that may go on by their next 8 bytes the same way, and TestRows within runs of equal
// numbers, so most rows are never read again after their key is made. The keys live in work
// memory, so a sort run again writes no fresh pages.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsUser.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/FormulaValue.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsRowLetters.h"
#include "tavrile/fields/clsRowReference.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/formula/ValueOrder.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsValueHold.h"
#include "tavrile/rowsets/ArrayOrder.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsWorkMemory.h"

namespace tavrile {

using dorvbase::clsString;

bool clsRowSet::ReadOrderKeys(const clsString& order, bool strict, dorvbase::clsCInts& keys,
                              clsString& why) const {
    dorvbase::clsStrings items;
    SplitOutsideProtected(order, ',', items);
    for (int i = 0; i < items.Count(); ++i) {
        const clsString item = items.GetString(i);
        clsString name;
        bool descending = false;
        // Sort's direction is the text after the first blank, descending when it is "desc"; a
        // statement's is nothing, asc or desc.
        const bool read = ReadOrderItem(item, name, descending);
        if (name.IsEmpty() && !strict) continue;
        if (!read && strict) {
            why = item + ": no name with asc or desc";
            return false;
        }
        const int column = GetLocalFieldColumn(name);
        if (column < 0) {
            why = "no field " + name;
            return false;
        }
        keys.cAdd(descending ? -(column + 1) : column + 1, 1);
    }
    return true;
}

bool clsRowSet::ReadsOrder(const clsString& order) const {
    dorvbase::clsCInts keys;
    clsString why;
    if (ReadOrderKeys(order, true, keys, why)) return true;
    Refuse("order by " + order + ": " + why);
    return false;
}

bool clsRowSet::Sort(const clsString& order) {
    // 1. Nothing to order.
    if (order.IsEmpty() || rows_.Count() < 2) {
        currentRow_ = 0;
        return true;
    }
    // 2. The keys: "Name", "Name asc", "Name desc"; an item without a name is skipped.
    sortKeys_.Clear(true, false);
    clsString why;
    if (!ReadOrderKeys(order, false, sortKeys_, why)) return false;
    // 3. The slots in the row order.
    if (sortKeys_.Count() > 0) SortSlots();
    currentRow_ = 0;
    return true;
}

namespace {

// What the sort moves: a slot with its first key as a number whose order is the key's order
// (rising, or falling for a descending key), where the first key has such a number. Packed
// into 12 bytes, a quarter less to move and to map than an aligned key.
struct [[gnu::packed]] SortKey {
    static constexpr std::uint32_t kNoOrder = 1u << 31;  // set in slot: order ranks nothing

    std::uint32_t Slot() const { return slot & ~kNoOrder; }
    // order ranks this row against every other row that has one.
    bool ByOrder() const { return (slot & kNoOrder) == 0; }

    std::uint64_t order;  // see KeyOrder; 0 without one
    std::uint32_t slot;   // the row's slot before the sort (below 2^31), and kNoOrder
};
static_assert(sizeof(SortKey) == 12);

// The 8 bytes of a text from byte from on with ASCII letters folded to lower case, as a
// big-endian number padded with zeros, so that texts equal before from whose chunks differ
// order as dorvbase::CompareNoCase (clsString::Confronta) orders them. False for a text with a
// NUL byte among them (the order stops there).
bool Chunk(const clsString& text, int from, std::uint64_t& chunk) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // The text's bytes, the first highest, as many as it has up to 8, then zeros (in padded
    // ones, so that only the text's own bytes can be a byte 0).
    const int count = std::clamp(text.Length() - from, 0, 8);
    std::uint64_t bytes = 0;
    if (count == 8) {
        std::memcpy(&bytes, text.c_str() + from, 8);
        if constexpr (std::endian::native == std::endian::little) bytes = __builtin_bswap64(bytes);
    } else if (count > 0) {
        const char* p = text.c_str() + from;
        for (int i = 0; i < count; ++i) bytes = bytes << 8 | static_cast<unsigned char>(p[i]);
        bytes <<= 64 - 8 * count;
    }
    const std::uint64_t padded = count == 8 ? bytes : bytes | ~0ull >> (8 * count);
    if ((padded - kOnes) & ~padded & kHighs) return false;  // a byte 0 among the text's
    // 0x20 added to each byte from 'A' to 'Z', bytes from 0x80 left alone.
    const std::uint64_t low = bytes & ~kHighs;
    const std::uint64_t fromA = low + kOnes * (0x80 - 'A');  // high bit: at least 'A'
    const std::uint64_t pastZ = low + kOnes * (0x7F - 'Z');  // high bit: above 'Z'
    chunk = bytes | (fromA & ~pastZ & ~bytes & kHighs) >> 2;
    return true;
}

// The packed bytes of a date, the year first: their order is the dates' order.
std::uint64_t DateOrder(const dorvbase::clsDateTime& date) {
    std::uint64_t order = 0;
    const std::uint64_t packed = date.GetU64();  // read little-endian
    for (int i = 0; i < 8; ++i) order = order << 8 | (packed >> (8 * i) & 0xFF);
    return order;
}

// A number that orders scalar values of T as the row order does (CompareInLetter): exactly for
// integers, bools, unsigned integers, doubles and floats, dates and money of 2 decimals (money
// of other decimals has none: false), a text by its folded 8-byte prefix (exact up to 8 bytes).
template <class T>
bool ScalarOrder(const T& value, std::uint64_t& order, bool& exact) {
    exact = true;
    if constexpr (std::same_as<T, clsString>) {
        exact = value.Length() <= 8;
        return Chunk(value, 0, order);
    } else if constexpr (std::same_as<T, std::uint64_t>) {
        order = value;
    } else if constexpr (std::floating_point<T>) {
        order = DoubleOrder(value);
    } else if constexpr (std::same_as<T, dorvbase::clsDateTime>) {
        order = DateOrder(value);
    } else if constexpr (std::same_as<T, dorvbase::clsCurrency>) {
        if (value.GetDecimals() != 2) return false;
        order = static_cast<std::uint64_t>(value.GetValue()) ^ 1ull << 63;
    } else {  // int, short, char, bool
        order = static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) ^ 1ull << 63;
    }
    return true;
}

// The rank of a value of the one order of values (a Number, a Day or a text) in the order of a
// formula column: a NaN first, then numbers by value (a date by its day number and fraction, the
// empty date as 0), then texts.
template <class V>
int RankOf(const V& value) {
    if constexpr (std::same_as<V, clsString>) {
        return 2;
    } else {
        const Number& number = AsNumber(value);
        return number.kind == Number::Kind::kFloating && std::isnan(number.floating) ? 0 : 1;
    }
}

// -1, 0 or 1 of two order values (CompareRanked's sides) by their ranks, then numbers exactly
// and texts letter case ignored.
template <class X, class Y>
int CompareOrderValues(const X& x, const Y& y) {
    const int rankX = RankOf(x);
    const int rankY = RankOf(y);
    if (rankX != rankY) return rankX < rankY ? -1 : 1;
    if constexpr (std::same_as<X, clsString> && std::same_as<Y, clsString>) {
        const int c = x.Confronta(y);
        return c > 0 ? 1 : c < 0 ? -1 : 0;
    } else if constexpr (!std::same_as<X, clsString> && !std::same_as<Y, clsString>) {
        if (rankX == 0) return 0;  // two NaNs
        const std::partial_ordering c = CompareNumbers(AsNumber(x), AsNumber(y));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    } else {
        return 0;  // of different ranks
    }
}

// -1, 0 or 1 of two values of a formula column (formula values in their own kind, or cells of
// a merged set's other tables read as row variables).
int CompareRanked(const clsOperando& a, const clsOperando& b) {
    return a.WithOrderValue([&b](const auto& x) {
        return b.WithOrderValue([&x](const auto& y) { return CompareOrderValues(x, y); });
    });
}

// A number that orders the values of a formula column as CompareRanked does, though less
// finely: the rank first (a NaN 0), then a number's place (NumberPlace) or a text's folded
// 8-byte prefix (Chunk), without its last bit. False for a text holding a NUL byte there.
bool RankedOrder(const clsOperando& value, std::uint64_t& order) {
    return value.WithOrderValue([&order](const auto& v) {
        if constexpr (std::same_as<std::remove_cvref_t<decltype(v)>, clsString>) {
            std::uint64_t chunk = 0;
            if (!Chunk(v, 0, chunk)) return false;
            order = 1ull << 63 | chunk >> 1;
        } else {
            order = NumberPlace(AsNumber(v)) >> 1;  // a NaN's place is 0, any number's above 1
        }
        return true;
    });
}

// The value of a cell of a formula column as CompareRanked reads it: a formula's in its own
// kind, any other cell's (a merged set's row of another table) as a row variable of its letter.
void RankedValue(const clsField& cell, clsOperando& out) {
    ReadFormulaValue(cell, IsCellOf(cell, '=') ? '=' : LetterOf(cell), 0, out);
}

// use(order) with order(cell, order, exact) the number that orders a cell of letter as the
// row order does, chosen once: a scalar's ScalarOrder, an array's ArrayOrder, a formula's
// RankedOrder of its value (computed once here, not at every comparison), read without a
// virtual call where the class is known; false for every cell of no letter (0: a class no letter
// makes).
template <class Use>
void WithKeyOrder(char letter, Use use) {
    if (!letter) {
        use([](const clsField&, std::uint64_t&, bool&) { return false; });
        return;
    }
    if (letter == '=') {
        clsOperando value;  // one buffer for every row
        use([&value](const clsField& cell, std::uint64_t& order, bool& exact) {
            static_cast<const clsTFormulaField<clsString>&>(cell).GetFormulaValue(value);
            exact = false;
            return RankedOrder(value, order);
        });
        return;
    }
    WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        if (IsArrayLetter(letter)) {
            use([](const clsField& cell, std::uint64_t& order, bool& exact) {
                const auto& elements = static_cast<const clsFieldCollection<T>&>(cell).Elements();
                ArrayOrder array;
                for (int e = 0; e < elements.Count() && array.Add(*elements.GetItem(e)); ++e) {
                }
                exact = false;
                return array.Order(order);
            });
            return;
        }
        use([](const clsField& cell, std::uint64_t& order, bool& exact) {
            return ScalarOrder(static_cast<const clsTField<T>&>(cell).clsTField<T>::GetValue(),
                               order, exact);
        });
    });
}

// Asks for the rows that the keys of the slots after slot read, so that building a key rarely
// waits for memory: the row kAhead slots on, and the target of the proxy half as far on,
// whose own row arrived by now.
void PrefetchAhead(clsRow* const* slots, int slot, int n) {
    constexpr int kAhead = 16;
    if (slot + kAhead < n && slots[slot + kAhead]) __builtin_prefetch(slots[slot + kAhead]);
    if (slot + kAhead / 2 >= n) return;
    const clsRow* near = slots[slot + kAhead / 2];
    if (!near || typeid(*near) != typeid(clsRowReference)) return;
    // The target's first cache lines: a row of a few cells spans two or three.
    const char* target =
        reinterpret_cast<const char*>(static_cast<const clsRowReference*>(near)->GetTarget());
    if (!target) return;
    for (int line = 0; line < 3; ++line) __builtin_prefetch(target + 64 * line);
}

// Sorts keys[0, n) stably by order, from byte byte of the orders (7 the highest) down,
// through scratch (n keys): the keys go to scratch by this byte, in buckets, and each bucket is
// sorted there by the lower bytes, back and forth with its part of keys, before the whole
// comes back. Past the first bytes a bucket is small and stays in cache; a byte the keys share
// costs a count only.
void RadixSort(SortKey* keys, SortKey* scratch, std::size_t n, int byte) {
    constexpr std::size_t kShortRun = 32;
    for (; byte >= 0 && n > kShortRun; --byte) {
        const int shift = 8 * byte;
        std::uint32_t counts[256] = {};  // n is below 2^31: slots are ints
        unsigned low = 255;              // the lowest and highest digits met
        unsigned high = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned d = keys[i].order >> shift & 0xFF;
            ++counts[d];
            low = std::min(low, d);
            high = std::max(high, d);
        }
        if (low == high) continue;
        // counts become the buckets' starts, heads their next free places.
        std::uint32_t heads[256];
        std::uint32_t sum = 0;
        for (unsigned d = low; d <= high; ++d) {
            const std::uint32_t size = counts[d];
            counts[d] = heads[d] = sum;
            sum += size;
        }
        for (std::size_t i = 0; i < n; ++i)
            scratch[heads[keys[i].order >> shift & 0xFF]++] = keys[i];
        for (unsigned d = low; d <= high; ++d) {
            const std::uint32_t size = heads[d] - counts[d];
            if (size > 1) RadixSort(scratch + counts[d], keys + counts[d], size, byte - 1);
        }
        std::copy(scratch, scratch + n, keys);
        return;
    }
    // A short run (insertion sort), or orders equal in every byte (nothing to do).
    for (std::size_t i = 1; byte >= 0 && i < n; ++i) {
        const SortKey key = keys[i];
        std::size_t j = i;
        for (; j > 0 && key.order < keys[j - 1].order; --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

// Sorts keys[first, last) stably by less: insertion for a short run, else std::stable_sort.
template <class Less>
void StableSortRun(SortKey* first, SortKey* last, Less less) {
    constexpr std::ptrdiff_t kShortRun = 32;
    if (last - first > kShortRun) {
        std::stable_sort(first, last, less);
        return;
    }
    for (SortKey* i = first + 1; i < last; ++i) {
        const SortKey key = *i;
        SortKey* j = i;
        for (; j > first && less(key, j[-1]); --j) *j = j[-1];
        *j = key;
    }
}

// Whether a run of texts whose first end bytes agree (their Chunks up to end), text among
// them, may still differ after them: not when text is shorter than end, as its padding 0 then
// stands where every text of the run ends too (none holds a NUL); when text reaches end, the
// others may go on past it.
bool MayGoOn(const clsString& text, int end) {
    return text.Length() >= end;
}

// The text first key of the row of key, in column of letter 'T'.
const clsString& TextKey(clsRow* const* slots, int column, const SortKey& key) {
    const clsField* cell = slots[key.Slot()]->GetFieldByColumn(column);
    return static_cast<const clsTField<clsString>*>(cell)->clsTField<clsString>::GetValue();
}

// Sorts keys[0, n), rows whose first keys, texts of column (read as their letter 'T' says), are
// at least 8 * depth bytes long and agree in those bytes, by the following 8 bytes (Chunk) from
// the highest byte in which they differ, through scratch (n keys), then each run of equal chunks
// the same way while its texts may go on (MayGoOn), up to kTextDepth; what is left equal goes to
// less, unless the texts decide alone (onlyKey) and are equal. Texts holding a NUL go to less at
// once. Each text is found in its row once, at depth 1, and kept in texts by its slot.
template <class Less>
void SortTextRun(clsRow* const* slots, int column, const clsString** texts, bool descending,
                 bool onlyKey, SortKey* keys, SortKey* scratch, std::size_t n, int depth,
                 Less less) {
    constexpr int kTextDepth = 8;  // a text's first 72 bytes, then less
    const auto text = [texts](const SortKey& key) -> const clsString& {
        return *texts[key.Slot()];
    };
    // Chunks that all agree (a prefix every text shares) cost a read each and no sort.
    std::uint64_t differ = 0;  // the bits in which some chunk differs from the first
    for (;; ++depth) {
        bool chunked = depth <= kTextDepth;
        for (std::size_t i = 0; i < n && chunked; ++i) {
            if (depth == 1) texts[keys[i].Slot()] = &TextKey(slots, column, keys[i]);
            std::uint64_t chunk = 0;
            chunked = Chunk(text(keys[i]), 8 * depth, chunk);
            keys[i].order = descending ? ~chunk : chunk;
            differ |= keys[i].order ^ keys[0].order;
        }
        if (!chunked) {
            for (std::size_t i = 0; i < n; ++i) keys[i].order = 0;  // all to less
            StableSortRun(keys, keys + n, less);
            return;
        }
        if (differ != 0) break;
        if (!MayGoOn(text(keys[0]), 8 * (depth + 1))) {
            if (!onlyKey) StableSortRun(keys, keys + n, less);
            return;
        }
    }
    RadixSort(keys, scratch, n, (63 - std::countl_zero(differ)) / 8);
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first + 1;
        while (last < n && keys[last].order == keys[first].order) ++last;
        if (last - first > 1 && MayGoOn(text(keys[first]), 8 * (depth + 1)))
            SortTextRun(slots, column, texts, descending, onlyKey, keys + first, scratch,
                        last - first, depth + 1, less);
        else if (last - first > 1 && !onlyKey)
            StableSortRun(keys + first, keys + last, less);
        first = last;
    }
}

// Whether cell is a double or float cell holding a NaN.
bool IsNaNCell(const clsField& cell) {
    if (IsCellOf(cell, 'F'))
        return std::isnan(
            static_cast<const clsTField<double>&>(cell).clsTField<double>::GetValue());
    if (IsCellOf(cell, 'S'))
        return std::isnan(static_cast<const clsTField<float>&>(cell).clsTField<float>::GetValue());
    return false;
}

// -1, 0 or 1 of a against b as clsFieldValue<T>::Compare orders them, but for a NaN (nanA,
// nanB, or a value of T that is one), which comes before every other value and equals a NaN.
template <class T>
int CompareNaNFirst(const T& a, const T& b, bool nanA, bool nanB) {
    if constexpr (std::floating_point<T>) {
        nanA = nanA || std::isnan(a);
        nanB = nanB || std::isnan(b);
    }
    if (nanA || nanB) return nanA == nanB ? 0 : nanA ? -1 : 1;
    return clsFieldValue<T>::Compare(a, b);
}

// Two arrays of floating T, element by element (CompareNaNFirst), a proper prefix first.
template <class T>
int CompareFloatArrays(const clsField& x, const clsField& y) {
    const auto& a = static_cast<const clsFieldCollection<T>&>(x).Elements();
    const auto& b = static_cast<const clsFieldCollection<T>&>(y).Elements();
    for (int e = 0; e < a.Count(); ++e) {
        if (e == b.Count()) return 1;
        if (const int c = CompareNaNFirst(*a.GetItem(e), *b.GetItem(e), false, false)) return c;
    }
    return b.Count() > a.Count() ? -1 : 0;
}

// -1, 0 or 1 of x against y as CompareFields compares two cells of a column of letter, except
// that a cell of another class (a merged set's row of another table) is read into the letter's
// type by its text, and that a NaN (a value of the letter, or a cell of its own; an element of
// two arrays of doubles or floats) comes before every other value and equals another NaN: so
// rows of several tables, whatever their letters, sort by one order, and a NaN keeps one place
// in it. A formula column's cells compare by their values' ranks (CompareRanked).
int CompareInLetter(const clsField* x, const clsField* y, char letter) {
    if (!x) return y ? -1 : 0;
    if (!y) return 1;
    if (letter == '=') {
        clsOperando a;
        clsOperando b;
        RankedValue(*x, a);
        RankedValue(*y, b);
        return CompareRanked(a, b);
    }
    if ((letter == 'f' || letter == 's') && IsCellOf(*x, letter) && IsCellOf(*y, letter))
        return letter == 'f' ? CompareFloatArrays<double>(*x, *y)
                             : CompareFloatArrays<float>(*x, *y);
    if (!letter || !IsScalarLetter(letter)) return x->CompareTrusted(y);
    const bool mineOf = IsCellOf(*x, letter);
    const bool theirsOf = IsCellOf(*y, letter);
    return WithElementType(ElementLetter(letter), [&](auto type) {
        using T = typename decltype(type)::type;
        const auto value = [](const clsField& cell) -> const T& {
            return static_cast<const clsTField<T>&>(cell).clsTField<T>::GetValue();
        };
        if (mineOf && theirsOf) return CompareNaNFirst(value(*x), value(*y), false, false);
        clsTField<T> readX;
        clsTField<T> readY;
        if (!mineOf) readX.SetValueFromText(x->GetString(0), 0);
        if (!theirsOf) readY.SetValueFromText(y->GetString(0), 0);
        return CompareNaNFirst(value(mineOf ? *x : readX), value(theirsOf ? *y : readY),
                               !mineOf && IsNaNCell(*x), !theirsOf && IsNaNCell(*y));
    });
}

}  // namespace

void clsRowSet::SortSlots() {
    // 1. One key per slot, with the first key's order where it has one. A formula key computes
    // once per row, read again where rows tie.
    bool formulaKey = false;
    for (int k = 0; k < sortKeys_.Count(); ++k) {
        const int key = *sortKeys_[k];
        const int column = key > 0 ? key - 1 : -key - 1;
        formulaKey = formulaKey || tableInfo_.GetFieldTypeByColumn(column) == '=';
    }
    const clsValueHold held(formulaKey && archive_ ? archive_->GetCurrentUser() : nullptr);
    clsRow** slots = rows_.Items();
    const int n = rows_.Count();
    ++changes_;
    clsWorkMemory memory;
    SortKey* keys = memory.Array<SortKey>(2 * static_cast<std::size_t>(n));  // and scratch
    if (!keys) {
        std::qsort(slots, static_cast<std::size_t>(n), sizeof(clsRow*), SortRows);
        return;
    }
    const int key = *sortKeys_[0];
    const int column = key > 0 ? key - 1 : -key - 1;
    const bool descending = key < 0;
    bool allByOrder = true;
    bool allExact = sortKeys_.Count() == 1;
    std::uint64_t differ = 0;  // the bits in which some order differs from the first
    // The order of this row set's data rows is read as their letter says, chosen once; a
    // proxy's by the letter of its chain of row sets. The loop keeps its results in locals.
    clsRowLetters letters;
    const char ownLetter = tableInfo_.GetFieldTypeByColumn(column);
    WithKeyOrder(ownLetter, [&](auto ownOrder) {
        bool byOrders = true;
        bool exacts = allExact;
        std::uint64_t bits = 0;
        for (int slot = 0; slot < n; ++slot) {
            PrefetchAhead(slots, slot, n);
            const clsRow* row = slots[slot];
            std::uint64_t order = 0;
            bool exact = false;
            // Only a row that this row set orders ranks by its own first key.
            bool byOrder = false;
            if (row && row->GetRowSet() == this) {
                const clsField* cell = row->GetFieldByColumn(column);
                if (!row->IsProxy()) {
                    // The cell is read as the column's letter says.
                    assert(static_cast<const clsRowData*>(row)->CellsMatchLetters());
                    byOrder = cell && ownOrder(*cell, order, exact);
                } else {
                    // A cell of another letter (a merged set's row of another table) is
                    // ranked by TestRows, which reads it in the column's own letter.
                    const char* of = letters.Of(*row, column + 1);
                    const char letter = of ? of[column] : cell ? LetterOf(*cell) : 0;
                    byOrder = letter == ownLetter && cell && ownOrder(*cell, order, exact);
                }
            }
            keys[slot] = {descending ? ~order : order,
                          static_cast<std::uint32_t>(slot) | (byOrder ? 0 : SortKey::kNoOrder)};
            bits |= keys[slot].order ^ keys[0].order;
            byOrders = byOrders && byOrder;
            exacts = exacts && exact;
        }
        differ = bits;
        allByOrder = byOrders;
        allExact = exacts;
    });
    // 2. Stable: rows equal in every key keep their order. Two keys with distinct orders are
    // ranked by them; any other pair by TestRows.
    const auto less = [slots](const SortKey& a, const SortKey& b) {
        if (a.ByOrder() && b.ByOrder() && a.order != b.order) return a.order < b.order;
        return TestRows(slots[a.Slot()], slots[b.Slot()]) < 0;
    };
    if (!allByOrder) {
        std::stable_sort(keys, keys + n, less);
    } else {
        // By the orders from the highest byte in which they differ, then each run of one
        // order by the remaining keys, unless an exact first key is the only one.
        if (differ != 0)
            RadixSort(keys, keys + n, static_cast<std::size_t>(n),
                      (63 - std::countl_zero(differ)) / 8);
        // A run of texts that may go on past their 8-byte orders goes on by their next bytes,
        // the texts' places kept by slot in texts (made when first needed; the run goes to less
        // without it).
        const bool onlyKey = sortKeys_.Count() == 1;
        clsWorkMemory textMemory;
        const clsString** texts = nullptr;
        for (int first = 0; first < n && !allExact;) {
            int last = first + 1;
            while (last < n && keys[last].order == keys[first].order) ++last;
            const bool byBytes = last - first > 1 && ownLetter == 'T' &&
                                 MayGoOn(TextKey(slots, column, keys[first]), 8);
            if (byBytes && !texts)
                texts = textMemory.Array<const clsString*>(static_cast<std::size_t>(n));
            if (byBytes && texts) {
                SortTextRun(slots, column, texts, descending, onlyKey, keys + first, keys + n,
                            static_cast<std::size_t>(last - first), 1, less);
            } else if (last - first > 1) {
                StableSortRun(keys + first, keys + last, less);
            }
            first = last;
        }
    }
    // 3. The rows in their new slots: each key takes its row before any slot changes. The
    // slots are read out of order, so the reads are asked for ahead.
    constexpr int kAhead = 64;  // a read costs far more than a step
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(&slots[keys[i + kAhead].Slot()]);
        keys[i].order = reinterpret_cast<std::uintptr_t>(slots[keys[i].Slot()]);
    }
    for (int i = 0; i < n; ++i) slots[i] = reinterpret_cast<clsRow*>(keys[i].order);
}

int clsRowSet::Test(const clsRow* a, const clsRow* b) const {
    return TestRows(a, b);
}

int clsRowSet::CompareInOrder(const clsRow& a, const clsRow& b, int column) const {
    return CompareInLetter(a.GetFieldByColumn(column), b.GetFieldByColumn(column),
                           tableInfo_.GetFieldTypeByColumn(column));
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
    // 3. Key by key, each in its column's letter (a has the row set: set is a's).
    for (int k = 0; k < keys.Count(); ++k) {
        const int key = *keys[k];
        const int column = key > 0 ? key - 1 : -key - 1;
        const int order = set->CompareInOrder(*a, *b, column);
        if (order != 0) return key > 0 ? order : -order;
    }
    return 0;
}

int SortRows(const void* a, const void* b) {
    return TestRows(*static_cast<const clsRow* const*>(a), *static_cast<const clsRow* const*>(b));
}

}  // namespace tavrile
