// clsCollectionExt.h
// The keyed collection that can also order its nodes by the content of their items, through
// T's greater-than and equal-to. Template only: the libraries that hold such items (the
// players of soul learning) make their own instances.
#pragma once

#include "dorvbase/collections/clsCollection.h"

namespace dorvbase {

template <class T>
class clsCollectionExt : public clsCollection<T> {
public:
    clsCollectionExt() = default;
    ~clsCollectionExt() override = default;

    // Ordering by content
    // Packs the nodes as Compact does (without calling it), then orders them by item:
    // ascending puts the smallest first, descending the greatest; equal items in no fixed
    // order. Keeps the descending flag and leaves the collection unsorted for Search, whose
    // bisection needs key order.
    virtual void SortByContent(bool descending);
    // Callbacks in qsort's signature over slots of clsNodo<T> pointers: empty slots, then null
    // items first, then by *x > *y and *x == *y. The descending one is the exact opposite.
    static int qCompareContent(const void* a, const void* b);
    static int qCompareContentDesc(const void* a, const void* b);
};

// ---------------------------------------------------------------- implementation

template <class T>
void clsCollectionExt<T>::SortByContent(bool descending) {
    this->PackNodes();
    if (this->Count() > 1) {
        int (*const compare)(const void*, const void*) =
            descending ? qCompareContentDesc : qCompareContent;
        this->SortNodes([compare](clsNodo<T>* a, clsNodo<T>* b) { return compare(&a, &b); });
    }
    this->SetOrderFlags(false, descending);
}

template <class T>
int clsCollectionExt<T>::qCompareContent(const void* a, const void* b) {
    const clsNodo<T>* na = *static_cast<clsNodo<T>* const*>(a);
    const clsNodo<T>* nb = *static_cast<clsNodo<T>* const*>(b);
    if (!na || !nb) return !na && !nb ? 0 : (!na ? -1 : 1);
    const T* x = na->GetItem();
    const T* y = nb->GetItem();
    if (!x || !y) return !x && !y ? 0 : (!x ? -1 : 1);
    if (*x > *y) return 1;
    return *x == *y ? 0 : -1;
}

template <class T>
int clsCollectionExt<T>::qCompareContentDesc(const void* a, const void* b) {
    return -qCompareContent(a, b);
}

}  // namespace dorvbase
