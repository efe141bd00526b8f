// clsVariantInt8.h
// The numeric variant of letter 'J', a signed 8-bit integer: clsVariantNumeric<signed char> with
// its letter, its clone and its assignment through AsInt8.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantInt8 : public clsVariantNumericKind<clsVariantInt8, signed char, clsVariant::vtInt8,
                                                    &clsVariant::AsInt8> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
