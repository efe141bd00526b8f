// clsUser.h
// A user of an archive: a formula parser bound to the archive, with variables, macros,
// substitutions and options of its own, a number (0 for the main user), the index of the
// tables and named row sets it sees by name, and the query handles it holds open.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

class clsArchivio;

class clsUser : public clsParser {
public:
    clsUser(clsArchivio* archive, int id);
    ~clsUser() override = default;

    int GetId() const { return id_; }
    // The row sets by name (text keys, case ignored); the archive owns them, not the index.
    dorvbase::clsCollection<clsRowSet>& GetRowSetIndex() { return rowSets_; }
    dorvbase::clsCInts& GetOpenHandles() { return openHandles_; }
    // Removes the first entry equal to handle from the open handles: 1, or 0 when none is.
    int RemoveQuery(int handle);

private:
    clsArchivio* archive_;  // the archive that made the user, also the parser's
    int id_;                // 0 for the main user, else the user count when it was added
    dorvbase::clsCollection<clsRowSet> rowSets_;  // tables and named row sets; not owned
    dorvbase::clsCInts openHandles_;              // queries opened and not closed
};

}  // namespace tavrile
