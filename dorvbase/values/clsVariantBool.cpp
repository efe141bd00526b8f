// clsVariantBool.cpp
// The SQL text of the bool variant: "true" or "false".
#include "dorvbase/values/clsVariantBool.h"

namespace dorvbase {

clsString clsVariantBool::GetSqlString() const {
    return clsString(value_ != 0 ? "true" : "false");
}

}  // namespace dorvbase
