// clsArchivioSheetImport.cpp
// Spreadsheet import: separated lines merged into a block of cells, and the text elements
// of an XML document (the facts of an XBRL instance) made variables that the cells'
// Reference formulas read.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dorvbase/io/clsXML.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsSheetCellIndex.h"
#include "tavrile/formula/clsScriptQuery.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsXML;

int clsArchivio::MergeSheetFromCSV(int idSheet, int row, int column,
                                   const dorvbase::clsCStrings& lines, char separator,
                                   char quote) {
    const OwnSystemTables own(*this);
    // Nothing to merge without a user or a valid position; the answer is 1 all the same.
    if (!currentUser_ || row < 1 || column < 1 || idSheet < 0) return 1;
    const clsString sheet = "sheet " + clsString(idSheet, 0) + ": ";
    dorvbase::clsStrings fields;
    // The fields of line i: an empty last field after the line's last separator is one too, as
    // an empty field inside the line is.
    const auto split = [&](int i) {
        const clsString* line = lines.GetItem(i);
        const clsString& text = line ? *line : clsString::sEmpty;
        fields.SetText(text, separator, dorvbase::clsStrings::ssOnlyValue, false, false, false,
                       quote, false, false);
        if (!text.IsEmpty() && text.GetLast() == separator) fields.AddString(clsString());
        return fields.Count();
    };
    // Lines that would place a cell past the last row or column are refused whole.
    std::int64_t lastRow = 0;
    std::int64_t lastColumn = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const int count = split(i);
        if (count == 0) continue;
        lastRow = std::int64_t{row} + i;
        lastColumn = std::max(lastColumn, std::int64_t{column} + count - 1);
    }
    if (lastRow > kMaxSheetElement || lastColumn > kMaxSheetElement) {
        const bool pastRow = lastRow > kMaxSheetElement;
        TellError(sheet + "the lines would reach " + (pastRow ? "row " : "column ") +
                  clsString(std::to_string(pastRow ? lastRow : lastColumn)) + ", past the last (" +
                  clsString(kMaxSheetElement, 0) + "); nothing merged");
        return 0;
    }
    clsScriptQuery query(this,
                         "select * from ZSYST_CELLS where idSheet=" + clsString(idSheet, 0) +
                             " and Row>=" + clsString(row, 0) + " and Column>=" +
                             clsString(column, 0) + " order by Row,Column",
                         false);
    clsRowSet* cells = Handle(query.GetReader());
    if (!cells) {
        TellError(sheet + "the cells cannot be read; nothing merged");
        return 0;
    }
    const int sheetColumn = cells->GetLocalFieldColumn("idSheet");
    const int rowColumn = cells->GetLocalFieldColumn("Row");
    const int columnColumn = cells->GetLocalFieldColumn("Column");
    const int formulaColumn = cells->GetLocalFieldColumn("Formula");
    const int valueColumn = cells->GetLocalFieldColumn("Value");
    // Each line and field goes to a position of its own, so the index of the cells there
    // before the merge finds every cell once.
    const clsSheetCellIndex index(*cells);
    // Field j of line i goes to the cell at row + i, column + j, made when missing.
    for (int i = 0; i < lines.Count(); ++i) {
        split(i);
        for (int j = 0; j < fields.Count(); ++j) {
            clsString field = fields.GetString(j);
            field.StripQuotes(true, quote);
            int slot = index.Find(row + i, column + j);
            if (slot < 0) {
                slot = cells->GetNewDataRow(false);
                if (slot < 0) {
                    TellError(sheet + "no cell could be added at row " + clsString(row + i, 0) +
                              ", column " + clsString(column + j, 0) + "; the lines before merged");
                    return 0;
                }
                SetModified();
                cells->SetIntFieldByColumn(sheetColumn, idSheet, slot, -1);
                cells->SetIntFieldByColumn(rowColumn, row + i, slot, -1);
                cells->SetIntFieldByColumn(columnColumn, column + j, slot, -1);
            }
            cells->SetCurrentRow(slot);
            const bool formula = field.GetFirst() == '=';
            SetModified();
            cells->SetTextFieldByColumn(formulaColumn, formula ? field : clsString(), slot, -1);
            cells->SetTextFieldByColumn(valueColumn, formula ? clsString() : field, slot, -1);
        }
    }
    return 1;
}

int clsArchivio::SheetImportXML(const clsString& xml) {
    const OwnSystemTables own(*this);
    // Outside text: no directive may read a file.
    clsUser* user = currentUser_;
    if (!user) return 0;
    // A document the reader stops in would lose the facts after the stop, and one cut short
    // may have lost any: none is taken.
    clsXML document(clsXML::xmlDocument, nullptr);
    clsString unfinished;
    if (document.SetChildsFromXML(xml, clsString(), false, &unfinished) != -1 ||
        !unfinished.IsEmpty()) {
        TellError("SheetImportXML: not well-formed XML" +
                  (unfinished.IsEmpty() ? clsString() : " (" + unfinished + ")") +
                  "; nothing imported");
        return 0;
    }
    // The cells with a reference, before any fact is defined.
    clsScriptQuery query(this, "select * from ZSYST_CELLS where Reference>' ' order by Row,Column",
                         false);
    clsRowSet* cells = Handle(query.GetReader());
    if (!cells) {
        TellError("SheetImportXML: the cells cannot be read; nothing imported");
        return 0;
    }
    // Every text element in document order, as a text: a name or value holding "=" or
    // beginning with "?" stays what it is.
    std::vector<const clsXML*> pending{&document};
    while (!pending.empty()) {
        const clsXML* node = pending.back();
        pending.pop_back();
        if (node->GetType() == clsXML::xmlText)
            user->AggiungiVariabile(node->GetTag() + ":" + node->GetParameter("contextRef", false),
                                    clsOperando(node->GetValue()));
        const auto& children = node->GetChilds();
        for (int i = children.Count() - 1; i >= 0; --i)
            if (const clsXML* child = children.GetItem(i)) pending.push_back(child);
    }
    // Each cell with a reference takes the reference's value.
    const int referenceColumn = cells->GetLocalFieldColumn("Reference");
    const int valueColumn = cells->GetLocalFieldColumn("Value");
    for (int slot = 0; slot < cells->GetRowsCount(); ++slot) {
        if (cells->GetRowIdObj(slot) == 0) continue;
        const clsString reference = cells->GetTextFieldByColumn(referenceColumn, slot, -1);
        SetModified();
        cells->SetTextFieldByColumn(valueColumn, user->RisolviStringa(reference, false, false),
                                    slot, -1);
    }
    return 1;
}

}  // namespace tavrile
