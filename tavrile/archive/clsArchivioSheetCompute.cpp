// clsArchivioSheetCompute.cpp
// Spreadsheet computation: ComputeSheets evaluates every formula cell pass after pass until
// the values settle; Solve computes one cell after the cells its formula names, depth first
// with a work stack of its own, so a reference chain of any length cannot exhaust the stack.
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/formula/clsFormula.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/archive/clsComputeCell.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/clsScriptQuery.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

// Each sheet's idSheet (decimal, the key) with its prefix "$" + Code + "." (the value).
void ListSheetPrefixes(clsArchivio& archive, clsStrings& prefixes) {
    clsScriptQuery query(&archive, "select * from ZSYST_SHEETS", false);
    const clsRowSet* sheets = archive.GetRowSet(query.GetReader());
    if (!sheets) return;
    const int idColumn = sheets->GetLocalFieldColumn("idSheet");
    const int codeColumn = sheets->GetLocalFieldColumn("Code");
    for (int slot = 0; slot < sheets->GetRowsCount(); ++slot) {
        if (sheets->GetRowIdObj(slot) == 0) continue;
        prefixes.AddString(clsString(sheets->GetIntFieldByColumn(idColumn, slot, -1), 0),
                           "$" + sheets->GetTextFieldByColumn(codeColumn, slot, -1) + ".", false,
                           false);
    }
}

// Appends the references of index that name a cell of range, in index order.
void AddCoveredCells(const clsParser::CellRange& range, const dorvbase::clsCollection<int>& index,
                     clsStrings& references) {
    for (int i = 0; i < index.Count(); ++i) {
        const clsString name = index.GetKeyAsString(i);
        const std::string_view text(name.c_str(), static_cast<std::size_t>(name.Length()));
        const std::size_t dot = text.rfind('.');  // a cell name has no "."
        if (dot == std::string_view::npos) continue;
        int row = 0, column = 0, locks = 0;
        if (clsParser::ReadCellName(text.substr(dot + 1), row, column, locks) &&
            range.Covers(row, column) && clsParser::SheetCode(text.substr(0, dot)) == range.sheet)
            references.AddString(name);
    }
}

// The formula as the formula language reads it: a formula imported from CSV keeps the "="
// that marked it there, and the language refuses a leading "=".
clsString Computable(const clsString& formula) {
    return formula.GetFirst() == '=' ? formula.xMid(1) : formula;
}

}  // namespace

int clsArchivio::ComputeSheets() {
    const OwnSystemTables own(*this);
    // A computation starts from no variables.
    clsUser* user = currentUser_;
    if (!user) return 0;
    user->CancellaVariabili();
    // The prefixes of the sheets' cell names.
    clsStrings prefixes;
    ListSheetPrefixes(*this, prefixes);
    // Plain cells become variables; formula cells compute cells, with their result slot.
    clsScriptQuery query(this, "select * from ZSYST_CELLS order by idSheet,Row,Column", false);
    clsRowSet* cells = Handle(query.GetReader());
    if (!cells) return 1;
    const int idColumn = cells->GetLocalFieldColumn("idCell");
    const int sheetColumn = cells->GetLocalFieldColumn("idSheet");
    const int rowColumn = cells->GetLocalFieldColumn("Row");
    const int columnColumn = cells->GetLocalFieldColumn("Column");
    const int formulaColumn = cells->GetLocalFieldColumn("Formula");
    const int valueColumn = cells->GetLocalFieldColumn("Value");
    const int errorColumn = cells->GetLocalFieldColumn("Error");
    dorvbase::clsPCollection<clsComputeCell> list(true);
    std::vector<int> slots;  // slots[i]: the result row of list item i
    bool readsRanges = false;  // a formula holds a range, which reads the stored values
    int sheet = INT_MIN;     // the sheet whose prefix is at hand
    clsString prefix;
    for (int slot = 0; slot < cells->GetRowsCount(); ++slot) {
        if (cells->GetRowIdObj(slot) == 0) continue;
        const int row = cells->GetIntFieldByColumn(rowColumn, slot, -1);
        const int column = cells->GetIntFieldByColumn(columnColumn, slot, -1);
        if (row < 1 || column < 1) continue;
        if (const int id = cells->GetIntFieldByColumn(sheetColumn, slot, -1); id != sheet) {
            sheet = id;
            prefix = prefixes.GetString(clsString(id, 0));
        }
        const clsString name = prefix + clsString::GetSheetCellName(row, column, clsString::lkNone);
        const clsString formula = Computable(cells->GetTextFieldByColumn(formulaColumn, slot, -1));
        const clsString value = cells->GetTextFieldByColumn(valueColumn, slot, -1);
        if (formula.IsEmpty()) {
            user->AggiungiVariabile(name, clsOperando(value));
        } else {
            readsRanges = readsRanges || std::memchr(formula.c_str(), ':',
                                                     static_cast<std::size_t>(formula.Length()));
            auto cell = std::make_unique<clsComputeCell>(
                cells->GetIntFieldByColumn(idColumn, slot, -1), name, formula, value);
            // A cell the list cannot take is left out, with its slot: slots stays in step.
            if (dorvbase::HandOver(list, std::move(cell), -1) >= 0) slots.push_back(slot);
        }
        SetModified();
        cells->SetTextFieldByColumn(errorColumn, clsString(), slot, -1);
    }
    // Passes until one changes nothing; formula cells + 2 of them settle any chain, so a
    // cell still changing in the last one never settles. A cell keeps the error of its last
    // evaluation (a reference to a later cell fails in the first pass only). A range reads
    // the stored values: with ranges about, a changed value is stored at once.
    const int maxPasses = list.Count() + 2;
    std::vector<int> changed;  // list items changed in the current pass
    changed.reserve(static_cast<std::size_t>(list.Count()));
    for (int pass = 0; pass < maxPasses; ++pass) {
        changed.clear();
        for (int i = 0; i < list.Count(); ++i) {
            clsComputeCell& cell = *list.GetItem(i);
            clsString result;
            if (user->Risolvi(cell.formula, result, false, false) != 0)
                user->ErrorMessage(cell.error);
            else if (!cell.error.IsEmpty())
                cell.error = clsString();
            if (result != cell.value) {  // letter case ignored
                cell.value = result;
                cell.changed = true;
                changed.push_back(i);
                if (readsRanges)
                    cells->SetTextFieldByColumn(valueColumn, cell.value,
                                                slots[static_cast<std::size_t>(i)], -1);
            }
            user->AggiungiVariabile(cell.name, clsOperando(cell.value));
        }
        if (changed.empty()) break;
    }
    for (const int i : changed) list.GetItem(i)->error = kNotSettled;
    // Changed values and errors are written back.
    for (int i = 0; i < list.Count(); ++i) {
        const clsComputeCell& cell = *list.GetItem(i);
        if (!cell.changed && cell.error.IsEmpty()) continue;
        cells->SetCurrentRow(slots[static_cast<std::size_t>(i)]);
        SetModified();
        cells->SetTextFieldByColumn(valueColumn, cell.value, clsRowSet::kCurrentRow, -1);
        cells->SetTextFieldByColumn(errorColumn, cell.error, clsRowSet::kCurrentRow, -1);
    }
    // The query closes and the list deletes its cells as they go out of scope.
    return 1;
}

