// clsParserCompiled.cpp
// Row loops: a formula recorded during one evaluation and replayed for each further row. The
// replay pushes the same operands and computes the same operators through Calcola, so its
// results and errors are those of the scan; it only skips the scan and the name lookups of
// the row's own variables, which it reads from the row.
#include <cassert>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsExpressionLevel.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Makes compiled the parser's recording target at level, and gives the recording that was
// running back its target and level however the evaluation ends: a formula cell read while a
// formula records may record its own formula one level up.
class RecordingScope {
public:
    RecordingScope(clsCompiledFormula*& target, int& level, clsCompiledFormula& compiled,
                   int recordedLevel)
        : target_(target), level_(level), outerTarget_(target), outerLevel_(level) {
        target_ = &compiled;
        level_ = recordedLevel;
    }
    ~RecordingScope() {
        target_ = outerTarget_;
        level_ = outerLevel_;
    }
    RecordingScope(const RecordingScope&) = delete;
    RecordingScope& operator=(const RecordingScope&) = delete;

private:
    clsCompiledFormula*& target_;
    int& level_;
    clsCompiledFormula* outerTarget_;
    int outerLevel_;
};

}  // namespace

clsString clsParser::LookupKey(const clsString& name) {
    if (name.GetFirst() != '$' || name.FindChar('.', 2) < 0) return name;
    clsString bare(name);
    bare.Remove('$');
    return "$" + bare;
}

int clsParser::RisolviRecording(const clsString& formula, clsString& out, bool substitute,
                                bool nested, clsCompiledFormula& compiled, clsOperando* value) {
    compiled.Start(formula);
    // A bound row set answers its names before the scope's own variables.
    // An empty formula pushes nothing, and the replay would miss its value.
    if (CurrentScope()->GetRowSet() || formula.IsEmpty()) compiled.Fail();
    int code = 0;
    {
        const RecordingScope scope(recording_, recordingLevel_, compiled,
                                   expressionLevel_ + (nested ? 1 : 0));
        code = Risolvi(formula, out, substitute, nested, value);
    }
    compiled.ready_ = code == 0 && !compiled.failed_;
    return code;
}

void clsParser::Record(clsCompiledFormula::Kind kind, const clsOperando& value, int position) {
    clsCompiledFormula::Step step;
    step.kind = kind;
    if (kind == clsCompiledFormula::Kind::kVariable)
        step.name = LookupKey(name_);  // looked up the same way, and bound by it
    else
        step.value = value;
    step.op.position_ = position;
    recording_->steps_.push_back(std::move(step));
}

void clsParser::RecordCompute(const clsOperatore& op) {
    // A function may read or change anything: its steps could differ from row to row.
    if (op.code_ >= kFirstFunction && op.code_ <= kLastFunction) recording_->Fail();
    clsCompiledFormula::Step step;
    step.kind = clsCompiledFormula::Kind::kCompute;
    step.op = op;
    recording_->steps_.push_back(std::move(step));
}

int clsParser::RisolviCompiled(const clsCompiledFormula& compiled, const clsRowSet& rowSet, int row,
                               clsString& out, bool substitute, bool nested, clsOperando* value) {
    assert(compiled.Ready());
    if (!nested) return Replay(compiled, rowSet, row, out, substitute, value);
    const clsExpressionLevel level(*this);
    if (!level.Raised()) {
        out.ClearExt(false, false);
        return NestingTooDeep();
    }
    return Replay(compiled, rowSet, row, out, substitute, value);
}

// RisolviEx and Evaluate (clsParserEvaluate.cpp) with the scan replaced by the recorded steps.
int clsParser::Replay(const clsCompiledFormula& compiled, const clsRowSet& rowSet, int row,
                      clsString& out, bool substitute, clsOperando* value) {
    using Kind = clsCompiledFormula::Kind;
    // Formula log; the state.
    if (archive_ && (archive_->GetLogFlags() & 2)) archive_->Log(compiled.GetFormula());
    clsExpressionState& state = *expressionState_;
    out.ClearExt(false, false);
    state.formula_ = compiled.GetFormula();
    clsStack& stack = state.stack_;
    stack.FastClear();
    // The operands and operators in their recorded order.
    for (int i = 0; i < compiled.StepCount(); ++i) {
        const clsCompiledFormula::Step& step = compiled.GetStep(i);
        if (step.kind == Kind::kCompute) {
            clsOperatore op = step.op;
            if (const int code = Calcola(stack, op, substitute)) {
                out.ClearExt(false, false);
                return code;
            }
            continue;
        }
        clsOperando* slot = stack.PushSlot();
        if (!slot) {
            out.ClearExt(false, false);
            return Errore(8, step.op.position_);
        }
        switch (step.kind) {
            case Kind::kConstant:
                *slot = step.value;
                break;
            case Kind::kColumn:
                rowSet.ReadRowVariable(step.column, row, *slot);
                break;
            case Kind::kRowIndex:
                *slot = row == clsRowSet::kCurrentRow ? rowSet.GetCurrentRow() : row;
                break;
            default:  // Kind::kVariable
                name_ = step.name;
                if (!CalcolaVariabile(name_, *slot)) {
                    stack.Pop();
                    out.ClearExt(false, false);
                    return Errore(4, step.op.position_);
                }
                break;
        }
    }
    // One value must be left, and not null.
    state.errorCode_ = 0;
    int code = 0;
    if (stack.Count() != 1) {
        code = Errore(6);
    } else if (stack.Top().IsNull()) {
        code = Errore(14, stack.Top().GetNullPosition());
    }
    if (code != 0) {
        out.ClearExt(false, false);
        return code;
    }
    TakeResult(stack.Top(), out, substitute, value);
    stack.FastClear();
    return 0;
}

}  // namespace tavrile
