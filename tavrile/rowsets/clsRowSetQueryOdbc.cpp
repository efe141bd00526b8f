// clsRowSetQueryOdbc.cpp
// The statements on tables linked to an ODBC database. Until the archive links databases, a
// linked table behaves as one whose database is not linked: its select fails, update and
// insert give -1, and nothing is handed on.
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

bool clsRowSet::AddFilteredOdbc(const clsRowSet&, const clsString&) {
    ClearLocalRows();
    return false;
}

int clsRowSet::ExecuteOnOdbc(const clsTableInfo&, const clsString&) {
    return 0;
}

int clsRowSet::AddRecordOdbc(const clsRowSet&, const clsString&, const clsString&,
                             const clsString&) {
    return -1;
}

}  // namespace tavrile