int clsArchivio::Solve(int handle, const clsString& name, dorvbase::clsCollection<int>& index,
                       clsStrings& solved) {
    clsUser* user = currentUser_;
    clsRowSet* cells = Handle(handle);
    if (!user || !cells) return 1;
    // A cell being solved: the references of its formula are solved first, in order.
    struct Frame {
        clsString name;
        int position;  // of name in solved
        int idCell;
        clsString formula;
        clsString value;
        clsStrings references;
        int next = 0;  // the next reference to solve
    };
    // Entering a cell: its frame, or null when it is solved, being solved, unknown
    // or not among the cells.
    const auto enter = [&](const clsString& reference) -> std::unique_ptr<Frame> {
        if (solved.Search(reference) >= 0) return nullptr;
        const int* id = index.GetItemByKey(reference);
        if (!id || cells->FindRowByName("idCell", *id, false, true) < 0) return nullptr;
        auto frame = std::make_unique<Frame>();
        frame->name = reference;
        frame->position = solved.AddString(reference, clsString(), false, false);
        frame->idCell = *id;
        frame->formula =
            Computable(cells->GetTextFieldByName("Formula", clsRowSet::kCurrentRow, -1));
        frame->value = cells->GetTextFieldByName("Value", clsRowSet::kCurrentRow, -1);
        if (frame->formula.IsEmpty()) return frame;
        clsStrings parameters;
        dorvbase::clsFormula(frame->formula, true).GetParameters(parameters, true);
        for (int i = 0; i < parameters.Count(); ++i) {
            clsString parameter = parameters.GetString(i);
            if (parameter.GetFirst() != '$' || parameter.FindChar('.') < 2) continue;
            parameter.Remove('$');  // $S1.$B$7 is $S1.B7
            const clsString reference = "$" + parameter;
            const clsParser::CellRange range = clsParser::ReadCellRange(reference);
            if (range.valid)
                AddCoveredCells(range, index, frame->references);
            else
                frame->references.AddString(reference);
        }
        return frame;
    };
    std::vector<std::unique_ptr<Frame>> stack;
    if (auto first = enter(name)) stack.push_back(std::move(first));
    while (!stack.empty()) {
        Frame& frame = *stack.back();
        if (frame.next < frame.references.Count()) {
            if (auto child = enter(frame.references.GetString(frame.next++)))
                stack.push_back(std::move(child));
            continue;
        }
        // Every reference solved, the formula is evaluated; a changed value is written back.
        if (!frame.formula.IsEmpty()) {
            cells->FindRowByName("idCell", frame.idCell, false, true);
            const clsString result = user->RisolviStringa(frame.formula, false, false);
            clsString message;
            user->ErrorMessage(message);
            if (result != frame.value) {  // letter case ignored
                frame.value = result;
                SqlSetTextFieldByName(handle, "Value", result, -1);
                SqlSetTextFieldByName(handle, "Error", message, -1);
            }
        }
        // The value becomes the cell's variable and the answer for its name.
        user->AggiungiVariabile(frame.name, clsOperando(frame.value));
        solved.SetString(frame.position, frame.value);
        stack.pop_back();
    }
    return 1;
}

}  // namespace tavrile
