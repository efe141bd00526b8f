// Tests of the spreadsheet computation: ComputeSheets' passes (values, variables, what is
// written back, cells left out, values that never settle) and Solve's depth-first walk over
// references (cells solved first, visited cells, cycles, long chains).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/helpers/Sheets.h"

using dorvbase::clsCollection;
using dorvbase::clsString;
using dorvbase::clsStrings;
using tavrile::clsArchivio;

TEST(clsArchivioSheetCompute, ComputesFormulaCellsIntoValuesAndVariables) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "2");
    book.AddCell(s1, 1, 2, "$S1.A1+1", "");
    const int slot = book.Slot(s1, 1, 2);
    book.Cells().SetTextFieldByName("Error", "old", slot, -1);
    book.archive.GetCurrentUser()->AggiungiVariabile(clsString("stale"), clsString("x"));

    EXPECT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 1, 2), "3");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Error"), "");
    EXPECT_EQ(book.Compute("$S1.B1"), "3");
    EXPECT_EQ(book.Compute("$S1.A1"), "2");
    EXPECT_EQ(book.Compute("stale"), "");  // the user's variables were dropped first

    book.archive.SetUser(99);
    EXPECT_EQ(book.archive.ComputeSheets(), 0);
}

TEST(clsArchivioSheetCompute, PassesSettleAChainAndWriteOnlyChanges) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    const int s9 = book.AddSheet("S9");
    book.AddCell(s1, 1, 1, "", "5");
    book.AddCell(s1, 1, 3, "$S1.D1", "");     // C1 reads D1, later in the order
    book.AddCell(s1, 1, 4, "$S1.A1*2", "");   // D1 reads A1
    book.AddCell(s1, 1, 5, "'abc'", "ABC");   // a change of letter case only
    // The last cell of the order counts the passes in a plain cell's variable.
    book.AddCell(s9, 1, 1, "", "0");
    book.AddCell(s9, 1, 2, "FSET('$S9.A1', $S9.A1+1, 'k', 'same')", "same");

    EXPECT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 1, 4), "10");
    EXPECT_EQ(book.Cell(s1, 1, 3), "10");
    EXPECT_EQ(book.Cell(s1, 1, 5), "ABC");  // not written back
    EXPECT_EQ(book.Compute("$S1.E1"), "ABC");
    EXPECT_EQ(book.Compute("$S9.A1"), "3");  // D1 in the first, C1 in the second, then none
    EXPECT_EQ(book.Cell(s1, 1, 3, "Error"), "");

    // A chain of twenty cells against the order settles within the pass limit.
    sheets::Book chain;
    const int c1 = chain.AddSheet("C");
    chain.AddCell(c1, 21, 1, "", "1");
    for (int row = 1; row <= 20; ++row)
        chain.AddCell(c1, row, 1, ("$C.A" + std::to_string(row + 1) + "+1").c_str(), "");
    EXPECT_EQ(chain.archive.ComputeSheets(), 1);
    EXPECT_EQ(chain.Cell(c1, 1, 1), "21");
    EXPECT_EQ(chain.Cell(c1, 1, 1, "Error"), "");
}

TEST(clsArchivioSheetCompute, CellsOutsideTheGridAndWithoutASheetRow) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 0, 1, "1+1", "old");
    book.AddCell(s1, 1, 0, "1+1", "old");
    book.Cells().SetTextFieldByName("Error", "kept", book.Slot(s1, 0, 1), -1);
    book.AddCell(s1 + 5, 2, 2, "", "7");  // no ZSYST_SHEETS row: the bare cell name
    book.AddCell(s1 + 5, 2, 3, "B2*3", "");

    EXPECT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 0, 1), "old");
    EXPECT_EQ(book.Cell(s1, 0, 1, "Error"), "kept");
    EXPECT_EQ(book.Cell(s1, 1, 0), "old");
    EXPECT_EQ(book.Compute("$S1.A0"), "");
    EXPECT_EQ(book.Cell(s1 + 5, 2, 3), "21");
}

