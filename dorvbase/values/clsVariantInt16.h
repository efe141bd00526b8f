// clsVariantInt16.h
// The numeric variant of letter 'H', a signed 16-bit integer: clsVariantNumeric<short> with its
// letter, its clone and its assignment through AsInt16.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantInt16 : public clsVariantNumericKind<clsVariantInt16, short, clsVariant::vtInt16,
                                                     &clsVariant::AsInt16> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
