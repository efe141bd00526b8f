// clsSqlRowSet.cpp
// Normalising a statement and choosing the statement kind by its first letter.
#include "tavrile/rowsets/clsSqlRowSet.h"

#include <cctype>
#include <cstring>

#include "dorvbase/text/Ascii.h"
#include "tavrile/rowsets/QueryClauses.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The cleaning keeps a blank only between two letters or digits, so "select @0,X" and
// "where @0='G'" lose the blank before a field named by its "@" alias and the keyword is no
// longer found. A blank goes back between a letter or digit and an "@" outside quotes and
// braces.
void RestoreBlanksBeforeAliases(clsString& text) {
    for (int i = 0; i < text.Length(); ++i) {
        const int end = ProtectedEnd(text, i);
        if (end > i) {
            i = end - 1;
            continue;
        }
        const unsigned char before = i > 0 ? static_cast<unsigned char>(text[i - 1]) : 0;
        if (text[i] == '@' && std::isalnum(before)) text.Insert(i++, " ");
    }
}

bool IsNameChar(char c) {
    return dorvbase::IsAsciiAlnum(c) || c == '_';
}

// Whether the lower-case word stands at text + i in any case.
bool IsWordAt(const clsString& text, int i, const char* word) {
    for (int k = 0; word[k] != 0; ++k)
        if ((text[i + k] | 0x20) != word[k]) return false;
    return true;
}

// The same cleaning joins "where" or "having" to a condition that opens with a bracket,
// quote, brace, sign or "!" ("where(Qty>1)"), and the clause is lost. A blank goes back
// after such a keyword outside quotes and braces.
void RestoreBlankAfterConditionKeywords(clsString& text) {
    for (int i = 0; i < text.Length(); ++i) {
        const int end = ProtectedEnd(text, i);
        if (end > i) {
            i = end - 1;
            continue;
        }
        if (i > 0 && IsNameChar(text[i - 1])) continue;
        for (const char* keyword : {"where", "having"}) {
            const int length = static_cast<int>(std::strlen(keyword));
            if (i + length >= text.Length()) continue;
            const char after = text[i + length];
            if (after != ' ' && !IsNameChar(after) && IsWordAt(text, i, keyword))
                text.Insert(i + length, " ");
        }
    }
}

}  // namespace

int clsSqlRowSet::Execute(const clsString& statement, bool&, bool firstOnly) {
    // 1. Line breaks and needless blanks outside quotes and braces go, the ends are trimmed.
    if (statement.IsEmpty()) return Refuse("an empty statement");
    clsString text = CleanStatement(statement);
    // 2. "select*from" lost its blanks around the star.
    if (text.Is("select*", dorvbase::scStartsWith)) {
        text.Insert(7, " ");
        text.Insert(6, " ");
    }
    RestoreBlanksBeforeAliases(text);
    RestoreBlankAfterConditionKeywords(text);
    // 3. The first letter chooses.
    switch (text.GetFirst() | 0x20) {
        case 'd': return ExecuteDelete(text);
        case 'i': return ExecuteInsertInto(text);
        case 's': return ExecuteSelect(text, false, firstOnly);
        case 'u': return ExecuteUpdate(text);
        default:
            return Refuse(text + ": no select, update, delete or insert");
    }
}

}  // namespace tavrile
