// clsVariantUInt32.cpp
// The clone and the assignments of the numeric variant of letter 'G'.
#include "dorvbase/values/clsVariantUInt32.h"

namespace dorvbase {

clsVariant* clsVariantUInt32::Clone() const {
    return CloneHolding<clsVariantUInt32>(AsUInt32());
}

clsVariant& clsVariantUInt32::operator=(const clsVariant& other) {
    value_ = other.AsUInt32();
    return *this;
}

clsVariantUInt32& clsVariantUInt32::operator=(const clsVariantUInt32& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
