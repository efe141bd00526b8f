// clsArchivioFacade.cpp
// Reading and writing a query result through its handle: each member forwards to the row
// set behind the handle, on its current row, and answers a bad handle with a fixed value.
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

// ---------------------------------------------------------------- navigation

bool clsArchivio::SqlBof(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Bof() : true;
}

bool clsArchivio::SqlEof(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Eof() : true;
}

int clsArchivio::SqlNext(int handle) {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->Next() : -1;
}

int clsArchivio::SqlFirst(int handle) const {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->First() : -1;
}

int clsArchivio::SqlRowCount(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetRowsCount() : -1;
}

int clsArchivio::SqlGetCurrentRow(int handle) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetCurrentRow() : -1;
}

int clsArchivio::SqlSetCurrentRow(int handle, int row) const {
    clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->SetCurrentRow(row) : -1;
}

// ---------------------------------------------------------------- getters

clsString clsArchivio::SqlGetTextFieldByName(int handle, const clsString& name, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetTextFieldByName(name, clsRowSet::kCurrentRow, element) : clsString();
}

clsString clsArchivio::SqlGetTextFieldByColumn(int handle, int column, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetTextFieldByColumn(column, clsRowSet::kCurrentRow, element)
                  : clsString();
}

int clsArchivio::SqlGetIntFieldByName(int handle, const clsString& name, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetIntFieldByName(name, clsRowSet::kCurrentRow, element) : 0;
}

int clsArchivio::SqlGetIntFieldByColumn(int handle, int column, int element) const {
    const clsRowSet* rowSet = Handle(handle);
    return rowSet ? rowSet->GetIntFieldByColumn(column, clsRowSet::kCurrentRow, element) : 0;
}

// ---------------------------------------------------------------- setters

void clsArchivio::SqlSetTextFieldByName(int handle, const clsString& name, const clsString& value,
                                        int element) {
    clsRowSet* rowSet = Handle(handle);
    if (!rowSet) return;
    modified_ = true;
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0) rowSet->SetTextFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetTextFieldByColumn(int handle, int column, const clsString& value,
                                          int element) {
    clsRowSet* rowSet = Handle(handle);
    if (!rowSet) return;
    modified_ = true;
    rowSet->SetTextFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetIntFieldByName(int handle, const clsString& name, int value, int element) {
    clsRowSet* rowSet = Handle(handle);
    if (!rowSet) return;
    modified_ = true;
    const int column = rowSet->GetLocalFieldColumn(name);
    if (column >= 0) rowSet->SetIntFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

void clsArchivio::SqlSetIntFieldByColumn(int handle, int column, int value, int element) {
    clsRowSet* rowSet = Handle(handle);
    if (!rowSet) return;
    modified_ = true;
    rowSet->SetIntFieldByColumn(column, value, clsRowSet::kCurrentRow, element);
}

}  // namespace tavrile
