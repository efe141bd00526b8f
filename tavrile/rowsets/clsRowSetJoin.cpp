// clsRowSetJoin.cpp
// Joins: the select with joins (the first table's select, then each "left", "right" or
// "inner" join of the from clause, then where and order by over the joined rows) and the
// sort-merge Join that combines this row set with another table's rows on key fields.
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsRowSet.h"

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

// The key pairs of a condition "A.x=B.y A.z=B.w": the left fields and the right fields, each
// joined by ",". Reading stops at a pair with an empty side.
void ReadKeyPairs(const clsString& condition, clsString& lefts, clsString& rights) {
    int pos = 0;
    while (pos < condition.Length()) {
        const int equals = condition.FindChar('=', pos);
        if (equals < 0) return;
        int end = condition.FindChar(' ', equals + 1);
        if (end < 0) end = condition.Length();
        clsString left = condition.xMid(pos, equals - pos);
        clsString right = condition.xMid(equals + 1, end - equals - 1);
        left.Trim();
        right.Trim();
        if (left.IsEmpty() || right.IsEmpty()) return;
        lefts.Append(left, ",");
        rights.Append(right, ",");
        pos = end + 1;
    }
}

constexpr std::uint32_t kNone = UINT32_MAX;  // no row of that side

// Two key cells as clsRow::CompareFields compares them for rows of a row set.
int CompareKeys(const clsField* mine, const clsField* theirs) {
    if (!mine) return theirs ? -1 : 0;
    return mine->CompareTrusted(theirs);
}

// The value of a plain cell of T copied into another as CopyFrom's clone would hold it; false,
// changing nothing, unless both are plain cells of T.
using CellCopy = bool (*)(const clsField& from, clsField& cell);
template <class T>
bool CopyPlain(const clsField& from, clsField& cell) {
    using Cell = clsTField<T>;
    if (typeid(from) != typeid(Cell) || typeid(cell) != typeid(Cell)) return false;
    static_cast<Cell&>(cell).Cell::SetValue(static_cast<const Cell&>(from).Cell::GetValue());
    return true;
}
bool CopyNothing(const clsField&, clsField&) {
    return false;
}

// Per column of row, the copy for its cell's class.
std::vector<CellCopy> CellCopies(const clsRowData& row) {
    std::vector<CellCopy> copies;
    for (int column = 0; column < row.GetFieldsCount(); ++column) {
        const clsField* cell = row.GetFieldByColumn(column);
        CellCopy copy = CopyNothing;
        const auto pick = [&](auto t) {
            using T = typename decltype(t)::type;
            if (cell && typeid(*cell) == typeid(clsTField<T>)) copy = CopyPlain<T>;
        };
        pick(std::type_identity<int>{});
        pick(std::type_identity<short>{});
        pick(std::type_identity<char>{});
        pick(std::type_identity<bool>{});
        pick(std::type_identity<std::uint64_t>{});
        pick(std::type_identity<float>{});
        pick(std::type_identity<double>{});
        pick(std::type_identity<dorvbase::clsCurrency>{});
        pick(std::type_identity<dorvbase::clsDateTime>{});
        pick(std::type_identity<clsString>{});
        copies.push_back(copy);
    }
    return copies;
}

// A side of a join, read once: each row's key cells, and each row's cells by its own columns
// as clsRowData::CopyFrom reads them, so that the merge and the copies call no row.
class BoundRows {
public:
    // The rows with their key cells, the left (mine) or right column of each key pair.
    BoundRows(const std::vector<const clsRow*>& rows, const std::vector<std::pair<int, int>>& keys,
              bool mine)
        : rows_(rows), keyCount_(keys.size()) {
        keys_.reserve(rows.size() * keys.size());
        starts_.reserve(rows.size() + 1);
        for (const clsRow* row : rows) {
            for (const auto& [l, r] : keys) keys_.push_back(row->GetFieldByColumn(mine ? l : r));
            starts_.push_back(cells_.size());
            // A deleted row copies no value: CopyFrom marks the result deleted.
            if (row->GetDeleted()) continue;
            for (int j = 0; j < row->GetFieldsCount(); ++j)
                cells_.push_back(row->GetFieldByColumn(j));
        }
        starts_.push_back(cells_.size());
    }

