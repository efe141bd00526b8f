// clsVariantInt8.h
// The numeric variant of letter 'J', a signed 8-bit integer. It adds to
// clsVariantNumeric<signed char> its letter, its clone and its assignment, which between two of its
// own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantInt8 : public clsVariantNumeric<signed char> {
public:
    clsVariantInt8() = default;
    clsVariantInt8(const clsVariantInt8&) = default;
    ~clsVariantInt8() override = default;
    enVariantTypes GetType() const override { return vtInt8; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt8
    clsVariantInt8& operator=(const clsVariantInt8& other);
};

}  // namespace dorvbase
