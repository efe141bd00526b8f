// clsVariantInt64.h
// The numeric variant of letter 'D', a signed 64-bit integer: clsVariantNumeric<std::int64_t> with
// its letter, its clone and its assignment through AsInt64.
#pragma once

#include <cstdint>

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantInt64 : public clsVariantNumericKind<clsVariantInt64, std::int64_t,
                                                     clsVariant::vtInt64, &clsVariant::AsInt64> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
