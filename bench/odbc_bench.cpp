// odbc_bench.cpp
// Reading a table of 10 columns, 100,000 and 1,000,000 rows, through the SQLite ODBC driver
// and through the PostgreSQL driver (a private server, started by the program), four ways: a
// plain ODBC loop (one statement, buffers bound by hand, SQLFetch to the end), the layer's
// clsOdbcSql by position and by column name, and an archive table linked to the database. The
// summary gives each reader's time over the plain loop's, and each one's time per row at
// 1,000,000 rows over its time per row at 100,000 (1.00 is linear). Also keyed updates of a
// linked table on PostgreSQL, one commit each, beside psql running the same updates; and a
// 10 MB blob sent from a file and read into one, on SQLite. Each reader's checksum is checked
// before timing.
//
// The readers are timed by the client's CPU time (the process's), which a busy server moves
// little; each table is vacuumed and read once before timing, and unless told otherwise the
// program runs every benchmark five times in random order, interleaved, and the summary takes
// each one's least time ("least"), the run that other work on the machine slowed least. The
// updates are timed by the clock, psql being another process.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/support/ChildTimer.h"
#include "bench/support/NoteReporter.h"
#include "dorvbase/collections/clsC.h"
#include "qvodbc/clsOdbcColumn.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "qvodbc/clsOdbcSql.h"
#include "support/PostgresServer.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsTableInfo.h"

using dorvbase::clsString;
using qvodbc::clsOdbcColumn;
using qvodbc::clsOdbcDatabase;
using qvodbc::clsOdbcSql;

namespace {

constexpr int kSizes[] = {100000, 1000000};
constexpr std::size_t kBlobBytes = 10 * 1024 * 1024;

// The checksum every reader computes over rows rows: the integers, the doubles truncated,
// the text lengths.
std::int64_t ExpectedSum(std::int64_t rows) {
    std::int64_t sum = 0;
    for (std::int64_t x = 1; x <= rows; ++x) {
        std::int64_t digits = 1;
        for (std::int64_t rest = x / 10; rest > 0; rest /= 10) ++digits;
        sum += x + 2 * x + (x % 7) + 1000000 * x + x / 2 + x / 4 + (x % 100) + (5 + digits) * 2 +
               3 * x;
    }
    return sum;
}

std::string Select(int rows) {
    return "select id, a, b, c, d, e, f, g, h, k from t" + std::to_string(rows);
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "odbc_bench: %s\n", why.c_str());
    std::exit(1);
}

void Check(bool ok, const clsString& why) {
    if (!ok) Fail(why.c_str());
}

// The statement's tail that fills a table of the given rows, after "insert into t<rows>".
using Fill = std::string (*)(int rows);

// Runs the statements on the connection, the first failure ending the program; with
// autocommit, each alone (VACUUM runs in no transaction).
void RunAll(const std::string& connection, const std::vector<std::string>& statements,
            bool autocommit = false) {
    clsOdbcDatabase db(0);
    Check(db.Connect(connection.c_str()), db.GetErrorMessage());
    if (autocommit) db.SetTransaction(false);
    for (const std::string& sql : statements)
        Check(db.SqlExecute(sql.c_str(), !autocommit), db.GetLastError());
}

// A database whose tables t100000 and t1000000 are made on first use, and an archive that
// links it, with those tables linked.
class Source {
public:
    // With vacuum, each table made is vacuumed and analysed, so that no read sets its hint
    // bits and every read of it does the same work.
    Source(std::string connection, Fill fill, bool vacuum = false)
        : connection_(std::move(connection)), fill_(fill), vacuum_(vacuum) {}

    // The connection string, the table of rows rows made first.
    const std::string& Connection(int rows) {
        if (made_.insert(rows).second) {
            const std::string table = "t" + std::to_string(rows);
            RunAll(connection_, {"drop table if exists " + table, "create table " + table + kColumns,
                                 "insert into " + table + fill_(rows)});
            if (vacuum_) RunAll(connection_, {"vacuum analyze " + table}, true);
        }
        return connection_;
    }

    // The archive with the table of rows rows linked, typed as its columns are.
    tavrile::clsArchivio& Archive(int rows) {
        Connection(rows);
        if (!archive_) {
            archive_ = std::make_unique<tavrile::clsArchivio>();
            const std::string link = "'ext','','" + connection_ + "'";
            Check(archive_->AddRecord("ZSYSODBC", "Name,Driver,Options", link.c_str()) == 1 &&
                      archive_->LinkODBC(),
                  archive_->GetLastError());
        }
        const std::string table = "t" + std::to_string(rows);
        if (!archive_->GetRowSet(table.c_str())) {
            tavrile::clsTableInfo info(
                table.c_str(), "id(L),a(L),b(L),c(U),d(F),e(F),f(I),g(T),h(T),k(L)", "id", "", "");
            info.odbcDatabase = "ext";
            Check(archive_->CreateFromTableInfo(info, nullptr) == 1, "no linked table");
        }
        return *archive_;
    }

private:
    static constexpr const char* kColumns =
        "(id integer, a integer, b integer, c bigint, d double precision, e double precision, "
        "f smallint, g varchar(20), h varchar(20), k integer)";

