// rowset_bench.cpp
// A million rows of the shape (int, text of 10-20 characters, double, date): Code L, Label T,
// Price F, Day D, made in a row set with NewLocalDataRow and typed writes, then walked with
// First/Next reading Code and Price. In the same run the same rows go into an in-memory SQLite
// table in one transaction (prepared insert, the date as its 8 packed bytes, the rowid
// SQLite's own) and are read back by a SELECT of Code and Price stepped to the end. The closing
// note gives rows/s, heap bytes per row and each time ratio to SQLite's; the make also reports
// its heap blocks per row, the walk its heap allocations per row. Our bytes and blocks are
// counted by the replaced global operator new (requested sizes, live blocks), SQLite's by
// sqlite3_memory_used (all the memory it holds, page cache included). Apart, the heap bytes per
// row that reading a formula column for the first time keeps.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

#include "bench/support/AllocationCounter.h"
#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using dorvbase::clsString;

constexpr const char* kColumns = "Code(L),Label(T),Price(F),Day(D)";
constexpr const char* kSqliteColumns =
    "CREATE TABLE T(Code INTEGER, Label TEXT, Price REAL, Day BLOB)";

// Row i's label: 10 to 20 letters; returns its length.
int Label(int i, char (&label)[21]) {
    char name[9];
    Name(i, name);
    const int length = 10 + i % 11;
    for (int k = 0; k < length; ++k) label[k] = name[(k + i) % 8];
    label[length] = 0;
    return length;
}

// The sum of Code + Price (as an int) over all rows, which both walks must find.
long long ExpectedSum() {
    long long sum = 0;
    for (int i = 0; i < kRows; ++i) sum += Code(i) + static_cast<int>(Price(i));
    return sum;
}

// The rows added to rowSet, which has the columns kColumns.
// The label goes through one reused text, so that the blocks counted are the row set's.
void Fill(tavrile::clsRowSet& rowSet) {
    char label[21];
    clsString text;
    for (int i = 0; i < kRows; ++i) {
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(0, Code(i), 0);
        Label(i, label);
        text = label;
        row->SetTextFieldByColumn(1, text, 0);
        row->SetDoubleFieldByColumn(2, Price(i), 0);
        row->SetDateFieldByColumn(3, Day(i), 0);
    }
}

// The rows inserted into SQLite's T (made by kSqliteColumns); false on an error.
bool Fill(SqliteDatabase& database) {
    char label[21];
    return database.Insert("INSERT INTO T(Code, Label, Price, Day) VALUES(?, ?, ?, ?)", kRows,
                           [&](sqlite3_stmt* insert, int i) {
                               const int length = Label(i, label);
                               const clsString day = Day(i).GetBuffer();
                               sqlite3_bind_int(insert, 1, Code(i));
                               sqlite3_bind_text(insert, 2, label, length, SQLITE_TRANSIENT);
                               sqlite3_bind_double(insert, 3, Price(i));
                               sqlite3_bind_blob(insert, 4, day.c_str(), day.Length(),
                                                 SQLITE_TRANSIENT);
                           });
}

// ---------------------------------------------------------------- row set

