// Tests of the evaluator and its operators through Risolvi, RisolviStringa and
// ErrorMessage: the grammar, literals, numbers, words, operators and their errors, the
// parser without an archive, result substitution, the function registry, expression levels
// and the limits of the operand stack, the operator table and nesting.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/ParserCases.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsParser;

namespace {

using Outcome = ParserOutcome;

// Resolve, checking that ErrorMessage keeps Risolvi's code and that RisolviStringa gives the
// same text.
Outcome Evaluate(clsParser& parser, const std::string& formula, bool substitute = false) {
    const Outcome outcome = Resolve(parser, formula, substitute);
    if (!formula.empty()) {
        EXPECT_EQ(outcome.messageCode, outcome.code);  // "" keeps the last code
    }
    EXPECT_EQ(std::string(parser.RisolviStringa(clsString(formula), substitute, false)),
              outcome.result);
    return outcome;
}

// Beside the system variables, a=1 and b=2.
void AddAB(clsParser& parser) {
    parser.AggiungiVariabile("a=1");
    parser.AggiungiVariabile("b=2");
}

// A fresh archive per case, so that no error position carries over; its current user has
// the system variables and a=1, b=2.
class ParserTest : public ::testing::Test {
protected:
    ParserTest() { AddAB(parser_); }
    clsArchivio archive_;
    clsParser& parser_ = *archive_.GetCurrentUser();
};

template <std::size_t N>
void RunCases(const ParserCase (&cases)[N]) {
    RunParserCases(cases, AddAB, [](clsParser& parser, const std::string& formula) {
        return Evaluate(parser, formula);
    });
}

}  // namespace

TEST(clsParser, GrammarExamples) {
    const ParserCase cases[] = {
        {"12*-4", "-48", 0, kAnyKind, "Ok"},
        {"3-5", "-2"},
        {"3   -5", "-2"},
        {"2*3-4*5", "-14"},
        {"2-4*3-10", "-20"},
        {"(2-4)*3-10", "-16"},
        {"-8", "-8"},
        {"(3+4)*(3-4)-5", "-12"},
        {"(1*(2*(3/(4+2)+6)+7)+8)*9.4", "263.2"},
        {"2*-3+1", "-8"},  // the unary minus binds loosely
        {"2*(-3+1)+5", "-3"},
        {"(-3+1)", "-2"},
        {"2^3^2", "64"},  // left to right
        {"1 +\t2\r\n", "3"},
        {"   ", "", 6},
        {"1 2", "", 6},
        {"((1)", "", 5},
        {"1)", "", 5},
        {"MAX(-1,2)", "", 8},  // the minus meets two operands at ")"
        {"a=-1", "", 8},       // a binary minus takes the operand "=" needs
        {"2^-1", "", 16, kAnyKind, "Missing some parameter or bad )(: 2^-1"},
    };
    RunCases(cases);
}

