// clsRowLoopFormula.cpp
// A formula over the rows of a statement: recorded on the first row, replayed on the others.
#include "tavrile/rowsets/clsRowLoopFormula.h"

#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

clsRowLoopFormula::clsRowLoopFormula(clsRowSet& rowSet, clsParser& parser,
                                     const dorvbase::clsString& prefix,
                                     const dorvbase::clsString& formula, bool nested)
    : rowSet_(rowSet), parser_(parser), prefix_(prefix), formula_(formula), nested_(nested) {}

int clsRowLoopFormula::Evaluate(int row, dorvbase::clsString& out, clsOperando* value) {
    if (compiled_.Ready())
        return parser_.RisolviCompiled(compiled_, rowSet_, row, out, false, nested_, value);
    // Until a row records the formula completely, each row is published and evaluated.
    rowSet_.AddVariables(prefix_, row, formula_);
    if (compiled_.Failed()) return parser_.Risolvi(formula_, out, false, nested_, value);
    const int code = parser_.RisolviRecording(formula_, out, false, nested_, compiled_, value);
    if (compiled_.Ready()) rowSet_.BindRowVariables(prefix_, compiled_);
    return code;
}

}  // namespace tavrile
