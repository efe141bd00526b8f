// clsArchivioOdbc.cpp
// Linked ODBC databases: one connection per row of ZSYSODBC, kept under the row's Name for
// the tables whose definition names that database.
#include "tavrile/archive/clsArchivio.h"

#include <memory>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsVariantString.h"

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
    attributes.SetText(options, ';', dorvbase::clsStrings::ssKeyEqualsValue, true, false, false,
                       0, false, false);
    for (int i = 0; i < attributes.Count(); ++i) {
        const clsString key = attributes.GetKeyAsString(i);
        if ((key == "DRIVER" || key == "FILEDSN" || key == "SAVEFILE") &&
            HoldsPath(attributes.GetString(i)))
            return true;
    }
    return false;
}

}  // namespace

bool clsArchivio::LinkODBC() {
    // Retire the current links; they stay until the archive goes.
    for (int i = 0; i < odbcLinks_.Count(); ++i) {
        const dorvbase::clsNodo<qvodbc::clsOdbcDatabase>* node = odbcLinks_.GetNode(i);
        if (!node || !node->GetItem()) continue;
        node->GetItem()->Disconnect();
        // The collection owns the node; only its key changes.
        const_cast<dorvbase::clsNodo<qvodbc::clsOdbcDatabase>*>(node)->SetKey(
            dorvbase::clsVariantString(clsString("BAD_DB_") + clsString(i, 0)));
    }
    // Each row of ZSYSODBC names a database to link.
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
        if (NamesLibraryPath(driver, options)) continue;
        auto database = std::make_unique<qvodbc::clsOdbcDatabase>(16);
        if (!database->Connect(driver, text("Server"), options, text("DSN"), text("User"),
                               text("Password"), text("Database")))
            continue;
        // The link is kept under its name and the row marked linked.
        if (dorvbase::HandOver(odbcLinks_, name, std::move(database), false) < 0) continue;
        modified_ = true;
        if (hasStatus) links->SetIntFieldByName("Status", 1, row, -1);
    }
    SqlClose(handle);
    return odbcLinks_.Count() > 0;
}

qvodbc::clsOdbcDatabase* clsArchivio::GetOdbcDB(const clsString& name) {
    return odbcLinks_.GetItemByKey(name);
}

}  // namespace tavrile
