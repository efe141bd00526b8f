// clsSqlRowSet.cpp
// Normalising a statement and choosing the statement kind by its first letter.
#include "tavrile/rowsets/clsSqlRowSet.h"

#include <cctype>

#include "dorvbase/text/Ascii.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The cleaning keeps a blank only between two letters or digits, so "select @0,X" and
// "where @0='G'" lose the blank before a field named by its "@" alias and the keyword is no
// longer found. A blank goes back between a letter or digit and an "@" outside quotes.
void RestoreBlanksBeforeAliases(clsString& text) {
    bool quoted = false;
    for (int i = 1; i < text.Length(); ++i) {
        const char c = text[i];
        if (c == '\'') quoted = !quoted;
        const unsigned char before = static_cast<unsigned char>(text[i - 1]);
        if (!quoted && c == '@' && std::isalnum(before)) text.Insert(i++, " ");
    }
}

bool IsNameChar(char c) {
    return dorvbase::IsAsciiAlnum(c) || c == '_';
}

// Whether the word at text + i is "where" in any case.
bool IsWhereAt(const clsString& text, int i) {
    for (int k = 0; k < 5; ++k)
        if ((text[i + k] | 0x20) != "where"[k]) return false;
    return true;
}

// The same cleaning joins "where" to a condition that opens with a bracket, quote, sign or
// "!" ("where(Qty>1)"), and the clause is lost. A blank goes back after a "where" word
// outside quotes that is directly followed by such a character.
void RestoreBlankAfterWhere(clsString& text) {
    constexpr int kWhere = 5;  // letters of "where"
    char quote = 0;
    for (int i = 0; i + kWhere < text.Length(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        const char after = text[i + kWhere];
        if ((i == 0 || !IsNameChar(text[i - 1])) && after != ' ' && !IsNameChar(after) &&
            IsWhereAt(text, i))
            text.Insert(i + kWhere, " ");
    }
}

}  // namespace

int clsSqlRowSet::Execute(const clsString& statement, bool&, bool firstOnly) {
    // 1, 2. Line breaks and needless blanks outside quotes go, the ends are trimmed.
    if (statement.IsEmpty()) return -1;
    clsString text;
    text.Set(statement, 1 | 2 | 4);
    // 3. "select*from" lost its blanks around the star.
    if (text.Is("select*", dorvbase::scStartsWith)) {
        text.Insert(7, " ");
        text.Insert(6, " ");
    }
    RestoreBlanksBeforeAliases(text);
    RestoreBlankAfterWhere(text);
    // 4. The first letter chooses.
    switch (text.GetFirst() | 0x20) {
        case 'd': return ExecuteDelete(text);
        case 'i': return ExecuteInsertInto(text);
        case 's': return ExecuteSelect(text, false, firstOnly);
        case 'u': return ExecuteUpdate(text);
        default: return -1;
    }
}

}  // namespace tavrile