    const clsField* Key(std::size_t row, std::size_t k) const { return keys_[row * keyCount_ + k]; }

    // Row's values into target's columns from startColumn on, as target.CopyFrom(row,
    // startColumn, false) copies them: a plain cell's value by copies, anything else by
    // CopyFrom itself.
    void CopyRow(std::size_t row, clsRowData& target, int startColumn,
                 const std::vector<CellCopy>& copies) const {
        const std::size_t begin = starts_[row];
        const std::size_t end = starts_[row + 1];
        if (begin == end) {
            target.CopyFrom(rows_[row], startColumn, false);
            return;
        }
        target.SetModified();
        for (std::size_t j = begin; j < end; ++j) {
            const int column = startColumn + static_cast<int>(j - begin);
            clsField* cell = target.clsRowData::GetFieldByColumn(column);
            if (!cell) continue;
            const clsField* from = cells_[j];
            if (!from) {
                cell->SetValueFromText(clsString(), 0);
            } else if (!copies[static_cast<std::size_t>(column)](*from, *cell)) {
                target.CopyFrom(rows_[row], startColumn, false);
                return;
            }
        }
    }

private:
    const std::vector<const clsRow*>& rows_;
    std::size_t keyCount_;
    std::vector<const clsField*> keys_;   // row i's key k at i * keyCount_ + k
    std::vector<const clsField*> cells_;  // row i's cells from starts_[i] to starts_[i + 1]
    std::vector<std::size_t> starts_;     // no cells: a deleted row (or one without cells)
};

}  // namespace

// ---------------------------------------------------------------- select with joins

int clsRowSet::SelectWithJoins(const clsString& table, const clsString& joinText,
                               const dorvbase::clsStrings& clauses, bool deleteMode,
                               bool firstOnly) {
    // The first table alone; having filters it and names its columns unprefixed.
    const clsString selectList = Clause(clauses, "select ");
    const clsString having = Clause(clauses, "having ");
    dorvbase::clsStrings first;
    first.AddString(clsString("select "), selectList, false, false);
    first.AddString(clsString("from "), table, false, false);
    if (!having.IsEmpty()) first.AddString(clsString("where "), having, false, false);
    const int n = Select(first, deleteMode, firstOnly);

    // The joins, word by word: [left|right|inner] [join] Table on L=R L=R ...
    if (n > 0) {
        tableInfo_.AddPrefix(table + ".");
        clsCStrings words;
        words.SetText(joinText, ' ', true);
        const auto word = [&](int i) { return i < words.Count() ? *words[i] : clsString(); };
        for (int i = 0; i < words.Count();) {
            const int type = JoinType(word(i++));
            if (type == 0) continue;
            if (word(i) == "join") ++i;
            const clsString joined = word(i++);
            if (word(i++) != "on") return -3;
            clsString condition;
            while (i < words.Count() && JoinType(word(i)) == 0) condition.Append(word(i++), " ");
            clsString lefts;
            clsString rights;
            ReadKeyPairs(condition, lefts, rights);
            if (Join(static_cast<jType>(type), selectList, lefts, rights, joined) < 0) {
                Clear();
                return -1;
            }
        }
    }
    // Where and order by name the prefixed columns; their failures leave the rows as
    // they are.
    AddFiltered(Clause(clauses, "where "), deleteMode, firstOnly, true);
    Sort(Clause(clauses, "order by "));
    return rows_.Count();
}

// ---------------------------------------------------------------- join

