// table_functions_bench.cpp
// The formula language's table functions against the same work done through the query
// handles directly: FT on a 10,000-row Rates table (lookups/s), beside SqlQuery of the same
// statement, SqlRowCount, SqlGetTextFieldByName and SqlClose; and FLIST over 10,000 rows kept
// to the rows whose key lies in one of 100 ranges (rows/s), beside the same two statements,
// SqlGetTextFieldByColumn, SqlFindRow and SqlNext called directly. The summary gives the
// rates and the time ratio of each function over its direct form (the functions' own cost).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

using dorvbase::clsString;

namespace {

// Times the formula functions FT and FLIST, run through the archive's parser, against the same
// lookups made with the archive's query-handle calls. Each benchmark builds its own Archive of
// three named row sets and checks one result before timing, skipping the run on a wrong value. FT
// cycles through 1,000 prebuilt formulas or statements, so consecutive iterations look up
// different keys. FLIST lists the Items whose Code lies inside a Ranges row of group G. main hands
// PrintNote to RunWithNote for the summary of rates and time ratios.
constexpr int kRows = 10000;
constexpr int kRanges = 100;
constexpr int kKeys = 1000;  // distinct FT keys cycled through

// Zero padding to five digits makes text order match number order, e.g. Key(49) is "K00049" and
// sorts before Key(100), "K00100"; the X..Y range search compares these codes as text.
clsString Key(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "K%05d", i);
    return text;
}

// Rates (X 0..9999, Valore "v<X>"), Items (Name, Code K00000..K09999) and Ranges (group G,
// X..Y covering the first half of each block of 100 codes).
struct Archive {
    // Range k spans Key(k*100) to Key(k*100+49), e.g. range 3 is K00300..K00349, so 50 codes of
    // every block of 100 fall in a range.
    Archive() {
        Fill("Rates", "X(L),Valore(T)", [](tavrile::clsRow* row, int i) {
            row->SetIntFieldByColumn(0, i, 0);
            row->SetTextFieldByColumn(1, clsString("v") + i, 0);
        });
        Fill("Items", "Name(T),Code(T),Qty(L)", [](tavrile::clsRow* row, int i) {
            row->SetTextFieldByColumn(0, clsString("n") + i, 0);
            row->SetTextFieldByColumn(1, Key(i), 0);
            row->SetIntFieldByColumn(2, i, 0);
        });
        // Ranges has kRanges rows, not kRows, so it is filled here instead of through Fill.
        auto ranges = std::make_unique<tavrile::clsRowSet>(&archive, &archive);
        ranges->SetTableInfo(tavrile::clsTableInfo("Ranges", "Valore(T),X(T),Y(T)", "", "", ""));
        for (int k = 0; k < kRanges; ++k) {
            tavrile::clsRow* row = ranges->NewLocalDataRow();
            row->SetTextFieldByColumn(0, "G", 0);
            row->SetTextFieldByColumn(1, Key(k * 100), 0);
            row->SetTextFieldByColumn(2, Key(k * 100 + 49), 0);
        }
        archive.AddNamedRowSet("Ranges", ranges.release(), true);
    }
    template <class Set>
    void Fill(const char* name, const char* fields, Set set) {
        auto table = std::make_unique<tavrile::clsRowSet>(&archive, &archive);
        table->SetTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""));
        for (int i = 0; i < kRows; ++i) set(table->NewLocalDataRow(), i);
        archive.AddNamedRowSet(name, table.release(), true);
    }

    tavrile::clsArchivio archive;
    // The reference is bound during construction, so archive must stay declared before parser to
    // be built first.
    tavrile::clsParser& parser = *archive.GetCurrentUser();
};

// 7919 shares no factor with 10,000, so k maps to distinct keys for every k below kKeys; KeyOf(1)
// is 7919, which is why the checks expect "v7919".
int KeyOf(int k) {
    return (k * 7919) % kRows;
}

// ---------------------------------------------------------------- FT

clsString DirectFT(tavrile::clsArchivio& archive, const clsString& statement) {
    // The text of field @0 in the first row, or an empty string when the query gives no handle or
    // no rows.
    static const clsString value("@0");
    clsString result;
    const int handle = archive.SqlQuery(statement, clsString(), true);
    if (handle >= 0 && archive.SqlRowCount(handle) > 0)
        result = archive.SqlGetTextFieldByName(handle, value, -1);
    archive.SqlClose(handle);
    return result;
}

