// clsCollection.cpp
// The key half of the keyed collection's nodes: owning the cloned key, comparing it, and the
// key order callbacks of the sort.
#include "dorvbase/collections/clsCollection.h"

#include <cassert>

namespace dorvbase {

clsNodoBase::~clsNodoBase() {
    delete key_;
}

void clsNodoBase::SetKey(const clsVariant& key) {
    if (&key == key_) return;
    clsVariant* clone = key.Clone();  // before the old key goes, so a failure changes nothing
    delete key_;
    key_ = clone;
}

void clsNodoBase::SetKey(const clsVariant* key) {
    if (key) {
        SetKey(*key);
        return;
    }
    delete key_;
    key_ = nullptr;
}

clsString clsNodoBase::GetKeyAsString() const {
    return key_ ? key_->AsString() : clsString();
}

int clsNodoBase::CheckKey(const clsVariant* key) const {
    assert(key);
    return key_ ? key_->Compare(key) : -1;
}

int clsNodoBase::CheckKey(const clsString& key) const {
    if (!key_) return -1;
    // The text kind is the only one of its letter; the letter is cheaper than a dynamic_cast.
    if (key_->GetType() == clsVariant::vtString)
        return static_cast<const clsVariantString*>(key_)->CompareText(key);
    const clsVariantString variant(key);
    return key_->Compare(&variant);
}

int clsNodoBase::qCompare(const void* a, const void* b) {
    const clsNodoBase* x = *static_cast<const clsNodoBase* const*>(a);
    const clsNodoBase* y = *static_cast<const clsNodoBase* const*>(b);
    if (!x || !y) return !x && !y ? 0 : (!x ? -1 : 1);
    if (!x->key_ || !y->key_) return !x->key_ && !y->key_ ? 0 : (!x->key_ ? -1 : 1);
    return x->key_->Compare(y->key_);
}

int clsNodoBase::qCompareDesc(const void* a, const void* b) {
    const int c = qCompare(a, b);
    return c > 0 ? -1 : (c < 0 ? 1 : 0);
}

}  // namespace dorvbase
