// clsParserLogic.cpp
// The logic, conditional and aggregate functions: IF, AND, OR, NOT, NEG, MIN, MAX, AVG and
// SUM, the last also over sheet cell ranges. Arguments are read in place in their stack
// slots; the value goes into the slot of the first one.
#include <cmath>
#include <cstdint>

#include "dorvbase/text/clsString.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/FunctionCode.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// AND, OR and NOT scan the numbers from the first and stop once the answer is known; NaN
// counts as not 0.
int Truth(FunctionCode id, const clsOperando* a, int n) {
    using enum FunctionCode;
    for (int k = 0; k < n; ++k) {
        const bool nonZero = a[k].GetDouble() != 0;
        if (id == kAnd && !nonZero) return 0;
        if (id == kOr && nonZero) return 1;
        if (id == kNot && nonZero) return 0;
    }
    return id == kOr ? 0 : 1;
}

// slot becomes the text form of d, as a number value prints.
void SetNumberText(clsOperando& slot, double d) {
    clsOperando::NumberText buffer;
    int length = 0;
    const char* form = clsOperando(d).TextForm(buffer, length);
    slot.SetText(form, length);
}

// The sum of the stored cells of a range, the rectangle between its corners in either order:
// the sheet's id by its code, then one pass over the cell table that stops once every cell of
// the range is found. No cell table: 0.
double StoredCellsSum(clsArchivio& archive, const clsParser::CellRange& range) {
    const int sheet = archive.QueryInt(
        "select idSheet from ZSYST_SHEETS where Code=" + range.sheet.Quote('\''), 0, false);
    clsRowSet* cells = archive.GetRowSet("ZSYST_CELLS");
    if (!cells || range.cells == 0) return 0;
    const int sheetColumn = cells->GetLocalFieldColumn("idSheet");
    const int rowColumn = cells->GetLocalFieldColumn("Row");
    const int columnColumn = cells->GetLocalFieldColumn("Column");
    const int valueColumn = cells->GetLocalFieldColumn("Value");
    double sum = 0;
    std::int64_t missing = range.cells;
    for (cells->First(); !cells->Eof() && missing != 0; cells->Next()) {
        // A deleted cell (a removed row or column before the next save) is no longer there.
        const int slot = cells->GetCurrentRow();
        if (cells->GetDeleted(slot) || cells->GetTemporary(slot)) continue;
        if (cells->GetIntFieldByColumn(sheetColumn, clsRowSet::kCurrentRow, -1) != sheet) continue;
        const int row = cells->GetIntFieldByColumn(rowColumn, clsRowSet::kCurrentRow, -1);
        const int column = cells->GetIntFieldByColumn(columnColumn, clsRowSet::kCurrentRow, -1);
        if (!range.Covers(row, column)) continue;
        sum += cells->GetTextFieldByColumn(valueColumn, clsRowSet::kCurrentRow, -1).GetDouble(0);
        --missing;
    }
    return sum;
}

}  // namespace

// ---------------------------------------------------------------- functions that pick

int clsParser::IfChoice(const clsOperando& condition) {
    static const clsOperando kZero(0.0);
    return condition != kZero ? 1 : 2;
}

int clsParser::SelectedKey(const clsOperando* a, int count) {
    clsString scratch1;
    clsString scratch2;
    const clsString& x = a[0].TextOf(scratch1);
    for (int k = 1; k < count; k += 2)
        if (x == a[k].TextOf(scratch2)) return k;  // letter case ignored
    return -1;
}

bool clsParser::TakesArgument(FunctionCode id, const clsOperando* a, int k) {
    using enum FunctionCode;
    if (k == 0) return true;
    if (id != kIf && id != kFP && id != kFNe && id != kFSelect) return true;
    // An error read is the call's value: nothing more is read.
    for (int j = 0; j < k; ++j)
        if (a[j].IsError()) return false;
    switch (id) {
        case kIf:
            return k == IfChoice(a[0]);
        case kFP:
            return k == a[0].GetInt();
        case kFNe:
            for (int j = 0; j < k; ++j)
                if (a[j].Length() != 0) return false;
            return true;
        case kFSelect: {
            const int key = SelectedKey(a, k);
            return k % 2 == 1 ? key < 0 : key == k - 1;
        }
        default:
            return true;
    }
}

// ---------------------------------------------------------------- the cases

int clsParser::LogicFunction(clsStack& stack, const clsOperatore& op, int n, bool) {
    using enum FunctionCode;
    const FunctionCode id{op.code_};
    clsOperando* a = &stack[op.operandStart_];
    switch (id) {
        case kIf:
            a[0] = a[IfChoice(a[0])];
            return 0;
        case kAnd:
        case kOr:
        case kNot:
            a[0] = Truth(id, a, n);
            return 0;
        case kNeg: {
            a[0] = -a[n - 1].GetDouble();
            return 0;
        }
        case kMin:
        case kMax:
        case kAvg: {
            if (n == 0) return 0;  // no slot, no value
            // A NaN argument, wherever it stands, makes the value NaN.
            double result = a[0].GetDouble();
            for (int k = 1; k < n && !std::isnan(result); ++k) {
                const double x = a[k].GetDouble();
                if (id == kAvg)
                    result += x;
                else if (std::isnan(x) || (id == kMin ? x < result : x > result))
                    result = x;
            }
            if (id == kAvg) result /= n;
            SetNumberText(a[0], result);
            return 0;
        }
        default: {  // kSum
            if (n == 0) return 0;
            double sum = 0;
            for (int k = 0; k < n; ++k) {
                if (a[k].GetType() != clsOperando::kCells) {
                    sum += a[k].GetDouble();
                    continue;
                }
                const CellRange range = ReadCellRange(a[k].GetText());
                if (!range.valid) return Errore(1, op.position_);  // no sheet's cells
                sum += StoredCellsSum(*archive_, range);
            }
            a[0] = sum;
            return 0;
        }
    }
}

}  // namespace tavrile
