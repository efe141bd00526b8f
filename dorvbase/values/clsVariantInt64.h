// clsVariantInt64.h
// The numeric variant of letter 'D', a signed 64-bit integer. It adds to
// clsVariantNumeric<std::int64_t> its letter, its clone and its assignment, which between two of
// its own goes through the virtual operator= too.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantInt64 : public clsVariantNumeric<std::int64_t> {
public:
    clsVariantInt64() = default;
    clsVariantInt64(const clsVariantInt64&) = default;
    ~clsVariantInt64() override = default;
    enVariantTypes GetType() const override { return vtInt64; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsInt64
    clsVariantInt64& operator=(const clsVariantInt64& other);
};

}  // namespace dorvbase
