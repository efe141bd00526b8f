// clsVariantUInt8.h
// The numeric variant of letter 'K', an unsigned 8-bit integer. It adds to
// clsVariantNumeric<unsigned char> its letter, its clone and its assignment, which between two of
// its own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantUInt8 : public clsVariantNumeric<unsigned char> {
public:
    clsVariantUInt8() = default;
    clsVariantUInt8(const clsVariantUInt8&) = default;
    ~clsVariantUInt8() override = default;
    enVariantTypes GetType() const override { return vtUInt8; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt8
    clsVariantUInt8& operator=(const clsVariantUInt8& other);
};

}  // namespace dorvbase
