// clsVariantInt32.cpp
// The clone and the assignments of the numeric variant of letter 'F'.
#include "dorvbase/values/clsVariantInt32.h"

namespace dorvbase {

clsVariant* clsVariantInt32::Clone() const {
    return CloneHolding<clsVariantInt32>(AsInt32());
}

clsVariant& clsVariantInt32::operator=(const clsVariant& other) {
    value_ = other.AsInt32();
    return *this;
}

clsVariantInt32& clsVariantInt32::operator=(const clsVariantInt32& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
