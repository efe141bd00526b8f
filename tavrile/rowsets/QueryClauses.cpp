// QueryClauses.cpp
// Clauses of a statement, keyed by the keyword that opens them.
#include "tavrile/rowsets/QueryClauses.h"

#include "dorvbase/collections/clsC.h"

namespace tavrile {

using dorvbase::clsString;

int SplitClauses(const clsString& statement, const char* const* keywords, int count,
                 dorvbase::clsStrings& out) {
    dorvbase::clsCStrings list;
    for (int i = 0; i < count; ++i) list.cAdd(clsString(keywords[i]), 1);
    return statement.TokenDelimiters(list, out);
}

clsString Clause(const dorvbase::clsStrings& clauses, const char* keyword) {
    clsString text = clauses.GetString(clsString(keyword));
    text.Trim();
    return text;
}

void SplitFirstWord(const clsString& text, clsString& first, clsString& rest) {
    const int blank = text.FindChar(' ');
    first = blank < 0 ? text : text.xLeft(blank);
    rest = blank < 0 ? clsString() : text.xMid(blank + 1);
    rest.Trim();
}

}  // namespace tavrile
