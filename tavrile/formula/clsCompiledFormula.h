// clsCompiledFormula.h
// A formula recorded once by the parser (clsParser::RisolviRecording) as the operands it
// pushed and the operators it computed, in order, so that a row loop replays it for each
// further row (clsParser::RisolviCompiled) without scanning the text or looking names up
// again. Only formulas of operands and operators record: their steps do not depend on the
// values. A variable step that names a published row variable is bound to the row's column
// (or its index), which the replay reads from the row itself.
//
//   clsCompiledFormula compiled;
//   user.RisolviRecording("T.Qty+0>500", out, false, true, compiled);  // row 0, published
//   if (compiled.Ready()) ... user.RisolviCompiled(compiled, rowSet, slot, out, false, true);
#pragma once

#include <vector>

#include "dorvbase/text/clsString.h"
#include "tavrile/formula/clsOperando.h"
#include "tavrile/formula/clsOperatore.h"

namespace tavrile {

class clsCompiledFormula {
public:
    enum class Kind {
        kConstant,  // value, as the scan made it
        kVariable,  // name, looked up in the scopes at each replay
        kColumn,    // a variable read from the row's column, in its kind
        kRowIndex,  // a variable read as the row's index
        kCompute,   // op computed on the stack
    };
    struct Step {
        Kind kind = Kind::kConstant;
        clsOperando value;         // kConstant
        dorvbase::clsString name;  // a variable's lookup key (clsParser::LookupKey)
        int column = -1;           // kColumn
        clsOperatore op;           // kCompute; for an operand, op.position_ is where it stands
    };

    // Recorded completely, with nothing in it that replaying could change.
    bool Ready() const { return ready_; }
    // Met a step that no replay can repeat (a function), or could not record at all.
    bool Failed() const { return failed_; }
    const dorvbase::clsString& GetFormula() const { return formula_; }
    int StepCount() const { return static_cast<int>(steps_.size()); }
    const Step& GetStep(int i) const { return steps_[static_cast<std::size_t>(i)]; }
    // Named step i (a variable, bound or not) read from the row: its column, its index with
    // column -1, or looked up again with kUnbound.
    static constexpr int kUnbound = -2;
    void BindToRow(int i, int column);
    bool IsNamed(int i) const {
        return GetStep(i).kind != Kind::kConstant && GetStep(i).kind != Kind::kCompute;
    }
    // A reader that shares the recording with others (the formula cells of a column) marks it
    // in use while it records, binds or replays it: a read of the same recording from inside
    // that one (a formula reading a cell of the same formula) evaluates plainly instead, so
    // neither disturbs the other's steps or binding.
    bool InUse() const { return inUse_; }
    void SetInUse(bool inUse) { inUse_ = inUse; }

private:
    friend class clsParser;  // records the steps

    void Start(const dorvbase::clsString& formula);  // empty, recording formula
    void Fail() { failed_ = true; }

    std::vector<Step> steps_;
    dorvbase::clsString formula_;  // the text recorded
    bool failed_ = false;          // a step that cannot be replayed was met
    bool ready_ = false;           // recorded to the end without failure
    bool inUse_ = false;           // InUse
};

}  // namespace tavrile
