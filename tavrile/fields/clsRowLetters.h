// clsRowLetters.h
// The field type letters a row's cells are read by (CellLetters.h): the cell a row shows in a
// column belongs to the data row behind it, and is of the letter of the column it lies in
// there, in the data row's row set; a proxy reaches it through its view's column translation
// (a merged set's map of the row's own table included). The letters depend only on the row
// sets along that way, so rows that share them (a table's rows, a view's) share letters: Of
// works them out once per such chain of row sets and keeps them while the next rows share it.
//
//   clsRowLetters letters;
//   for (each row) if (const char* of = letters.Of(*row, n)) ... of[column] ...
#pragma once

#include <vector>

namespace tavrile {

class clsRow;
class clsRowSet;

class clsRowLetters {
public:
    // The letter of row's column (0 for a column that shows no cell there); 0 as well for a
    // row whose data row has no row set, or a detached proxy: tell its cells apart by class.
    static char Letter(const clsRow& row, int column);

    // The letters of row's columns 0 to n - 1 as Letter gives them, valid until the next call;
    // null where Letter gives 0 for a row. Changed() tells whether they were worked out anew.
    const char* Of(const clsRow& row, int n);
    bool Changed() const { return changed_; }

private:
    static constexpr int kMaxChain = 8;  // a longer chain is read as no row set

    const clsRowSet* chain_[kMaxChain] = {};  // the chain the letters hold for
    int depth_ = 0;                           // its length; 0: none kept
    std::vector<char> letters_;               // per column; empty: no row set
    bool changed_ = false;
};

}  // namespace tavrile