    std::string connection_;
    Fill fill_;
    bool vacuum_;
    std::set<int> made_;  // the sizes whose table is made
    std::unique_ptr<tavrile::clsArchivio> archive_;
};

// The folder with odbcinst.ini (both drivers) and the SQLite file, made once.
class Folder {
public:
    Folder() {
        path_ = std::filesystem::temp_directory_path() /
                ("velmora_odbc_bench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n\n"
                                                 "[PostgreSQL ANSI]\nDriver=psqlodbca.so\n";
        setenv("ODBCSYSINI", path_.c_str(), 1);
    }
    ~Folder() { std::filesystem::remove_all(path_); }

    static Folder& Get() {
        static Folder folder;
        return folder;
    }

    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

Source& Sqlite() {
    static Source source("DRIVER={SQLite3};Database=" + Folder::Get().File("bench.db") + ";",
                         [](int rows) {
                             return " with recursive n(x) as (select 1 union all select x + 1 "
                                    "from n where x < " +
                                    std::to_string(rows) +
                                    ") select x, 2 * x, x % 7, 1000000 * x, x / 2.0, x / 4.0, "
                                    "x % 100, 'name ' || x, 'text ' || x, 3 * x from n";
                         });
    return source;
}

PostgresServer& Server() {
    static PostgresServer server;
    return server;
}

Source& Postgres() {
    static Source source = [] {
        PostgresServer& server = Server();
        Check(server.Start(), server.Problem().c_str());
        std::string password;  // braced, its "}" doubled
        for (const char* c = PostgresServer::kPassword; *c; ++c)
            password += *c == '}' ? "}}" : std::string(1, *c);
        return Source(
            "DRIVER={PostgreSQL ANSI};SERVER=127.0.0.1;Port=" + std::to_string(server.Port()) +
                ";UID=" + PostgresServer::kUser + ";PWD={" + password + "};DATABASE=postgres;",
            [](int rows) {
                return " select x, 2 * x, x % 7, 1000000 * x::bigint, x / 2.0, x / 4.0, x % 100, "
                       "'name ' || x, 'text ' || x, 3 * x from generate_series(1, " +
                       std::to_string(rows) + ") x";
            },
            true);
    }();
    return source;
}

// ---------------------------------------------------------------- readers

// Plain ODBC: one statement with the driver's default cursor, buffers bound by hand, a fetch
// loop to the end.
std::int64_t SumPlain(clsOdbcDatabase& db, int rows) {
    const std::string select = Select(rows);
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, db.GetHandle(), &statement);
    SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(select.c_str())),
                  SQL_NTS);
    std::int32_t integers[4] = {};  // id, a, b, k
    std::int64_t big = 0;
    std::int16_t small = 0;
    double reals[2] = {};
    char texts[2][21] = {};
    SQLLEN lengths[10] = {};
    const int integerColumns[4] = {1, 2, 3, 10};
    for (int i = 0; i < 4; ++i)
        SQLBindCol(statement, integerColumns[i], SQL_C_SLONG, &integers[i], 4, &lengths[i]);
    SQLBindCol(statement, 4, SQL_C_SBIGINT, &big, 8, &lengths[4]);
    SQLBindCol(statement, 5, SQL_C_DOUBLE, &reals[0], 8, &lengths[5]);
    SQLBindCol(statement, 6, SQL_C_DOUBLE, &reals[1], 8, &lengths[6]);
    SQLBindCol(statement, 7, SQL_C_SSHORT, &small, 2, &lengths[7]);
    SQLBindCol(statement, 8, SQL_C_CHAR, texts[0], 21, &lengths[8]);
    SQLBindCol(statement, 9, SQL_C_CHAR, texts[1], 21, &lengths[9]);
    std::int64_t sum = 0;
    while (SQL_SUCCEEDED(SQLFetch(statement))) {
        for (const std::int32_t v : integers) sum += v;
        sum += big + small;
        sum += static_cast<std::int64_t>(reals[0]) + static_cast<std::int64_t>(reals[1]);
        sum += static_cast<std::int64_t>(std::strlen(texts[0]) + std::strlen(texts[1]));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    db.Commit();
    return sum;
}

