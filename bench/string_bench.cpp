// string_bench.cpp
// clsString beside std::string doing the same work: building a text by
// appends, assigning texts of mixed lengths, comparing pairs ignoring case.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

namespace {

// Times clsString against std::string on the same work: 100000 appends, a million assignments from
// texts of mixed length, and a million case-ignoring comparisons. The inputs are built once, on
// first call, by MixedTexts and Pairs and shared by both types. Each timing template is written
// once and made for either type, reaching the bytes and length through the Data and Size
// overloads. Every benchmark reports items per second from its operation count per iteration.
constexpr int kAppends = 100000;
constexpr int kAssignments = 1000000;
constexpr int kPairs = 1000000;

// Texts of 1 to 200 bytes, the same for both string types.
const std::vector<std::string>& MixedTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        unsigned seed = 12345;
        for (int i = 0; i < 1024; ++i) {
            // Unsigned arithmetic wraps, so the sizes come out the same on every run; (seed >> 16)
            // % 200 is 0 to 199, and the + 1 makes it 1 to 200.
            seed = seed * 1103515245 + 12345;
            // Each text repeats one letter, 'a' + i % 26, so text 27 is all 'b'.
            t.emplace_back(1 + (seed >> 16) % 200, static_cast<char>('a' + i % 26));
        }
        return t;
    }();
    return texts;
}

// Pairs that differ only in case in most places, so each comparison reads far.
const std::vector<std::pair<std::string, std::string>>& Pairs() {
    static const std::vector<std::pair<std::string, std::string>> pairs = [] {
        std::vector<std::pair<std::string, std::string>> p;
        for (const std::string& t : MixedTexts()) {
            std::string upper = t;
            // Only correct because every text holds lower-case letters alone.
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](char c) { return static_cast<char>(c - 'a' + 'A'); });
            // Sizes divisible by 3 end in 'z', so those pairs differ in their last byte, unless
            // the text is all 'z' and still matches.
            if (t.size() % 3 == 0) upper.back() = 'z';
            p.emplace_back(t, upper);
        }
        return p;
    }();
    return pairs;
}

char Fold(char c) {
    // Folds only A to Z, adding the ASCII case distance of 32.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

int StdCompareI(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Bytes are compared as unsigned char, so the sign follows byte order.
        const int d =
            static_cast<unsigned char>(Fold(a[i])) - static_cast<unsigned char>(Fold(b[i]));
        if (d != 0) return d;
    }
    // With equal prefixes the shorter text sorts first, and equal lengths give 0.
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

// The bytes and length of either string type.
const char* Data(const clsString& s) {
    return s.Buffer();
}
const char* Data(const std::string& s) {
    return s.data();
}
std::size_t Size(const clsString& s) {
    return static_cast<std::size_t>(s.Length());
}
std::size_t Size(const std::string& s) {
    return s.size();
}

template <class String>
void TimeAppends(benchmark::State& state) {
    for (auto _ : state) {
        String s;
        for (int i = 0; i < kAppends; ++i) s += "0123456789";
        // 100000 appends of 10 bytes must leave 1000000 bytes.
        if (Size(s) != kAppends * 10) state.SkipWithError("wrong length");
        benchmark::DoNotOptimize(Data(s));
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}

template <class String>
void TimeAssignments(benchmark::State& state) {
    std::vector<const char*> texts;
    for (const std::string& t : MixedTexts()) texts.push_back(t.c_str());
    for (auto _ : state) {
        String s;
        for (int i = 0; i < kAssignments; ++i) {
            // i & 1023 walks the 1024 texts in turn; both types copy from a C string.
            s = texts[i & 1023];
            benchmark::DoNotOptimize(Data(s));
        }
    }
    state.SetItemsProcessed(state.iterations() * kAssignments);
}

// Counts the pairs that equal(a, b) finds equal, kPairs of them once an iteration.
template <class Pair, class Equal>
void TimeComparisons(benchmark::State& state, const std::vector<Pair>& pairs, Equal equal) {
    for (auto _ : state) {
        int equalPairs = 0;
        for (int i = 0; i < kPairs; ++i) {
            const auto& [a, b] = pairs[i & 1023];
            // The bool adds 0 or 1.
            equalPairs += equal(a, b);
        }
        // Keeping the count alive stops the loop from being dropped.
        benchmark::DoNotOptimize(equalPairs);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_AppendClsString(benchmark::State& state) {
    TimeAppends<clsString>(state);
}
void BM_AppendStdString(benchmark::State& state) {
    TimeAppends<std::string>(state);
}
void BM_AssignClsString(benchmark::State& state) {
    TimeAssignments<clsString>(state);
}
void BM_AssignStdString(benchmark::State& state) {
    TimeAssignments<std::string>(state);
}

void BM_CompareIClsString(benchmark::State& state) {
    std::vector<std::pair<clsString, clsString>> pairs;
    // The pairs are copied before timing, so the copying is not measured.
    for (const auto& [a, b] : Pairs()) pairs.emplace_back(a.c_str(), b.c_str());
    // A non-zero result on this one pair skips the benchmark before any timing.
    if (pairs[1].first.Confronta(pairs[1].second) != 0) state.SkipWithError("pair differs");
    TimeComparisons(state, pairs,
                    [](const clsString& a, const clsString& b) { return a.Confronta(b) == 0; });
}

void BM_CompareIStdString(benchmark::State& state) {
    TimeComparisons(state, Pairs(), [](const std::string& a, const std::string& b) {
        return StdCompareI(a, b) == 0;
    });
}

}  // namespace

BENCHMARK(BM_AppendClsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendStdString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignClsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssignStdString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareIClsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareIStdString)->Unit(benchmark::kMillisecond);
