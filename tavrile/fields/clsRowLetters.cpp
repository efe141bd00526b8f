// clsRowLetters.cpp
// A row's letters through its chain of proxies, kept per chain.
#include "tavrile/fields/clsRowLetters.h"

#include <cassert>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsRowReference.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

char clsRowLetters::Letter(const clsRow& row, int column) {
    const clsRow* at = &row;
    for (; at && at->IsProxy() && column >= 0;
         at = static_cast<const clsRowReference*>(at)->GetTarget())
        column = static_cast<const clsRowReference*>(at)->GetSourceColumn(column);
    const clsRowSet* set = at && column >= 0 ? at->owner_ : nullptr;
    // The data row's cells are read by these letters.
    assert(!set || static_cast<const clsRowData*>(at)->CellsMatchLetters());
    return set ? set->TableInfo().GetFieldTypeByColumn(column) : 0;
}

const char* clsRowLetters::Of(const clsRow& row, int n) {
    // The row sets from row down to its data row's, compared with the chain kept as they are
    // met: a chain of other row sets takes their place from the first that differs.
    bool same = n == static_cast<int>(letters_.size());
    int depth = 0;
    const clsRow* at = &row;
    for (;; at = static_cast<const clsRowReference*>(at)->GetTarget()) {
        if (!at || depth == kMaxChain) {  // a detached proxy, or too long a chain
            changed_ = true;
            depth_ = 0;
            return nullptr;
        }
        same = same && depth < depth_ && chain_[depth] == at->owner_;
        chain_[depth++] = at->owner_;
        if (!at->IsProxy()) break;
    }
    changed_ = !same || depth != depth_;
    if (changed_) {
        depth_ = depth;
        letters_.resize(static_cast<std::size_t>(n));
        for (int column = 0; column < n; ++column)
            letters_[static_cast<std::size_t>(column)] = Letter(row, column);
    }
    // The data row's row set comes last in the chain; its cells are read by these letters.
    assert(!at->owner_ || static_cast<const clsRowData*>(at)->CellsMatchLetters());
    return at->owner_ ? letters_.data() : nullptr;
}

}  // namespace tavrile
