// numbers_bench.cpp
// Numbers in text beside std::to_chars/std::from_chars doing the same work (1,000,000 ints
// and doubles formatted and read back), day-first date texts read by the date parser, and
// the cursor tokeniser over one line of comma fields, timed at several line sizes so that
// its growth shows.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"

using dorvbase::clsDateTime;
using dorvbase::clsString;

namespace {

// Times clsString's int and double formatting and reading beside std::to_chars/std::from_chars
// over a million fixed random values, clsDateTime::TokenDate over 100,000 date texts in five
// forms, and clsString::Token over one comma line of growing size beside a string_view splitter.
// The values and texts are built once in function-local statics and shared by every benchmark that
// asks for them. Most benchmarks first check a sample or a known case and skip with an error on a
// mismatch. Items are the values, texts or fields handled per iteration, so the paired rates
// compare directly.
constexpr int kValues = 1000000;
constexpr int kDecimals = 10;  // what SetDouble(-1) formats before trimming

const std::vector<int>& Ints() {
    static const std::vector<int> values = [] {
        std::mt19937 rng(1);
        std::vector<int> v(kValues);
        // The arithmetic shift by 0 to 30 bits spreads magnitudes: a shift of 30 leaves -2 to 1, a
        // shift of 0 the full int range, so texts run from one digit to ten plus a sign.
        for (int& x : v) x = static_cast<int>(rng()) >> (rng() % 31);
        return v;
    }();
    return values;
}

const std::vector<double>& Doubles() {
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(2);
        std::uniform_real_distribution<double> d(-1e6, 1e6);
        std::vector<double> v(kValues);
        for (double& x : v) x = d(rng);
        return v;
    }();
    return values;
}

// The texts both readers read: the same bytes as std::string and as clsString.
template <typename T>
const std::vector<std::string>& Texts(const std::vector<T>& values) {
    // One static per T: the values seen on the first call fix the texts for every later call with
    // that T, so Texts<int> must always be given Ints() and Texts<double> Doubles().
    static const std::vector<std::string> texts = [&values] {
        std::vector<std::string> t;
        t.reserve(values.size());
        clsString s;
        for (T v : values) {
            // Written by the same calls the format benchmarks time, so the readers read exactly
            // what clsString writes.
            if constexpr (std::is_same_v<T, int>)
                s.SetInt(v);
            else
                s.SetDouble(v, -1, false, false);
            // Copies Length() bytes from c_str() rather than reading up to a terminator.
            t.emplace_back(s.c_str(), s.Length());
        }
        return t;
    }();
    return texts;
}

std::vector<clsString> ToStrings(const std::vector<std::string>& texts) {
    std::vector<clsString> out;
    out.reserve(texts.size());
    // Same bytes as the std::string texts, so both readers see identical input.
    for (const std::string& t : texts) out.emplace_back(t.data(), static_cast<int>(t.size()));
    return out;
}

// Formats every value, once an iteration; items: the values.
template <typename T, class Format>
void TimeFormat(benchmark::State& state, const std::vector<T>& values, Format format) {
    // The format result is dropped here; each format lambda keeps its own output alive with
    // DoNotOptimize.
    for (auto _ : state)
        for (T v : values) format(v);
    state.SetItemsProcessed(state.iterations() * kValues);
}

