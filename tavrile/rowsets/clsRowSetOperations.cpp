// clsRowSetOperations.cpp
// Operations over all rows of a row set driven by formulas (count, filter, compute a column),
// collapsing rows with equal keys, searching values and word signatures, reading named values
// of the current row, and two derived row sets: the union of tables and a grouped sum.
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowLetters.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsVariableLevel.h"
#include "tavrile/formula/errori.h"
#include "tavrile/rowsets/clsRowLoopFormula.h"
#include "tavrile/rowsets/clsRowVariablesGuard.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The loop's formula evaluated for slot (nested, so that a caller's evaluation stays intact)
// into value, and its error code; passes: whether its number's integer part is not 0 ("2.5" and
// "1e3" count, "0.5", "" and "abc" do not).
int RowPasses(clsRowLoopFormula& loop, int slot, clsString& value, bool& passes) {
    const int code = loop.Evaluate(slot, value);
    // A comparison's "0" or "1" answers at once.
    if (value.Length() == 1 && (value[0] == '0' || value[0] == '1'))
        passes = value[0] == '1';
    else
        passes = dorvbase::clsNumberText(std::string_view(value.c_str(), value.Length()))
                     .ClampedInteger(-1, 1) != 0;
    return code;
}

}  // namespace

int clsRowSet::Refuse(const clsString& why) const {
    archive_->TellError(statement_.IsEmpty() ? why : statement_ + ": " + why);
    return -1;
}

clsRowSet::StatementText::StatementText(clsRowSet& rowSet, const clsString& text)
    : rowSet_(rowSet), opened_(rowSet.statement_.IsEmpty()) {
    if (opened_) rowSet_.statement_ = text;
}

clsRowSet::StatementText::~StatementText() {
    if (opened_) rowSet_.statement_ = clsString();
}

bool clsRowSet::RowFails(const clsString& what, int code, bool every) const {
    if (code == 0 || (!every && FailsTheRowOnly(code))) return false;
    // The parser's reason for the failure just met, when it is this one's.
    clsString message;
    const clsUser* user = archive_->GetCurrentUser();
    if (!user || user->FailureReason(message) != code)
        message = code > 0 && code < kErrorCount ? errori[code] : "its computation failed";
    Refuse(what + ": " + message);
    return true;
}

void clsRowSet::TellNoDate(const clsString& subject, int column, const clsString& text) const {
    if (ElementLetter(tableInfo_.GetFieldTypeByColumn(column)) != 'D' ||
        dorvbase::clsDateTime::IsDateOrNumber(text))
        return;
    archive_->TellError(subject + ": " + text.Quote('\'') + " is neither a date nor a number: " +
                        GetFieldName(column) + " holds the empty date");
}

bool clsRowSet::Unread(const clsString& what, const clsString& formula) const {
    clsUser* user = archive_->GetCurrentUser();
    const int code = user ? user->Parse(formula) : 0;
    return RowFails(what, code, true);
}

int clsRowSet::DataColumn(const clsRow* row, int column) const {
    return row->GetKey() == row ? column : BaseColumn(column);
}

int clsRowSet::CountRows(const clsString& formula, bool stopAtFirst) {
    clsUser* user = archive_->GetCurrentUser();
    if (!user) return 0;
    if (Unread(formula, formula)) return -1;
    clsString value;
    const clsRowVariablesGuard published(*this, GetTableName(), formula);
    clsRowLoopFormula loop(*this, *user, GetTableName(), formula, true);
    int count = 0;
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        if (!rows_[slot]) continue;
        bool passes = false;
        const int code = RowPasses(loop, slot, value, passes);
        if (code != 0 && RowFails(formula, code, false)) return -1;
        if (!passes) continue;
        ++count;
        if (stopAtFirst) break;
    }
    return count;
}

int clsRowSet::FilterRows(const clsString& formula) {
    clsUser* user = archive_->GetCurrentUser();
    if (Unread(formula, formula)) return -1;
    clsString value;
    std::vector<int> doomed;
    {
        const clsRowVariablesGuard published(*this, GetTableName(), formula);
        std::optional<clsRowLoopFormula> loop;
        if (user) loop.emplace(*this, *user, GetTableName(), formula, true);
        for (int slot = 0; slot < rows_.Count(); ++slot) {
            if (!rows_[slot]) continue;
            bool passes = false;
            const int code = loop ? RowPasses(*loop, slot, value, passes) : 0;
            if (code != 0 && RowFails(formula, code, false)) return -1;
            if (!passes) doomed.push_back(slot);
        }
    }
    // Through the destroy path, so that no view keeps a proxy of the rows.
    DestroyRows(doomed);
    CloseUpSlots();
    return rows_.Count();
}

