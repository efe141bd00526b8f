// join_bench.cpp
// Joins of the query language through the archive's handles (SqlQuery, then SqlClose), beside
// the same joins in an in-memory SQLite database stepped to the end:
//   - the inner join of two 100,000-row tables whose keys each occur twice on both sides
//     (200,000 result rows): select * from A inner join B on A.k=B.k;
//   - a left join of two 2,000-row tables with a where clause and an order by, where about a
//     third of A's keys find four rows of B and the rest none:
//     select * from C left join D on C.k=D.k where C.k<700 order by C.c;
//   - inner joins of two n-row tables (n 10,000 and 100,000) whose keys each meet one key of
//     the other side (BM_Join_Key/AB: A's key of letter A, B's of letter B): on keys of one
//     letter (the int key LL first), arrays of every element type, every pair of the scalar
//     letters that hold n keys, formula keys and arrays of two element types; each result's row
//     count is shown beside its time (n for each); and from a merged set of n/2 rows with an
//     int key and n/2 rows of a table without the key column (missing key cells, which meet
//     nothing) joined with Join itself, checked for its row count;
//   - inner joins of two n-row tables on text keys of 36 bytes, each key met once, whose keys
//     share their first 30 bytes (BM_Join_TextKey/shared) or differ in their first
//     (BM_Join_TextKey/apart);
//   - with --large, the same inner join of two tables of 1, 2 and 4 million rows each (2, 4
//     and 8 million result rows), each pair of tables made for its run and dropped after. These
//     take minutes and several GB, so a default run leaves them out;
//   - with --memory, the memory the process holds around the 1M x 1M inner join (4M x 4M with
//     --large as well), each measured in a fresh child process: resident MiB before the archive
//     is made, with the result open, after it is closed and after the archive is destroyed,
//     no memory released by the program itself; beside SQLite's before the database is opened,
//     after the join is stepped to its end and after the database is closed.
// The other results' row counts are checked against SQLite's once before timing. The summary
// gives rows/s and the time ratios to SQLite's, each key shape's time over the int key's, the
// time of the text keys sharing a prefix over those apart, and the memory figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/BenchFlags.h"
#include "bench/support/ChildTimer.h"
#include "bench/support/JoinTables.h"
#include "bench/support/NoteReporter.h"
#include "tavrile/fields/CellLetters.h"

namespace {

constexpr int kSmallRows = 2000;  // rows of C and of D

constexpr const char* kInner = "select * from A inner join B on A.k=B.k";
constexpr const char* kLeft = "select * from C left join D on C.k=D.k where C.k<700 order by C.c";
constexpr const char* kSqlInner = "SELECT * FROM A JOIN B ON A.k = B.k";
constexpr const char* kSqlLeft =
    "SELECT * FROM C LEFT JOIN D ON C.k = D.k WHERE C.k < 700 ORDER BY C.c";

// The keys of C, each twice over 0-999, and of D, the multiples of 3 below 1500 four times
// each.
int KeyC(int i) {
    return i % 1000;
}
int KeyD(int i) {
    return (i * 3) % 1500;
}

constexpr JoinTable kTables[] = {
    kTableA,
    kTableB,
    {"C", "c", kSmallRows, KeyC},
    {"D", "d", kSmallRows, KeyD},
};

// The archive with A, B, C and D filled.
struct Archive {
    Archive() {
        for (const JoinTable& t : kTables) AddJoinTable(archive, t);
    }

    tavrile::clsArchivio archive;
};

// An in-memory database holding A, B, C and D with the same rows.
struct Database {
    Database() {
        ok = sqlite.Ok();
        for (const JoinTable& t : kTables) ok = ok && AddJoinTable(sqlite, t);
    }

