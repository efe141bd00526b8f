// clsRowSetSort.cpp
// Sorting the slots by an order text: the keys are column numbers kept on the row set, so the
// row order (TestRows) needs no state beyond the rows themselves and qsort can call it.
#include "tavrile/rowsets/clsRowSet.h"

#include <cstdlib>

namespace tavrile {

using dorvbase::clsString;

namespace {

// Appends to items the parts of text between the separators sep; a sep inside single or
// double quotes does not split.
void SplitOutsideQuotes(const clsString& text, char sep, dorvbase::clsCStrings& items) {
    char quote = 0;
    int start = 0;
    for (int i = 0; i <= text.Length(); ++i) {
        const char c = i < text.Length() ? text[i] : sep;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        }
        if (c == sep && (!quote || i == text.Length())) {
            items.cAdd(clsString(text.c_str() + start, i - start), 1);
            start = i + 1;
        }
    }
}

}  // namespace

bool clsRowSet::Sort(const clsString& order) {
    // 1. Nothing to order.
    if (order.IsEmpty() || rows_.Count() < 2) {
        currentRow_ = 0;
        return true;
    }
    // 2, 3. The keys: "Name", "Name desc"; an item without name is skipped.
    sortKeys_.Clear(true, false);
    dorvbase::clsCStrings items;
    SplitOutsideQuotes(order, ',', items);
    for (int i = 0; i < items.Count(); ++i) {
        const clsString& item = *items[i];
        const int blank = item.FindChar(' ');
        const clsString name = blank < 0 ? item : item.xLeft(blank);
        if (name.IsEmpty()) continue;
        const int column = GetLocalFieldColumn(name);
        if (column < 0) return false;
        const bool descending = blank >= 0 && item.xMid(blank + 1) == "desc";
        sortKeys_.cAdd(descending ? -(column + 1) : column + 1, 1);
    }
    // 4. The slots in the row order.
    if (sortKeys_.Count() > 0)
        std::qsort(rows_.Items(), static_cast<std::size_t>(rows_.Count()), sizeof(clsRow*),
                   SortRows);
    currentRow_ = 0;
    return true;
}

int clsRowSet::Test(const clsRow* a, const clsRow* b) const {
    return TestRows(a, b);
}

int TestRows(const clsRow* a, const clsRow* b) {
    // 1. The same row, no row set or no keys.
    if (a == b) return 0;
    const clsRowSet* set = (a ? a : b)->GetRowSet();
    if (!set || set->GetSortKeys().Count() == 0) return 0;
    const dorvbase::clsCInts& keys = set->GetSortKeys();
    // 2. An empty slot: first under an ascending first key, last under a descending one.
    const bool ascending = *keys[0] > 0;
    if (!a) return ascending ? -1 : 1;
    if (!b) return ascending ? 1 : -1;
    // 3. Key by key.
    for (int k = 0; k < keys.Count(); ++k) {
        const int key = *keys[k];
        const int column = key > 0 ? key - 1 : -key - 1;
        const int order = a->CompareFields(column, b, column);
        if (order != 0) return key > 0 ? order : -order;
    }
    return 0;
}

int SortRows(const void* a, const void* b) {
    return TestRows(*static_cast<const clsRow* const*>(a), *static_cast<const clsRow* const*>(b));
}

}  // namespace tavrile