int clsRowSet::UpdateField(const clsString& field, const clsString& formula, bool allRows,
                           bool flag, bool numbering, const dorvbase::clsCInts& rows) {
    // The column and the rows to visit: all, or those listed.
    const int column = tableInfo_.GetFieldColumn(field);
    const int visits = allRows ? rows_.Count() : rows.Count();
    const auto visited = [&](int j) {
        const int* entry = allRows ? &j : rows.GetItem(j);
        return entry ? *entry : 0;
    };
    clsUser* user = archive_->GetCurrentUser();
    const clsRowVariablesGuard published(*this, tableInfo_.name, formula);
    // Numbering and flags go through AddUpdateField, which computes nothing that can fail.
    if (numbering || flag || formula.IsEmpty() || !user) {
        clsString number;
        for (int j = 0; j < visits; ++j) {
            const int k = visited(j);
            clsRow* row = Row(k);
            if (!row) continue;
            AddVariables(tableInfo_.name, k);
            if (numbering) number = clsString(j, 0);
            row->AddUpdateField(archive_, this, field, ' ', numbering ? number : formula, false,
                                flag, DataColumn(row, column));
        }
        return 1;
    }
    // A formula: read before any row, then computed by the row loop for every row with a cell
    // to fill, and only then written, as AddUpdateField would write it (the value, as the
    // cell's letter takes it, into element 0 of the data row's cell): a failure on any row
    // writes nothing.
    if (Unread(formula, formula)) return 0;
    clsRowLoopFormula loop(*this, *user, tableInfo_.name, formula, false);
    // A formula runs no statement over the rows it computes, so the data rows stay.
    struct Write {
        clsRow* data = nullptr;  // the data row, which a view's row shows
        int column = 0;          // of the data row
        clsOperando value;
    };
    std::vector<Write> writes;
    writes.reserve(static_cast<std::size_t>(visits));
    clsString text;
    for (int j = 0; j < visits; ++j) {
        const int k = visited(j);
        const clsRow* row = Row(k);
        auto* data = row ? const_cast<clsRow*>(row->GetKey()) : nullptr;
        const int dataColumn = data ? DataColumn(row, column) : -1;
        if (!data || !data->GetFieldByColumn(dataColumn)) continue;
        Write& write = writes.emplace_back();
        write.data = data;
        write.column = dataColumn;
        if (const int code = loop.Evaluate(k, text, &write.value); code != 0) {
            RowFails(formula, code, true);
            return 0;
        }
    }
    clsRowLetters letters;  // of the data rows, worked out once per table they lie in
    for (const Write& write : writes) {
        const char* of = letters.Of(*write.data, write.column + 1);
        write.data->SetFormulaValueByColumn(write.column, of ? of[write.column] : 0, write.value,
                                            0);
    }
    return 1;
}

int clsRowSet::DistinctRows(const clsString& keys, const clsString& valueField,
                            const clsString& separator, bool allRows,
                            const dorvbase::clsCInts& rows) {
    // The rows taking part, by object id.
    std::vector<unsigned int> ids;
    if (!allRows) {
        for (int i = 0; i < rows.Count(); ++i) {
            const int* entry = rows.GetItem(i);
            if (const clsRow* row = entry ? Row(*entry) : nullptr) ids.push_back(row->GetIdObj());
        }
        std::sort(ids.begin(), ids.end());
    }
    // Sorted on the keys, duplicates stand next to each other.
    Sort(keys + "," + valueField);
    // The key columns: all of them for no keys or "*".
    std::vector<int> keyColumns;
    if (keys.IsEmpty() || keys == "*") {
        for (int column = 0; column < GetFieldsCount(); ++column) keyColumns.push_back(column);
    } else {
        const dorvbase::clsCStrings names(keys, ',');
        for (int i = 0; i < names.Count(); ++i)
            keyColumns.push_back(tableInfo_.GetFieldColumn(*names[i]));
    }
    const int value = tableInfo_.GetFieldColumn(valueField);
    // Each row equal on the keys to the head of its run joins the head's value and goes.
    clsRow* head = nullptr;
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        clsRow* row = rows_[slot];
        if (!row || (!allRows && !std::binary_search(ids.begin(), ids.end(), row->GetIdObj())))
            continue;
        const bool duplicate =
            head && std::all_of(keyColumns.begin(), keyColumns.end(),
                                [&](int k) { return CompareInOrder(*row, *head, k) == 0; });
        if (!duplicate) {
            head = row;
            continue;
        }
        if (value >= 0)
            head->SetTextFieldByColumn(value,
                                       head->GetTextFieldByColumn(value, 0) + separator +
                                           row->GetTextFieldByColumn(value, 0),
                                       0);
        row->SetDeleted();
    }
    // The deleted rows leave their slots.
    CloseUpSlots();
    return rows_.Count();
}