    SqliteDatabase sqlite{":memory:", ""};
    bool ok = false;  // filled
};

// ---------------------------------------------------------------- benchmarks

// Runs statement on our side, checked once against SQLite's row count of sql. Items are the
// rows of both sides.
void Ours(benchmark::State& state, const char* statement, const char* sql, int rows) {
    tavrile::clsArchivio& archive = Shared<Archive>().archive;
    const int expected = CheckedRowCount(state, archive, Shared<Database>().sqlite, statement, sql);
    if (expected < 0) return;
    TimeArchiveRows(state, archive, statement, rows);
    state.counters["result rows"] = expected;
}

void Theirs(benchmark::State& state, const char* sql, int rows) {
    Database& database = Shared<Database>();
    TimeSqliteRows(state, database.sqlite, database.ok, sql, rows);
}

void BM_Join_Inner(benchmark::State& state) {
    Ours(state, kInner, kSqlInner, 2 * kJoinRows);
}
void BM_SQLite_Inner(benchmark::State& state) {
    Theirs(state, kSqlInner, 2 * kJoinRows);
}
void BM_Join_LeftWhereOrder(benchmark::State& state) {
    Ours(state, kLeft, kSqlLeft, 2 * kSmallRows);
}
void BM_SQLite_LeftWhereOrder(benchmark::State& state) {
    Theirs(state, kSqlLeft, 2 * kSmallRows);
}

// ---------------------------------------------------------------- key shapes

// Row i's key on the second side: a shuffle of 0 .. n-1 (7919 is prime to the sizes run).
int Shuffled(int i, int n) {
    return static_cast<int>(static_cast<std::int64_t>(i) * 7919 % n);
}

constexpr int kDayBase = 700000;  // numbers and dates are kDayBase + v: a day of the year 1917 on

// The text a date cell of day gives.
std::string DateText(int day) {
    const std::unique_ptr<tavrile::clsField> cell(tavrile::NewPlainCell('D'));
    cell->SetValueFromDouble(day, 0);
    return cell->GetString(0).c_str();
}

// The elements of key v in an array of letter, each as a number (or a text for "t"): two for
// most, [v % 97, v]; short [v / 1000, v % 1000]; char three digits of base 100 from 1; bool the
// 17 bits of v, the highest first; date the days kDayBase + v % 97 and kDayBase + v.
std::vector<double> ArrayElements(char letter, int v) {
    switch (letter) {
        case 'i':
            return {double(v / 1000), double(v % 1000)};
        case 'h':
            return {double(v / 10000 + 1), double(v / 100 % 100 + 1), double(v % 100 + 1)};
        case 'b': {
            std::vector<double> bits;
            for (int bit = 16; bit >= 0; --bit) bits.push_back((v >> bit) & 1);
            return bits;
        }
        case 'd':
            return {double(kDayBase + v % 97), double(kDayBase + v)};
        default:
            return {double(v % 97), double(v)};
    }
}

// Row's key column (1) holding key v as a column of letter holds it, joined with a key of
// partner: a number kDayBase + v, a date of that day; a text the partner's text of it (the
// number's digits, the date's text); an array ArrayElements; for a formula ("=") the column V
// (1) it computes the key from.
void SetKey(tavrile::clsRow& row, char letter, char partner, int v) {
    if (tavrile::IsArrayLetter(letter)) {
        const std::vector<double> elements = ArrayElements(letter, v);
        for (int e = 0; e < static_cast<int>(elements.size()); ++e)
            if (letter == 't')
                row.SetTextFieldByColumn(1, std::to_string(std::lround(elements[e])).c_str(), e);
            else
                row.SetDoubleFieldByColumn(1, elements[e], e);
        return;
    }
    const int value = kDayBase + v;
    if (letter == '=')
        row.SetIntFieldByColumn(1, value, 0);
    else if (letter == 'T')
        row.SetTextFieldByColumn(
            1, partner == 'D' ? DateText(value).c_str() : std::to_string(value).c_str(), 0);
    else
        row.SetDoubleFieldByColumn(1, value, 0);
}

// Table name in archive of Id(+) and the key k of letter (none for 0), rows rows, row i's key
// key(i), set as SetKey sets it against a key of partner; a formula key is k = name.V*1 over
// V(L).
void AddKeyTable(tavrile::clsArchivio& archive, const char* name, char letter, char partner,
                 int rows, const std::function<int(int)>& key) {
    const std::string fields = letter == 0     ? "Id(+)"
                               : letter == '=' ? "Id(+),V(L)"
                                               : std::string("Id(+),k(") + letter + ")";
    archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""), nullptr);
    tavrile::clsRowSet& rowSet = *archive.GetRowSet(name);
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        if (letter) SetKey(*row, letter, partner, key(i));
    }
    if (letter == '=') rowSet.AddFormula("k", (std::string(name) + ".V*1").c_str(), false);
}

