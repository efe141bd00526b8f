// clsVariantDouble.cpp
// The clone and the assignments of the numeric variant of letter 'L'.
#include "dorvbase/values/clsVariantDouble.h"

namespace dorvbase {

clsVariant* clsVariantDouble::Clone() const {
    return CloneHolding<clsVariantDouble>(AsDouble());
}

clsVariant& clsVariantDouble::operator=(const clsVariant& other) {
    value_ = other.AsDouble();
    return *this;
}

clsVariantDouble& clsVariantDouble::operator=(const clsVariantDouble& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
