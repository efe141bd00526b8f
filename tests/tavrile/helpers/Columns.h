// Columns.h
// A column of a row set, or all of them, as one text, for comparing whole columns in one
// expectation.
#pragma once

#include <string>

#include "tavrile/rowsets/clsRowSet.h"

namespace tables {

// The texts of column (element 0) over every slot, joined by ","; an empty slot gives "".
inline std::string ColumnTexts(const tavrile::clsRowSet& set, int column) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot) {
        if (slot) out += ',';
        out += set.GetTextFieldByColumn(column, slot, 0).c_str();
    }
    return out;
}

// ColumnTexts of every column, joined by "|".
inline std::string AllColumnTexts(const tavrile::clsRowSet& set) {
    std::string all;
    for (int column = 0; column < set.GetFieldsCount(); ++column)
        all.append(column ? "|" : "").append(ColumnTexts(set, column));
    return all;
}

}  // namespace tables
