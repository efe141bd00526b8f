// Tests of the parser's macros, substitutions and options.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/formula/clsParser.h"

using dorvbase::clsString;
using tavrile::clsOperando;
using tavrile::clsParser;

// Macro names match in any case, so "M" and "m" share slot 0 and "N" takes slot 1. CancellaMacro
// returns 2 both for a known and for an unknown name. A name defined again after deletion reads
// back under either case.
TEST(clsParserMacros, MacrosAreReplacedDeletedAndDefinedAgain) {
    clsParser parser(nullptr);
    EXPECT_EQ(parser.AggiungiMacro("M", "#1#*2"), 0);
    EXPECT_EQ(parser.AggiungiMacro("m", "#1#*3"), 0);  // one entry, the second body
    EXPECT_EQ(parser.LeggiMacro("M"), "#1#*3");
    EXPECT_EQ(parser.AggiungiMacro("N", "n"), 1);
    EXPECT_EQ(parser.CancellaMacro("M"), 2);  // the slot stays
    EXPECT_EQ(parser.LeggiMacro("M"), "");
    EXPECT_EQ(parser.CancellaMacro("unknown"), 2);
    parser.AggiungiMacro("M", "again");
    EXPECT_EQ(parser.LeggiMacro("m"), "again");
    EXPECT_EQ(parser.LeggiMacro("N"), "n");
    parser.CancellaLeMacro();
    EXPECT_EQ(parser.LeggiMacro("N"), "");
}

// Each #n# becomes the text of argument n. A placeholder past the count stays as written, and a
// repeated one is replaced every time.
TEST(clsParserMacros, ExpansionReplacesPlaceholdersInOrder) {
    const clsOperando three(3.0), four(std::uint64_t{4});
    const clsOperando both[] = {three, four};
    struct Case {
        const char* body;
        const clsOperando* args;
        int count;
        const char* expanded;
    };
    // Trace: "#1#" becomes "#2#+1", and then #2# is replaced by "x", giving "x+1".
    const clsOperando nested[] = {clsOperando("#2#+1"), clsOperando("x")};
    const Case cases[] = {
        {"#1#+#2#", both, 2, "3+4"}, {"#1#+#2#", both, 1, "3+#2#"}, {"#1#*#1#", both, 2, "3*3"},
        {"plain", both, 2, "plain"}, {"#1#", nested, 2, "x+1"},  // inserted text is expanded by
                                                                 // later placeholders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(std::string(clsParser::EspandiMacro(c.body, c.args, c.count)), c.expanded);
    }
}

// Substitutions with the same name in any case stack. LeggiSubst answers with the first one added
// until CancellaSubst removes it, and then the next one answers.
TEST(clsParserMacros, LaterSubstitutionAnswersAfterTheFirstGoes) {
    clsParser parser(nullptr);
    parser.AggiungiSubst("K", "V1");
    parser.AggiungiSubst("k", "V2");
    EXPECT_EQ(parser.LeggiSubst("K"), "V1");
    EXPECT_EQ(parser.CancellaSubst("K"), 2);
    EXPECT_EQ(parser.LeggiSubst("K"), "V2");
    EXPECT_EQ(parser.CancellaSubst("K"), 2);
    EXPECT_EQ(parser.LeggiSubst("K"), "");
    parser.AggiungiSubst("A", "1");
    parser.CancellaLeSubst();
    EXPECT_EQ(parser.LeggiSubst("A"), "");
}

// Option names match in any case, and setting FT_FIELD also sets the field option.
TEST(clsParserMacros, OptionsStaySortedAndFieldOptionFollows) {
    clsParser parser(nullptr);
    parser.SetOption("ft_field", "Code");
    EXPECT_EQ(parser.GetFieldOption(), "Code");
    EXPECT_EQ(parser.GetOption("FT_FIELD"), "Code");

    // The keys are inserted out of order. After each insert, every earlier key is read back, so an
    // insert that is placed wrongly and shifts or overwrites an earlier entry would fail here.
    const char* keys[] = {"b", "a", "c", "zeta", "Alpha", "m"};
    for (int k = 0; k < 6; ++k) {
        parser.SetOption(keys[k], clsString(k, 0));
        for (int j = 0; j <= k; ++j) {
            SCOPED_TRACE(keys[j]);
            EXPECT_EQ(parser.GetOption(keys[j]), clsString(j, 0));
        }
    }
    // Setting a known name in another case replaces its value and adds no entry.
    parser.SetOption("B", "changed");
    EXPECT_EQ(parser.GetOption("b"), "changed");
    EXPECT_EQ(parser.GetOption("missing"), "");
    EXPECT_EQ(parser.GetFieldOption(), "Code");  // only FT_FIELD sets it
}
