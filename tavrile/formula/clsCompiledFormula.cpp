// clsCompiledFormula.cpp
// The recorded steps of a formula and their binding to a row's columns.
#include "tavrile/formula/clsCompiledFormula.h"

#include <cassert>

namespace tavrile {

void clsCompiledFormula::Start(const dorvbase::clsString& formula) {
    steps_.clear();
    formula_ = formula;
    failed_ = false;
    ready_ = false;
}

void clsCompiledFormula::BindToRow(int i, int column) {
    assert(IsNamed(i));
    Step& step = steps_[static_cast<std::size_t>(i)];
    step.kind = column == kUnbound ? Kind::kVariable : column < 0 ? Kind::kRowIndex : Kind::kColumn;
    step.column = column;
}

}  // namespace tavrile
