// clsRowSetQueryOdbc.cpp
// The statements on tables linked to an ODBC database: a select fetches its rows from the
// database with a generated or passed-through statement; update, delete and insert are sent
// as they stand and committed. A table whose database the archive has not linked fails.
#include "tavrile/rowsets/clsRowSet.h"

#include <memory>
#include <vector>

#include "qvodbc/clsOdbcSql.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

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
    // Result column of each column here: the table's column of its name.
    const int columns = table.GetFieldsCount();
    std::vector<int> map(static_cast<std::size_t>(columns), -1);
    for (int i = 0; i < columns && i < GetFieldsCount(); ++i)
        map[static_cast<std::size_t>(i)] = table.GetLocalFieldColumn(GetFieldName(i));
    // New rows of their own: no autoincrement value is drawn.
    while (result->SqlNext()) {
        clsRow* row = NewResultRow();
        if (!row) return false;
        for (int i = 0; i < columns; ++i) {
            const int from = map[static_cast<std::size_t>(i)];
            const qvodbc::clsOdbcColumn* column = from >= 0 ? result->GetColumn(from) : nullptr;
            if (column) row->SetTextFieldByColumn(i, column->GetString(), 0);
        }
    }
    return true;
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
