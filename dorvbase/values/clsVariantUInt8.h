// clsVariantUInt8.h
// The numeric variant of letter 'K', an unsigned 8-bit integer: clsVariantNumeric<unsigned char>
// with its letter, its clone and its assignment through AsUInt8.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantUInt8 : public clsVariantNumericKind<clsVariantUInt8, unsigned char,
                                                     clsVariant::vtUInt8, &clsVariant::AsUInt8> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