// The layer's result set, each value taken by position.
std::int64_t SumByPosition(clsOdbcDatabase& db, int rows) {
    std::unique_ptr<clsOdbcSql> sql(db.SqlOpen(Select(rows).c_str()));
    if (!sql) return -1;
    const clsOdbcColumn* c[10];
    for (int i = 0; i < 10; ++i) c[i] = sql->GetColumn(i);
    std::int64_t sum = 0;
    while (sql->SqlNext()) {
        sum += c[0]->GetInt() + c[1]->GetInt() + c[2]->GetInt() + c[3]->GetInt64();
        sum += static_cast<std::int64_t>(c[4]->GetDouble()) +
               static_cast<std::int64_t>(c[5]->GetDouble());
        sum += c[6]->GetInt() + c[7]->GetString().Length() + c[8]->GetString().Length();
        sum += c[9]->GetInt();
    }
    return sum;
}

// The layer's result set, each value taken by column name.
std::int64_t SumByName(clsOdbcDatabase& db, int rows) {
    static const clsString id("id"), a("a"), b("b"), c("c"), d("d"), e("e"), f("f"), g("g"), h("h"),
        k("k");
    std::unique_ptr<clsOdbcSql> sql(db.SqlOpen(Select(rows).c_str()));
    if (!sql) return -1;
    std::int64_t sum = 0;
    while (sql->SqlNext()) {
        sum += sql->GetInt(id) + sql->GetInt(a) + sql->GetInt(b) + sql->GetInt64(c);
        sum += static_cast<std::int64_t>(sql->GetDouble(d)) +
               static_cast<std::int64_t>(sql->GetDouble(e));
        sum += sql->GetInt(f) + sql->GetString(g).Length() + sql->GetString(h).Length();
        sum += sql->GetInt(k);
    }
    return sum;
}

using Reader = std::int64_t (*)(clsOdbcDatabase&, int);

void Rows(benchmark::State& state, Source& (*source)(), Reader reader) {
    const int rows = static_cast<int>(state.range(0));
    clsOdbcDatabase db(0);
    Check(db.Connect(source().Connection(rows).c_str()), db.GetErrorMessage());
    if (reader(db, rows) != ExpectedSum(rows)) state.SkipWithError("wrong checksum");
    for (auto _ : state) benchmark::DoNotOptimize(reader(db, rows));
    state.SetItemsProcessed(state.iterations() * rows);
}

// The archive's select on the linked table: every row fetched into cells of its own. The
// checksum: the sum of the integer columns and of the text lengths, the doubles truncated.
std::int64_t SumLinked(tavrile::clsArchivio& archive, int rows) {
    const int handle =
        archive.SqlQuery(("select * from t" + std::to_string(rows)).c_str(), "", false);
    const tavrile::clsRowSet* result = archive.GetRowSet(handle);
    std::int64_t sum = result && result->GetRowsCount() == rows ? 0 : -1;
    for (int r = 0; sum >= 0 && r < rows; ++r) {
        for (const int column : {0, 1, 2, 6, 9}) sum += result->GetIntFieldByColumn(column, r, 0);
        sum += static_cast<std::int64_t>(result->GetU64FieldByColumn(3, r, 0));
        sum += static_cast<std::int64_t>(result->GetDoubleFieldByColumn(4, r, 0)) +
               static_cast<std::int64_t>(result->GetDoubleFieldByColumn(5, r, 0));
        sum += result->GetTextFieldByColumn(7, r, 0).Length() +
               result->GetTextFieldByColumn(8, r, 0).Length();
    }
    archive.SqlClose(handle);
    return sum;
}

// The select alone, timed; the checksum is read once before.
std::int64_t SelectLinked(tavrile::clsArchivio& archive, int rows) {
    const int handle =
        archive.SqlQuery(("select * from t" + std::to_string(rows)).c_str(), "", false);
    const tavrile::clsRowSet* result = archive.GetRowSet(handle);
    const std::int64_t count = result ? result->GetRowsCount() : -1;
    archive.SqlClose(handle);
    return count;
}

void Linked(benchmark::State& state, Source& (*source)()) {
    const int rows = static_cast<int>(state.range(0));
    tavrile::clsArchivio& archive = source().Archive(rows);
    if (SumLinked(archive, rows) != ExpectedSum(rows)) state.SkipWithError("wrong checksum");
    for (auto _ : state) benchmark::DoNotOptimize(SelectLinked(archive, rows));
    state.SetItemsProcessed(state.iterations() * rows);
}

// ---------------------------------------------------------------- keyed updates

