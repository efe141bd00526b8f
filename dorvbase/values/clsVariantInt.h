// clsVariantInt.h
// The numeric variant of letter 'C', an int. It adds to clsVariantNumeric<int> its letter, its
// clone and its assignment, which between two of its own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantInt : public clsVariantNumeric<int> {
public:
    clsVariantInt() = default;
    clsVariantInt(const clsVariantInt&) = default;
    ~clsVariantInt() override = default;
    enVariantTypes GetType() const override { return vtInt; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt
    clsVariantInt& operator=(const clsVariantInt& other);
};

}  // namespace dorvbase
