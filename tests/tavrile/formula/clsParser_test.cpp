// Tests of the evaluator and its operators through Risolvi, RisolviStringa and
// ErrorMessage: the grammar, literals, numbers, words, operators and their errors, the
// parser without an archive, result substitution, the function registry, expression levels
// and the limits of the operand stack, the operator table and nesting.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>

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
        {"FLEN('x',1,2,3)", 0, 8},  // a function's own argument checks are the evaluation's
        {"Sheet.A1:B2", 0, -1},     // a range, read by the functions that take one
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