int clsRowSet::Join(jType type, const clsString& selectList, const clsString& leftFields,
                    const clsString& rightFields, const clsString& table) {
    // The key lists, this row set in key order, the joined table's rows in key order.
    clsCStrings lefts;
    clsCStrings rights;
    const clsString prefix = table + ".";
    int handle = -1;
    try {
        lefts.SetText(leftFields, ',', true);
        rights.SetText(rightFields, ',', true);
        if (lefts.Count() != rights.Count() || !Sort(leftFields)) {
            Clear();
            return -1;
        }
        handle = archive_->SqlQuery("select " + selectList.Replace(prefix, clsString::sEmpty) +
                                        " from " + table + " order by " +
                                        rightFields.Replace(prefix, clsString::sEmpty),
                                    clsString::sEmpty, false);
    } catch (...) {
        Clear();
        return -1;
    }

    try {
        clsRowSet* right = archive_->GetRowSet(handle);
        if (!right) {
            Clear();
            archive_->SqlClose(handle);
            First();
            return 0;
        }
        // The joined table's columns get its prefix.
        right->tableInfo_.AddPrefix(prefix);
        // This row set's rows aside, owned by the list.
        DetachProxies(nullptr);
        std::vector<std::unique_ptr<clsRow>> left;
        left.reserve(static_cast<std::size_t>(rows_.Count()));
        for (int slot = 0; slot < rows_.Count(); ++slot)
            if (clsRow* row = rows_.GetItem(slot)) left.emplace_back(row);
        rows_.Clear(false, false);
        // The joined columns after this row set's own.
        const int leftColumns = GetFieldsCount();
        for (int column = 0; column < right->GetFieldsCount(); ++column)
            AddField(right->GetFieldName(column), right->GetFieldTypeByColumn(column),
                     clsString::sEmpty, false);
        // The key columns on both sides.
        std::vector<std::pair<int, int>> keys;
        for (int k = 0; k < lefts.Count(); ++k) {
            const int l = GetLocalFieldColumn(*lefts[k]);
            const int r = right->GetLocalFieldColumn(*rights[k]);
            if (l < 0 || r < 0) {
                Clear();
                archive_->SqlClose(handle);
                return 0;
            }
            keys.emplace_back(l, r);
        }
        // Both sides' rows with their key cells and their cells to copy, read once.
        std::vector<const clsRow*> mine;
        mine.reserve(left.size());
        for (const auto& l : left) mine.push_back(l.get());
        std::vector<const clsRow*> others;
        for (int slot = 0; slot < right->rows_.Count(); ++slot)
            if (const clsRow* row = right->rows_.GetItem(slot)) others.push_back(row);
        const BoundRows ours(mine, keys, true);
        const BoundRows theirs(others, keys, false);
        const auto compare = [&](std::size_t l, std::size_t r) {
            for (std::size_t k = 0; k < keys.size(); ++k)
                if (const int c = CompareKeys(ours.Key(l, k), theirs.Key(r, k))) return c;
            return 0;
        };
        // Merge: both sides are in key order, so each run of equal keys on the other side
        // is read again only for rows with the same key. Each pair of rows that meet, or a
        // row that meets none (kNone on the other side) where the type keeps it.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        std::uint32_t start = 0;
        if (type == jRight) {
            for (std::uint32_t r = 0; r < others.size(); ++r) {
                while (start < mine.size() && compare(start, r) < 0) ++start;
                std::uint32_t k = start;
                for (; k < mine.size() && compare(k, r) == 0; ++k) pairs.emplace_back(k, r);
                if (k == start) pairs.emplace_back(kNone, r);
            }
        } else {
            for (std::uint32_t l = 0; l < mine.size(); ++l) {
                while (start < others.size() && compare(l, start) > 0) ++start;
                std::uint32_t k = start;
                for (; k < others.size() && compare(l, k) == 0; ++k) pairs.emplace_back(l, k);
                if (k == start && type == jLeft) pairs.emplace_back(l, kNone);
            }
        }
        // The result's slots are made once. The cells are copied as the first result row's
        // cells are typed.
        if (pairs.size() > static_cast<std::size_t>(INT_MAX) ||
            !rows_.Resize(static_cast<int>(pairs.size())))
            throw "not enough memory";
        std::vector<CellCopy> copies;
        for (const auto& [l, r] : pairs) {
            clsRowData* row = NewResultRow();
            if (!row) throw "not enough memory";
            if (copies.empty()) copies = CellCopies(*row);
            if (l != kNone) ours.CopyRow(l, *row, 0, copies);
            if (r != kNone) theirs.CopyRow(r, *row, leftColumns, copies);
        }
        // The rows set aside go with the list.
        archive_->SqlClose(handle);
        First();
        return rows_.Count();
    } catch (...) {
        Clear();
        archive_->SqlClose(handle);
        return 0;
    }
}

}  // namespace tavrile