TEST(clsParser, LiteralsNumbersAndWords) {
    const ParserCase cases[] = {
        {"'it''s'", "it's"},
        {"\"it's\"", "it's"},
        {"'a'x & 'b'", "ab"},  // text after the closing quote is ignored
        {"'abc", "", 17, kAnyKind, "Missing last \": 'abc"},
        {"0x10+1", "17"},
        {"(0x10+1)-0x20", "-15"},  // a number
        {"0x10+0x1", "17"},
        {"(0x10+0x1)-0x20", "18446744073709551601"},  // unsigned
        {"0b101", "5"},
        {"0b101-0x6", "18446744073709551615"},
        {"1.5e3", "1500"},
        {".5", "0.5"},
        // A number takes its whole exponent: "1e3" once read 1, "1.5e-3" -1.5 (the sign an
        // operator) and "1.5E+3" 4.5.
        {"1e3", "1000", 0, tavrile::clsOperando::kNumber},
        {"1.5e-3", "0.0015", 0, tavrile::clsOperando::kNumber},
        {"2.5e-3", "0.0025"},
        {"1.5E+3", "1500"},
        {"1.E3", "1000"},
        {"1.5e-300*1e300", "1.5"},
        {"1e-3+1", "1.001"},
        {"2-1e+1", "-8"},
        {"2e-1-1", "-0.8"},
        {"FN('2.5e+3')", "2500"},
        {"FSUM(',', ';', '1e3,2', '1,2')", "1001;4"},
        // A token that starts as a number and is none fails: "2e" once read 2, "1e1.5" 31.6,
        // "1e+-3" -2 (1e, then + -3).
        {"2e", "", 28, kAnyKind, "Bad number: 2e"},
        {"2e - 1", "", 28},
        {"2e+x", "", 28},
        {"1e+-3", "", 28, kAnyKind, "Bad number: 1e+-3"},
        {"1e1.5", "", 28},
        {"1e0x10", "", 28},
        {"1e1e1", "", 28},
        {"12abc", "", 28},
        {"1.2.3", "", 28},
        {"1 + 0x1G", "", 28, kAnyKind, "Bad number: 0x1G"},
        {"0x1FFFFFFFFFFFFFFFF", "", 28},  // more than 64 bits
        {"0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
        {"1e400", "inf"},
        {"1e-400", "0"},
        {"0x1e-3", "27"},  // hexadecimal digits take no exponent
        {"5e125 = 500000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000",
         "1"},
        {"not 0", "1"},
        {"NOT 5", "0"},
        {"NOT 1=2", "1"},
        {"NEG 5", "-5"},
        {"NEG 0", "-0"},
        {"NOT '0'", "1"},
        {"NOT ''", "0"},
        {"1 AND 0", "0"},
        {"1 OR 0", "1"},
        {"a=1 AND b=2", "1"},
        {"(a=1)AND (b=2)", "1"},
        {"a=1 and b=3", "0"},
        {"xyz", "", 4, kAnyKind, "Unknown variable: xyz"},
        {"1+zz", "", 4, kAnyKind, "Unknown variable: zz"},
        {"A & b", "12"},
        {"TAB & CRLF & NULL", "\t\r\n"},
        {"Sheet1.A1:B2", "Sheet1.A1:B2"},
        {"Sheet1.A1:B2=0", "1"},  // a cell range compares as a number
        {"'Sheet1.A1:B2'=0", "0"},
        {"NOSUCH(1)", "", 3, kAnyKind, "Unknown function: NOSUCH(1)"},
        {"1+nosuch(2)", "", 3, kAnyKind, "Unknown function: nosuch(2)"},
    };
    RunCases(cases);
}

TEST(clsParser, Operators) {
    const ParserCase cases[] = {
        {"1=1", "1"},
        {"1=2", "0"},
        {"\"a\"=\"A\"", "1"},
        {"10<9", "0"},
        {"\"10\"<9", "1"},  // text comparison
        {"2<=2", "1"},
        {"3>=4", "0"},
        {"1<>1", "0"},
        {"1<>2<>3", "1"},
        {"'Hello'#'ELL'", "1"},
        {"'Hello' #! 'xyz'", "1"},
        {"'Hello'#!'ell'", "0"},
        {"'Hello'#<'he'", "1"},
        {"'Hello'#>'LO'", "1"},
        {"'Hello'#%'h%l%O'", "1"},
        {"'Hello'#%'x%'", "0"},
        {"12.5#'2.'", "1"},
        {"0xF0#&0x3C", "48"},
        {"0xF0#^0x3C", "204"},
        {"0xF0#|0x0F", "255"},
        {"~0", "18446744073709551615"},
        {"1 & 2", "12"},
        {"'a' & 1.5", "a1.5"},
        {"7 \\ 2", "3"},
        {"(0-7) \\ 2", "-4"},
        {"-7 \\ 2", "-3"},  // the leading minus comes last
        {"0x7 \\ 0x2", "3"},
        {"7 / 2", "3.5"},
        {"2^10", "1024"},
        {"9^0.5", "3"},
        {"'2'+'3'", "5"},
        {"1>>2", "?"},
        {"1+", "", 16},
        // A leading plus is the number's sign, as a leading minus is: "+1" once failed.
        {"+1", "1"},
        {"+'5'", "5"},
        {"2*+3", "6"},
        {"(+2)*3", "6"},
        {"1 - +2", "-1"},
        {"FN(+4)", "4"},
        {"-", "", 16},
        {"1 = 2 3", "", 8, kAnyKind, "Too many or missing parameters: = 2 3"},
        {"1/0", "", 14, kAnyKind, "Error in Function: 1/0"},
        {"1/0.0", "", 14},
        {"1/'abc'", "", 14},
        {"0x1/0x0", "", 14},
    };
    RunCases(cases);
}

// A NaN (here the variable nan) equalled every number, so IF and NOT took it for 0;
// an unsigned integer met a number through the number-to-unsigned rule, and an integer literal
// above 2^53 read rounded: 0x0 equalled both 2^64 and 2^64-1 written in decimal digits. A NaN
// now orders with nothing, and an unsigned integer meets a number by value, a decimal integer
// literal up to 2^64-1 read exactly; the literal's other views and its arithmetic stay.
TEST(clsParser, NaNAndHugeIntegersCompareByValue) {
    const ParserCase cases[] = {
        {"nan=7", "0"},
        {"nan<>7", "1"},
        {"7<nan", "0"},
        {"7>=nan", "0"},
        {"nan<=nan", "0"},
        {"nan=nan", "0"},
        {"0x5<nan", "0"},
        {"0x8000000000000000=nan", "0"},  // NaN's unsigned view
        {"IF(nan,'a','b')", "a"},         // not equal to 0
        {"NOT nan", "0"},
        {"0xFFFFFFFFFFFFFFFF=18446744073709551615", "1"},
        {"18446744073709551615=0xFFFFFFFFFFFFFFFF", "1"},
        {"0x0=18446744073709551615", "0"},
        {"0x0=18446744073709551616", "0"},
        {"0x0<18446744073709551616", "1"},
        {"18446744073709551616>0xFFFFFFFFFFFFFFFF", "1"},
        {"0x20000000000001=9007199254740993", "1"},
        {"0x20000000000000<9007199254740993", "1"},
        {"0x20000000000001>9007199254740992", "1"},
        {"0x5=5.5", "0"},
        {"0x5<5.5", "1"},
        {"0x5>0-1", "1"},
        {"0xFFFFFFFFFFFFFFFF=0-1", "0"},
        {"18446744073709551615", "18446744073709551616"},  // a number
        {"18446744073709551615+0", "18446744073709551616"},
        // A literal's unsigned view is its exact value (it was the rounded 2^64, read as 0).
        {"18446744073709551615#&0xFF", "255"},
        {"18446744073709551615.0#&0xFF", "0"},  // no literal: the number-to-unsigned rule
    };
    RunParserCases(
        cases,
        [](clsParser& parser) {
            AddAB(parser);
            const double nan = std::numeric_limits<double>::quiet_NaN();
            parser.AggiungiVariabile("nan", tavrile::clsOperando(nan));
        },
        [](clsParser& parser, const std::string& formula) { return Evaluate(parser, formula); });
}

// A TAB or a line end after a token once stayed in it: "a<TAB>+<TAB>b" looked up the variable
// "a<TAB>" and failed, so a formula spread over lines or tabbed in a braced where read nothing.
TEST(clsParser, TabsAndLineEndsAreBlanksEverywhere) {
    const ParserCase cases[] = {
        {"a\t+\tb", "3"},
        {"a\n+1", "2"},
        {"a\r\n+\r\nb", "3"},
        {"a\t", "1"},
        {"a\t\t", "1"},
        {"2*\t-3", "-6"},  // the minus after a TAB is still unary
        {"2*\n-3", "-6"},
        {"1\tAND\t0", "0"},
        {"NOT\t0", "1"},
        {"a\r\nOR\r\n0", "1"},
        {"MAX(a,\tb)\t*\t2", "4"},
        {"'x'\t&\t'y'", "xy"},
        {"'x\ty'\n&'z'", "x\tyz"},  // inside quotes a TAB stays
        {"a\t<\t=b", "", 8},        // a blank between "<" and "=" splits them
        // What the reader cannot read returns its code, never an empty success.
        {"a\t+", "", 16},
        {"a\vb", "", 4, kAnyKind, "Unknown variable: a\vb"},  // other control characters
        {"\t", "", 6},                                        // stay in the token
    };
    RunCases(cases);
}

TEST_F(ParserTest, EmptyFormulaKeepsTheLastError) {
    EXPECT_EQ(Evaluate(parser_, "xyz").code, 4);
    const Outcome empty = Evaluate(parser_, "");
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.result, "");
    EXPECT_EQ(empty.message, "Unknown variable: xyz");
}

