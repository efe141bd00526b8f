// clsArchivioOdbc.cpp
// Linked ODBC databases: one connection per row of ZSYSODBC, kept under the row's Name for
// the tables whose definition names that database.
#include "tavrile/archive/clsArchivio.h"

#include <sql.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsDateTime.h"
#include "dorvbase/values/clsVariantString.h"
#include "qvodbc/OdbcDates.h"
#include "qvodbc/clsOdbcSql.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

bool HoldsPath(const clsString& text) {
    return text.FindChars("/\\") >= 0;
}

// Whether the connection parts would make the driver manager load a library, or read a file
// of settings, that the row names by its path: a Driver value, or a DRIVER, FILEDSN or SAVEFILE
// attribute of the options, holding "/" or "\". Splitting at every ";" also splits inside
// braces, which can only find more attributes, never fewer.
bool NamesLibraryPath(const clsString& driver, const clsString& options) {
    if (HoldsPath(driver)) return true;
    dorvbase::clsStrings attributes;
    attributes.SetText(options, ';', dorvbase::clsStrings::ssKeyEqualsValue, true, false, false, 0,
                       false, false);
    for (int i = 0; i < attributes.Count(); ++i) {
        const clsString key = attributes.GetKeyAsString(i);
        if ((key == "DRIVER" || key == "FILEDSN" || key == "SAVEFILE") &&
            HoldsPath(attributes.GetString(i)))
            return true;
    }
    return false;
}

// The key of a link's name in the failures: names are found in any letter case.
std::string FailureKey(const clsString& name) {
    std::string key(name.c_str(), static_cast<std::size_t>(name.Length()));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

bool clsArchivio::LinkODBC() {
    const OwnSystemTables own(*this);
    // Retire the current links; they stay until the archive goes.
    for (int i = 0; i < odbcLinks_.Count(); ++i) {
        const dorvbase::clsNodo<qvodbc::clsOdbcDatabase>* node = odbcLinks_.GetNode(i);
        if (!node || !node->GetItem()) continue;
        node->GetItem()->Disconnect();
        // The collection owns the node; only its key changes.
        const_cast<dorvbase::clsNodo<qvodbc::clsOdbcDatabase>*>(node)->SetKey(
            dorvbase::clsVariantString(clsString("BAD_DB_") + clsString(i, 0)));
    }
    // Each row of ZSYSODBC names a database to link; a row not linked keeps its reason.
    linkFailures_.clear();
    const int handle = SqlQuery("select * from ZSYSODBC order by Name", clsString(), false);
    clsRowSet* links = GetRowSet(handle);
    for (; links && !links->Eof(); links->Next()) {
        constexpr int row = clsRowSet::kCurrentRow;
        const auto text = [links](const char* column) {
            return links->GetTextFieldByName(column, row, -1);
        };
        // The row is marked not linked until the link is made.
        modified_ = true;
        const bool hasStatus = links->HasField("Status");
        if (hasStatus) links->SetIntFieldByName("Status", 0, row, -1);
        // A driver naming a library path is refused; the rest connect.
        const clsString name = text("Name");
        const clsString driver = text("Driver");
        const clsString options = text("Options");
        const auto fail = [&](const clsString& reason) {
            TellOdbcError(name, reason);
            linkFailures_[FailureKey(name)] = lastError_;
        };
        if (NamesLibraryPath(driver, options)) {
            fail("a driver named by its path is not loaded");
            continue;
        }
        auto database = std::make_unique<qvodbc::clsOdbcDatabase>(16);
        if (!database->Connect(driver, text("Server"), options, text("DSN"), text("User"),
                               text("Password"), text("Database"))) {
            fail(database->GetErrorMessage());
            continue;
        }
        // The link is kept under its name and the row marked linked.
        if (dorvbase::HandOver(odbcLinks_, name, std::move(database), false) < 0) {
            fail("out of memory");
            continue;
        }
        modified_ = true;
        if (hasStatus) links->SetIntFieldByName("Status", 1, row, -1);
    }
    SqlClose(handle);
    return odbcLinks_.Count() > 0;
}

qvodbc::clsOdbcDatabase* clsArchivio::GetOdbcDB(const clsString& name) {
    return odbcLinks_.GetItemByKey(name);
}

qvodbc::clsOdbcDatabase* clsArchivio::LinkedDatabase(const clsString& name) {
    qvodbc::clsOdbcDatabase* database = GetOdbcDB(name);
    if (database) return database;
    const auto failure = linkFailures_.find(FailureKey(name));
    if (failure != linkFailures_.end())
        lastError_ = failure->second;
    else
        TellOdbcError(name, "no database is linked under this name");
    return nullptr;
}

void clsArchivio::TellOdbcError(const clsString& link, const clsString& text) {
    lastError_ = link + ": " + text;
}

void clsArchivio::TellKeyError(const clsString& table, const clsString& text) {
    lastError_ = table + ": " + text;
}

bool clsArchivio::LinkedValue(char type, const clsString& text, clsString& out) {
    if (type != 'D' && type != 'd') {
        out = text;
        return true;
    }
    dorvbase::clsDateTime date;
    if (date.TokenDateExact(text) != 1) return false;
    out = qvodbc::DatabaseDateText(date);
    return true;
}

bool clsArchivio::TimeOnLinkedDate(const clsTableInfo& info, const clsString& column, char type,
                                   const clsString& out) {
    // DatabaseDateText writes a time only when there is one.
    if ((type != 'D' && type != 'd') || out.FindChar(' ') < 0) return false;
    qvodbc::clsOdbcDatabase* database = GetOdbcDB(info.odbcDatabase);
    if (!database) return false;
    const std::unique_ptr<qvodbc::clsOdbcSql> described(
        database->SqlOpen("select " + column + " from " + info.name + " where 1=0"));
    const qvodbc::clsOdbcColumn* found = described ? described->GetColumn(0) : nullptr;
    return found && found->GetSqlType() == SQL_TYPE_DATE;
}

void clsArchivio::UpdateLinked(const clsTableInfo& info, const clsString& field,
                               const clsString& where, std::vector<clsString> parameters) {
    qvodbc::clsOdbcDatabase* database = LinkedDatabase(info.odbcDatabase);
    if (!database) return;
    if (!LinkedValue(info.GetFieldTypeByName(field), parameters[0], parameters[0]))
        return TellOdbcError(info.odbcDatabase,
                             "'" + parameters[0] + "' is not a date, as " + field + " needs");
    const clsString sql = "update " + info.name + " set " + field + "=? where " + where;
    if (!database->SqlExecute(sql, parameters, true))
        TellOdbcError(info.odbcDatabase, database->GetLastError());
}

}  // namespace tavrile