void BM_FT_Function(benchmark::State& state) {
    Archive db;
    std::vector<clsString> formulas;
    // The formulas are built before timing, so each iteration times only Risolvi.
    for (int k = 0; k < kKeys; ++k) formulas.push_back(clsString("FT('Rates', ") + KeyOf(k) + ")");
    clsString out;
    if (db.parser.Risolvi(formulas[1], out, false, false) != 0 || out != clsString("v7919"))
        state.SkipWithError("FT reads a wrong value");
    int k = 0;
    for (auto _ : state) {
        db.parser.Risolvi(formulas[k], out, false, false);
        benchmark::DoNotOptimize(out.Buffer());
        k = (k + 1) % kKeys;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FT_Direct(benchmark::State& state) {
    Archive db;
    std::vector<clsString> statements;
    for (int k = 0; k < kKeys; ++k)
        statements.push_back(clsString("select @0,X from Rates where X='") + KeyOf(k) + "'");
    if (DirectFT(db.archive, statements[1]) != clsString("v7919"))
        state.SkipWithError("the direct lookup reads a wrong value");
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DirectFT(db.archive, statements[k]));
        k = (k + 1) % kKeys;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------- FLIST with ranges

constexpr const char* kListFormula = "FLIST('Items', 'Name', 'Qty>=0', ',', 'Code', 'Ranges', 'G')";
// 50 of every 100 codes lie in a range, so 5,000 of the 10,000 Items rows are listed.
constexpr int kListed = kRows / 2;

int Items(const clsString& list) {
    // An empty list counts 0 items, not 1, because it has no commas.
    return list.IsEmpty() ? 0 : list.CountChar(',', clsString::ccAll) + 1;
}

clsString DirectList(tavrile::clsArchivio& archive) {
    static const clsString x("X");
    static const clsString y("Y");
    clsString list;
    const int main = archive.SqlQuery("select Name,Code from Items where Qty>=0", "", false);
    const int ranges =
        archive.SqlQuery("select @0,X,Y from Ranges where @0='G' order by X,Y", "", false);
    tavrile::clsTField<clsString> key;
    bool first = true;
    // The first row of main is read before any SqlNext call.
    do {
        const clsString code = archive.SqlGetTextFieldByColumn(main, 1, -1);
        key.SetValueFromText(code, -1);
        // A code outside every range skips the row; continue in a do-while jumps to the condition,
        // so SqlNext still advances.
        if (archive.SqlFindRow(ranges, x, y, &key, true, true) < 0) continue;
        if (!first) list += ",";
        list += archive.SqlGetTextFieldByColumn(main, 0, -1);
        first = false;
    } while (archive.SqlNext(main) >= 0);
    archive.SqlClose(ranges);
    archive.SqlClose(main);
    return list;
}

void BM_FLIST_Function(benchmark::State& state) {
    Archive db;
    clsString out;
    if (db.parser.Risolvi(kListFormula, out, false, false) != 0 || Items(out) != kListed)
        state.SkipWithError("FLIST lists the wrong rows");
    for (auto _ : state) {
        db.parser.Risolvi(kListFormula, out, false, false);
        benchmark::DoNotOptimize(out.Buffer());
    }
    // Items count every row scanned per call, not only the listed ones, so both FLIST forms report
    // rows examined per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FLIST_Direct(benchmark::State& state) {
    Archive db;
    if (Items(DirectList(db.archive)) != kListed)
        state.SkipWithError("the direct list holds the wrong rows");
    for (auto _ : state) benchmark::DoNotOptimize(DirectList(db.archive));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void PrintNote(const NoteReporter& report) {
    PrintComparisons(report, "Summary (time ratio: the function's time over the direct calls')",
                     {{"FT", "function", "BM_FT_Function", "BM_FT_Direct", "direct", "lookups/s"},
                      {"FLIST", "function", "BM_FLIST_Function", "BM_FLIST_Direct", "direct"}});
}

}  // namespace

BENCHMARK(BM_FT_Function)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FT_Direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FLIST_Function)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FLIST_Direct)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