// The inner join of two n-row tables A and B on keys of letters ("LF": A.k int, B.k double),
// each key met once, as joins of such keys pair them. The result's row count is a counter: a
// join that pairs otherwise shows it, the time taken all the same.
void BM_Join_Keys(benchmark::State& state, char a, char b) {
    const int n = static_cast<int>(state.range(0));
    tavrile::clsArchivio archive;
    AddKeyTable(archive, "A", a, b, n, [](int i) { return i; });
    AddKeyTable(archive, "B", b, a, n, [n](int i) { return Shuffled(i, n); });
    state.counters["result rows"] = CountRows(archive, kInner);
    TimeArchiveRows(state, archive, kInner, 2 * n);
}

// The key letters joined: each letter with itself (every array element type), the int key
// first; every pair of the scalar letters that hold n distinct keys, a formula against them,
// and arrays of different element types.
constexpr const char* kKeyShapes[] = {
    // one letter
    "LL", "UU", "FF", "SS", "CC", "DD", "TT", "==",
    // arrays
    "ll", "uu", "ff", "ss", "cc", "dd", "tt", "bb", "hh", "ii",
    // mixed scalars
    "LU", "LF", "LS", "LC", "LD", "LT", "UL", "UF", "US", "UC", "UD", "UT", "FL", "FU", "FS", "FC",
    "FD", "FT", "SL", "SU", "SF", "SC", "SD", "ST", "CL", "CU", "CF", "CS", "CD", "CT", "DL", "DU",
    "DF", "DS", "DC", "DT", "TL", "TU", "TF", "TS", "TC", "TD",
    // formulas
    "=L", "L=", "=F", "F=", "=T", "T=", "=U", "U=",
    // mixed arrays
    "lf", "fl", "lu", "ul", "lt", "tl", "uc", "cu", "sf", "fs"};  // mixed arrays

// The 30 bytes that every key of the joins on shared prefixes begins with.
constexpr char kSharedPrefix[] = "tournament/2024/round-07/board";
static_assert(sizeof kSharedPrefix == 31);

// The inner join of two n-row tables on text keys of 36 bytes, each key met once: the key's
// digits (kDayBase + v) after kSharedPrefix, so that the sort and the merge read past 30 equal
// bytes (BM_Join_TextKey/shared), or before it, the keys apart in their first bytes
// (BM_Join_TextKey/apart).
void BM_Join_TextKeys(benchmark::State& state, bool shared) {
    const int n = static_cast<int>(state.range(0));
    tavrile::clsArchivio archive;
    for (const char* name : {"A", "B"}) {
        archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),k(T)", "", "", ""), nullptr);
        tavrile::clsRowSet& rowSet = *archive.GetRowSet(name);
        for (int i = 0; i < n; ++i) {
            std::string key = shared ? kSharedPrefix : "";
            key += std::to_string(kDayBase + (name[0] == 'A' ? i : Shuffled(i, n)));
            if (!shared) key += kSharedPrefix;
            rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, key.c_str(), 0);
        }
    }
    state.counters["result rows"] = CountRows(archive, kInner);
    TimeArchiveRows(state, archive, kInner, 2 * n);
}

