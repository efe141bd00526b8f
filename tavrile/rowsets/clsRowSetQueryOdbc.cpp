// clsRowSetQueryOdbc.cpp
// The statements on tables linked to an ODBC database: a select fetches its rows from the
// database with a generated or passed-through statement, numbers into number cells as they
// are; update, delete and insert are sent as they stand and committed. A table whose database
// the archive has not linked fails.
#include "tavrile/rowsets/clsRowSet.h"

#include <sqlext.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "qvodbc/clsOdbcSql.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The integer part of a number column's value, when 64 bits hold it.
std::optional<std::int64_t> IntegerOf(const qvodbc::clsOdbcColumn& value) {
    constexpr double kTwo63 = 9223372036854775808.0;
    if (value.GetCType() == SQL_C_SBIGINT) return value.GetInt64();
    const double part = std::trunc(value.GetDouble());
    if (!(part >= -kTwo63 && part < kTwo63)) return std::nullopt;  // NaN too
    return static_cast<std::int64_t>(part);
}

// Cell column of row from the result column: a number into a number cell as the number
// itself (its integer part into an integer cell), whatever else as its text. False when the
// number does not fit the cell's type.
bool SetCell(clsRow& row, int column, char type, const qvodbc::clsOdbcColumn& value) {
    const SQLSMALLINT cType = value.GetCType();
    if (value.IsNull() || (cType != SQL_C_DOUBLE && cType != SQL_C_SBIGINT)) {
        row.SetTextFieldByColumn(column, value.GetString(), 0);
        return true;
    }
    switch (type) {
        case 'F':
        case 'S':
            row.SetDoubleFieldByColumn(
                column,
                cType == SQL_C_DOUBLE ? value.GetDouble() : static_cast<double>(value.GetInt64()),
                0);
            return true;
        case 'L':
        case 'I': {
            const std::optional<std::int64_t> number = IntegerOf(value);
            if (!number ||
                !(type == 'L' ? std::in_range<int>(*number) : std::in_range<short>(*number)))
                return false;
            row.SetIntFieldByColumn(column, static_cast<int>(*number), 0);
            return true;
        }
        case 'U': {
            const std::optional<std::int64_t> number = IntegerOf(value);
            if (!number || *number < 0) return false;
            row.SetU64FieldByColumn(column, static_cast<std::uint64_t>(*number), 0);
            return true;
        }
        default:
            row.SetTextFieldByColumn(column, value.GetString(), 0);
            return true;
    }
}

// The database's last error told as the archive's, for the link; false.
bool TellOdbcError(clsArchivio& archive, const clsString& link,
                   const qvodbc::clsOdbcDatabase& database) {
    archive.TellOdbcError(link, database.GetLastError());
    return false;
}

}  // namespace

bool clsRowSet::AddFilteredOdbc(const clsRowSet& table, const clsString& where) {
    // The rows are fetched again; a database the archive has not linked fails.
    ClearLocalRows();
    qvodbc::clsOdbcDatabase* database = archive_->GetOdbcDB(table.tableInfo_.odbcDatabase);
    if (!database) return false;
    // The statement, unless passed through; the where text goes as written: it is in the
    // database's own dialect.
    clsString sql = query_;
    if (!table.tableInfo_.odbcPassThrough) {
        sql = "select " + table.GetFields() + " from " + table.tableInfo_.name;
        if (!where.IsEmpty()) sql += " where " + where;
    }
    std::unique_ptr<qvodbc::clsOdbcSql> result(database->SqlOpen(sql));
    if (!result) return TellOdbcError(*archive_, table.tableInfo_.odbcDatabase, *database);
    // Result column of each column here: the table's column of its name; and its type.
    const int columns = table.GetFieldsCount();
    std::vector<int> map(static_cast<std::size_t>(columns), -1);
    std::vector<char> types(static_cast<std::size_t>(columns), 'T');
    for (int i = 0; i < columns && i < GetFieldsCount(); ++i) {
        map[static_cast<std::size_t>(i)] = table.GetLocalFieldColumn(GetFieldName(i));
        types[static_cast<std::size_t>(i)] = GetFieldTypeByColumn(i);
    }
    // New rows of their own: no autoincrement value is drawn. A value its cell cannot hold
    // fails the select rather than being wrapped.
    while (result->SqlNext()) {
        clsRow* row = NewResultRow();
        if (!row) return false;
        for (int i = 0; i < columns; ++i) {
            const int from = map[static_cast<std::size_t>(i)];
            const qvodbc::clsOdbcColumn* column = from >= 0 ? result->GetColumn(from) : nullptr;
            if (column && !SetCell(*row, i, types[static_cast<std::size_t>(i)], *column)) {
                archive_->TellOdbcError(
                    table.tableInfo_.odbcDatabase,
                    "a value of " + GetFieldName(i) + " does not fit its column");
                return false;
            }
        }
    }
    // A row the driver could not give whole ends the loop as a failure.
    if (result->GetLastReturn() == SQL_NO_DATA) return true;
    archive_->TellOdbcError(table.tableInfo_.odbcDatabase, result->GetErrorMessage());
    return false;
}

int clsRowSet::ExecuteOnOdbc(const clsTableInfo& info, const clsString& statement) {
    qvodbc::clsOdbcDatabase* database = archive_->GetOdbcDB(info.odbcDatabase);
    if (!database) return 0;
    if (database->SqlExecute(statement, true)) return 1;
    TellOdbcError(*archive_, info.odbcDatabase, *database);
    return -1;
}

int clsRowSet::AddRecordOdbc(const clsRowSet& table, const clsString& tableName,
                             const clsString& fields, const clsString& values) {
    qvodbc::clsOdbcDatabase* database = archive_->GetOdbcDB(table.tableInfo_.odbcDatabase);
    if (!database) return -1;
    const clsString sql = "insert into " + tableName + "(" + fields + ") values(" + values + ")";
    if (database->SqlExecute(sql, true)) return 1;
    TellOdbcError(*archive_, table.tableInfo_.odbcDatabase, *database);
    return -1;
}

}  // namespace tavrile
