// odbc_bench.cpp
// Reading 100,000 rows of 10 columns from a SQLite file through the ODBC layer, by column name
// and by position, through an archive table linked to the file, beside a raw ODBC loop over
// bound buffers (rows per second; the ratio to the raw loop is theirs to compare), and a 10 MB
// blob sent from a file and read into one (bytes per second). Each reader's checksum is
// checked once before timing.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "qvodbc/clsOdbcColumn.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "qvodbc/clsOdbcSql.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsTableInfo.h"

using dorvbase::clsString;
using qvodbc::clsOdbcColumn;
using qvodbc::clsOdbcDatabase;
using qvodbc::clsOdbcSql;

namespace {

constexpr int kRows = 100000;
constexpr std::size_t kBlobBytes = 10 * 1024 * 1024;
constexpr const char* kSelect = "select id, a, b, c, d, e, f, g, h, k from t";

// The checksum every reader computes: the integers, the doubles truncated, the text lengths.
constexpr std::int64_t kExpectedSum = [] {
    std::int64_t sum = 0;
    for (std::int64_t x = 1; x <= kRows; ++x) {
        const std::int64_t digits = x < 10       ? 1
                                    : x < 100    ? 2
                                    : x < 1000   ? 3
                                    : x < 10000  ? 4
                                    : x < 100000 ? 5
                                                 : 6;
        sum += x + 2 * x + (x % 7) + 1000000 * x + x / 2 + x / 4 + (x % 100) + (5 + digits) * 2 +
               3 * x;
    }
    return sum;
}();

// A temporary folder with odbcinst.ini, the table t and the blob table b, made once.
class Data {
public:
    Data() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmora_odbc_bench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n";
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        connection_ = "DRIVER=SQLite3;Database=" + (folder_ / "bench.db").string() + ";";
        clsOdbcDatabase db(0);
        Check(db.Connect(connection_.c_str()), db.GetErrorMessage());
        Check(db.SqlExecute("create table t(id integer, a integer, b integer, c bigint, "
                            "d double, e double, f smallint, g varchar(20), h varchar(20), "
                            "k integer)",
                            true),
              db.GetLastError());
        Check(db.SqlExecute("insert into t with recursive n(x) as (select 1 union all select "
                            "x + 1 from n where x < 100000) select x, 2 * x, x % 7, "
                            "1000000 * x, x / 2.0, x / 4.0, x % 100, 'name ' || x, "
                            "'text ' || x, 3 * x from n",
                            true),
              db.GetLastError());
        Check(db.SqlExecute("create table b(id integer primary key, data blob)", true),
              db.GetLastError());
        std::string bytes(kBlobBytes, '\0');
        std::mt19937 random(7);
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(BlobIn(), std::ios::binary).write(bytes.data(), kBlobBytes);
    }
    ~Data() { std::filesystem::remove_all(folder_); }

    static Data& Get() {
        static Data data;
        return data;
    }
    static void Check(bool ok, const clsString& why) {
        if (ok) return;
        std::fprintf(stderr, "odbc_bench: %s\n", why.c_str());
        std::exit(1);
    }

    const std::string& ConnectionString() const { return connection_; }
    std::string DatabaseFile() const { return (folder_ / "bench.db").string(); }
    std::string BlobIn() const { return (folder_ / "in.bin").string(); }
    std::string BlobOut() const { return (folder_ / "out.bin").string(); }

private:
    std::filesystem::path folder_;
    std::string connection_;
};

// The layer's reader, taking each value by column name.
std::int64_t SumByName(clsOdbcDatabase& db) {
    static const clsString id("id"), a("a"), b("b"), c("c"), d("d"), e("e"), f("f"), g("g"), h("h"),
        k("k");
    std::unique_ptr<clsOdbcSql> sql(db.SqlOpen(kSelect));
    std::int64_t sum = 0;
    while (sql->SqlNext()) {
        sum += sql->GetInt(id) + sql->GetInt(a) + sql->GetInt(b);
        sum += static_cast<std::int64_t>(sql->GetDouble(c));
        sum += static_cast<std::int64_t>(sql->GetDouble(d)) +
               static_cast<std::int64_t>(sql->GetDouble(e));
        sum += sql->GetInt(f) + sql->GetString(g).Length() + sql->GetString(h).Length();
        sum += sql->GetInt(k);
    }
    return sum;
}

// The layer's reader, taking each value by position.
std::int64_t SumByPosition(clsOdbcDatabase& db) {
    std::unique_ptr<clsOdbcSql> sql(db.SqlOpen(kSelect));
    std::int64_t sum = 0;
    while (sql->SqlNext()) {
        sum +=
            sql->GetColumn(0)->GetInt() + sql->GetColumn(1)->GetInt() + sql->GetColumn(2)->GetInt();
        sum += static_cast<std::int64_t>(sql->GetColumn(3)->GetDouble());
        sum += static_cast<std::int64_t>(sql->GetColumn(4)->GetDouble()) +
               static_cast<std::int64_t>(sql->GetColumn(5)->GetDouble());
        sum += sql->GetColumn(6)->GetInt() + sql->GetColumn(7)->GetString().Length() +
               sql->GetColumn(8)->GetString().Length();
        sum += sql->GetColumn(9)->GetInt();
    }
    return sum;
}