constexpr int kUpdates = 2000;  // rows of the table u, each updated once per batch

// The table u of kUpdates rows keyed by id, made once and linked in the archive; the update
// of row id to text, as psql reads it.
tavrile::clsArchivio& UpdatedArchive() {
    static tavrile::clsArchivio& archive = [] () -> tavrile::clsArchivio& {
        const std::string& connection = Postgres().Connection(kSizes[0]);
        RunAll(connection, {"drop table if exists u",
                            "create table u(id integer primary key, v varchar(20))",
                            "insert into u select x, 'v ' || x from generate_series(1, " +
                                std::to_string(kUpdates) + ") x"});
        RunAll(connection, {"vacuum analyze u"}, true);
        tavrile::clsArchivio& linked = Postgres().Archive(kSizes[0]);
        tavrile::clsTableInfo info("u", "id(L),v(T)", "id", "", "");
        info.odbcDatabase = "ext";
        Check(linked.CreateFromTableInfo(info, nullptr) == 1, "no linked table u");
        return linked;
    }();
    return archive;
}

std::string UpdateText(int id, int batch) {
    return "b" + std::to_string(batch) + " " + std::to_string(id);
}

// Every row of u updated by its key through the archive, each update committed alone.
void BM_KeyedUpdates(benchmark::State& state) {
    tavrile::clsArchivio& archive = UpdatedArchive();
    dorvbase::clsCStrings key;
    int batch = 0;
    for (auto _ : state) {
        ++batch;
        for (int id = 1; id <= kUpdates; ++id) {
            key.SetText(clsString(id, 0), ',', false);
            archive.SetTextFieldsByPrimaryKey("u", "v", key, UpdateText(id, batch).c_str());
        }
        state.PauseTiming();
        clsOdbcDatabase db(0);
        Check(db.Connect(Postgres().Connection(kSizes[0]).c_str()), db.GetErrorMessage());
        const std::string last = UpdateText(kUpdates, batch);
        if (db.SqlGetString(("select v from u where id = " + std::to_string(kUpdates)).c_str()) !=
            clsString(last.c_str()))
            state.SkipWithError(archive.GetLastError().c_str());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

// The same updates by psql, the database's own client, from its input in autocommit: one
// transaction each, as the archive's. Its start and connection count in its time.
void BM_PsqlUpdates(benchmark::State& state) {
    UpdatedArchive();
    setenv("PGPASSWORD", PostgresServer::kPassword, 1);
    const std::vector<std::string> psql = {
        "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1",
        "-p", std::to_string(Server().Port()), "-U", PostgresServer::kUser, "-d", "postgres"};
    int batch = 1000;
    for (auto _ : state) {
        ++batch;
        std::string input;
        for (int id = 1; id <= kUpdates; ++id)
            input += "update u set v = '" + UpdateText(id, batch) + "' where id = " +
                     std::to_string(id) + ";\n";
        std::string output;
        const double seconds = TimeChild(psql, "", input + "\\q\n", "", "", {}, &output);
        if (seconds < 0 || !output.empty()) {
            state.SkipWithError(("psql failed: " + output).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

// ---------------------------------------------------------------- blobs

void BM_BlobWrite(benchmark::State& state) {
    clsOdbcDatabase db(0);
    Check(db.Connect(Sqlite().Connection(kSizes[0]).c_str()), db.GetErrorMessage());
    Check(db.SqlExecute("create table if not exists b(id integer primary key, data blob)", true),
          db.GetLastError());
    const std::string in = Folder::Get().File("in.bin");
    std::string bytes(kBlobBytes, '\0');
    std::mt19937 random(7);
    for (char& c : bytes) c = static_cast<char>(random());
    std::ofstream(in, std::ios::binary).write(bytes.data(), kBlobBytes);
    const clsString insert("insert or replace into b(id, data) values(1, ?)");
    for (auto _ : state) {
        if (db.SqlSetBinaryData(insert, in.c_str()) != static_cast<int>(kBlobBytes)) {
            state.SkipWithError(db.GetLastError().c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobBytes));
}

void BM_BlobRead(benchmark::State& state) {
    clsOdbcDatabase db(0);
    Check(db.Connect(Sqlite().Connection(kSizes[0]).c_str()), db.GetErrorMessage());
    const clsString out(Folder::Get().File("out.bin").c_str());
    for (auto _ : state) {
        std::unique_ptr<clsOdbcSql> sql(db.SqlOpen("select data from b where id = 1"));
        if (!sql || !sql->SqlNext() ||
            sql->GetBinaryData("data", out) != static_cast<int>(kBlobBytes)) {
            state.SkipWithError("blob not read whole (run BM_BlobWrite first)");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobBytes));
}

// ---------------------------------------------------------------- the summary

const char* const kDrivers[] = {"SQLite", "PostgreSQL"};
const char* const kReaders[] = {"OdbcSqlByPosition", "OdbcSqlByName", "LinkedTable"};

void PrintNote(const NoteReporter& report) {
    // The rows per CPU second.
    const auto rate = [&report](const std::string& reader, const char* driver, int rows) {
        return Ratio(rows, report.Counter("BM_" + reader + "/" + driver + "/" +
                                              std::to_string(rows) + "/",
                                          "cpu_seconds"));
    };
    std::printf(
        "\nClient CPU time over the plain ODBC loop's (goals: clsOdbcSql 1.20, linked table "
        "1.50), and time per row at 1,000,000 rows over that at 100,000\n");
    for (const char* driver : kDrivers) {
        for (const char* reader : kReaders) {
            std::printf("  %-10s %-18s", driver, reader);
            for (const int rows : kSizes)
                std::printf("  %7d rows: %5.2f", rows,
                            Ratio(rate("Plain", driver, rows), rate(reader, driver, rows)));
            std::printf("  linearity: %5.2f\n",
                        Ratio(rate(reader, driver, kSizes[0]), rate(reader, driver, kSizes[1])));
        }
        std::printf("  %-10s %-18s %50s  linearity: %5.2f\n", driver, "Plain", "",
                    Ratio(rate("Plain", driver, kSizes[0]), rate("Plain", driver, kSizes[1])));
    }
    const double ours = report.Counter("BM_KeyedUpdates/PostgreSQL", "real_seconds");
    const double psql = report.Counter("BM_PsqlUpdates/PostgreSQL", "real_seconds");
    std::printf(
        "\nKeyed updates of a linked table, %d, one commit each, over psql's (goal: 1.50)\n"
        "  PostgreSQL: archive %8.0f updates/s, psql %8.0f updates/s, time ratio %.2f\n",
        kUpdates, Ratio(kUpdates, ours), Ratio(kUpdates, psql), Ratio(ours, psql));
}

// The least of a benchmark's repeated times: the run that other work slowed least.
double Least(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void Register(const std::string& name, Source& (*source)(), Reader reader) {
    auto* run = benchmark::RegisterBenchmark(
        name.c_str(), [source, reader](benchmark::State& s) { Rows(s, source, reader); });
    for (const int rows : kSizes) run->Arg(rows);
    run->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->ComputeStatistics("least", Least);
}

// The arguments with the defaults of this program added where not given: five repetitions in
// random order, interleaved.
std::vector<char*> WithDefaults(int argc, char** argv) {
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    const auto given = [&args](const char* flag) {
        for (const char* arg : args)
            if (std::strncmp(arg, flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    if (!given("--benchmark_repetitions")) args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    return args;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // The drivers free the whole result at the end of each read; glibc would give the top of
    // its heap back and the next read would time the kernel clearing pages again, or not, by
    // where the readers' own blocks happened to lie. Kept, every reader measures itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
#endif
    struct Driver {
        const char* name;
        Source& (*source)();
    };
    for (const Driver& driver : {Driver{"SQLite", Sqlite}, Driver{"PostgreSQL", Postgres}}) {
        const std::string tail = std::string("/") + driver.name;
        Register("BM_Plain" + tail, driver.source, SumPlain);
        Register("BM_OdbcSqlByPosition" + tail, driver.source, SumByPosition);
        Register("BM_OdbcSqlByName" + tail, driver.source, SumByName);
        auto* linked = benchmark::RegisterBenchmark(
            ("BM_LinkedTable" + tail).c_str(),
            [source = driver.source](benchmark::State& s) { Linked(s, source); });
        for (const int rows : kSizes) linked->Arg(rows);
        linked->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->ComputeStatistics("least",
                                                                                         Least);
    }
    benchmark::RegisterBenchmark("BM_KeyedUpdates/PostgreSQL", BM_KeyedUpdates)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime()
        ->ComputeStatistics("least", Least);
    benchmark::RegisterBenchmark("BM_PsqlUpdates/PostgreSQL", BM_PsqlUpdates)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseManualTime()
        ->ComputeStatistics("least", Least);
    benchmark::RegisterBenchmark("BM_BlobWrite", BM_BlobWrite)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BlobRead", BM_BlobRead)->Unit(benchmark::kMillisecond);
    std::vector<char*> args = WithDefaults(argc, argv);
    int count = static_cast<int>(args.size());
    return RunWithNote(count, args.data(), PrintNote, "least");
}
