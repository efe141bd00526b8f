// Tests of the spreadsheet computation: ComputeSheets' passes (values, variables, what is
// written back, cells left out, values that never settle) and Solve's depth-first walk over
// references (cells solved first, visited cells, cycles, long chains).
#include <gtest/gtest.h>

#include <optional>
#include <string>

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
