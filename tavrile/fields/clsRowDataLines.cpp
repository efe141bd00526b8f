// clsRowDataLines.cpp
// The row text line of a data row, as the text export and import of row sets use it: each
// cell's exchange text (clsField::GetValues) in column order, separated by TAB (format 0) or
// ";" (format 1). The reader cuts at TAB only, without regard to quotes.
#include "tavrile/fields/clsRowData.h"

#include <cstdlib>

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr char kTab = '\t';

// The separator written before every value but the first; 0 for a format that writes none.
char SeparatorOf(clsRow::expFormat format) {
    switch (format) {
        case clsRow::expTab:
            return kTab;
        case clsRow::expSemicolon:
            return ';';
        default:
            return 0;
    }
}

// A decimal number above 0, as strtol reads it.
bool IsPositiveNumber(const clsString& text) {
    return !text.IsEmpty() && std::strtol(text.c_str(), nullptr, 10) > 0;
}

}  // namespace

bool clsRowData::SaveTo(clsString& line, bool trim, expFormat format,
                        const clsString& lineBreak) const {
    try {
        // 1.
        line.ClearExt(false, false);
        const char separator = SeparatorOf(format);
        // 2, 3. Any other format appends nothing.
        if (separator == 0) return true;
        for (int column = 0; column < cells_.Count(); ++column) {
            const clsField* cell = cells_.GetItem(column);
            clsString value = cell ? cell->GetValues(lineBreak) : clsString();
            if (trim) value.Trim(' ', true, false);
            if (column > 0) line.AddChar(separator);
            line += value;
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool clsRowData::LoadFrom(const clsString& line, bool trim, const clsString& lineBreak, bool useMap,
                          const dorvbase::clsCInts& columnMap, int autoIncColumn) {
    try {
        // 1, 2.
        SetModified();
        height_ = 0;
        const int fields = useMap ? columnMap.Count() : cells_.Count();
        int pos = 0;
        for (int i = 0; i < fields; ++i) {
            // 3. A field beyond the end of the line is empty.
            clsString field = line.Token(kTab, pos, false, false);
            // 4.
            int column = i;
            if (useMap) {
                const int* mapped = columnMap.GetItem(i);
                column = mapped ? *mapped : 0;
            }
            clsField* cell = column >= 0 ? cells_.GetItem(column) : nullptr;
            if (!cell) continue;
            // 5, 6, 7.
            if (trim) field.Trim(' ', true, false);
            if (column == autoIncColumn && !IsPositiveNumber(field)) continue;
            cell->SetValues(field, lineBreak);
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tavrile
