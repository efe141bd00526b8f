// clsVariantUInt8.cpp
// The clone and the assignments of the numeric variant of letter 'K'.
#include "dorvbase/values/clsVariantUInt8.h"

namespace dorvbase {

clsVariant* clsVariantUInt8::Clone() const {
    return CloneHolding<clsVariantUInt8>(AsUInt8());
}

clsVariant& clsVariantUInt8::operator=(const clsVariant& other) {
    value_ = other.AsUInt8();
    return *this;
}

clsVariantUInt8& clsVariantUInt8::operator=(const clsVariantUInt8& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
