// Tests of the built-in logic, text, list, numeric, encoding and value functions through
// Risolvi: one table of formulas with their result text, error code and, where it is fixed,
// the kind of the result; then the functions that read files, keep state across formulas or
// meet the evaluator's limits.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "support/ParserCases.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsParser;

namespace {

constexpr int kText = clsOperando::kText;
constexpr int kNumber = clsOperando::kNumber;
constexpr int kUnsigned = clsOperando::kUnsigned;

// A fresh archive per case; its current user also knows FE_RATE = 3.
template <std::size_t N>
void RunCases(const ParserCase (&cases)[N]) {
    RunParserCases(
        cases, [](clsParser& parser) { parser.AggiungiVariabile("FE_RATE", clsOperando(3.0)); },
        [](clsParser& parser, const std::string& formula) { return Resolve(parser, formula); });
}

const char* const kF64One =
    "00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000000\n00000001\n";

// A minus before any argument but the last fails with error 8 (it meets two operands at
// ")"), so negative arguments in the middle are written (0-x).
const ParserCase kCases[] = {
    // Logic, conditional and aggregate functions
    {"IF('0', 'a', 'b')", "b", 0, kText},
    {"IF(0, 'a', 'b')", "b", 0, kText},
    {"IF('x', 'a', 'b')", "a", 0, kText},
    {"IF(2, 7, 'x')", "7", 0, kNumber},
    {"IF(1, 2)", "", 8},
    {"IF(1, 2, 3, 4)", "", 8},
    {"AND(1, 0, 1)", "0", 0, kNumber},
    {"AND(2, 3)", "1", 0, kNumber},
    {"OR(0, 0)", "0", 0, kNumber},
    {"OR(0, '5')", "1", 0, kNumber},
    {"NOT(0)", "1", 0, kNumber},
    {"NOT(3)", "0", 0, kNumber},
    {"NOT(0, 0)", "1", 0, kNumber},
    {"NOT(0, 1)", "0", 0, kNumber},
    {"AND(1, 'abc')", "0", 0, kNumber},  // a text that is no number counts as 0
    {"OR('abc')", "0", 0, kNumber},
    {"AND()", "", 8},
    {"OR()", "", 8},
    {"NOT()", "", 8},
    {"NEG(5)", "-5", 0, kNumber},
    {"NEG(1, 2)", "-2", 0, kNumber},
    {"5 + NEG(6)", "-1", 0, kNumber},
    {"NEG()", "", 8},
    {"MIN(3, 1, 2)", "1", 0, kText},
    {"MAX(1.5, 2.25)", "2.25", 0, kText},
    {"MAX(2, -1)", "2", 0, kText},
    {"AVG(1, 2)", "1.5", 0, kText},
    {"AVG(1, 2, 3, 4)", "2.5", 0, kText},
    {"MIN()", "", 6},  // no argument leaves no value
    {"AVG()", "", 6},
    {"SUM(1, 2.5, '3')", "6.5", 0, kNumber},
    {"SUM(S.A1:B2)", "0", 0, kNumber},  // the archive stores no cells yet
    {"SUM(4, S.A1:B2, 1)", "5", 0, kNumber},
    {"SUM()", "", 6},
    {"sum(1)+1", "2", 0, kNumber},

    // Text functions
    {"FLEN('abc')", "3", 0, kUnsigned},
    {"FLEN(12)", "2", 0, kUnsigned},
    {"FLEN(2.5)", "3", 0, kUnsigned},
    {"FLEN(FT('?', 1))", "0", 0, kUnsigned},  // a value FT did not find
    {"FLEN('a', 'b')", "", 8},
    {"FPARSE('P', 'a + b * 2')", "a,b,2", 0, kText},
    {"FPARSE('parameters', 'IF(x > 1, FVAR(\"Total\"), y)')", "x,1,Total,y", 0, kText},
    {"FPARSE('P', '')", "", 0, kText},
    {"FPARSE('Q', 'a')", "", 11},
    {"FPARSE('P')", "", 8},
    {"FMID('abcdef', 2, 3)", "bcd", 0, kText},
    {"FMID('abcdef', 3)", "cdef", 0, kText},
    {"FMID('abc', 0)", "", 0, kText},
    {"FMID('abc', 4)", "", 0, kText},
    {"FMID('abcdef', 2, -1)", "bcdef", 0, kText},
    {"FMID('abcdef', 2, 0)", "", 0, kText},
    {"FMID('abcdef', 5, 9)", "ef", 0, kText},
    {"FMID('abc')", "", 8},
    {"FSUBST('aXbxc', 'x', '-')", "a-b-c", 0, kText},
    {"FSUBST('aaa', 'a', 'aa')", "aaaaaa", 0, kText},
    {"FSUBST('abc', '', 'x')", "abc", 0, kText},
    {"FSUBST(1212, 2, 0)", "1010", 0, kText},
    {"FSUBST('a', 'b')", "", 8},
    {"FCASE('hello world', 3)", "Hello World", 0, kText},
    {"FCASE('ABC', 1)", "abc", 0, kText},
    {"FCASE('abc def', 0)", "ABC DEF", 0, kText},
    {"FCASE('abc def', 2)", "Abc def", 0, kText},
    {"FCASE(5, 9)", "5", 0, kNumber},
    {"FCASE('x')", "", 8},
    {"FCHAR(65)", "A", 0, kText},
    {"FCHAR(321)", "A", 0, kText},
    {"FCHAR(0)", "", 0, kText},
    {"FCHAR(-191)", "A", 0, kText},
    {"FCHAR()", "", 8},
    {"FREVERSE('abcdef', 1)", "fedcba", 0, kText},
    {"FREVERSE('abcdef', 2)", "efcdab", 0, kText},
    {"FREVERSE('abc', 2)", "abc", 0, kText},
    {"FREVERSE('abc')", "", 8},
    {"FINSTR('b', 'ABCB')", "1", 0, kNumber},
    {"FINSTR('b', 'ABCB', 2)", "3", 0, kNumber},
    {"FINSTR('z', 'abc')", "-1", 0, kNumber},
    {"FINSTR('b', 'abc', -1)", "-1", 0, kNumber},
    {"FINSTR('b')", "", 8},
    {"FTRIM('xxaxx', 'x')", "a", 0, kText},
    {"FTRIML('xxaxx', 'x')", "axx", 0, kText},
    {"FTRIMR('xxaxx', 'x')", "xxa", 0, kText},
    {"FTRIM('a', 'xy')", "", 12},
    {"FTRIML('a', '')", "", 12},
    {"FTRIMR('a')", "", 8},
    {"FFILL('7', 3, '0')", "007", 0, kText},
    {"FFILL('12345', 3, '0')", "345", 0, kText},
    {"FFILL('ab', (0-4), '.')", "ab..", 0, kText},
    {"FFILL('abcdef', (0-2), '.')", "ab", 0, kText},
    {"FFILL('abc', 0, '.')", "", 0, kText},
    {"FFILL('ab', 3)", "", 8},
    {"FONLYONE('a,,,b,,c', ',')", "a,b,c", 0, kText},
    {"FONLYONE('aXxXb', 'x')", "axb", 0, kText},
    {"FONLYONE('a,,b', '')", "a,,b", 0, kText},
    {"FONLYONE('a')", "", 8},
    {"FEQ('Abc', 'x', 'abc')", "1", 0, kText},
    {"FEQ(1, '1.0')", "0", 0, kText},
    {"FEQ('', '')", "1", 0, kText},
    {"FEQ('a')", "", 8},
    {"FNE('', '', 'x', 'y')", "x", 0, kText},
    {"FNE('', '')", "", 0, kText},
    {"FNE(5)", "5", 0, kText},
    {"FNE()", "", 8},
    {"FSELECT('b', 'a', 1, 'B', 2)", "2", 0, kText},
    {"FSELECT('z', 'a', 1, 'b', 2)", "", 0, kText},
    {"FSELECT('b', 'a', 1, 'b')", "", 0, kText},  // a last key without value
    {"FSELECT('b', 'a', 1)", "", 0, kText},
    {"FSELECT('b', 'a')", "", 8},
    {"FVALIDATE('1=0', 'first', '1=1', 'second')", "second", 0, kText},
    {"FVALIDATE('1=0', 'first')", "", 0, kText},
    {"FVALIDATE('1+', 'broken', 'FLEN($)=2', 'ok')", "ok", 0, kText},  // "$" is the message
    {"FVALIDATE('1=1')", "", 8},
    {"FVALIDATE('1=1', 'a', '1=1')", "", 8},
    {"FTEXT('/no/such/file')", "", 22},
    {"FTEXT('')", "", 22},
    {"FTEXT()", "", 8},

    // List and token functions
    {"FTOKEN('a,b,c', ',', 1)", "b", 0, kText},
    {"FTOKEN('a,b,c', ',', 5)", "", 0, kText},
    {"FTOKEN('a,,c', ',', 1, 0)", "a", 0, kText},
    {"FTOKEN('a,b', ',', 0, 1)", "", 23},
    {"FTOKEN('a,b', ',', -1)", "", 0, kText},
    {"FTOKEN('a,b,', ',', 2)", "", 0, kText},   // a final separator ends the list
    {"FTOKEN('a,b', '', 0)", "a,b", 0, kText},  // NUL separator: one item
    {"FTOKEN('a,b', ',')", "", 8},
    {"FTOKENLW('a,b,c', ',', 1)", "a,b", 0, kText},
    {"FTOKENLW('a,b,c', ',', 2)", "a,b,c", 0, kText},
    {"FTOKENRW('a,b,c', ',', 0)", "b,c", 0, kText},
    {"FTOKENRW('a,b,c', ',', 2)", "", 0, kText},
    {"FTOKENRW('a,,c', ',', 1, 0)", "c", 0, kText},
    {"FTOKENL('k=v=w', '=')", "k", 0, kText},
    {"FTOKENL('kvw', '=')", "kvw", 0, kText},
    {"FTOKENR('k=v=w', '=')", "v=w", 0, kText},
    {"FTOKENR('k=', '=')", "", 0, kText},
    {"FTOKENR('k')", "", 8},
    {"FSORT('pear,Apple,fig', ',')", "Apple,fig,pear", 0, kText},
    {"FSORT('b,,a', ',')", ",a,b", 0, kText},
    {"FSORT('b,a,', ',')", "a,b", 0, kText},
    {"FSORT('', ',')", "", 0, kText},
    {"FSORT('ab,a,B_,b', ',')", "a,ab,b,B_", 0, kText},  // a shorter text first
    {"FSORT('aa,A_', ',')", "A_,aa", 0, kText},          // letters compare in lower case
    {"FSORT('a')", "", 8},
    {"FNOREP('a,b,A,c', ',')", "a,b,,c", 0, kText},
    {"FNOREP('a,b', ',,')", "", 12},
    {"FNOREP('a,b', ',', 'xy')", "", 13},
    {"FNOREP('2x apple,3x pear,1x apple', ',', 'x')", "3x apple,3x pear,", 0, kText},
    {"FNOREP('2x a,1x A,4x a', ',', 'x')", "7x a,,", 0, kText},
    {"FNOREP('a,a,,b', ',')", "a,,,b", 0, kText},  // the empty key counts as seen
    {"FNOREP('', ',')", "", 0, kText},
    {"FNOREP('a')", "", 8},
    {"FMIX('a,b', ',', '1;2;3', ';', '=', '&')", "a=1&b=2&=3", 0, kText},
    {"FMIX('', ',', '', ';', '=', '&')", "", 0, kText},
    {"FMIX('a', '', 'b', ';', '=', '&')", "", 12},
    {"FMIX('a', ',', 'b', ';', '=')", "", 8},
    {"FANY('1,2,3', ',', '#ANY#*2', '+')", "2+4+6", 0, kText},
    {"FANY('1', ',', '|x|&#any#', '+')", "x1", 0, kText},
    {"FANY('', ',', '#ANY#', '+')", "", 0, kText},
    {"FANY('1,x', ',', '#ANY#*2', '+')", "", 4},  // the item formula's error
    {"FANY('1', ',,', '#ANY#', '+')", "", 12},
    {"FSUM(',', '1, 2,3')", "6", 0, kText},
    {"FMUL(',', '2,3')", "6", 0, kText},
    {"FSUM(',', '1,,3')", "4", 0, kText},
    {"FSUM(',', '2.5 ,1  ')", "3.5", 0, kText},
    {"FSUM(',', '')", "", 24},
    {"FSUM(',', '   ')", "", 24},
    {"FSUM(',')", "", 8},
    {"FSUM()", "", 8},
    {"FSUM(',', ';', '1,2,3', '10,20,30')", "11;22;33", 0, kText},
    {"FSUM(',', ';', '1,2', '1,2,3')", "2;4;3", 0, kText},
    {"FSUM(',', ';', '1,2', '1,2,')", "2;4", 0, kText},
    {"FSUM(',', ';', '1', '1,,')", "2;", 0, kText},  // an empty item past the end adds one
    {"FMUL(',', ';', '1,,3', '2,2,2')", "2;2;6", 0, kText},
    {"FMUL(',', ';', '1,2', ',3')", "1;6", 0, kText},  // an empty item multiplies nothing
    {"FMUL(',', ';', '1,2', '')", "", 24},

    // Numeric functions
    {"FABS(0-3.5)", "3.5", 0, kNumber},
    {"FSIN(0)", "0", 0, kNumber},
    {"FCOS(0)", "1", 0, kNumber},
    {"FTAN(0)", "0", 0, kNumber},
    {"FASIN(1)", "1.5707963268", 0, kNumber},
    {"FACOS(1)", "0", 0, kNumber},
    {"FATAN(1)", "0.7853981634", 0, kNumber},
    {"FSIN()", "", 8},
    {"FINT(2.5)", "3", 0, kNumber},
    {"FINT(-2.5)", "-3", 0, kNumber},
    {"FINT(2.49)", "2", 0, kNumber},
    {"FINT(2.1, 1)", "3", 0, kNumber},
    {"FINT((0-2.1), -1)", "-3", 0, kNumber},
    {"FINT(2.9, -1)", "2", 0, kNumber},
    {"FINT(2.9, 7)", "", 12},  // an unknown mode (it gave 0)
    {"FINT(2.5, 0, 9)", "3", 0, kNumber},
    {"FINT(3.0e10)", "30000000000", 0, kNumber},
    {"FINT(3e10)", "30000000000", 0, kNumber},  // "3e10" once read as 3
    {"FINT()", "", 8},
    {"FROUND(2.5)", "3", 0, kNumber},
    {"FROUND(17, 5)", "15", 0, kNumber},
    {"FROUND((0-17), 5)", "-15", 0, kNumber},
    {"FROUND(1, 0)", "", 20},
    {"FROUND(1, 2, 3)", "", 8},
    {"FMOD(7, 3)", "1", 0, kNumber},
    {"FMOD((0-7), 3)", "-1", 0, kNumber},
    {"FMOD(7, 0)", "", 20},
    {"FMOD(7)", "", 8},
    {"ROUND(1.25, 1)", "1.3", 0, kNumber},
    {"ROUND(1.24, 1)", "1.2", 0, kNumber},
    {"ROUND((0-1.25), 1)", "-1.3", 0, kNumber},
    {"ROUND((0-2.5), 0)", "-3", 0, kNumber},
    {"ROUNDUP((0-2.5), 0)", "-2", 0, kNumber},
    {"ROUNDDOWN((0-2.5), 0)", "-3", 0, kNumber},
    {"ROUND(1.5, 11)", "", 12},
    {"ROUND(1.5, -1)", "", 12},
    {"ROUNDUP(1.21, 1)", "1.3", 0, kNumber},
    {"ROUND(1.5)", "", 8},
    {"FSQR(-1)", "", 19},
    {"FSQR(0)", "0", 0, kNumber},
    {"FSQR(2.25)", "1.5", 0, kNumber},
    {"FRAD(180)", "3.1415926536", 0, kNumber},
    {"FRAD(180) = 3.141592653589793", "1", 0, kUnsigned},
    {"FDEG(3.141592653589793)", "180", 0, kNumber},
    {"FDIST(0, 0, 0, 3, 4, 0)", "5", 0, kNumber},
    {"FDIST(0, 0, 0, 3, 4)", "", 8},

    // Encoding and number-format functions
    {"FMD5('')", "D41D8CD98F00B204E9800998ECF8427E", 0, kText},
    {"FMD5('abc')", "900150983CD24FB0D6963F7D28E17F72", 0, kText},
    {"FMD5()", "", 8},
    {"FHEX(255)", "00000000000000FF", 0, kText},
    {"FHEX(-1)", "FFFFFFFFFFFFFFFF", 0, kText},
    {"FHEX(0xABC)", "0000000000000ABC", 0, kText},
    {"FBIN(5)", "101", 0, kText},
    {"FBIN(0)", "0", 0, kText},
    {"FBIN(1, 2)", "", 8},
    {"F64(1)", kF64One, 0, kText},
    {"FLEN(F64(0))", "72", 0, kUnsigned},
    {"FDPIC(7)", "7", 0, kNumber},
    {"FDPIC()", "", 8},
    {"FCURR(1234567.891)", "1,234,567.89", 0, kText},
    {"FCURR(1234567.891, 1)", "1234567.89", 0, kText},
    {"FCURR(1234.5, 0, 1)", "1.234,50", 0, kText},
    {"FCURR(1234.5, 0, 2, 9)", "1,234.50", 0, kText},
    {"FCURR(-0.005)", "-0.01", 0, kText},
    {"FCURR(0)", "0.00", 0, kText},
    {"FCURR()", "", 8},

    // Text and value functions
    {"FS('ab', 3, 'c')", "ab3c", 0, kText},
    {"FS(FT('?', 1))", "", 0, kText},  // a value FT did not find is empty
    {"FS(5)", "5", 0, kText},
    {"FS(2.50, 0x10)", "2.516", 0, kText},
    {"FS()", "", 8},
    {"FSS(', ', 'a', 'b', 'c')", "a, b, c", 0, kText},
    {"FSS(', ', 'a')", "a", 0, kText},
    {"FSS(', ')", "", 8},
    {"FP(2, 'x', 'y', 'z')", "y", 0, kText},
    {"FP(0, 'x')", "", 0, kText},
    {"FP(2, 'x')", "", 0, kText},
    {"FP(1, 7)", "7", 0, kText},
    {"1 + FP(1, 4)", "5", 0, kNumber},
    {"FP()", "", 6},
    {"FN('12.5')", "12.5", 0, kNumber},
    {"FN('abc')", "0", 0, kNumber},
    {"FN('3', 'x')", "3", 0, kNumber},
    {"FN()", "", 6},
    {"FE('RATE')", "3", 0, kNumber},
    {"FE('rate') * 2", "6", 0, kNumber},
    {"FE('NONE')", "", 9},
    {"FE()", "", 10},
    {"FE('RATE', 'x')", "", 10},
    {"FQ(\"O'K\")", "'O''K'", 0, kText},
    {"FQ('')", "''", 0, kText},
    {"FQ()", "", 10},
};

}  // namespace

