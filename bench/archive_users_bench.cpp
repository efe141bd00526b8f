// archive_users_bench.cpp
// An archive with many users: adding N users (AddUser, each made current with its system
// variables), removing them again one by one (RemoveUser, oldest first) and all at once
// (RemoveUser(-2), which goes from the newest), and one insert
// statement (SqlExecute) into a table while N users exist, for N from 1,000 to 10,000. Each
// figure should grow with N alone: a statement's cost not at all.
// Times are the best iteration's ("best ms"); the insert as microseconds per statement.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/support/BestTime.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

using tavrile::clsArchivio;

constexpr int kUserCounts[] = {1000, 2000, 4000, 10000};
constexpr int kInserts = 2000;

// n more users; false unless each was added.
bool AddUsers(clsArchivio& archive, int n) {
    const int before = archive.GetUsers().Count();
    for (int i = 0; i < n; ++i)
        if (archive.AddUser() != before + i) return false;
    return true;
}

// A new archive with its users 0 and 1, n more, and the table T(Id, Name).
std::unique_ptr<clsArchivio> ArchiveWithUsers(int n) {
    auto archive = std::make_unique<clsArchivio>();
    if (!archive->CreateFromTableInfo(tavrile::clsTableInfo("T", "Id(+),Name(T)", "", "", ""),
                                      nullptr) ||
        !AddUsers(*archive, n))
        archive.reset();
    return archive;
}

void BM_Users_Add(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(
        state, [] { return std::make_unique<clsArchivio>(); },
        [n](clsArchivio& archive) { return AddUsers(archive, n); });
    state.counters["us/user"] = state.counters["best ms"] * 1e3 / n;
}

void BM_Users_Remove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(
        state, [n] { return ArchiveWithUsers(n); },
        [n](clsArchivio& archive) {
            for (int i = 2; i < n + 2; ++i)
                if (archive.RemoveUser(i) != 1) return false;
            return archive.GetUsers().Count() == 2;
        });
    state.counters["us/user"] = state.counters["best ms"] * 1e3 / n;
}

void BM_Users_RemoveAll(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TimeBest(
        state, [n] { return ArchiveWithUsers(n); },
        [](clsArchivio& archive) {
            return archive.RemoveUser(-2) == 1 && archive.GetUsers().Count() == 1;
        });
    state.counters["us/user"] = state.counters["best ms"] * 1e3 / n;
}

void BM_Users_Insert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::unique_ptr<clsArchivio> archive = ArchiveWithUsers(n);
    double best = 0;
    for (auto _ : state) {
        int done = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; archive && i < kInserts; ++i)
            done += archive->SqlExecute("insert into T(Name) values('x')");
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        if (done != kInserts) state.SkipWithError("wrong result");
        if (best == 0 || seconds < best) best = seconds;
    }
    state.counters["us/insert"] = best * 1e6 / kInserts;
}

void UserCounts(benchmark::internal::Benchmark* b) {
    for (const int n : kUserCounts) b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

BENCHMARK(BM_Users_Add)->Apply(UserCounts);
BENCHMARK(BM_Users_Remove)->Apply(UserCounts);
BENCHMARK(BM_Users_RemoveAll)->Apply(UserCounts);
BENCHMARK(BM_Users_Insert)->Apply(UserCounts);
