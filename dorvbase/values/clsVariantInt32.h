// clsVariantInt32.h
// The numeric variant of letter 'F', a signed 32-bit integer: clsVariantNumeric<int> with its
// letter, its clone and its assignment through AsInt32.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantInt32 : public clsVariantNumericKind<clsVariantInt32, int, clsVariant::vtInt32,
                                                     &clsVariant::AsInt32> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