TEST(clsParserFunctions, EveryExample) {
    RunCases(kCases);
}

// Each case on a fresh archive whose current user knows inf (an infinity) and nan.
template <std::size_t N>
void RunWithInfAndNaN(const ParserCase (&cases)[N]) {
    RunParserCases(
        cases,
        [](clsParser& parser) {
            parser.AggiungiVariabile("inf", clsOperando(std::numeric_limits<double>::infinity()));
            parser.AggiungiVariabile("nan", clsOperando(std::numeric_limits<double>::quiet_NaN()));
        },
        [](clsParser& parser, const std::string& formula) { return Resolve(parser, formula); });
}

// A whole number outside the 32-bit range came back as -2147483648, and money beyond 64 bits
// of hundredths as 92,233,720,368,547,758.07. A whole-number result is now the whole number;
// a value the result cannot hold (no whole number, money or unsigned digits for it) fails
// with error 11, and a sum of counts beyond 64 bits too.
TEST(clsParserFunctions, NumbersOutOfRangeFailOrStayWhole) {
    const ParserCase cases[] = {
        {"FINT(3000000000)", "3000000000", 0, kNumber},
        {"FROUND(3000000000.7)", "3000000001", 0, kNumber},
        {"FINT((0-3000000000.5))", "-3000000001", 0, kNumber},
        {"FINT(3000000000.2, 1)", "3000000001", 0, kNumber},
        {"FINT((0-3000000000.2), -1)", "-3000000001", 0, kNumber},
        {"FINT(1.0e20)", "100000000000000000000", 0, kNumber},
        {"FINT((0-0.3))", "0", 0, kNumber},  // not -0
        {"FINT((0-0.3), 1)", "0", 0, kNumber},
        {"FINT(inf)", "", 11},
        {"FINT(0-inf, -1)", "", 11},
        {"FINT(nan)", "", 11},
        {"FROUND(inf)", "", 11},
        {"FROUND(nan)", "", 11},
        {"FINT(2, inf)", "", 12},  // an unknown mode
        {"FCURR(1000000000000000000000)", "", 11},
        {"FCURR((0-1000000000000000000000))", "", 11},
        {"FCURR(inf)", "", 11},
        {"FCURR(nan)", "", 11},
        {"FCURR(1000000000000000)", "1,000,000,000,000,000.00", 0, kText},
        {"FHEX(1.0e20)", "", 11},
        {"FHEX(inf)", "", 11},
        {"FBIN((0-1.0e19))", "", 11},
        {"F64(nan)", "", 11},
        {"FHEX((0-1))", "FFFFFFFFFFFFFFFF", 0, kText},  // two's complement, as before
        {"FHEX(18446744073709549568)", "FFFFFFFFFFFFF800", 0, kText},
        {"FNOREP('9223372036854775806x a,1x a', ',', 'x')", "9223372036854775807x a,", 0},
        {"FNOREP('9223372036854775807x a,1x a', ',', 'x')", "", 11},
        {"FNOREP('99999999999999999999x a,1x a', ',', 'x')", "", 11},
        {"FNOREP('99999999999999999999x a,1x b', ',', 'x')", "99999999999999999999x a,1x b", 0},
        // Rounding to decimals leaves numbers without decimals at that scale as they are.
        {"ROUND(1.0e20, 10)", "100000000000000000000", 0, kNumber},
        {"ROUNDUP(1.0e300, 10) = 1.0e300", "1", 0},
        {"ROUND(inf, 2)", "inf", 0, kNumber},
    };
    RunWithInfAndNaN(cases);
}

