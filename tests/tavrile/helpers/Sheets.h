// Sheets.h
// A fresh archive with spreadsheets built row by row in ZSYST_SHEETS, ZSYST_CELLS and
// ZSYST_STYLES, and the cells read back by grid position, for the spreadsheet tests.
#pragma once

#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace sheets {

struct Book {
    tavrile::clsArchivio archive;
    // Taken once: tests that leave no current user still read the tables.
    tavrile::clsRowSet* sheetTable = archive.GetRowSet("ZSYST_SHEETS");
    tavrile::clsRowSet* cellTable = archive.GetRowSet("ZSYST_CELLS");

    tavrile::clsRowSet& Sheets() { return *sheetTable; }
    tavrile::clsRowSet& Cells() { return *cellTable; }

    // A sheet of that code with the given widths and heights; its idSheet.
    int AddSheet(const char* code, const std::vector<int>& widths = {},
                 const std::vector<int>& heights = {}) {
        sheetTable->NewLocalDataRow();
        sheetTable->SetTextFieldByName("Name", std::string("Sheet ") + code, -3, -1);
        sheetTable->SetTextFieldByName("Code", code, -3, -1);
        for (int i = 0; i < static_cast<int>(widths.size()); ++i)
            sheetTable->SetIntFieldByName("ColumnWidths", widths[i], -3, i);
        for (int i = 0; i < static_cast<int>(heights.size()); ++i)
            sheetTable->SetIntFieldByName("RowWidths", heights[i], -3, i);
        return sheetTable->GetIntFieldByName("idSheet", -3, -1);
    }

    // A cell of the sheet; its idCell.
    int AddCell(int sheet, int row, int column, const char* formula, const char* value,
                const char* reference = "") {
        tavrile::clsRowSet& cells = Cells();
        cells.NewLocalDataRow();
        cells.SetIntFieldByName("idSheet", sheet, -3, -1);
        cells.SetIntFieldByName("Row", row, -3, -1);
        cells.SetIntFieldByName("Column", column, -3, -1);
        cells.SetTextFieldByName("Formula", formula, -3, -1);
        cells.SetTextFieldByName("Value", value, -3, -1);
        cells.SetTextFieldByName("Reference", reference, -3, -1);
        return cells.GetIntFieldByName("idCell", -3, -1);
    }

    // The slot of the first live cell at row, column of the sheet; -1 when there is none.
    int Slot(int sheet, int row, int column) {
        tavrile::clsRowSet& cells = Cells();
        for (int slot = 0; slot < cells.GetRowsCount(); ++slot)
            if (cells.GetRowIdObj(slot) != 0 && !cells.GetDeleted(slot) &&
                cells.GetIntFieldByName("idSheet", slot, -1) == sheet &&
                cells.GetIntFieldByName("Row", slot, -1) == row &&
                cells.GetIntFieldByName("Column", slot, -1) == column)
                return slot;
        return -1;
    }

    // A field of the cell at row, column; "<none>" without such a cell.
    std::string Cell(int sheet, int row, int column, const char* field = "Value") {
        const int slot = Slot(sheet, row, column);
        return slot < 0 ? "<none>" : Cells().GetTextFieldByName(field, slot, -1).c_str();
    }

    // The sheet's live cells as "row,column" in slot order.
    std::vector<std::string> Positions(int sheet) {
        std::vector<std::string> positions;
        tavrile::clsRowSet& cells = Cells();
        for (int slot = 0; slot < cells.GetRowsCount(); ++slot)
            if (cells.GetRowIdObj(slot) != 0 && !cells.GetDeleted(slot) &&
                cells.GetIntFieldByName("idSheet", slot, -1) == sheet)
                positions.push_back(
                    std::to_string(cells.GetIntFieldByName("Row", slot, -1)) + "," +
                    std::to_string(cells.GetIntFieldByName("Column", slot, -1)));
        return positions;
    }

    // The sheet's widths (bColumns) or heights as stored.
    std::vector<int> Dims(int sheet, bool bColumns) {
        tavrile::clsRowSet& sheets = Sheets();
        const int row = sheets.FindRowByName("idSheet", sheet, false, false);
        const int column = sheets.GetLocalFieldColumn(bColumns ? "ColumnWidths" : "RowWidths");
        std::vector<int> out;
        for (int i = 0; i < sheets.GetFieldArrayCount(column, row); ++i)
            out.push_back(sheets.GetIntFieldByColumn(column, row, i));
        return out;
    }

    // The current user's value of a formula (a variable name, say).
    std::string Compute(const char* formula) {
        return archive.GetCurrentUser()->RisolviStringa(formula, false, false).c_str();
    }
};

}  // namespace sheets
