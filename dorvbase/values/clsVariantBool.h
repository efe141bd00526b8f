// clsVariantBool.h
// The bool variant, letter 'B': the int instance of clsVariantNumeric whose own operations store 0
// or 1 (the inherited int setters still store any int, and AsString shows it).
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantBool : public clsVariantNumeric<int> {
public:
    clsVariantBool() = default;
    clsVariantBool(const clsVariantBool&) = default;
    ~clsVariantBool() override = default;
    enVariantTypes GetType() const override { return vtBool; }
    clsVariant* Clone() const override;                       // 1 or 0
    clsVariant& operator=(const clsVariant& other) override;  // AsBool as 1 or 0
    clsVariantBool& operator=(const clsVariantBool& other);
    clsString GetSqlString() const override;  // "true" or "false"
};

}  // namespace dorvbase
