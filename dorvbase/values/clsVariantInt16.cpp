// clsVariantInt16.cpp
// The clone and the assignments of the numeric variant of letter 'H'.
#include "dorvbase/values/clsVariantInt16.h"

namespace dorvbase {

clsVariant* clsVariantInt16::Clone() const {
    return CloneHolding<clsVariantInt16>(AsInt16());
}

clsVariant& clsVariantInt16::operator=(const clsVariant& other) {
    value_ = other.AsInt16();
    return *this;
}

clsVariantInt16& clsVariantInt16::operator=(const clsVariantInt16& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
