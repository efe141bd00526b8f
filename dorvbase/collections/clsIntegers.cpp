// clsIntegers.cpp
// Named integers: adding owned ints under names, reading and setting them by index or name,
// and copying a whole collection.
#include "dorvbase/collections/clsIntegers.h"

#include <memory>

#include "dorvbase/collections/HandOver.h"

#include "dorvbase/values/clsVariantString.h"

namespace dorvbase {

// The single instantiation of clsCollection<int> that the extern template declaration in
// clsIntegers.h defers to.
template class clsCollection<int>;

clsIntegers& clsIntegers::operator=(const clsIntegers& other) {
    if (&other == this) return *this;
    // Deletes every node and the ints they own before copying.
    Clear(true);
    for (int i = 0; i < other.Count(); ++i) {
        const clsNodo<int>* node = other.GetNode(i);
        // Empty slots and nodes without an int are skipped, so the copy is packed and its indexes
        // can differ from other's.
        if (node && node->GetItem()) AddOwned(node->GetKeyAsVar(), *node->GetItem());
    }
    return *this;
}

int clsIntegers::AddOwned(const clsVariant* key, int value) {
    return HandOver(*this, key, std::make_unique<int>(value), false);
}

int clsIntegers::AddInt(int value) {
    // An unnamed int still gets a key, an empty text, rather than a null key.
    const clsVariantString empty;
    return AddOwned(&empty, value);
}

int clsIntegers::AddInt(const clsString& name, int value) {
    const clsVariantString key(name);
    return AddOwned(&key, value);
}

int clsIntegers::GetInt(int i) const {
    const int* item = GetItem(i);
    return item ? *item : 0;
}

bool clsIntegers::SetInt(int i, int value) {
    int* item = GetItem(i);
    if (!item) return false;
    *item = value;
    return true;
}

int clsIntegers::GetInt(const clsString& name) const {
    // An absent name gives Search's -1, which GetItem's bounds check turns into 0 here.
    return GetInt(Search(name));
}

bool clsIntegers::SetInt(const clsString& name, int value) {
    // The same -1 makes SetInt return false without storing anything.
    return SetInt(Search(name), value);
}

}  // namespace dorvbase
