// clsVariantInt64.cpp
// The clone and the assignments of the numeric variant of letter 'D'.
#include "dorvbase/values/clsVariantInt64.h"

namespace dorvbase {

clsVariant* clsVariantInt64::Clone() const {
    return CloneHolding<clsVariantInt64>(AsInt64());
}

clsVariant& clsVariantInt64::operator=(const clsVariant& other) {
    value_ = other.AsInt64();
    return *this;
}

clsVariantInt64& clsVariantInt64::operator=(const clsVariantInt64& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