// Small faults of values: MIN and MAX gave NaN for a NaN first and passed over a NaN later;
// FDIST overflowed its squares (1.5e200 apart gave inf); FINT took an unknown mode as a success
// of 0; a NaN or an infinity given to a macro went in as its text ("nan+1", an unknown
// variable); and FHEX of the literal 18446744073709551615 failed as though it were 2^64.
TEST(clsParserFunctions, SmallValueLeftovers) {
    const ParserCase cases[] = {
        // A NaN anywhere makes MIN, MAX and AVG NaN.
        {"MIN(nan, 3, 2)", "nan", 0, kText},
        {"MIN(3, nan, 2)", "nan", 0, kText},
        {"MIN(3, 2, nan)", "nan", 0, kText},
        {"MAX(3, nan, 2)", "nan", 0, kText},
        {"MAX(nan)", "nan", 0, kText},
        {"AVG(1, nan)", "nan", 0, kText},
        {"MIN(3, inf, 2) & MAX(3, inf, 2)", "2inf", 0, kText},
        // FDIST without overflow or underflow of its squares.
        {"FDIST(0, 0, 0, 1.5e200, 0, 0) = 1.5e200", "1", 0},
        {"ROUND(FDIST(0, 0, 0, 0, 3e200, 4e200) / 1e200, 6)", "5", 0},
        {"FDIST(1e-200, 0, 0, 0, 0, 0) = 1e-200", "1", 0},
        {"FDIST(0, 0, 0, 3, 4, 0)", "5", 0, kNumber},
        // FINT's modes: none or 0, 1 and -1.
        {"FINT(2.1, 5)", "", 12},
        {"FINT(2.1, 2)", "", 12},
        {"FINT(2.1, 0)", "2", 0, kNumber},
        {"FINT(2.1, 1)", "3", 0, kNumber},
        {"FINT(2.1, -1)", "2", 0, kNumber},
        {"FINT(2.5, 0, 9)", "3", 0, kNumber},  // past the second argument: ignored
        // A macro's NaN and infinities.
        {"FMACRO('Next', nan) # 'nan'", "1", 0},
        {"FMACRO('Next', inf)", "inf", 0, kText},
        {"FMACRO('Next', 0-inf)", "-inf", 0, kText},
        {"FMACRO('Twice', nan) # 'nan'", "1", 0},
        {"FMACROGET('Next', nan)", "(1e999-1e999)+1", 0, kText},
        {"FMACRO('Next', 2.5)", "3.5", 0, kText},
        // An integer literal's digits are its own.
        {"FHEX(18446744073709551615)", "FFFFFFFFFFFFFFFF", 0, kText},
        {"FLEN(FBIN(18446744073709551615)) & FSUBST(FBIN(18446744073709551615), '1', '')", "64", 0,
         kText},
        {"FHEX(9007199254740993)", "0020000000000001", 0, kText},
        {"18446744073709551615 #& 255", "255", 0, kUnsigned},
        {"FHEX(18446744073709551615.0)", "", 11},  // no literal: the double 2^64
        {"FHEX(18446744073709551616)", "", 11},
    };
    RunParserCases(
        cases,
        [](clsParser& parser) {
            parser.AggiungiVariabile("inf", clsOperando(std::numeric_limits<double>::infinity()));
            parser.AggiungiVariabile("nan", clsOperando(std::numeric_limits<double>::quiet_NaN()));
            parser.AggiungiMacro("Next", "#1#+1");
            parser.AggiungiMacro("Twice", "#1#*2");
        },
        [](clsParser& parser, const std::string& formula) { return Resolve(parser, formula); });
}

