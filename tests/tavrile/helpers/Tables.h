// Tables.h
// A table in a fresh archive, for the tests of rows and row sets that need an owner.
#pragma once

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tables {

// A row set of its own archive with the definition given in the five-text form, every column
// declaring its type inline: Table t("Id(+),Name(T)").
struct Table {
    explicit Table(const char* fields, const char* name = "T") {
        rowSet.SetTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""));
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

}  // namespace tables
