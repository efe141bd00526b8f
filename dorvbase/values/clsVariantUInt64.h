// clsVariantUInt64.h
// The numeric variant of letter 'E', an unsigned 64-bit integer: clsVariantNumeric<std::uint64_t>
// with its letter, its clone and its assignment through AsUInt64.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantUInt64 : public clsVariantNumericKind<clsVariantUInt64, std::uint64_t,
                                                      clsVariant::vtUInt64, &clsVariant::AsUInt64> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
