// clsRowSetJoin.cpp
// Joins: the select with joins (the first table's select, then each "left", "right" or
// "inner" join of the from clause, then where and order by over the joined rows) and Join,
// which combines this row set with another table's rows on key fields: a merge of the two
// sides in their sort order where every key is of one scalar letter on both, else a merge per
// pair of groups of rows of one set of key letters, each group in the order of its keys' typed
// values. The join's arrays (both sides' rows, key cells and cells to copy) live in work
// memory, sized before they are filled, so that a join run again writes no fresh pages.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dorvbase/platform/Prefetch.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsUser.h"
#include "tavrile/fields/CellElements.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/FieldCompare.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsRowLetters.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsValueHold.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/rowsets/ArrayOrder.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsWorkMemory.h"

namespace tavrile {

using dorvbase::clsCStrings;
using dorvbase::clsString;

namespace {

// The join type of a word, 0 for any other word.
int JoinType(const clsString& word) {
    if (word == "left") return clsRowSet::jLeft;
    if (word == "right") return clsRowSet::jRight;
    if (word == "inner") return clsRowSet::jInner;
    return 0;
}

// One join of a select: "left|right|inner [join] Table on L=R [L=R ...]", its key fields
// joined by ",", the left ones named as the rows joined before name them (A.k), the right
// ones with the joined table's name (B.k).
struct JoinStep {
    clsRowSet::jType type;
    clsString table;
    clsString condition;  // as written, for telling
    clsString lefts;
    clsString rights;
};

constexpr std::uint32_t kNone = UINT32_MAX;  // no row of that side

// -1, 0 or 1 of two key cells of one letter, as their CompareTrusted orders them, without a
// virtual call: a scalar's values, an array's elements one by one, a proper prefix first.
using KeyCompare = int (*)(const clsField& mine, const clsField& theirs);

KeyCompare CompareOfLetter(char letter) {
    return WithElementType(ElementLetter(letter), [letter](auto type) -> KeyCompare {
        using T = typename decltype(type)::type;
        if (IsArrayLetter(letter))
            return [](const clsField& mine, const clsField& theirs) {
                return clsFieldValue<T>::CompareArrays(
                    static_cast<const clsFieldCollection<T>&>(mine).Elements(),
                    static_cast<const clsFieldCollection<T>&>(theirs).Elements());
            };
        return [](const clsField& mine, const clsField& theirs) {
            return clsFieldValue<T>::Compare(
                static_cast<const clsTField<T>&>(mine).clsTField<T>::GetValue(),
                static_cast<const clsTField<T>&>(theirs).clsTField<T>::GetValue());
        };
    });
}

// The copy of a value into a formula column of the result: none, as CopyCellValue copies
// none (the cell keeps its formula).
void KeepFormula(const clsField&, clsField&) {}

// A side of a join, read once: each row's key cells, and the cells of each row whose values
// go plainly into the result's cells, by its own columns as clsRowData::CopyFrom reads them, so
// that the merge and the copies call no row. The copy of each column is chosen once, by the
// letters of the side's cells and the result's (CellLetters.h). Throws "not enough memory" when
// its arrays cannot be had.
class BoundRows {
public:
    // rows[0, n) with their key cells, the left (mine) or right column of each key pair; their
    // values go into the result's columns from startColumn on, of letters resultLetters.
    BoundRows(const clsRow* const* rows, std::size_t n,
              const std::vector<std::pair<int, int>>& keys, bool mine,
              const clsString& resultLetters, int startColumn)
        : rows_(rows), rowCount_(n), keyCount_(keys.size()), startColumn_(startColumn) {
        // 1. Each row's key cells, and the number of cells it copies plainly: none for a
        // deleted row (CopyFrom marks the result deleted) nor for one CopyFrom converts. The
        // key letters are read where the rows' letters change: rows of one chain of row sets
        // share them, but for a missing cell.
        keys_ = keyMemory_.Array<const clsField*>(n * keyCount_);
        starts_ = startMemory_.Array<std::size_t>(n + 1);
        if (!keys_ || !starts_) throw "not enough memory";
        for (const auto& [l, r] : keys) columns_.push_back(mine ? l : r);
        shared_.assign(keyCount_, 0);
        const int lastColumn = columns_.empty() ? -1 : *std::ranges::max_element(columns_);
        std::size_t key = 0;
        std::size_t cellCount = 0;
        clsRowLetters letters;
        bool plain = false;   // the rows of the letters read last copy plainly
        bool byCell = false;  // and their key letters are read from the cells
        for (std::size_t i = 0; i < n; ++i) {
            const clsRow* row = rows[i];
            const int count = row->GetFieldsCount();
            const char* of = letters.Of(*row, count);
            const bool changed = letters.Changed();
            if (changed) {
                plain = of && CopiesPlainly(of, count, resultLetters);
                byCell = !of || lastColumn >= count;
            }
            for (std::size_t k = 0; k < keyCount_; ++k) {
                const clsField* cell = row->GetFieldByColumn(columns_[k]);
                keys_[key++] = cell;
                if (changed || byCell || !cell) NoteKeyLetter(i, k, KeyLetter(cell, of, count, k));
            }
            starts_[i] = cellCount;
            if (!row->GetDeleted() && plain) cellCount += static_cast<std::size_t>(count);
        }
        starts_[n] = cellCount;
        for (std::size_t k = 0; k < keyCount_; ++k)
            if (HasNaN(k)) shared_[k] = 0;
        // 2. The cells.
        cells_ = cellMemory_.Array<const clsField*>(cellCount);
        if (!cells_) throw "not enough memory";
        for (std::size_t i = 0, cell = 0; i < n; ++i)
            for (int j = 0; cell < starts_[i + 1]; ++j)
                cells_[cell++] = rows[i]->GetFieldByColumn(j);
    }

