// clsSheetCellIndex.h
// The cells of a sheet result (ZSYST_CELLS rows) indexed by grid position once, so that
// filling or merging a block finds each cell without a scan of the result per position.
#pragma once

#include <vector>

namespace tavrile {

class clsRowSet;

class clsSheetCellIndex {
public:
    // Indexes every row of cells by its Row and Column. Rows added to cells later are not
    // indexed.
    explicit clsSheetCellIndex(const clsRowSet& cells);

    // The first slot (the one FindRowByColumns would find) of the cell at row, column; -1
    // when there is none.
    int Find(int row, int column) const;
    // The grid positions from row 1, column 1 to lastRow, lastColumn that hold a cell.
    int CountWithin(int lastRow, int lastColumn) const;

private:
    struct Entry {
        int row;
        int column;
        int slot;
    };
    std::vector<Entry> entries_;  // by row, column, then slot
};

}  // namespace tavrile
