// clsArchivioShortcuts.cpp
// Archive members over the query facade: statements run and closed in one call, one-value
// queries, bulk updates of a column, queries built by a row-set operation, the search over
// every table, formula evaluation, statistics and the XML description of the tables.
#include "tavrile/archive/clsArchivio.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/text/clsNumberText.h"
#include "dorvbase/values/clsCurrency.h"
#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/clsOdbcSql.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The "type" of a column in the structure description; "" for the array letters.
const char* StructureType(char letter) {
    switch (letter) {
        case '=':
        case 'B':
        case 'H':
        case 'T':
            return "string";
        case 'C':
            return "currency";
        case 'D':
            return "datetime";
        case 'F':
        case 'S':
            return "numeric";
        case 'I':
        case 'L':
        case 'U':
            return "integer";
        default:
            return "";
    }
}

// A whole number within [low, high] (a fraction of zeros allowed) into out, in decimal; false
// for anything else.
bool WholeKey(const dorvbase::clsNumberText& number, std::int64_t low, std::int64_t high,
              clsString& out) {
    std::int64_t value = 0;
    if (number.ToInteger(low, high, value, true) != dorvbase::clsNumberText::Fit::kOk) return false;
    out = clsString(value, 10, 0);
    return true;
}

// A key value for a column of type letter type (either case), read exactly by the library's
// number reader (dorvbase::clsNumberText): into out the text that names it in a statement,
// unquoted, a number in plain decimal digits. False when the text is not exactly one value of
// that type: a fraction or a value out of range for an integer column, more than two decimals
// for money, no finite number, a text that is no date, more than one character for a char
// column. A float key is the float its text gives, as the float cell reads the text (so "0.1",
// as the cell shows it, names the float nearest 0.1), written as the shortest text of that
// float, which the column reads back as it.
bool KeyValue(char type, const clsString& given, clsString& out) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    if (upper == 'T') {
        out = given;
        return true;
    }
    if (upper == 'H') {  // the character itself; the empty text the NUL character
        out = given;
        return given.Length() <= 1;
    }
    out = given;
    out.Trim();
    if (upper == 'D') {
        dorvbase::clsDateTime date;
        return date.TokenDateExact(out) == 1;
    }
    using Fit = dorvbase::clsNumberText::Fit;
    const dorvbase::clsNumberText number(std::string_view(out.c_str(), out.Length()));
    switch (upper) {
        case 'B':
            return WholeKey(number, 0, 1, out);
        case 'I':
            return WholeKey(number, std::numeric_limits<short>::min(),
                            std::numeric_limits<short>::max(), out);
        case 'L':
            return WholeKey(number, std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max(), out);
        case 'U': {
            std::uint64_t value = 0;
            if (number.ToUnsigned(value, true) != Fit::kOk) return false;
            out = clsString(value, 10, 0);
            return true;
        }
        case 'C': {  // money keeps two decimals
            dorvbase::clsCurrency money;
            std::int64_t cents = 0;
            if (number.ToScaled(money.GetDecimals(), cents, true) != Fit::kOk) return false;
            money.SetValue(cents);
            out = money.Format(false, false);
            return true;
        }
        default:
            break;
    }
    char buffer[400];  // the fixed digits of any double
    if (upper == 'S') {
        float single = 0;
        if (number.ToFloat(single) != Fit::kOk || !std::isfinite(single)) return false;
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, single);
        out = clsString(buffer, static_cast<int>(written.ptr - buffer));
        return true;
    }
    double value = 0.0;
    if (number.ToDouble(value) != Fit::kOk || !std::isfinite(value)) return false;
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out = clsString(buffer, static_cast<int>(written.ptr - buffer));
    return true;
}

}  // namespace

// ---------------------------------------------------------------- run and close

int clsArchivio::SqlExecute(const clsString& statement) {
    SetModified();
    try {
        const int handle = SqlQuery(statement, "", false);
        if (handle < 0) return 0;
        SqlClose(handle);
        return 1;
    } catch (...) {
        return 0;
    }
}

