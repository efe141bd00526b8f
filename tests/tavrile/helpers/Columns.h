// Columns.h
// A column of a row set as one text, for comparing whole columns in one expectation.
#pragma once

#include <string>

#include "tavrile/rowsets/clsRowSet.h"

namespace tables {

// The texts of column (element 0) over every slot, joined by ","; an empty slot gives "".
inline std::string ColumnTexts(const tavrile::clsRowSet& set, int column) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot)
        out += (slot ? "," : "") + std::string(set.GetTextFieldByColumn(column, slot, 0));
    return out;
}

}  // namespace tables
