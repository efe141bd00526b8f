// QueryClauses.h
// Splitting a statement of the query language into its clauses, shared by the statements and
// the joins: each statement kind cuts its text at a fixed sequence of keywords.
#pragma once

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

inline constexpr const char* kSelectKeywords[] = {"select ", "from ", "where ", "order by ",
                                                  "having "};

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
