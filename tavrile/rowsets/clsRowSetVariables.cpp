// clsRowSetVariables.cpp
// A row as variables of the formula language, in the current user's scope.
#include "tavrile/rowsets/clsRowSet.h"

#include <cstring>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/FormulaValue.h"
#include "tavrile/fields/clsRowLetters.h"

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

// A formula's name among the names QualifiedName writes of prefix and a row's fields, found
// as clsString::Is compares names (ASCII case ignored, each up to its first NUL) without
// writing them: a formula binds its names at each computation.
class QualifiedKey {
public:
    QualifiedKey(const clsString& key, const clsString& prefix)
        : name_(key.c_str()), length_(strnlen(name_, static_cast<std::size_t>(key.Length()))) {
        const std::size_t head = strnlen(prefix.c_str(), static_cast<std::size_t>(prefix.Length()));
        cut_ = head < static_cast<std::size_t>(prefix.Length());  // a NUL ends the name there
        const std::size_t dot = !cut_ && !prefix.IsEmpty() && prefix.GetFirst() != '.' ? 1 : 0;
        start_ = head + dot;
        prefixed_ = length_ >= start_ &&
                    dorvbase::StrCmpI(name_, prefix.c_str(), static_cast<int>(head)) == 0 &&
                    (dot == 0 || name_[head] == '.');
    }

    // Whether the name is QualifiedName(prefix, field).
    bool Names(const char* field) const {
        if (!prefixed_) return false;
        const std::size_t tail = cut_ ? 0 : std::strlen(field);
        return length_ == start_ + tail &&
               dorvbase::StrCmpI(name_ + start_, field, static_cast<int>(tail)) == 0;
    }

private:
    const char* name_;
    std::size_t length_;     // up to its first NUL
    std::size_t start_ = 0;  // where the field's part begins
    bool cut_ = false;       // the prefix holds a NUL: no field's part
    bool prefixed_ = false;  // the name begins as the prefix's names do
};

bool IsNameChar(char c) {
    return dorvbase::IsAsciiAlnum(c) || c == '_' || c == '.' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Whether formula names name: a match outside quotes, case ignored, that no name character
// continues on either side.
bool Names(const clsString& formula, const clsString& name) {
    if (name.IsEmpty()) return false;
    for (int at = 0; (at = formula.FindStringQ(name, at, '\'', '"')) >= 0; ++at) {
        const bool starts = at == 0 || !IsNameChar(formula[at - 1]);
        if (starts && !IsNameChar(formula[at + name.Length()])) return true;
    }
    return false;
}

}  // namespace

int clsRowSet::AddVariables(const clsString& prefix, int row) {
    return AddVariables(prefix, row, clsString::sEmpty);
}

// The name and value buffers are members, so that publishing the next row of the same columns
// overwrites the variables in place and allocates only the cells' texts.
int clsRowSet::AddVariables(const clsString& prefix, int row, const clsString& formula) {
    clsUser* user = archive_->GetCurrentUser();
    if (!user) return -1;
    const int columns = GetFieldsCount();
    // 1. The row index as a number, the cursor's for kCurrentRow.
    variableValue_ = row == kCurrentRow ? currentRow_ : row;
    user->AggiungiVariabile(QualifiedName(variableName_, prefix, "$ROW_INDEX"), variableValue_);
    // 2. Every column in its kind (ReadRowVariable), a formula column only when the formula
    // names it; a missing row gives empty texts.
    for (int column = 0; column < columns; ++column) {
        const clsString* field = tableInfo_.fieldNames.GetItem(column);
        const char* name = field ? field->c_str() : "";
        if (!Publishes(column, QualifiedName(variableName_, prefix, name), formula)) continue;
        // A formula cell computes its value with these buffers: the name is made after.
        ReadRowVariable(column, row, variableValue_);
        user->AggiungiVariabile(QualifiedName(variableName_, prefix, name), variableValue_);
    }
    return columns;
}

bool clsRowSet::Publishes(int column, const clsString& name, const clsString& formula) const {
    return tableInfo_.GetFieldTypeByColumn(column) != '=' ||
           (!formula.IsEmpty() && Names(formula, name));
}

void clsRowSet::ListVariables(const clsString& prefix, const clsString& formula,
                              std::vector<clsString>& names) const {
    clsString name;
    names.push_back(QualifiedName(name, prefix, "$ROW_INDEX"));
    for (int column = 0; column < GetFieldsCount(); ++column) {
        const clsString* field = tableInfo_.fieldNames.GetItem(column);
        QualifiedName(name, prefix, field ? field->c_str() : "");
        if (Publishes(column, name, formula)) names.push_back(name);
    }
}

void clsRowSet::ReadRowVariable(int column, int row, clsOperando& out) const {
    const clsRow* found = column >= 0 ? Row(row) : nullptr;
    const clsField* cell = found ? found->GetFieldByColumn(column) : nullptr;
    if (!cell) {
        out.SetText("", 0);
        return;
    }
    char letter = clsRowLetters::Letter(*found, column);
    if (!letter) letter = LetterOf(*cell);
    ReadFormulaValue(*cell, letter, IsScalarLetter(letter) ? 0 : TestIndex(column, -1), out);
}

void clsRowSet::BindRowVariables(const clsString& prefix, clsCompiledFormula& compiled) {
    const int columns = GetFieldsCount();
    for (int i = 0; i < compiled.StepCount(); ++i) {
        if (!compiled.IsNamed(i)) continue;
        // The variable AddVariables would have defined last under the name looked up.
        const QualifiedKey key(compiled.GetStep(i).name, prefix);
        int bound = key.Names("$ROW_INDEX") ? -1 : clsCompiledFormula::kUnbound;
        for (int column = 0; column < columns; ++column) {
            const clsString* field = tableInfo_.fieldNames.GetItem(column);
            if (key.Names(field ? field->c_str() : "")) bound = column;
        }
        compiled.BindToRow(i, bound);
    }
}

std::shared_ptr<clsCompiledFormula> clsRowSet::FormulaRecording(const clsString& formula) {
    std::shared_ptr<clsCompiledFormula>& recording = formulaRecordings_[std::string(
        formula.c_str(), static_cast<std::size_t>(formula.Length()))];
    if (!recording) recording = std::make_shared<clsCompiledFormula>();
    return recording;
}

}  // namespace tavrile
