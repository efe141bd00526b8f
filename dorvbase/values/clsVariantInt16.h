// clsVariantInt16.h
// The numeric variant of letter 'H', a signed 16-bit integer. It adds to clsVariantNumeric<short>
// its letter, its clone and its assignment, which between two of its own goes through the virtual
// operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantInt16 : public clsVariantNumeric<short> {
public:
    clsVariantInt16() = default;
    clsVariantInt16(const clsVariantInt16&) = default;
    ~clsVariantInt16() override = default;
    enVariantTypes GetType() const override { return vtInt16; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt16
    clsVariantInt16& operator=(const clsVariantInt16& other);
};

}  // namespace dorvbase
