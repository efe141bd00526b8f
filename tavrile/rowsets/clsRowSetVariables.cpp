// clsRowSetVariables.cpp
// A row as variables of the formula language, in the current user's scope.
#include "tavrile/rowsets/clsRowSet.h"

#include <charconv>

#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// prefix qualified ("T" gives "T.", ".x" and "" stay as they are) and joined to field, written
// into name, whose buffer is reused.
const clsString& QualifiedName(clsString& name, const clsString& prefix, const char* field) {
    name = prefix;
    if (!prefix.IsEmpty() && prefix.GetFirst() != '.') name += ".";
    name += field;
    return name;
}

}  // namespace

// The name and value buffers are members, so that publishing the next row of the same columns
// overwrites the variables in place and allocates only the cells' texts.
int clsRowSet::AddVariables(const clsString& prefix, int row) {
    clsUser* user = archive_->GetCurrentUser();
    if (!user) return -1;
    const int columns = GetFieldsCount();
    // 1. The row index, the cursor's for kCurrentRow.
    char digits[16];
    const char* end =
        std::to_chars(digits, digits + sizeof digits, row == kCurrentRow ? currentRow_ : row).ptr;
    variableValue_.SetText(digits, static_cast<int>(end - digits));
    user->AggiungiVariabile(QualifiedName(variableName_, prefix, "$ROW_INDEX"), variableValue_);
    // 2. Every column but the formulas, as text; a missing row gives empty texts.
    for (int column = 0; column < columns; ++column) {
        if (tableInfo_.GetFieldTypeByColumn(column) == '=') continue;
        variableValue_ = GetTextFieldByColumn(column, row, -1);
        const clsString* field = tableInfo_.fieldNames.GetItem(column);
        user->AggiungiVariabile(QualifiedName(variableName_, prefix, field ? field->c_str() : ""),
                                variableValue_);
    }
    return columns;
}

}  // namespace tavrile