// The inner join of a merged set of A (n/2 rows with an int key) and M (n/2 rows without the
// key column) with B (n rows), called on the merged set itself: M's rows have no key cell.
void BM_Join_MissingKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    tavrile::clsArchivio archive;
    AddKeyTable(archive, "A", 'L', 'L', n / 2, [](int i) { return 2 * i; });
    AddKeyTable(archive, "M", 0, 'L', n / 2, [](int i) { return i; });
    AddKeyTable(archive, "B", 'L', 'L', n, [n](int i) { return Shuffled(i, n); });
    // A fresh merged set each time: a join leaves its result in the row set it is called on.
    std::unique_ptr<tavrile::clsRowSet> merged;
    const auto merge = [&] {
        merged = std::make_unique<tavrile::clsRowSet>(&archive, nullptr);
        return merged->Merge("A,M") == n;
    };
    const auto join = [&] {
        return merged->Join(tavrile::clsRowSet::jInner, "*", "k", "B.k", "B");
    };
    if (!merge() || join() != n / 2) {
        state.SkipWithError("the row count is not n/2");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool made = merge();
        state.ResumeTiming();
        benchmark::DoNotOptimize(made ? join() : -1);
    }
    state.SetItemsProcessed(state.iterations() * 2 * n);
}

// ---------------------------------------------------------------- large inner joins

// The keys of the large tables of Rows rows: each key twice in each, as KeyA and KeyB.
template <int Rows>
int LargeKeyA(int i) {
    return i % (Rows / 2);
}
template <int Rows>
int LargeKeyB(int i) {
    return (i * 3) % (Rows / 2);
}

constexpr int kMillion = 1000000;

// The large tables of rows rows: E and F.
JoinTable LargeTable(int rows, bool first) {
    switch (rows) {
        case kMillion:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<kMillion> : LargeKeyB<kMillion>};
        case 2 * kMillion:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<2 * kMillion> : LargeKeyB<2 * kMillion>};
        default:
            return {first ? "E" : "F", first ? "e" : "f", rows,
                    first ? LargeKeyA<4 * kMillion> : LargeKeyB<4 * kMillion>};
    }
}

constexpr const char* kLargeInner = "select * from E inner join F on E.k=F.k";
constexpr const char* kSqlLargeInner = "SELECT * FROM E JOIN F ON E.k = F.k";

void BM_Join_LargeInner(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    tavrile::clsArchivio archive;
    AddJoinTable(archive, LargeTable(rows, true));
    AddJoinTable(archive, LargeTable(rows, false));
    if (CountRows(archive, kLargeInner) != 2 * rows) {
        state.SkipWithError("the row count is not twice the rows");
        return;
    }
    TimeArchiveRows(state, archive, kLargeInner, 2 * rows);
}

void BM_SQLite_LargeInner(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    SqliteDatabase database(":memory:", "");
    const bool filled = database.Ok() && AddJoinTable(database, LargeTable(rows, true)) &&
                        AddJoinTable(database, LargeTable(rows, false)) &&
                        CountRows(database, kSqlLargeInner) == 2 * rows;
    TimeSqliteRows(state, database, filled, kSqlLargeInner, 2 * rows);
}

// ---------------------------------------------------------------- memory given back

// The resident set at the four moments of a memory measure, in MiB.
struct Resident {
    double before = 0;  // before the archive or database is made
    double joined = 0;  // our result open; SQLite's join stepped to its end
    double closed = 0;  // after the result is closed (SQLite: as joined)
    double gone = 0;    // after the archive or database is destroyed
};

double ResidentMiB() {
    return static_cast<double>(dorvbase::platform::ResidentBytes()) / (1024.0 * 1024.0);
}

