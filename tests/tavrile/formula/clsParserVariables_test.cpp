// Tests of the parser's variable scopes: definitions from texts, evaluated definitions, the
// lookup from the innermost scope outward, "$" names, initialisation from lists, opening and
// closing scopes, the listing of scopes and the system variables of an archive user.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsParser;
using tavrile::clsVariabili;

namespace {

// The variable's text, or "<none>".
std::string Lookup(clsParser& parser, const char* name) {
    clsString key(name);
    clsOperando value("untouched");
    if (!parser.CalcolaVariabile(key, value)) {
        EXPECT_EQ(std::string(value.c_str()), "untouched");
        return "<none>";
    }
    return std::string(value.c_str());
}

// Each test gets a fresh archive, and the parser under test is a reference to that archive's
// current user, so it lives exactly as long as archive_.
class ParserVariablesTest : public ::testing::Test {
protected:
    clsArchivio archive_;
    // Members are initialised in declaration order, so archive_ must stay above this line or the
    // reference would be taken from an archive not yet built.
    clsParser& parser_ = *archive_.GetCurrentUser();
};

}  // namespace

TEST_F(ParserVariablesTest, DefinitionsFromTexts) {
    struct Case {
        const char* text;
        bool defined;
        const char* name;
        const char* value;
    };
    // The cases run in order against one parser. "ABC=2" therefore overwrites the "abc" set by
    // "abc=1", and a null name marks a text that is refused and not looked up. A leading "?"
    // evaluates the rest, so "?y=1+2" stores "3".
    const Case cases[] = {
        {"abc=1", true, "abc", "1"},
        {"ABC=2", true, "abc", "2"},  // one variable, the second value
        {"x", true, "x", ""},
        {"=5", false, nullptr, nullptr},
        {"", false, nullptr, nullptr},
        {"?y=1+2", true, "y", "3"},
        {"?z=1+", true, "z", ""},  // a failed evaluation stores the empty text
        {"?=1+2", false, nullptr, nullptr},
        {"eq=a=b", true, "eq", "a=b"},  // the name ends at the first "="
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parser_.AggiungiVariabile(c.text), c.defined);
        if (c.name) {
            EXPECT_EQ(Lookup(parser_, c.name), c.value);
        }
    }
    int index = -1;
    clsString name("ABC");
    clsVariabili* scope = parser_.CercaVariabile(name, index);
    ASSERT_NE(scope, nullptr);
    // The index that CercaVariabile sets names the slot in the scope it returns. That key keeps
    // the spelling of the first definition, "abc", even though the later one wrote "ABC".
    EXPECT_EQ(std::string(scope->GetKey(index)), "abc");  // the first spelling stays
    EXPECT_FALSE(parser_.AggiungiVariabile(clsString(), clsOperando("v")));
    EXPECT_TRUE(parser_.AggiungiVariabile("n", clsOperando(2.5)));
    EXPECT_EQ(parser_.RisolviStringa("n*2", false, false), "5");
}

TEST_F(ParserVariablesTest, InnerScopesHideOuterOnes) {
    EXPECT_EQ(parser_.GetVariableLevel(), 1);
    parser_.AggiungiVariabile("x=outer");
    // The call returns 1 while the level moves from 1 to 2. Lookups now start in the new innermost
    // scope, so the inner "x" hides the outer one.
    EXPECT_EQ(parser_.AumentaLivelloVariabili(), 1);
    EXPECT_EQ(parser_.GetVariableLevel(), 2);
    parser_.AggiungiVariabile("x=inner");
    parser_.AggiungiVariabile("only=2");
    EXPECT_EQ(Lookup(parser_, "x"), "inner");
    EXPECT_EQ(parser_.RisolviStringa("x & only", false, false), "inner2");

    // Closing scope 2 drops "only" and uncovers the "x" of scope 1.
    EXPECT_EQ(parser_.DiminuisciLivelloVariabili(), 1);
    EXPECT_EQ(Lookup(parser_, "x"), "outer");
    EXPECT_EQ(Lookup(parser_, "only"), "<none>");

    // The index starts at 7 to show that a failed search resets it to -1.
    int index = 7;
    clsString missing("missing");
    EXPECT_EQ(parser_.CercaVariabile(missing, index), nullptr);
    EXPECT_EQ(index, -1);

    // A second close leaves only the system scope at level 0. A third returns 0 and changes
    // nothing, and later definitions land in scope 0.
    EXPECT_EQ(parser_.DiminuisciLivelloVariabili(), 1);  // scope 1 closes too
    EXPECT_EQ(parser_.GetVariableLevel(), 0);
    EXPECT_EQ(parser_.DiminuisciLivelloVariabili(), 0);
    EXPECT_EQ(parser_.GetVariableLevel(), 0);
    parser_.AggiungiVariabile("late=1");  // now into scope 0
    EXPECT_EQ(Lookup(parser_, "late"), "1");

    // CancellaVariabili returns to level 1 with scope 0 refilled by the system variables, so
    // "late" is gone and "CRLF" is back.
    parser_.CancellaVariabili();
    EXPECT_EQ(parser_.GetVariableLevel(), 1);
    EXPECT_EQ(Lookup(parser_, "late"), "<none>");
    EXPECT_EQ(Lookup(parser_, "CRLF"), "\r\n");  // the system variables come back
}

