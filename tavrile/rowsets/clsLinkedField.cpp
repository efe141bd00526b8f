// clsLinkedField.cpp
// Parsing a definition item, and reloading the cache from the value list or from a query of
// the lookup table run through the archive's handles.
#include "tavrile/rowsets/clsLinkedField.h"

#include "dorvbase/collections/clsC.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

clsLinkedField::clsLinkedField(clsRowSet* rowSet, const clsString& item) : rowSet_(rowSet) {
    // The local field; an item without "=" is nothing else.
    const int equals = item.FindChar('=');
    if (equals < 0) {
        localField_ = item;
        return;
    }
    localField_ = item.xLeft(equals);
    // The list form.
    if (item[equals + 1] == '|') {
        // After "=|", the list itself: pieces parted by "|", each a key and, after ":", a text,
        // both in single quotes.
        valueList_ = item.xMid(equals + 2);
        return;
    }
    // Table.KeyField?Condition:DescField, up to a ",".
    int pos = equals + 1;
    table_ = item.Token('.', pos);
    const clsString keyPart = item.Token(':', pos);
    const int question = keyPart.FindChar('?');
    keyField_ = question < 0 ? keyPart : keyPart.xLeft(question);
    if (question >= 0) condition_ = keyPart.xMid(question + 1);
    descField_ = item.Token(',', pos);
}

// No list and no condition are set, so Reload always queries the table with no where clause.
clsLinkedField::clsLinkedField(clsRowSet* rowSet, const clsString& local, const clsString& table,
                               const clsString& keyField, const clsString& descField)
    : rowSet_(rowSet),
      localField_(local),
      table_(table),
      keyField_(keyField),
      descField_(descField) {}

int clsLinkedField::Reload(int row) {
    // The cache is filled again from scratch.
    loaded_ = false;
    cache_.Clear(true);
    // From the fixed list or from the linked table.
    if (!valueList_.IsEmpty())
        ReloadList();
    else
        ReloadQuery(row);
    // The count of pairs now cached, 0 when the query could not run.
    return cache_.Count();
}

void clsLinkedField::ReloadList() {
    const dorvbase::clsCStrings pieces(valueList_, '|');
    for (int i = 0; i < pieces.Count(); ++i) {
        const clsString& piece = *pieces[i];
        int pos = 0;
        const clsString key = piece.TokenDelimited('\'', pos);
        // A piece without ":" gets an empty text for its key.
        if (pos >= 0) pos = piece.FindChar(':', pos);
        const clsString text = pos >= 0 ? piece.TokenDelimited('\'', pos) : clsString();
        cache_.AddString(key, text, false, false);
    }
    loaded_ = true;
}

clsString clsLinkedField::WhereText(int row) const {
    clsArchivio* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
    clsUser* user = archive ? archive->GetCurrentUser() : nullptr;
    const int n = condition_.Length();
    clsString where;
    for (int i = 0; i < n;) {
        // Each parameter sits between two "#" marks and is replaced by a value; the text around it
        // is copied as written.
        const int open = condition_.FindChar('#', i);
        if (open < 0) {
            where += condition_.xMid(i);
            break;
        }
        where += condition_.xMid(i, open - i);
        int close = condition_.FindChar('#', open + 1);
        // A "#" never closed takes the rest of the condition as the parameter's name.
        if (close < 0) close = n;
        clsString parameter = condition_.xMid(open + 1, close - open - 1);
        parameter.Trim();
        // An empty parameter, as in "##", ends the where text there, and the rest of the condition
        // is dropped.
        if (parameter.IsEmpty()) break;
        i = close + 1;
        if (row == clsRowSet::kEof) {
            where += "=0";
            continue;
        }
        clsString value;
        if (parameter.GetFirst() == '@') {
            // Without a user, an "@" parameter adds nothing to the where text.
            if (!user) continue;
            value = user->RisolviStringa(parameter.xMid(1), false, false);
        } else if (rowSet_) {
            value = rowSet_->GetTextFieldByName(parameter, row, -1);
        }
        // A constant, never condition text: quoted, or inside the condition's own quotes.
        const clsString quoted = value.Quote('\'');
        // In Name='#N#' the condition's own quotes surround the parameter, so the quotes added by
        // Quote are dropped and the value sits in the condition's quotes.
        const bool inQuotes =
            open > 0 && condition_[open - 1] == '\'' && close < n && condition_[close + 1] == '\'';
        where += inQuotes ? quoted.xMid(1, quoted.Length() - 2) : quoted;
    }
    return where;
}

void clsLinkedField::ReloadQuery(int row) {
    clsArchivio* archive = rowSet_ ? rowSet_->GetArchive() : nullptr;
    if (!archive) return;
    // The rows of the linked table that pass the condition, ordered by description.
    const clsString where = WhereText(row);
    // With no condition: "select Code,Name from Items order by Name".
    clsString statement = clsString("select ") + keyField_ + "," + descField_ + " from " + table_;
    if (!where.IsEmpty()) statement += clsString(" where ") + where;
    statement += clsString(" order by ") + descField_;
    // A negative handle means the query did not run; the cache then stays empty and unloaded.
    const int handle = archive->SqlQuery(statement, clsString(), false);
    clsRowSet* result = handle >= 0 ? archive->GetRowSet(handle) : nullptr;
    if (!result) return;
    for (result->First(); !result->Eof(); result->Next())
        cache_.AddString(result->GetTextFieldByName(keyField_, clsRowSet::kCurrentRow, -1),
                         result->GetTextFieldByName(descField_, clsRowSet::kCurrentRow, -1), false,
                         false);
    // The handle is closed only after every row has been copied into the cache.
    archive->SqlClose(handle);
    loaded_ = true;
}

clsString clsLinkedField::GetValue(const clsString& key) {
    // A load made here has no row, so each parameter of the condition is replaced by "=0".
    if (!loaded_) Reload(clsRowSet::kEof);
    return cache_.GetString(key);
}

clsString clsLinkedField::GetKey(const clsString& description) {
    if (!loaded_) Reload(clsRowSet::kEof);
    // The lookup goes from a description back to its key, taking the first entry found that equals
    // it; the empty text when none does.
    const int found = cache_.SearchString(description, dorvbase::scEqual);
    return found < 0 ? clsString() : cache_.GetKeyAsString(found);
}

}  // namespace tavrile