TEST_F(ParserTest, ErrorPositionCarriesOverForErrorsWithoutOne) {
    EXPECT_EQ(Evaluate(parser_, "1+zz").message, "Unknown variable: zz");
    const Outcome unbalanced = Evaluate(parser_, "((1)");
    EXPECT_EQ(unbalanced.code, 5);
    EXPECT_EQ(unbalanced.message, "Bad (((...))): 1)");
}

TEST_F(ParserTest, ResultSubstitution) {
    parser_.AggiungiSubst("1", "yes");
    parser_.AggiungiSubst("abc", "found");
    EXPECT_EQ(Evaluate(parser_, "2-1", true).result, "yes");
    EXPECT_EQ(Evaluate(parser_, "2-1", false).result, "1");
    EXPECT_EQ(Evaluate(parser_, "'ABC'", true).result, "found");
    EXPECT_EQ(Evaluate(parser_, "2", true).result, "2");
}

TEST_F(ParserTest, ResultsAreNeverCut) {
    const std::string text(20000, 'x');
    EXPECT_EQ(Evaluate(parser_, "'" + text + "' & 'y'").result, text + "y");
}

TEST_F(ParserTest, ResultOverwritingTheFormulaThrows) {
    clsString text("1+1");
    try {
        parser_.Risolvi(text, text, false, false);
        FAIL() << "no exception";
    } catch (const char* message) {
        EXPECT_STREQ(message, "clsParser::Compute: Return value overwrites formula!");
    }
    EXPECT_EQ(parser_.GetExpressionLevel(), 0);
    EXPECT_THROW(parser_.Risolvi(text, text, false, true), const char*);
    EXPECT_EQ(parser_.GetExpressionLevel(), 0);  // the nested level closed again
}

