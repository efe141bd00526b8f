// clsParserEvaluate.cpp
// The evaluator: one left-to-right scan of the formula. Operands go on the state's stack,
// operators wait in its table ordered by precedence, and an arriving operator first computes
// the pending ones that bind at least as tightly. The working copy of the formula is cut in
// place, so scanning allocates nothing per character.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/clsNumberText.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FormulaTokens.h"
#include "tavrile/formula/clsExpressionLevel.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr int kLevel = 2048;  // precedence step of one parenthesis level
// Unmatched ")" may lower the level base no further than "(" can raise it.
constexpr int kLowestBase = -clsExpressionState::kMaxOperators * kLevel;

// Precedences above the level base that the evaluator enters itself (the operator
// characters' own are in FormulaTokens.h).
constexpr int kClose = 2;        // ")" and the unary minus
constexpr int kComma = 3;        // "," (as FormulaTokens.h reads it)
constexpr int kOpenKept = 2050;  // the new level's base + 2
constexpr int kFunctionKept = 2049;
constexpr int kEnd = 1;  // absolute: everything pending is computed

// The value of a token of decimal digits alone that fits 64 bits: an integer literal.
bool ReadIntegerLiteral(const char* token, int length, std::uint64_t& value) {
    const char* end = token + length;
    const auto [last, ec] = std::from_chars(token, end, value);
    return ec == std::errc() && last == end;
}

// A letter, or a byte from 0x80 (a name a table may hold, as É in Étage).
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool SameWord(const char* token, int length, const char* word) {
    if (static_cast<int>(std::strlen(word)) != length) return false;
    for (int k = 0; k < length; ++k)
        if ((token[k] & ~0x20) != word[k]) return false;  // word is upper-case letters
    return true;
}

// The word operators: code and precedence, or code 0 for any other token.
struct Word {
    int code;
    int precedence;
};

Word ReadWord(const char* token, int length) {
    if (length < 2 || length > 3 || !IsLetter(token[0])) return {0, 0};
    if (SameWord(token, length, "NOT")) return {clsParser::kNot, 6};
    if (SameWord(token, length, "AND")) return {clsParser::kAnd, 5};
    if (SameWord(token, length, "OR")) return {clsParser::kOr, 4};
    if (SameWord(token, length, "NEG")) return {clsParser::kNeg, 1};
    return {0, 0};
}

// The end of the argument that starts at text[start], read as the scan reads tokens: the ","
// or ")" that ends it outside parentheses and quoted texts, or length. -1 when a quoted text
// in it is not closed.
int SkipArgument(const char* text, int start, int length) {
    int depth = 0;
    int i = start;
    while (i < length) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            i = FormulaQuotedEnd(text, i, length);
            if (i < 0) return -1;
        } else if (!IsOperatorChar(c)) {
            i = FormulaTokenEnd(text, i, length);
        } else if ((c == ')' || c == ',') && depth == 0) {
            return i;
        } else {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            ++i;
        }
    }
    return length;
}

// Whether text[start] up to text[end] holds blanks alone.
bool IsBlankArgument(const char* text, int start, int end) {
    for (int k = start; k < end; ++k)
        if (!dorvbase::IsAsciiBlank(text[k])) return false;
    return true;
}

// The error of a name whose quotes, brackets or braces do not pair ("T.N}", "T.N'", "a[1"):
// 17 for a quote, 5 for a bracket or brace; 0 when they pair ("a[1]", "x{y}"). A name is read
// whole or the formula is refused, as a statement's reader refuses the same text.
int UnpairedInName(const char* token, int length) {
    char open[64];  // the brackets and braces open, innermost last
    int depth = 0;
    for (int k = 0; k < length; ++k) {
        const char c = token[k];
        if (c == '\'' || c == '"') {
            const char* close = static_cast<const char*>(
                std::memchr(token + k + 1, c, static_cast<std::size_t>(length - k - 1)));
            if (!close) return 17;
            k = static_cast<int>(close - token);
        } else if (c == '[' || c == '{') {
            if (depth == static_cast<int>(sizeof open)) return 5;
            open[depth++] = c == '[' ? ']' : '}';
        } else if (c == ']' || c == '}') {
            if (depth == 0 || open[--depth] != c) return 5;
        }
    }
    return depth == 0 ? 0 : 5;
}

// A "-" or "+" without operand is unary when the first non-blank before it, looking back no
// further than position 1 of the formula, is one of ( * + , - /.
bool IsUnarySign(const char* formula, int at) {
    for (int k = at - 1; k >= 1; --k) {
        if (dorvbase::IsAsciiBlank(formula[k])) continue;
        return std::strchr("(*+,-/", formula[k]) != nullptr;
    }
    return false;
}

}  // namespace