TEST_F(ParserVariablesTest, DollarNamesLoseTheirInnerDollars) {
    // Both stored names are looked up below with extra "$" signs after the first character, and
    // they still match.
    parser_.AggiungiVariabile("$T.A=field");
    parser_.AggiungiVariabile("$x.y=other");
    EXPECT_EQ(Lookup(parser_, "$T.$A"), "field");
    EXPECT_EQ(Lookup(parser_, "$$x.y"), "other");
    EXPECT_EQ(Lookup(parser_, "$T.A"), "field");
    EXPECT_EQ(parser_.RisolviStringa("$T.$A & '!'", false, false), "field!");
    parser_.AggiungiVariabile("$ab=plain");
    EXPECT_EQ(Lookup(parser_, "$ab"), "plain");  // no "." at 2 or later: unchanged
    EXPECT_EQ(Lookup(parser_, "ab"), "<none>");
}

TEST_F(ParserVariablesTest, InitialisationFromLists) {
    parser_.AggiungiVariabile("old=1");
    // The texts are separated by NUL and ended by an empty one. The current scope is cleared
    // first, and the return counts the variables defined.
    EXPECT_EQ(parser_.InizializzaVariabili("a=1\0b=2\0"), 2);
    EXPECT_EQ(Lookup(parser_, "old"), "<none>");  // the scope was cleared
    EXPECT_EQ(Lookup(parser_, "b"), "2");

    // Reading stops at the refused "=2", so "c=3" is never defined and the count is 1.
    EXPECT_EQ(parser_.InizializzaVariabili("a=1\0=2\0c=3\0"), 1);  // stops at "=2"
    EXPECT_EQ(Lookup(parser_, "a"), "1");
    EXPECT_EQ(Lookup(parser_, "c"), "<none>");
    EXPECT_EQ(parser_.InizializzaVariabili(""), 0);
    EXPECT_EQ(Lookup(parser_, "a"), "<none>");

    dorvbase::clsStrings list;
    list.AddString(clsString("p=1"));
    list.AddString(clsString("=refused"));
    list.AddString(clsString("?q=p+1"));
    // This list form returns 3 although "=refused" defines nothing. "?q=p+1" sees the "p" defined
    // just before it in the same list, giving "2".
    EXPECT_EQ(parser_.InizializzaVariabili(list), 3);
    EXPECT_EQ(Lookup(parser_, "q"), "2");

    dorvbase::clsCStrings lines;
    lines.cAdd(clsString("r=5"), 1);
    lines.Add(nullptr, -1);  // a missing entry counts as an empty text
    lines.cAdd(clsString("s=6"), 1);
    // AggiungiVariabili adds without clearing the scope, so "p" from the list above survives.
    parser_.AggiungiVariabili(lines);
    EXPECT_EQ(Lookup(parser_, "r"), "5");
    EXPECT_EQ(Lookup(parser_, "s"), "6");
    EXPECT_EQ(Lookup(parser_, "p"), "1");  // not cleared
}

TEST_F(ParserVariablesTest, SystemVariablesLiveInScopeZero) {
    dorvbase::clsPCollection<clsVariabili> scopes(false);
    // The collection gets the system scope first, then the empty user scope, and the return is
    // their count.
    ASSERT_EQ(parser_.ListVariables(scopes), 2);
    EXPECT_EQ(std::string(scopes[0]->GetVariables(",", "", true, true)),
              "CR=\r,CRLF=\r\n,LF=\n,NULL=,TAB=\t");
    EXPECT_EQ(scopes[1]->Count(), 0);
    // The return is the new variable's index in scope 0: "VERSION" sorts after CR, CRLF, LF, NULL
    // and TAB, giving 5. The lookup just below ignores case.
    EXPECT_EQ(parser_.AggiungiSysVar("VERSION", "35"), 5);  // in name order
    EXPECT_EQ(Lookup(parser_, "version"), "35");
    parser_.AggiungiVariabile("CR=mine");
    EXPECT_EQ(Lookup(parser_, "CR"), "mine");          // scope 1 hides scope 0
    // Without a query engine the call still returns 1 but opens no scope, so the level stays 1.
    EXPECT_EQ(parser_.AggiungiCostanti("ZCONST"), 1);  // no query engine: nothing defined
    EXPECT_EQ(parser_.GetVariableLevel(), 1);
}

TEST(clsParserVariables, ParserWithoutArchiveHasNoSystemVariables) {
    // Without an archive the parser still keeps two scopes, but scope 0 is empty, so "CR" is
    // unknown.
    clsParser parser(nullptr);
    EXPECT_EQ(Lookup(parser, "CR"), "<none>");
    EXPECT_EQ(parser.AggiungiCostanti("ZCONST"), 1);
    dorvbase::clsPCollection<clsVariabili> scopes(false);
    EXPECT_EQ(parser.ListVariables(scopes), 2);
    EXPECT_EQ(scopes[0]->Count(), 0);
}