TEST(clsParser, WithoutArchiveOnlyPlainOperandsEvaluate) {
    clsParser parser(nullptr);
    parser.AggiungiVariabile("x=7");
    EXPECT_EQ(parser.RisolviStringa("5", false, false), "5");
    EXPECT_EQ(parser.RisolviStringa("'text'", false, false), "text");
    EXPECT_EQ(parser.RisolviStringa("x", false, false), "7");
    for (const char* formula : {"1+1", "(5)", "-5"}) {
        SCOPED_TRACE(formula);
        clsString out;
        EXPECT_EQ(parser.Risolvi(formula, out, false, false), 7);
        clsString message;
        parser.ErrorMessage(message);
        EXPECT_EQ(std::string(message), std::string("Archive is closed: ") + formula);
    }
}

TEST(clsParser, ConstructionOpensLevelZeroWithTheRegistryAndFieldOption) {
    clsParser parser(nullptr);
    EXPECT_EQ(parser.GetExpressionLevel(), 0);
    ASSERT_NE(parser.GetExpressionState(), nullptr);
    EXPECT_EQ(parser.GetVariableLevel(), 1);
    EXPECT_EQ(parser.GetOption("FT_FIELD"), "@0");
    EXPECT_EQ(parser.GetFieldOption(), "@0");

    const auto& functions = parser.GetFunctions();
    ASSERT_EQ(functions.Count(), clsParser::kFunctionCount);
    for (const char* name : {"sum", "Sum", "SUM"}) {
        SCOPED_TRACE(name);
        const clsParser::Function* function = functions.GetItemByKey(name);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->id_, 365);
    }
    EXPECT_EQ(functions.GetItemByKey("FT")->id_, 257);
    EXPECT_EQ(functions.GetItemByKey("fcurr")->id_, 351);
    EXPECT_EQ(functions.GetItemByKey("FRADD")->id_, 356);
    EXPECT_EQ(functions.GetItemByKey("ROUNDDOWN")->id_, 368);
    for (int i = 0; i < functions.Count(); ++i) {
        const int id = functions.GetItem(i)->id_;
        EXPECT_TRUE(id >= 257 && id <= 368 && id != 276 && (id < 352 || id > 355)) << id;
        if (i > 0) {
            EXPECT_LT(functions.GetKeyAsString(i - 1), functions.GetKeyAsString(i));
        }
    }
}

TEST(clsParser, ExpressionLevelsStopAt127) {
    clsArchivio archive;
    clsParser& parser = *archive.GetCurrentUser();
    for (int level = 1; level <= clsParser::kMaxExpressionLevel; ++level)
        ASSERT_EQ(parser.IncrementaExpressionState(), level);
    EXPECT_EQ(parser.IncrementaExpressionState(), -1);  // the 128th
    EXPECT_EQ(parser.GetExpressionLevel(), 127);

    // An evaluation that asks for one more level fails with error 1.
    clsString out;
    EXPECT_EQ(parser.Risolvi("1+1", out, false, true), 1);
    EXPECT_EQ(parser.GetExpressionLevel(), 127);
    EXPECT_EQ(parser.Risolvi("1+1", out, false, false), 0);
    EXPECT_EQ(out, "2");

    for (int level = 126; level >= 0; --level) {
        parser.DecrementaExpressionState();
        EXPECT_EQ(parser.GetExpressionLevel(), level);
    }
    parser.DecrementaExpressionState();
    EXPECT_EQ(parser.GetExpressionLevel(), 0);
}

TEST_F(ParserTest, NestedEvaluationLeavesTheOuterStateAlone) {
    EXPECT_EQ(Evaluate(parser_, "xyz").code, 4);
    clsString out;
    EXPECT_EQ(parser_.Risolvi("1/0", out, false, true), 14);
    EXPECT_EQ(parser_.Risolvi("2*3", out, false, true), 0);
    EXPECT_EQ(out, "6");
    clsString message;
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Unknown variable: xyz");
}

