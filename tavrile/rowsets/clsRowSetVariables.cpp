// clsRowSetVariables.cpp
// A row as variables of the formula language, in the current user's scope.
#include "tavrile/rowsets/clsRowSet.h"

#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

int clsRowSet::AddVariables(const clsString& prefix, int row) {
    clsUser* user = archive_->GetCurrentUser();
    if (!user) return -1;
    // 1. The qualifier: "T" gives "T.", ".x" and "" stay as they are.
    const int columns = GetFieldsCount();
    const clsString qualifier =
        prefix.IsEmpty() || prefix.GetFirst() == '.' ? prefix : prefix + ".";
    // 2. The row index, the cursor's for kCurrentRow.
    user->AggiungiVariabile(qualifier + "$ROW_INDEX",
                            clsOperando(clsString(row == kCurrentRow ? currentRow_ : row, 0)));
    // 3. Every column but the formulas, as text; a missing row gives empty texts.
    for (int column = 0; column < columns; ++column)
        if (tableInfo_.GetFieldTypeByColumn(column) != '=')
            user->AggiungiVariabile(qualifier + tableInfo_.GetFieldName(column),
                                    clsOperando(GetTextFieldByColumn(column, row, -1)));
    return columns;
}

}  // namespace tavrile
