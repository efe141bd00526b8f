// clsRowSetText.cpp
// Tab-separated text export and import of a row set (string lists and files of CR LF lines),
// and the current row's values as a whole. A line is the row text line of clsRow, cut at TAB
// and LF outside quoted fields (fields/LineFields.h); an import line updates the row whose
// autoincrement key it carries or becomes a new row of the base table, and a cross table is
// unpivoted into one row per value.
#include "tavrile/rowsets/clsRowSet.h"

#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "tavrile/fields/LineFields.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr char kTab = '\t';

// Field n (from 0) of a line; "" past its end.
clsString FieldOf(const clsString& line, int n) {
    clsString field;
    int pos = 0;
    for (int i = 0; i <= n; ++i) NextLineField(line, pos, field);
    return field;
}

// Every field of a line appended to fields, the one of an empty line included.
void AddFieldsOf(const clsString& line, dorvbase::clsCStrings& fields) {
    clsString field;
    for (int pos = 0; pos >= 0;) {
        NextLineField(line, pos, field);
        if (fields.cAdd(field, 1) < 0) throw "memory error";
    }
}

// The bytes of the file at path into bytes; false when it cannot be opened or read whole.
bool ReadBytes(const clsString& path, std::string& bytes) {
    const dorvbase::FilePtr file(dorvbase::platform::OpenFile(path.c_str(), "rb"));
    if (!file) return false;
    try {
        char chunk[1 << 16];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;)
            bytes.append(chunk, got);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return !std::ferror(file.get());
}

// A new row of base that took its key from a line: the counter moves up to it, so that the
// next new row does not take the same key.
void KeepCounterAbove(clsRowSet& base, const clsRow& row, int autoInc) {
    if (autoInc < 0 || base.GetAutoIncIndex() != autoInc) return;
    const int key = row.GetIntFieldByColumn(autoInc, 0);
    if (key > base.TableInfo().autoIncValue) base.SetAutoIncValue(key);
}

}  // namespace

// ---------------------------------------------------------------- export

int clsRowSet::SaveToList(dorvbase::clsStrings& out, bool trim, clsRow::expFormat format,
                          const clsString& lineBreak, bool useRows, const dorvbase::clsCInts& rows,
                          bool header) const {
    // The header line: the quoted field names, tab-separated.
    clsString line;
    if (header) {
        for (int column = 0; column < GetFieldsCount(); ++column) {
            if (column > 0) line.AddChar(kTab);
            line += GetFieldName(column).Quote('"');
        }
        out.AddString(line);
    }
    // Each line through this row set's columns, so a view's lines match its header.
    const int count = useRows ? rows.Count() : rows_.Count();
    for (int i = 0; i < count; ++i) {
        int slot = i;
        if (useRows) {
            const int* entry = rows.GetItem(i);
            slot = entry ? *entry : 0;
        }
        const clsRow* row = rows_.GetItem(slot);
        if (!row || row->GetTemporary()) continue;
        row->SaveColumnsTo(line, trim, format, lineBreak, GetFieldsCount());
        out.AddString(line);
    }
    return 1;
}

int clsRowSet::SaveToTxt(const clsString& path, bool trim, clsRow::expFormat format,
                         const clsString& lineBreak, bool useRows, const dorvbase::clsCInts& rows,
                         bool header) const {
    dorvbase::clsStrings lines;
    const int result = SaveToList(lines, trim, format, lineBreak, useRows, rows, header);
    return lines.SaveToFile(path, false, false, true, '=') ? result : 0;
}

// ---------------------------------------------------------------- import