TEST_F(ParserTest, OperandStackLimitFailsWithErrorEight) {
    std::string formula;
    for (int i = 0; i < 600; ++i) formula += i ? " 1" : "1";
    const Outcome got = Evaluate(parser_, formula);
    EXPECT_EQ(got.code, 8);
    // The 512th number, at position 2 * 511, found the stack full.
    EXPECT_EQ(got.message, "Too many or missing parameters: " + formula.substr(1022));
}

TEST_F(ParserTest, OperatorTableLimitFailsWithErrorFive) {
    const std::string deep = std::string(600, '(') + "1" + std::string(600, ')');
    EXPECT_EQ(Evaluate(parser_, deep).code, 5);
    EXPECT_EQ(Evaluate(parser_, "1" + std::string(600, ')')).code, 5);
    EXPECT_EQ(Evaluate(parser_, "1+" + std::string(600, '-') + "1").code, 5);  // unary minuses
    // Just inside the limits the same shapes still work.
    const std::string fits = std::string(500, '(') + "1" + std::string(500, ')');
    EXPECT_EQ(Evaluate(parser_, fits).result, "1");
}

// Parse reads a formula as the evaluation reads it, without computing anything or looking a
// name up: each formula that cannot be read gives the evaluation's code, whatever the values
// (a branch of IF that no value takes included), and any other gives 0, also those whose
// evaluation fails on a value or a name. Nothing runs: FSET sets no variable.
TEST_F(ParserTest, ParseFindsWhatCannotBeReadWithoutComputing) {
    struct Case {
        const char* formula;
        int code;
        int evaluated;  // Risolvi's code
    };
    const Case cases[] = {
        {"", 0, 0},
        {"1+2*(a-b)", 0, 0},
        {"nosuchname+1", 0, 4},  // an unknown variable is a value's failure
        {"1/0", 0, 14},          // so is a division by zero
        {"-a", 0, 0},            // a leading minus
        {"2*-a", 0, 0},          // a unary minus
        {"NOT a AND b OR 1", 0, 0},
        {"FLEN('x',1,2,3)", 8, 8},   // a count of arguments the function does not take
        {"FTRIM('x','ab')", 0, 12},  // what a function checks of its arguments' values
        {"Sheet.A1:B2", 0, -1},      // a range, read by the functions that take one
        {"FOO(1)", 3, 3},
        {"IF(1,2,NOSUCH(3))", 3, 0},  // the evaluation passes over the branch not taken
        {"(1+2", 5, 5},
        {"1+2)", 5, 5},
        {"1 2", 6, 6},
        {"a<>-1", 8, 8},  // the minus after a comparison sign is binary
        {"a AND", 8, 8},
        {"1+", 16, 16},
        {"*1", 16, 16},
        {"'abc", 17, 17},
        {"IF(0,'x,1)", 17, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(parser_.Parse(c.formula), c.code);
        clsString out;
        if (c.evaluated >= 0) {
            EXPECT_EQ(parser_.Risolvi(c.formula, out, false, false), c.evaluated);
        }
    }
    EXPECT_EQ(parser_.Parse("FSET('parsed',1)"), 0);
    clsString out;
    EXPECT_EQ(parser_.Risolvi("parsed", out, false, false), 4);
    // The outer evaluation's state stays as it was, and a parser without archive reads too.
    EXPECT_EQ(Evaluate(parser_, "xyz").code, 4);
    EXPECT_EQ(parser_.Parse("1+"), 16);
    clsString message;
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Unknown variable: xyz");
    clsParser alone(nullptr);
    EXPECT_EQ(alone.Parse("1+2*3"), 0);
    EXPECT_EQ(alone.Parse("1+"), 16);
}

// Parse read no number token and left a function's count of arguments to its case, so a bad
// number inside a formula was found only by a row that reached it, and FLEN() or IF() were
// "Missing operator" (6) to Parse and "Too many or missing parameters" (8) to the evaluation,
// 1e+ "Missing some parameter" (16) against "Bad number" (28). Parse and the evaluation now
// read by one scan: every error of reading has one code in both, also inside a branch that no
// value takes, and every form of literal reads alike.
TEST_F(ParserTest, ParseMeetsEveryReadingErrorOfTheEvaluation) {
    struct Case {
        const char* formula;
        int code;      // of Parse and of Risolvi alike
        bool operand;  // one operand: also read as the branch of IF that no value takes
    };
    const Case cases[] = {
        // Literals that read.
        {"7", 0, true},
        {"-7", 0, true},
        {"2.5", 0, true},
        {".5", 0, true},
        {"1.5e3", 0, true},
        {"2.5E-3", 0, true},
        {"1e400", 0, true},
        {"18446744073709551616", 0, true},
        {"0x1F", 0, true},
        {"0b101", 0, true},
        {"'it''s'", 0, true},
        {"\"a,b\"", 0, true},
        {"''", 0, true},
        {"a", 0, true},
        {"Sheet.A1:B2", 0, true},
        // A token that starts as a number and is none.
        {"1x", 28, true},
        {"12abc", 28, true},
        {"1.2.3", 28, true},
        {"1e+", 28, true},
        {"2e", 28, true},
        {"0x", 28, true},
        {"0x1G", 28, true},
        {"0b2", 28, true},
        {"0x1FFFFFFFFFFFFFFFF", 28, true},
        {"2+1..5", 28, true},
        {"1+FLEN(3x)", 28, true},
        // Counts of arguments that a function does not take.
        {"FLEN()", 8, true},
        {"IF()", 8, true},
        {"IF(1,2)", 8, true},
        {"FLEN(1,2)", 8, true},
        {"FMID('a')", 8, true},
        {"FSET('x',1,2)", 8, true},
        {"FMIX(1,2,3,4,5)", 8, true},
        {"FE(1,2)", 10, true},
        {"FQ()", 10, true},
        {"FMACROGET()", 18, true},
        {"FMACROCLEAR(1)", 18, true},
        // Every other error of reading.
        {"NOSUCH(1)", 3, true},
        {"'abc", 17, false},  // the evaluation passes over no quote unread
        {"(1", 5, false},
        {"1)", 5, false},
        {"1 2", 6, false},
        {"MAX()", 6, false},  // no argument, no value
        {"a=-1", 8, false},
        {"1+", 16, false},
        {"*1", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        clsString out;
        EXPECT_EQ(parser_.Parse(c.formula), c.code);
        EXPECT_EQ(parser_.Risolvi(c.formula, out, false, false), c.code);
        if (!c.operand) continue;
        // The branch that no value takes: the evaluation passes over it, Parse reads it.
        const std::string branch = std::string("IF(a=1,0,") + c.formula + ")";
        EXPECT_EQ(parser_.Parse(branch.c_str()), c.code);
        EXPECT_EQ(parser_.Risolvi(branch.c_str(), out, false, false), 0);
        EXPECT_EQ(std::string(out), "0");
    }
}

namespace {

// A formula read by Parse and evaluated: both give code, and the evaluation result.
struct ReadCase {
    const char* formula;
    const char* result;
    int code;
};

template <std::size_t N>
void ExpectReadAndEvaluated(clsParser& parser, const ReadCase (&cases)[N]) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(parser.Parse(c.formula), c.code);
        const Outcome got = Evaluate(parser, c.formula);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.result, c.result);
    }
}

}  // namespace

