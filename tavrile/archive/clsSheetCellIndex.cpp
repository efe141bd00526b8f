// clsSheetCellIndex.cpp
// A sorted array of (row, column, slot): one allocation per index, a binary search per cell.
#include "tavrile/archive/clsSheetCellIndex.h"

#include <algorithm>

#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

namespace {

// Orders positions by row, then column: (2,5) comes before (3,1) and before (2,6).
bool Before(int row1, int column1, int row2, int column2) {
    return row1 < row2 || (row1 == row2 && column1 < column2);
}

}  // namespace

clsSheetCellIndex::clsSheetCellIndex(const clsRowSet& cells) {
    const int rowColumn = cells.GetLocalFieldColumn("Row");
    const int columnColumn = cells.GetLocalFieldColumn("Column");
    entries_.reserve(static_cast<std::size_t>(cells.GetRowsCount()));
    for (int slot = 0; slot < cells.GetRowsCount(); ++slot) {
        // Slots whose row id is 0 hold no cell and get no entry, so Find never returns them.
        if (cells.GetRowIdObj(slot) == 0) continue;  // an empty slot
        entries_.push_back({cells.GetIntFieldByColumn(rowColumn, slot, -1),
                            cells.GetIntFieldByColumn(columnColumn, slot, -1), slot});
    }
    // Ties on position fall back to slot order, so the lowest slot of a position comes first; Find
    // depends on this.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.row != b.row || a.column != b.column) return Before(a.row, a.column, b.row, b.column);
        return a.slot < b.slot;
    });
}

int clsSheetCellIndex::Find(int row, int column) const {
    // The comparison ignores slot, so lower_bound stops on the first entry of the position, which
    // is its lowest slot.
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), Entry{row, column, 0},
        [](const Entry& a, const Entry& b) { return Before(a.row, a.column, b.row, b.column); });
    return found != entries_.end() && found->row == row && found->column == column ? found->slot
                                                                                    : -1;
}

int clsSheetCellIndex::CountWithin(int lastRow, int lastColumn) const {
    int count = 0;
    const Entry* previous = nullptr;
    for (const Entry& entry : entries_) {
        const bool within = entry.row >= 1 && entry.row <= lastRow && entry.column >= 1 &&
                            entry.column <= lastColumn;
        // Sorting puts equal positions next to each other, so a position is counted once: (1,1,0),
        // (1,1,4), (2,3,1) with lastRow 1, lastColumn 5 gives 1.
        if (within && !(previous && previous->row == entry.row && previous->column == entry.column))
            ++count;
        previous = &entry;
    }
    return count;
}

}  // namespace tavrile