int clsRowSet::MergeFromList(const dorvbase::clsCStrings& lines, bool trim,
                             const clsString& lineBreak, bool header, bool clear, bool crossTab) {
    try {
        // A clearing merge starts from no data rows.
        if (clear) ClearDataRows();
        // The key column, numbered as the data rows number it.
        clsRowSet* base = GetBaseRowSet();
        const int autoInc = GetAutoIncIndex();
        // The line's fields go to the mapped columns of the data rows; a view maps its own
        // columns, also without header, so that what it writes it reads back.
        dorvbase::clsCInts map;
        bool useMap = header || base != this;
        int keyField = -1;
        int line = 0;
        if (header) {
            dorvbase::clsCStrings names;
            AddFieldsOf(lines.GetItem(0) ? *lines[0] : clsString(), names);
            for (int i = 0; i < names.Count(); ++i) {
                clsString name = *names[i];
                map.cAdd(BaseColumn(tableInfo_.GetFieldColumn(name.StripQuotes(true, 0))), 1);
            }
            line = 1;
        } else if (useMap) {
            for (int column = 0; column < GetFieldsCount(); ++column)
                map.cAdd(BaseColumn(column), 1);
        }
        if (useMap) {
            for (int i = 0; i < map.Count(); ++i)
                if (autoInc >= 0 && *map[i] == autoInc) keyField = i;
        } else {
            keyField = autoInc;
        }
        // A cross table's first line holds the column labels.
        dorvbase::clsCStrings labels;
        if (crossTab) {
            AddFieldsOf(lines.GetItem(line) ? *lines[line] : clsString(), labels);
            if (trim)
                for (int i = 0; i < labels.Count(); ++i) labels[i]->Trim(' ', true, false);
            ++line;
        }
        // The first slot of each key, while the key column holds ints; the base's new rows
        // join it when this is the base.
        const bool indexed = base->tableInfo_.GetFieldTypeByColumn(autoInc) == 'L';
        std::unordered_map<int, int> slots;
        if (indexed && keyField >= 0) {
            for (int slot = rows_.Count() - 1; slot >= 0; --slot)
                if (const clsRow* data = rows_[slot] ? rows_[slot]->GetKey() : nullptr)
                    slots[data->GetIntFieldByColumn(autoInc, 0)] = slot;
        }
        // The fields that fill scalar date columns, by line form: a field taken as the empty
        // date though it is neither a date nor a number is told, as statements tell it.
        const auto dateFields = [&](bool mapped) {
            std::vector<std::pair<int, int>> fields;  // field, base column
            const int count = mapped ? map.Count() : base->GetFieldsCount();
            for (int i = 0; i < count; ++i) {
                const int column = mapped ? *map[i] : i;
                if (base->GetFieldTypeByColumn(column) == 'D') fields.emplace_back(i, column);
            }
            return fields;
        };
        const std::vector<std::pair<int, int>> lineDates = dateFields(useMap);
        const std::vector<std::pair<int, int>> crossDates = dateFields(false);
        const auto tellNoDates = [&](const std::vector<std::pair<int, int>>& fields,
                                     const clsRow& row, const clsString& text, int number) {
            const clsRow* data = row.GetKey();
            for (const auto& [i, column] : fields) {
                if (!data || data->GetDateFieldByColumn(column, 0).IsOk()) continue;
                clsString field = FieldOf(text, i);
                if (field.GetFirst() == '"') field.StripQuotes(true, '"');
                base->TellNoDate(tableInfo_.name + " line " + clsString(number, 0), column, field);
            }
        };
        clsTField<int> probe;
        // Each line updates the row with its key, or adds a row.
        for (; line < lines.Count(); ++line) {
            const clsString* text = lines.GetItem(line);
            if (!text || text->IsEmpty()) continue;
            // The row whose key the line holds, if any.
            int matched = kEof;
            if (keyField >= 0) {
                clsString keyText = FieldOf(*text, keyField);
                int key = 0;  // read as the key's int cell reads it
                keyText.StripQuotes(true, 0).AssignTo(key);
                if (indexed) {
                    const auto found = slots.find(key);
                    if (found != slots.end()) matched = found->second;
                } else {
                    probe.SetValueFromInt(key, 0);
                    for (int slot = 0; slot < rows_.Count() && matched == kEof; ++slot) {
                        const clsRow* data = rows_[slot] ? rows_[slot]->GetKey() : nullptr;
                        if (data && data->CompareFields(autoInc, &probe) == 0) matched = slot;
                    }
                }
                currentRow_ = matched;
            }
            if (!crossTab) {
                // A plain line fills the row it matched or a new one.
                clsRow* row = matched >= 0 ? Row(matched) : base->NewLocalDataRow();
                if (!row) continue;
                row->LoadFrom(*text, trim, lineBreak, useMap, map, autoInc);
                tellNoDates(lineDates, *row, *text, line + 1);
                SetMasterFieldsValues(row);
                if (matched < 0) KeepCounterAbove(*base, *row, autoInc);
                if (indexed && matched < 0 && base == this)
                    slots.emplace(row->GetIntFieldByColumn(autoInc, 0), rows_.Count() - 1);
                continue;
            }
            // A cross-table line: one row per value: column label, row label, fixed label, value.
            int pos = 0;
            clsString rowLabel, value;
            NextLineField(*text, pos, rowLabel);
            const clsString fixed = labels.GetItem(0) ? *labels[0] : clsString();
            for (int k = 1; pos >= 0; ++k) {
                NextLineField(*text, pos, value);
                clsRow* row = base->NewLocalDataRow();
                if (!row) continue;
                SetMasterFieldsValues(row);
                clsString built = labels.GetItem(k) ? *labels[k] : clsString();
                built.AddChar(kTab) += rowLabel;
                built.AddChar(kTab);
                if (!fixed.IsEmpty()) built.Append(fixed, "").AddChar(kTab);
                built += value;
                row->LoadFrom(built, trim, lineBreak, false, map, autoInc);
                tellNoDates(crossDates, *row, built, line + 1);
            }
        }
        // Before the first row; a row set made by a select query takes the rows again.
        currentRow_ = kBof;
        return query_.GetFirst() == 's' ? ExecuteSelect(query_, false, false) : -1;
    } catch (const char*) {
        // A failure the libraries throw as a message; other exceptions are not hidden.
        return -1;
    }
}