    const clsField* Key(std::size_t row, std::size_t k) const { return keys_[row * keyCount_ + k]; }
    // The one letter of every row's key k, a scalar's or an array's, none of them holding a
    // NaN; 0 when the rows' cells differ in letter, are formulas, or some cell equals not even
    // itself.
    char SharedLetter(std::size_t k) const { return shared_[k]; }
    // Reads each row's number of array key k (ArrayOrder), of the letter every row's key k
    // has (SharedLetter), for Orders.
    void ReadArrayOrders(std::size_t k) {
        if (orders_.empty()) orders_.resize(rowCount_ * keyCount_);
        const char letter = shared_[k];
        WithElementType(ElementLetter(letter), [&](auto type) {
            using T = typename decltype(type)::type;
            const auto elementsOf = [&](std::size_t i) -> const dorvbase::clsPCollection<T>& {
                return static_cast<const clsFieldCollection<T>*>(Key(i, k))->Elements();
            };
            // The rows' arrays lie anywhere in memory, each a chain of pointers: the memory of
            // the rows ahead is asked for a level a step, the cell 4 steps on, its slots 3, its
            // elements 2 and a text's bytes 1, so that each level has come when the next is read.
            // (Written out in the loop: g++ drops a prefetch in a call it finds pure.)
            constexpr std::size_t kStep = 4;
            constexpr int kMost = std::same_as<T, bool> ? 64 : 16;  // the most a number holds
            for (std::size_t i = 0; i < rowCount_; ++i) {
                if (i + 4 * kStep < rowCount_) __builtin_prefetch(&elementsOf(i + 4 * kStep));
                if (i + 3 * kStep < rowCount_) {
                    const auto& ahead = elementsOf(i + 3 * kStep);
                    for (int e = 0; e < std::min(ahead.Count(), kMost); e += 8)
                        __builtin_prefetch(ahead.Items() + e);
                }
                if (i + 2 * kStep < rowCount_) {
                    const auto& ahead = elementsOf(i + 2 * kStep);
                    for (int e = 0; e < std::min(ahead.Count(), kMost); ++e)
                        __builtin_prefetch(ahead.Items()[e]);
                }
                if constexpr (std::same_as<T, dorvbase::clsString>)
                    if (i + kStep < rowCount_) {
                        const auto& ahead = elementsOf(i + kStep);
                        for (int e = 0; e < std::min(ahead.Count(), kMost); ++e)
                            __builtin_prefetch(ahead.Items()[e]->Buffer());
                    }
                const auto& elements = elementsOf(i);
                const T* const* items = elements.Items();  // no empty slots
                ArrayOrder array;
                for (int e = 0, count = elements.Count(); e < count && array.Add(*items[e]); ++e) {
                }
                OrderOf& order = orders_[i * keyCount_ + k];
                order.known = array.Order(order.high, order.low) ? (array.Complete() ? 2 : 1) : 0;
            }
        });
    }
    // A row's number of an array key: known 0 when it has none, 1 when it has one, 2 when that
    // number is complete (ArrayOrder::Complete).
    struct OrderOf {
        std::uint64_t high = 0;  // the number's first 64 bits
        std::uint64_t low = 0;   // and the rest
        char known = 0;
    };
    const OrderOf& Orders(std::size_t row, std::size_t k) const {
        return orders_[row * keyCount_ + k];
    }
    // Reads each row's key letters for KeyLetters. Throws "not enough memory" when their
    // array cannot be had.
    void ReadKeyLetters() {
        keyLetters_ = keyLetterMemory_.Array<char>(rowCount_ * keyCount_);
        if (!keyLetters_) throw "not enough memory";
        clsRowLetters letters;
        for (std::size_t i = 0, key = 0; i < rowCount_; ++i) {
            const int count = rows_[i]->GetFieldsCount();
            const char* of = letters.Of(*rows_[i], count);
            for (std::size_t k = 0; k < keyCount_; ++k, ++key)
                keyLetters_[key] = KeyLetter(keys_[key], of, count, k);
        }
    }
    // The letters of a row's key cells (0 for a missing cell), keyCount of them; after
    // ReadKeyLetters.
    const char* KeyLetters(std::size_t row) const { return keyLetters_ + row * keyCount_; }

    // Row's values into target's columns from startColumn on, as target.CopyFrom(row,
    // startColumn, false) copies them: plainly when they were read, else by CopyFrom itself.
    void CopyRow(std::size_t row, clsRowData& target) const {
        const std::size_t begin = starts_[row];
        const std::size_t end = starts_[row + 1];
        if (begin == end) {
            target.CopyFrom(rows_[row], startColumn_, false);
            return;
        }
        target.SetModified();
        for (std::size_t j = begin; j < end; ++j) {
            const std::size_t column = j - begin;
            clsField* cell =
                target.clsRowData::GetFieldByColumn(startColumn_ + static_cast<int>(column));
            if (!cell) continue;
            const clsField* from = cells_[j];
            if (from && copies_[column])
                copies_[column](*from, *cell);
            else if (from)
                target.CopyCell(from, plainLetters_[column],
                                startColumn_ + static_cast<int>(column));
            else
                cell->SetValueFromText(clsString(), 0);
        }
    }

    // Asks for the memory that CopyRow(row) reads of its array cells, one link of their chains:
    // at depth 0 the cells, 1 their slots, 2 their elements, 3 a text element's bytes. A copy
    // waits on each link in turn; asked for rows ahead, a link a step, each has come.
    void Prefetch(std::size_t row, int depth) const {
        if (arrayColumns_.empty() || starts_[row] == starts_[row + 1]) return;
        for (const int column : arrayColumns_) {
            const clsField* cell = cells_[starts_[row] + static_cast<std::size_t>(column)];
            const char letter = plainLetters_[static_cast<std::size_t>(column)];
            if (!cell || (depth == 3 && letter != 't')) continue;
            if (depth == 0) {
                dorvbase::Prefetch(cell);
                continue;
            }
            const auto [slots, count] = WithElementType(ElementLetter(letter), [&](auto type) {
                using T = typename decltype(type)::type;
                const auto& elements = static_cast<const clsFieldCollection<T>*>(cell)->Elements();
                return std::pair(reinterpret_cast<const void* const*>(elements.Items()),
                                 std::min(elements.Count(), 32));
            });
            for (int e = 0; e < count; e += depth == 1 ? 8 : 1)
                dorvbase::Prefetch(depth == 1 ? slots + e
                                   : depth == 2
                                       ? slots[e]
                                       : static_cast<const clsString*>(slots[e])->Buffer());
        }
    }

private:
    // The letter of key k's cell of a row of letters of (count of them, null when the row has
    // none): 0 for a missing cell.
    char KeyLetter(const clsField* cell, const char* of, int count, std::size_t k) const {
        const int column = columns_[k];
        return !cell ? 0 : of && column < count ? of[column] : LetterOf(*cell);
    }

    // Keeps SharedLetter(k) up to date with row's key cell of letter.
    void NoteKeyLetter(std::size_t row, std::size_t k, char letter) {
        char& shared = shared_[k];
        if (row == 0)
            shared = letter != '=' ? letter : 0;
        else if (shared != letter)
            shared = 0;
    }

    // Whether key k, shared by all rows as a floating letter, holds a NaN in some row (an
    // array in some element): such a key equals not even itself. The cells are of the letter's
    // class, read directly.
    bool HasNaN(std::size_t k) const {
        const char letter = shared_[k];
        const char element = ElementLetter(letter);
        if (element != 'F' && element != 'S') return false;
        return WithElementType(element, [&](auto type) {
            using T = typename decltype(type)::type;
            if constexpr (std::floating_point<T>) {
                for (std::size_t i = 0; i < rowCount_; ++i) {
                    const clsField* cell = Key(i, k);
                    if (!IsArrayLetter(letter)) {
                        if (std::isnan(
                                static_cast<const clsTField<T>*>(cell)->clsTField<T>::GetValue()))
                            return true;
                        continue;
                    }
                    const auto& elements =
                        static_cast<const clsFieldCollection<T>*>(cell)->Elements();
                    for (int e = 0; e < elements.Count(); ++e)
                        if (std::isnan(*elements.GetItem(e))) return true;
                }
            }
            return false;
        });
    }