// Plain ODBC: one statement, buffers bound by hand, a fetch loop.
std::int64_t SumRaw(SQLHDBC connection) {
    SQLHSTMT statement = nullptr;
    SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
    SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS);
    std::int32_t integers[5] = {};  // id, a, b, f, k
    std::int64_t big = 0;
    double reals[2] = {};
    char texts[2][21] = {};
    SQLLEN lengths[10] = {};
    const int integerColumns[5] = {1, 2, 3, 7, 10};
    for (int i = 0; i < 5; ++i)
        SQLBindCol(statement, integerColumns[i], SQL_C_LONG, &integers[i], 4, &lengths[i]);
    SQLBindCol(statement, 4, SQL_C_SBIGINT, &big, 8, &lengths[5]);
    SQLBindCol(statement, 5, SQL_C_DOUBLE, &reals[0], 8, &lengths[6]);
    SQLBindCol(statement, 6, SQL_C_DOUBLE, &reals[1], 8, &lengths[7]);
    SQLBindCol(statement, 8, SQL_C_CHAR, texts[0], 21, &lengths[8]);
    SQLBindCol(statement, 9, SQL_C_CHAR, texts[1], 21, &lengths[9]);
    std::int64_t sum = 0;
    while (SQL_SUCCEEDED(SQLFetch(statement))) {
        for (const std::int32_t v : integers) sum += v;
        sum += static_cast<std::int64_t>(static_cast<double>(big));
        sum += static_cast<std::int64_t>(reals[0]) + static_cast<std::int64_t>(reals[1]);
        sum += static_cast<std::int64_t>(std::strlen(texts[0]) + std::strlen(texts[1]));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return sum;
}

void Rows(benchmark::State& state, std::int64_t (*reader)(clsOdbcDatabase&)) {
    clsOdbcDatabase db(0);
    Data::Check(db.Connect(Data::Get().ConnectionString().c_str()), db.GetErrorMessage());
    const std::int64_t sum = reader(db);
    if (sum != kExpectedSum) state.SkipWithError("wrong checksum");
    for (auto _ : state) benchmark::DoNotOptimize(reader(db));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RowsByName(benchmark::State& state) {
    Rows(state, SumByName);
}
BENCHMARK(BM_RowsByName)->Unit(benchmark::kMillisecond);

void BM_RowsByPosition(benchmark::State& state) {
    Rows(state, SumByPosition);
}
BENCHMARK(BM_RowsByPosition)->Unit(benchmark::kMillisecond);

void BM_RowsRawOdbc(benchmark::State& state) {
    // The layer's connection, for the same attributes; the statement is the raw loop's own.
    clsOdbcDatabase db(0);
    Data::Check(db.Connect(Data::Get().ConnectionString().c_str()), db.GetErrorMessage());
    if (SumRaw(db.GetHandle()) != kExpectedSum) state.SkipWithError("wrong checksum");
    for (auto _ : state) benchmark::DoNotOptimize(SumRaw(db.GetHandle()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsRawOdbc)->Unit(benchmark::kMillisecond);

// The archive's select on a table linked to the file, typed as the columns are: every row
// fetched into cells of its own. The checksum: the rows and the sum of column k.
std::int64_t SumLinked(tavrile::clsArchivio& archive) {
    const int handle = archive.SqlQuery("select * from t", "", false);
    const tavrile::clsRowSet* result = archive.GetRowSet(handle);
    std::int64_t sum = result ? result->GetRowsCount() : -1;
    if (result && result->GetRowsCount() > 0)
        sum += result->GetIntFieldByColumn(9, result->GetRowsCount() - 1, 0);
    archive.SqlClose(handle);
    return sum;
}

void BM_RowsLinkedTable(benchmark::State& state) {
    tavrile::clsArchivio archive;
    const std::string link =
        "'ext','','DRIVER=SQLite3;Database=" + Data::Get().DatabaseFile() + ";'";
    Data::Check(archive.AddRecord("ZSYSODBC", "Name,Driver,Options", link.c_str()) == 1 &&
                    archive.LinkODBC(),
                "no link");
    tavrile::clsTableInfo info("t", "id(L),a(L),b(L),c(U),d(F),e(F),f(I),g(T),h(T),k(L)", "", "",
                               "");
    info.odbcDatabase = "ext";
    Data::Check(archive.CreateFromTableInfo(info, nullptr) == 1, "no linked table");
    if (SumLinked(archive) != kRows + 3 * kRows) state.SkipWithError("wrong checksum");
    for (auto _ : state) benchmark::DoNotOptimize(SumLinked(archive));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowsLinkedTable)->Unit(benchmark::kMillisecond);

void BM_BlobWrite(benchmark::State& state) {
    clsOdbcDatabase db(0);
    Data::Check(db.Connect(Data::Get().ConnectionString().c_str()), db.GetErrorMessage());
    const clsString insert("insert or replace into b(id, data) values(1, ?)");
    const clsString file(Data::Get().BlobIn().c_str());
    for (auto _ : state) {
        if (db.SqlSetBinaryData(insert, file) != static_cast<int>(kBlobBytes)) {
            state.SkipWithError(db.GetLastError().c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobBytes));
}
BENCHMARK(BM_BlobWrite)->Unit(benchmark::kMillisecond);

void BM_BlobRead(benchmark::State& state) {
    clsOdbcDatabase db(0);
    Data::Check(db.Connect(Data::Get().ConnectionString().c_str()), db.GetErrorMessage());
    Data::Check(db.SqlSetBinaryData("insert or replace into b(id, data) values(1, ?)",
                                    Data::Get().BlobIn().c_str()) == static_cast<int>(kBlobBytes),
                db.GetLastError());
    const clsString out(Data::Get().BlobOut().c_str());
    for (auto _ : state) {
        std::unique_ptr<clsOdbcSql> sql(db.SqlOpen("select data from b where id = 1"));
        if (!sql || !sql->SqlNext() ||
            sql->GetBinaryData("data", out) != static_cast<int>(kBlobBytes)) {
            state.SkipWithError("blob not read whole");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kBlobBytes));
}
BENCHMARK(BM_BlobRead)->Unit(benchmark::kMillisecond);

}  // namespace
