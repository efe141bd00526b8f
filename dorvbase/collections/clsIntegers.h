// clsIntegers.h
// Named integers: a keyed collection of ints reached by index or by a name that ignores ASCII
// case. The script interpreter keeps the named positions of a running script in one.
#pragma once

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

extern template class clsCollection<int>;

class clsIntegers : public clsCollection<int> {
public:
    clsIntegers() = default;
    ~clsIntegers() override = default;
    // Clears, then copies every int of other with its key, in order.
    clsIntegers& operator=(const clsIntegers& other);

    // Adding: a new owned int under an empty key or the name (no duplicate check); the index,
    // or -1 when the collection cannot grow.
    int AddInt(int value);
    int AddInt(const clsString& name, int value);

    // By index: 0 (or false) for a bad index, an empty slot or a node without int
    int GetInt(int i) const;
    bool SetInt(int i, int value);

    // By name, the first match of Search: 0 (or false) when the name is absent
    int GetInt(const clsString& name) const;
    bool SetInt(const clsString& name, int value);

private:
    // The collection always owns its ints.
    using clsCollection<int>::SetOwnsItems;

    // Adds a new int under key (null: no key); the index or -1.
    int AddOwned(const clsVariant* key, int value);
};

}  // namespace dorvbase
