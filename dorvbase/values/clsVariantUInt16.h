// clsVariantUInt16.h
// The numeric variant of letter 'I', an unsigned 16-bit integer: clsVariantNumeric<unsigned short>
// with its letter, its clone and its assignment through AsUInt16.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantUInt16 : public clsVariantNumericKind<clsVariantUInt16, unsigned short,
                                                      clsVariant::vtUInt16, &clsVariant::AsUInt16> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