// Leftovers of FUNCTIONS.md: FSELECT('a', 'a', 1), as its arguments are written there, failed
// with 8; a NaN made by arithmetic printed "-nan"; FSUM(',') with no list was an empty success;
// FFILL('7', 2000000000, '0') filled 2 GB and more. Each is now as documented: three arguments
// select, a NaN prints "nan", a separator alone fails with 8 and FFILL refuses a width past
// 2^30 with 12.
TEST(clsParserFunctions, ArgumentsLimitsAndNaNAsDocumented) {
    const ParserCase cases[] = {
        {"FSELECT('a', 'a', 1)", "1", 0, kText},
        {"FSELECT('A', 'a', 1)", "1", 0, kText},
        {"FSELECT('b', 'a', 1)", "", 0, kText},
        {"FSELECT('a', 'a', 1, 'a')", "1", 0, kText},
        {"FSELECT('b', 'a', 1, 'b')", "", 0, kText},  // a last key without its value
        {"FSELECT('a', 'a')", "", 8},
        {"FSELECT('a')", "", 8},
        {"1e999-1e999", "nan", 0, kNumber},
        {"MIN(1e999-1e999, 1)", "nan", 0, kText},
        {"MAX(1, 1e999-1e999)", "nan", 0, kText},
        {"AVG(1, 1e999-1e999)", "nan", 0, kText},
        {"SUM(1e999-1e999)", "nan", 0},
        {"FSQR(1e999-1e999)", "nan", 0},
        {"FS(1e999-1e999)", "nan", 0},
        {"(1e999-1e999) & ''", "nan", 0, kText},
        {"0 - (1e999-1e999)", "nan", 0, kNumber},
        {"FSUM(',')", "", 8},
        {"FMUL(',')", "", 8},
        {"FSUM(',', '1,2')", "3", 0, kText},
        {"FFILL('7', 2000000000, '0')", "", 12},
        {"FFILL('7', (0-2000000000), '0')", "", 12},
        {"FFILL('7', 1073741825, '0')", "", 12},
        {"FFILL('7', (0-1073741825), '0')", "", 12},
        {"FFILL('7', 1.0e10, '0')", "", 12},
        {"FFILL('7', 1e999-1e999, '0')", "", 12},
        {"FLEN(FFILL('7', 100000, '0'))", "100000", 0},
    };
    RunWithInfAndNaN(cases);
}