    // Whether rows of these letters (count of them) copy every value plainly into the result's
    // cells: those of the first letters met do when every column has a plain copy or is an
    // array of the result column's letter (which CopyCell copies), and the rows of other
    // letters go to CopyFrom.
    bool CopiesPlainly(const char* of, int count, const clsString& resultLetters) {
        if (!plainLetters_.empty())
            return plainLetters_.size() == static_cast<std::size_t>(count) &&
                   plainLetters_.compare(0, plainLetters_.size(), of, plainLetters_.size()) == 0;
        std::vector<PlainCopy> copies(static_cast<std::size_t>(count));
        std::vector<int> arrays;
        for (int j = 0; j < count; ++j) {
            const int column = startColumn_ + j;
            const char letter = column < resultLetters.Length() ? resultLetters[column] : 0;
            // An array into an array of its letter: CopyCell, null here.
            const bool array = IsArrayLetter(letter) && of[j] == letter;
            PlainCopy& copy = copies[static_cast<std::size_t>(j)];
            copy = letter == '=' ? KeepFormula : array ? nullptr : PlainCopyFor(of[j], letter);
            if (!copy && !array) return false;
            if (array) arrays.push_back(j);
        }
        copies_ = std::move(copies);
        arrayColumns_ = std::move(arrays);
        plainLetters_.assign(of, static_cast<std::size_t>(count));
        return true;
    }

    const clsRow* const* rows_;
    std::size_t rowCount_;
    std::size_t keyCount_;
    int startColumn_;
    std::vector<int> columns_;       // this side's column of each key
    std::vector<PlainCopy> copies_;  // per column of the rows read plainly
    std::string plainLetters_;       // their letters
    std::vector<int> arrayColumns_;  // their columns that CopyCell copies, arrays
    std::string shared_;             // SharedLetter per key
    std::vector<OrderOf> orders_;    // row i's array key k's number at i * keyCount_ + k
    clsWorkMemory keyMemory_;
    clsWorkMemory keyLetterMemory_;
    clsWorkMemory cellMemory_;
    clsWorkMemory startMemory_;
    const clsField** keys_ = nullptr;   // row i's key k at i * keyCount_ + k
    char* keyLetters_ = nullptr;        // its letter at the same place, once read
    const clsField** cells_ = nullptr;  // row i's cells from starts_[i] to starts_[i + 1]
    std::size_t* starts_ = nullptr;     // no cells: a row CopyFrom copies
};

// The rows of a row set set aside while its slots take result rows: owned here, destroyed
// when the join ends, however it ends. Throws "not enough memory", the rows still in the slots,
// when they cannot be set aside.
class RowsAside {
public:
    explicit RowsAside(dorvbase::clsPCollection<clsRow>& slots) {
        rows_ = memory_.Array<clsRow*>(static_cast<std::size_t>(slots.Count()));
        if (!rows_) throw "not enough memory";
        for (int slot = 0; slot < slots.Count(); ++slot)
            if (clsRow* row = slots.GetItem(slot)) rows_[count_++] = row;
        slots.Clear(false, false);
    }
    ~RowsAside() { DeleteRowsInOrder(rows_, count_); }
    RowsAside(const RowsAside&) = delete;
    RowsAside& operator=(const RowsAside&) = delete;

    const clsRow* const* Rows() const { return rows_; }
    std::size_t Count() const { return count_; }

private:
    clsWorkMemory memory_;
    clsRow** rows_ = nullptr;
    std::size_t count_ = 0;
};

// The merge of two sides in key order: each run of equal keys on the other side is read again
// only for rows with the same key. meet(l, r) for each pair of rows that meet, in the order of
// the leading side (the right one for a right join), or with kNone for a row of the leading
// side that meets none where the type keeps it.
template <class Compare, class Meet>
void MergeSides(clsRowSet::jType type, std::uint32_t mine, std::uint32_t others, Compare compare,
                Meet meet) {
    std::uint32_t start = 0;
    if (type == clsRowSet::jRight) {
        for (std::uint32_t r = 0; r < others; ++r) {
            while (start < mine && compare(start, r) < 0) ++start;
            std::uint32_t k = start;
            for (; k < mine && compare(k, r) == 0; ++k) meet(k, r);
            if (k == start) meet(kNone, r);
        }
    } else {
        for (std::uint32_t l = 0; l < mine; ++l) {
            while (start < others && compare(l, start) > 0) ++start;
            std::uint32_t k = start;
            for (; k < others && compare(l, k) == 0; ++k) meet(l, k);
            if (k == start && type == clsRowSet::jLeft) meet(l, kNone);
        }
    }
}

// ---------------------------------------------------------------- keys of several types

// The pairs of rows whose keys are not of one scalar letter on both sides are found group by
// group: the rows of a side fall into groups of one value type per key (the element type's
// upper-case letter; a formula's value a number "F", a text "T" or a date "D"; 0 for a missing
// key cell), and each pair of groups compares each key in one domain its two types choose, so
// that every element becomes a value of that domain (an atom) once and the groups sort and merge
// on them.
enum class Domain { kNumber, kText, kMoney, kDate };

// The domain two value types compare in, as FieldCompare compares them: money with money and a
// char with a char (by its code) in their own order, any other pair in the kind of values
// (ValueOrder.h) the two meet in.
Domain DomainOf(char x, char y) {
    if (x == y && x == 'C') return Domain::kMoney;
    if (x == y && x == 'H') return Domain::kNumber;
    const auto kind = [](char type) {
        return type == 'T' || type == 'H' ? ValueKind::kText
               : type == 'D'              ? ValueKind::kDay
                                          : ValueKind::kNumber;
    };
    switch (MeetingKind(kind(x), kind(y))) {
        case ValueKind::kText:
            return Domain::kText;
        case ValueKind::kDay:
            return Domain::kDate;
        default:
            return Domain::kNumber;
    }
}

// The value types of a side's keys, row by row, with its formula keys computed once.
class SideKeys {
public:
    static constexpr std::uint32_t kNotComputed = UINT32_MAX;

    SideKeys(const BoundRows& side, std::uint32_t n, std::size_t keyCount)
        : side_(side),
          keyCount_(keyCount),
          types_(n * keyCount),
          computed_(n * keyCount, kNotComputed) {
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < keyCount; ++k) {
                const clsField* cell = side.Key(i, k);
                const char letter = side.KeyLetters(i)[k];
                char& type = types_[i * keyCount + k];
                if (!cell || !letter) {
                    type = 0;
                } else if (letter != '=') {
                    type = ElementLetter(letter);
                } else {
                    computed_[i * keyCount + k] = static_cast<std::uint32_t>(values_.size());
                    clsOperando& value = values_.emplace_back();
                    static_cast<const clsTFormulaField<clsString>&>(*cell).GetFormulaValue(value);
                    type = value.WithOrderValue([](const auto& v) {
                        using V = std::remove_cvref_t<decltype(v)>;
                        return std::same_as<V, Number> ? 'F' : std::same_as<V, Day> ? 'D' : 'T';
                    });
                }
            }
    }

