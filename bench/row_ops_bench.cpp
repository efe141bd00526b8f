// row_ops_bench.cpp
// Formula-driven row operations over 100,000 rows (Id autoincrement, Price F, Qty L, Total F):
// CountRows("T.Qty+0>500") and UpdateField("Total", "T.Price*T.Qty") beside an in-memory SQLite
// table answering SELECT count(*) FROM T WHERE Qty>500 and UPDATE T SET Total=Price*Qty; and
// MergeFromList of 10,000 tab-separated lines (a header, then each line naming the Id of an
// existing row) into a table of 10,000 rows, and SaveToList of such a table (its doubles
// halves and sevenths, its ints); definition changes over the 100,000 rows (a
// column filled from a formula, an int-array column, each added and removed again, and a
// formula column turned into a double column and back); and "delete from D where Code=1"
// destroying 20,000 of 400,000 rows at once while a select of the table stays open, beside
// SQLite's DELETE of the same rows (each table made afresh outside the timed statement). Each
// result is checked once before timing (the delete after each run). The summary gives the time
// ratios to SQLite, the merge and the delete in seconds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsString;

constexpr int kRows = 100000;
constexpr int kMergeRows = 10000;

int Qty(int i) {
    return (i * 37) % 1000;
}
double Price(int i) {
    return (i % 100) * 0.5;
}
int ExpectedCount(int rows) {
    int count = 0;
    for (int i = 0; i < rows; ++i) count += Qty(i) > 500;
    return count;
}

