// clsRowSetQueryOdbc.cpp
// The statements on tables linked to an ODBC database: a select fetches its rows from the
// database with a generated or passed-through statement, numbers into number cells as they
// are; update, delete and insert are sent as they stand and committed. A table whose database
// the archive has not linked fails.
#include "tavrile/rowsets/clsRowSet.h"

#include <sqlext.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "qvodbc/clsOdbcSql.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Cell column of row from the result column: a number into a number cell as the number
// itself, whatever else as its text. False when an integer does not fit the cell's type.
bool SetCell(clsRow& row, int column, char type, const qvodbc::clsOdbcColumn& value) {
    if (!value.IsNull()) {
        switch (value.GetCType()) {
            case SQL_C_DOUBLE:
                if (type == 'F' || type == 'S') {
                    row.SetDoubleFieldByColumn(column, value.GetDouble(), 0);
                    return true;
                }
                break;
            case SQL_C_SBIGINT: {
                const std::int64_t number = value.GetInt64();
                switch (type) {
                    case 'L':
                    case 'I': {
                        const bool fits =
                            type == 'L' ? std::in_range<int>(number) : std::in_range<short>(number);
                        if (!fits) return false;
                        row.SetIntFieldByColumn(column, static_cast<int>(number), 0);
                        return true;
                    }
                    case 'U':
                        if (number < 0) return false;
                        row.SetU64FieldByColumn(column, static_cast<std::uint64_t>(number), 0);
                        return true;
                    case 'F':
                    case 'S':
                        row.SetDoubleFieldByColumn(column, static_cast<double>(number), 0);
                        return true;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
    row.SetTextFieldByColumn(column, value.GetString(), 0);
    return true;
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
    if (!result) return false;
    // Result column of each column here: the table's column of its name.
    const int columns = table.GetFieldsCount();
    std::vector<int> map(static_cast<std::size_t>(columns), -1);
    for (int i = 0; i < columns && i < GetFieldsCount(); ++i)
        map[static_cast<std::size_t>(i)] = table.GetLocalFieldColumn(GetFieldName(i));
    // New rows of their own: no autoincrement value is drawn. A value its cell cannot hold
    // fails the select rather than being wrapped.
    while (result->SqlNext()) {
        clsRow* row = NewResultRow();
        if (!row) return false;
        for (int i = 0; i < columns; ++i) {
            const int from = map[static_cast<std::size_t>(i)];
            const qvodbc::clsOdbcColumn* column = from >= 0 ? result->GetColumn(from) : nullptr;
            if (column && !SetCell(*row, i, GetFieldTypeByColumn(i), *column)) return false;
        }
    }
    // A row the driver could not give whole ends the loop as a failure.
    return result->GetLastReturn() == SQL_NO_DATA;
}

int clsRowSet::ExecuteOnOdbc(const clsTableInfo& info, const clsString& statement) {
    qvodbc::clsOdbcDatabase* database = archive_->GetOdbcDB(info.odbcDatabase);
    if (!database) return 0;
    return database->SqlExecute(statement, true) ? 1 : -1;
}

int clsRowSet::AddRecordOdbc(const clsRowSet& table, const clsString& tableName,
                             const clsString& fields, const clsString& values) {
    qvodbc::clsOdbcDatabase* database = archive_->GetOdbcDB(table.tableInfo_.odbcDatabase);
    if (!database) return -1;
    const clsString sql = "insert into " + tableName + "(" + fields + ") values(" + values + ")";
    return database->SqlExecute(sql, true) ? 1 : -1;
}

}  // namespace tavrile