    // The value types of row's keys, keyCount of them.
    const char* Types(std::uint32_t row) const { return &types_[row * keyCount_]; }

    // use(value) for each element of row's key k in order: a scalar's one value, an array's
    // elements, a formula's value as the rule reads it.
    template <class Use>
    void ForEachElement(std::uint32_t row, std::size_t k, Use&& use) const {
        const std::uint32_t computed = computed_[row * keyCount_ + k];
        if (computed != kNotComputed) {
            values_[computed].WithOrderValue(use);
            return;
        }
        WithElements(*side_.Key(row, k), side_.KeyLetters(row)[k], kEveryElement, use);
    }

private:
    const BoundRows& side_;
    std::size_t keyCount_;
    std::vector<char> types_;              // row i's key k at i * keyCount_ + k
    std::vector<std::uint32_t> computed_;  // its entry of values_, or kNotComputed
    std::deque<clsOperando> values_;       // the formula keys' values
};

// Sorts [first, last) by less: by std::sort, or where mixed says that less may be no strict
// weak order (two decimals apart, each equal to one double: money or texts beside doubles) by
// std::stable_sort, which never reads past the range whatever less says.
template <class It, class Less>
void SortBy(It first, It last, Less less, bool mixed) {
    if (mixed)
        std::stable_sort(first, last, less);
    else
        std::sort(first, last, less);
}

// One key of a group's rows as atoms of a domain (A: Number, a text's address, money or a
// date), each row's elements in order.
class KeyAtoms {
public:
    virtual ~KeyAtoms() = default;
    // -1, 0 or 1 of row i's atoms against row j's of other (of the same domain), element by
    // element, a proper prefix first.
    virtual int Compare(std::size_t i, const KeyAtoms& other, std::size_t j) const = 0;
    // Sorts rows (of this key) by this key alone, unless they are in that order already.
    virtual void SortRows(std::vector<std::uint32_t>& rows) const = 0;
    // Whether row i's key holds or reads as a NaN: it equals nothing.
    bool HasNaN(std::size_t i) const { return nan_[i] != 0; }
    // Whether the atoms hold decimals and floating values both (see SortBy).
    bool Mixed() const { return decimals_ && floatings_; }

protected:
    std::vector<char> nan_;   // per row
    bool decimals_ = false;   // a Number atom of Number::Kind::kDecimal
    bool floatings_ = false;  // one of Number::Kind::kFloating
};

template <class A>
class KeyAtomsOf final : public KeyAtoms {
public:
    // Key k of side's rows[0, n), whose partner type (the other group's) is partner.
    KeyAtomsOf(const SideKeys& side, const std::uint32_t* rows, std::size_t n, std::size_t k,
               char partner)
        : partner_(partner) {
        starts_.reserve(n + 1);
        nan_.reserve(n);
        atoms_.reserve(n);  // most keys are scalars: one atom a row
        for (std::size_t i = 0; i < n; ++i) {
            starts_.push_back(static_cast<std::uint32_t>(atoms_.size()));
            nanRow_ = false;
            side.ForEachElement(rows[i], k, [&](const auto& value) { Add(value); });
            nan_.push_back(nanRow_);
            single_ = single_ && atoms_.size() == i + 1;
        }
        starts_.push_back(static_cast<std::uint32_t>(atoms_.size()));
    }

    int Compare(std::size_t i, const KeyAtoms& other, std::size_t j) const override {
        const auto& theirs = static_cast<const KeyAtomsOf&>(other);
        const A* a = atoms_.data() + starts_[i];
        const A* b = theirs.atoms_.data() + theirs.starts_[j];
        const std::size_t na = starts_[i + 1] - starts_[i];
        const std::size_t nb = theirs.starts_[j + 1] - theirs.starts_[j];
        for (std::size_t e = 0; e < na; ++e) {
            if (e == nb) return 1;
            if (const int c = CompareAtoms(a[e], b[e])) return c;
        }
        return nb > na ? -1 : 0;
    }

    void SortRows(std::vector<std::uint32_t>& rows) const override {
        if (!single_) {
            const auto less = [this](std::uint32_t a, std::uint32_t b) {
                return Compare(a, *this, b) < 0;  // final: no virtual call
            };
            if (std::is_sorted(rows.begin(), rows.end(), less)) return;
            if constexpr (std::same_as<A, Number>)
                SortByLeadingPlaces(rows);
            else
                SortBy(rows.begin(), rows.end(), less, Mixed());
            return;
        }
        // One atom a row, row i's at i: sorted beside their rows, in one array.
        const auto less = [this](std::uint32_t a, std::uint32_t b) {
            return CompareAtoms(atoms_[a], atoms_[b]) < 0;
        };
        if (std::is_sorted(rows.begin(), rows.end(), less)) return;
        std::vector<std::pair<A, std::uint32_t>> sorted;
        sorted.reserve(rows.size());
        for (const std::uint32_t row : rows) sorted.emplace_back(atoms_[row], row);
        SortBy(
            sorted.begin(), sorted.end(),
            [](const auto& a, const auto& b) { return CompareAtoms(a.first, b.first) < 0; },
            Mixed());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = sorted[i].second;
    }

private:
    // Sorts rows of several numbers by the places of their first two (NumberPlace, 0 for none:
    // a proper prefix first), which most rows differ in, and by Compare where those are equal.
    // The second place counts only where equal first places mean equal first numbers.
    void SortByLeadingPlaces(std::vector<std::uint32_t>& rows) const {
        struct Placed {
            std::uint64_t first;
            std::uint64_t second;
            std::uint32_t row;
        };
        const bool ownPlaces = std::all_of(rows.begin(), rows.end(), [this](std::uint32_t row) {
            return starts_[row] == starts_[row + 1] || HasOwnPlace(atoms_[starts_[row]]);
        });
        std::vector<Placed> placed;
        placed.reserve(rows.size());
        for (const std::uint32_t row : rows) {
            const std::uint32_t begin = starts_[row];
            const std::uint32_t count = starts_[row + 1] - begin;
            placed.push_back({count > 0 ? NumberPlace(atoms_[begin]) : 0,
                              ownPlaces && count > 1 ? NumberPlace(atoms_[begin + 1]) : 0, row});
        }
        SortBy(
            placed.begin(), placed.end(),
            [this](const Placed& a, const Placed& b) {
                if (a.first != b.first) return a.first < b.first;
                if (a.second != b.second) return a.second < b.second;
                return Compare(a.row, *this, b.row) < 0;
            },
            Mixed());
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = placed[i].row;
    }

    static int CompareAtoms(const A& a, const A& b) {
        if constexpr (std::same_as<A, Number>) {
            const std::partial_ordering c = CompareNumbers(a, b);  // no NaN here
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        } else if constexpr (std::same_as<A, const clsString*>) {
            return clsFieldValue<clsString>::Compare(*a, *b);
        } else if constexpr (std::same_as<A, Day>) {
            return a.days < b.days ? -1 : a.days > b.days ? 1 : 0;
        } else {
            return clsFieldValue<A>::Compare(a, b);
        }
    }

