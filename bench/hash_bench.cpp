// hash_bench.cpp
// MD5 and SHA-1 throughput of clsString::GetMD5 and GetSHA1 over one 64 MiB text, to set beside
// md5sum and sha1sum on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "dorvbase/text/clsString.h"

using dorvbase::clsString;

namespace {

constexpr int kBytes = 64 << 20;

// 64 MiB of xorshift bytes, the same on every run.
const clsString& Data() {
    static const clsString data = [] {
        clsString s = clsString::StringOfChars(0, kBytes);
        std::uint64_t x = 0x9E3779B97F4A7C15;
        for (int i = 0; i < kBytes; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            s.Buffer()[i] = static_cast<char>(x >> 56);
        }
        return s;
    }();
    return data;
}

void BM_Md5(benchmark::State& state) {
    if (std::string(clsString("abc").GetMD5(true)) != "900150983cd24fb0d6963f7d28e17f72")
        state.SkipWithError("wrong MD5");
    const clsString& data = Data();
    for (auto _ : state) {
        clsString digest = data.GetMD5(true);
        benchmark::DoNotOptimize(digest.Buffer());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBytes));
    state.SetLabel(std::string(data.GetMD5(true)));
}

void BM_Sha1(benchmark::State& state) {
    const std::string abc(
        "\xA9\x99\x3E\x36\x47\x06\x81\x6A\xBA\x3E"
        "\x25\x71\x78\x50\xC2\x6C\x9C\xD0\xD8\x9D");
    if (std::string(clsString("abc").GetSHA1()) != abc) state.SkipWithError("wrong SHA-1");
    const clsString& data = Data();
    for (auto _ : state) {
        clsString digest = data.GetSHA1();
        benchmark::DoNotOptimize(digest.Buffer());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBytes));
}

}  // namespace

BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);
