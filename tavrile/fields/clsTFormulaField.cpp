// clsTFormulaField.cpp
// The formula cell's record: the formula text.
#include "tavrile/fields/clsTFormulaField.h"

namespace tavrile {

template <class T>
void clsTFormulaField<T>::LoadFrom(std::uint64_t code, std::FILE* file) {
    LoadData(code, file, formula_);
}

template <class T>
void clsTFormulaField<T>::SaveTo(std::uint64_t code, std::FILE* file) const {
    SaveData(code, file, formula_);
}

template class clsTFormulaField<dorvbase::clsString>;

}  // namespace tavrile
