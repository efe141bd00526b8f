// Tests of the evaluator and its operators through Risolvi, RisolviStringa and
// ErrorMessage: the grammar, literals, numbers, words, operators and their errors, the
// parser without an archive, result substitution, the function registry, expression levels
// and the limits of the operand stack, the operator table and nesting.
#include <gtest/gtest.h>

#include <cstddef>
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

struct Case {
    const char* formula;
    const char* result;
    int code;
    const char* message;  // null: not checked
};

template <std::size_t N>
void RunCases(const Case (&cases)[N]) {
    RunParserCases(
        cases, AddAB,
        [](clsParser& parser, const std::string& formula) { return Evaluate(parser, formula); },
        [](const Case& c, const Outcome& got) {
            if (c.message) {
                EXPECT_EQ(got.message, c.message);
            }
        });
}

}  // namespace

TEST(clsParser, GrammarExamples) {
    const Case cases[] = {
        {"12*-4", "-48", 0, "Ok"},
        {"3-5", "-2", 0, nullptr},
        {"3   -5", "-2", 0, nullptr},
        {"2*3-4*5", "-14", 0, nullptr},
        {"2-4*3-10", "-20", 0, nullptr},
        {"(2-4)*3-10", "-16", 0, nullptr},
        {"-8", "-8", 0, nullptr},
        {"(3+4)*(3-4)-5", "-12", 0, nullptr},
        {"(1*(2*(3/(4+2)+6)+7)+8)*9.4", "263.2", 0, nullptr},
        {"2*-3+1", "-8", 0, nullptr},  // the unary minus binds loosely
        {"2*(-3+1)+5", "-3", 0, nullptr},
        {"(-3+1)", "-2", 0, nullptr},
        {"2^3^2", "64", 0, nullptr},  // left to right
        {"1 +\t2\r\n", "3", 0, nullptr},
        {"   ", "", 6, nullptr},
        {"1 2", "", 6, nullptr},
        {"((1)", "", 5, nullptr},
        {"1)", "", 5, nullptr},
        {"MAX(-1,2)", "", 8, nullptr},  // the minus meets two operands at ")"
        {"a=-1", "", 8, nullptr},       // a binary minus takes the operand "=" needs
        {"2^-1", "", 16, "Missing some parameter or bad )(: 2^-1"},
    };
    RunCases(cases);
}

TEST(clsParser, LiteralsNumbersAndWords) {
    const Case cases[] = {
        {"'it''s'", "it's", 0, nullptr},
        {"\"it's\"", "it's", 0, nullptr},
        {"'a'x & 'b'", "ab", 0, nullptr},  // text after the closing quote is ignored
        {"'abc", "", 17, "Missing last \": 'abc"},
        {"0x10+1", "17", 0, nullptr},
        {"(0x10+1)-0x20", "-15", 0, nullptr},  // a number
        {"0x10+0x1", "17", 0, nullptr},
        {"(0x10+0x1)-0x20", "18446744073709551601", 0, nullptr},  // unsigned
        {"0b101", "5", 0, nullptr},
        {"0b101-0x6", "18446744073709551615", 0, nullptr},
        {"1.5e3", "1500", 0, nullptr},
        {".5", "0.5", 0, nullptr},
        {"1e3", "1", 0, nullptr},  // an exponent only after a fraction
        {"1.5e-3", "-1.5", 0, nullptr},
        {"not 0", "1", 0, nullptr},
        {"NOT 5", "0", 0, nullptr},
        {"NOT 1=2", "1", 0, nullptr},
        {"NEG 5", "-5", 0, nullptr},
        {"NEG 0", "-0", 0, nullptr},
        {"NOT '0'", "1", 0, nullptr},
        {"NOT ''", "0", 0, nullptr},
        {"1 AND 0", "0", 0, nullptr},
        {"1 OR 0", "1", 0, nullptr},
        {"a=1 AND b=2", "1", 0, nullptr},
        {"(a=1)AND (b=2)", "1", 0, nullptr},
        {"a=1 and b=3", "0", 0, nullptr},
        {"xyz", "", 4, "Unknown variable: xyz"},
        {"1+zz", "", 4, "Unknown variable: zz"},
        {"A & b", "12", 0, nullptr},
        {"TAB & CRLF & NULL", "\t\r\n", 0, nullptr},
        {"Sheet1.A1:B2", "Sheet1.A1:B2", 0, nullptr},
        {"Sheet1.A1:B2=0", "1", 0, nullptr},  // a cell range compares as a number
        {"'Sheet1.A1:B2'=0", "0", 0, nullptr},
        {"NOSUCH(1)", "", 3, "Unknown function: NOSUCH(1)"},
        {"1+nosuch(2)", "", 3, "Unknown function: nosuch(2)"},
    };
    RunCases(cases);
}

TEST(clsParser, Operators) {
    const Case cases[] = {
        {"1=1", "1", 0, nullptr},
        {"1=2", "0", 0, nullptr},
        {"\"a\"=\"A\"", "1", 0, nullptr},
        {"10<9", "0", 0, nullptr},
        {"\"10\"<9", "1", 0, nullptr},  // text comparison
        {"2<=2", "1", 0, nullptr},
        {"3>=4", "0", 0, nullptr},
        {"1<>1", "0", 0, nullptr},
        {"1<>2<>3", "1", 0, nullptr},
        {"'Hello'#'ELL'", "1", 0, nullptr},
        {"'Hello' #! 'xyz'", "1", 0, nullptr},
        {"'Hello'#!'ell'", "0", 0, nullptr},
        {"'Hello'#<'he'", "1", 0, nullptr},
        {"'Hello'#>'LO'", "1", 0, nullptr},
        {"'Hello'#%'h%l%O'", "1", 0, nullptr},
        {"'Hello'#%'x%'", "0", 0, nullptr},
        {"12.5#'2.'", "1", 0, nullptr},
        {"0xF0#&0x3C", "48", 0, nullptr},
        {"0xF0#^0x3C", "204", 0, nullptr},
        {"0xF0#|0x0F", "255", 0, nullptr},
        {"~0", "18446744073709551615", 0, nullptr},
        {"1 & 2", "12", 0, nullptr},
        {"'a' & 1.5", "a1.5", 0, nullptr},
        {"7 \\ 2", "3", 0, nullptr},
        {"(0-7) \\ 2", "-4", 0, nullptr},
        {"-7 \\ 2", "-3", 0, nullptr},  // the leading minus comes last
        {"0x7 \\ 0x2", "3", 0, nullptr},
        {"7 / 2", "3.5", 0, nullptr},
        {"2^10", "1024", 0, nullptr},
        {"9^0.5", "3", 0, nullptr},
        {"'2'+'3'", "5", 0, nullptr},
        {"1>>2", "?", 0, nullptr},
        {"1+", "", 16, nullptr},
        {"+1", "", 16, nullptr},
        {"-", "", 16, nullptr},
        {"1 = 2 3", "", 8, "Too many or missing parameters: = 2 3"},
        {"1/0", "", 14, "Error in Function: 1/0"},
        {"1/0.0", "", 14, nullptr},
        {"1/'abc'", "", 14, nullptr},
        {"0x1/0x0", "", 14, nullptr},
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
