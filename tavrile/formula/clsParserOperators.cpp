// clsParserOperators.cpp
// Calcola: the frame every pending operator and function shares, the operators, the word
// operators and the function frame. Results replace operands in their stack slots, so
// computing allocates nothing once the slots' texts have grown.
#include <cassert>
#include <cmath>
#include <new>

#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

int clsParser::Calcola(clsStack& stack, clsOperatore& op, bool substitute) {
    // 1. Nothing is computed without an archive.
    if (!archive_) return Errore(7);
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

// Arithmetic works on the two topmost operands whatever n is, except "-" and "~".
int clsParser::Arithmetic(clsStack& stack, const clsOperatore& op, int n) {
    const int count = stack.Count();
    if (op.code_ == '~') {
        if (count == 0) return Errore(16, op.position_);
        clsOperando& top = stack.Top();
        top = ~top.GetUInt64();
        return 0;
    }
    if (op.code_ == '-') {
        if (count == 0) return Errore(16, op.position_);
        if (count == 1) {  // a leading minus negates
            clsOperando& x = stack.Top();
            x = clsOperando(0.0) - x;
            return 0;
        }
        if (n == 0) {
            clsOperando& top = stack.Top();
            top = -top.GetDouble();
            return 0;
        }
    }
    if (count < 2) return Errore(16, op.position_);
    const clsOperando& right = stack.Pop();
    clsOperando& left = stack.Top();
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
            left = std::pow(left.GetDouble(), right.GetDouble());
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
        const bool result = op.code_ == kAnd ? (left && right) : (left || right);
        left = std::uint64_t{result};
        return 0;
    }
    clsOperando& top = stack.Top();
    if (op.code_ == kNot) {
        static const clsOperando kZero(0.0);
        top = std::uint64_t{top == kZero};
    } else {
        top = -top.GetDouble();
    }
    return 0;
}

// The function frame: an empty text room for the case, the case computes into the slot
// of the first argument, and the frame drops the other arguments. A result too large for a
// text fails with error 1 instead of ending the program.
int clsParser::CalcolaFunzione(clsStack& stack, const clsOperatore& op, int n, bool substitute) {
    const FunctionCase functionCase = CaseOf(op.code_);
    assert(functionCase);  // every registered function has its case
    if (!functionCase) return Errore(1, op.position_);
    reserve_.ClearExt(false, false);
    try {
        if (const int code = (this->*functionCase)(stack, op, n, substitute)) return code;
    } catch (const std::bad_alloc&) {
        return Errore(1, op.position_);
    }
    for (int k = 1; k < n; ++k) stack.Pop();
    return 0;
}

// The function cases by id, one family per source file. Every registered id has one; any
// other id gives null (error 1).
clsParser::FunctionCase clsParser::CaseOf(int id) {
    switch (id) {
        case 288:  // IF
        case 289:  // AND
        case 290:  // OR
        case 291:  // NOT
        case 292:  // NEG
        case 293:  // MIN
        case 294:  // MAX
        case 295:  // AVG
        case 365:  // SUM
            return &clsParser::LogicFunction;
        case 296:  // FLEN
        case 278:  // FMID
        case 277:  // FSUBST
        case 297:  // FCASE
        case 299:  // FCHAR
        case 304:  // FREVERSE
        case 318:  // FINSTR
        case 285:  // FTRIM
        case 286:  // FTRIML
        case 287:  // FTRIMR
        case 342:  // FFILL
        case 283:  // FONLYONE
        case 322:  // FEQ
        case 319:  // FNE
        case 320:  // FSELECT
        case 321:  // FVALIDATE
        case 298:  // FTEXT
        case 317:  // FPARSE
            return &clsParser::TextFunction;
        case 323:  // FTOKEN
        case 324:  // FTOKENL
        case 325:  // FTOKENR
        case 326:  // FTOKENLW
        case 327:  // FTOKENRW
        case 273:  // FSORT
        case 281:  // FNOREP
        case 284:  // FMIX
        case 282:  // FANY
        case 280:  // FSUM
        case 279:  // FMUL
            return &clsParser::ListFunction;
        case 328:  // FABS
        case 329:  // FSIN
        case 330:  // FCOS
        case 331:  // FTAN
        case 332:  // FASIN
        case 333:  // FACOS
        case 334:  // FATAN
        case 335:  // FRAD
        case 336:  // FDEG
        case 337:  // FSQR
        case 338:  // FINT
        case 339:  // FMOD
        case 340:  // FROUND
        case 341:  // FDIST
        case 366:  // ROUND
        case 367:  // ROUNDUP
        case 368:  // ROUNDDOWN
            return &clsParser::NumericFunction;
        case 300:  // FMD5
        case 301:  // FHEX
        case 302:  // FBIN
        case 303:  // F64
        case 350:  // FDPIC
        case 351:  // FCURR
            return &clsParser::EncodingFunction;
        case 262:  // FP
        case 263:  // FN
        case 264:  // FE
        case 265:  // FQ
        case 266:  // FS
        case 267:  // FSS
            return &clsParser::ValueFunction;
        case 305:  // FNOTA
        case 306:  // FV
        case 307:  // FVAR
        case 308:  // FVARN
        case 309:  // FVARNAMES
        case 310:  // FVAROK
        case 311:  // FVARKO
        case 312:  // FSET
        case 313:  // FSETVARS
        case 314:  // FSWAP
        case 315:  // FSETOPT
        case 316:  // FGETOPT
            return &clsParser::VariableFunction;
        case 343:  // FMACRO
        case 344:  // FMACROGET
        case 345:  // FMACROADD
        case 346:  // FMACRODEL
        case 347:  // FMACROCLEAR
        case 348:  // FEXECUTE
            return &clsParser::MacroFunction;
        case 349:  // FSCRIPT
            return &clsParser::ScriptFunction;
        case 257:  // FT
        case 258:  // FTY
        case 259:  // FMIN
        case 260:  // FMAX
        case 268:  // FGET
        case 269:  // FGETX
        case 270:  // FGETF
        case 271:  // FGETV
        case 272:  // FLIST
            return &clsParser::LookupFunction;
        case 261:  // FINTER
            return &clsParser::InterFunction;
        case 274:  // FSEARCH
        case 275:  // FTSEARCH
        case 362:  // FRCOUNT
        case 356:  // FRADD
        case 357:  // FRADDM
        case 358:  // FRADDM2
        case 359:  // FRMAX
        case 360:  // FRMIN
        case 361:  // FRMED
        case 363:  // FRNOZERO
        case 364:  // FRZERO
            return &clsParser::ArchiveFunction;
        default:
            return nullptr;
    }
}

}  // namespace tavrile
