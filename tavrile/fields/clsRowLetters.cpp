// clsRowLetters.cpp
// A row's letters through its chain of proxies, kept per chain.
#include "tavrile/fields/clsRowLetters.h"

#include <algorithm>

#include "tavrile/fields/clsRowReference.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

char clsRowLetters::Letter(const clsRow& row, int column) {
    // A proxy is the only row whose data row is another one.
    const clsRow* data = row.GetKey();
    if (!data) return 0;
    const clsRow* at = &row;
    for (; at != data && column >= 0; at = static_cast<const clsRowReference*>(at)->GetTarget())
        column = static_cast<const clsRowReference*>(at)->GetSourceColumn(column);
    const clsRowSet* set = data->GetRowSet();
    return set && column >= 0 ? set->TableInfo().GetFieldTypeByColumn(column) : 0;
}

int clsRowLetters::Chain(const clsRow& row, const clsRowSet** sets) {
    const clsRow* data = row.GetKey();
    if (!data) return 0;
    int depth = 0;
    for (const clsRow* at = &row;; at = static_cast<const clsRowReference*>(at)->GetTarget()) {
        if (depth == kMaxChain) return 0;
        sets[depth++] = at->GetRowSet();
        if (at == data) return depth;
    }
}

const char* clsRowLetters::Of(const clsRow& row, int n) {
    const clsRowSet* sets[kMaxChain];
    const int depth = Chain(row, sets);
    changed_ = depth == 0 || depth != depth_ || n != static_cast<int>(letters_.size()) ||
               !std::equal(sets, sets + depth, chain_);
    if (changed_) {
        depth_ = depth;
        std::copy(sets, sets + depth, chain_);
        letters_.resize(static_cast<std::size_t>(n));
        for (int column = 0; column < n; ++column)
            letters_[static_cast<std::size_t>(column)] = Letter(row, column);
    }
    // The data row's row set comes last in the chain.
    return depth > 0 && chain_[depth - 1] ? letters_.data() : nullptr;
}

}  // namespace tavrile