// A function whose argument lies outside its domain gave the library's NaN as a success
// (FASIN(2) gave nan); now it fails with error 19, as FSQR of a negative number does. A NaN
// argument still passes through as NaN (only <> holds for it).
TEST(clsParserFunctions, ArgumentsOutsideTheDomainFailWithErrorNineteen) {
    const ParserCase cases[] = {
        {"FASIN(2)", "", 19, kAnyKind, "Value<0 in sqrt: FASIN(2)"},
        {"FACOS((0-1.5))", "", 19},
        {"FSIN(inf)", "", 19},
        {"FCOS(0-inf)", "", 19},
        {"FTAN(inf)", "", 19},
        {"FMOD(inf, 2)", "", 19},
        {"FROUND(inf, 5)", "", 19},
        {"FDIST(inf, 0, 0, inf, 0, 0)", "", 19},
        {"FSQR((0-1))", "", 19},
        {"FASIN(1)", "1.5707963268", 0, kNumber},
        {"FATAN(inf)", "1.5707963268", 0, kNumber},
        {"FMOD(5, inf)", "5", 0, kNumber},
        {"FASIN(nan) <> 0", "1", 0},
        {"FSQR(nan) <> 0", "1", 0},
        {"FDIST(nan, 0, 0, 0, 0, 0) <> 0", "1", 0},
    };
    RunWithInfAndNaN(cases);
}

// A division by zero inside an argument was read as null, empty or 0, so the formula
// succeeded: IF(1/0,'y','n') gave n, FSQR(1/0) 0, FS('a',1/0) a. The error now passes through
// every operator and function that meets it and fails the formula with error 14; IF reads
// only its condition and the branch it takes. A value a lookup did not find stays null
// without being an error.
TEST(clsParserFunctions, AnErrorInAnArgumentIsTheFormulasError) {
    const ParserCase cases[] = {
        {"IF(1/0, 'y', 'n')", "", 14, kAnyKind, "Error in Function: IF(1/0, 'y', 'n')"},
        {"FSQR(1/0)", "", 14},
        {"FS('a', 1/0)", "", 14},
        {"FSS(',', 'a', 1/0)", "", 14},
        {"FN(1/0)", "", 14},
        {"FLEN(1/0)", "", 14},
        {"AND(0, 1/0)", "", 14},
        {"SUM(1, 2/0)", "", 14},
        {"FSUM(',', 1/0)", "", 14},
        {"FSET('x', 1/0)", "", 14},
        {"FMID(1/0, 1)", "", 14},
        {"FS(FS(FS(1/0)))", "", 14},
        {"FMACRO('none', 1/0)", "", 14},
        // Operators.
        {"'a' & 1/0", "", 14},
        {"(1/0) = 1", "", 14},
        {"(1/0) <> 1", "", 14},
        {"'abc' # 1/0", "", 14},
        {"(1/0) #& 1", "", 14},
        {"(1/0) ^ 2", "", 14},
        {"~(1/0)", "", 14},
        {"NOT (1/0)", "", 14},
        {"2 * -(1/0)", "", 14},
        {"(1/0) >> 1", "", 14},
        {"(1/0) \\ 2", "", 14},
        {"(0x1/0x0) + 1", "", 14},
        // IF takes a branch without reading the other.
        {"IF(1, 'y', 1/0)", "y", 0, kText},
        {"IF(0, 1/0, 'n')", "n", 0, kText},
        {"IF(0=0, 0, 5/0) + 1", "1", 0, kNumber},
        {"IF(1, 1/0, 'n')", "", 14},
        {"IF(1, 1/0, 'n') & 'x'", "", 14},
        // A value a lookup did not find.
        {"FS('a', FT('?', 1))", "a", 0, kText},
        {"'a' & FT('?', 1)", "a", 0, kText},
        {"FT('?', 1) = 1", "0", 0},
        {"IF(FT('?', 1), 'y', 'n')", "n", 0, kText},
        {"FS(FT('?', 1) & (1/0))", "", 14},
        {"FS(FT('?', 1) + (1/0))", "", 14},
    };
    RunCases(cases);
}

