// clsArchivioRecords.cpp
// Records of one table selected by an int field: duplicating them (the copies optionally
// moved to another value and flagged), listing their ids, and printing the lookups of their
// linked fields. Each opens its selection through a handle and closes it before returning.
#include "tavrile/archive/clsArchivio.h"

#include <iostream>

namespace tavrile {

using dorvbase::clsString;

namespace {

clsString Selection(const clsString& table, const clsString& field, int value) {
    return "select * from " + table + " where " + field + "=" + clsString(value, 0);
}

}  // namespace

int clsArchivio::DuplicateRecords(const clsString& table, const clsString& field, int fromValue,
                                  int toValue, const clsString& idField, dorvbase::clsCInts& newIds,
                                  const clsString& flagField, int flagValue, bool temporary) {
    // The selected rows; no new ids without them.
    newIds.Clear(true, false);
    const int handle = SqlQuery(Selection(table, field, fromValue), clsString(), false);
    clsRowSet* result = Handle(handle);
    if (!result) return 0;
    // Only the rows selected at the start: the copies join the result behind them.
    const int selected = result->GetRowsCount();
    for (int r = 0; r < selected; ++r) {
        const int copy = result->DuplicateRow(r, temporary);
        if (copy < 0) continue;
        newIds.cAdd(result->GetIntFieldByName(idField, clsRowSet::kCurrentRow, -1), 1);
        if (fromValue != toValue) {
            const int cursor = result->GetCurrentRow();
            if (result->SetCurrentRow(copy) == copy) {
                modified_ = true;
                if (result->HasField(field))
                    result->SetIntFieldByName(field, toValue, clsRowSet::kCurrentRow, -1);
            }
            result->SetCurrentRow(cursor);
        }
        if (flagValue != 0 && !flagField.IsEmpty())
            SqlSetIntFieldByNameRow(handle, copy, flagField, flagValue, -1);
    }
    SqlClose(handle);
    return newIds.Count();
}

int clsArchivio::DuplicateRecord(const clsString& table, const clsString& field, int value,
                                 const clsString& flagField, int flagValue, bool temporary) {
    dorvbase::clsCInts ids;
    DuplicateRecords(table, field, value, value, field, ids, flagField, flagValue, temporary);
    const int* first = ids.GetItem(0);
    return first ? *first : -1;
}

int clsArchivio::ListRecords(const clsString& table, const clsString& field, int value,
                             const clsString& idField, dorvbase::clsCInts& ids,
                             const clsString& orderBy) {
    ids.Clear(true, false);
    clsString statement = Selection(table, field, value);
    if (!orderBy.IsEmpty()) statement += " order by " + orderBy;
    const int handle = SqlQuery(statement, clsString(), false);
    clsRowSet* result = Handle(handle);
    if (!result) return 0;
    for (; !result->Eof(); result->Next())
        ids.cAdd(result->GetIntFieldByName(idField, clsRowSet::kCurrentRow, -1), 1);
    SqlClose(handle);
    return ids.Count();
}

int clsArchivio::DuplicateRecordWithChilds(const clsString& table, const clsString& field,
                                           int value) {
    const int handle = SqlQuery(Selection(table, field, value), clsString(), false);
    clsRowSet* result = Handle(handle);
    if (!result) return 0;
    const clsString links = result->GetLinkedFields();
    for (; !result->Eof() && !links.IsEmpty(); result->Next()) {
        // Each part reads local=Table.Key:Description; a table "|..." is a value list.
        for (int pos = 0; pos >= 0;) {
            const clsString part = links.Token(',', pos, true);
            int at = 0;
            const clsString local = part.Token('=', at);
            const clsString target = at < 0 ? clsString() : part.Token('.', at);
            if (target.GetFirst() == '|') continue;
            clsString key = at < 0 ? clsString() : part.Token(':', at);
            const int question = key.FindChar('?');
            if (question >= 0) key = key.xLeft(question);
            std::cout << "field: " << local.c_str() << '\n' << std::flush;
            std::cout << "table: " << target.c_str() << '\n' << std::flush;
            std::cout << "key: " << key.c_str() << '\n' << std::flush;
        }
    }
    SqlClose(handle);
    return 0;
}

}  // namespace tavrile