int clsArchivio::SqlExecuteCount(const clsString& statement) {
    SetModified();
    try {
        const int handle = SqlQuery(statement, "", false);
        const clsRowSet* result = Handle(handle);
        if (!result) return -2;
        const int rows = result->GetRowsCount();
        SqlClose(handle);
        return rows;
    } catch (...) {
        return -2;
    }
}

namespace {

// The one-value queries: column 0 of row 0 of statement's result read by get, then with store
// value written there by set; value when the statement gives no result.
template <typename T, typename Get, typename Set>
T QueryValue(clsArchivio& archive, const clsString& statement, const T& value, bool store, Get get,
             Set set) {
    const int handle = archive.SqlQuery(statement, "", true);
    clsRowSet* result = archive.GetRowSet(handle);
    if (!result) return value;
    T read = (result->*get)(0, 0, -1);
    if (store) (result->*set)(0, value, 0, 0);
    archive.SqlClose(handle);
    return read;
}

}  // namespace

int clsArchivio::QueryInt(const clsString& statement, int value, bool store) {
    return QueryValue(*this, statement, value, store, &clsRowSet::GetIntFieldByColumn,
                      &clsRowSet::SetIntFieldByColumn);
}

double clsArchivio::QueryDouble(const clsString& statement, double value, bool store) {
    return QueryValue(*this, statement, value, store, &clsRowSet::GetDoubleFieldByColumn,
                      &clsRowSet::SetDoubleFieldByColumn);
}

clsString clsArchivio::QueryStr(const clsString& statement, const clsString& value, bool store) {
    return QueryValue(*this, statement, value, store, &clsRowSet::GetTextFieldByColumn,
                      &clsRowSet::SetTextFieldByColumn);
}

// ---------------------------------------------------------------- result-building queries

namespace {

// Opens an empty statement under name and runs build on its row set: the handle, or -1 (the
// handle closed) when build gives a negative result or no handle can be opened.
template <class Build>
int BuildQuery(clsArchivio& archive, const clsString& name, Build build) {
    const int handle = archive.SqlQuery("", name, false);
    clsRowSet* rowSet = archive.GetRowSet(handle);
    if (!rowSet) return -1;
    if (build(*rowSet) >= 0) return handle;
    archive.SqlClose(handle);
    return -1;
}

}  // namespace

int clsArchivio::SqlJoin(const clsString& name, clsRowSet::jType type, const clsString& selectList,
                         const clsString& leftFields, const clsString& rightFields,
                         const clsString& table) {
    return BuildQuery(*this, name, [&](clsRowSet& rowSet) {
        return rowSet.Join(type, selectList, leftFields, rightFields, table);
    });
}

int clsArchivio::SqlMerge(const clsString& name, const clsString& tables) {
    return BuildQuery(*this, name, [&](clsRowSet& rowSet) { return rowSet.Merge(tables); });
}

int clsArchivio::SqlSum(const clsString& name, const clsString& a, const clsString& b,
                        const clsString& c) {
    return BuildQuery(*this, name,
                      [&](clsRowSet& rowSet) { return rowSet.CreateSum(name, a, b, c); });
}

// The empty statement opened for a bad handle is closed again: its handle is returned to no
// one, so it would stay open for the user's whole life.
int clsArchivio::SqlReloadFromMasterSources(int handle, const clsString& a, const clsString& b) {
    if (clsRowSet* rowSet = Handle(handle)) return rowSet->ReloadFromMasterSources(a, b);
    const int empty = SqlQuery("", "", false);
    clsRowSet* rowSet = Handle(empty);
    if (!rowSet) return -1;
    const int result = rowSet->ReloadFromMasterSources(a, b);
    SqlClose(empty);
    return result;
}

// ---------------------------------------------------------------- bulk column updates

