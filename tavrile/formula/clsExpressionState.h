// clsExpressionState.h
// One nesting level of evaluation: the last error, the texts of the formula being scanned,
// the table of pending operators and the operand stack. Made once per level and reused.
#pragma once

#include "dorvbase/text/clsString.h"
#include "tavrile/formula/clsOperatore.h"
#include "tavrile/formula/clsStack.h"

namespace tavrile {

class clsExpressionState {
public:
    static constexpr int kMaxOperators = 512;

    clsExpressionState() = default;
    clsExpressionState(const clsExpressionState&) = delete;
    clsExpressionState& operator=(const clsExpressionState&) = delete;

    int errorCode_ = 0;                      // index into errori; 0 = no error
    int errorPosition_ = 0;                  // character position in formula_
    dorvbase::clsString errorDetail_;        // told after the formula; empty for most errors
    int topIndex_ = 0;                       // operand count - 1 while Calcola computes
    int operandStart_ = 0;                   // first operand of the operator computed
    dorvbase::clsString working_;            // copy of the formula, cut up by the scanner
    dorvbase::clsString formula_;            // the formula as evaluated
    clsOperatore operators_[kMaxOperators];  // pending operators, oldest first
    clsStack stack_;                         // operands
};

}  // namespace tavrile
