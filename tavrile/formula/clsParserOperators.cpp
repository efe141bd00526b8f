// clsParserOperators.cpp
// Calcola: the frame every pending operator and function shares, the operators, the word
// operators and the function frame. Results replace operands in their stack slots, so
// computing allocates nothing once the slots' texts have grown. An operand that is an error
// (a division by zero) becomes the result of the operator or function that meets it, so that
// it reaches the end of the formula as its error, unless IF leaves it in a branch not taken.
#include <cassert>
#include <cmath>
#include <new>

#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// An operator meeting an error passes it on: true when left or right is one, left then
// holding it (its own first).
bool PassError(clsOperando& left, const clsOperando& right) {
    if (left.IsError()) [[unlikely]]
        return true;
    if (!right.IsError()) [[likely]]
        return false;
    left = right;
    return true;
}

// The first argument of a function call that is an error, or null. An argument the function
// does not take (IF's other branch) was never read: its place holds an empty text.
const clsOperando* ErrorArgument(const clsOperando* a, int n) {
    for (int k = 0; k < n; ++k)
        if (a[k].IsError()) [[unlikely]]
            return &a[k];
    return nullptr;
}

}  // namespace

int clsParser::Calcola(clsStack& stack, clsOperatore& op, bool substitute) {
    // 1. Nothing is computed without an archive. While Parse reads, the operators compute on
    //    the empty texts it pushes, which keeps their checks and the stack they leave.
    if (!archive_ && !parsing_) return Errore(7);
    // 2. The operands of this operator: n pushed since it was entered.
    expressionState_->topIndex_ = stack.Count() - 1;
    expressionState_->operandStart_ = op.operandStart_;
    const int n = stack.Count() - op.operandStart_;
    // 3. Dispatch by code.
    switch (op.code_) {
        case '(':
        case ')':
        case ',':
            return 0;
        case '=':
        case '8':
        case '<':
        case '>':
        case '9':
        case ';':
        case '#':
        case 'N':
        case 'S':
        case 'E':
        case 'L':
        case 'A':
        case 'O':
        case 'X':
        case '&':
            return CheckedBinary(stack, op, n);
        case '+':
        case '*':
        case '/':
        case '\\':
        case '^':
        case ':':
        case '-':
        case '~':
            return Arithmetic(stack, op, n);
        case kAnd:
        case kOr:
        case kNot:
        case kNeg:
            return WordOperator(stack, op, n);
        default:
            assert(op.code_ >= kFirstFunction && op.code_ <= kLastFunction);
            return CalcolaFunzione(stack, op, n, substitute);
    }
}

// One operand pushed after the operator and two on the stack; the right one goes and the
// left slot takes the result.
int clsParser::CheckedBinary(clsStack& stack, const clsOperatore& op, int n) {
    if (n != 1 || stack.Count() < 2) return Errore(8, op.position_);
    const clsOperando& right = stack.Pop();
    clsOperando& left = stack.Top();
    if (PassError(left, right)) return 0;
    std::uint64_t result = 0;
    switch (op.code_) {
        case '=':
            result = left == right;
            break;
        case '8':
            result = left != right;
            break;
        case '<':
            result = left < right;
            break;
        case '>':
            result = left > right;
            break;
        case '9':
            result = left <= right;
            break;
        case ';':
            result = left >= right;
            break;
        case '#':
            result = Match(left, right, dorvbase::scContains);
            break;
        case 'N':
            result = !Match(left, right, dorvbase::scContains);
            break;
        case 'S':
            result = Match(left, right, dorvbase::scStartsWith);
            break;
        case 'E':
            result = Match(left, right, dorvbase::scEndsWith);
            break;
        case 'L':
            result = Match(left, right, dorvbase::scPattern);
            break;
        case 'A':
            result = left.GetUInt64() & right.GetUInt64();
            break;
        case 'O':
            result = left.GetUInt64() | right.GetUInt64();
            break;
        case 'X':
            result = left.GetUInt64() ^ right.GetUInt64();
            break;
        default:  // '&'
            left << right;
            return 0;
    }
    left = result;
    return 0;
}

