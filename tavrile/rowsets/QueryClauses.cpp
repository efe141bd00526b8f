// QueryClauses.cpp
// A statement cleaned of needless blanks, and its clauses keyed by the keyword that opens them.
#include "tavrile/rowsets/QueryClauses.h"

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/Ascii.h"

namespace tavrile {

using dorvbase::clsString;

int ProtectedEnd(const clsString& text, int i) {
    const int n = text.Length();
    const char open = text[i];
    if (open == '\'' || open == '"') {
        // A doubled quote closes one section and opens the next.
        for (int k = i + 1; k < n; ++k)
            if (text[k] == open) return k + 1;
        return n;
    }
    if (open != '{') return i;
    int depth = 0;
    for (int k = i; k < n;) {
        const char c = text[k];
        if (c == '\'' || c == '"') {
            k = ProtectedEnd(text, k);
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth == 0) return k + 1;
        ++k;
    }
    return n;
}

int SplitOutsideProtected(const clsString& text, char sep, dorvbase::clsStrings& out) {
    const int n = text.Length();
    int start = 0;
    int depth = 0;  // of parentheses; a ")" without its "(" closes nothing
    for (int i = 0; i < n;) {
        if (const int end = ProtectedEnd(text, i); end != i) {
            i = end;
            continue;
        }
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && depth > 0) --depth;
        if (text[i] == sep && depth == 0) {
            out.AddString(clsString(text.c_str() + start, i - start));
            start = i + 1;
        }
        ++i;
    }
    if (start < n) out.AddString(clsString(text.c_str() + start, n - start));
    return out.Count();
}

clsString CleanStatement(const clsString& statement) {
    const int n = statement.Length();
    clsString out;
    out.Realloc(n + 1, false, false);
    for (int i = 0; i < n;) {
        const int end = ProtectedEnd(statement, i);
        if (end > i) {
            out.Add(statement.c_str() + i, end - i);
            i = end;
            continue;
        }
        const char c = statement[i++];
        if (!dorvbase::IsAsciiBlank(c)) {
            out.AddChar(c);
            continue;
        }
        // Of a run of blanks only the last can stand between two letters or digits.
        const char last = out.Length() > 0 ? out[out.Length() - 1] : 0;
        if (dorvbase::IsAsciiAlnum(last) && i < n && dorvbase::IsAsciiAlnum(statement[i]))
            out.AddChar(' ');
    }
    return out;
}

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
