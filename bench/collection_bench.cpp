// collection_bench.cpp
// The pointer array as the opening book uses it, beside std::vector doing the same work:
// inserting book-like entries at binary-searched positions in random key order, and sorting
// them with TSearchFunction through qsort against std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dorvbase/collections/clsPCollection.h"

using dorvbase::clsPCollection;

namespace {

// A book entry: three counters and a position key, compared by key through virtual operators.
struct Entry {
    explicit Entry(std::uint64_t k) : key(k) {}
    virtual ~Entry() = default;
    virtual bool operator==(const Entry& other) const { return key == other.key; }
    virtual bool operator>(const Entry& other) const { return key > other.key; }

    std::int32_t wins = 1, draws = 0, losses = 0;
    std::uint64_t key;
};

// The same random keys for every run.
std::vector<std::uint64_t> Keys(int n) {
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
    // A fixed seed, so every benchmark and every run sees the same keys, and Keys(n) is always the
    // first n values of one xorshift sequence.
    std::uint64_t x = 88172645463325252ull;
    for (std::uint64_t& k : keys) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        k = x;
    }
    return keys;
}

// First index whose entry is not below probe.
template <class Items>
int LowerBound(const Items& items, int count, const Entry& probe) {
    // Searches the half-open range [lo, hi) using only operator>. With keys 10, 20, 30 and probe
    // 20: mid 1 gives 20 > 20 false, so hi becomes 1; mid 0 gives 20 > 10, so lo becomes 1. It
    // returns 1, placing the probe before the existing equal key. A count of 0 returns 0.
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (probe > *items[mid])
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// True when no neighbour is greater than the one after it, so equal keys pass. Counts of 0 or 1
// always pass.
template <class Items>
bool Sorted(const Items& items, int count) {
    for (int i = 1; i < count; ++i)
        if (*items[i - 1] > *items[i]) return false;
    return true;
}

void BM_PCollectionSortedInsert(benchmark::State& state) {
    const std::vector<std::uint64_t> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The collection is built from empty and destroyed at the end of every iteration, and that
        // destruction falls inside the timed region.
        clsPCollection<Entry> book;
        for (std::uint64_t key : keys) {
            auto* entry = new Entry(key);
            // The book stays sorted after each insert, which keeps the binary search on it valid.
            // The Sorted check below confirms that Add put each entry at the index it was given.
            book.Add(entry, LowerBound(book.Items(), book.Count(), *entry));
        }
        // Timing is paused so the O(n) check is not counted in the insert time.
        state.PauseTiming();
        if (!Sorted(book.Items(), book.Count())) state.SkipWithError("not sorted");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorSortedInsert(benchmark::State& state) {
    const std::vector<std::uint64_t> keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Entry*> book;  // raw pointers, so insert moves the tail with memmove too
        for (std::uint64_t key : keys) {
            auto* entry = new Entry(key);
            // Each insert shifts the whole tail one slot, so 1,000,000 keys cost far more than 10
            // times the work of 100,000.
            book.insert(book.begin() + LowerBound(book, static_cast<int>(book.size()), *entry),
                        entry);
        }
        state.PauseTiming();
        if (!Sorted(book, static_cast<int>(book.size()))) state.SkipWithError("not sorted");
        state.ResumeTiming();
        // The entries are freed after ResumeTiming, so their deletion is timed.
        for (Entry* e : book) delete e;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PCollectionQsort(benchmark::State& state) {
    const std::vector<std::uint64_t> keys = Keys(static_cast<int>(state.range(0)));
    clsPCollection<Entry> entries;
    for (std::uint64_t key : keys) entries.Add(new Entry(key), -1);
    // The pointers in their random key order, kept so that every iteration sorts the same input.
    std::vector<Entry*> shuffled(entries.Items(), entries.Items() + entries.Count());
    for (auto _ : state) {
        state.PauseTiming();
        // Writes straight into the collection's pointer array, outside the timing, undoing the
        // previous iteration's sort.
        std::copy(shuffled.begin(), shuffled.end(), entries.Items());
        state.ResumeTiming();
        std::qsort(entries.Items(), static_cast<std::size_t>(entries.Count()), sizeof(Entry*),
                   clsPCollection<Entry>::QSortCompare);
        benchmark::DoNotOptimize(entries.Items());
    }
    // Only the last iteration's result is checked, after the timed loop.
    if (!Sorted(entries.Items(), entries.Count())) state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorStdSort(benchmark::State& state) {
    const std::vector<std::uint64_t> keys = Keys(static_cast<int>(state.range(0)));
    // owned frees the entries at the end; the timed loop sorts only raw pointers, as the qsort
    // benchmark does.
    std::vector<std::unique_ptr<Entry>> owned;
    for (std::uint64_t key : keys) owned.push_back(std::make_unique<Entry>(key));
    std::vector<Entry*> shuffled;
    for (const auto& e : owned) shuffled.push_back(e.get());
    std::vector<Entry*> entries;
    for (auto _ : state) {
        state.PauseTiming();
        entries = shuffled;
        state.ResumeTiming();
        std::sort(entries.begin(), entries.end(),
                  [](const Entry* a, const Entry* b) { return *b > *a; });
        benchmark::DoNotOptimize(entries.data());
    }
    if (!Sorted(entries, static_cast<int>(entries.size()))) state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Sorted insertion moves the tail on every insert: quadratic, so one run per size.
BENCHMARK(BM_PCollectionSortedInsert)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSortedInsert)
    ->Arg(100000)
    ->Arg(300000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Without Iterations, the library picks the repeat count, unlike the insert benchmarks, which run
// once per size.
BENCHMARK(BM_PCollectionQsort)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorStdSort)->Arg(1000000)->Unit(benchmark::kMillisecond);
