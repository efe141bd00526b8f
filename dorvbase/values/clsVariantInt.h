// clsVariantInt.h
// The numeric variant of letter 'C', an int: clsVariantNumeric<int> with its letter, its
// clone and its assignment through AsInt.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantInt
    : public clsVariantNumericKind<clsVariantInt, int, clsVariant::vtInt, &clsVariant::AsInt> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
