// clsVariantUInt16.h
// The numeric variant of letter 'I', an unsigned 16-bit integer. It adds to
// clsVariantNumeric<unsigned short> its letter, its clone and its assignment, which between two of
// its own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantUInt16 : public clsVariantNumeric<unsigned short> {
public:
    clsVariantUInt16() = default;
    clsVariantUInt16(const clsVariantUInt16&) = default;
    ~clsVariantUInt16() override = default;
    enVariantTypes GetType() const override { return vtUInt16; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt16
    clsVariantUInt16& operator=(const clsVariantUInt16& other);
};

}  // namespace dorvbase
