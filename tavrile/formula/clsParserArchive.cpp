// clsParserArchive.cpp
// The archive search and row functions: FSEARCH lists tables by kind (a table's folder path,
// all tables, tables with a row meeting a condition, tables holding values), FTSEARCH looks
// for values in the lookup-value column, FRCOUNT counts rows; the eight names of the row
// family give their first argument back.
#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsExpressionLevel.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/clsVariableLevel.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsStrings;

// The names of the tables in which field holds one of values, joined by ",".
clsString clsParser::TablesHolding(const clsString& field, const clsStrings& values) const {
    clsStrings names;
    dorvbase::clsCInts hits;
    archive_->SearchTablesByValues(field, values, names, hits, dorvbase::scEqual);
    return names.GetText(",", true, false, 0, -1);
}

// The names of the tables with a row for which condition gives a number other than 0,
// evaluated one expression level up. Each table's rows are published in a variable scope of
// their own, so that no table's fields answer while the next one is counted. False when the
// level cannot rise or the condition cannot be read.
bool clsParser::TablesMeeting(const clsString& condition, clsString& out) {
    const clsExpressionLevel up(*this);
    if (!up.Raised()) return false;
    clsStrings tables;
    archive_->ListTables(tables, -1, false, true);
    clsStrings found;
    clsUser* user = archive_->GetCurrentUser();
    for (int k = 0; k < tables.Count(); ++k) {
        const clsString name = tables.GetString(k);
        clsRowSet* rowSet = archive_->GetRowSet(name);
        if (!rowSet || !user) continue;
        const clsVariableLevel level(user);
        const int count = rowSet->CountRows(condition, true);
        if (count < 0) return false;
        if (count > 0) found.AddString(name);
    }
    out = found.GetText(",", true, false, 0, -1);
    return true;
}

int clsParser::ArchiveFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    if (IsRowFunction(id)) return 0;  // the first argument as it is (no slot with none)
    clsOperando* a = &stack[op.operandStart_];
    if (id == kFTSearch) {
        clsStrings values;
        for (int k = 0; k < n; ++k) values.AddString(a[k].c_str());
        a[0] = TablesHolding(fieldOption_, values);
        return 0;
    }
    if (id == kFRCount) {
        // "select * from T[ where W]": T must be a name; W is a condition by design. A
        // statement that fails names the table when there is none, else the condition.
        const clsString table = a[0].c_str();
        if (!IsStatementName(table, false))
            return RefuseArgument(op, 0, "'" + table + "' is no table name");
        clsString statement = "select * from " + table;
        const clsString condition = a[1].c_str();
        if (!condition.IsEmpty()) statement += " where " + condition;
        const int handle = archive_->SqlQuery(statement, clsString(), false);
        if (handle < 0 && !archive_->GetRowSet(table))
            return RefuseArgument(op, 0, "no table '" + table + "'");
        if (handle < 0)
            return RefuseArgument(op, 1, "the condition '" + condition + "' cannot be run");
        a[0] = archive_->SqlRowCount(handle);
        archive_->SqlClose(handle);
        return 0;
    }
    // FSEARCH: the first kind that matches, some only with their argument counts; a kind
    // refused by its count, as an unknown kind, is the value refused.
    const clsString kind = a[0].c_str();
    if (kind == "table" && n == 2) {
        a[0] = archive_->GetTablePath(a[1].c_str());
    } else if (kind == "tables") {
        clsStrings tables;
        archive_->ListTables(tables, -1, false, true);
        a[0] = tables.GetText(",", true, false, 0, -1);
    } else if (kind == "tables formula" && n == 2) {
        clsString found;
        if (!TablesMeeting(a[1].c_str(), found))
            return RefuseArgument(op, 1, "the condition '" + a[1].c_str() + "' cannot be run");
        a[0] = found;
    } else if (kind == "folder") {
        a[0] = "#" + kind + "#";
    } else if (kind == "value" && n >= 3) {
        clsStrings values;
        for (int k = 2; k < n; ++k) values.AddString(a[k].c_str());
        a[0] = TablesHolding(a[1].c_str(), values);
    } else if (kind == "table" || kind == "tables formula") {
        return RefuseArgument(op, 0, "the kind '" + kind + "' takes 2 arguments");
    } else if (kind == "value") {
        return RefuseArgument(op, 0, "the kind 'value' takes 3 arguments or more");
    } else {
        return RefuseArgument(op, 0, "no kind '" + kind + "'");
    }
    return 0;
}

}  // namespace tavrile
