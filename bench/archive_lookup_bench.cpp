// archive_lookup_bench.cpp
// Table lookup by name in an archive of 1,000 tables (beside a std::map with a case-blind
// compare), lookups with a named query opened and closed between them, and one-shot
// statements (open, read, close) per second.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

constexpr int kTables = 1000;

std::string TableName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Table%04d", i);
    return name;
}

// The archive with kTables tables "Table0000".. beside its system tables, made in a shuffled
// order; the names to look up, in lower case and another shuffled order.
struct Tables {
    std::unique_ptr<clsArchivio> archive = std::make_unique<clsArchivio>();
    std::vector<clsString> keys;

    Tables() {
        for (int i = 0; i < kTables; ++i) {
            const std::string name = TableName((i * 7919) % kTables);
            archive->CreateFromTableInfo(
                tavrile::clsTableInfo(name.c_str(), "Id(+),Name(T)", "", "", ""), nullptr);
        }
        for (int i = 0; i < kTables; ++i)
            keys.push_back(clsString(TableName((i * 31) % kTables).c_str()).LCase());
    }
};

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

// The iterations per second as the counter name.
void CountRate(benchmark::State& state, const char* name) {
    state.counters[name] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Calls lookup(i) once an iteration, i running over 0..kTables-1 in turn; the rate as
// lookups/s.
template <class Lookup>
void TimeLookups(benchmark::State& state, Lookup lookup) {
    int i = 0;
    for (auto _ : state) {
        lookup(i);
        if (++i == kTables) i = 0;
    }
    CountRate(state, "lookups/s");
}

void BM_GetRowSet(benchmark::State& state) {
    Tables tables;
    clsArchivio& archive = *tables.archive;
    if (!archive.GetRowSet(tables.keys[7]) ||
        std::string(archive.GetRowSet(tables.keys[7])->GetTableName()) != TableName(217))
        state.SkipWithError("wrong table");
    TimeLookups(state, [&](int i) { benchmark::DoNotOptimize(archive.GetRowSet(tables.keys[i])); });
}
BENCHMARK(BM_GetRowSet);

void BM_StdMapCaseBlind(benchmark::State& state) {
    Tables tables;
    std::map<std::string, clsRowSet*, CaseLess> map;
    for (int i = 0; i < kTables; ++i)
        map[TableName(i)] = tables.archive->GetRowSet(TableName(i).c_str());
    std::vector<std::string> keys;
    for (const clsString& key : tables.keys) keys.emplace_back(key);
    if (map.find(keys[7]) == map.end()) state.SkipWithError("wrong table");
    TimeLookups(state, [&](int i) { benchmark::DoNotOptimize(map.find(keys[i])); });
}
BENCHMARK(BM_StdMapCaseBlind);

// Each iteration opens a named empty query, looks a table up and closes the query: the name
// enters and leaves the main user's index around the lookup.
void BM_LookupBetweenNamedQueries(benchmark::State& state) {
    Tables tables;
    clsArchivio& archive = *tables.archive;
    const int probe = archive.SqlQuery("", "Probe", false);
    if (probe < 0 || archive.GetRowSet("probe") != archive.GetRowSet(probe))
        state.SkipWithError("no named query");
    archive.SqlClose(probe);
    TimeLookups(state, [&](int i) {
        const int handle = archive.SqlQuery("", "Named", false);
        benchmark::DoNotOptimize(archive.GetRowSet(tables.keys[i]));
        archive.SqlClose(handle);
    });
}
BENCHMARK(BM_LookupBetweenNamedQueries);

// A select of one row by key from a 100-row table, read and closed, as the library's own
// one-line statements run.
void BM_OneShotStatement(benchmark::State& state) {
    Tables tables;
    clsArchivio& archive = *tables.archive;
    clsRowSet* table = archive.GetRowSet("Table0042");
    for (int i = 0; i < 100; ++i) {
        table->GetNewDataRow(false);
        table->SetTextFieldByColumn(1, clsString(i, 0), clsRowSet::kCurrentRow, -1);
    }
    const char* statement = "select Name from Table0042 where Id=57";
    const int check = archive.SqlQuery(statement, "", false);
    archive.SqlFirst(check);
    if (archive.SqlGetTextFieldByColumn(check, 0, -1) != "56") state.SkipWithError("wrong row");
    archive.SqlClose(check);
    for (auto _ : state) {
        const int handle = archive.SqlQuery(statement, "", false);
        archive.SqlFirst(handle);
        benchmark::DoNotOptimize(archive.SqlGetTextFieldByColumn(handle, 0, -1));
        archive.SqlClose(handle);
    }
    CountRate(state, "statements/s");
}
BENCHMARK(BM_OneShotStatement);

void PrintNote(const NoteReporter& report) {
    const std::string what = "GetRowSet over " + std::to_string(kTables) + " tables";
    PrintComparisons(report, "Summary (time ratio: our time over std::map's in this run)",
                     {{what, "archive", "BM_GetRowSet", "BM_StdMapCaseBlind", "std::map case-blind",
                       "lookups/s", "lookups/s"}});
    std::printf("  lookups between named queries: %.0f k/s; one-shot statements: %.0f k/s\n",
                report.Counter("BM_LookupBetweenNamedQueries", "lookups/s") / 1e3,
                report.Counter("BM_OneShotStatement", "statements/s") / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