// An argument of a function was as many values as it left: a missing comma made two, so that
// IF(0,1 2) passed Parse (three arguments) and failed only where its branch was passed over
// (two), and a doubled comma made none. Empty brackets left nothing, which ()+1 read as a
// leading plus. Each argument, and each bracket, now leaves one value: more is a missing
// operator (6), none a missing operand (16), in Parse and the evaluation alike; blanks
// around arguments are blanks.
TEST_F(ParserTest, EachArgumentIsOneValue) {
    const ReadCase cases[] = {
        {"FS( 1 , 2 )", "12", 0},
        {"FS(\t1,\n2 ,(3))", "123", 0},
        {"IF(a=1, 'x', 'y')", "x", 0},
        {"FS()", "", 8},   // a count FS does not take
        {"MIN()", "", 6},  // no argument, so no value
        {"FS(1 2)", "", 6},
        {"IF(a=1,5 6)", "", 6},
        {"IF(a=2,5,6 7)", "", 6},
        {"FS((1 2))", "", 6},
        {"FS((1,2))", "", 6},
        {"FS(1,,2)", "", 16},
        {"FS(,1)", "", 16},
        {"FS(1,)", "", 16},
        {"FS(1, )", "", 16},
        {"()", "", 16},
        {"()+1", "", 16},
        {"FS(())", "", 16},
    };
    ExpectReadAndEvaluated(parser_, cases);
    EXPECT_EQ(Evaluate(parser_, "IF(a=1,5 6)").message,
              "Missing operator or too many parameters: 6)");
    EXPECT_EQ(Evaluate(parser_, "FS(1,,2)").message, "Missing some parameter or bad )(: ,2)");
    // A branch passed over is not read, but an empty one is refused as reading it is.
    EXPECT_EQ(parser_.Parse("IF(a=2,5 6)"), 6);
    EXPECT_EQ(Evaluate(parser_, "IF(a=2,5 6)").code, 8);  // IF(0,''): two arguments
    EXPECT_EQ(Evaluate(parser_, "IF(a=1,2,)").code, 16);
    EXPECT_EQ(Evaluate(parser_, "IF(a=2,,3)").code, 16);
    EXPECT_EQ(Evaluate(parser_, "IF(a=1,2,3 4)").result, "2");
    EXPECT_EQ(parser_.Parse("IF(a=1,2,3 4)"), 6);
}

