// clsVariantInt32.h
// The numeric variant of letter 'F', a signed 32-bit integer. It adds to clsVariantNumeric<int> its
// letter, its clone and its assignment, which between two of its own goes through the virtual
// operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantInt32 : public clsVariantNumeric<int> {
public:
    clsVariantInt32() = default;
    clsVariantInt32(const clsVariantInt32&) = default;
    ~clsVariantInt32() override = default;
    enVariantTypes GetType() const override { return vtInt32; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt32
    clsVariantInt32& operator=(const clsVariantInt32& other);
};

}  // namespace dorvbase