TEST(clsArchivioSheetCompute, AValueThatNeverSettlesIsReported) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "1");
    book.AddCell(s1, 1, 2, "FSET('$S1.A1', $S1.A1+1)", "");  // a new value every pass
    book.AddCell(s1, 1, 3, "$S1.A1*0", "");                  // settles at 0

    EXPECT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 1, 2, "Error"), clsArchivio::kNotSettled);
    EXPECT_EQ(book.Cell(s1, 1, 2), "5");  // two formula cells: four passes
    EXPECT_EQ(book.Cell(s1, 1, 3), "0");
    EXPECT_EQ(book.Cell(s1, 1, 3, "Error"), "");
}

namespace {

// The caller's side of Solve: every cell of the sheet by reference in the index, and the
// cells under a handle.
struct Solver {
    explicit Solver(sheets::Book& book) : book(book) {
        handle = book.archive.SqlQuery("select * from ZSYST_CELLS", "", false);
    }
    ~Solver() { book.archive.SqlClose(handle); }
    void Index(const char* name, int idCell) { index.Add(clsString(name), new int(idCell), false); }
    int Solve(const char* name) { return book.archive.Solve(handle, name, index, solved); }

    sheets::Book& book;
    int handle;
    clsCollection<int> index;
    clsStrings solved;
};

// Sheet S1 with the cells A1, B1 and C1 of the formulas given (C1 with a value too), and a
// solver made after them with the three in its index.
struct SolvedRow {
    SolvedRow(const char* a1, const char* b1, const char* c1, const char* c1Value) {
        const int ids[] = {book.AddCell(s1, 1, 1, a1, ""), book.AddCell(s1, 1, 2, b1, ""),
                           book.AddCell(s1, 1, 3, c1, c1Value)};
        solver.emplace(book);
        solver->Index("$S1.A1", ids[0]);
        solver->Index("$S1.B1", ids[1]);
        solver->Index("$S1.C1", ids[2]);
    }

    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    std::optional<Solver> solver;
};

}  // namespace

