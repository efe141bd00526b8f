// clsParser.cpp
// The parser's set-up with its function registry, the expression levels, the entry points
// that wrap the evaluator, and the error texts.
#include "tavrile/formula/clsParser.h"

#include <cassert>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsExpressionLevel.h"
#include "tavrile/formula/errori.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// Pairs a registered name with its function code; the constructor fills the registry from
// kFunctions, and RefuseArgument searches this same table to find a function's name from an
// operator's code.
struct Registration {
    const char* name;
    FunctionCode code;
};

// The built-in functions, in the order of their codes.
constexpr Registration kFunctions[clsParser::kFunctionCount] = {
    {"FT", FunctionCode::kFT},
    {"FTY", FunctionCode::kFTy},
    {"FMIN", FunctionCode::kFMin},
    {"FMAX", FunctionCode::kFMax},
    {"FINTER", FunctionCode::kFInter},
    {"FP", FunctionCode::kFP},
    {"FN", FunctionCode::kFN},
    {"FE", FunctionCode::kFE},
    {"FQ", FunctionCode::kFQ},
    {"FS", FunctionCode::kFS},
    {"FSS", FunctionCode::kFSs},
    {"FGET", FunctionCode::kFGet},
    {"FGETX", FunctionCode::kFGetX},
    {"FGETF", FunctionCode::kFGetF},
    {"FGETV", FunctionCode::kFGetV},
    {"FLIST", FunctionCode::kFList},
    {"FSORT", FunctionCode::kFSort},
    {"FSEARCH", FunctionCode::kFSearch},
    {"FTSEARCH", FunctionCode::kFTSearch},
    {"FSUBST", FunctionCode::kFSubst},
    {"FMID", FunctionCode::kFMid},
    {"FMUL", FunctionCode::kFMul},
    {"FSUM", FunctionCode::kFSum},
    {"FNOREP", FunctionCode::kFNoRep},
    {"FANY", FunctionCode::kFAny},
    {"FONLYONE", FunctionCode::kFOnlyOne},
    {"FMIX", FunctionCode::kFMix},
    {"FTRIM", FunctionCode::kFTrim},
    {"FTRIML", FunctionCode::kFTrimL},
    {"FTRIMR", FunctionCode::kFTrimR},
    {"IF", FunctionCode::kIf},
    {"AND", FunctionCode::kAnd},
    {"OR", FunctionCode::kOr},
    {"NOT", FunctionCode::kNot},
    {"NEG", FunctionCode::kNeg},
    {"MIN", FunctionCode::kMin},
    {"MAX", FunctionCode::kMax},
    {"AVG", FunctionCode::kAvg},
    {"FLEN", FunctionCode::kFLen},
    {"FCASE", FunctionCode::kFCase},
    {"FTEXT", FunctionCode::kFText},
    {"FCHAR", FunctionCode::kFChar},
    {"FMD5", FunctionCode::kFMd5},
    {"FHEX", FunctionCode::kFHex},
    {"FBIN", FunctionCode::kFBin},
    {"F64", FunctionCode::kF64},
    {"FREVERSE", FunctionCode::kFReverse},
    {"FNOTA", FunctionCode::kFNota},
    {"FV", FunctionCode::kFV},
    {"FVAR", FunctionCode::kFVar},
    {"FVARN", FunctionCode::kFVarN},
    {"FVARNAMES", FunctionCode::kFVarNames},
    {"FVAROK", FunctionCode::kFVarOk},
    {"FVARKO", FunctionCode::kFVarKo},
    {"FSET", FunctionCode::kFSet},
    {"FSETVARS", FunctionCode::kFSetVars},
    {"FSWAP", FunctionCode::kFSwap},
    {"FSETOPT", FunctionCode::kFSetOpt},
    {"FGETOPT", FunctionCode::kFGetOpt},
    {"FPARSE", FunctionCode::kFParse},
    {"FINSTR", FunctionCode::kFInstr},
    {"FNE", FunctionCode::kFNe},
    {"FSELECT", FunctionCode::kFSelect},
    {"FVALIDATE", FunctionCode::kFValidate},
    {"FEQ", FunctionCode::kFEq},
    {"FTOKEN", FunctionCode::kFToken},
    {"FTOKENL", FunctionCode::kFTokenL},
    {"FTOKENR", FunctionCode::kFTokenR},
    {"FTOKENLW", FunctionCode::kFTokenLW},
    {"FTOKENRW", FunctionCode::kFTokenRW},
    {"FABS", FunctionCode::kFAbs},
    {"FSIN", FunctionCode::kFSin},
    {"FCOS", FunctionCode::kFCos},
    {"FTAN", FunctionCode::kFTan},
    {"FASIN", FunctionCode::kFAsin},
    {"FACOS", FunctionCode::kFAcos},
    {"FATAN", FunctionCode::kFAtan},
    {"FRAD", FunctionCode::kFRad},
    {"FDEG", FunctionCode::kFDeg},
    {"FSQR", FunctionCode::kFSqr},
    {"FINT", FunctionCode::kFInt},
    {"FMOD", FunctionCode::kFMod},
    {"FROUND", FunctionCode::kFRound},
    {"FDIST", FunctionCode::kFDist},
    {"FFILL", FunctionCode::kFFill},
    {"FMACRO", FunctionCode::kFMacro},
    {"FMACROGET", FunctionCode::kFMacroGet},
    {"FMACROADD", FunctionCode::kFMacroAdd},
    {"FMACRODEL", FunctionCode::kFMacroDel},
    {"FMACROCLEAR", FunctionCode::kFMacroClear},
    {"FEXECUTE", FunctionCode::kFExecute},
    {"FSCRIPT", FunctionCode::kFScript},
    {"FDPIC", FunctionCode::kFDpic},
    {"FCURR", FunctionCode::kFCurr},
    {"FRADD", FunctionCode::kFRAdd},
    {"FRADDM", FunctionCode::kFRAddM},
    {"FRADDM2", FunctionCode::kFRAddM2},
    {"FRMAX", FunctionCode::kFRMax},
    {"FRMIN", FunctionCode::kFRMin},
    {"FRMED", FunctionCode::kFRMed},
    {"FRCOUNT", FunctionCode::kFRCount},
    {"FRNOZERO", FunctionCode::kFRNoZero},
    {"FRZERO", FunctionCode::kFRZero},
    {"SUM", FunctionCode::kSum},
    {"ROUND", FunctionCode::kRound},
    {"ROUNDUP", FunctionCode::kRoundUp},
    {"ROUNDDOWN", FunctionCode::kRoundDown}};

}  // namespace