namespace {

// Runs write(rowSet) on every row of the select from the row the select left current (row 0
// when it has rows), marking archive modified per row; the handle is then closed.
template <class Write>
void ForEachSelected(clsArchivio& archive, int handle, clsRowSet* rowSet, Write write) {
    if (!rowSet) return;
    while (!rowSet->Eof()) {
        archive.SetModified();
        write(*rowSet);
        rowSet->Next();
    }
    archive.SqlClose(handle);
}

clsString SelectWhere(const clsString& table, const clsString& field, const clsString& where) {
    return clsString("select ") + field + " from " + table + " where " + where;
}

// A table linked to an ODBC database: its rows are the database's, a select's are copies.
bool IsLinked(const clsRowSet& table) {
    return !table.TableInfo().odbcDatabase.IsEmpty();
}

// Whether value, for column of a linked table, holds a NUL byte, which no database is sent
// (qvodbc::clsOdbcSql::HoldsNul): then refused and told with the column.
bool RefusedNul(clsArchivio& archive, const clsTableInfo& info, const clsString& column,
                const clsString& value) {
    if (!qvodbc::clsOdbcSql::HoldsNul(value)) return false;
    archive.TellOdbcError(info.odbcDatabase,
                          "a value of " + column + " holds a NUL byte; nothing is written");
    return true;
}

}  // namespace

void clsArchivio::SetIntFields(const clsString& table, const clsString& field,
                               const clsString& where, int value) {
    if (const clsRowSet* rowSet = GetRowSet(table); rowSet && IsLinked(*rowSet))
        return UpdateLinked(rowSet->TableInfo(), field, where, {clsString(value, 0)});
    const int handle = SqlQuery(SelectWhere(table, field, where), "", false);
    ForEachSelected(*this, handle, Handle(handle), [value](clsRowSet& rowSet) {
        rowSet.SetIntFieldByColumn(0, value, clsRowSet::kCurrentRow, -1);
    });
}

void clsArchivio::SetTextFields(const clsString& table, const clsString& field,
                                const clsString& where, const clsString& value) {
    if (const clsRowSet* rowSet = GetRowSet(table); rowSet && IsLinked(*rowSet)) {
        if (RefusedNul(*this, rowSet->TableInfo(), field, value)) return;
        return UpdateLinked(rowSet->TableInfo(), field, where, {value});
    }
    const int handle = SqlQuery(SelectWhere(table, field, where), "", false);
    ForEachSelected(*this, handle, Handle(handle), [&value](clsRowSet& rowSet) {
        rowSet.SetTextFieldByColumn(0, value, clsRowSet::kCurrentRow, -1);
    });
}

void clsArchivio::SetTextFieldsByPrimaryKey(const clsString& table, const clsString& field,
                                            const dorvbase::clsCStrings& keyValues,
                                            const clsString& value) {
    const clsRowSet* rowSet = GetRowSet(table);
    if (!rowSet) return TellKeyError(table, "no such table");
    const clsTableInfo& info = rowSet->TableInfo();
    const bool linked = IsLinked(*rowSet);
    // 1. The key fields, in order; one value for each, no more, no fewer.
    std::vector<clsString> keys;
    for (int pos = 0; pos >= 0;) {
        clsString key = info.keyFields.Token(',', pos);
        key.Trim();
        if (!key.IsEmpty()) keys.push_back(key);
    }
    if (keys.empty()) return TellKeyError(table, "the table has no key fields");
    if (keyValues.Count() != static_cast<int>(keys.size()))
        return TellKeyError(table, clsString(keyValues.Count(), 0) + " key values for " +
                                       clsString(static_cast<int>(keys.size()), 0) + " key fields");
    // 2. Each value exactly one of its field's type. Local keys are written into the where
    //    text; linked ones are bound after the value.
    clsString where;
    std::vector<clsString> parameters{value};
    if (linked && RefusedNul(*this, info, field, value)) return;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const clsString* given = keyValues.GetItem(static_cast<int>(i));
        if (linked && given && RefusedNul(*this, info, keys[i], *given)) return;
        const char type = info.GetFieldTypeByName(keys[i]);
        clsString keyValue;
        if (!given || !KeyValue(type, *given, keyValue) ||
            (linked && (!LinkedValue(type, keyValue, keyValue) ||
                        TimeOnLinkedDate(info, keys[i], type, keyValue))))
            return TellKeyError(table, "'" + (given ? *given : clsString()) +
                                           "' is not exactly one value of the key " + keys[i]);
        clsString literal("?");
        if (linked) {
            parameters.push_back(keyValue);
        } else {
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
            literal =
                upper == 'T' || upper == 'D' || upper == 'H' ? keyValue.Quote('\'') : keyValue;
        }
        where.Append(keys[i] + "=" + literal, " and ");
    }
    // 3. The write.
    if (linked)
        UpdateLinked(info, field, where, std::move(parameters));
    else
        SetTextFields(table, field, where, value);
}

