// clsFormula.h
// The formula analyser: reads a formula text without evaluating it, into a postfix list of
// nodes and from that a tree, and lists the names the formula refers to (fields, variables,
// notes). It has its own small tokeniser and precedences, apart from the evaluator's.
//
//   clsFormula formula("a + b * 2", true);   // tree: + over a and *(b, 2)
//   clsStrings names;
//   formula.GetParameters(names, true);      // a, b, 2
#pragma once

#include "dorvbase/formula/clsOper.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace dorvbase {

class clsFormula {
public:
    // Levels of tree built at most, so that no walk over a tree runs out of stack; past them
    // the remaining nodes stay in the list, and their names still count.
    static constexpr int kMaxTreeDepth = 1000;

    clsFormula(const clsString& formula, bool buildTree) { Parse(formula, buildTree); }

    // Analysing
    // Drops the previous nodes and reads the formula into the root's postfix list; with
    // buildTree it then builds the tree. Reports no errors: any text gives some list.
    void Parse(const clsString& formula, bool buildTree);
    // The last node of the list takes its children (PopParameters) and stays as the top of
    // the tree; nodes that nothing consumed stay before it. Marks the root Tree.
    void CreateTree();
    // Gives node its parameter count of children, taken from the end of the root's list (each
    // with its own children first) in text order; stops early when the list runs out or
    // the tree below node would pass kMaxTreeDepth levels.
    void PopParameters(clsOper* node) { PopParameters(node, 1); }

    // Names
    // Adds every name of the formula (see clsOper::Parameters) under itself as key, once
    // whatever its case; quoted literals are left out. The list is not cleared first.
    // Returns the list's count.
    int GetParameters(clsStrings& names, bool rewrite) const;

    // The postfix list while the root is Function, the tree's top last once it is Tree.
    const clsOper& Root() const { return root_; }

private:
    // PopParameters for a node at level depth (1 for the top); false once a node at
    // kMaxTreeDepth would take children: nothing more is taken from the list then.
    bool PopParameters(clsOper* node, int depth);

    clsOper root_;  // owns every node
};

}  // namespace dorvbase