    // The atom of one element of type T (an element type, or a formula's value as the rule
    // reads it): a value of another kind read into the domain as the rule reads it
    // (FieldCompare.h), a char against a char by its code.
    template <class T>
    void Add(const T& value) {
        if constexpr (std::same_as<A, const clsString*>) {
            if constexpr (std::same_as<T, clsString>)
                atoms_.push_back(&value);
            else if constexpr (std::same_as<T, char>)
                atoms_.push_back(&texts_.emplace_back(clsFieldValue<char>::TextForm(value)));
            else
                assert(false);  // DomainOf gives no other pair
        } else if constexpr (std::same_as<A, dorvbase::clsCurrency>) {
            if constexpr (std::same_as<T, A>)
                atoms_.push_back(value);
            else
                assert(false);
        } else {
            if constexpr (std::same_as<A, Number> && std::same_as<T, char>) {
                if (partner_ == 'H') {
                    Append(Number::Integer(value));
                    return;
                }
            }
            WithRuleValue(value, [this](const auto& v) {
                if constexpr (std::same_as<A, Number>)
                    Append(AsNumber(v));
                else if constexpr (requires { AsDay(v); })
                    atoms_.push_back(AsDay(v));
                else
                    assert(false);
            });
        }
    }

    void Append(const Number& number) {
        nanRow_ =
            nanRow_ || (number.kind == Number::Kind::kFloating && std::isnan(number.floating));
        decimals_ = decimals_ || number.kind == Number::Kind::kDecimal;
        floatings_ = floatings_ || number.kind == Number::Kind::kFloating;
        atoms_.push_back(number);
    }

    char partner_;
    bool nanRow_ = false;   // the row being read holds a NaN
    bool single_ = true;    // every row has one atom
    std::vector<A> atoms_;  // row i's from starts_[i] to starts_[i + 1]
    std::vector<std::uint32_t> starts_;
    std::deque<clsString> texts_;  // chars' texts, where atoms_ points
};

// The rows of a group of a join's side with the keys a pair of groups compares, in key order;
// rows with a NaN key are left out, as they meet no row.
class GroupKeys {
public:
    // rows[0, n) of side, of value types types, against a group of value types partner; the
    // keys where both have a cell.
    GroupKeys(const SideKeys& side, const std::uint32_t* rows, std::size_t n, const char* types,
              const char* partner, std::size_t keyCount)
        : rows_(rows) {
        for (std::size_t k = 0; k < keyCount; ++k) {
            if (!types[k] || !partner[k]) continue;
            const auto make = [&](auto atom) {
                using A = typename decltype(atom)::type;
                keys_.push_back(std::make_unique<KeyAtomsOf<A>>(side, rows, n, k, partner[k]));
            };
            switch (DomainOf(types[k], partner[k])) {
                case Domain::kNumber:
                    make(std::type_identity<Number>{});
                    break;
                case Domain::kText:
                    make(std::type_identity<const clsString*>{});
                    break;
                case Domain::kMoney:
                    make(std::type_identity<dorvbase::clsCurrency>{});
                    break;
                case Domain::kDate:
                    make(std::type_identity<Day>{});
                    break;
            }
        }
        for (std::uint32_t i = 0; i < n; ++i)
            if (std::none_of(keys_.begin(), keys_.end(),
                             [i](const auto& key) { return key->HasNaN(i); }))
                order_.push_back(i);
        // A side is in the order of its letters: a key read in a domain of the same order
        // (a date key met by a text) finds its rows sorted already.
        if (keys_.size() == 1) {
            keys_[0]->SortRows(order_);
            return;
        }
        const auto less = [this](std::uint32_t a, std::uint32_t b) {
            return CompareRows(a, *this, b) < 0;
        };
        const bool mixed =
            std::any_of(keys_.begin(), keys_.end(), [](const auto& key) { return key->Mixed(); });
        if (!std::is_sorted(order_.begin(), order_.end(), less))
            SortBy(order_.begin(), order_.end(), less, mixed);
    }

    std::size_t Count() const { return order_.size(); }
    // The side's row at place x of the key order.
    std::uint32_t Row(std::size_t x) const { return rows_[order_[x]]; }
    // -1, 0 or 1 of the keys at place x against those at place y of other, the other side's
    // group of the same pair.
    int Compare(std::size_t x, const GroupKeys& other, std::size_t y) const {
        return CompareRows(order_[x], other, other.order_[y]);
    }

private:
    int CompareRows(std::size_t i, const GroupKeys& other, std::size_t j) const {
        for (std::size_t q = 0; q < keys_.size(); ++q)
            if (const int c = keys_[q]->Compare(i, *other.keys_[q], j)) return c;
        return 0;
    }

    const std::uint32_t* rows_;
    std::vector<std::unique_ptr<KeyAtoms>> keys_;  // per key both groups have
    std::vector<std::uint32_t> order_;             // the rows without NaN, in key order
};

// The rows of side in groups of one set of value types: their indices, grouped.
std::vector<std::uint32_t> ByValueTypes(const SideKeys& side, std::uint32_t n,
                                        std::size_t keyCount) {
    std::vector<std::uint32_t> rows(n);
    std::iota(rows.begin(), rows.end(), 0u);
    const auto differ = [&](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(side.Types(a), side.Types(b), keyCount);
    };
    // Most sides are one group.
    if (std::all_of(rows.begin(), rows.end(), [&](std::uint32_t i) { return differ(0, i) == 0; }))
        return rows;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return differ(a, b) < 0; });
    return rows;
}