// An error inside a macro's body (a division by zero, a missing argument, a macro that calls
// itself) came back as an empty success; it is now the caller's error, with its code.
TEST(clsParserFunctions, AMacrosErrorIsItsCallers) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    parser.AggiungiMacro("Zero", "#1#/0");
    parser.AggiungiMacro("Pair", "#1#+#2#");
    parser.AggiungiMacro("Self", "FMACRO('Self') & 'x'");
    parser.AggiungiMacro("Outer", "FMACRO('Zero', 1) & 'x'");
    parser.AggiungiMacro("Ok", "#1#*2");
    struct Case {
        const char* formula;
        int code;
        const char* result;
        const char* detail = "";  // told after the formula
    };
    const Case cases[] = {
        {"FMACRO('Zero', 1)", 14, ""},
        {"FMACRO('Pair', 1)", 16, ""},  // #2# is left in the body
        {"FMACRO('Self')", 1, "", " (evaluations nested deeper than 127 levels)"},
        {"FMACRO('Outer') & 'y'", 14, ""},
        {"IF(1, 'y', FMACRO('Ok', 1/0))", 0, "y"},
        {"FMACRO('Ok', 4)", 0, "8"},
        {"FMACRO('Pair', 1, 2)", 0, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        clsString out("stale");
        EXPECT_EQ(parser.Risolvi(clsString(c.formula), out, false, false), c.code);
        EXPECT_EQ(std::string(out), c.result);
        clsString message;
        EXPECT_EQ(parser.ErrorMessage(message), c.code);
        if (c.code != 0) {
            EXPECT_EQ(std::string(message).substr(std::string(message).find(": ") + 2),
                      std::string(c.formula) + c.detail);  // at the call in the calling formula
        }
    }
}

// IF computed the branch it did not take: only a division by zero there was passed over, so
// IF(1 > 0, 'ok', FASIN(2)) failed with 19, an untaken FSET ran and an untaken FFILL of 2*10^9
// characters ran for minutes. IF, FP, FNE and FSELECT now read only the arguments they take.
TEST(clsParserFunctions, FunctionsThatPickReadOnlyWhatTheyTake) {
    const ParserCase cases[] = {
        {"IF(1 > 0, 'ok', FASIN(2))", "ok", 0, kText},
        {"IF(1, 'a', FMOD(7, 0))", "a", 0, kText},
        {"IF(1, 'a', FTEXT('/nonexistent/file'))", "a", 0, kText},
        {"IF(1, 'a', FSET('v', 5)) & FV('v')", "a", 0, kText},
        {"IF(0, FSET('v', 1), FSET('w', 2)) & FV('v') & FV('w')", "22", 0, kText},
        {"IF(1, 'a', FLEN(FFILL('7', 2000000000, '0')))", "a", 0, kText},
        {"IF(0, FASIN(2), 'b')", "b", 0, kText},
        {"IF(1, IF(0, FASIN(2), 'in'), FASIN(2))", "in", 0, kText},
        {"IF(1, 2, nowhere)", "2", 0, kNumber},  // an unknown name is not read either
        {"IF(0, nowhere(1), 3)", "3", 0, kNumber},
        // The skipped argument ends at its own "," or ")", not at those of its parentheses
        // or quoted texts.
        {"IF(1, 'x', FS('a,b)', FASIN(2), \"c)\"), FASIN(2))", "", 8},
        {"IF(1, 'x', FS('a,b)', (FASIN(2)), \"c)\")) & 'y'", "xy", 0, kText},
        {"IF(1, 'x', 'it''s, (') & 'y'", "xy", 0, kText},
        {"IF(1, 'x', a'b,c) & 'y'", "", 8},  // the "," ends the token a'b: four arguments
        {"IF(1, 'x', 2e-1*FASIN(2))", "x", 0, kText},
        {"IF(1, 2, 'unclosed)", "", 17},
        {"IF(1, 2, (3)", "", 5},
        // The branch taken is read, errors and all; the wrong counts stay errors.
        {"IF(1, FASIN(2), 'b')", "", 19},
        {"IF(0, 'a', FMOD(7, 0))", "", 20},
        {"IF(1/0, FASIN(2), FASIN(2))", "", 14},  // an error condition takes neither
        {"IF(1, 2)", "", 8},
        {"IF(0, 2)", "", 8},
        {"IF(1, 2, 3, FASIN(2))", "", 8},
        {"IF(0, 2, 3, FASIN(2))", "", 8},
        // FP reads its index and the argument it names.
        {"FP(2, FASIN(2), 'y', FASIN(2))", "y", 0, kText},
        {"FP(9, FASIN(2))", "", 0, kText},
        {"FP(1, FSET('v', 1)) & FP(2, FSET('v', 2), 'z') & FV('v')", "1z1", 0, kText},
        // FNE reads up to its first argument that is not empty.
        {"FNE('', 'x', FASIN(2))", "x", 0, kText},
        {"FNE('', FASIN(2))", "", 19},
        {"FNE(1/0, FASIN(2))", "", 14},
        // FSELECT reads its keys up to the first equal to x, and that key's value.
        {"FSELECT('b', 'a', FASIN(2), 'B', 2, FASIN(2), FASIN(2))", "2", 0, kText},
        {"FSELECT('z', 'a', FASIN(2), 'b', FASIN(2))", "", 0, kText},
        {"FSELECT('a', 'a', 1, 'a', FASIN(2))", "1", 0, kText},
        {"FSELECT(FASIN(2), 'a', 1, 'b', 2)", "", 19},
        {"FSELECT('a', 'a', FASIN(2), 'b', 2)", "", 19},
        // Functions that combine their arguments still read them all.
        {"AND(0, FASIN(2))", "", 19},
        {"FS('a', FSET('v', 3)) & FV('v')", "a33", 0, kText},
    };
    RunCases(cases);
}

// Every macro recursion that ended through IF failed with error 1: the untaken branch called
// the macro again until the evaluations were nested too deep. A recursion that ends now runs to
// the nesting limit; one that does not still fails with 1.
TEST(clsParserFunctions, RecursiveMacrosEndThroughIf) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    const auto run = [&parser](const std::string& formula, int& code) {
        clsString out;
        code = parser.Risolvi(clsString(formula), out, false, false);
        return std::string(out);
    };
    int code = -1;
    EXPECT_EQ(run("FMACROADD('f', 'IF(#1#<=0, 0, #1# + FMACRO(''f'', #1#-1))')", code), "f");
    EXPECT_EQ(run("FMACRO('f', 10)", code), "55");
    EXPECT_EQ(run("FMACRO('f', 100)", code), "5050");
    // One evaluation level per call: the calls from level 1 up to the deepest, 127.
    const int deepest = clsParser::kMaxExpressionLevel - 1;
    EXPECT_EQ(run("FMACRO('f', " + std::to_string(deepest) + ")", code),
              std::to_string(deepest * (deepest + 1) / 2));
    EXPECT_EQ(run("FMACRO('f', " + std::to_string(deepest + 1) + ")", code), "");
    EXPECT_EQ(code, 1);
    // Mutual recursion.
    run("FMACROADD('even', 'IF(#1#=0, 1, FMACRO(''odd'', #1#-1))')", code);
    run("FMACROADD('odd', 'IF(#1#=0, 0, FMACRO(''even'', #1#-1))')", code);
    EXPECT_EQ(run("FMACRO('even', 10) & FMACRO('odd', 7) & FMACRO('even', 7)", code), "110");
    EXPECT_EQ(code, 0);
    // No end.
    run("FMACROADD('g', 'IF(1, FMACRO(''g''), 0)')", code);
    EXPECT_EQ(run("FMACRO('g')", code), "");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(parser.GetExpressionLevel(), 0);
    EXPECT_EQ(run("FMACRO('f', 3)", code), "6");
}