TEST(clsArchivioSheetCompute, SolveComputesTheReferencedCellsFirst) {
    SolvedRow row("2+3", "$S1.$A$1*2", "1/0", "");
    sheets::Book& book = row.book;
    const int s1 = row.s1;
    Solver& solver = *row.solver;

    EXPECT_EQ(solver.Solve("$S1.B1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 1), "5");
    EXPECT_EQ(book.Cell(s1, 1, 2), "10");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Error"), "Ok");
    EXPECT_EQ(std::string(solver.solved.GetText(";", true, true, 0, -1).c_str()),
              "$S1.B1=10;$S1.A1=5");
    EXPECT_EQ(book.Compute("$S1.B1"), "10");

    // A failing formula leaves the value empty: unchanged, so nothing is written.
    EXPECT_EQ(solver.Solve("$S1.C1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 3, "Error"), "");
    book.Cells().SetTextFieldByName("Value", "9", book.Slot(s1, 1, 3), -1);
    solver.solved.Clear(true);
    EXPECT_EQ(solver.Solve("$S1.C1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 3), "");
    EXPECT_NE(book.Cell(s1, 1, 3, "Error").find("1/0"), std::string::npos);
}

TEST(clsArchivioSheetCompute, SolveSkipsVisitedAndUnknownCellsAndCutsCycles) {
    SolvedRow row("$S1.B1+1", "$S1.A1+1", "7", "old");
    sheets::Book& book = row.book;
    const int s1 = row.s1;
    Solver& solver = *row.solver;

    solver.solved.AddString(clsString("$S1.C1"), clsString(), false, false);
    EXPECT_EQ(solver.Solve("$S1.C1"), 1);  // visited: not evaluated
    EXPECT_EQ(book.Cell(s1, 1, 3), "old");
    EXPECT_EQ(solver.Solve("$S1.Z9"), 1);  // not in the index
    EXPECT_EQ(solver.solved.Count(), 1);

    // A1 -> B1 -> A1: B1 is evaluated while A1 has no variable yet (an empty result), then A1
    // reads B1's.
    EXPECT_EQ(solver.Solve("$S1.A1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 2), "");
    EXPECT_EQ(solver.solved.Count(), 3);

    book.archive.SetUser(99);
    solver.solved.Clear(true);
    EXPECT_EQ(solver.Solve("$S1.C1"), 1);  // no user: nothing at all
    EXPECT_EQ(solver.solved.Count(), 0);
    EXPECT_EQ(book.Cell(s1, 1, 3), "old");
}

TEST(clsArchivioSheetCompute, SolveFollowsALongChainWithoutRecursion) {
    constexpr int kCells = 3000;
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    Solver solver(book);
    for (int row = 1; row <= kCells; ++row) {
        const std::string formula =
            row == kCells ? "1" : "$S1.A" + std::to_string(row + 1) + "+1";
        const int id = book.AddCell(s1, row, 1, formula.c_str(), "");
        solver.Index(("$S1.A" + std::to_string(row)).c_str(), id);
    }
    book.archive.SqlReload(solver.handle);
    EXPECT_EQ(solver.Solve("$S1.A1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 1), std::to_string(kCells));
    EXPECT_EQ(solver.solved.Count(), kCells);
}

// A formula imported from CSV keeps its leading "=", which the formula language refuses:
// the cells once computed to empty.
TEST(clsArchivioSheetCompute, ImportedFormulasComputeWithoutTheirEquals) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    dorvbase::clsCStrings lines;
    lines.cAdd("2;=$S1.A1*3;==1", 1);
    ASSERT_EQ(book.archive.MergeSheetFromCSV(s1, 1, 1, lines, ';', 0), 1);
    ASSERT_EQ(book.Cell(s1, 1, 2, "Formula"), "=$S1.A1*3");

    EXPECT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 1, 2), "6");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Error"), "");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Formula"), "=$S1.A1*3");  // stored as imported
    EXPECT_EQ(book.Cell(s1, 1, 3), "");                      // only one "=" goes
    EXPECT_NE(book.Cell(s1, 1, 3, "Error"), "");

    book.Cells().SetTextFieldByName("Value", "", book.Slot(s1, 1, 2), -1);
    Solver solver(book);
    solver.Index("$S1.B1", std::stoi(book.Cell(s1, 1, 2, "idCell")));
    EXPECT_EQ(solver.Solve("$S1.B1"), 1);
    EXPECT_EQ(book.Cell(s1, 1, 2), "6");
    EXPECT_EQ(book.Cell(s1, 1, 2, "Error"), "Ok");
}

// A range whose corners were written in another order than top left to bottom right summed to
// 0; an insert makes such ranges when one corner is locked. A range is now the rectangle
// between its corners in any order.
TEST(clsArchivioSheetCompute, ARangeIsTheRectangleBetweenItsCornersInAnyOrder) {
    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    book.AddCell(s1, 1, 1, "", "1");
    book.AddCell(s1, 1, 2, "", "10");
    book.AddCell(s1, 2, 1, "", "100");
    book.AddCell(s1, 2, 2, "", "1000");
    for (const char* formula : {"SUM($S1.A1:B2)", "SUM($S1.B2:A1)", "SUM($S1.A2:B1)",
                                "SUM($S1.B1:A2)", "SUM($S1.$B$2:$S1.A1)", "SUM(s1.b1:a2)"}) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(book.Compute(formula), "1111");
    }
    EXPECT_EQ(book.Compute("SUM($S1.B2:B1)"), "1010");
    EXPECT_EQ(book.Compute("SUM($S1.B2:A2)"), "1100");
    EXPECT_EQ(book.Compute("SUM($S1.C3:A2)"), "1100");  // C3 holds nothing

    // A row inserted at 1 moves A2 to A3 while A$2 names row 2, now the former A1.
    book.AddCell(s1, 3, 3, "SUM($S1.A2:A$2)", "");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 3, 3), "100");
    ASSERT_TRUE(book.archive.InsertSheetElements(s1, 1, 1, 1, 0, 20, 20));
    EXPECT_EQ(book.Cell(s1, 4, 3, "Formula"), "SUM($S1.A3:A$2)");
    ASSERT_EQ(book.archive.ComputeSheets(), 1);
    EXPECT_EQ(book.Cell(s1, 4, 3), "101");
}

namespace {

// A sheet S1 and its model: plain cells, cells that scale one cell, and cells that sum
// rectangles written with their corners in a chosen order. The model computes each cell from
// the cells it reads, depth first, so its values are what every range must see.
class RangeModel {
public:
    struct Rect {
        int top, left, bottom, right;
    };

    void Plain(int row, int column, double value) { cells_[{row, column}] = {value, {}, {}, 0}; }
    void Scaled(int row, int column, int fromRow, int fromColumn, double factor) {
        cells_[{row, column}] = {0, {{fromRow, fromColumn, fromRow, fromColumn}}, {}, factor};
    }
    // A sum of rects, each written with corners in order (0 to 3) and its sheet twice or not.
    void Sum(int row, int column, std::vector<Rect> rects, std::vector<int> orders) {
        cells_[{row, column}] = {0, std::move(rects), std::move(orders), 0};
    }

    // The formula of a computed cell, or "" for a plain one.
    std::string Formula(int row, int column) const {
        const Cell& cell = cells_.at({row, column});
        if (cell.reads.empty()) return "";
        if (cell.factor != 0)
            return Name(cell.reads[0].top, cell.reads[0].left) + "*" + Number(cell.factor);
        std::string formula = "SUM(";
        for (std::size_t i = 0; i < cell.reads.size(); ++i) {
            const Rect& r = cell.reads[i];
            const int order = cell.orders[i];
            // The corners: top left : bottom right, then the three other orders.
            const std::pair<int, int> corners[4][2] = {{{r.top, r.left}, {r.bottom, r.right}},
                                                       {{r.bottom, r.right}, {r.top, r.left}},
                                                       {{r.top, r.right}, {r.bottom, r.left}},
                                                       {{r.bottom, r.left}, {r.top, r.right}}};
            const auto& [first, second] = corners[order % 4];
            if (i > 0) formula += ",";
            formula += Name(first.first, first.second) + ":" +
                       (order >= 4 ? Name(second.first, second.second)
                                   : Bare(second.first, second.second));
        }
        return formula + ")";
    }

    // Every cell's value by the model.
    std::map<std::pair<int, int>, double> Values() const {
        std::map<std::pair<int, int>, double> values;
        for (const auto& [at, cell] : cells_) Value(at, values);
        return values;
    }

    std::map<std::pair<int, int>, double> Plains() const {
        std::map<std::pair<int, int>, double> plains;
        for (const auto& [at, cell] : cells_)
            if (cell.reads.empty()) plains[at] = cell.value;
        return plains;
    }

    static std::string Bare(int row, int column) {
        return clsString::GetSheetCellName(row, column, clsString::lkNone).c_str();
    }
    static std::string Name(int row, int column) { return "$S1." + Bare(row, column); }
    static std::string Number(double value) { return tavrile::clsOperando(value).c_str().c_str(); }

private:
    struct Cell {
        double value;
        std::vector<Rect> reads;
        std::vector<int> orders;
        double factor;
    };

    double Value(std::pair<int, int> at, std::map<std::pair<int, int>, double>& values) const {
        if (const auto found = values.find(at); found != values.end()) return found->second;
        const auto cell = cells_.find(at);
        double value = 0;  // no cell: nothing to add
        if (cell != cells_.end()) {
            value = cell->second.value;
            if (!cell->second.reads.empty()) {
                value = 0;
                for (const Rect& r : cell->second.reads)
                    for (const auto& [other, unused] : cells_)
                        if (other.first >= r.top && other.first <= r.bottom &&
                            other.second >= r.left && other.second <= r.right)
                            value += Value(other, values);
                if (cell->second.factor != 0) value *= cell->second.factor;
            }
        }
        values[at] = value;
        return value;
    }

    std::map<std::pair<int, int>, Cell> cells_;
};

}  // namespace

// A range read the stored values of the cells it covered, which ComputeSheets wrote only after
// its last pass: with Z4 = 5 and Z3 = Z4*2, SUM($S1.Z3:Z3) gave 0 and SUM($S1.Z1:$S1.Z4) 5
// (10 and 15 by the model), and after an edit of Z4 to 6 the old 10 and 16 (12 and 18). Solve
// took a range for one cell name and solved nothing of it. Every cell a range covers is now
// computed before the range is read, in every corner order, before and after an edit.
TEST(clsArchivioSheetCompute, ARangeSeesTheCellsItCoversComputed) {
    RangeModel model;
    model.Plain(4, 26, 5);                    // Z4
    model.Plain(5, 25, 1);                    // Y5
    model.Scaled(3, 26, 4, 26, 2);            // Z3 = Z4*2
    model.Sum(3, 25, {{3, 26, 4, 26}}, {0});  // Y3 = SUM(Z3:Z4)
    // Readers before the cells they cover, one per corner order (and the sheet twice).
    for (int order = 0; order < 8; ++order) {
        model.Sum(1, order + 1, {{3, 26, 3, 26}}, {order});  // row 1: Z3:Z3
        model.Sum(2, order + 1, {{1, 26, 4, 26}}, {order});  // row 2: Z1:Z4
        model.Sum(3, order + 1, {{2, 25, 5, 26}}, {order});  // row 3: Y2:Z5
    }
    // Ranges over those ranges, and two rectangles in one SUM.
    model.Sum(1, 10, {{2, 1, 3, 8}}, {5});                     // J1 = SUM(A2:H3)
    model.Sum(1, 11, {{1, 10, 1, 10}, {3, 8, 3, 8}}, {2, 7});  // K1 = SUM(J1:J1, H3:H3)

    sheets::Book book;
    const int s1 = book.AddSheet("S1");
    std::map<std::pair<int, int>, int> ids;
    for (const auto& [at, value] : model.Values()) {
        const std::string formula = model.Formula(at.first, at.second);
        const auto plains = model.Plains();
        const std::string stored =
            formula.empty() ? RangeModel::Number(plains.at(at)) : std::string();
        ids[at] = book.AddCell(s1, at.first, at.second, formula.c_str(), stored.c_str());
    }
    // One compute, then an edit of Z4 and one compute: every cell as the model has it, A1
    // (Z3:Z3) and E2 (Z1:Z4 in the fifth corner order) as the fault was seen.
    struct Step {
        const char* when;
        double z4;
        const char* a1;
        const char* e2;
    };
    for (const Step& step : {Step{"first compute", 5, "10", "15"}, Step{"Z4 = 6", 6, "12", "18"}}) {
        SCOPED_TRACE(step.when);
        model.Plain(4, 26, step.z4);
        book.Cells().SetTextFieldByName("Value", RangeModel::Number(step.z4).c_str(),
                                        book.Slot(s1, 4, 26), -1);
        ASSERT_EQ(book.archive.ComputeSheets(), 1);
        EXPECT_EQ(book.Cell(s1, 1, 1), step.a1);
        EXPECT_EQ(book.Cell(s1, 2, 5), step.e2);
        for (const auto& [at, value] : model.Values()) {
            SCOPED_TRACE(RangeModel::Name(at.first, at.second) + " = " +
                         model.Formula(at.first, at.second));
            EXPECT_EQ(book.Cell(s1, at.first, at.second), RangeModel::Number(value));
            EXPECT_EQ(book.Cell(s1, at.first, at.second, "Error"), "");
        }
    }

    // Solve from the last reader after another edit: every cell its ranges cover first.
    model.Plain(5, 25, 100);
    book.Cells().SetTextFieldByName("Value", "100", book.Slot(s1, 5, 25), -1);
    Solver solver(book);
    for (const auto& [at, id] : ids)
        solver.Index(RangeModel::Name(at.first, at.second).c_str(), id);
    EXPECT_EQ(solver.Solve("$S1.K1"), 1);
    const auto values = model.Values();
    for (const auto& at : {std::pair{1, 11}, {1, 10}, {3, 1}, {3, 8}, {3, 25}}) {
        SCOPED_TRACE(RangeModel::Name(at.first, at.second));
        EXPECT_EQ(book.Cell(s1, at.first, at.second), RangeModel::Number(values.at(at)));
    }
    EXPECT_EQ(book.Cell(s1, 1, 11), "1368");  // 8 * 18 + 8 * 136 for J1, and H3's 136
}