// ---------------------------------------------------------------- construction

clsParser::clsParser(clsArchivio* archive) : archive_(archive) {
    // 1. The fields start as declared. 2. Scopes 0 and 1.
    CancellaVariabili();
    // 3. The registry, 4. sorted so that names are found in any case.
    for (const Registration& f : kFunctions) {
        // Each name becomes one registry entry, a Function holding the code as an int, made here
        // and handed to functions_.
        CreaFunzione(f.name, Function{static_cast<int>(f.code)});
    }
    // The registry is sorted once, after every name is in, rather than on each insertion.
    functions_.Sort(false);
    // The count must equal kFunctionCount, so a name lost or dropped as a duplicate fails this
    // check in builds with assertions.
    assert(functions_.Count() == kFunctionCount && functions_.IsSorted());
    // 5. Level 0. 6. The field option of the table functions.
    IncrementaExpressionState();
    SetOption("FT_FIELD", "@0");
    reserve_.Realloc(kFunctionReserve, false, false);
}

// The members go in reverse order: registry, options, scopes, substitutions, macros, states.
clsParser::~clsParser() = default;

// Holds nest as a counter, and only the outermost EndHold releases them. Each holder's
// back-pointer is set to null, so no holder still points at this parser.
void clsParser::EndHold() {
    assert(holds_ > 0);
    if (--holds_ > 0) return;
    for (std::size_t i = 0; i < heldCount_; ++i)
        if (clsParser** heldBy = held_[i].heldBy) *heldBy = nullptr;
    heldCount_ = 0;
    // Swapping with an empty vector frees the storage, where a clear would keep it. held_ can grow
    // to one slot per held value.
    std::vector<HeldValue>().swap(held_);  // a sort of a million rows held as many
}

// Must be called inside a hold, with heldBy null. Slots left by earlier holds are reused before
// the vector grows. Example: in a fresh parser, heldCount_ 0 equals size 0, so one slot is added,
// at becomes 0 and heldCount_ becomes 1. The address of heldBy is kept so that EndHold can clear
// it.
void clsParser::Hold(clsParser*& heldBy, std::uint32_t& at, const clsOperando& value) {
    assert(holds_ > 0 && !heldBy);
    if (heldCount_ == held_.size()) held_.emplace_back();
    HeldValue& held = held_[heldCount_];
    held.value = value;
    held.heldBy = &heldBy;
    heldBy = this;
    at = static_cast<std::uint32_t>(heldCount_++);
}

void clsParser::CreaFunzione(const char* name, Function function) {
    dorvbase::HandOver(functions_, clsString(name), std::make_unique<Function>(function), false);
}

// ---------------------------------------------------------------- expression levels

int clsParser::IncrementaExpressionState() {
    // At the limit this returns -1 and changes nothing. The states are made lazily and kept, so a
    // level reached once reuses its clsExpressionState later.
    if (expressionLevel_ >= kMaxExpressionLevel) return -1;
    const int level = expressionLevel_ + 1;
    clsExpressionState* state = expressionStates_.GetItem(level);
    if (!state) {
        auto made = std::make_unique<clsExpressionState>();
        // If SetItem refuses the state, made still owns it and frees it. It is released only after
        // the collection has taken the pointer.
        if (!expressionStates_.SetItem(level, made.get(), true)) return -1;
        state = made.release();
    }
    expressionLevel_ = level;
    expressionState_ = state;
    return level;
}

// The level never goes below 0. The state is read again for the lower level, and that level's
// error fields stay as they were left.
void clsParser::DecrementaExpressionState() {
    if (expressionLevel_ > 0) --expressionLevel_;
    expressionState_ = expressionStates_.GetItem(expressionLevel_);
}