// The child's side: the join of two tables of rows rows in an archive (kind "archive") or in
// SQLite (kind "sqlite"), the resident set written as one line "memory B J C G"; "failed" for
// a wrong row count.
int MemoryChild(std::string_view kind, int rows) {
    Resident resident;
    resident.before = ResidentMiB();
    int count = -1;
    if (kind == "archive") {
        auto archive = std::make_unique<tavrile::clsArchivio>();
        AddJoinTable(*archive, LargeTable(rows, true));
        AddJoinTable(*archive, LargeTable(rows, false));
        const int handle = archive->SqlQuery(kLargeInner, dorvbase::clsString::sEmpty, false);
        const tavrile::clsRowSet* result = archive->GetRowSet(handle);
        count = result ? result->GetRowsCount() : -1;
        resident.joined = ResidentMiB();
        archive->SqlClose(handle);
        resident.closed = ResidentMiB();
    } else {
        auto database = std::make_unique<SqliteDatabase>(":memory:", "");
        if (database->Ok() && AddJoinTable(*database, LargeTable(rows, true)) &&
            AddJoinTable(*database, LargeTable(rows, false)))
            count = CountRows(*database, kSqlLargeInner);
        resident.joined = resident.closed = ResidentMiB();
    }
    resident.gone = ResidentMiB();
    if (count != 2 * rows) {
        std::printf("failed\n");
        return 1;
    }
    std::printf("memory %.1f %.1f %.1f %.1f\n", resident.before, resident.joined, resident.closed,
                resident.gone);
    return 0;
}

// Runs a memory measure of kind in a fresh child; its time is the child's whole run.
void MeasureMemory(benchmark::State& state, const char* kind) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string rows = std::to_string(state.range(0));
    for (auto _ : state) {
        std::string output;
        const double seconds =
            TimeChild({self, "--memory-child", kind, rows},
                      std::filesystem::temp_directory_path().string(), "", "", "", {}, &output);
        Resident r;
        if (seconds < 0 || std::sscanf(output.c_str(), "memory %lf %lf %lf %lf", &r.before,
                                       &r.joined, &r.closed, &r.gone) != 4) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["before MiB"] = r.before;
        state.counters["joined MiB"] = r.joined;
        state.counters["closed MiB"] = r.closed;
        state.counters["gone MiB"] = r.gone;
        state.counters["kept MiB"] = r.gone - r.before;
    }
}

void BM_Join_MemoryGivenBack(benchmark::State& state) {
    MeasureMemory(state, "archive");
}
void BM_SQLite_MemoryGivenBack(benchmark::State& state) {
    MeasureMemory(state, "sqlite");
}

// ---------------------------------------------------------------- summary