// Reads every text, once an iteration, into a Sum of the values; items: the texts.
template <typename Sum, class Text, class Read>
void TimeRead(benchmark::State& state, const std::vector<Text>& texts, Read read) {
    for (auto _ : state) {
        // Sum is std::int64_t for ints: a million values of up to about 2.1e9 total at most about
        // 2.1e15, far below the int64 limit, where an int sum would overflow.
        Sum sum = 0;
        for (const Text& t : texts) sum += read(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

template <typename T>
T FromChars(const std::string& t) {
    T v = 0;
    // The from_chars result is ignored; on a failed read v keeps its 0.
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
}

// ---------------------------------------------------------------- integers

void BM_FormatInt_clsString(benchmark::State& state) {
    clsString s;
    if (std::string(s.SetInt(-1234567).c_str()) != "-1234567") state.SkipWithError("wrong text");
    TimeFormat(state, Ints(), [&](int v) {
        s.SetInt(v);
        benchmark::DoNotOptimize(s.Buffer());
    });
}

void BM_FormatInt_to_chars(benchmark::State& state) {
    char buf[16];
    TimeFormat(state, Ints(), [&](int v) {
        // An int needs at most 11 chars ("-2147483648"), so 16 always fits; ClobberMemory makes
        // the writes to buf count as done.
        benchmark::DoNotOptimize(std::to_chars(buf, buf + sizeof buf, v).ptr);
        benchmark::ClobberMemory();
    });
}

void BM_ReadInt_clsString(benchmark::State& state) {
    const std::vector<clsString> texts = ToStrings(Texts(Ints()));
    // Only the first 1000 texts are checked, against the ints they were written from.
    for (int i = 0; i < 1000; ++i)
        if (texts[i].GetInt64() != Ints()[i]) state.SkipWithError("wrong value");
    TimeRead<std::int64_t>(state, texts, [](const clsString& t) { return t.GetInt64(); });
}

void BM_ReadInt_from_chars(benchmark::State& state) {
    // The int read is widened into the int64 sum, matching the clsString reader's GetInt64.
    TimeRead<std::int64_t>(state, Texts(Ints()),
                           [](const std::string& t) { return FromChars<int>(t); });
}

// ---------------------------------------------------------------- doubles

void BM_FormatDouble_clsString(benchmark::State& state) {
    clsString s;
    if (std::string(s.SetDouble(-1234.5, -1, false, false).c_str()) != "-1234.5")
        state.SkipWithError("wrong text");
    TimeFormat(state, Doubles(), [&](double v) {
        s.SetDouble(v, -1, false, false);
        benchmark::DoNotOptimize(s.Buffer());
    });
}

void BM_FormatDouble_to_chars(benchmark::State& state) {
    char buf[64];
    TimeFormat(state, Doubles(), [&](double v) {
        benchmark::DoNotOptimize(
            std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, kDecimals).ptr);
        benchmark::ClobberMemory();
    });
}

void BM_ReadDouble_clsString(benchmark::State& state) {
    const std::vector<clsString> texts = ToStrings(Texts(Doubles()));
    for (int i = 0; i < 1000; ++i)
        if (texts[i].GetDouble() != FromChars<double>(Texts(Doubles())[i]))
            state.SkipWithError("wrong value");
    TimeRead<double>(state, texts, [](const clsString& t) { return t.GetDouble(); });
}

void BM_ReadDouble_from_chars(benchmark::State& state) {
    TimeRead<double>(state, Texts(Doubles()),
                     [](const std::string& t) { return FromChars<double>(t); });
}

// ---------------------------------------------------------------- dates

constexpr int kDates = 100000;

// Random dates of the years 1900 to 2099 written in the forms a date text key holds: the
// date alone, with a time, with milliseconds, "-" and "." separators, a two-digit year.
const std::vector<clsString>& DateTexts() {
    static const std::vector<clsString> texts = [] {
        std::mt19937 rng(3);
        std::vector<clsString> t;
        t.reserve(kDates);
        for (int i = 0; i < kDates; ++i) {
            // Days stop at 28 so every month is valid; the last argument holds seconds and
            // milliseconds together, as the 3045 check below shows.
            const clsDateTime value(1900 + static_cast<int>(rng() % 200),
                                    1 + static_cast<int>(rng() % 12),
                                    1 + static_cast<int>(rng() % 28), static_cast<int>(rng() % 24),
                                    static_cast<int>(rng() % 60), static_cast<int>(rng() % 60000));
            // i % 5 picks the form, so each of the five forms gets 20,000 texts.
            switch (i % 5) {
                case 0:
                    t.push_back(value.GetDate(false));
                    break;
                case 1:
                    t.push_back(value.GetDateTime());
                    break;
                case 2:
                    t.push_back(value.GetDate(false).Replace("/", "-"));
                    break;
                case 3:
                    t.push_back(value.GetDate(false) + " " + value.GetTime().Replace(":", "."));
                    break;
                default:
                    t.push_back(value.GetDate(true));
                    break;
            }
        }
        return t;
    }();
    return texts;
}

// Reads every date text, once an iteration; items: the texts.
void BM_ReadDate_clsDateTime(benchmark::State& state) {
    const std::vector<clsString>& texts = DateTexts();
    clsDateTime date;
    // Every text must parse (TokenDate returns 1) before timing starts.
    for (const clsString& t : texts)
        if (date.TokenDate(t) != 1) state.SkipWithError("a date text was refused");
    // Day first: "05/03/2024" is 5 March, and 03.045 seconds becomes 3045 in the sixth argument.
    if (date.TokenDate("05/03/2024 09:07:03.045") != 1 ||
        date != clsDateTime(2024, 3, 5, 9, 7, 3045))
        state.SkipWithError("wrong date");
    for (auto _ : state) {
        std::int64_t sum = 0;
        // Adding GetDay uses the parsed value, so the parse cannot be dropped as dead work.
        for (const clsString& t : texts) sum += date.TokenDate(t) + date.GetDay();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDates);
}

// ---------------------------------------------------------------- tokenising

// A line of n comma-separated fields of 5 or 6 bytes, spread so that 10,000 fields fill
// exactly 64 KiB.
std::string Line(int n) {
    std::string line;
    for (int i = 0; i < n; ++i) {
        // True for exactly 5536 of every 10,000 fields; at n = 10,000 that gives 5536 fields of 7
        // bytes and 4464 of 6 (with commas), 38,752 + 26,784 = 65,536 bytes.
        const bool longer = (i + 1) * 5536 / 10000 != i * 5536 / 10000;
        line.append(longer ? 6 : 5, static_cast<char>('a' + i % 26));
        line += ',';
    }
    return line;
}

// Times tokenise(), which splits the line text of n fields and returns the fields it found,
// once an iteration; items: the fields.
template <class Tokenise>
void TimeTokenise(benchmark::State& state, const std::string& text, int n, Tokenise tokenise) {
    // Each iteration's field count is checked against n, so a splitter that miscounts skips with
    // an error.
    for (auto _ : state)
        if (tokenise() != n) state.SkipWithError("wrong field count");
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_Tokenise_clsString(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = Line(n);
    const clsString line(text.data(), static_cast<int>(text.size()));
    state.counters["line_bytes"] = static_cast<double>(text.size());
    TimeTokenise(state, text, n, [&] {
        int fields = 0;
        // Each Token call is one field; the loop runs until Token leaves pos negative.
        for (int pos = 0; pos >= 0; ++fields) benchmark::DoNotOptimize(line.Token(',', pos));
        return fields;
    });
    // Lets the library fit the oN curve over the 1,000, 10,000 and 100,000 field runs.
    state.SetComplexityN(n);
}

void BM_Tokenise_string_view(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = Line(n);
    TimeTokenise(state, text, n, [&] {
        int fields = 0;
        std::string_view rest(text);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            std::string field(rest.substr(0, comma));  // a copy, as Token returns one
            benchmark::DoNotOptimize(field.data());
            // With no comma left the rest is one final field; the line's trailing comma leaves
            // rest empty after the last field, so n fields are counted.
            rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
            ++fields;
        }
        return fields;
    });
}

}  // namespace

BENCHMARK(BM_FormatInt_clsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatInt_to_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInt_clsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInt_from_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDouble_clsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatDouble_to_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDouble_clsString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDouble_from_chars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDate_clsDateTime)->Unit(benchmark::kMillisecond);
// Multiplier 10 over 1,000 to 100,000 runs three line sizes to show growth.
BENCHMARK(BM_Tokenise_clsString)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
// Only the 64 KiB line, to set beside the clsString run of the same size.
BENCHMARK(BM_Tokenise_string_view)->Arg(10000)->Unit(benchmark::kMicrosecond);
