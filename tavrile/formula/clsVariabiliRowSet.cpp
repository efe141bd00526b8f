// clsVariabiliRowSet.cpp
// The bound row set's side of a variable scope: its columns answer as variables, each with
// its value in the row set's current row, in the column's kind.
#include "tavrile/formula/clsVariabili.h"

#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

int clsVariabili::FieldCount() const {
    return rowSet_ ? rowSet_->TableInfo().GetFieldsCount() : 0;
}

int clsVariabili::FieldColumn(const char* name, int length) const {
    return rowSet_ ? rowSet_->GetLocalFieldColumn(clsString(name, length)) : -1;
}

clsString clsVariabili::FieldName(int column) const {
    return rowSet_ ? rowSet_->TableInfo().GetFieldName(column) : clsString();
}

void clsVariabili::FieldValue(int column, clsOperando& out) const {
    if (rowSet_)
        rowSet_->ReadRowVariable(column, clsRowSet::kCurrentRow, out);
    else
        out.SetText("", 0);
}

clsString clsVariabili::TableName() const {
    return rowSet_ ? rowSet_->GetTableName() : clsString();
}

}  // namespace tavrile
