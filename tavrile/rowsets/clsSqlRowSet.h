// clsSqlRowSet.h
// The row set made for one statement of the query language: Execute normalises the text and
// runs it as a select, update, delete or insert (clsRowSet's statement members); after a
// select it holds the result. The archive hands it out as a query handle (SqlQuery).
//
//   tavrile::clsSqlRowSet result(&archive);
//   bool modified = false;
//   int rows = result.Execute("SELECT*FROM T where Code=1;2", modified, false);
#pragma once

#include "dorvbase/text/clsString.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

class clsSqlRowSet : public clsRowSet {
public:
    // A row set of archive that no archive owns as a table.
    explicit clsSqlRowSet(clsArchivio* archive) : clsRowSet(archive, nullptr) {}
    ~clsSqlRowSet() override = default;

    // Runs statement after normalising it: line breaks outside quotes become blanks, and a
    // blank outside quotes stays only between two letters or digits ("select a, b from T
    // where x = 1" runs as "select a,b from T where x=1"). The first letter chooses: d
    // delete, i insert, s select, u update. The statement's result (see clsRowSet), -1 for
    // an empty text or another letter. A failure is told (the archive's GetLastError) after
    // the statement as written. flag is neither read nor written; firstOnly reaches the
    // select only.
    int Execute(const dorvbase::clsString& statement, bool& flag, bool firstOnly);
};

}  // namespace tavrile
