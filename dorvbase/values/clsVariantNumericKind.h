// clsVariantNumericKind.h
// What each numeric kind adds to its clsVariantNumeric<T> instance: its type letter, its clone
// and its assignment, both of which take the value through the one As operation of the kind.
#pragma once

#include "dorvbase/values/clsVariantNumeric.h"

namespace dorvbase {

// The numeric kind Kind, of letter kType, over clsVariantNumeric<T>. kAs is the As operation
// the kind converts through (&clsVariant::AsInt16 for the signed 16-bit kind; &clsVariant::AsBool
// for the bool kind, which so stores 1 or 0): operator= stores the other's kAs, Clone a new Kind
// holding its own kAs. An assignment between two Kinds goes through the virtual operator= too.
// A kind declares `using clsVariantNumericKind::operator=;` to keep the assignment from any
// variant beside its own copy assignment.
template <typename Kind, typename T, clsVariant::enVariantTypes kType, auto kAs>
class clsVariantNumericKind : public clsVariantNumeric<T> {
public:
    clsVariant::enVariantTypes GetType() const override { return kType; }
    clsVariant* Clone() const override;
    clsVariant& operator=(const clsVariant& other) override;

protected:
    clsVariantNumericKind() = default;
    clsVariantNumericKind(const clsVariantNumericKind&) = default;
    clsVariantNumericKind& operator=(const clsVariantNumericKind& other);
};

template <typename Kind, typename T, clsVariant::enVariantTypes kType, auto kAs>
clsVariant* clsVariantNumericKind<Kind, T, kType, kAs>::Clone() const {
    auto* copy = new Kind;
    copy->value_ = static_cast<T>((this->*kAs)());
    return copy;
}

template <typename Kind, typename T, clsVariant::enVariantTypes kType, auto kAs>
clsVariant& clsVariantNumericKind<Kind, T, kType, kAs>::operator=(const clsVariant& other) {
    this->value_ = static_cast<T>((other.*kAs)());
    return *this;
}

template <typename Kind, typename T, clsVariant::enVariantTypes kType, auto kAs>
clsVariantNumericKind<Kind, T, kType, kAs>& clsVariantNumericKind<Kind, T, kType, kAs>::operator=(
    const clsVariantNumericKind& other) {
    operator=(static_cast<const clsVariant&>(other));
    return *this;
}

}  // namespace dorvbase