// The text forms of both operands under a match mode (null counts as the empty text): 1 or 0.
int clsParser::Match(const clsOperando& left, const clsOperando& right,
                     dorvbase::tagStringCompare mode) {
    const clsString* text = &left.GetText();
    if (left.GetType() == clsOperando::kNumber || left.GetType() == clsOperando::kUnsigned) {
        matchText_.ClearExt(false, false);
        left.AppendTo(matchText_);
        text = &matchText_;
    }
    clsOperando::NumberText buffer;
    int length = 0;
    const char* form = right.TextForm(buffer, length);
    return text->Is(form, mode, length) != 0 ? 1 : 0;
}

// Each arithmetic operator takes the one operand pushed after it: none is a missing operand
// ("5-", "5~"), two or more a missing operator ("+1 2"). "~" changes that operand; a leading
// "+" or "-" (the only operand on the stack) is its sign; the others work on the two topmost.
int clsParser::Arithmetic(clsStack& stack, const clsOperatore& op, int n) {
    const int count = stack.Count();
    if (count == 0 || n == 0) return Errore(16, op.position_);
    if (n > 1) return Errore(8, op.position_);
    if (op.code_ == '~') {
        clsOperando& top = stack.Top();
        if (!top.IsError()) top = ~top.GetUInt64();
        return 0;
    }
    if (count == 1) {
        if (op.code_ == '+') return 0;  // a leading plus: the sign
        if (op.code_ != '-') return Errore(16, op.position_);
        clsOperando& x = stack.Top();  // a leading minus negates
        x = clsOperando(0.0) - x;
        return 0;
    }
    clsOperando& left = stack[count - 2];
    const clsOperando& right = stack[count - 1];
    if (PassError(left, right)) {
        stack.Pop();
        return 0;
    }
    double power = 0;
    if (op.code_ == '^') {
        // A power without a value (a negative base to a fraction) is outside the domain.
        const double base = left.GetDouble();
        const double exponent = right.GetDouble();
        power = std::pow(base, exponent);
        if (std::isnan(power) && !std::isnan(base) && !std::isnan(exponent))
            return Errore(19, op.position_);
    }
    stack.Pop();
    switch (op.code_) {
        case '+':
            left += right;
            break;
        case '-':
            left -= right;
            break;
        case '*':
            left *= right;
            break;
        case '/':
            left /= right;
            break;
        case '\\':
            left /= right;
            left.SetInt();
            break;
        case '^':
            left = power;
            break;
        default:  // ':' (">>")
            left = "?";
            break;
    }
    return 0;
}

// AND and OR combine the two topmost values; NOT and NEG change the top one. Each needs
// exactly one operand pushed after it.
int clsParser::WordOperator(clsStack& stack, const clsOperatore& op, int n) {
    if (n != 1) return Errore(8, op.position_);
    if (op.code_ == kAnd || op.code_ == kOr) {
        if (stack.Count() < 2) return Errore(8, op.position_);
        const clsOperando& right = stack.Pop();
        clsOperando& left = stack.Top();
        if (PassError(left, right)) return 0;
        const bool result = op.code_ == kAnd ? (left && right) : (left || right);
        left = std::uint64_t{result};
        return 0;
    }
    clsOperando& top = stack.Top();
    if (top.IsError()) return 0;
    if (op.code_ == kNot) {
        static const clsOperando kZero(0.0);
        top = std::uint64_t{top == kZero};
    } else {
        top = -top.GetDouble();
    }
    return 0;
}