int clsRowSet::MergeColumn(const clsString& valueField, const clsString& separator, bool allRows,
                           const dorvbase::clsCInts& rows) {
    clsString keys;
    for (int column = 0; column < GetFieldsCount(); ++column) {
        const clsString name = tableInfo_.GetFieldName(column);
        if (name != valueField) keys.Append(name, ",");
    }
    return DistinctRows(keys, valueField, separator, allRows, rows);
}

bool clsRowSet::FindValues(const clsString& field, const dorvbase::clsStrings& values,
                           dorvbase::clsCInts& ids, dorvbase::tagStringCompare mode) const {
    // No ids unless every value is found.
    ids.Clear(true, false);
    const int column = field.IsEmpty() ? -1 : tableInfo_.GetFieldColumn(field);
    if ((!field.IsEmpty() && column < 0) || rows_.Count() == 0) return false;
    // With a field the value is tested against the cell, else each cell (of the columns
    // this row set shows) against the value.
    auto matches = [&](int slot, const clsString& value) {
        if (column >= 0) return value.Is(GetTextFieldByColumn(column, slot, -1), mode) != 0;
        for (int c = 0; c < GetFieldsCount(); ++c) {
            try {
                if (GetTextFieldByColumn(c, slot, -1).Is(value, mode) != 0) return true;
            } catch (...) {
                // an unreadable cell matches nothing
            }
        }
        return false;
    };
    // Each value gives the id of the first row it matches.
    for (int i = 0; i < values.Count(); ++i) {
        const clsString value = values.GetString(i);
        int found = -1;
        for (int slot = 0; slot < rows_.Count() && found < 0; ++slot)
            if (rows_[slot] && matches(slot, value)) found = slot;
        if (found < 0) return false;
        ids.cAdd(static_cast<int>(rows_[found]->GetIdObj()), 1);
    }
    return true;
}

int clsRowSet::GetRowSlot(const clsRow* row, int hint) const {
    if (!row) return -1;
    if (hint >= 0 && rows_.GetItem(hint) == row) return hint;
    if (currentRow_ >= 0 && rows_.GetItem(currentRow_) == row) return currentRow_;
    const auto entry = slotIndex_.find(row);
    if (entry != slotIndex_.end() && rows_.GetItem(entry->second) == row) return entry->second;
    // A row the index does not know: a plain scan, as cheap as the index is to build; when
    // the row is there after all, the index was out of date and is built again.
    int found = -1;
    for (int slot = 0; slot < rows_.Count() && found < 0; ++slot)
        if (rows_[slot] == row) found = slot;
    if (found < 0) return -1;
    slotIndex_.clear();
    slotIndex_.reserve(static_cast<std::size_t>(rows_.Count()));
    for (int slot = 0; slot < rows_.Count(); ++slot)
        if (const clsRow* held = rows_[slot]) slotIndex_.emplace(held, slot);
    return found;
}

int clsRowSet::GetHash(const clsString& field, int hash, dorvbase::clsCInts& rows) const {
    const int column = tableInfo_.GetFieldColumn(field);
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_[slot];
        const clsRow* data = row ? row->GetKey() : nullptr;
        if (data && data->GetHash(DataColumn(row, column)) == static_cast<std::uint32_t>(hash))
            rows.cAdd(slot, 1);
    }
    return rows.Count();
}

int clsRowSet::GetFieldValues(const clsString& names, dorvbase::clsStrings& values) const {
    const clsRow* row = currentRow_ >= 0 ? Row(currentRow_) : nullptr;
    if (!row || names.IsEmpty()) return values.Count();
    clsUser* user = archive_->GetCurrentUser();
    const dorvbase::clsCStrings list(names, ',');
    for (int i = 0; i < list.Count(); ++i) {
        // A leading "=" asks for the field's text evaluated as a formula.
        clsString name = *list[i];
        const bool formula = name.GetFirst() == '=';
        if (formula) name = name.xMid(1);
        // The field's text; DummyROWID is the row's object id.
        clsString text;
        if (name == "DummyROWID") {
            text = clsString(row->GetIdObj());
        } else {
            const int column = tableInfo_.GetFieldColumn(name);
            if (column >= 0) text = GetTextFieldByColumn(column, kCurrentRow, -1);
        }
        // Evaluated by the current user; with no user the text is empty.
        if (formula) text = user ? user->RisolviStringa(text, false, false) : clsString();
        values.AddString(name, text, false, false);
    }
    return values.Count();
}