void PrintNote(const NoteReporter& report) {
    std::vector<Comparison> lines = {
        {"inner join, 100,000 x 100,000", "join", "BM_Join_Inner", "BM_SQLite_Inner"},
        {"left join, where, order by, 2,000 x 2,000", "join", "BM_Join_LeftWhereOrder",
         "BM_SQLite_LeftWhereOrder"}};
    for (const int millions : {1, 2, 4}) {  // with --large
        const std::string size = std::to_string(millions) + "M";
        const std::string rows = std::to_string(millions * kMillion);
        lines.push_back({"inner join, " + size + " x " + size, "join", "BM_Join_LargeInner/" + rows,
                         "BM_SQLite_LargeInner/" + rows});
    }
    PrintComparisons(
        report, "Rows of both sides per second; time ratio: our time over SQLite's in this run",
        lines);
    std::printf(
        "\nInner joins on keys of letters AB, each key met once: ms, and the time over the "
        "int key's (LL); * over 4, ! a row count that is not n\n");
    for (const int n : {10000, 100000}) {
        std::string size = "/";
        size += std::to_string(n);
        const double base = report.Counter("BM_Join_Key/LL" + size, "items_per_second");
        std::printf("  n = %d:\n", n);
        int column = 0;
        for (const char* shape : kKeyShapes) {
            const std::string name = std::string("BM_Join_Key/") + shape + size;
            const double rate = report.Counter(name, "items_per_second");
            if (rate == 0) continue;
            const double ratio = Ratio(base, rate);
            const bool rows = report.Counter(name, "result rows") == n;
            std::printf("    %s %8.1f %5.2fx%c%c", shape, 2000.0 * n / rate, ratio,
                        ratio > 4 ? '*' : ' ', rows ? ' ' : '!');
            if (++column % 4 == 0) std::printf("\n");
        }
        if (column % 4 != 0) std::printf("\n");
    }
    std::printf(
        "\nInner joins on text keys of 36 bytes, each key met once: ms, keys sharing their first "
        "30 bytes and keys apart in their first, and the time of the shared over the apart; * "
        "over 2, ! a row count that is not n\n");
    for (const int n : {10000, 100000}) {
        std::string size = "/";
        size += std::to_string(n);
        const double shared = report.Counter("BM_Join_TextKey/shared" + size, "items_per_second");
        const double apart = report.Counter("BM_Join_TextKey/apart" + size, "items_per_second");
        if (shared == 0 || apart == 0) continue;
        const double ratio = Ratio(apart, shared);
        const bool rows = report.Counter("BM_Join_TextKey/shared" + size, "result rows") == n &&
                          report.Counter("BM_Join_TextKey/apart" + size, "result rows") == n;
        std::printf("  n = %6d: shared %8.1f, apart %8.1f: %5.2fx%c%c\n", n, 2000.0 * n / shared,
                    2000.0 * n / apart, ratio, ratio > 2 ? '*' : ' ', rows ? ' ' : '!');
    }
    const auto printMemory = [&report](const char* side, const std::string& name) {
        if (report.Counter(name, "before MiB") == 0) return;  // did not run
        const auto mib = [&](const char* counter) { return report.Counter(name, counter); };
        std::printf(
            "    %-6s before %7.1f, joined %7.1f, closed %7.1f, destroyed %7.1f: kept %7.1f\n",
            side, mib("before MiB"), mib("joined MiB"), mib("closed MiB"), mib("gone MiB"),
            mib("kept MiB"));
    };
    for (const int millions : {1, 4}) {  // with --memory
        const std::string rows = std::to_string(millions * kMillion);
        if (report.Counter("BM_Join_MemoryGivenBack/" + rows, "before MiB") == 0) continue;
        std::printf("\nResident MiB around the inner join, %dM x %dM (kept: destroyed - before)\n",
                    millions, millions);
        printMemory("ours", "BM_Join_MemoryGivenBack/" + rows);
        printMemory("SQLite", "BM_SQLite_MemoryGivenBack/" + rows);
    }
}

}  // namespace

BENCHMARK(BM_Join_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_Inner)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_LeftWhereOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join_MissingKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_LeftWhereOrder)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--memory-child")
        return MemoryChild(argv[2], std::stoi(argv[3]));
    const bool memory = TakeFlag(argc, argv, "--memory");
    const bool large = TakeFlag(argc, argv, "--large");
    if (memory) {
        for (auto* run :
             {benchmark::RegisterBenchmark("BM_Join_MemoryGivenBack", BM_Join_MemoryGivenBack),
              benchmark::RegisterBenchmark("BM_SQLite_MemoryGivenBack",
                                           BM_SQLite_MemoryGivenBack)}) {
            run->Arg(kMillion)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
            if (large) run->Arg(4 * kMillion);
        }
    }
    if (large) {
        for (auto* run :
             {benchmark::RegisterBenchmark("BM_Join_LargeInner", BM_Join_LargeInner),
              benchmark::RegisterBenchmark("BM_SQLite_LargeInner", BM_SQLite_LargeInner)})
            run->Arg(kMillion)
                ->Arg(2 * kMillion)
                ->Arg(4 * kMillion)
                ->Iterations(2)
                ->Unit(benchmark::kMillisecond);
    }
    for (const char* shape : kKeyShapes)
        benchmark::RegisterBenchmark(
            (std::string("BM_Join_Key/") + shape).c_str(),
            [shape](benchmark::State& state) { BM_Join_Keys(state, shape[0], shape[1]); })
            ->Arg(100000)  // first: a fresh process makes its first 10,000-row joins slow
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond);
    for (const bool shared : {true, false})
        benchmark::RegisterBenchmark(
            shared ? "BM_Join_TextKey/shared" : "BM_Join_TextKey/apart",
            [shared](benchmark::State& state) { BM_Join_TextKeys(state, shared); })
            ->Arg(100000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond);
    return RunWithNote(argc, argv, PrintNote);
}
