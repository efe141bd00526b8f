// clsRowDataLines.cpp
// The row text line of a data row, as the text export and import of row sets use it: each
// cell's exchange text (clsField::GetValues) in column order, separated by TAB (format 0) or
// ";" (format 1), quoted where a value needs it. The reader cuts at TAB outside quoted
// fields (LineFields.h).
#include "tavrile/fields/clsRowData.h"

#include "tavrile/fields/LineFields.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// A number whose integer part is above 0.
bool IsPositiveNumber(const clsString& text) {
    return text.GetInt64(0) > 0;
}

}  // namespace

bool clsRowData::SaveTo(clsString& line, bool trim, expFormat format,
                        const clsString& lineBreak) const {
    return SaveColumnsTo(line, trim, format, lineBreak, CellCount());
}

bool clsRowData::LoadFrom(const clsString& line, bool trim, const clsString& lineBreak, bool useMap,
                          const dorvbase::clsCInts& columnMap, int autoIncColumn) {
    try {
        // Loading marks the row modified and resets its height.
        SetModified();
        height_ = 0;
        const int fields = useMap ? columnMap.Count() : CellCount();
        int pos = 0;
        clsString field;
        for (int i = 0; i < fields; ++i) {
            // A field beyond the end of the line is empty.
            NextLineField(line, pos, field);
            // The field's column: mapped, or by position.
            int column = i;
            if (useMap) {
                const int* mapped = columnMap.GetItem(i);
                column = mapped ? *mapped : 0;
            }
            clsField* cell = column >= 0 ? Cell(column) : nullptr;
            if (!cell) continue;
            // A trimmed text fills the cell; an autoincrement column takes only a positive number.
            if (trim) field.Trim(' ', true, false);
            if (column == autoIncColumn && !IsPositiveNumber(field)) continue;
            StoreLineField(*cell, field, lineBreak);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tavrile
