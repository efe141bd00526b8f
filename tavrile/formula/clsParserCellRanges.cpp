// clsParserCellRanges.cpp
// Sheet cell references as formulas write them: a cell name with its "$" locks, and a range of
// two cell names after a sheet code. SUM reads its ranges here and the archive's sheet code
// moves the references it finds by the same reading, so both accept the same forms.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "dorvbase/text/Ascii.h"
#include "tavrile/formula/clsParser.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The text of one corner after its sheet part, if it has one ("$S1.A3" gives "$S1" and "A3").
struct Corner {
    std::string_view sheetPart;
    std::string_view name;
    bool hasSheet = false;
};

Corner SplitCorner(std::string_view text) {
    const std::size_t dot = text.rfind('.');  // a cell name has no "."
    if (dot == std::string_view::npos) return {{}, text, false};
    return {text.substr(0, dot), text.substr(dot + 1), true};
}

}  // namespace

bool clsParser::ReadCellName(std::string_view name, int& row, int& column, int& locks) {
    std::size_t i = 0;
    locks = clsString::lkNone;
    if (i < name.size() && name[i] == '$') {
        locks |= clsString::lkColumn;
        ++i;
    }
    // Column letters in bijective base 26: A = 1, Z = 26, AA = 27.
    const std::size_t letters = i;
    std::int64_t c = 0;
    for (; i < name.size() && dorvbase::IsAsciiAlpha(name[i]); ++i) {
        c = c * 26 + ((name[i] & ~0x20) - 'A' + 1);
        if (c > INT_MAX) return false;
    }
    if (i == letters) return false;
    if (i < name.size() && name[i] == '$') {
        locks |= clsString::lkRow;
        ++i;
    }
    const std::size_t digits = i;
    std::int64_t r = 0;
    for (; i < name.size() && dorvbase::IsAsciiDigit(name[i]); ++i) {
        r = r * 10 + (name[i] - '0');
        if (r > INT_MAX) return false;
    }
    // The row as the cell's variable writes it: no leading 0.
    if (i == digits || i != name.size() || name[digits] == '0') return false;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

clsString clsParser::SheetCode(std::string_view sheetPart) {
    clsString code;
    code.SetStringN(static_cast<int>(sheetPart.size()), sheetPart.data(), 0);
    code.Trim('$', true, false);
    return code;
}

clsParser::CellRange clsParser::ReadCellRange(const clsString& text) {
    const std::string_view all(text.c_str(), static_cast<std::size_t>(text.Length()));
    const std::size_t colon = all.find(':');
    if (colon == std::string_view::npos) return {};
    const std::size_t end = all.find(':', colon + 1);
    const Corner first = SplitCorner(all.substr(0, colon));
    const Corner second =
        SplitCorner(all.substr(colon + 1, end == std::string_view::npos ? end : end - colon - 1));

    CellRange range;
    if (!first.hasSheet || !ReadCellName(first.name, range.row1, range.column1, range.locks1) ||
        !ReadCellName(second.name, range.row2, range.column2, range.locks2))
        return {};
    range.sheet = SheetCode(first.sheetPart);
    if (second.hasSheet && SheetCode(second.sheetPart) != range.sheet) return {};  // case ignored
    range.sheetTwice = second.hasSheet;
    range.valid = true;
    // The rectangle between the corners, in whatever order they are written.
    const std::int64_t columns = std::abs(std::int64_t{range.column2} - range.column1) + 1;
    const std::int64_t rows = std::abs(std::int64_t{range.row2} - range.row1) + 1;
    range.cells = columns * rows;  // each factor at most 2^31: no overflow
    return range;
}

}  // namespace tavrile