// An item-by-item sum or product cut the result to the first list: FSUM(',', ';', '1',
// '1,2,3') gave 2 while the other order gave 2;2;3. The result now has as many items as the
// longest list, in either order.
TEST(clsParserFunctions, ItemByItemListsKeepEveryItem) {
    const ParserCase cases[] = {
        {"FSUM(',', ';', '1', '1,2,3')", "2;2;3", 0, kText},
        {"FSUM(',', ';', '1,2,3', '1')", "2;2;3", 0, kText},
        {"FMUL(',', ';', '2', '3,4,5')", "6;4;5", 0, kText},
        {"FMUL(',', ';', '3,4,5', '2')", "6;4;5", 0, kText},
        {"FSUM(',', ';', '1', '2,3', '4,5,6')", "7;8;6", 0, kText},
        {"FSUM(',', ';', '4,5,6', '2,3', '1')", "7;8;6", 0, kText},
        {"FSUM(',', ';', '1', '2,,3')", "3;;3", 0, kText},  // no list has a number there
        {"FMUL(',', ';', '1,,3', '2,2,2,2')", "2;2;6;2", 0, kText},
        {"FSUM(',', ';', '1 ', '1,2 ,3  ')", "2;2;3", 0, kText},
    };
    RunCases(cases);
}

// An empty list item ended a sum or a product with 0 (FSUM(',', '1,,2') and FSUM(',', ',1,2')
// gave 0), and in item-by-item lists emptied its place; FNOREP read its counts by a reader of
// its own ("1e3x" counted 1). An empty item is no number and adds nothing, everywhere; a
// count is read as every whole number of a text is.
TEST(clsParserFunctions, EmptyListItemsAreNoNumbers) {
    const ParserCase cases[] = {
        {"FSUM(',', '1,,2')", "3", 0, kText},
        {"FSUM(',', ',1,2')", "3", 0, kText},
        {"FSUM(',', '1, ,2,')", "3", 0, kText},  // spaces alone make an empty item
        {"FSUM(',', ',')", "0", 0, kText},       // no number at all: the sum of none
        {"FMUL(',', ',2,,3')", "6", 0, kText},
        {"FMUL(',', ',')", "1", 0, kText},    // the product of none
        {"FMUL(',', '2,x')", "0", 0, kText},  // a text that is no number counts as 0
        {"FSUM(',', ';', '1,,3', '10,20')", "11;20;3", 0, kText},
        {"FSUM(',', ';', '1,2,3', '10,,30')", "11;2;33", 0, kText},
        {"FSUM(',', ';', ',,1', ',,2', '5')", "5;;3", 0, kText},
        {"FMUL(',', ';', ',2', '3,', ',4')", "3;8", 0, kText},
        // FNOREP's counts: the text before the sub-separator, read as a whole number.
        {"FNOREP('1e3x a,1x a', ',', 'x')", "1001x a,", 0, kText},
        {"FNOREP('1.9x a,1.9x a', ',', 'x')", "2x a,", 0, kText},  // truncated toward zero
        {"FNOREP(' +2 x a,3x a', ',', 'x')", "5x a,", 0, kText},   // blanks and a sign
        {"FNOREP('12abcx a,1x a', ',', 'x')", "1x a,", 0, kText},  // no number: 0
        {"FNOREP('-2.5x a,1x a', ',', 'x')", "-1x a,", 0, kText},
        {"FNOREP('infx a,1x a', ',', 'x')", "", 11},
        {"FNOREP('nanx a,1x a', ',', 'x')", "", 11},
        {"FNOREP('1e19x a,1x a', ',', 'x')", "", 11},
        {"FNOREP('1e400x a,1x b', ',', 'x')", "1e400x a,1x b", 0, kText},  // never merged
    };
    RunCases(cases);
}

// Text read as a number stops at the first byte that is no digit; [ \ ] ^ _ ` once counted 4-9.
// Punctuation after digits makes no number of the text ("1_000" once read 1, then 18000).
TEST(clsParserFunctions, PunctuationInANumberMakesNone) {
    const ParserCase cases[] = {
        {"1_000", "", 28},
        {"'_' + 0", "0"},
        {"'7`' + 0", "0"},
        {"FINT('3]')", "0", 0, kNumber},
        {"FINT('0x1[')", "0", 0, kNumber},
        {"FSUM(',', '1_0,2')", "2", 0, kText},
        {"FSUM(',', '1^,2\\\\')", "0", 0, kText},
    };
    RunCases(cases);
}

// The error of a failing function names the function's position.
TEST(clsParserFunctions, ErrorsReportTheFunctionsPosition) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    clsString out;
    ASSERT_EQ(parser.Risolvi("1 + FMOD(7, 0)", out, false, false), 20);
    clsString message;
    parser.ErrorMessage(message);
    EXPECT_EQ(message, "Division by zero: FMOD(7, 0)");
    ASSERT_EQ(parser.Risolvi("FLEN('x') + FANY('1,y', ',', '#ANY#', '+')", out, false, false), 4);
    parser.ErrorMessage(message);
    EXPECT_EQ(message, "Unknown variable: FANY('1,y', ',', '#ANY#', '+')");
}

TEST(clsParserFunctions, NumberStyleLastsAsLongAsItsParser) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    auto eval = [&parser](const char* formula) {
        return std::string(parser.RisolviStringa(formula, false, false));
    };
    EXPECT_EQ(eval("FCURR(1234.5)"), "1,234.50");
    EXPECT_EQ(eval("FDPIC(1)"), "1");
    EXPECT_EQ(eval("FCURR(1234.5)"), "1.234,50");  // a later formula of the same parser
    EXPECT_EQ(eval("FCURR(1234.5, 0, 2)"), "1,234.50");
    EXPECT_EQ(eval("FCURR(1234.5, 1)"), "1234,50");

    clsParser fresh(&archive);
    EXPECT_EQ(std::string(fresh.RisolviStringa("FCURR(1234.5)", false, false)), "1,234.50");

    EXPECT_EQ(eval("FDPIC(0)"), "0");
    EXPECT_EQ(eval("FCURR(1234.5)"), "1,234.50");
}