// ---------------------------------------------------------------- entry points and errors

int clsParser::Risolvi(const clsString& formula, clsString& out, bool substitute, bool nested,
                       clsOperando* value) {
    // With nested, the formula is evaluated one level up through RisolviNested, so the current
    // level's formula and error fields are not overwritten.
    if (!nested) return RisolviEx(formula, out, substitute, value);
    return RisolviNested(formula, out, substitute, value);
}

int clsParser::RisolviNested(const clsString& formula, clsString& out, bool substitute,
                             clsOperando* value) {
    clsString detail;
    int code;
    {
        const clsExpressionLevel level(*this);
        // The raise fails only at kMaxExpressionLevel. Then out is emptied and error 1 is reported
        // with the nesting detail at the current level.
        if (!level.Raised()) {
            out.ClearExt(false, false);
            return NestingTooDeep();
        }
        code = RisolviEx(formula, out, substitute, value);
        // The detail is read inside the block, while the raised level's state is still current.
        if (code != 0) detail = expressionState_->errorDetail_;
    }
    // The failure's detail goes down with it, for ErroreNested, and stays where it was told,
    // for FailureReason.
    if (code != 0) expressionState_->errorDetail_.Swap(detail);
    return code;
}

clsString clsParser::RisolviStringa(const clsString& formula, bool substitute, bool nested) {
    clsString out;
    Risolvi(formula, out, substitute, nested);
    // The result code is dropped. A caller that needs the reason reads FailureReason, which
    // follows failureLevel_.
    return out;  // empty after a failure
}

// Builds the message from the current level's state: the text for the code, then ": " and the
// formula from the error position onward, then the detail in parentheses. Example: with formula "1
// + / 2" and position 4, the tail is "/ 2". A position outside the formula adds nothing after ":
// ". Code 0 gives only errori[0].
int clsParser::ErrorMessage(clsString& out) const {
    const int code = expressionState_->errorCode_;
    assert(code >= 0 && code < kErrorCount);
    out = errori[code];
    if (code == 0) return 0;
    out += ": ";
    const clsString& formula = expressionState_->formula_;
    const int position = expressionState_->errorPosition_;
    if (position >= 0 && position < formula.Length())
        out.Add(formula.c_str() + position, formula.Length() - position);
    const clsString& detail = expressionState_->errorDetail_;
    if (!detail.IsEmpty()) out += " (" + detail + ")";
    return code;
}

int clsParser::FailureReason(clsString& out) const {
    // Reads the level where the last error was recorded, not the current one. A level with no
    // state yet reads as code 0 with no detail.
    const clsExpressionState* state = expressionStates_.GetItem(failureLevel_);
    const int code = state ? state->errorCode_ : 0;
    assert(code >= 0 && code < kErrorCount);
    out = errori[code];
    if (state && !state->errorDetail_.IsEmpty()) out += " (" + state->errorDetail_ + ")";
    return code;
}

int clsParser::Errore(int code, int position) {
    expressionState_->errorPosition_ = position;
    return Errore(code);
}

// Clears the detail, which is why the overload that takes a detail sets it only after calling
// this. failureLevel_ records the level that failed.
int clsParser::Errore(int code) {
    expressionState_->errorCode_ = code;
    expressionState_->errorDetail_.Truncate(0);
    failureLevel_ = expressionLevel_;
    return code;
}

// The detail text states the limit, so this assertion stops compilation when the two disagree.
static_assert(clsParser::kMaxExpressionLevel == 127, "kNestingDetail names the limit");

// The nesting failure reports no position of its own; whatever errorPosition_ the current state
// already held stays.
int clsParser::NestingTooDeep() {
    Errore(1);
    expressionState_->errorDetail_ = kNestingDetail;
    return 1;
}

// Unlike Errore, this leaves errorDetail_ untouched, so a detail brought back by RisolviNested's
// swap stays with the code.
int clsParser::ErroreNested(int code, int position) {
    expressionState_->errorPosition_ = position;
    expressionState_->errorCode_ = code;
    failureLevel_ = expressionLevel_;
    return code;
}

int clsParser::Errore(int code, int position, const clsString& detail) {
    Errore(code, position);
    // Set after Errore, which has just emptied the detail.
    expressionState_->errorDetail_ = detail;
    return code;
}

// The name is found by scanning kFunctions for op.code_. With no match it stays empty. An argument
// index k of 0, 1 or 2 selects kBadFirstArgument + k. Example: k = 1 gives kBadFirstArgument + 1.
// Any other k gives code 1. The detail reads as the name, ": " and why.
int clsParser::RefuseArgument(const clsOperatore& op, int k, const clsString& why) {
    const char* name = "";  // the case's own function: always registered
    for (const Registration& f : kFunctions)
        if (static_cast<int>(f.code) == op.code_) name = f.name;
    const int code = k >= 0 && k < 3 ? kBadFirstArgument + k : 1;
    return Errore(code, op.position_, name + clsString(": ") + why);
}

}  // namespace tavrile