// A table of rows rows in its own archive.
struct Table {
    explicit Table(int rows) {
        rowSet.SetTableInfo(
            tavrile::clsTableInfo("T", "Id(+),Price(F),Qty(L),Total(F)", "", "", ""));
        for (int i = 0; i < rows; ++i) {
            tavrile::clsRow* row = rowSet.NewLocalDataRow();
            row->SetDoubleFieldByColumn(1, Price(i), 0);
            row->SetIntFieldByColumn(2, Qty(i), 0);
        }
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

const dorvbase::clsCInts kNoRows;

void BM_RowSet_CountRows(benchmark::State& state) {
    Table table(kRows);
    if (table.rowSet.CountRows("T.Qty+0>500", false) != ExpectedCount(kRows))
        state.SkipWithError("CountRows counted wrong");
    for (auto _ : state) benchmark::DoNotOptimize(table.rowSet.CountRows("T.Qty+0>500", false));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowSet_UpdateField(benchmark::State& state) {
    Table table(kRows);
    table.rowSet.UpdateField("Total", "T.Price*T.Qty", true, false, false, kNoRows);
    const int last = kRows - 1;
    if (std::fabs(table.rowSet.GetDoubleFieldByColumn(3, last, 0) - Price(last) * Qty(last)) > 1e-9)
        state.SkipWithError("UpdateField computed wrong");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            table.rowSet.UpdateField("Total", "T.Price*T.Qty", true, false, false, kNoRows));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowSet_MergeFromList(benchmark::State& state) {
    // Every line names an existing row and gives it new values.
    dorvbase::clsCStrings lines;
    lines.cAdd("Id\tPrice\tQty", 1);
    for (int i = 0; i < kMergeRows; ++i) {
        clsString line(kMergeRows - i, 0);
        line += clsString("\t") + clsString(Price(i) + 1, 1, false) + "\t" + clsString(Qty(i), 0);
        lines.cAdd(line, 1);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>(kMergeRows);
        state.ResumeTiming();
        table->rowSet.MergeFromList(lines, false, "\\n", true, false, false);
        state.PauseTiming();
        if (table->rowSet.GetRowsCount() != kMergeRows ||
            table->rowSet.GetIntFieldByColumn(2, kMergeRows - 1, 0) != Qty(0))
            state.SkipWithError("MergeFromList merged wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMergeRows);
}

// The lines of a table of kMergeRows rows whose Total is a seventh of the row's number: a
// double that 10 decimals do not hold, beside Price, which they do.
void BM_RowSet_SaveToList(benchmark::State& state) {
    Table table(kMergeRows);
    for (int i = 0; i < kMergeRows; ++i) table.rowSet.SetDoubleFieldByColumn(3, i / 7.0, i, 0);
    dorvbase::clsStrings lines;
    table.rowSet.SaveToList(lines, false, tavrile::clsRow::expTab, "\\n", false, kNoRows, true);
    if (lines.Count() != kMergeRows + 1 || lines.GetString(2) != "2\t0.5\t37\t0.14285714285714285")
        state.SkipWithError("SaveToList wrote wrong");
    for (auto _ : state) {
        lines.Clear(true);
        table.rowSet.SaveToList(lines, false, tavrile::clsRow::expTab, "\\n", false, kNoRows, true);
        benchmark::DoNotOptimize(lines.Count());
    }
    state.SetItemsProcessed(state.iterations() * kMergeRows);
}

// ---------------------------------------------------------------- definition changes

// A column computed from a formula over every row, then removed again.
void BM_RowSet_AddFieldFromFormula(benchmark::State& state) {
    Table table(kRows);
    const int last = kRows - 1;
    if (table.rowSet.AddField("Sum", 'F', "T.Price*T.Qty", false) != 4 ||
        std::fabs(table.rowSet.GetDoubleFieldByColumn(4, last, 0) - Price(last) * Qty(last)) >
            1e-9 ||
        !table.rowSet.RemoveField("Sum"))
        state.SkipWithError("AddField computed wrong");
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.rowSet.AddField("Sum", 'F', "T.Price*T.Qty", false));
        benchmark::DoNotOptimize(table.rowSet.RemoveField("Sum"));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// An int-array column without a formula added to every row, then removed again.
void BM_RowSet_AddArrayField(benchmark::State& state) {
    Table table(kRows);
    if (table.rowSet.AddField("Tags", 'l', "", false) != 4 ||
        table.rowSet.GetFieldArrayCount(4, kRows - 1) != 0 || !table.rowSet.RemoveField("Tags"))
        state.SkipWithError("AddField made elements");
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.rowSet.AddField("Tags", 'l', "", false));
        benchmark::DoNotOptimize(table.rowSet.RemoveField("Tags"));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A formula column turned into a double column, which keeps what each row showed, and back.
void BM_RowSet_RetypeFormulaColumn(benchmark::State& state) {
    Table table(kRows);
    table.rowSet.AddFormula("Fm", "T.Price*T.Qty", false);
    tavrile::clsTableInfo formula(table.rowSet.TableInfo());
    tavrile::clsTableInfo typed(formula);
    typed.fieldTypes = "LFLFF";
    const int last = kRows - 1;
    if (!table.rowSet.SetTableInfo(typed) ||
        std::fabs(table.rowSet.GetDoubleFieldByColumn(4, last, 0) - Price(last) * Qty(last)) >
            1e-9 ||
        !table.rowSet.SetTableInfo(formula))
        state.SkipWithError("SetTableInfo kept wrong values");
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.rowSet.SetTableInfo(typed));
        benchmark::DoNotOptimize(table.rowSet.SetTableInfo(formula));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- delete under an open view

constexpr int kDeleteRows = 400000;
constexpr int kDeleteEvery = 20;  // Code 1 on every 20th row: 20,000 rows go
constexpr int kDeleted = kDeleteRows / kDeleteEvery;

int DeleteCode(int i) {
    return i % kDeleteEvery == 0 ? 1 : 0;
}

// Table D of an archive (rows destroyed at once) with the handle of an open "select * from D".
struct ViewedTable {
    ViewedTable() {
        auto table = std::make_unique<tavrile::clsRowSet>(&archive, &archive);
        tavrile::clsTableInfo info("D", "Id(+),Code(L)", "", "", "");
        info.deleteRowsAtOnce = true;
        table->SetTableInfo(info);
        rowSet = table.get();
        archive.AddNamedRowSet("D", table.release(), true);
        for (int i = 0; i < kDeleteRows; ++i)
            rowSet->NewLocalDataRow()->SetIntFieldByColumn(1, DeleteCode(i), 0);
        view = archive.SqlQuery("select * from D", "", false);
    }

    // The rows left in the table, and the view's rows that still show one.
    int TableRows() const {
        int rows = 0;
        for (int slot = 0; slot < rowSet->GetRowsCount(); ++slot)
            rows += rowSet->GetRowIdObj(slot) != 0;
        return rows;
    }
    int ViewRows() {
        tavrile::clsRowSet* shown = archive.GetRowSet(view);
        int rows = 0;
        for (int slot = 0; shown && slot < shown->GetRowsCount(); ++slot)
            rows += !shown->GetDeleted(slot);
        return rows;
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet* rowSet = nullptr;  // owned by the archive
    int view = -1;
};

void BM_RowSet_DeleteWithView(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<ViewedTable>();
        if (table->view < 0 || table->ViewRows() != kDeleteRows)
            state.SkipWithError("the view does not show the table");
        state.ResumeTiming();
        benchmark::DoNotOptimize(table->archive.SqlQuery("delete from D where Code=1", "", false));
        state.PauseTiming();
        if (table->TableRows() != kDeleteRows - kDeleted ||
            table->ViewRows() != kDeleteRows - kDeleted)
            state.SkipWithError("the delete left the wrong rows");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDeleted);
}

// ---------------------------------------------------------------- SQLite

constexpr const char* kSchema =
    "CREATE TABLE T(Id INTEGER PRIMARY KEY, Price REAL, Qty INTEGER, Total REAL)";

// The rows inserted into T; false on an error.
bool Fill(SqliteDatabase& database) {
    return database.Insert("INSERT INTO T(Price, Qty) VALUES(?, ?)", kRows,
                           [](sqlite3_stmt* insert, int i) {
                               sqlite3_bind_double(insert, 1, Price(i));
                               sqlite3_bind_int(insert, 2, Qty(i));
                           });
}

// The single integer a query gives, or -1.
long long Scalar(SqliteDatabase& database, const char* sql) {
    long long value = -1;
    database.Query(sql,
                   [&](sqlite3_stmt* statement) { value = sqlite3_column_int64(statement, 0); });
    return value;
}

void BM_SQLite_Count(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSchema);
    const char* sql = "SELECT count(*) FROM T WHERE Qty>500";
    if (!database.Ok() || !Fill(database) || Scalar(database, sql) != ExpectedCount(kRows))
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(Scalar(database, sql));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_Update(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSchema);
    const char* sql = "UPDATE T SET Total=Price*Qty";
    if (!database.Ok() || !Fill(database) || !database.Run(sql) ||
        Scalar(database, "SELECT count(*) FROM T WHERE Total=Price*Qty") != kRows)
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(database.Run(sql));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SQLite_Delete(benchmark::State& state) {
    const auto count = [](SqliteDatabase& database) {
        return Scalar(database, "SELECT count(*) FROM D");
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<SqliteDatabase>(
            ":memory:", "CREATE TABLE D(Id INTEGER PRIMARY KEY, Code INTEGER)");
        if (!database->Ok() || !database->Insert("INSERT INTO D(Code) VALUES(?)", kDeleteRows,
                                                 [](sqlite3_stmt* insert, int i) {
                                                     sqlite3_bind_int(insert, 1, DeleteCode(i));
                                                 }))
            state.SkipWithError("SQLite failed");
        state.ResumeTiming();
        benchmark::DoNotOptimize(database->Run("DELETE FROM D WHERE Code=1"));
        state.PauseTiming();
        if (count(*database) != kDeleteRows - kDeleted) state.SkipWithError("SQLite deleted wrong");
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDeleted);
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    PrintComparisons(report, "Summary (time ratio: our time over SQLite's in this run)",
                     {{"CountRows", "row set", "BM_RowSet_CountRows", "BM_SQLite_Count"},
                      {"UpdateField", "row set", "BM_RowSet_UpdateField", "BM_SQLite_Update"}});
    const double deleted = report.Counter("BM_RowSet_DeleteWithView", "items_per_second");
    const double sqliteDeleted = report.Counter("BM_SQLite_Delete", "items_per_second");
    if (deleted > 0 && sqliteDeleted > 0)
        std::printf(
            "  delete %d of %d rows under an open view: %.3f s, SQLite %.3f s, time ratio "
            "%.1f\n",
            kDeleted, kDeleteRows, kDeleted / deleted, kDeleted / sqliteDeleted,
            Ratio(sqliteDeleted, deleted));
    const double merged = report.Counter("BM_RowSet_MergeFromList", "items_per_second");
    if (merged > 0)
        std::printf("  MergeFromList: %d lines into %d rows in %.3f s\n", kMergeRows, kMergeRows,
                    kMergeRows / merged);
}

}  // namespace

BENCHMARK(BM_RowSet_CountRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Count)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_UpdateField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Update)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_MergeFromList)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_SaveToList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_AddFieldFromFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_AddArrayField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_RetypeFormulaColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_DeleteWithView)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Delete)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
