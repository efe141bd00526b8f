// clsParserQueries.cpp
// The statements of the query functions FGET, FGETX, FGETF, FGETV and FLIST, and FLIST's
// list of every matching row, optionally kept to the rows whose key lies in a range of a
// second table. The frame that runs them is in clsParserTables.cpp.
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

constexpr int kListReserve = 16384;  // FLIST's text room

// A text that reads wholly as a decimal number: a sign, digits and one point.
bool IsNumberText(const char* text, int length) {
    int k = text[0] == '+' || text[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; k < length; ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            digits = true;
        } else if (text[k] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// One single-quoted literal whose inner quotes are doubled.
bool IsQuotedLiteral(const char* text, int length) {
    if (length < 2 || text[0] != '\'' || text[length - 1] != '\'') return false;
    for (int k = 1; k < length - 1; ++k) {
        if (text[k] != '\'') continue;
        if (text[k + 1] != '\'' || k + 1 == length - 1) return false;
        ++k;
    }
    return true;
}

// A value of FGETX or FGETF: a number or a quoted literal as it stands, else quoted.
void AppendValue(clsString& out, const clsOperando& value) {
    clsOperando::NumberText buffer;
    int length = 0;
    const char* text = value.TextForm(buffer, length);
    if (length > 0 && (IsNumberText(text, length) || IsQuotedLiteral(text, length)))
        out.Add(text, length);
    else
        clsParser::AppendQuoted(out, value);
}

}  // namespace

// FGET and FLIST: "select F[,K] from T where W", K being the fifth argument when there are
// more than four.
bool clsParser::BuildSelect(const clsString& table, const clsOperando* a, int n,
                            clsString& statement) {
    const clsString fields = a[1].c_str();
    const clsString key = n > 4 ? a[4].c_str() : clsString();
    if (!IsStatementName(table, false) || !IsStatementName(fields, true) ||
        (n > 4 && !IsStatementName(key, false)))
        return false;
    statement = "select ";
    statement += fields;
    if (n > 4) {
        statement.AddChar(',');
        statement += key;
    }
    statement += " from ";
    statement += table;
    statement += " where ";
    a[2].AppendTo(statement);
    return true;
}

// FGET: one argument is the statement itself (column 0 read); two build nothing (the empty
// statement gives a null value); three or more select column F.
bool clsParser::BuildGet(const clsString& table, const clsOperando* a, int n, clsString& statement,
                         clsString& column) {
    if (n == 1) {
        statement = table;
        return true;
    }
    statement.ClearExt(false, false);
    if (n == 2) return true;
    column = a[1].c_str();
    return BuildSelect(table, a, n, statement);
}

// FGETX, FGETF, FGETV: "select F from T where " and the conditions, each condition text
// joined to its value; a condition text that begins with "_" repeats the previous item in
// front of the rest. False for a name that is none, and when the table's conditions (FGETF)
// or columns (FGETV) ask for more values than the call gives.
bool clsParser::BuildConditions(FunctionCode id, const clsString& table, const clsOperando* a,
                                int n, clsString& statement) {
    using enum FunctionCode;
    if (!IsStatementName(table, false)) return false;
    const clsRowSet* rowSet = archive_ && id != kFGetX ? archive_->GetRowSet(table) : nullptr;
    clsString field = a[1].c_str();
    clsStrings list;  // the condition texts, when the table gives them
    bool hasList = false;
    int next = 2;  // the next argument of the walk
    if (id == kFGetF) {
        hasList = true;
        if (rowSet) list.AddStrings(rowSet->TableInfo().externalName.c_str(), ',');
    } else if (id == kFGetV) {
        next = 1;
        if (rowSet) {
            const clsTableInfo& info = rowSet->TableInfo();
            const int keys = n - 1;
            if (keys >= info.GetFieldsCount()) return false;
            for (int k = 0; k < keys; ++k) list.AddString(info.GetFieldName(k) + "=");
            field = info.GetFieldName(keys);
            hasList = true;
        }
    }
    if (!IsStatementName(field, false)) return false;
    const bool quoteAll = id == kFGetV;
    statement = "select ";
    statement += field;
    statement += " from ";
    statement += table;
    statement += " where ";
    int listed = 0;
    bool conditionNext = true;
    bool first = true;
    clsString previous;
    clsString item;
    while ((hasList && listed < list.Count()) || next < n) {
        item.ClearExt(false, false);
        if (!conditionNext) {
            if (next >= n) return false;  // a condition without its value
            if (quoteAll)
                AppendQuoted(item, a[next++]);
            else
                AppendValue(item, a[next++]);
            statement += item;
            previous = item;
            conditionNext = true;
            continue;
        }
        if (hasList) {
            item = list.GetString(listed++);
            item.Trim(' ', true, false);
        } else if (quoteAll) {
            AppendQuoted(item, a[next++]);
        } else {
            a[next++].AppendTo(item);
        }
        if (item.GetFirst() == '_') {
            statement += " and ";
            statement += previous;
            statement.Add(item.c_str() + 1, item.Length() - 1);
        } else {
            if (!first) statement += " and ";
            statement += item;
            previous = item;
            conditionNext = false;
        }
        first = false;
    }
    return !hasList || conditionNext;
}

// FLIST's range statement: "select V,X,Y from R where V='G' order by X,Y".
clsString clsParser::RangeStatement(const clsOperando* a) const {
    clsString statement =
        "select " + fieldOption_ + ",X,Y from " + a[5].c_str() + " where " + fieldOption_ + "=";
    AppendQuoted(statement, a[6]);
    statement += " order by X,Y";
    return statement;
}

// FLIST's list over the rows of the main result: the columns F of every row, separated by
// S; with a range result (not -1) only rows whose column K is empty or lies in one of its
// ranges.
clsString clsParser::ListRows(int handle, int ranges, const clsOperando* a) {
    const clsString separator = a[3].c_str();
    const int keyColumn = ranges >= 0 ? archive_->SqlGetFieldColumn(handle, a[4].c_str()) : -1;
    std::vector<int> columns;
    const clsString fields = a[1].c_str();
    int position = 0;
    do {
        const int column = archive_->SqlGetFieldColumn(handle, fields.Token(',', position));
        if (column >= 0) columns.push_back(column);
    } while (position >= 0);

    clsString list;
    list.Realloc(kListReserve, false, false);
    clsTField<clsString> key;
    bool first = true;
    do {
        if (ranges >= 0) {
            const clsString text = archive_->SqlGetTextFieldByColumn(handle, keyColumn, -1);
            if (!text.IsEmpty()) {
                key.SetValueFromText(text, -1);
                if (archive_->SqlFindRow(ranges, "X", "Y", &key, true, true) < 0) continue;
            }
        }
        for (const int column : columns) {
            if (!first) list += separator;
            list += archive_->SqlGetTextFieldByColumn(handle, column, -1);
            first = false;
        }
    } while (archive_->SqlNext(handle) >= 0);
    return list;
}

}  // namespace tavrile
