// clsRowSetColumns.cpp
// Column operations: each keeps the definition and the cells of the data rows in step, and
// the select maps of the views shown from the table, and the maps of the merged sets that
// hold its rows, follow its new column numbers. Proxies are left alone: their cells belong to
// the row set they point into; in a merged set, its own maps move with its columns.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "tavrile/fields/clsRowReference.h"
#include "tavrile/rowsets/clsRowVariablesGuard.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Calls change on every data row among rows.
template <class Change>
void ForEachDataRow(const dorvbase::clsPCollection<clsRow>& rows, Change change) {
    for (int slot = 0; slot < rows.Count(); ++slot) {
        clsRow* row = rows[slot];
        if (row && !dynamic_cast<clsRowReference*>(row)) change(slot, *row);
    }
}

// Raises a row set's column-change flag for a scope, so that its held rows take the change;
// the flag it had comes back after.
class ColumnChange {
public:
    explicit ColumnChange(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
    ~ColumnChange() { flag_ = before_; }
    ColumnChange(const ColumnChange&) = delete;
    ColumnChange& operator=(const ColumnChange&) = delete;

private:
    bool& flag_;   // the row set's changingColumns_
    bool before_;  // its value before the scope
};

// 0, 1, ..., count - 1.
std::vector<int> Identity(int count) {
    std::vector<int> numbers(static_cast<std::size_t>(std::max(count, 0)));
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

// Inverts a column order: order[i] is the old number of the column now at i, for the oldCount
// columns there were; an old column missing from order gets -1.
std::vector<int> NewNumbers(const std::vector<int>& order, int oldCount) {
    std::vector<int> numbers(static_cast<std::size_t>(oldCount), -1);
    for (std::size_t i = 0; i < order.size(); ++i)
        numbers[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    return numbers;
}

}  // namespace

int clsRowSet::BaseColumn(int column) const {
    for (const clsRowSet* set = this; set->source_; set = set->source_)
        if (set->selectMap_.Count() > 0) column = set->GetSourceFieldColumn(column);
    return column;
}

int clsRowSet::AddField(const clsString& name, char type, const clsString& formula,
                        bool temporary) {
    if (const clsString fault = clsTableInfo::LetterFault(name, type); !fault.IsEmpty())
        return Refuse(tableInfo_.name.IsEmpty() ? fault : tableInfo_.name + ": " + fault);
    if (Unread(name + "=" + formula, formula)) return -1;
    const int column = tableInfo_.AddField(name, type, temporary);
    if (column < 0) return -1;
    const clsRowVariablesGuard published(*this, tableInfo_.name, formula);
    const ColumnChange change(changingColumns_);
    ForEachDataRow(rows_, [&](int slot, clsRow& row) {
        AddVariables(tableInfo_.name, slot, formula);
        const int added =
            row.AddUpdateField(archive_, this, name, type, formula, true, false, column);
        if (source_ && slot == 0) selectMap_.cAdd(added, 1);
    });
    return column;
}

int clsRowSet::AddFormula(const clsString& name, const clsString& formula, bool temporary) {
    if (Unread(name + "=" + formula, formula)) return -1;
    const int column = AddField(name, '=', formula, temporary);
    // A formula column of that name already there: its rows follow the formula recorded now.
    const int existing = column < 0 ? tableInfo_.GetFieldColumn(name) : -1;
    const bool reformulated = existing >= 0 && tableInfo_.GetFieldTypeByColumn(existing) == '=' &&
                              !formula.Is(tableInfo_.formulas.GetString(name), dorvbase::scExact);
    tableInfo_.formulas.SetString(name, formula);
    if (reformulated) MatchDataRows(false, {{existing, formula}});
    return column;
}

bool clsRowSet::RemoveField(const clsString& name) {
    clsRowSet* base = GetBaseRowSet();
    const int column = base->tableInfo_.GetFieldColumn(name);
    if (column < 0) return false;
    const int count = base->GetFieldsCount();
    std::vector<int> numbers = Identity(count);
    numbers.erase(numbers.begin() + column);
    {
        const ColumnChange change(base->changingColumns_);
        ForEachDataRow(base->rows_, [&](int, clsRow& row) { row.RemoveField(column); });
    }
    base->tableInfo_.RemoveField(name);
    base->selectMap_.Remove(column, true);
    base->arrayIndexes_.Remove(column, true);
    base->ReorderMergedMaps(numbers);
    base->RenumberViewColumns(NewNumbers(numbers, count));
    return true;
}

bool clsRowSet::RenameField(const clsString& oldName, const clsString& newName) {
    return GetBaseRowSet()->tableInfo_.RenameField(oldName, newName);
}

int clsRowSet::ExchangeFields(int a, int b) {
    a = BaseColumn(a);
    b = BaseColumn(b);
    clsRowSet* base = GetBaseRowSet();
    const int done = base->tableInfo_.ExchangeFields(a, b);
    if (!done) return done;
    {
        const ColumnChange change(base->changingColumns_);
        ForEachDataRow(base->rows_, [&](int, clsRow& row) { row.ExchangeFields(a, b); });
    }
    std::vector<int> numbers = Identity(base->GetFieldsCount());
    std::swap(numbers[static_cast<std::size_t>(a)], numbers[static_cast<std::size_t>(b)]);
    base->ReorderMergedMaps(numbers);
    base->RenumberViewColumns(NewNumbers(numbers, base->GetFieldsCount()));
    return done;
}

int clsRowSet::MoveField(int from, int to) {
    from = BaseColumn(from);
    to = BaseColumn(to);
    clsRowSet* base = GetBaseRowSet();
    const int done = base->tableInfo_.MoveField(from, to);
    if (!done) return done;
    {
        const ColumnChange change(base->changingColumns_);
        ForEachDataRow(base->rows_, [&](int, clsRow& row) { row.MoveField(from, to); });
    }
    std::vector<int> numbers = Identity(base->GetFieldsCount());
    numbers.erase(numbers.begin() + from);
    numbers.insert(numbers.begin() + to, from);
    base->ReorderMergedMaps(numbers);
    base->RenumberViewColumns(NewNumbers(numbers, base->GetFieldsCount()));
    return done;
}

int clsRowSet::SplitColumn(const clsString& name, char separator, bool allRows,
                           const dorvbase::clsCInts& rows) {
    // 1. The column and the rows, counted before any new row comes.
    const int column = GetLocalFieldColumn(name);
    const int count = allRows ? rows_.Count() : rows.Count();
    for (int k = 0; k < count; ++k) {
        const int* listed = allRows ? &k : rows[k];
        const int row = listed ? Slot(*listed) : -1;
        if (!Row(row)) continue;
        // 2. The first piece stays; every further one goes into a copy of the row.
        const dorvbase::clsCStrings pieces(GetTextFieldByColumn(column, row, -1), separator);
        SetTextFieldByColumn(column, *pieces[0], row, -1);
        for (int p = 1; p < pieces.Count(); ++p) {
            const int copy = GetNewDataRow(false);
            if (copy < 0) break;
            CopyRow(row, copy);
            SetTextFieldByColumn(column, *pieces[p], copy, -1);
        }
    }
    return 1;
}

int clsRowSet::TrimAll() {
    for (int slot = 0; slot < rows_.Count(); ++slot)
        if (clsRow* row = rows_[slot]) row->TrimAll();
    return 1;
}

}  // namespace tavrile
