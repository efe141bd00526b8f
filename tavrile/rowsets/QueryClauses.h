// QueryClauses.h
// Cleaning a statement of the query language and splitting it into its clauses, shared by the
// statements and the joins: each statement kind cuts its text at a fixed sequence of keywords.
#pragma once

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

inline constexpr const char* kSelectKeywords[] = {"select ", "from ", "where ", "order by ",
                                                  "having "};

// The end of the section that opens at text[i] and passes the cleaning unchanged: a text in
// single or double quotes, or a formula in braces (nested braces and quoted texts inside it);
// an unclosed one runs to the end. i itself when no section opens there.
int ProtectedEnd(const dorvbase::clsString& text, int i);

// statement cleaned for splitting: outside protected sections a TAB, CR or LF reads as a
// blank, and a run of blanks stays, as one blank, only between two letters or digits; so the
// ends are trimmed and a cleaned statement cleans to itself. "select a, b from T where x = 1"
// becomes "select a,b from T where x=1", "where Qty\n>1" becomes "where Qty>1", while 'a  b',
// "a  b" and {T.L and -1} keep their blanks.
dorvbase::clsString CleanStatement(const dorvbase::clsString& statement);

// Adds to out, as clsStrings::AddText adds parts in ssOnlyValue mode, the parts of text between
// the separators sep outside protected sections and parentheses: a sep inside single or double
// quotes, braces or parentheses does not split ("X=MIN(X,2),Y=1" is two parts). Empty parts at the
// start or between separators are added, none after a final sep. Returns the count.
int SplitOutsideProtected(const dorvbase::clsString& text, char sep, dorvbase::clsStrings& out);

// Cuts statement at the keywords, each searched (case ignored, outside ' and " quotes) after
// the end of the last one found; one not found is skipped, so a keyword out of order stays in
// the clause before it. Appends one entry per keyword found, keyed by it, holding the text up
// to the next keyword found (or the end); text before the first is dropped. Returns the count.
int SplitClauses(const dorvbase::clsString& statement, const char* const* keywords, int count,
                 dorvbase::clsStrings& out);
template <int N>
int SplitClauses(const dorvbase::clsString& statement, const char* const (&keywords)[N],
                 dorvbase::clsStrings& out) {
    return SplitClauses(statement, keywords, N, out);
}

// The first clause under keyword with its blanks trimmed; empty when there is none.
dorvbase::clsString Clause(const dorvbase::clsStrings& clauses, const char* keyword);

// first: text up to the first blank; rest: the text after it, trimmed.
void SplitFirstWord(const dorvbase::clsString& text, dorvbase::clsString& first,
                    dorvbase::clsString& rest);

}  // namespace tavrile