// The pairs of rows whose keys compare equal by FieldCompare's rule, no NaN among them, for
// sides whose key letters are not one and the same: each group of one set of value types on
// one side merged with each on the other, both in the order of their keys' atoms. A key cell
// missing on both sides is equal; on one side only, the groups meet nowhere. A pair is its
// leading side's row (the right one for a right join) times 2^32 plus the other's, and the
// pairs are in that order.
std::vector<std::uint64_t> EqualPairs(const SideKeys& ours, std::uint32_t mine,
                                      const SideKeys& theirs, std::uint32_t others,
                                      std::size_t keyCount, bool rightLeads) {
    std::vector<std::uint64_t> pairs;
    const auto add = [&](std::uint32_t l, std::uint32_t r) {
        pairs.push_back(rightLeads ? std::uint64_t{r} << 32 | l : std::uint64_t{l} << 32 | r);
    };
    const std::vector<std::uint32_t> lefts = ByValueTypes(ours, mine, keyCount);
    const std::vector<std::uint32_t> rights = ByValueTypes(theirs, others, keyCount);
    // The end of the group that starts at rows[first].
    const auto groupEnd = [keyCount](const SideKeys& side, const std::vector<std::uint32_t>& rows,
                                     std::size_t first) {
        std::size_t last = first + 1;
        while (last < rows.size() &&
               std::memcmp(side.Types(rows[first]), side.Types(rows[last]), keyCount) == 0)
            ++last;
        return last;
    };
    for (std::size_t l0 = 0, l1 = 0; l0 < lefts.size(); l0 = l1) {
        l1 = groupEnd(ours, lefts, l0);
        const char* a = ours.Types(lefts[l0]);
        for (std::size_t r0 = 0, r1 = 0; r0 < rights.size(); r0 = r1) {
            r1 = groupEnd(theirs, rights, r0);
            const char* b = theirs.Types(rights[r0]);
            bool meet = true;
            for (std::size_t k = 0; k < keyCount; ++k) meet = meet && (a[k] != 0) == (b[k] != 0);
            if (!meet) continue;
            // Both groups in key order, merged.
            const GroupKeys left(ours, &lefts[l0], l1 - l0, a, b, keyCount);
            const GroupKeys right(theirs, &rights[r0], r1 - r0, b, a, keyCount);
            std::size_t start = 0;
            for (std::size_t i = 0; i < left.Count(); ++i) {
                while (start < right.Count() && left.Compare(i, right, start) > 0) ++start;
                for (std::size_t j = start; j < right.Count() && left.Compare(i, right, j) == 0;
                     ++j)
                    add(left.Row(i), right.Row(j));
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// meet(l, r) for each pair, as MergeSides meets them: in the order of the leading side, with
// kNone for a row of the leading side that meets none where the type keeps it.
template <class Meet>
void MeetPairs(clsRowSet::jType type, std::uint32_t mine, std::uint32_t others,
               const std::vector<std::uint64_t>& pairs, Meet meet) {
    const bool rightLeads = type == clsRowSet::jRight;
    const std::uint32_t leading = rightLeads ? others : mine;
    std::size_t p = 0;
    for (std::uint32_t x = 0; x < leading; ++x) {
        const std::size_t first = p;
        for (; p < pairs.size() && pairs[p] >> 32 == x; ++p) {
            const auto y = static_cast<std::uint32_t>(pairs[p]);
            rightLeads ? meet(y, x) : meet(x, y);
        }
        if (p == first && type != clsRowSet::jInner) rightLeads ? meet(kNone, x) : meet(x, kNone);
    }
}

// The columns of the joined rows (shape's, each table's after the end of the one before, ends)
// that a join's select list names, each with its element: "*" every column; an item with its
// table's name (A.k) that column; a name without one (k) that column of every table that has
// it. False, with why, for an item that names none.
bool ListedColumns(const clsString& list, const clsRowSet& shape,
                   const std::vector<const clsRowSet*>& tables, const std::vector<int>& ends,
                   std::vector<int>& columns, std::vector<int>& elements, clsString& why) {
    if (list == "*") {
        for (int column = 0; column < shape.GetFieldsCount(); ++column) {
            columns.push_back(column);
            elements.push_back(0);
        }
        return true;
    }
    dorvbase::clsStrings items;
    SplitOutsideProtected(list, ',', items);
    for (int i = 0; i < items.Count(); ++i) {
        clsString name;
        int element = 0;
        if (!ReadSelectItem(items.GetString(i), name, element)) {
            why = "no column " + items.GetString(i);
            return false;
        }
        const std::size_t before = columns.size();
        if (const int column = shape.GetLocalFieldColumn(name); column >= 0) {
            columns.push_back(column);
        } else if (name.FindChar('.') < 0) {
            for (std::size_t t = 0; t < tables.size(); ++t)
                if (const int own = tables[t]->GetLocalFieldColumn(name); own >= 0)
                    columns.push_back((t == 0 ? 0 : ends[t - 1]) + own);
        }
        if (columns.size() == before) {
            why = "no field " + name;
            return false;
        }
        elements.resize(columns.size(), element);
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- select with joins

int clsRowSet::SelectWithJoins(const clsString& table, const clsString& joinText,
                               const dorvbase::clsStrings& clauses, bool firstOnly) {
    // 1. The joins read whole: [left|right|inner] [join] Table on L=R L=R ..., each table
    // found.
    const clsRowSet* first = FindTable(table);
    if (!first) return Refuse(table + ": no such table");
    std::vector<const clsRowSet*> tables{first};
    std::vector<JoinStep> steps;
    clsCStrings words;
    words.SetText(joinText, ' ', true);
    const auto word = [&](int i) { return i < words.Count() ? *words[i] : clsString(); };
    for (int i = 0; i < words.Count();) {
        const clsString kind = word(i++);
        const int type = JoinType(kind);
        if (type == 0)
            return Refuse("from " + table + " " + joinText + ": " + kind +
                          " where left, right or inner belongs");
        if (word(i) == "join") ++i;
        JoinStep step{static_cast<jType>(type), word(i++), clsString(), clsString(), clsString()};
        if (word(i++) != "on") {
            Refuse("join " + step.table + ": no on after the table");
            return -3;
        }
        for (; i < words.Count() && JoinType(word(i)) == 0; ++i) {
            const clsString pair = word(i);
            const int equals = pair.FindChar('=');
            step.condition.Append(pair, " ");
            if (equals <= 0 || equals + 1 == pair.Length() || pair.FindChar('=', equals + 1) >= 0 ||
                pair.FindChar(',') >= 0)
                return Refuse("join " + step.table + " on " + pair + ": no key pair Left=Right");
            step.lefts.Append(pair.xLeft(equals), ",");
            step.rights.Append(pair.xMid(equals + 1), ",");
        }
        if (step.condition.IsEmpty()) return Refuse("join " + step.table + " on: no key pair");
        const clsRowSet* joined = FindTable(step.table);
        if (!joined) return Refuse(step.table + ": no such table");
        tables.push_back(joined);
        steps.push_back(step);
    }
    // 2. The joined rows' columns, each table's named after it (A.k), before any row: each key
    // a column of the tables joined before (left) or of its joined table (right), the select
    // list, the where and the order by read against them.
    clsRowSet shape(archive_, nullptr);
    const StatementText shapeTells(shape, statement_);
    std::vector<int> ends;  // per table, the end of its columns
    clsString names;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const clsString prefix = (t == 0 ? table : steps[t - 1].table) + ".";
        for (int column = 0; column < tables[t]->GetFieldsCount(); ++column) {
            names.Append(prefix + tables[t]->GetFieldName(column), ",");
            shape.tableInfo_.fieldTypes.AddChar(tables[t]->GetFieldTypeByColumn(column));
        }
        ends.push_back(shape.tableInfo_.fieldTypes.Length());
    }
    shape.tableInfo_.SetFieldNames(names);
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const JoinStep& step = steps[s];
        const clsString prefix = step.table + ".";
        clsCStrings lefts(step.lefts, ',');
        clsCStrings rights(step.rights, ',');
        for (int k = 0; k < lefts.Count(); ++k) {
            const int left = shape.GetLocalFieldColumn(*lefts[k]);
            const clsString& right = *rights[k];
            if (left < 0 || left >= ends[s])
                return Refuse("join " + step.table + " on " + step.condition + ": no field " +
                              *lefts[k] + " before the join");
            if (!right.Is(prefix, dorvbase::scStartsWith) ||
                tables[s + 1]->GetLocalFieldColumn(right.xMid(prefix.Length())) < 0)
                return Refuse("join " + step.table + " on " + step.condition + ": no field " +
                              right);
        }
    }
    std::vector<int> columns;
    std::vector<int> elements;
    const clsString list = Clause(clauses, "select ");
    clsString why;
    if (!ListedColumns(list, shape, tables, ends, columns, elements, why))
        return Refuse("select " + list + ": " + why);
    const clsString where = Clause(clauses, "where ");
    const clsString order = Clause(clauses, "order by ");
    if (!shape.AddFiltered(where, false, false, true) || !shape.ReadsOrder(order)) return -1;

    // 3. The first table alone; having filters it and names its columns unprefixed.
    dorvbase::clsStrings alone;
    alone.AddString(clsString("select "), clsString("*"), false, false);
    alone.AddString(clsString("from "), table, false, false);
    const clsString having = Clause(clauses, "having ");
    if (!having.IsEmpty()) alone.AddString(clsString("where "), having, false, false);
    if (Select(alone, false, firstOnly) < 0) return -1;
    tableInfo_.AddPrefix(table + ".");
    // 4. Each join, then where and order by over the joined rows.
    for (const JoinStep& step : steps) {
        // A step that fails has told why.
        if (Join(step.type, "*", step.lefts, step.rights, step.table) < 0) {
            Clear();
            return -1;
        }
    }
    if (!AddFiltered(where, false, firstOnly, true)) {
        Clear();
        return -1;
    }
    Sort(order);
    // 5. The listed columns, found by their names among the joined rows' ("*" keeps them all).
    if (list == "*") return rows_.Count();
    for (int& column : columns) {
        const clsString name = shape.GetFieldName(column);
        column = GetLocalFieldColumn(name);
        if (column < 0) {
            Clear();
            return Refuse("select " + list + ": no field " + name);
        }
    }
    KeepColumns(columns, elements);
    return rows_.Count();
}

void clsRowSet::KeepColumns(const std::vector<int>& columns, const std::vector<int>& elements) {
    // 1. Every column in its place at its first element: nothing to do.
    const int count = GetFieldsCount();
    bool same = static_cast<int>(columns.size()) == count;
    for (std::size_t i = 0; same && i < columns.size(); ++i)
        same = columns[i] == static_cast<int>(i) && elements[i] == 0;
    if (same) return;
    // 2. Where a column goes, each formula column kept shows its value as a text, read now
    // while the columns it reads are there.
    std::vector<char> listed(static_cast<std::size_t>(count), 0);
    for (const int column : columns) listed[static_cast<std::size_t>(column)] = 1;
    std::vector<int> frozen;  // those formula columns, in column order
    if (std::find(listed.begin(), listed.end(), 0) != listed.end())
        for (int column = 0; column < count; ++column)
            if (listed[static_cast<std::size_t>(column)] && GetFieldTypeByColumn(column) == '=')
                frozen.push_back(column);
    const ShownTexts shown = frozen.empty() ? ShownTexts{} : FormulaTexts(frozen);
    // 3. The listed columns' definition.
    const std::string letters = tableInfo_.fieldTypes.c_str();
    std::vector<int> mapped;
    for (int i = 0; i < selectMap_.Count(); ++i) mapped.push_back(*selectMap_[i]);
    clsString names;
    dorvbase::clsStrings formulas;
    clsString types;
    selectMap_.Clear(true, false);
    arrayIndexes_.Clear(true, false);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int column = columns[i];
        const clsString name = GetFieldName(column);
        const bool computed = std::binary_search(frozen.begin(), frozen.end(), column);
        const char letter = letters[static_cast<std::size_t>(column)];
        names.Append(name, ",");
        types.AddChar(computed ? 'T' : letter);
        if (letter == '=' && !computed)
            formulas.SetString(name, tableInfo_.formulas.GetString(name));
        selectMap_.cAdd(column < static_cast<int>(mapped.size()) ? mapped[column] : -1, 1);
        arrayIndexes_.cAdd(elements[i], 1);
    }
    // 4. Each row anew with the listed cells, in the rows' order.
    const RowsAside old(rows_);
    tableInfo_.SetFieldNames(names);
    tableInfo_.fieldTypes = types;
    tableInfo_.formulas = formulas;
    if (!ReserveSlots(static_cast<int>(old.Count()))) throw "not enough memory";
    for (std::size_t r = 0; r < old.Count(); ++r) {
        const clsRow& from = *old.Rows()[r];
        clsRowData* row = NewResultRow();
        if (!row) throw "not enough memory";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int column = columns[i];
            const auto at = std::lower_bound(frozen.begin(), frozen.end(), column);
            if (at == frozen.end() || *at != column) {
                row->CopyCell(from.GetFieldByColumn(column),
                              letters[static_cast<std::size_t>(column)], static_cast<int>(i));
                continue;
            }
            // Row r's text of that formula column.
            const std::size_t k = r * frozen.size() + static_cast<std::size_t>(at - frozen.begin());
            const std::size_t start = k == 0 ? 0 : shown.ends[k - 1];
            row->SetTextFieldByColumn(
                static_cast<int>(i),
                clsString(shown.texts.data() + start, static_cast<int>(shown.ends[k] - start)), 0);
        }
        if (from.GetDeleted()) row->SetDeleted();
    }
    First();
}

// ---------------------------------------------------------------- join

int clsRowSet::Join(jType type, const clsString& selectList, const clsString& leftFields,
                    const clsString& rightFields, const clsString& table) {
    // The key lists, this row set in key order, the joined table's rows in key order: its
    // select and its sort read from the names as they are, built into no statement text, so
    // that a key may be named as a keyword is (B.Where).
    // Each formula key is read for the sorts of both sides and again for the merge.
    const clsValueHold held(archive_->GetCurrentUser());
    clsCStrings lefts;
    clsCStrings rights;
    const clsString prefix = table + ".";
    clsRowSet joined(archive_, nullptr);
    try {
        lefts.SetText(leftFields, ',', true);
        rights.SetText(rightFields, ',', true);
        if (lefts.Count() != rights.Count()) {
            Clear();
            return Refuse("join " + table + ": " + leftFields + " and " + rightFields +
                          " do not pair");
        }
        if (!Sort(leftFields)) {
            Clear();
            return Refuse("join " + table + ": " + leftFields + " names no column joined");
        }
        clsString order;
        for (int k = 0; k < rights.Count(); ++k)
            order.Append(rights[k]->Is(prefix, dorvbase::scStartsWith)
                             ? rights[k]->xMid(prefix.Length())
                             : *rights[k],
                         ",");
        dorvbase::clsStrings clauses;
        clauses.AddString(clsString("select "), selectList.Replace(prefix, clsString::sEmpty),
                          false, false);
        clauses.AddString(clsString("from "), table, false, false);
        // A table passed through to its database is sent the statement as text.
        joined.query_ = "select " + clauses.GetString(0) + " from " + table + " order by " + order;
        const clsVariableLevel level(archive_->GetCurrentUser());
        if (joined.Select(clauses, false, false) < 0) {
            Clear();
            return Refuse("join " + table + ": " + archive_->GetLastError());
        }
        // A right key that the table lacks joins no row: 0, as a key missing below.
        if (!joined.Sort(order)) {
            Clear();
            return 0;
        }
    } catch (...) {
        Clear();
        return Refuse("join " + table + ": " + CaughtText());
    }

    try {
        clsRowSet* right = &joined;
        // The joined table's columns get its prefix.
        right->tableInfo_.AddPrefix(prefix);
        // A formula key of this row set's own rows (a join result joined again) computes its
        // value for each row now, while the rows are in their slots, and holds it until the
        // join ends (a sort of fewer than two rows read none); a view's rows stay in their
        // table's slots.
        for (int k = 0; k < lefts.Count(); ++k) {
            const int column = GetLocalFieldColumn(*lefts[k]);
            if (GetFieldTypeByColumn(column) != '=') continue;
            clsOperando value;
            for (int slot = 0; slot < rows_.Count(); ++slot)
                if (const clsRow* row = rows_.GetItem(slot); row && row->GetKey() == row)
                    ReadRowVariable(column, slot, value);
        }
        // The result's formula columns compute the formulas of the columns they come from,
        // over the result's rows, whose columns carry the names those formulas read.
        const int leftColumns = GetFieldsCount();
        for (int column = 0; column < leftColumns; ++column)
            if (GetFieldTypeByColumn(column) == '=')
                tableInfo_.formulas.SetString(GetFieldName(column), ShownFormula(column));
        joined_ = true;
        // This row set's rows aside until the end.
        DetachProxies(nullptr);
        const RowsAside left(rows_);
        // The joined columns after this row set's own.
        for (int column = 0; column < right->GetFieldsCount(); ++column) {
            const char letter = right->GetFieldTypeByColumn(column);
            AddField(right->GetFieldName(column), letter, clsString::sEmpty, false);
            if (letter == '=')
                tableInfo_.formulas.SetString(right->GetFieldName(column),
                                              right->ShownFormula(column));
        }
        // The key columns on both sides.
        std::vector<std::pair<int, int>> keys;
        for (int k = 0; k < lefts.Count(); ++k) {
            const int l = GetLocalFieldColumn(*lefts[k]);
            const int r = right->GetLocalFieldColumn(*rights[k]);
            if (l < 0 || r < 0) {
                Clear();
                return 0;
            }
            keys.emplace_back(l, r);
        }
        // Both sides' rows with their key cells and their cells to copy, read once.
        clsWorkMemory othersMemory;
        const clsRow** others =
            othersMemory.Array<const clsRow*>(static_cast<std::size_t>(right->rows_.Count()));
        if (!others) throw "not enough memory";
        std::uint32_t otherCount = 0;
        for (int slot = 0; slot < right->rows_.Count(); ++slot)
            if (const clsRow* row = right->rows_.GetItem(slot)) others[otherCount++] = row;
        const auto mineCount = static_cast<std::uint32_t>(left.Count());
        const clsString& letters = tableInfo_.fieldTypes;
        BoundRows ours(left.Rows(), mineCount, keys, true, letters, 0);
        BoundRows theirs(others, otherCount, keys, false, letters, leftColumns);
        // Keys of one letter on both sides, no NaN among them, meet in the sort order of both
        // (arrays element by element); other keys compare in another order, so their pairs are
        // found group by group.
        bool aligned = true;
        for (std::size_t k = 0; k < keys.size(); ++k)
            aligned =
                aligned && ours.SharedLetter(k) && ours.SharedLetter(k) == theirs.SharedLetter(k);
        std::vector<std::uint64_t> pairs;
        if (!aligned) {
            ours.ReadKeyLetters();
            theirs.ReadKeyLetters();
            const SideKeys ourKeys(ours, mineCount, keys.size());
            const SideKeys theirKeys(theirs, otherCount, keys.size());
            pairs =
                EqualPairs(ourKeys, mineCount, theirKeys, otherCount, keys.size(), type == jRight);
        }
        // An array key compares by its numbers first (ArrayOrder), read once per row.
        std::vector<KeyCompare> compares;
        std::vector<char> arrays;
        for (std::size_t k = 0; aligned && k < keys.size(); ++k) {
            compares.push_back(CompareOfLetter(ours.SharedLetter(k)));
            arrays.push_back(IsArrayLetter(ours.SharedLetter(k)));
            if (!arrays.back()) continue;
            ours.ReadArrayOrders(k);
            theirs.ReadArrayOrders(k);
        }
        const auto compare = [&](std::size_t l, std::size_t r) {
            for (std::size_t k = 0; k < keys.size(); ++k) {
                if (arrays[k]) {
                    const BoundRows::OrderOf& a = ours.Orders(l, k);
                    const BoundRows::OrderOf& b = theirs.Orders(r, k);
                    if (a.known && b.known) {
                        if (a.high != b.high) return a.high < b.high ? -1 : 1;
                        if (a.low != b.low) return a.low < b.low ? -1 : 1;
                        if (a.known == 2 && b.known == 2) continue;
                    }
                }
                if (const int c = compares[k](*ours.Key(l, k), *theirs.Key(r, k))) return c;
            }
            return 0;
        };
        // The rows that meet, each pair once, so that the result's slots are made once.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> met;
        met.reserve(std::max(mineCount, otherCount));
        const auto meet = [&met](std::uint32_t l, std::uint32_t r) { met.emplace_back(l, r); };
        if (aligned)
            MergeSides(type, mineCount, otherCount, compare, meet);
        else
            MeetPairs(type, mineCount, otherCount, pairs, meet);
        if (met.size() > static_cast<std::size_t>(INT_MAX) ||
            !ReserveSlots(static_cast<int>(met.size())))
            throw "not enough memory";
        // Each source row's memory asked for ahead, a link of its chains a step.
        constexpr std::size_t kStep = 4;
        for (std::size_t i = 0; i < met.size(); ++i) {
            for (int depth = 0; depth < 4; ++depth) {
                const std::size_t ahead = i + (4 - depth) * kStep;
                if (ahead >= met.size()) continue;
                if (met[ahead].first != kNone) ours.Prefetch(met[ahead].first, depth);
                if (met[ahead].second != kNone) theirs.Prefetch(met[ahead].second, depth);
            }
            const auto [l, r] = met[i];
            clsRowData* row = NewResultRow();
            if (!row) throw "not enough memory";
            if (l != kNone) ours.CopyRow(l, *row);
            if (r != kNone) theirs.CopyRow(r, *row);
        }
        // The rows set aside go with the list.
        First();
        return rows_.Count();
    } catch (...) {
        // A step that fails (memory) leaves no row, and tells.
        Clear();
        return Refuse("join " + table + ": " + CaughtText());
    }
}

}  // namespace tavrile
