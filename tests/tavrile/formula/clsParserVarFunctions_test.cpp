// Tests of the variable and option functions: reading with and without a variable, the kinds
// kept by FSET, pairs read by FSETVARS, FSWAP's former value, the variable listing and the
// argument counts that fail.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsParser;

namespace {

class ParserVarFunctionsTest : public ::testing::Test {
protected:
    // The result text; code receives the error code.
    std::string Run(const char* formula, int* code = nullptr) {
        clsString out;
        const int got = parser_.Risolvi(clsString(formula), out, false, false);
        if (code)
            *code = got;
        else
            EXPECT_EQ(got, 0) << formula;
        return std::string(out);
    }
    int Kind() const { return parser_.GetExpressionState()->stack_[0].GetType(); }
    int Code(const char* formula) {
        int code = 0;
        Run(formula, &code);
        return code;
    }
    // The variable's value with its kind, or null when absent.
    bool Lookup(const char* name, clsOperando& value) {
        clsString key(name);
        return parser_.CalcolaVariabile(key, value) != 0;
    }

    clsArchivio archive_;
    clsParser& parser_ = *archive_.GetCurrentUser();
};

}  // namespace

TEST_F(ParserVarFunctionsTest, ReadingKnownAndUnknownVariables) {
    parser_.AggiungiVariabile("price", clsOperando(2.5));
    struct Case {
        const char* formula;
        const char* result;
        int kind;
    };
    const Case cases[] = {
        {"FV('price')", "2.5", clsOperando::kNumber},
        {"FV('nothing')", "", clsOperando::kText},
        {"FVAR('nothing')", "0", clsOperando::kText},
        {"FVARN('nothing')", "0", clsOperando::kNumber},
        {"FVARN('price')*2", "5", clsOperando::kNumber},
        {"FVAROK('PRICE')", "1", clsOperando::kNumber},
        {"FVARKO('price')", "0", clsOperando::kNumber},
        {"FVARKO('nothing')", "1", clsOperando::kNumber},
        {"FV('CRLF')='\r\n'", "1", clsOperando::kUnsigned},  // system scope reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Run(c.formula), c.result);
        EXPECT_EQ(Kind(), c.kind);
    }
}

TEST_F(ParserVarFunctionsTest, SetKeepsKindsAndGivesTheLastValue) {
    EXPECT_EQ(Run("FSET('a', 1, 'b', 2)"), "2");
    clsOperando value;
    ASSERT_TRUE(Lookup("a", value));
    EXPECT_EQ(value.GetType(), clsOperando::kNumber);
    ASSERT_TRUE(Lookup("b", value));
    EXPECT_EQ(std::string(value.c_str()), "2");
    EXPECT_EQ(Run("FSET('', 'skipped', 'c', 'x')"), "x");
    EXPECT_EQ(Run("FSET('d', 4, '', 'last')"), "last");  // an empty last name still answers
    EXPECT_TRUE(Lookup("d", value));
    EXPECT_EQ(Run("a+b+FV('d')"), "7");
}

TEST_F(ParserVarFunctionsTest, SetVarsReadsPairs) {
    parser_.AggiungiVariabile("old", clsOperando("1"));
    EXPECT_EQ(Run("FSETVARS('a=1;b=2', ';', 1)"), "2");
    clsOperando value;
    ASSERT_TRUE(Lookup("a", value));
    EXPECT_EQ(value.GetType(), clsOperando::kText);
    EXPECT_EQ(std::string(value.c_str()), "1");
    EXPECT_TRUE(Lookup("old", value));
    EXPECT_EQ(Run("FSETVARS('', ';', 1)"), "1");  // an empty text counts one pair
    EXPECT_EQ(Run("FSETVARS('x=1;y=2', '', 1)"), "1");
    ASSERT_TRUE(Lookup("x", value));
    EXPECT_EQ(std::string(value.c_str()), "1;y=2");  // no separator: to the end
    EXPECT_EQ(Run("FSETVARS('c=3', ';', 0)"), "1");  // keep 0: the scopes start again
    EXPECT_FALSE(Lookup("old", value));
    EXPECT_FALSE(Lookup("a", value));
    EXPECT_TRUE(Lookup("c", value));
    EXPECT_TRUE(Lookup("CRLF", value));  // the system variables come back
}

TEST_F(ParserVarFunctionsTest, SwapGivesTheFormerValue) {
    EXPECT_EQ(Run("FSWAP('x', 5)"), "0");
    EXPECT_EQ(Kind(), clsOperando::kNumber);
    clsOperando value;
    ASSERT_TRUE(Lookup("x", value));
    EXPECT_EQ(value.GetType(), clsOperando::kText);
    EXPECT_EQ(std::string(value.c_str()), "5");
    EXPECT_EQ(Run("FSWAP('x', 6)"), "5");
    EXPECT_EQ(Kind(), clsOperando::kText);
}

TEST_F(ParserVarFunctionsTest, NoteLooksAtEveryPart) {
    parser_.AggiungiVariabile("NOTA_b", clsOperando("1"));
    EXPECT_EQ(Run("FNOTA('a,b')"), "1");
    EXPECT_EQ(Run("FNOTA('a', 'c,b')"), "1");
    EXPECT_EQ(Run("FNOTA('a,c')"), "0");
    EXPECT_EQ(Run("FNOTA('')"), "0");
    parser_.AggiungiVariabile("NOTA_", clsOperando("1"));
    EXPECT_EQ(Run("FNOTA('')"), "1");  // an empty part looks up "NOTA_"
}

TEST_F(ParserVarFunctionsTest, VariableNamesListScopesFromTheSystemOne) {
    // Scope 1 is empty: the listing of scope 0 and a final separator.
    const std::string all = Run("FVARNAMES('')");
    EXPECT_EQ(all, "CR,CRLF,LF,NULL,TAB,");
    parser_.AggiungiVariabile("total", clsOperando(3.0));
    parser_.AggiungiVariabile("count", clsOperando("x"));
    EXPECT_EQ(Run("FVARNAMES('')"), "CR,CRLF,LF,NULL,TAB,count,total");
    EXPECT_EQ(Run("FVARNAMES('TOT', ';')"), "total=3");  // nothing listed before it
    EXPECT_EQ(Run("FVARNAMES('cr', '')"), "CR,CRLF,");
}

TEST_F(ParserVarFunctionsTest, OptionsOfTheParserOnly) {
    EXPECT_EQ(Run("FSETOPT('Mode', 12)"), "12");
    EXPECT_EQ(Kind(), clsOperando::kText);
    EXPECT_EQ(Run("FGETOPT('mode')"), "12");
    EXPECT_EQ(Run("FGETOPT('unset')"), "");
    EXPECT_EQ(Run("FGETOPT('FT_FIELD')"), "@0");
    EXPECT_EQ(std::string(parser_.GetOption("Mode")), "12");
    // The options table is not written.
    EXPECT_EQ(archive_.SqlExecuteCount("select * from ZSYSOPTIONS where Name='Mode'"), 0);
}

TEST_F(ParserVarFunctionsTest, WrongArgumentCountsFailWithEight) {
    const char* const formulas[] = {
        "FNOTA()",      "FV()",         "FV('a','b')",       "FVAR()",
        "FVARN('a',1)", "FVARNAMES()",  "FVARNAMES(1,2,3)",  "FVAROK()",
        "FVARKO(1,2)",  "FSET('a')",    "FSET('a', 1, 'b')", "FSETVARS('a=1', ';')",
        "FSWAP('x')",   "FSETOPT('k')", "FGETOPT('k', 1)",
    };
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(Code(formula), 8);
    }
}
