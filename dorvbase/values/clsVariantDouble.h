// clsVariantDouble.h
// The numeric variant of letter 'L', a double. It adds to clsVariantNumeric<double> its letter, its
// clone and its assignment, which between two of its own goes through the virtual operator= too.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

class clsVariantDouble : public clsVariantNumeric<double> {
public:
    clsVariantDouble() = default;
    clsVariantDouble(const clsVariantDouble&) = default;
    ~clsVariantDouble() override = default;
    enVariantTypes GetType() const override { return vtDouble; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;  // AsDouble
    clsVariantDouble& operator=(const clsVariantDouble& other);
};

}  // namespace dorvbase
