// clsVariantUInt64.cpp
// The clone and the assignments of the numeric variant of letter 'E'.
#include "dorvbase/values/clsVariantUInt64.h"

namespace dorvbase {

clsVariant* clsVariantUInt64::Clone() const {
    return CloneHolding<clsVariantUInt64>(AsUInt64());
}

clsVariant& clsVariantUInt64::operator=(const clsVariant& other) {
    value_ = other.AsUInt64();
    return *this;
}

clsVariantUInt64& clsVariantUInt64::operator=(const clsVariantUInt64& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
