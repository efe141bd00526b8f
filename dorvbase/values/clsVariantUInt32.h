// clsVariantUInt32.h
// The numeric variant of letter 'G', an unsigned 32-bit integer. It adds to
// clsVariantNumeric<unsigned int> its letter, its clone and its assignment, which between two of
// its own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantUInt32 : public clsVariantNumeric<unsigned int> {
public:
    clsVariantUInt32() = default;
    clsVariantUInt32(const clsVariantUInt32&) = default;
    ~clsVariantUInt32() override = default;
    enVariantTypes GetType() const override { return vtUInt32; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt32
    clsVariantUInt32& operator=(const clsVariantUInt32& other);
};

}  // namespace dorvbase
