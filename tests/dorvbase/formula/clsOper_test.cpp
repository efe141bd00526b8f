// Tests of the formula tree nodes: construction and deep copy, sub-kinds, entity counts,
// depth and the names below a node.
#include <gtest/gtest.h>

#include <memory>

#include "dorvbase/formula/clsFormula.h"
#include "dorvbase/formula/clsOper.h"
#include "tests/dorvbase/helpers/OperShape.h"

using dorvbase::clsFormula;
using dorvbase::clsOper;
using dorvbase::clsString;
using opTypes = clsOper::opTypes;
using opSubTypes = clsOper::opSubTypes;

namespace {

// The top of a formula's tree: the root's last child.
const clsOper& Top(const clsFormula& formula) {
    // Returns the root's last child, so the formula's root must have at least one child, since
    // Count() - 1 would be -1 on an empty root.
    return *formula.Root().GetItem(formula.Root().Count() - 1);
}

TEST(clsOper, Construction) {
    const clsOper empty;
    EXPECT_EQ(empty.Kind(), opTypes::Group);
    EXPECT_EQ(empty.ParameterCount(), 0);
    EXPECT_EQ(empty.Precedence(), 0);
    EXPECT_TRUE(empty.Text().IsEmpty());
    EXPECT_EQ(empty.Count(), 0);

    // The last argument keeps only the text's first two characters, so "<=>" becomes "<=".
    // GetExpression of this childless operator that expects two parameters gives the error text.
    const clsOper cut(opTypes::Operator, 2, 3, "<=>", 2);
    EXPECT_EQ(cut.Kind(), opTypes::Operator);
    EXPECT_EQ(cut.ParameterCount(), 2);
    EXPECT_EQ(cut.Precedence(), 3);
    EXPECT_EQ(cut.Text(), "<=");
    EXPECT_EQ(cut.GetExpression(), "***error***");
}

TEST(clsOper, CopyIsDeep) {
    auto formula = std::make_unique<clsFormula>("F(a, b * 2) - c", true);
    const clsOper copy(Top(*formula));
    EXPECT_EQ(Shape(copy), "-(F(a, *(b, 2)), c)");
    // The first children sit at different addresses, so the copy made new nodes rather than
    // sharing the formula's.
    EXPECT_NE(copy.GetItem(0), Top(*formula).GetItem(0));
    formula.reset();  // the copy owns nodes of its own
    EXPECT_EQ(Shape(copy), "-(F(a, *(b, 2)), c)");
    EXPECT_EQ(copy.GetItem(0)->ParameterCount(), 2);
    // The copy keeps the top node's own fields as well as its shape: precedence 5 for the minus.
    EXPECT_EQ(copy.Precedence(), 5);
}

TEST(clsOper, SubKinds) {
    const struct {
        opTypes kind;
        const char* text;
        opSubTypes sub;
    } cases[] = {
        {opTypes::Operand, "'x'", opSubTypes::Literal},
        {opTypes::Operand, "\"x", opSubTypes::Literal},
        {opTypes::Operand, "12", opSubTypes::Literal},
        {opTypes::Operand, "abc", opSubTypes::Identifier},
        {opTypes::Operand, "_a1", opSubTypes::Identifier},
        {opTypes::Operand, "[T].f", opSubTypes::Identifier},
        {opTypes::Function, "FE", opSubTypes::FE},
        {opTypes::Function, "fe", opSubTypes::FE},
        {opTypes::Function, "FT", opSubTypes::Table},
        {opTypes::Function, "FList", opSubTypes::Table},
        {opTypes::Function, "FTY", opSubTypes::Table},
        {opTypes::Function, "FGET", opSubTypes::Table},
        {opTypes::Function, "FGETV", opSubTypes::Table},
        {opTypes::Function, "FGETX", opSubTypes::Table},
        {opTypes::Function, "FMIN", opSubTypes::Table},
        {opTypes::Function, "FMAX", opSubTypes::Table},
        {opTypes::Function, "FINTER", opSubTypes::Table},
        {opTypes::Function, "FSUM", opSubTypes::None},
        {opTypes::Function, "FTX", opSubTypes::None},
        {opTypes::Operator, "FE", opSubTypes::None},
        {opTypes::Group, "0", opSubTypes::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A leading quote makes a literal even when unclosed, and so do digits. A letter, an
        // underscore or a bracket makes an identifier. Function sub-kinds follow whole names: "fe"
        // matches FE regardless of case, while "FTX" is not "FT". An operator or a group with the
        // same text gets None.
        EXPECT_EQ(clsOper(c.kind, 0, 0, c.text).SubKind(), c.sub);
    }
}

TEST(clsOper, CountEntitiesByKindAndSubKind) {
    const clsFormula formula("FE('K') + FT(a, 'b') * 2 + FGET(x) + fe(y) - FSUM((z))", true);
    const clsOper& root = formula.Root();
    // In tree form the root holds a single child, the whole expression.
    ASSERT_EQ(root.Count(), 1);
    const struct {
        opTypes kind;
        opSubTypes sub;
        int count;
    } cases[] = {
        {opTypes::Function, opSubTypes::None, 5},   {opTypes::Function, opSubTypes::Table, 2},
        {opTypes::Function, opSubTypes::FE, 2},     {opTypes::Operand, opSubTypes::None, 7},
        {opTypes::Operand, opSubTypes::Literal, 3}, {opTypes::Operand, opSubTypes::Identifier, 4},
        {opTypes::Operator, opSubTypes::None, 5},   {opTypes::Operator, opSubTypes::Literal, 0},
        {opTypes::Group, opSubTypes::None, 1},      {opTypes::Tree, opSubTypes::None, 1},
    };
    for (const auto& c : cases) {
        // Kind times ten plus sub-kind names each case by one number in the failure trace.
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.sub));
        EXPECT_EQ(root.CountEntities(c.kind, c.sub), c.count);
    }
    // A subtree counts itself and what is below it.
    const clsOper& ft = *Top(formula).GetItem(0)->GetItem(0)->GetItem(0)->GetItem(1)->GetItem(0);
    EXPECT_EQ(ft.Text(), "FT");
    EXPECT_EQ(ft.CountEntities(opTypes::Function, opSubTypes::Table), 1);
    // The two operands below FT are a and 'b'.
    EXPECT_EQ(ft.CountEntities(opTypes::Operand, opSubTypes::None), 2);
}

