// sheet_bench.cpp
// Spreadsheets: ComputeSheets over 10,000 formula cells that each read the cell before them in
// evaluation order (two passes), and over 1,000 cells that each read the cell after them (a
// pass per cell); FillSheet of a 200 x 50 grid that holds one cell. A plain cell of a last
// sheet counts the passes (a formula cell after every other adds 1 to it and keeps its own
// value); over lines of a text cell beside a formula cell that reads the formula of the line
// before (two passes), at 10,000, 100,000 and 1,000,000 cells. The summary gives formula
// evaluations/s with the passes, cells/s of the lines, and cells added/s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace {

constexpr int kCurrent = tavrile::clsRowSet::kCurrentRow;

// An archive with the sheets S1 (the cells) and S9 (the pass counter).
struct Book {
    Book() {
        sheets = archive.GetRowSet("ZSYST_SHEETS");
        cells = archive.GetRowSet("ZSYST_CELLS");
        s1 = AddSheet("S1");
        const int s9 = AddSheet("S9");
        AddCell(s9, 1, 1, "", "0");
        AddCell(s9, 1, 2, "FSET('$S9.A1', $S9.A1+1, 'k', 'same')", "same");
    }

    int AddSheet(const char* code) {
        sheets->NewLocalDataRow();
        sheets->SetTextFieldByName("Code", code, kCurrent, -1);
        return sheets->GetIntFieldByName("idSheet", kCurrent, -1);
    }

    void AddCell(int sheet, int row, int column, const std::string& formula, const char* value) {
        cells->NewLocalDataRow();
        cells->SetIntFieldByName("idSheet", sheet, kCurrent, -1);
        cells->SetIntFieldByName("Row", row, kCurrent, -1);
        cells->SetIntFieldByName("Column", column, kCurrent, -1);
        cells->SetTextFieldByName("Formula", formula.c_str(), kCurrent, -1);
        cells->SetTextFieldByName("Value", value, kCurrent, -1);
    }

    // Every formula cell's value emptied again, and the pass counter set to 0.
    void Reset() {
        for (int slot = 0; slot < cells->GetRowsCount(); ++slot)
            if (!cells->GetTextFieldByName("Formula", slot, -1).IsEmpty() &&
                cells->GetIntFieldByName("idSheet", slot, -1) == s1)
                cells->SetTextFieldByName("Value", "", slot, -1);
    }

    int Passes() {
        return archive.GetCurrentUser()->RisolviStringa("$S9.A1", false, false).GetInteger(10, false);
    }

    std::string Value(int slot) { return cells->GetTextFieldByName("Value", slot, -1).c_str(); }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet* sheets = nullptr;  // owned by the archive
    tavrile::clsRowSet* cells = nullptr;
    int s1 = 0;
};

std::string Ref(int row) {
    return "$S1.A" + std::to_string(row);
}

// n formula cells in column A of S1 and the plain cell they start from: in order, row r + 1
// reads row r; reversed, row r reads row r + 1.
std::unique_ptr<Book> Chain(int n, bool reversed) {
    auto book = std::make_unique<Book>();
    book->AddCell(book->s1, reversed ? n + 1 : 1, 1, "", "1");
    for (int i = 1; i <= n; ++i) {
        const int row = reversed ? i : i + 1;
        book->AddCell(book->s1, row, 1, Ref(reversed ? row + 1 : row - 1) + "+1", "");
    }
    return book;
}

// Times ComputeSheets over the book, each run from emptied formula values, once the cell at
// slot has been checked to compute to expected; the passes of the last run.
int TimeCompute(benchmark::State& state, Book& book, int slot, int expected) {
    book.archive.ComputeSheets();
    if (book.Value(slot) != std::to_string(expected)) state.SkipWithError("wrong value");
    int passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        book.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(book.archive.ComputeSheets());
        passes = book.Passes();
    }
    state.counters["passes"] = passes;
    return passes;
}

void TimeChain(benchmark::State& state, int n, bool reversed) {
    const auto book = Chain(n, reversed);
    // The last cell of the chain holds n + 1; slots: the counter's two cells, then the chain.
    const int passes = TimeCompute(state, *book, reversed ? 3 : n + 2, n + 1);
    // Every formula cell, the counter included, once per pass.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(n + 1) * passes);
}

void BM_ComputeSheets_InOrder(benchmark::State& state) {
    TimeChain(state, 10000, false);
}

void BM_ComputeSheets_Reversed(benchmark::State& state) {
    TimeChain(state, 1000, true);
}

// Lines of S1: A holds a text, B a formula that adds 1 to B of the line before; line 1's B
// reads a plain 1 in C1. Every cell is a variable, the formulas evaluated once per pass.
void BM_ComputeSheets_TextBesideFormulas(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0)) / 2;
    auto book = std::make_unique<Book>();
    book->AddCell(book->s1, 1, 3, "", "1");
    for (int row = 1; row <= lines; ++row) {
        const std::string text = "item " + std::to_string(row);
        book->AddCell(book->s1, row, 1, "", text.c_str());
        book->AddCell(book->s1, row, 2,
                      row == 1 ? "$S1.C1+1" : "$S1.B" + std::to_string(row - 1) + "+1", "");
    }
    // The last line's formula, in the last slot, holds lines + 1.
    TimeCompute(state, *book, book->cells->GetRowsCount() - 1, lines + 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

constexpr int kFillRows = 200;
constexpr int kFillColumns = 50;

void BM_FillSheet(benchmark::State& state) {
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>();
        book->AddCell(book->s1, kFillRows, kFillColumns, "", "x");
        state.ResumeTiming();
        added = book->archive.FillSheet(book->s1, 0, 0);
        state.PauseTiming();
        book.reset();
        state.ResumeTiming();
    }
    if (added != kFillRows * kFillColumns - 1) state.SkipWithError("wrong number of cells");
    state.SetItemsProcessed(state.iterations() * added);
}

void PrintNote(const NoteReporter& report) {
    std::printf("\nSummary\n");
    for (const char* name : {"BM_ComputeSheets_InOrder", "BM_ComputeSheets_Reversed"})
        std::printf("  %-26s %12.0f formula evaluations/s, %.0f passes\n", name,
                    report.Counter(name, "items_per_second"), report.Counter(name, "passes"));
    for (const char* name :
         {"BM_ComputeSheets_TextBesideFormulas/10000", "BM_ComputeSheets_TextBesideFormulas/100000",
          "BM_ComputeSheets_TextBesideFormulas/1000000"})
        std::printf("  %-44s %12.0f cells/s, %.0f passes\n", name,
                    report.Counter(name, "items_per_second"), report.Counter(name, "passes"));
    std::printf("  %-26s %12.0f cells added/s\n", "BM_FillSheet",
                report.Counter("BM_FillSheet", "items_per_second"));
}

}  // namespace

BENCHMARK(BM_ComputeSheets_InOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSheets_Reversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSheets_TextBesideFormulas)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSheet)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
