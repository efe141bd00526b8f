// clsSqlRowSet.cpp
// Normalising a statement and choosing the statement kind by its first letter.
#include "tavrile/rowsets/clsSqlRowSet.h"

namespace tavrile {

using dorvbase::clsString;

int clsSqlRowSet::Execute(const clsString& statement, bool&, bool firstOnly) {
    // 1, 2. Line breaks and needless blanks outside quotes go, the ends are trimmed.
    if (statement.IsEmpty()) return -1;
    clsString text;
    text.Set(statement, 1 | 2 | 4);
    // 3. "select*from" lost its blanks around the star, "select@0,X" the one before the
    // "@" of a value-column alias.
    if (text.Is("select*", dorvbase::scStartsWith)) {
        text.Insert(7, " ");
        text.Insert(6, " ");
    } else if (text.Is("select@", dorvbase::scStartsWith)) {
        text.Insert(6, " ");
    }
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
