// FormulaTokens.h
// How a formula text falls into tokens and operators: the one list of operator characters and
// two-character operators, where a token ends (a number's exponent sign stays inside it) and
// where a quoted text ends.
// The evaluator (clsParserEvaluate.cpp) scans formulas with it and the sheet rewriting
// (clsArchivio::UpdateSheetFormula) finds the references it moves with it.
#pragma once

#include <cstring>

namespace tavrile {

// The characters that end a token and stand for an operator (or a blank between tokens).
inline bool IsOperatorChar(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '^':
        case '~':
        case '*':
        case '/':
        case '\\':
        case '+':
        case '-':
        case '&':
        case '<':
        case '>':
        case '#':
        case '=':
        case ',':
        case '(':
        case ')':
            return true;
        default:
            return false;
    }
}

// An operator character c, read with the character after it, as the evaluator's code and
// precedence above the level base, and the characters it takes: "<=", ">=", "<>", ">>" and "#"
// before one of "!%&<>^|" are two-character operators. c must be an operator character.
struct FormulaSymbol {
    int code;
    int precedence;
    int width;
};

inline FormulaSymbol ReadFormulaSymbol(char c, char next) {
    // Precedences above the level base.
    constexpr int kBlank = 22;
    constexpr int kPower = 18;  // ^ ~
    constexpr int kProduct = 16;
    constexpr int kSum = 14;
    constexpr int kJoin = 12;
    constexpr int kCompare = 10;
    constexpr int kMatch = 9;
    constexpr int kEqual = 8;
    constexpr int kComma = 3;
    constexpr int kClose = 2;
    constexpr int kOpenCompare = 2178;  // "(" computes nothing of its level
    switch (c) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            return {' ', kBlank, 1};
        case '^':
        case '~':
            return {c, kPower, 1};
        case '*':
        case '/':
        case '\\':
            return {c, kProduct, 1};
        case '+':
        case '-':
            return {c, kSum, 1};
        case '&':
            return {c, kJoin, 1};
        case '<':
            if (next == '=') return {'9', kCompare, 2};
            if (next == '>') return {'8', kCompare, 2};
            return {c, kCompare, 1};
        case '>':
            if (next == '=') return {';', kCompare, 2};
            if (next == '>') return {':', kCompare, 2};
            return {c, kCompare, 1};
        case '#': {
            static constexpr char kSecond[] = "!%&<>^|";
            static constexpr char kCodes[] = "NLASEXO";
            const char* at = next ? std::strchr(kSecond, next) : nullptr;
            if (at) return {kCodes[at - kSecond], kMatch, 2};
            return {'#', kMatch, 1};
        }
        case '=':
            return {'=', kEqual, 1};
        case ',':
            return {',', kComma, 1};
        case ')':
            return {')', kClose, 1};
        default:  // '('
            return {'(', kOpenCompare, 1};
    }
}

// The end of the token that starts at text[start]: the first operator character at or after
// it, or length. A "+" or "-" right after the "e" or "E" of a decimal number and before a digit
// ("1.5e-3", "2E+8") is the exponent's sign and stays in the token.
inline int FormulaTokenEnd(const char* text, int start, int length) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int i = start;
    // A decimal number: digits, maybe a "." and more digits, then the exponent.
    int digits = 0;
    while (i < length && digit(text[i])) ++i, ++digits;
    if (i < length && text[i] == '.')
        for (++i; i < length && digit(text[i]); ++i) ++digits;
    if (digits > 0 && i + 2 < length && (text[i] == 'e' || text[i] == 'E') &&
        (text[i + 1] == '+' || text[i + 1] == '-') && digit(text[i + 2]))
        i += 2;
    while (i < length && !IsOperatorChar(text[i])) ++i;
    return i;
}

// The end of the quoted text that starts with the quote at text[start] (a doubled quote inside
// stands for one), with what follows it up to the next operator character, which the
// evaluator passes over; -1 when the quote is not closed.
inline int FormulaQuotedEnd(const char* text, int start, int length) {
    const char quote = text[start];
    int i = start + 1;
    for (;; ++i) {
        if (i >= length) return -1;
        if (text[i] != quote) continue;
        if (i + 1 < length && text[i + 1] == quote) {
            ++i;
            continue;
        }
        break;
    }
    for (++i; i < length && !IsOperatorChar(text[i]);) ++i;
    return i;
}

}  // namespace tavrile