int clsRowSet::MergeFromTxt(const clsString& path, bool trim, const clsString& lineBreak,
                            bool header, bool clear, bool crossTab) {
    // A file that cannot be read merges nothing, and clears nothing. Its lines are cut whole,
    // however long, with what their quoted fields hold.
    std::string bytes;
    dorvbase::clsCStrings lines;
    if (!ReadBytes(path, bytes) || !SplitTextLines(bytes, lines)) return -1;
    bytes = std::string();  // the lines hold the bytes now
    return MergeFromList(lines, trim, lineBreak, header, clear, crossTab);
}

// ---------------------------------------------------------------- the current row

void clsRowSet::GetAllFieldValues(dorvbase::clsCStrings& out) const {
    if (const clsRow* row = currentRow_ >= 0 ? Row(currentRow_) : nullptr)
        row->GetAllFieldValues(out);
}

void clsRowSet::SetAllFieldValues(const dorvbase::clsCStrings& values) {
    clsRow* row = currentRow_ >= 0 ? Row(currentRow_) : nullptr;
    if (!row || !row->GetKey()) return;
    // The values go to the data row's cells in its own order: so do the skipped columns.
    auto* data = const_cast<clsRow*>(row->GetKey());
    // The columns filled from master rows keep their values.
    dorvbase::clsCInts skip;
    for (int i = 0; i < masters_.Count(); ++i)
        skip.cAdd(DataColumn(row, tableInfo_.GetFieldColumn(masters_[i]->GetDestField())), 1);
    // An autoincrement column left at 0 takes the row's own key back.
    const int autoInc = AutoIncColumn();
    const int key = data->GetIntFieldByColumn(autoInc, 0);
    data->SetAllFieldValues(values, skip);
    if (autoInc < 0 || data->GetIntFieldByColumn(autoInc, 0) != 0) return;
    if (key != 0)
        data->SetIntFieldByColumn(autoInc, key, 0);
    else
        GetBaseRowSet()->StoreAutoIncField(data, false);
}

}  // namespace tavrile
