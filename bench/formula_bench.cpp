// formula_bench.cpp
// The formula evaluator on three formulas, 1,000,000 evaluations each through Risolvi with a
// reused result string: nested parentheses, a comparison joined with three variables, and a
// 20-term arithmetic chain. Reports evaluations per second and the heap allocations per
// evaluation after a warm-up, counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "tavrile/archive/clsArchivio.h"

namespace {

constexpr int kEvaluations = 1000000;
constexpr int kWarmUp = 100;
constexpr int kCounted = 10000;  // evaluations whose allocations are counted

void Evaluate(benchmark::State& state, const char* formula, const char* expected) {
    tavrile::clsArchivio archive;
    tavrile::clsParser& parser = *archive.GetCurrentUser();
    parser.AggiungiVariabile("price", tavrile::clsOperando(12.5));
    parser.AggiungiVariabile("limit", tavrile::clsOperando(10.0));
    parser.AggiungiVariabile("name", tavrile::clsOperando("widget"));
    const dorvbase::clsString text(formula);
    dorvbase::clsString out;
    for (int i = 0; i < kWarmUp; ++i) parser.Risolvi(text, out, false, false);
    if (parser.Risolvi(text, out, false, false) != 0 || out != expected) {
        state.SkipWithError("wrong result");
        return;
    }
    // Counted apart from the timed loop, whose start and end belong to the harness.
    const long long before = HeapAllocations();
    for (int i = 0; i < kCounted; ++i) parser.Risolvi(text, out, false, false);
    const long long counted = HeapAllocations() - before;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.Risolvi(text, out, false, false));
        benchmark::DoNotOptimize(out.Buffer());
    }
    const double evaluations = static_cast<double>(state.iterations());
    state.counters["evals/s"] = benchmark::Counter(evaluations, benchmark::Counter::kIsRate);
    state.counters["allocs/eval"] = static_cast<double>(counted) / kCounted;
}

void BM_NestedParentheses(benchmark::State& state) {
    Evaluate(state, "(1*(2*(3/(4+2)+6)+7)+8)*9.4", "263.2");
}

void BM_CompareAndJoin(benchmark::State& state) {
    Evaluate(state, "(price >= limit) & ': ' & name & ' at ' & price", "1: widget at 12.5");
}

void BM_TwentyTerms(benchmark::State& state) {
    Evaluate(state, "1+2*3-4/5+6*7-8+9*10-11/12+13*14-15+16*17-18/19+20",
             "587.3359649123");
}

}  // namespace

BENCHMARK(BM_NestedParentheses)->Iterations(kEvaluations);
BENCHMARK(BM_CompareAndJoin)->Iterations(kEvaluations);
BENCHMARK(BM_TwentyTerms)->Iterations(kEvaluations);
