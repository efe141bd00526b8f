// clsOper.cpp
// Formula tree nodes: construction and copy, sub-kinds, the names below a node, node counts
// and depth.
#include "dorvbase/formula/clsOper.h"

#include <algorithm>

#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

constexpr const char* kTableFunctions[] = {"FT",    "FLIST", "FTY",  "FGET",  "FGETV",
                                           "FGETX", "FMIN",  "FMAX", "FINTER"};

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// FE('x') names FE_x, FNOTA('x') NOTA_x, FVAR('x') and FVAROK('x') plain x: the prefix for
// the function, or null when it is none of them.
const char* RewritePrefix(const clsString& function) {
    if (function == "FE") return "FE_";
    if (function == "FNOTA") return "NOTA_";
    if (function == "FVAR" || function == "FVAROK") return "";
    return nullptr;
}

// The rewritten name of a function node followed by ", ", or empty when it has none: the
// first child must be an operand quoted with the same quote at both ends.
clsString RewrittenName(const clsOper& function) {
    const char* prefix = RewritePrefix(function.Text());
    const clsOper* first = function.GetItem(0);
    if (!prefix || !first || first->Kind() != clsOper::opTypes::Operand) return clsString();
    const clsString& quoted = first->Text();
    const int n = quoted.Length();
    if (n < 2 || !IsQuote(quoted[0]) || quoted[n - 1] != quoted[0]) return clsString();
    clsString name(prefix);
    name += quoted.xMid(1, n - 2);
    name += ", ";
    return name;
}

}  // namespace

clsOper::clsOper(opTypes kind, int parameters, int precedence, const clsString& text)
    : kind_(kind), parameters_(parameters), precedence_(precedence), text_(text) {}

clsOper::clsOper(opTypes kind, int parameters, int precedence, const char* text, int length)
    : kind_(kind), parameters_(parameters), precedence_(precedence), text_(text, length) {}

clsOper::clsOper(const clsOper& other)
    : clsPCollection<clsOper>(true),
      kind_(other.kind_),
      parameters_(other.parameters_),
      precedence_(other.precedence_),
      text_(other.text_) {
    clsPCollection<clsOper>::operator=(other);  // copies the children through this constructor
}

clsOper::opSubTypes clsOper::SubKind() const {
    if (kind_ == opTypes::Operand) {
        const char c = text_.GetFirst();
        return IsQuote(c) || IsAsciiDigit(c) ? opSubTypes::Literal : opSubTypes::Identifier;
    }
    if (kind_ != opTypes::Function) return opSubTypes::None;
    if (text_ == "FE") return opSubTypes::FE;
    for (const char* table : kTableFunctions)
        if (text_ == table) return opSubTypes::Table;
    return opSubTypes::None;
}

clsString clsOper::Parameters(bool rewrite) const {
    clsString names;
    if (kind_ == opTypes::Operand) {
        names = text_;
        names += ", ";
    } else if (rewrite && kind_ == opTypes::Function) {
        names = RewrittenName(*this);
    }
    for (int i = 0; i < Count(); ++i) {
        const clsOper* child = GetItem(i);
        if (!child) continue;
        clsString childNames = child->Parameters(rewrite);
        char* bytes = childNames.Buffer();
        if (bytes) std::replace(bytes, bytes + childNames.Length(), ',', ' ');
        names += childNames.Trim(' ');
        names += ", ";
    }
    return names;
}

int clsOper::CountEntities(opTypes kind, opSubTypes sub) const {
    int count = kind_ == kind && (sub == opSubTypes::None || SubKind() == sub) ? 1 : 0;
    for (int i = 0; i < Count(); ++i)
        if (const clsOper* child = GetItem(i)) count += child->CountEntities(kind, sub);
    return count;
}

int clsOper::GetTreeDepth() const {
    int deepest = 0;
    for (int i = 0; i < Count(); ++i)
        if (const clsOper* child = GetItem(i)) deepest = std::max(deepest, child->GetTreeDepth());
    return 1 + deepest;
}

}  // namespace dorvbase
