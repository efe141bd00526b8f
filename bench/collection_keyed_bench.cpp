// collection_keyed_bench.cpp
// Lookups by key in the keyed collection: GetString on a 50-entry settings list, and Search
// over 10,000 text keys scanned in insertion order or bisected after a sort.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsVariantString.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using dorvbase::clsVariantString;

namespace {

clsString KeyName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "Key%05d", i);
    return clsString(name);
}

// n entries keyed Key00000.., added in a fixed shuffled order; each value is its index text.
clsStrings List(int n) {
    clsStrings list;
    for (int i = 0; i < n; ++i) {
        const int k = static_cast<int>((static_cast<long long>(i) * 7919) % n);
        list.AddString(KeyName(k), clsString().SetInt(k), false, false);
    }
    return list;
}

void BM_GetStringByKey(benchmark::State& state) {
    const clsStrings list = List(50);
    std::vector<clsString> keys;
    for (int i = 0; i < 50; ++i) keys.push_back(KeyName(i).LCase());  // found ignoring case
    if (list.GetString(keys[42]).GetInteger() != 42) state.SkipWithError("wrong value");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.GetString(keys[i]));
        if (++i == 50) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetStringByKey)->Iterations(1000000);

void BM_Search(benchmark::State& state) {
    constexpr int kKeys = 10000;
    clsStrings list = List(kKeys);
    if (state.range(0) != 0) list.Sort(false);
    std::vector<std::unique_ptr<clsVariantString>> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back(std::make_unique<clsVariantString>(KeyName((i * 31) % kKeys)));
    if (list.IsSorted() != (state.range(0) != 0) ||
        list.GetString(list.Search(*keys[7])).GetInteger() != 217)
        state.SkipWithError("wrong search");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Search(*keys[i]));
        if (++i == kKeys) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "sorted, bisection" : "unsorted, scan");
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1);

}  // namespace
