// HandOver.h
// The one way to give a new object to a collection that owns its items: the collection takes
// the object when its Add succeeds, and the object is freed when Add fails or throws, so no
// caller pairs new with delete.
#pragma once

#include <memory>
#include <utility>

namespace dorvbase {

// Adds item with collection.Add(item, rest...): an item-first Add such as clsPCollection's
// (item, pos) or clsCollection's (item, borrow). Returns what Add returns: the index, or a
// negative failure after which item is freed. The collection must own what it adds (borrow
// false): from a successful Add on it frees the item.
template <class Collection, class T, class... Rest>
int HandOver(Collection& collection, std::unique_ptr<T> item, Rest&&... rest) {
    const int index = collection.Add(item.get(), std::forward<Rest>(rest)...);
    if (index >= 0) static_cast<void>(item.release());
    return index;
}

// The same for a keyed Add: collection.Add(key, item, rest...).
template <class Collection, class Key, class T, class... Rest>
int HandOver(Collection& collection, const Key& key, std::unique_ptr<T> item, Rest&&... rest) {
    const int index = collection.Add(key, item.get(), std::forward<Rest>(rest)...);
    if (index >= 0) static_cast<void>(item.release());
    return index;
}

}  // namespace dorvbase
