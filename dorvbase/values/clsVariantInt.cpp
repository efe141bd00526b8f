// clsVariantInt.cpp
// The clone and the assignments of the numeric variant of letter 'C'.
#include "dorvbase/values/clsVariantInt.h"

namespace dorvbase {

clsVariant* clsVariantInt::Clone() const {
    return CloneHolding<clsVariantInt>(AsInt());
}

clsVariant& clsVariantInt::operator=(const clsVariant& other) {
    value_ = other.AsInt();
    return *this;
}

clsVariantInt& clsVariantInt::operator=(const clsVariantInt& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
