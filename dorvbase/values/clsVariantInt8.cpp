// clsVariantInt8.cpp
// The clone and the assignments of the numeric variant of letter 'J'.
#include "dorvbase/values/clsVariantInt8.h"

namespace dorvbase {

clsVariant* clsVariantInt8::Clone() const {
    return CloneHolding<clsVariantInt8>(AsInt8());
}

clsVariant& clsVariantInt8::operator=(const clsVariant& other) {
    value_ = other.AsInt8();
    return *this;
}

clsVariantInt8& clsVariantInt8::operator=(const clsVariantInt8& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
