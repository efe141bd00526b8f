// clsVariantUInt64.h
// The numeric variant of letter 'E', an unsigned 64-bit integer. It adds to
// clsVariantNumeric<std::uint64_t> its letter, its clone and its assignment, which between two of
// its own goes through the virtual operator= too.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantUInt64 : public clsVariantNumeric<std::uint64_t> {
public:
    clsVariantUInt64() = default;
    clsVariantUInt64(const clsVariantUInt64&) = default;
    ~clsVariantUInt64() override = default;
    enVariantTypes GetType() const override { return vtUInt64; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsUInt64
    clsVariantUInt64& operator=(const clsVariantUInt64& other);
};

}  // namespace dorvbase