// A formula ending in "-" negated what came before it (5- gave -5, 2*3- -6, 5-+ -5, and a=1-
// compared a with -1), one ending in "~" inverted it, and an operator before two values took
// both (+1 2 gave 3, -1 2 gave -1, -(1,2) -1), while 5+ and 5* failed with 16. An arithmetic
// operator now takes the one operand after it: none fails with 16, two with 8, in Parse and
// the evaluation alike.
TEST_F(ParserTest, AnOperatorTakesTheOneOperandAfterIt) {
    const ReadCase cases[] = {
        {"-5", "-5", 0},
        {"+5", "5", 0},
        {"-(2)", "-2", 0},
        {"5-3", "2", 0},
        {"2*-3", "-6", 0},
        {"1 - -1", "2", 0},
        {"~0", "18446744073709551615", 0},
        {"5-", "", 16},
        {"2*3-", "", 16},
        {"5-+", "", 16},
        {"5 - ", "", 16},
        {"a=1-", "", 16},
        {"(5-)", "", 16},
        {"FS(5-)", "", 16},
        {"FS(1,5+)", "", 16},
        {"5~", "", 16},
        {"5+", "", 16},
        {"5*", "", 16},
        {"+1 2", "", 8},
        {"-1 2", "", 8},
        {"*1 2", "", 8},
        {"-(1,2)", "", 8},
    };
    ExpectReadAndEvaluated(parser_, cases);
}

namespace {

// Random formulas whose evaluation can fail by its reading alone (no division, no function
// whose case refuses a value): numbers good and bad, texts, variables a and b, operators,
// brackets, functions called with counts they take and counts they do not, an unknown
// function, arguments apart by a comma with or without blanks, and now and then a missing
// operand, operator, bracket or quote, a missing or doubled comma or a bracket inside a
// function call that pairs with nothing. Each IF keeps its arguments apart, so that the test
// can hold each branch on its own.
class RandomFormula {
public:
    explicit RandomFormula(std::uint32_t seed) : random_(seed) {}

    // A new formula. Render(choices) writes it with IF number k as made when digit k (base 3)
    // of choices is 0, and with its condition replaced by 1 (its first branch taken) when the
    // digit is 1, by 0 (its second) when it is 2; Render(0) writes it as made.
    void Make() {
        ifs_ = 0;
        root_ = Expression(3);
        switch (Pick(12)) {
            case 0:
                root_.text.push_back({"", "+"});
                break;
            case 1:
                root_.text.insert(root_.text.begin(), {"", "("});
                break;
            case 2:
                root_.text.push_back({"", " 7"});
                break;
            case 3:
                root_.text.push_back({"", ")"});
                break;
            case 4:
                root_.text.push_back({"", "&'x"});
                break;
            default:
                break;
        }
    }
    int Ifs() const { return ifs_; }
    std::string Render(int choices) const { return Write(root_, choices); }

private:
    // A piece of text, or an IF's condition: cond >= 0 numbers the IF whose condition piece
    // the nested node holds.
    struct Node;
    struct Piece {
        std::string before;  // text, or (for a node) what precedes it
        std::string text;
        int cond = -1;
        std::vector<Node> nested = {};  // at most one
    };
    struct Node {
        std::vector<Piece> text;
    };

    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    // What stands between two arguments: a comma, blanks around it now and then; rarely none,
    // two, or a bracket beside it that pairs with nothing.
    std::string Separator() {
        static const char* const kCommas[] = {",", ", ", " , ", ",\t"};
        static const char* const kOdd[] = {" ", ",,", ", ,", ",(", "),"};
        return Pick(12) == 0 ? kOdd[Pick(5)] : kCommas[Pick(4)];
    }

    Node Leaf() {
        static const char* const kAtoms[] = {
            "1",     "25",     "2.5", ".5", "1.5e3", "0x1F", "0b11", "a",  "b",     "'t'",
            "\"u\"", "'a''b'", "-1",  "1x", "1.2.3", "1e+",  "0x",   "2e", "12abc", "0b2"};
        return Node{{Piece{"", kAtoms[Pick(20)]}}};
    }

