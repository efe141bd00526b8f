// clsSqlRowSet.cpp
// Normalising a statement and choosing the statement kind by its first letter.
#include "tavrile/rowsets/clsSqlRowSet.h"

#include <cstring>

#include "tavrile/rowsets/QueryClauses.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The cleaning joins "where" or "having" to a condition that opens with a bracket, quote,
// brace, sign or "!" ("where(Qty>1)"). A blank goes back after such a keyword outside quotes
// and braces, so that the statement kept reads as written.
void RestoreBlankAfterConditionKeywords(clsString& text) {
    for (int i = 0; i < text.Length(); ++i) {
        const int end = ProtectedEnd(text, i);
        if (end > i) {
            i = end - 1;
            continue;
        }
        for (const char* keyword : {"where", "having"}) {
            const int after = i + static_cast<int>(std::strlen(keyword));
            if (after < text.Length() && text[after] != ' ' && KeywordAt(text, i, keyword))
                text.Insert(after, " ");
        }
    }
}

}  // namespace

int clsSqlRowSet::Execute(const clsString& statement, bool&, bool firstOnly) {
    // 1. Line breaks and needless blanks outside quotes and braces go, the ends are trimmed.
    if (statement.IsEmpty()) return Refuse("an empty statement");
    // Every failure is told after the statement as written.
    const StatementText told(*this, statement);
    clsString text = CleanStatement(statement);
    // 2. "select*from" lost its blanks around the star.
    if (text.Is("select*", dorvbase::scStartsWith)) {
        text.Insert(7, " ");
        text.Insert(6, " ");
    }
    RestoreBlankAfterConditionKeywords(text);
    // 3. The first letter chooses.
    switch (text.GetFirst() | 0x20) {
        case 'd': return ExecuteDelete(text);
        case 'i': return ExecuteInsertInto(text);
        case 's': return ExecuteSelect(text, false, firstOnly);
        case 'u': return ExecuteUpdate(text);
        default:
            return Refuse("no select, update, delete or insert");
    }
}

}  // namespace tavrile
