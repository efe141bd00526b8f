// clsComputeCell.cpp
// The compute cell starts unchanged, with an empty error.
#include "tavrile/archive/clsComputeCell.h"

namespace tavrile {

clsComputeCell::clsComputeCell(std::int32_t idCell, const dorvbase::clsString& name,
                               const dorvbase::clsString& formula,
                               const dorvbase::clsString& value)
    : idCell(idCell), name(name), formula(formula), value(value) {}

}  // namespace tavrile