    void Append(Node& to, const Node& from) {
        to.text.insert(to.text.end(), from.text.begin(), from.text.end());
    }

    Node Expression(int depth) {
        if (depth == 0) return Leaf();
        switch (Pick(6)) {
            case 0:
                return Leaf();
            case 1: {  // a binary operator
                static const char* const kOps[] = {"+",  "-",  "*",  "&", "=",     "<",   ">",
                                                   "<>", "<=", ">=", "#", " AND ", " OR "};
                Node node = Expression(depth - 1);
                node.text.push_back(
                    {"", Pick(3) == 0 ? std::string(" ") + kOps[Pick(13)] + " " : kOps[Pick(13)]});
                Append(node, Expression(depth - 1));
                return node;
            }
            case 2: {
                Node node{{Piece{"", "("}}};
                Append(node, Expression(depth - 1));
                node.text.push_back({"", ")"});
                return node;
            }
            case 3:
                return If(depth);
            default:
                return Call(depth);
        }
    }

    Node Call(int depth) {
        struct Function {
            const char* name;
            int least, most;
        };
        static const Function kFunctions[] = {
            {"FLEN", 1, 1},   {"MIN", 0, 9}, {"MAX", 1, 9},       {"FS", 1, 9},     {"FMID", 2, 3},
            {"FINSTR", 2, 3}, {"FQ", 1, 1},  {"FMACROGET", 1, 9}, {"NOSUCH", 1, 1}, {"FN", 1, 1}};
        const Function& f = kFunctions[Pick(10)];
        int count = f.least + Pick(f.most - f.least + 1);
        if (Pick(5) == 0) count = Pick(5);  // maybe a count f does not take
        Node node{{Piece{"", std::string(f.name) + "("}}};
        for (int k = 0; k < count; ++k) {
            if (k > 0) node.text.push_back({"", Separator()});
            Append(node, Expression(depth - 1));
        }
        node.text.push_back({"", ")"});
        return node;
    }

    Node If(int depth) {
        const int count = Pick(6) == 0 ? Pick(5) : 3;
        Node node{{Piece{"", "IF("}}};
        if (count == 0) {
            node.text.push_back({"", ")"});
            return node;
        }
        Piece condition{"", "", ifs_++, {Expression(depth - 1)}};
        node.text.push_back(condition);
        for (int k = 1; k < count; ++k) {
            node.text.push_back({"", Separator()});
            Append(node, Expression(depth - 1));
        }
        node.text.push_back({"", ")"});
        return node;
    }

    std::string Write(const Node& node, int choices) const {
        std::string out;
        for (const Piece& piece : node.text) {
            out += piece.before + piece.text;
            if (piece.nested.empty()) continue;
            int digit = choices;
            for (int k = 0; k < piece.cond; ++k) digit /= 3;
            digit %= 3;
            out += digit == 0 ? Write(piece.nested[0], choices) : digit == 1 ? "1" : "0";
        }
        return out;
    }

    std::mt19937 random_;
    Node root_;
    int ifs_ = 0;
};

}  // namespace

// Parse refuses a formula exactly when an evaluation that takes every branch fails to read
// it: some choice of branches of its IFs (each as the values choose, or forced to one branch)
// makes the evaluation fail, and Parse's code is the code of one such evaluation.
TEST_F(ParserTest, ParseRefusesExactlyWhatSomeBranchCannotRead) {
    RandomFormula formula(20240611);
    int tested = 0;
    int refused = 0;
    for (int n = 0; n < 800; ++n) {
        formula.Make();
        if (formula.Ifs() > 4) continue;  // keeps the choices few
        ++tested;
        const std::string text = formula.Render(0);
        SCOPED_TRACE(text);
        std::set<int> codes;
        int choices = 1;
        for (int k = 0; k < formula.Ifs(); ++k) choices *= 3;
        for (int choice = 0; choice < choices; ++choice) {
            clsString out;
            const std::string variant = formula.Render(choice);
            const int code = parser_.Risolvi(variant.c_str(), out, false, false);
            if (code != 0) codes.insert(code);
        }
        const int parsed = parser_.Parse(text.c_str());
        EXPECT_EQ(parsed != 0, !codes.empty());
        if (parsed != 0) {
            ++refused;
            EXPECT_TRUE(codes.count(parsed)) << parsed;
        }
    }
    // The formulas are of both kinds.
    EXPECT_GT(refused, tested / 10);
    EXPECT_LT(refused, tested - tested / 10);
}