TEST(clsOper, TreeDepth) {
    const struct {
        const char* formula;
        int depth;
    } cases[] = {{"a", 1},   {"F()", 1},       {"a + b", 2},
                 {"(a)", 2}, {"a + b * 2", 3}, {"F(a, G(H(b)))", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // A leaf and a function without arguments both count 1. A group adds a level, so "(a)"
        // counts 2. F, G, H and b give 4.
        EXPECT_EQ(Top(clsFormula(c.formula, true)).GetTreeDepth(), c.depth);
    }
}

TEST(clsOper, ParametersTurnInnerCommasIntoBlanks) {
    const clsFormula formula("a + b * 2", true);
    // Each child is followed by ", ". The child b * 2 writes its own parameters "b, 2" with the
    // comma turned into a blank, which leaves two blanks.
    EXPECT_EQ(Top(formula).Parameters(false), "a, b  2, ");
    EXPECT_EQ(Top(formula).GetItem(0)->Parameters(false), "a, ");
    // With true, the function's entry "FE_K" comes before its argument; with false only the
    // argument is listed.
    EXPECT_EQ(Top(clsFormula("FE('K')", true)).Parameters(true), "FE_K, 'K', ");
    EXPECT_EQ(Top(clsFormula("FE('K')", true)).Parameters(false), "'K', ");
}

}  // namespace
