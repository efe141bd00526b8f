// Tests of the formula analyser: the postfix list, the tree, the names with and without
// rewriting, and texts that are no sound formula.
#include <gtest/gtest.h>

#include <string>

#include "dorvbase/formula/clsFormula.h"
#include "dorvbase/text/clsStrings.h"
#include "tests/dorvbase/helpers/OperShape.h"

using dorvbase::clsFormula;
using dorvbase::clsOper;
using dorvbase::clsString;
using dorvbase::clsStrings;
using opTypes = clsOper::opTypes;

namespace {

std::string Names(const clsFormula& formula, bool rewrite) {
    clsStrings names;
    const int count = formula.GetParameters(names, rewrite);
    EXPECT_EQ(count, names.Count());
    return names.GetText(",", true, false, 0, -1).c_str();
}

int Descendants(const clsOper& node) {
    int count = node.Count();
    for (int i = 0; i < node.Count(); ++i) count += Descendants(*node.GetItem(i));
    return count;
}

TEST(clsFormula, ListTreeAndNames) {
    struct Case {
        const char* formula;
        const char* postfix;  // the list without tree
        const char* tree;     // the root's children once the tree is built
        const char* names;    // with rewrite
        const char* plainNames;
    };
    const Case cases[] = {
        {"a + b * 2", "a b 2 * +", "+(a, *(b, 2))", "a,b,2", "a,b,2"},
        {"(a + b) * c", "a b + 0 c *", "*(0(+(a, b)), c)", "a,b,c", "a,b,c"},
        {"a ^ b ^ c", "a b ^ c ^", "^(^(a, b), c)", "a,b,c", "a,b,c"},
        {"a & b = c", "a b & c =", "=(&(a, b), c)", "a,b,c", "a,b,c"},
        {"x <= 1 + y<>z", "x 1 y + <= z <>", "<>(<=(x, +(1, y)), z)", "x,1,y,z", "x,1,y,z"},
        {"a+=b", "a b +=", "+=(a, b)", "a,b", "a,b"},
        {"FVAR('Total') + x", "'Total' FVAR() x +", "+(FVAR('Total'), x)", "Total,x", "x"},
        {"FNOTA(\"A1\")", "\"A1\" FNOTA()", "FNOTA(\"A1\")", "NOTA_A1", ""},
        {"FE('K')", "'K' FE()", "FE('K')", "FE_K", ""},
        {"fvarok('v') & Fe(\"w\")", "'v' fvarok() \"w\" Fe() &", "&(fvarok('v'), Fe(\"w\"))",
         "v,FE_w", ""},
        {"FE(k)", "k FE()", "FE(k)", "k", "k"},  // no quotes: nothing rewritten
        {"Ordine + Andata", "Ordine Andata +", "+(Ordine, Andata)", "Ordine,Andata",
         "Ordine,Andata"},
        {"x or Ordine", "x Ordine or", "or(x, Ordine)", "x,Ordine", "x,Ordine"},
        {"F()", "F()", "F()", "", ""},
        {"F ( a )", "a F()", "F(a)", "a", "a"},
        {"F(a, b)", "a b F()", "F(a, b)", "a,b", "a,b"},
        {"F(a, G(b, c), 3)", "a b c G() 3 F()", "F(a, G(b, c), 3)", "a,b,c,3", "a,b,c,3"},
        {"", "", "", "", ""},
        {"[T].Field$ + _x:y * 3.5", "[T].Field$ _x:y 3.5 * +", "+([T].Field$, *(_x:y, 3.5))",
         "[T].Field$,_x:y,3.5", "[T].Field$,_x:y,3.5"},
        // Control bytes and bytes of 128 or more are blanks.
        {"a\t+\310b", "a b +", "+(a, b)", "a,b", "a,b"},
        {"Total + total", "Total total +", "+(Total, total)", "total", "total"},
        // AND and OR take nothing off the stack; ")" and "," treat them as openers.
        {"a AND bc", "a bc AND", "AND(a, bc)", "a,bc", "a,bc"},
        {"IF(a > 1 AND b < 2, c, d)", "a 1 b 2 < c d AND > IF()", "IF(>(a, AND(1, <(b, 2), c, d)))",
         "a,1,b,2,c,d", "a,1,b,2,c,d"},
        // Texts in quotes are no names, whatever they hold.
        {"x = 'big apple, red'", "x 'big apple, red' =", "=(x, 'big apple, red')", "x", "x"},
        // An unclosed quote runs to the end of the text.
        {"a + 'abc", "a 'abc +", "+(a, 'abc)", "a", "a"},
        {"x + 'a b, c", "x 'a b, c +", "+(x, 'a b, c)", "x", "x"},
        // A ")" or "," with nothing open does nothing.
        {"a + b)", "a b +", "+(a, b)", "a,b", "a,b"},
        {")a", "a", "a", "a", "a"},
        {", a, b", "a b", "a b", "a,b", "a,b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const clsFormula list(c.formula, false);
        EXPECT_EQ(list.Root().Kind(), opTypes::Function);
        EXPECT_EQ(ListShape(list.Root()), c.postfix);
        EXPECT_EQ(Names(list, false), c.plainNames);  // the same names in text order

        const clsFormula tree(c.formula, true);
        EXPECT_EQ(tree.Root().Kind(), opTypes::Tree);
        EXPECT_EQ(ListShape(tree.Root()), c.tree);
        EXPECT_EQ(Names(tree, true), c.names);
        EXPECT_EQ(Names(tree, false), c.plainNames);
    }
}

TEST(clsFormula, FunctionNodesCountTheirParameters) {
    const struct {
        const char* formula;
        int parameters;
    } cases[] = {{"F()", 0}, {"F(a)", 1}, {"F(a, b)", 2}, {"F(a, (b, c), d)", 3}, {"F(,)", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const clsFormula formula(c.formula, true);
        ASSERT_EQ(formula.Root().Count(), 1);
        const clsOper& function = *formula.Root().GetItem(0);
        EXPECT_EQ(function.Kind(), opTypes::Function);
        EXPECT_EQ(function.Text(), "F");
        EXPECT_EQ(function.ParameterCount(), c.parameters);
    }
}

TEST(clsFormula, CreateTreeBuildsWhatParseBuilds) {
    clsFormula formula("F(a, b * 2) - c", false);
    formula.CreateTree();
    EXPECT_EQ(formula.Root().Kind(), opTypes::Tree);
    EXPECT_EQ(ListShape(formula.Root()), ListShape(clsFormula("F(a, b * 2) - c", true).Root()));

    // A new Parse drops the old nodes.
    formula.Parse("x", false);
    EXPECT_EQ(formula.Root().Kind(), opTypes::Function);
    EXPECT_EQ(ListShape(formula.Root()), "x");
}

TEST(clsFormula, PopParametersStopsAtAnEmptyList) {
    clsFormula formula("a b", false);
    clsOper node(opTypes::Function, 3, 0, "G");
    formula.PopParameters(&node);
    EXPECT_EQ(Shape(node), "G(a, b)");
    EXPECT_EQ(formula.Root().Count(), 0);
    formula.PopParameters(&node);
    EXPECT_EQ(Shape(node), "G(a, b)");
}

TEST(clsFormula, GetParametersAddsToTheListOnce) {
    clsStrings names;
    names.AddString(clsString("A"), clsString("A"), true, false);
    names.AddString(clsString("kept"));
    EXPECT_EQ(clsFormula("a + b + B", true).GetParameters(names, true), 3);
    EXPECT_EQ(names.GetText(",", true, false, 0, -1), "a,kept,B");
}

// Texts that are no formula: no crash, no node lost or read past the operator stack, and the
// tree holds every node of the list.
TEST(clsFormula, MalformedTextsKeepEveryNode) {
    const char* texts[] = {")))",    ",,,",      "(((",     "'",          "\"",
                           "a)(b",   ")a,(",     "F(",      "F(((a",      "(,),(",
                           "AND OR", "+",        "a +",     "'''",        ">=<=",
                           ")(",     "x(",       "-(-(-",   "F(a))) , b", "((a AND b) OR c))",
                           "'a\"",   "a'b\"c'd", "\x01\x7f"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const clsFormula list(text, false);
        const clsFormula tree(text, true);
        EXPECT_EQ(Descendants(tree.Root()), list.Root().Count());
        clsStrings names;
        tree.GetParameters(names, true);
        list.GetParameters(names, false);
    }
    // A NUL byte is a blank, not the end.
    EXPECT_EQ(ListShape(clsFormula(clsString("a\0b", 3), false).Root()), "a b");
}

// Trees stop at kMaxTreeDepth levels, so no walk over them runs out of stack; the nodes past
// the limit stay in the list and every name is still found.
TEST(clsFormula, DeepFormulasStopAtTheDepthLimit) {
    const auto chain = [](int terms) {
        std::string text = "a0";
        for (int i = 1; i < terms; ++i) text += "+a" + std::to_string(i);
        return text;
    };
    const struct {
        std::string formula;
        int names;
        bool whole;  // the tree holds every node
    } cases[] = {
        {chain(clsFormula::kMaxTreeDepth), clsFormula::kMaxTreeDepth, true},
        {chain(clsFormula::kMaxTreeDepth + 1), clsFormula::kMaxTreeDepth + 1, false},
        {chain(3 * clsFormula::kMaxTreeDepth), 3 * clsFormula::kMaxTreeDepth, false},
        {std::string(50000, '(') + "x" + std::string(50000, ')'), 1, false},
        {std::string(50000, 'F').insert(1, 50000, '(') + "(x)", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.substr(0, 20));
        const clsFormula list(c.formula.c_str(), false);
        const clsFormula tree(c.formula.c_str(), true);
        const clsOper& top = *tree.Root().GetItem(tree.Root().Count() - 1);
        EXPECT_EQ(top.GetTreeDepth(), clsFormula::kMaxTreeDepth);
        EXPECT_EQ(tree.Root().Count() == 1, c.whole);
        EXPECT_EQ(Descendants(tree.Root()), list.Root().Count());
        clsStrings names;
        EXPECT_EQ(tree.GetParameters(names, true), c.names);
    }
}

}  // namespace