// The function frame: a count of arguments that the function does not take fails, whatever
// their values; an argument that is an error is the call's value, without running the case;
// otherwise an empty text room for the case, the case computes into the slot of the first
// argument (no case runs while Parse reads). Then the frame drops the other arguments. A
// result too large for a text fails with error 1 instead of ending the program.
int clsParser::CalcolaFunzione(clsStack& stack, const clsOperatore& op, int n, bool substitute) {
    const FunctionCase functionCase = CaseOf(op.code_);
    assert(functionCase);  // every registered function has its case
    if (!functionCase) return Errore(1, op.position_);
    if (const int code = ArgumentCountError(FunctionCode{op.code_}, n)) [[unlikely]]
        return Errore(code, op.position_);
    clsOperando* a = &stack[op.operandStart_];
    if (parsing_) {
        // While Parse reads, no case runs: the first argument stands for the call.
    } else if (const clsOperando* error = ErrorArgument(a, n)) {
        if (error != a) a[0] = *error;
    } else {
        reserve_.ClearExt(false, false);
        try {
            if (const int code = (this->*functionCase)(stack, op, n, substitute)) return code;
        } catch (const std::bad_alloc&) {
            return Errore(1, op.position_);
        }
    }
    for (int k = 1; k < n; ++k) stack.Pop();
    return 0;
}

// The function cases by id, one family per source file. Every registered id has one; any
// other id gives null (error 1).
clsParser::FunctionCase clsParser::CaseOf(int id) {
    using enum FunctionCode;
    const FunctionCode code{id};
    if (IsTableFunction(code)) return &clsParser::LookupFunction;
    if (IsRowFunction(code)) return &clsParser::ArchiveFunction;
    switch (code) {
        case kIf:
        case kAnd:
        case kOr:
        case kNot:
        case kNeg:
        case kMin:
        case kMax:
        case kAvg:
        case kSum:
            return &clsParser::LogicFunction;
        case kFLen:
        case kFMid:
        case kFSubst:
        case kFCase:
        case kFChar:
        case kFReverse:
        case kFInstr:
        case kFTrim:
        case kFTrimL:
        case kFTrimR:
        case kFFill:
        case kFOnlyOne:
        case kFEq:
        case kFNe:
        case kFSelect:
        case kFValidate:
        case kFText:
        case kFParse:
            return &clsParser::TextFunction;
        case kFToken:
        case kFTokenL:
        case kFTokenR:
        case kFTokenLW:
        case kFTokenRW:
        case kFSort:
        case kFNoRep:
        case kFMix:
        case kFAny:
        case kFSum:
        case kFMul:
            return &clsParser::ListFunction;
        case kFAbs:
        case kFSin:
        case kFCos:
        case kFTan:
        case kFAsin:
        case kFAcos:
        case kFAtan:
        case kFRad:
        case kFDeg:
        case kFSqr:
        case kFInt:
        case kFMod:
        case kFRound:
        case kFDist:
        case kRound:
        case kRoundUp:
        case kRoundDown:
            return &clsParser::NumericFunction;
        case kFMd5:
        case kFHex:
        case kFBin:
        case kF64:
        case kFDpic:
        case kFCurr:
            return &clsParser::EncodingFunction;
        case kFP:
        case kFN:
        case kFE:
        case kFQ:
        case kFS:
        case kFSs:
            return &clsParser::ValueFunction;
        case kFNota:
        case kFV:
        case kFVar:
        case kFVarN:
        case kFVarNames:
        case kFVarOk:
        case kFVarKo:
        case kFSet:
        case kFSetVars:
        case kFSwap:
        case kFSetOpt:
        case kFGetOpt:
            return &clsParser::VariableFunction;
        case kFMacro:
        case kFMacroGet:
        case kFMacroAdd:
        case kFMacroDel:
        case kFMacroClear:
        case kFExecute:
            return &clsParser::MacroFunction;
        case kFScript:
            return &clsParser::ScriptFunction;
        case kFInter:
            return &clsParser::InterFunction;
        case kFSearch:
        case kFTSearch:
        case kFRCount:
            return &clsParser::ArchiveFunction;
        default:
            return nullptr;
    }
}

}  // namespace tavrile
