// clsVariantUInt16.cpp
// The clone and the assignments of the numeric variant of letter 'I'.
#include "dorvbase/values/clsVariantUInt16.h"

namespace dorvbase {

clsVariant* clsVariantUInt16::Clone() const {
    return CloneHolding<clsVariantUInt16>(AsUInt16());
}

clsVariant& clsVariantUInt16::operator=(const clsVariant& other) {
    value_ = other.AsUInt16();
    return *this;
}

clsVariantUInt16& clsVariantUInt16::operator=(const clsVariantUInt16& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