// The scan's own state; the operators and operands live in the expression state.
struct clsParser::Scan {
    clsExpressionState& state;
    bool substitute;
    int base = 0;     // level base: 2048 per open parenthesis
    int pending = 0;  // operators in the state's table
};

int clsParser::RisolviEx(const clsString& formula, clsString& out, bool substitute,
                         clsOperando* value) {
    // Formula log.
    if (archive_ && (archive_->GetLogFlags() & 2)) archive_->Log(formula);
    // The result must not overwrite the formula.
    if (&formula == &out) throw "clsParser::Compute: Return value overwrites formula!";
    // Nothing to evaluate.
    clsExpressionState& state = *expressionState_;
    out.ClearExt(false, false);
    if (formula.IsEmpty()) {
        state.stack_.FastClear();
        if (value) value->SetText("", 0);
        return 0;
    }
    // The texts (their buffers are reused).
    state.formula_ = formula;
    state.working_ = formula;
    // Tokens, operators and values, in Evaluate.
    const int code = Evaluate(state, out, substitute, value);
    if (code != 0) {
        out.ClearExt(false, false);
        return code;
    }
    state.stack_.FastClear();
    return 0;
}

int clsParser::Parse(const clsString& formula) {
    const clsExpressionLevel level(*this);
    if (formula.IsEmpty() || !level.Raised()) return 0;
    clsExpressionState& state = *expressionState_;
    state.formula_ = formula;
    state.working_ = formula;
    parsing_ = true;
    clsString out;
    int code = 0;
    try {
        code = Evaluate(state, out, false, nullptr);
    } catch (...) {
        parsing_ = false;
        throw;
    }
    parsing_ = false;
    state.stack_.FastClear();
    // Nothing is computed, so no code but the reading's can come, save the null result that
    // a division of the places leaves.
    return code == kNullResult ? 0 : code;
}

int clsParser::Evaluate(clsExpressionState& state, clsString& out, bool substitute,
                        clsOperando* result) {
    // Empty stack; trailing blanks, tabs and line ends go, the first character stays.
    state.stack_.FastClear();
    clsString& working = state.working_;
    int length = working.Length();
    while (length > 1 && dorvbase::IsAsciiBlank(working[length - 1])) --length;
    working.Truncate(length);
    char* w = working.Buffer();
    const char* formula = state.formula_.c_str();

    // Level base 0, nothing pending.
    Scan scan{state, substitute};
    int i = 0;
    for (;;) {
        // Token start: blanks skipped, tabs and line ends made blanks.
        while (i < length && dorvbase::IsAsciiBlank(w[i])) w[i++] = ' ';
        const int start = i;
        int tokenLength = 0;
        bool literal = false;
        if (i < length && (w[i] == '\'' || w[i] == '"')) {
            // Quoted text, unquoted in place over itself; what follows the closing quote
            //    up to the next operator is ignored.
            const char quote = w[i++];
            int to = start;
            bool closed = false;
            while (i < length) {
                if (w[i] != quote) {
                    w[to++] = w[i++];
                } else if (i + 1 < length && w[i + 1] == quote) {
                    w[to++] = quote;
                    i += 2;
                } else {
                    ++i;
                    closed = true;
                    break;
                }
            }
            if (!closed) return Errore(17);
            literal = true;
            tokenLength = to - start;
            while (i < length && !IsOperatorChar(w[i])) ++i;
        } else {
            // A token runs up to the next operator character.
            i = FormulaTokenEnd(w, start, length);
            tokenLength = i - start;
        }
        const char* token = w + start;
        const bool operand = literal || tokenLength > 0;
        const Word word = literal ? Word{0, 0} : ReadWord(token, tokenLength);
        const int position = operand ? start : i;

        // The operator that ends the token (none at the end of the text); the token is
        //     cut there.
        const bool atEnd = i >= length;
        const FormulaSymbol symbol =
            atEnd ? FormulaSymbol{0, 0, 0} : ReadFormulaSymbol(w[i], w[i + 1]);
        w[start + tokenLength] = 0;
        if (symbol.code == '(' && operand) {
            // A name before "(" is a function, entered at once.
            const int id = FindFunction(token, tokenLength);
            if (id < 0) return Errore(3, start);
            const int count = state.stack_.Count();
            if (const int code = Enter(scan, {id, scan.base + kFunctionKept, count, start}))
                return code;
        } else if (word.code != 0) {
            // A word operator takes the place of the operator character that ended it.
            const int precedence = scan.base + word.precedence;
            if (const int code = ReduceAndEnter(scan, word.code, precedence, start)) return code;
            if (!atEnd) {
                i += symbol.width;
                continue;
            }
        } else if (operand) {
            if (const int code = PushOperand(scan, token, tokenLength, literal, start)) return code;
        } else if (symbol.code == '-' && IsUnarySign(formula, i)) {
            // Unary minus, entered at once.
            const int count = state.stack_.Count();
            if (const int code = Enter(scan, {kNeg, scan.base + kClose, count, i})) return code;
            ++i;
            continue;
        } else if (symbol.code == '+' && IsUnarySign(formula, i)) {
            // Unary plus: the number's sign, nothing to compute.
            ++i;
            continue;
        }
        if (atEnd) {
            // Everything pending is computed, once a comma of the outermost level has its
            // value after it ("1+1," is refused as "FS(1,)" is).
            if (scan.base == 0)
                if (const int code = CloseArgument(scan, 0, i)) return code;
            if (const int code = Reduce(scan, kEnd)) return code;
            break;
        }
        i += symbol.width;

        // Compute what binds at least as tightly, then enter the operator.
        const int precedence = scan.base + symbol.precedence;
        switch (symbol.code) {
            case ' ':  // never pending
                if (const int code = Reduce(scan, precedence)) return code;
                break;
            case '(':
                if (const int code = Reduce(scan, precedence)) return code;
                if (const int code =
                        Enter(scan, {'(', scan.base + kOpenKept, state.stack_.Count(), position}))
                    return code;
                scan.base += kLevel;
                break;
            case ')':
                if (scan.base <= kLowestBase) return Errore(5);
                if (const int code = CloseArgument(scan, ')', position)) return code;
                if (const int code = ReduceAndEnter(scan, ')', precedence, position)) return code;
                scan.base -= kLevel;
                break;
            case ',': {
                // The argument that follows is skipped, unread, when the function it belongs
                // to does not take it (IF's other branch): its place holds an empty text. An
                // empty one is refused as reading it would be.
                if (const int code = CloseArgument(scan, ',', position)) return code;
                if (const int code = ReduceAndEnter(scan, ',', precedence, position)) return code;
                if (TakesNextArgument(scan)) break;
                const int end = SkipArgument(w, i, length);
                if (end < 0) return Errore(17);
                if (IsBlankArgument(w, i, end)) return Errore(kMissingOperand, end);
                i = end;
                clsOperando* slot = state.stack_.PushSlot();
                if (!slot) return Errore(8, position);
                slot->SetText("", 0);
                break;
            }
            default:
                if (const int code = ReduceAndEnter(scan, symbol.code, precedence, position))
                    return code;
                break;
        }
    }

    // One value must be left, at level 0, and not null.
    state.errorCode_ = 0;
    out.ClearExt(false, false);
    if (scan.base != 0) return Errore(5);
    if (state.stack_.Count() != 1) return Errore(6);
    const clsOperando& value = state.stack_.Top();
    if (value.IsNull()) return Errore(kNullResult, value.GetNullPosition());
    TakeResult(value, out, substitute, result);
    return 0;
}

