// formula_lists_bench.cpp
// The list functions FSORT and FNOREP through Risolvi over lists of 5,000 and 50,000 words,
// beside std::sort of the same words with a case-insensitive compare in the same run. A
// summary gives items per second, the FSORT / std::sort time ratio per size, and for
// each function the per-item cost at 50,000 over the per-item cost at 5,000 (near 1: no
// quadratic step; a sort's n log n alone gives about 1.27).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/NoteReporter.h"
#include "dorvbase/text/BaseUtils.h"
#include "tavrile/archive/clsArchivio.h"

namespace {

constexpr int kSmall = 5000;
constexpr int kLarge = 50000;

// Words of 3 to 10 letters in mixed case, the same for every run; with repeats, every word
// is drawn from count / 2 distinct ones (in random case), so about half the items repeat.
std::vector<std::string> Words(int count, bool repeats) {
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&seed] {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(seed >> 33);
    };
    std::vector<std::string> distinct;
    const int kinds = repeats ? count / 2 : count;
    for (int k = 0; k < kinds; ++k) {
        std::string word(3 + next() % 8, 'a');
        for (char& c : word) c = static_cast<char>('a' + next() % 26);
        distinct.push_back(word);
    }
    std::vector<std::string> words;
    for (int k = 0; k < count; ++k) {
        std::string word = distinct[repeats ? next() % kinds : k];
        for (char& c : word)
            if (next() % 2) c = static_cast<char>(c - 'a' + 'A');
        words.push_back(word);
    }
    return words;
}

std::string Join(const std::vector<std::string>& words) {
    std::string list;
    for (const std::string& w : words) {
        if (!list.empty()) list += ',';
        list += w;
    }
    return list;
}

std::vector<std::string_view> Split(std::string_view list) {
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t end = list.find(',', start);
        items.push_back(list.substr(start, end == list.npos ? list.npos : end - start));
        if (end == list.npos) return items;
        start = end + 1;
    }
}

bool LessNoCase(std::string_view a, std::string_view b) {
    const int order =
        dorvbase::StrCmpI(a.data(), b.data(), static_cast<int>(std::min(a.size(), b.size())));
    return order != 0 ? order < 0 : a.size() < b.size();
}

std::string Lower(std::string_view s) {
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// Evaluates formula over the list held in the variable L, checking the result once first.
void RunFunction(benchmark::State& state, const char* formula, bool repeats) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::string> words = Words(count, repeats);
    tavrile::clsArchivio archive;
    tavrile::clsParser& parser = *archive.GetCurrentUser();
    parser.AggiungiVariabile("L", tavrile::clsOperando(dorvbase::clsString(Join(words))));
    dorvbase::clsString out;

    if (parser.Risolvi(formula, out, false, false) != 0) {
        state.SkipWithError("the formula failed");
        return;
    }
    const std::vector<std::string_view> items = Split(std::string_view(out.c_str(), out.Length()));
    bool right = static_cast<int>(items.size()) == count;
    if (!repeats) {
        right = right && std::is_sorted(items.begin(), items.end(), LessNoCase);
    } else {
        std::set<std::string> keys, kept;
        for (const std::string& w : words) keys.insert(Lower(w));
        for (std::string_view item : items)
            if (!item.empty()) right = right && kept.insert(Lower(item)).second;
        right = right && kept == keys;
    }
    if (!right) {
        state.SkipWithError("wrong result");
        return;
    }

    for (auto _ : state) {
        parser.Risolvi(formula, out, false, false);
        benchmark::DoNotOptimize(out.Buffer());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FSORT(benchmark::State& state) {
    RunFunction(state, "FSORT(L, ',')", false);
}

void BM_FNOREP(benchmark::State& state) {
    RunFunction(state, "FNOREP(L, ',')", true);
}

// The same words as BM_FSORT, copied back unsorted and sorted each iteration.
void BM_StdSort(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::string> words = Words(count, false);
    const std::vector<std::string_view> unsorted(words.begin(), words.end());
    std::vector<std::string_view> items;
    for (auto _ : state) {
        items = unsorted;
        std::sort(items.begin(), items.end(), LessNoCase);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The summary of rates and ratios.
void PrintNote(const NoteReporter& report) {
    auto rate = [&](const std::string& name, int n) {
        return report.Counter(name + "/" + std::to_string(n), "items_per_second");
    };
    std::printf("\nSummary\n");
    for (const int n : {kSmall, kLarge}) {
        const double fsort = rate("BM_FSORT", n);
        const double stdSort = rate("BM_StdSort", n);
        std::printf(
            "  %6d items: FSORT %11.0f items/s, std::sort %11.0f items/s, "
            "FSORT/std::sort time %.2f; FNOREP %11.0f items/s\n",
            n, fsort, stdSort, Ratio(stdSort, fsort), rate("BM_FNOREP", n));
    }
    for (const char* name : {"BM_FSORT", "BM_FNOREP", "BM_StdSort"}) {
        std::printf("  %-10s per-item cost at %d / at %d: %.2f\n", name + 3, kLarge, kSmall,
                    Ratio(rate(name, kSmall), rate(name, kLarge)));
    }
}

}  // namespace

BENCHMARK(BM_FSORT)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FNOREP)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
