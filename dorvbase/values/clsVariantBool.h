// clsVariantBool.h
// The bool variant, letter 'B': the int instance of clsVariantNumeric whose own operations store 0
// or 1 (the inherited int setters still store any int, and AsString shows it).
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

// Clone and operator= go through AsBool, so they store 1 or 0.
class clsVariantBool
    : public clsVariantNumericKind<clsVariantBool, int, clsVariant::vtBool, &clsVariant::AsBool> {
public:
    using clsVariantNumericKind::operator=;
    clsString GetSqlString() const override;  // "true" or "false"
};

}  // namespace dorvbase