// A literal is a text; a word is a cell range (with ":") or a variable; anything else is a
// number (dorvbase::clsNumberText), unsigned when written with "0x" or "0b"; a number of
// decimal digits alone keeps its exact value for comparisons with unsigned integers. While
// Parse reads, a number is read all the same (a token that is none fails as it does here),
// and every operand then pushes an empty text: a place, not a value.
int clsParser::PushOperand(Scan& scan, const char* token, int length, bool literal, int position) {
    clsStack& stack = scan.state.stack_;
    clsOperando* slot = stack.PushSlot();
    if (!slot) return Errore(8, position);  // 511 operands already
    const char first = token[0];
    const bool word = !literal && (first == '$' || first == '_' || IsLetter(first));
    if (word) {
        if (const int code = UnpairedInName(token, length)) {
            stack.Pop();
            return Errore(code);
        }
    }
    if (parsing_ && (literal || word)) {
        slot->SetText("", 0);
        return 0;
    }
    if (literal) {
        slot->SetText(token, length);
        if (Recording()) Record(clsCompiledFormula::Kind::kConstant, *slot, position);
        return 0;
    }
    if (word) {
        if (std::memchr(token, ':', static_cast<std::size_t>(length))) {
            slot->SetText(token, length);
            slot->SetCelle(slot->GetText());
            if (Recording()) Record(clsCompiledFormula::Kind::kConstant, *slot, position);
            return 0;
        }
        name_.SetStringN(length, token, 0);
        if (CalcolaVariabile(name_, *slot)) {
            if (Recording()) Record(clsCompiledFormula::Kind::kVariable, *slot, position);
            return 0;
        }
        stack.Pop();
        return Errore(4, position);
    }
    // A number by the one grammar of number texts; a token that is none fails. Decimal digits
    // alone (the common literal) need no more than their own reading.
    std::uint64_t integer = 0;
    if (ReadIntegerLiteral(token, length, integer)) {
        slot->SetIntegerLiteral(integer);  // exact against unsigned integers
        if (!clsOperando::DigitsPrintAsWritten(token, length)) slot->SetWritten(token, length);
    } else {
        using Fit = dorvbase::clsNumberText::Fit;
        const dorvbase::clsNumberText number(
            std::string_view(token, static_cast<std::size_t>(length)));
        double value = 0;
        if (number.IsPrefixed() && number.ToUnsigned(integer) == Fit::kOk) {
            *slot = integer;
        } else if (!number.IsPrefixed() && number.ToDouble(value) != Fit::kNotANumber) {
            *slot = value;  // an infinity beyond the range
        } else {
            stack.Pop();
            return Errore(kBadNumber, position);
        }
        slot->SetWritten(token, length);  // a text meets it as written
    }
    if (parsing_) slot->SetText("", 0);
    if (Recording()) Record(clsCompiledFormula::Kind::kConstant, *slot, position);
    return 0;
}

