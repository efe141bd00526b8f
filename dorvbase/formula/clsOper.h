// clsOper.h
// One node of an analysed formula: an operand, an operator, a function call or a group,
// owning its children (the collection's items). The archive library reads from a tree of
// them which fields, variables and notes a formula names; see clsFormula.
#pragma once

#include <cstdint>

#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsOper : public clsPCollection<clsOper> {
public:
    enum class opTypes : std::int32_t {
        Group = 0,     // opened by a parenthesis without a name before it; text "0"
        Tree = 1,      // a formula's root once it holds the tree
        Operand = 2,   // a name, number or quoted literal (quotes kept)
        Operator = 3,  // one or two operator characters, or AND / OR
        Function = 4,  // a call, text = its name; also a root holding the flat list
    };
    // Finer kinds for CountEntities.
    enum class opSubTypes : std::int32_t {
        None = 0,        // any kind: every node of the kind counts
        Table = 1,       // the table and sheet functions FT, FLIST, FTY, FGET, FGETV, ...
        Identifier = 2,  // an operand that is not a literal
        Literal = 3,     // an operand starting with a quote or a digit
        FE = 4,          // the function FE
    };

    // Construction. A node owns its children; a copy copies them, recursively.
    clsOper() = default;
    clsOper(opTypes kind, int parameters, int precedence, const clsString& text);
    clsOper(opTypes kind, int parameters, int precedence, const char* text, int length);
    clsOper(const clsOper& other);
    clsOper& operator=(const clsOper&) = delete;
    ~clsOper() override = default;

    // Reading
    opTypes Kind() const { return kind_; }
    void SetKind(opTypes kind) { kind_ = kind; }
    int ParameterCount() const { return parameters_; }
    void AddParameter() { ++parameters_; }
    int Precedence() const { return precedence_; }
    const clsString& Text() const { return text_; }
    // Operands: Literal or Identifier; functions: FE, Table or None; other kinds None.
    opSubTypes SubKind() const;

    // Names below this node, each followed by ", ". With rewrite, FE('x'), FNOTA('x'),
    // FVAR('x') and FVAROK('x') name FE_x, NOTA_x, x and x.
    clsString Parameters(bool rewrite) const;
    // Nodes of this subtree (this one included) of the kind, and of the sub-kind unless None.
    int CountEntities(opTypes kind, opSubTypes sub) const;
    // 1 for a node without children, else 1 + the deepest child's depth.
    int GetTreeDepth() const;
    // A tree is not turned back into text: always "***error***".
    clsString GetExpression() const { return clsString("***error***"); }

private:
    opTypes kind_ = opTypes::Group;
    int parameters_ = 0;  // children the node takes when the tree is built
    int precedence_ = 0;
    clsString text_;
};

}  // namespace dorvbase
