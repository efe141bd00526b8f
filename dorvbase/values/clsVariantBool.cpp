// clsVariantBool.cpp
// The clone, the assignments and the SQL text of the bool variant: 1 or 0, "true" or "false".
#include "dorvbase/values/clsVariantBool.h"

namespace dorvbase {

clsVariant* clsVariantBool::Clone() const {
    return CloneHolding<clsVariantBool>(AsBool() ? 1 : 0);
}

clsVariant& clsVariantBool::operator=(const clsVariant& other) {
    value_ = other.AsBool() ? 1 : 0;
    return *this;
}

clsVariantBool& clsVariantBool::operator=(const clsVariantBool& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

clsString clsVariantBool::GetSqlString() const {
    return clsString(value_ != 0 ? "true" : "false");
}

}  // namespace dorvbase
