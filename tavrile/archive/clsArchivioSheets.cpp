// clsArchivioSheets.cpp
// Spreadsheet layout: column widths and row heights in ZSYST_SHEETS, hiding and showing them,
// inserting and removing rows and columns (cells moved, formulas rewritten), filling the grid
// with empty cells, and the font style bits of a ZSYST_STYLES row.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsSheetCellIndex.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/formula/FormulaTokens.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/clsScriptQuery.h"

namespace tavrile {

using dorvbase::clsCInts;
using dorvbase::clsString;

static_assert(clsArchivio::kMaxSheetElement == clsFieldCollection<int>::kMaxIndex,
              "a sheet's last row and column are its size arrays' last elements");

namespace {

const char* DimsField(bool bColumns) {
    return bColumns ? "ColumnWidths" : "RowWidths";
}

// Item i of a plain array; the type's empty value for a missing one.
template <class T>
T Item(const dorvbase::clsC<T>& list, int i) {
    const T* item = list.GetItem(i);
    return item ? *item : T();
}

// The entries from first on take the values n places later; the last n become 0. The count
// stays.
void ShiftDown(clsCInts& dims, int first, int n) {
    for (int i = std::max(first, 0); i < dims.Count(); ++i) {
        const int value = std::int64_t{i} + n < dims.Count() ? Item(dims, i + n) : 0;
        dims.cSetForced(i, value, 0);
    }
}

// Stands for a reference to a removed cell; the formula language refuses it.
constexpr const char* kDeadReference = "#REF";

// Rows (columns) inserted at row (column) when the delta is above 0, removed from there when
// it is below.
struct Shift {
    int row, rowDelta, column, columnDelta;
};

// A cell a reference names, with its locks (dorvbase::clsString::enLocked).
struct NamedCell {
    int row, column, locks;
    bool operator==(const NamedCell&) const = default;
    clsString Name() const {
        return clsString::GetSheetCellName(row, column, static_cast<clsString::enLocked>(locks));
    }
};

// Where a named cell goes: moved when it lies at or after both row and column, but not in a
// locked coordinate; none when it is a cell of the removed rows or columns, locked or not
// (that cell is gone). A locked coordinate outside the removed band names a position, which
// stays. The place may lie off the sheet (before row or column 1, past the last).
struct MovedCell {
    std::int64_t row, column;
    int locks;
    bool OnSheet() const {
        return row >= 1 && row <= clsArchivio::kMaxSheetElement && column >= 1 &&
               column <= clsArchivio::kMaxSheetElement;
    }
    bool Stayed(const NamedCell& cell) const { return row == cell.row && column == cell.column; }
    // The cell, its coordinates held to the sheet.
    NamedCell Held() const {
        const auto hold = [](std::int64_t n) {
            return static_cast<int>(std::clamp<std::int64_t>(n, 1, clsArchivio::kMaxSheetElement));
        };
        return NamedCell{hold(row), hold(column), locks};
    }
};

std::optional<MovedCell> MoveCell(NamedCell cell, const Shift& shift) {
    if (cell.row < shift.row || cell.column < shift.column)
        return MovedCell{cell.row, cell.column, cell.locks};
    if ((shift.rowDelta < 0 && cell.row < std::int64_t{shift.row} - shift.rowDelta) ||
        (shift.columnDelta < 0 && cell.column < std::int64_t{shift.column} - shift.columnDelta))
        return std::nullopt;
    std::int64_t row = cell.row;
    std::int64_t column = cell.column;
    if (!(cell.locks & clsString::lkRow)) row += shift.rowDelta;
    if (!(cell.locks & clsString::lkColumn)) column += shift.columnDelta;
    return MovedCell{row, column, cell.locks};
}

// A token that names cells of the sheet with the prefix, moved: a single cell, prefix + name
// (a variable of the formula language), or a range as SUM reads it, written prefix + name ":"
// name, the prefix before the second name too when the token had the sheet there. The dead
// reference when it names a removed cell, a single cell moved off the sheet, or a range whose
// corners both leave it; a range with one corner moved off keeps reaching the sheet's edge
// there. None, the token staying as written, when it names no cell of the sheet or none of
// its cells moves.
std::optional<clsString> MoveReference(const clsString& token, const clsString& prefix,
                                       const clsString& code, const Shift& shift) {
    const char first = token.GetFirst();
    if (token.FindChar(':') >= 0) {
        // A word with ":" is a range when it starts as a name does (else a number).
        const char letter = static_cast<char>(first & ~0x20);
        if (first != '$' && first != '_' && (letter < 'A' || letter > 'Z')) return std::nullopt;
        const clsParser::CellRange range = clsParser::ReadCellRange(token);
        if (!range.valid || range.sheet != code) return std::nullopt;  // case ignored
        const NamedCell cell1{range.row1, range.column1, range.locks1};
        const NamedCell cell2{range.row2, range.column2, range.locks2};
        const auto moved1 = MoveCell(cell1, shift);
        const auto moved2 = MoveCell(cell2, shift);
        if (!moved1 || !moved2) return clsString(kDeadReference);
        if (moved1->Stayed(cell1) && moved2->Stayed(cell2)) return std::nullopt;
        if (!moved1->OnSheet() && !moved2->OnSheet()) return clsString(kDeadReference);
        return prefix + moved1->Held().Name() + ":" + (range.sheetTwice ? prefix : clsString()) +
               moved2->Held().Name();
    }
    const int start = prefix.Length();
    if (token.Length() <= start || token.xLeft(start) != prefix) return std::nullopt;
    NamedCell cell{};
    const std::string_view name(token.c_str() + start,
                                static_cast<std::size_t>(token.Length() - start));
    if (!clsParser::ReadCellName(name, cell.row, cell.column, cell.locks)) return std::nullopt;
    const auto moved = MoveCell(cell, shift);
    if (!moved) return clsString(kDeadReference);
    if (moved->Stayed(cell)) return std::nullopt;
    if (!moved->OnSheet()) return clsString(kDeadReference);
    return prefix + moved->Held().Name();
}

}  // namespace

// ---------------------------------------------------------------- sizes

int clsArchivio::GetSheetColRowDims(int idSheet, clsCInts& dims, bool bColumns, int defaultDim) {
    const OwnSystemTables own(*this);
    dims.Clear(true, false);
    if (idSheet < 0) return 0;
    clsRowSet* sheets = GetRowSet("ZSYST_SHEETS");
    if (!sheets) return 0;
    const int row = sheets->FindRowByName("idSheet", idSheet, false, false);
    if (row < 0) return 0;
    const int column = sheets->GetLocalFieldColumn(DimsField(bColumns));
    const int count = sheets->GetFieldArrayCount(column, row);
    for (int i = 0; i < count; ++i) {
        const int dim = sheets->GetIntFieldByColumn(column, row, i);
        if (dims.cAdd(dim == 0 ? defaultDim : dim, 1) < 0) break;
    }
    return dims.Count();
}

void clsArchivio::SetSheetColRowDims(int idSheet, const clsCInts& dims, bool bColumns,
                                     bool bKeepHidden) {
    const OwnSystemTables own(*this);
    clsRowSet* sheets = GetRowSet("ZSYST_SHEETS");
    if (!sheets || idSheet < 0) return;
    const int row = sheets->FindRowByName("idSheet", idSheet, false, false);
    const int column = sheets->GetLocalFieldColumn(DimsField(bColumns));
    if (row < 0 || column < 0) return;
    for (int i = 0; i < dims.Count(); ++i) {
        const int old = sheets->GetIntFieldByColumn(column, row, i);
        if (bKeepHidden && old < 0) continue;
        const int dim = Item(dims, i);
        if (dim != old) sheets->SetIntFieldByColumn(column, dim, row, i);
    }
}

void clsArchivio::DefaultSheetColRowDim(int idSheet, bool bColumns, int dim) {
    clsCInts dims;
    const int count = GetSheetColRowDims(idSheet, dims, bColumns, 0);
    for (int i = 0; i < count; ++i) dims.cSetForced(i, dim, 0);
    SetSheetColRowDims(idSheet, dims, bColumns, false);
}

int clsArchivio::HideShowSheetElements(int idSheet, int row, int nRows, int column, int nColumns) {
    const OwnSystemTables own(*this);
    // Nothing to do without a user or elements.
    if (!currentUser_ || (nRows == 0 && nColumns == 0)) return 0;
    clsScriptQuery sheet(this, "select * from ZSYST_SHEETS where idSheet=" + clsString(idSheet, 0),
                         false);
    // Hidden elements keep their size negated. A negative index would address the array's
    // current element, and an array holds no element past kMaxIndex: both are skipped.
    clsRowSet* sheets = Handle(sheet.GetReader());
    if (sheets && sheets->First() >= 0) {
        const auto negate = [&](const char* field, int first, int n) {
            const int col = sheets->GetLocalFieldColumn(field);
            if (col < 0) return;
            const long long end = std::min(static_cast<long long>(first) + n,
                                           clsFieldCollection<int>::kMaxIndex + 1LL);
            for (int i = std::max(first, 0); i < end; ++i) {
                // 0 stays 0: not written, so no array grows past its end.
                const int dim = sheets->GetIntFieldByColumn(col, clsRowSet::kCurrentRow, i);
                if (dim == 0) continue;
                SetModified();
                sheets->SetIntFieldByColumn(col, -dim, clsRowSet::kCurrentRow, i);
            }
        };
        negate("ColumnWidths", column, nColumns);
        negate("RowWidths", row, nRows);
    }
    return 1;
}

// ---------------------------------------------------------------- inserting and removing

bool clsArchivio::InsertSheetElements(int idSheet, int row, int nRows, int column, int nColumns,
                                      int rowDim, int columnDim) {
    if (!currentUser_ || (nRows <= 0 && nColumns <= 0)) return false;
    return InsRemSheetElements(idSheet, row, nRows, column, nColumns, rowDim, columnDim);
}

bool clsArchivio::RemoveSheetElements(int idSheet, int row, int nRows, int column, int nColumns) {
    if (!currentUser_ || (nRows <= 0 && nColumns <= 0)) return false;
    return InsRemSheetElements(idSheet, row, -nRows, column, -nColumns, 50, 50);
}

bool clsArchivio::InsRemSheetElements(int idSheet, int row, int rowDelta, int column,
                                      int columnDelta, int rowDim, int columnDim) {
    const OwnSystemTables own(*this);
    // A sheet that does not exist is left alone.
    if (!currentUser_ || (rowDelta == 0 && columnDelta == 0) || idSheet < 0) return false;
    const clsString id(idSheet, 0);
    clsScriptQuery sheet(this, "select * from ZSYST_SHEETS where idSheet=" + id, false);
    clsRowSet* sheets = Handle(sheet.GetReader());
    if (!sheets || sheets->First() < 0) return false;
    // A removal from before row (column) 1 would move the cells of the first rows (columns)
    // off the sheet.
    if ((rowDelta < 0 && row < 1) || (columnDelta < 0 && column < 1)) {
        TellError("sheet " + id + ": a removal starts at " +
                  (rowDelta < 0 && row < 1 ? "row " + clsString(row, 0)
                                           : "column " + clsString(column, 0)) +
                  ", before the first; nothing changed");
        return false;
    }

    // The sizes, and the cells at or after both row and column, which move by both deltas.
    clsCInts heights;
    clsCInts widths;
    GetSheetColRowDims(idSheet, heights, false, 0);
    GetSheetColRowDims(idSheet, widths, true, 0);
    {
        clsScriptQuery moving(this,
                              "select * from ZSYST_CELLS where idSheet=" + id +
                                  " and Row>=" + clsString(row, 0) +
                                  " and Column>=" + clsString(column, 0) + " order by Row,Column",
                              false);
        clsRowSet* cells = Handle(moving.GetReader());
        const int rowColumn = cells ? cells->GetLocalFieldColumn("Row") : -1;
        const int columnColumn = cells ? cells->GetLocalFieldColumn("Column") : -1;
        // An insert that would take a cell or a size past the last row or column is refused
        // whole, before anything moves.
        int lastRow = heights.Count() - 1;  // the last size, and the moving cells' last
        int lastColumn = widths.Count() - 1;
        for (int slot = 0; cells && slot < cells->GetRowsCount(); ++slot) {
            if (cells->GetRowIdObj(slot) == 0) continue;
            lastRow = std::max(lastRow, cells->GetIntFieldByColumn(rowColumn, slot, -1));
            lastColumn = std::max(lastColumn, cells->GetIntFieldByColumn(columnColumn, slot, -1));
        }
        const bool pastRow = rowDelta > 0 && std::int64_t{lastRow} + rowDelta > kMaxSheetElement;
        if (pastRow ||
            (columnDelta > 0 && std::int64_t{lastColumn} + columnDelta > kMaxSheetElement)) {
            TellError("sheet " + id + ": the insert would move a cell or a size past the last " +
                      (pastRow ? "row" : "column") + " (" + clsString(kMaxSheetElement, 0) +
                      "); nothing changed");
            return false;
        }

        // A removed cell would land on the rows (columns) before the band, beside the cells
        // there: it is deleted.
        std::vector<std::pair<int, int>> left;  // grid positions the moved cells leave
        for (int slot = 0; cells && slot < cells->GetRowsCount(); ++slot) {
            if (cells->GetRowIdObj(slot) == 0) continue;
            const int cellRow = cells->GetIntFieldByColumn(rowColumn, slot, -1);
            const int cellColumn = cells->GetIntFieldByColumn(columnColumn, slot, -1);
            if (cellRow < 1 && cellColumn < 1) continue;
            SetModified();
            if ((rowDelta < 0 && cellRow < std::int64_t{row} - rowDelta) ||
                (columnDelta < 0 && cellColumn < std::int64_t{column} - columnDelta)) {
                cells->DeleteRow(slot);
                continue;
            }
            if (rowDelta != 0) cells->SetIntFieldByColumn(rowColumn, cellRow + rowDelta, slot, -1);
            if (columnDelta != 0)
                cells->SetIntFieldByColumn(columnColumn, cellColumn + columnDelta, slot, -1);
            if (cellRow >= 1 && cellColumn >= 1) left.emplace_back(cellRow, cellColumn);
        }
        // An insert adds no grid: a position a moved cell left, where no moved cell lands, gets
        // an empty cell, so that a sheet keeps a cell wherever it had one.
        if (cells && (rowDelta > 0 || columnDelta > 0) && !left.empty()) {
            std::sort(left.begin(), left.end());
            left.erase(std::unique(left.begin(), left.end()), left.end());
            const int sheetColumn = cells->GetLocalFieldColumn("idSheet");
            const clsSheetCellIndex moved(*cells);
            for (const auto& [cellRow, cellColumn] : left) {
                if (moved.Find(cellRow, cellColumn) >= 0) continue;
                const int slot = cells->GetNewDataRow(false);
                if (slot < 0) break;
                cells->SetIntFieldByColumn(sheetColumn, idSheet, slot, -1);
                cells->SetIntFieldByColumn(rowColumn, cellRow, slot, -1);
                cells->SetIntFieldByColumn(columnColumn, cellColumn, slot, -1);
            }
        }
    }

    // Inserted elements take their size; removed ones give way to the later ones.
    if (rowDelta > 0) heights.cInsert(row, rowDelta, rowDim);
    if (rowDelta < 0) ShiftDown(heights, row, -rowDelta);
    if (columnDelta > 0) widths.cInsert(column, columnDelta, columnDim);
    if (columnDelta < 0) ShiftDown(widths, column, -columnDelta);
    if (rowDelta != 0) SetSheetColRowDims(idSheet, heights, false, false);
    if (columnDelta != 0) SetSheetColRowDims(idSheet, widths, true, false);

    // Every formula that names the sheet, on any sheet, follows the move. A range may write
    // its sheet part without the "$" before the code or with one after it: the formulas that
    // hold the code before "." or "$." are read.
    const clsString code = sheets->GetTextFieldByName("Code", clsRowSet::kCurrentRow, -1);
    clsScriptQuery formulas(this,
                            "select * from ZSYST_CELLS where Formula#" + (code + ".").Quote('\'') +
                                " or Formula#" + (code + "$.").Quote('\''),
                            false);
    if (clsRowSet* cells = Handle(formulas.GetReader())) {
        const int formulaColumn = cells->GetLocalFieldColumn("Formula");
        for (int slot = 0; slot < cells->GetRowsCount(); ++slot) {
            if (cells->GetRowIdObj(slot) == 0) continue;
            const clsString formula = cells->GetTextFieldByColumn(formulaColumn, slot, -1);
            const clsString moved =
                UpdateSheetFormula(formula, "$" + code + ".", row, rowDelta, column, columnDelta);
            if (moved != formula) {  // letter case ignored
                SetModified();
                cells->SetTextFieldByColumn(formulaColumn, moved, slot, -1);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- filling the grid

int clsArchivio::FillSheet(int idSheet, int lastRow, int lastColumn) {
    const OwnSystemTables own(*this);
    if (!currentUser_) return 0;
    clsScriptQuery query(this, "select * from ZSYST_CELLS where idSheet=" + clsString(idSheet, 0),
                         false);
    clsRowSet* cells = Handle(query.GetReader());
    if (!cells) return 0;
    const int sheetColumn = cells->GetLocalFieldColumn("idSheet");
    const int rowColumn = cells->GetLocalFieldColumn("Row");
    const int columnColumn = cells->GetLocalFieldColumn("Column");
    // The grid reaches the last row and column a cell holds; a grid past the last row or
    // column a sheet has is not filled.
    for (int slot = 0; slot < cells->GetRowsCount(); ++slot) {
        if (cells->GetRowIdObj(slot) == 0) continue;
        lastRow = std::max(lastRow, cells->GetIntFieldByColumn(rowColumn, slot, -1));
        lastColumn = std::max(lastColumn, cells->GetIntFieldByColumn(columnColumn, slot, -1));
    }
    const clsString sheet = "sheet " + clsString(idSheet, 0) + ": ";
    if (lastRow > kMaxSheetElement || lastColumn > kMaxSheetElement) {
        TellError(sheet + "the grid would reach " +
                  (lastRow > kMaxSheetElement ? "row " + clsString(lastRow, 0)
                                              : "column " + clsString(lastColumn, 0)) +
                  ", past the last (" + clsString(kMaxSheetElement, 0) + "); nothing added");
        return 0;
    }
    // The missing cells are added, at most kMaxFilledCells; the positions are looked up in an
    // index made once.
    const clsSheetCellIndex index(*cells);
    const std::int64_t missing = std::int64_t{std::max(lastRow, 0)} * std::max(lastColumn, 0) -
                                 index.CountWithin(lastRow, lastColumn);
    if (missing > kMaxFilledCells) {
        TellError(sheet + "the grid would take " + clsString(std::to_string(missing)) +
                  " new cells, more than " + clsString(kMaxFilledCells, 0) + "; nothing added");
        return 0;
    }
    int added = 0;
    for (int r = 1; r <= lastRow; ++r) {
        for (int c = 1; c <= lastColumn; ++c) {
            if (index.Find(r, c) >= 0) continue;
            const int slot = cells->GetNewDataRow(false);
            if (slot < 0) return added;
            SetModified();
            cells->SetIntFieldByColumn(sheetColumn, idSheet, slot, -1);
            cells->SetIntFieldByColumn(rowColumn, r, slot, -1);
            cells->SetIntFieldByColumn(columnColumn, c, slot, -1);
            ++added;
        }
    }
    // Both size arrays reach the last row and column.
    if (clsRowSet* sheets = GetRowSet("ZSYST_SHEETS")) {
        const int row = sheets->FindRowByName("idSheet", idSheet, false, false);
        const auto reach = [&](const char* field, int last) {
            const int col = sheets->GetLocalFieldColumn(field);
            if (row < 0 || col < 0 || last < 0) return;
            sheets->SetIntFieldByColumn(col, sheets->GetIntFieldByColumn(col, row, last), row,
                                        last);
        };
        reach("RowWidths", lastRow);
        reach("ColumnWidths", lastColumn);
    }
    return added;
}

// ---------------------------------------------------------------- formulas

clsString clsArchivio::UpdateSheetFormula(const clsString& formula, const clsString& prefix,
                                          int row, int rowDelta, int column, int columnDelta) {
    if (prefix.IsEmpty()) return formula;
    // The code as a range names it: the prefix without its "$" and ".".
    const clsString code = clsParser::SheetCode(
        std::string_view(prefix.c_str(), static_cast<std::size_t>(prefix.Length() - 1)));
    const Shift shift{row, rowDelta, column, columnDelta};
    // The formula is read as the formula language reads it: quoted texts (with what follows
    // them up to the next operator) and operators are copied, each token between them copied
    // or, when it names cells of the sheet, moved.
    const char* text = formula.c_str();
    const int length = formula.Length();
    clsString result;
    int i = 0;
    while (i < length) {
        const int start = i;
        const char c = text[i];
        if (c == '\'' || c == '"') {
            i = FormulaQuotedEnd(text, i, length);
            if (i < 0) i = length;  // not closed: kept to the end
        } else if (IsOperatorChar(c)) {
            i += ReadFormulaSymbol(c, i + 1 < length ? text[i + 1] : '\0').width;
        } else {
            i = FormulaTokenEnd(text, i, length);
            const clsString token(text + start, i - start);
            if (const auto moved = MoveReference(token, prefix, code, shift)) {
                result += *moved;
                continue;
            }
        }
        result.Add(text + start, i - start);
    }
    return result;
}

// ---------------------------------------------------------------- styles

int clsArchivio::GetSheetFontStyles(int idStyle) {
    const OwnSystemTables own(*this);
    clsScriptQuery style(
        this, "select * from ZSYST_STYLES where idStyle=" + clsString(std::max(idStyle, 1), 0),
        false);
    return SqlGetSheetFontStyles(style.GetReader());
}

int clsArchivio::SqlGetSheetFontStyles(int handle) const {
    const clsRowSet* styles = Handle(handle);
    if (!styles) return 0;
    const auto value = [styles](const char* field) {
        const int col = styles->GetLocalFieldColumn(field);
        return col < 0 ? 0 : styles->GetIntFieldByColumn(col, clsRowSet::kCurrentRow, -1);
    };
    int bits = 0;
    if (value("Strikethrough") != 0) bits |= 0x2;
    const int align = value("Align");
    if (align == 1) bits |= 0x400;
    if (align == 2) bits |= 0x800;
    if (align == 3) bits |= 0x1000;
    if (value("Bold") != 0) bits |= 0x10000;
    if (value("Italic") != 0) bits |= 0x20000;
    if (value("Underline") != 0) bits |= 0x40000;
    return bits;
}

}  // namespace tavrile