// The evaluator holds at most 511 operands, so SUM never sees the 600th argument.
TEST(clsParserFunctions, SumOfSixHundredArgumentsFailsWithErrorEight) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    std::string formula = "SUM(1";
    for (int k = 1; k < 600; ++k) formula += ",1";
    formula += ")";
    clsString out;
    EXPECT_EQ(parser.Risolvi(formula, out, false, false), 8);
    EXPECT_EQ(out, "");
    // Within the limit the sum is whole.
    formula = "SUM(1";
    for (int k = 1; k < 500; ++k) formula += ",1";
    EXPECT_EQ(std::string(parser.RisolviStringa(formula + ")", false, false)), "500");
}

// A range is a sheet and two cell names; the second may repeat the sheet. Any other form
// names no cells: "$S1.A1:$S1.A3" once read its second corner as column S, row 973.
TEST(clsParserFunctions, CellRangesOfSum) {
    struct RangeCase {
        const char* text;
        bool valid;
        const char* sheet;
        int row1, column1, locks1, row2, column2, locks2;
        bool sheetTwice;
        long long cells;
    };
    const RangeCase cases[] = {
        {"Sales.B2:D7", true, "Sales", 2, 2, 0, 7, 4, 0, false, 18},
        {"$Sales$.$B$2:$D$7", true, "Sales", 2, 2, 3, 7, 4, 3, false, 18},
        {"S.A1:B2", true, "S", 1, 1, 0, 2, 2, 0, false, 4},
        {"S.AA10:AB11", true, "S", 10, 27, 0, 11, 28, 0, false, 4},
        {"$s1.b$2:$c3", true, "s1", 2, 2, 1, 3, 3, 2, false, 4},
        {"S.C3:A1", true, "S", 3, 3, 0, 1, 1, 0, false, 9},  // reversed: the same 3 x 3
        {"S.A3:C1", true, "S", 3, 1, 0, 1, 3, 0, false, 9},
        {"$S1.A1:$S1.A3", true, "S1", 1, 1, 0, 3, 1, 0, true, 3},
        {"$S1.A1:s1$.$A3", true, "S1", 1, 1, 0, 3, 1, 2, true, 3},
        {"$S.1.A1:B2", true, "S.1", 1, 1, 0, 2, 2, 0, false, 4},  // the code has a "."
        {"S.A1:B2:junk", true, "S", 1, 1, 0, 2, 2, 0, false, 4},  // past a second ':'
        {"S.A1:XFD1048576", true, "S", 1, 1, 0, 1048576, 16384, 0, false, 17179869184},
        {"S.FXSHRXW1:A2147483647", true, "S", 1, 2147483647, 0, 2147483647, 1, 0, false,
         4611686014132420609},
        // Not ranges.
        {"S.B2", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"A1:B2", false, "", 0, 0, 0, 0, 0, 0, false, 0},  // no sheet
        {"$S1.A1:$S2.A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:.A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:A3X", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A01:A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A0:A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.1A:A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:$$A3", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:A2147483648", false, "", 0, 0, 0, 0, 0, 0, false, 0},
        {"$S1.A1:FXSHRXX1", false, "", 0, 0, 0, 0, 0, 0, false, 0},  // column 2^31
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.text);
        const clsParser::CellRange range = clsParser::ReadCellRange(c.text);
        EXPECT_EQ(range.valid, c.valid);
        EXPECT_EQ(range.sheet, c.sheet);
        EXPECT_EQ(range.row1, c.row1);
        EXPECT_EQ(range.column1, c.column1);
        EXPECT_EQ(range.locks1, c.locks1);
        EXPECT_EQ(range.row2, c.row2);
        EXPECT_EQ(range.column2, c.column2);
        EXPECT_EQ(range.locks2, c.locks2);
        EXPECT_EQ(range.sheetTwice, c.sheetTwice);
        EXPECT_EQ(range.cells, c.cells);
    }
}

// Functions whose texts grow past the frame's 8192-character room keep every character.
TEST(clsParserFunctions, ResultsAreNeverCut) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    const std::string grown = std::string(parser.RisolviStringa(
        "FSUBST('" + std::string(5000, 'a') + "', 'a', 'bcd')", false, false));
    std::string expected;
    for (int k = 0; k < 5000; ++k) expected += "bcd";
    EXPECT_EQ(grown, expected);
    EXPECT_EQ(std::string(parser.RisolviStringa("FLEN(FFILL('', 20000, '.'))", false, false)),
              "20000");
}

// A width that no text can hold once failed with error 1 (an allocation refused); it is now
// past FFILL's limit, error 12, before anything is allocated.
TEST(clsParserFunctions, AWidthNoTextCanHoldFails) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    clsString out;
    EXPECT_EQ(parser.Risolvi("FFILL('a', (0-3.0e10), '.')", out, false, false), 12);
}

class FileTextTest : public TempFolderTest {
protected:
    // FTEXT of path: its code and result text.
    std::pair<int, std::string> FileText(const std::string& path) {
        clsString out;
        const int code = parser_.Risolvi("FTEXT('" + path + "')", out, false, false);
        return {code, std::string(out)};
    }
    clsArchivio archive_;
    clsParser& parser_ = *archive_.GetCurrentUser();
};

TEST_F(FileTextTest, ReadsRegularFilesUpToTheirFirstNul) {
    EXPECT_EQ(FileText(Write("plain.txt", "line 1\r\nline 2")),
              std::make_pair(0, std::string("line 1\r\nline 2")));
    EXPECT_EQ(FileText(Write("nul.bin", std::string("ab\0cd", 5))),
              std::make_pair(0, std::string("ab")));
    EXPECT_EQ(FileText(Write("empty.txt", "")), std::make_pair(0, std::string()));
    const std::string large(100000, 'z');  // past the frame's room
    EXPECT_EQ(FileText(Write("large.txt", large)), std::make_pair(0, large));
}

TEST_F(FileTextTest, AnythingButARegularFileFailsWithErrorTwentyTwo) {
    EXPECT_EQ(FileText(Path("missing.txt")).first, 22);
    EXPECT_EQ(FileText(dir_.string()).first, 22);  // a directory opens but has no size
    EXPECT_EQ(FileText("/dev/null").first, 22);    // a device
}