int clsRowSet::Merge(const clsString& tables) {
    try {
        const dorvbase::clsCStrings names(tables, ',');
        // A column whose letter differs from the first table's would show cells that are not
        // of the column's letter: refused before anything changes.
        const clsRowSet* first = names.Count() ? FindTable(*names[0]) : nullptr;
        for (int t = 1; first && t < names.Count(); ++t) {
            const clsRowSet* table = FindTable(*names[t]);
            const int count =
                table ? std::min(table->GetFieldsCount(), first->GetFieldsCount()) : 0;
            for (int column = 0; column < count; ++column) {
                const char letter = table->GetFieldTypeByColumn(column);
                const char firstLetter = first->GetFieldTypeByColumn(column);
                if (letter != firstLetter)
                    return Refuse(
                        "merge " + tables + ": " + *names[t] + "." + table->GetFieldName(column) +
                        " is of letter " + clsString(letter) + ", " + *names[0] + "." +
                        first->GetFieldName(column) + " of letter " + clsString(firstLetter));
            }
        }
        // The merge replaces what the row set held.
        ClearRowsAndSource();
        selectMap_.Clear(true, false);
        // The first table gives the columns; every table's rows are added as references.
        for (int t = 0; t < names.Count(); ++t) {
            clsRowSet* table = FindTable(*names[t]);
            if (!table) return -1;
            if (t == 0) {
                for (int column = 0; column < table->GetFieldsCount(); ++column) {
                    tableInfo_.AddField(table->GetFieldName(column),
                                        table->GetFieldTypeByColumn(column), false);
                    selectMap_.cAdd(column, 1);
                }
            }
            // Each table's rows are read by position through a map of their own, which
            // follows that table's column changes as a view's select map does.
            if (!MergedMap(table)) {
                if (!table->RegisterView(this)) return -1;
                std::vector<int> columns(static_cast<std::size_t>(GetFieldsCount()));
                std::iota(columns.begin(), columns.end(), 0);
                mergedMaps_.push_back(MergedTable{table, std::move(columns)});
            }
            for (int slot = 0; slot < table->rows_.Count(); ++slot)
                if (clsRow* row = table->rows_[slot]; row && AddReference(row) < 0) return -1;
        }
        tableInfo_.rowCount = rows_.Count();
        return rows_.Count();
    } catch (...) {
        return -1;
    }
}

int clsRowSet::CreateSum(const clsString& name, const clsString& table, const clsString& sumFields,
                         const clsString& groupFields) {
    // The source rows, sorted on the group fields: read by the names as they are, built into no
    // statement text, so that a field may be named as a keyword is (Where).
    clsRowSet source(archive_, nullptr);
    try {
        dorvbase::clsStrings clauses;
        clauses.AddString(clsString("select "), groupFields + "," + sumFields, false, false);
        clauses.AddString(clsString("from "), table, false, false);
        // A table passed through to its database is sent the statement as text.
        source.query_ =
            "select " + clauses.GetString(0) + " from " + table + " order by " + groupFields;
        const clsVariableLevel level(archive_->GetCurrentUser());
        if (source.Select(clauses, false, false) < 0 || !source.Sort(groupFields))
            return rows_.Count();
    } catch (...) {
        return rows_.Count();
    }
    const clsRowSet* result = &source;
    int answer = -1;
    try {
        // The result's columns under the new name.
        if (!SetTableInfo(result->tableInfo_)) throw "bad definition";
        tableInfo_.name = name;
        const int groups = dorvbase::clsCStrings(groupFields, ',').Count();
        const int sums = dorvbase::clsCStrings(sumFields, ',').Count();
        std::vector<double> totals(static_cast<std::size_t>(sums), 0.0);
        clsRow* output = nullptr;
        auto writeTotals = [&] {
            for (int i = 0; i < sums; ++i) {
                const int column = groups + i;
                output->SetTextFieldByColumn(column, clsString(totals[i], -1, false),
                                             TestIndex(column, -1));
                totals[i] = 0;
            }
        };
        // A change in the group fields writes the totals of the group before it.
        for (int slot = 0; slot < result->rows_.Count(); ++slot) {
            const clsRow* row = result->rows_[slot];
            if (!row) continue;
            bool newGroup = !output;
            for (int k = 0; k < groups && !newGroup; ++k)
                newGroup = result->CompareInOrder(*row, *output, k) != 0;
            if (newGroup) {
                if (output) writeTotals();
                output = GetBaseRowSet()->NewLocalDataRow();
                if (!output) throw "not enough memory";
                output->CopyFrom(row, 0, false);
            }
            for (int i = 0; i < sums; ++i)
                totals[i] += result->GetDoubleFieldByColumn(groups + i, slot, -1);
        }
        // The last group.
        if (output) writeTotals();
        answer = rows_.Count();
    } catch (...) {
        answer = -1;
    }
    return answer;
}

}  // namespace tavrile