// Whether the argument after the "," just entered is read: always, unless the comma separates
// the arguments of a function that picks among them and does not take this one. The function
// is the entry below the "(" under the comma; its arguments so far are on the stack.
bool clsParser::TakesNextArgument(const Scan& scan) const {
    if (parsing_ || scan.pending < 3) return true;
    const clsOperatore& open = scan.state.operators_[scan.pending - 2];
    const clsOperatore& function = scan.state.operators_[scan.pending - 3];
    if (open.code_ != '(' || function.code_ < kFirstFunction || function.code_ > kLastFunction)
        return true;
    const clsStack& stack = scan.state.stack_;
    const int start = function.operandStart_;
    const int read = stack.Count() - start;
    return read <= 0 || TakesArgument(FunctionCode{function.code_}, &stack[start], read);
}

// At a "," or ")" (closing), or the end of the text (0): computes what binds more tightly
// than a comma, then holds what the argument or bracket just closed has left to one value. An
// argument of a function (after its "(" or a ",") leaves exactly one; none is a missing operand
// (error 16: "FS(1,,2)", "FS(1,)", "()"), more a missing operator (error 6: "FS(1 2)"); a
// function's "()" holds no argument. So does a value of the outermost level before or after
// its comma (",1", "1,"). The values counted are those pushed since the "(" or "," of this level;
// when a unary minus or NEG waits above it, that one fails when it is computed.
int clsParser::CloseArgument(Scan& scan, char closing, int position) {
    if (const int code = Reduce(scan, scan.base + kComma + 1)) return code;
    // A comma of the outermost level closes the value before it: ",1" lacks one.
    if (scan.pending == 0)
        return closing == ',' && scan.state.stack_.Count() == 0 ? Errore(kMissingOperand, position)
                                                                : 0;
    const clsOperatore* operators = scan.state.operators_;
    const clsOperatore& opener = operators[scan.pending - 1];
    const bool comma = opener.code_ == ',' && opener.precedence_ == scan.base + kComma;
    const bool open = opener.code_ == '(' && opener.precedence_ == scan.base + kClose;
    if (!comma && !open) return 0;
    const int values = scan.state.stack_.Count() - opener.operandStart_;
    if (values == 1) return 0;
    if (values > 1) return Errore(6, position);
    const bool call = open && scan.pending >= 2 &&
                      operators[scan.pending - 2].code_ >= kFirstFunction &&
                      operators[scan.pending - 2].code_ <= kLastFunction;
    if (closing == ')' && call) return 0;  // f()
    return Errore(kMissingOperand, position);
}

// Computes the newest pending operators while they bind at least as tightly as precedence.
int clsParser::Reduce(Scan& scan, int precedence) {
    while (scan.pending > 0) {
        clsOperatore& op = scan.state.operators_[scan.pending - 1];
        if (op.precedence_ < precedence) break;
        if (Recording()) RecordCompute(op);
        if (const int code = Calcola(scan.state.stack_, op, scan.substitute)) return code;
        --scan.pending;
    }
    return 0;
}

// Reduce, then the operator is entered with the operands left after it.
int clsParser::ReduceAndEnter(Scan& scan, int code, int precedence, int position) {
    if (const int error = Reduce(scan, precedence)) return error;
    return Enter(scan, {code, precedence, scan.state.stack_.Count(), position});
}

int clsParser::Enter(Scan& scan, const clsOperatore& op) {
    if (scan.pending >= clsExpressionState::kMaxOperators) return Errore(5);
    scan.state.operators_[scan.pending++] = op;
    return 0;
}

int clsParser::FindFunction(const char* name, int length) {
    name_.SetStringN(length, name, 0);
    functionKey_.SetFromString(name_);
    const Function* function = functions_.GetItem(functions_.Search(functionKey_));
    return function ? function->id_ : -1;
}

}  // namespace tavrile
