// Views.h
// A view of a source row set as the query language makes one: its own definition, the source
// and a select map. Its rows are reachable for tests that look at the proxies themselves.
#pragma once

#include <vector>

#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tables {

// Column i shows the source column map[i] (an empty map: column i itself); fields declare the
// view's own columns inline: View v(table, {3, 1}, "Name(T),Code(L)").
class View : public tavrile::clsRowSet {
public:
    View(tavrile::clsRowSet& source, const std::vector<int>& map, const char* fields,
         const char* name = "V")
        : clsRowSet(source.GetArchive(), nullptr) {
        SetSource(&source);
        for (int column : map) selectMap_.cAdd(column, 1);
        SetTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""));
    }

    using clsRowSet::Row;
};

}  // namespace tables
