// clsRowLoopFormula.h
// One formula evaluated for many rows of a row set in a statement (CountRows, FilterRows,
// UpdateField), with the results of publishing each row first (clsRowSet::AddVariables under
// a prefix) and then evaluating. The first row is published and evaluated while the parser
// records the formula; the columns it names are bound once, and the further rows replay the
// recording, reading those columns from the row, without publishing. A formula that cannot
// be recorded (a function in it) is evaluated the plain way for every row; one whose
// evaluation failed is recorded again on the next row. The variables published stay: the
// caller takes them back (clsRowVariablesGuard).
//
//   const clsRowVariablesGuard published(rowSet, "T", "T.Qty+0>500");
//   clsRowLoopFormula loop(rowSet, user, "T", "T.Qty+0>500", true);
//   dorvbase::clsString value;
//   for (int slot = 0; slot < rowSet.GetRowsCount(); ++slot)
//       if (loop.Evaluate(slot, value) == 0 && value == "1") ++count;
#pragma once

#include "dorvbase/text/clsString.h"
#include "tavrile/formula/clsCompiledFormula.h"

namespace tavrile {

class clsOperando;
class clsParser;
class clsRowSet;

class clsRowLoopFormula {
public:
    // The loop over rowSet's rows, published under prefix and evaluated by parser (nested:
    // one expression level up). The row set and the parser are borrowed; the prefix and the
    // formula are copied, once for the whole loop.
    clsRowLoopFormula(clsRowSet& rowSet, clsParser& parser, const dorvbase::clsString& prefix,
                      const dorvbase::clsString& formula, bool nested);
    clsRowLoopFormula(const clsRowLoopFormula&) = delete;
    clsRowLoopFormula& operator=(const clsRowLoopFormula&) = delete;

    // AddVariables(prefix, row, formula), then Risolvi of the formula without substitution: its
    // error code, the result in out and, when given, in value in its own kind.
    int Evaluate(int row, dorvbase::clsString& out, clsOperando* value = nullptr);

private:
    clsRowSet& rowSet_;
    clsParser& parser_;
    const dorvbase::clsString prefix_;
    const dorvbase::clsString formula_;
    bool nested_;
    clsCompiledFormula compiled_;
};

}  // namespace tavrile