// ---------------------------------------------------------------- search

int clsArchivio::SearchTablesByValues(const clsString& fields, const dorvbase::clsStrings& values,
                                      dorvbase::clsStrings& tables, dorvbase::clsCInts& rows,
                                      dorvbase::tagStringCompare mode) const {
    if (!mainUser_) return tables.Count();
    const dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        dorvbase::clsCInts found;
        if (!table || !table->FindValues(fields, values, found, mode) || found.Count() == 0)
            continue;
        tables.AddString(table->GetTableName(), table->GetTableName(), false, false);
        if (rows.cAdd(found.Count(), 1) < 0) continue;
        for (int k = 0; k < found.Count(); ++k)
            if (rows.cAdd(*found.GetItem(k), 1) < 0) break;
    }
    return tables.Count();
}

// ---------------------------------------------------------------- evaluation and description

clsString clsArchivio::Compute(const clsString& formula, bool b1, bool b2) {
    return currentUser_ ? currentUser_->RisolviStringa(formula, b1, b2) : clsString();
}

int clsArchivio::GetStatistic(int kind) const {
    if (!mainUser_) return 0;
    const dorvbase::clsCollection<clsRowSet>& tables = mainUser_->GetRowSetIndex();
    if (kind == 0) return tables.Count();
    if (kind != 1) return 0;
    int rows = 0;
    for (int i = 0; i < tables.Count(); ++i)
        if (const clsRowSet* table = tables.GetItem(i)) rows += table->GetRowsCount();
    return rows;
}

bool clsArchivio::ExternalTable(const clsRowSet* rowSet) const {
    return rowSet && rowSet->GetOwnerArchive() && rowSet->GetOwnerArchive() != this;
}

int clsArchivio::GetStructure(dorvbase::clsXML& xml) const {
    dorvbase::clsXML* root = xml.AddElement("tables");
    if (!root || !mainUser_) return 1;
    const dorvbase::clsCollection<clsRowSet>& tables = mainUser_->GetRowSetIndex();
    for (int i = 0; i < tables.Count(); ++i) {
        const clsRowSet* table = tables.GetItem(i);
        if (!table || table->GetTableName().IsEmpty()) continue;
        dorvbase::clsXML* element = root->AddElement("table");
        if (!element) continue;
        element->SetParameter("id", table->GetTableName());
        dorvbase::clsXML* fields = element->AddElement("fields");
        if (!fields) continue;
        const clsString& types = table->GetFieldTypes();
        for (int col = 0; col < table->GetFieldsCount(); ++col) {
            dorvbase::clsXML* field = fields->AddSimpleElement("field");
            if (!field) continue;
            field->SetParameter("id", table->GetFieldName(col));
            field->SetParameter("type", StructureType(types[col]));
        }
    }
    return 1;
}

}  // namespace tavrile
