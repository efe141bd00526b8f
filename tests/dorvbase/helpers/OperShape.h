// OperShape.h
// Test helper: a formula node written in one line as its text with its children in
// parentheses, "+(a, *(b, 2))"; a function shows its parentheses even without children.
#pragma once

#include <string>

#include "dorvbase/formula/clsOper.h"

inline std::string Shape(const dorvbase::clsOper& node) {
    std::string shape(node.Text().c_str());
    const bool function = node.Kind() == dorvbase::clsOper::opTypes::Function;
    if (node.Count() == 0) return function ? shape + "()" : shape;
    shape += "(";
    for (int i = 0; i < node.Count(); ++i)
        shape.append(i > 0 ? ", " : "").append(Shape(*node.GetItem(i)));
    return shape + ")";
}

// The children of a formula's root, blank-separated: the postfix list or the tree.
inline std::string ListShape(const dorvbase::clsOper& root) {
    std::string shape;
    for (int i = 0; i < root.Count(); ++i)
        shape.append(i > 0 ? " " : "").append(Shape(*root.GetItem(i)));
    return shape;
}
