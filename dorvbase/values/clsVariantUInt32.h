// clsVariantUInt32.h
// The numeric variant of letter 'G', an unsigned 32-bit integer: clsVariantNumeric<unsigned int>
// with its letter, its clone and its assignment through AsUInt32.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantUInt32 : public clsVariantNumericKind<clsVariantUInt32, unsigned int,
                                                      clsVariant::vtUInt32, &clsVariant::AsUInt32> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
