// clsUser.h
// A user of an archive: a formula parser bound to the archive, with variables, macros,
// substitutions and options of its own, a number (0 for the main user), the index of the
// tables and named row sets it sees by name, and the query handles it holds open.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsRowSetIndex.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

class clsArchivio;

class clsUser : public clsParser {
public:
    // A user's row sets by name (clsRowSetIndex.h).
    using RowSetIndex = clsRowSetIndex;

    clsUser(clsArchivio* archive, int id);
    // Closes every query the user still holds, through the archive; the row sets of its index
    // stay with the archive.
    ~clsUser() override;

    int GetId() const { return id_; }
    // The row sets by name (text keys, case ignored); the archive owns them, not the index.
    RowSetIndex& GetRowSetIndex() { return rowSets_; }
    const RowSetIndex& GetRowSetIndex() const { return rowSets_; }
    dorvbase::clsCInts& GetOpenHandles() { return openHandles_; }
    // Drops the first entry equal to handle from the open handles: 1, or 0 when none is.
    int RemoveQuery(int handle);
    // Options by name (key) and value (text); only the main user's list is filled.
    dorvbase::clsStrings& GetOptions() { return options_; }
    const dorvbase::clsStrings& GetOptions() const { return options_; }

private:
    clsArchivio* archive_;            // the archive that made the user, also the parser's
    int id_;                          // 0 for the main user, else the user count when it was added
    RowSetIndex rowSets_;             // tables and named row sets; not owned
    dorvbase::clsCInts openHandles_;  // queries opened and not closed
    dorvbase::clsStrings options_;    // the archive's options, in the main user
};

}  // namespace tavrile
