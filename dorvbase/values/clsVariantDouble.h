// clsVariantDouble.h
// The numeric variant of letter 'L', a double: clsVariantNumeric<double> with its letter, its
// clone and its assignment through AsDouble.
#pragma once

#include "dorvbase/values/clsVariantNumericKind.h"

namespace dorvbase {

class clsVariantDouble : public clsVariantNumericKind<clsVariantDouble, double,
                                                      clsVariant::vtDouble, &clsVariant::AsDouble> {
public:
    using clsVariantNumericKind::operator=;
};

}  // namespace dorvbase