// A table of the four columns in its own archive.
struct Table {
    Table() { rowSet.SetTableInfo(tavrile::clsTableInfo("T", kColumns, "", "", "")); }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

long long Walk(tavrile::clsRowSet& rowSet) {
    long long sum = 0;
    for (int r = rowSet.First(); !rowSet.Eof(); r = rowSet.Next())
        sum += rowSet.GetIntFieldByColumn(0, r, 0) +
               static_cast<int>(rowSet.GetDoubleFieldByColumn(2, r, 0));
    return sum;
}

void BM_RowSet_Build(benchmark::State& state) {
    double bytesPerRow = 0;
    double blocksPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        // Every build on fresh chunks, as a program's first table: the bytes it takes show.
        tavrile::clsRowStore::ReleaseCachedChunks();
        const long long before = HeapLiveBytes();
        const long long blocksBefore = HeapAllocations();
        state.ResumeTiming();
        Fill(table->rowSet);
        state.PauseTiming();
        bytesPerRow = static_cast<double>(HeapLiveBytes() - before) / kRows;
        blocksPerRow = static_cast<double>(HeapAllocations() - blocksBefore) / kRows;
        if (table->rowSet.GetRowsCount() != kRows ||
            table->rowSet.GetIntFieldByColumn(0, kRows - 1, 0) != Code(kRows - 1))
            state.SkipWithError("the rows came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes/row"] = bytesPerRow;
    state.counters["blocks/row"] = blocksPerRow;
}

void BM_RowSet_Walk(benchmark::State& state) {
    Table table;
    Fill(table.rowSet);
    const long long before = HeapAllocations();
    if (Walk(table.rowSet) != ExpectedSum()) state.SkipWithError("the walk sums wrong");
    const long long walkAllocations = HeapAllocations() - before;
    for (auto _ : state) benchmark::DoNotOptimize(Walk(table.rowSet));
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["allocs/row"] = static_cast<double>(walkAllocations) / kRows;
}

// The heap bytes per row that reading a formula column for the first time keeps, over the
// rows of the four columns: the first column (Twice = T.Price*2), then a further one (Next =
// T.Code+1). Each evaluation is timed as a walk reading the column.
void BM_RowSet_FormulaColumns(benchmark::State& state) {
    double firstBytes = 0;
    double furtherBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<Table>();
        Fill(table->rowSet);
        tavrile::clsRowSet& rowSet = table->rowSet;
        const auto evaluate = [&](const char* name, const char* formula, double& bytes) {
            if (rowSet.AddFormula(name, formula, false) < 0) state.SkipWithError("no column");
            const int column = rowSet.GetLocalFieldColumn(name);
            const long long before = HeapLiveBytes();
            state.ResumeTiming();
            double sum = 0;
            for (int r = rowSet.First(); !rowSet.Eof(); r = rowSet.Next())
                sum += rowSet.GetDoubleFieldByColumn(column, r, 0);
            state.PauseTiming();
            bytes = static_cast<double>(HeapLiveBytes() - before) / kRows;
            benchmark::DoNotOptimize(sum);
        };
        evaluate("Twice", "T.Price*2", firstBytes);
        evaluate("Next", "T.Code+1", furtherBytes);
        if (rowSet.GetDoubleFieldByName("Twice", kRows - 1, 0) != Price(kRows - 1) * 2 ||
            rowSet.GetIntFieldByName("Next", kRows - 1, 0) != Code(kRows - 1) + 1)
            state.SkipWithError("the formula columns came out wrong");
        table.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRows);
    state.counters["first bytes/row"] = firstBytes;
    state.counters["further bytes/row"] = furtherBytes;
}

// ---------------------------------------------------------------- SQLite

// Code + Price over every row, or -1 on an error.
long long Walk(SqliteDatabase& database) {
    long long sum = 0;
    const bool read = database.Query("SELECT Code, Price FROM T", [&](sqlite3_stmt* select) {
        sum += sqlite3_column_int(select, 0) + static_cast<int>(sqlite3_column_double(select, 1));
    });
    return read ? sum : -1;
}

void BM_SQLite_Insert(benchmark::State& state) {
    double bytesPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<SqliteDatabase>(":memory:", kSqliteColumns);
        const long long before = sqlite3_memory_used();
        state.ResumeTiming();
        const bool filled = database->Ok() && Fill(*database);
        state.PauseTiming();
        bytesPerRow = static_cast<double>(sqlite3_memory_used() - before) / kRows;
        if (!filled) state.SkipWithError("SQLite failed");
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.counters["bytes/row"] = bytesPerRow;
}

void BM_SQLite_Select(benchmark::State& state) {
    SqliteDatabase database(":memory:", kSqliteColumns);
    if (!database.Ok() || !Fill(database) || Walk(database) != ExpectedSum())
        state.SkipWithError("SQLite failed");
    for (auto _ : state) benchmark::DoNotOptimize(Walk(database));
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- summary

// line with our bytes per row beside SQLite's and our heap blocks per row at its end, when
// the benchmarks count them.
Comparison WithBytes(const NoteReporter& report, Comparison line) {
    const double ours = report.Counter(line.ours, "bytes/row");
    const double theirs = report.Counter(line.theirs, "bytes/row");
    if (ours > 0) {
        char bytes[128];
        std::snprintf(bytes, sizeof bytes,
                      "; bytes/row %.1f vs %.1f (ratio %.2f), heap blocks/row %.3f", ours, theirs,
                      Ratio(ours, theirs), report.Counter(line.ours, "blocks/row"));
        line.tail = bytes;
    }
    return line;
}

void PrintNote(const NoteReporter& report) {
    PrintComparisons(
        report, "Summary (time ratio: our time over SQLite's in this run)",
        {WithBytes(report, {"make", "row set", "BM_RowSet_Build", "BM_SQLite_Insert"}),
         WithBytes(report, {"walk", "row set", "BM_RowSet_Walk", "BM_SQLite_Select"})});
}

}  // namespace

BENCHMARK(BM_RowSet_Build)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Insert)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowSet_FormulaColumns)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Select)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
