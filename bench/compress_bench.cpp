// compress_bench.cpp
// zlib block compression and expansion of 64 MiB of PGN-like text at levels 1, 6 and 9, to set
// beside `gzip -1` and `gzip -6` on the same bytes. With COMPRESS_BENCH_TEXT=<file> in the
// environment the text is also written to that file for the gzip runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dorvbase/io/clsCompress.h"
#include "dorvbase/text/clsString.h"

using dorvbase::clsBufferPointer;
using dorvbase::clsCompressLZ;
using dorvbase::clsString;

namespace {

// 64 << 20 is 67,108,864 bytes. The text is cut to exactly this length, so every byte rate and
// ratio below divides by the same size.
constexpr int kBytes = 64 << 20;

const char* const kEvents[] = {"Velmora Open",   "City Championship", "Club Rapid",
                               "Spring Masters", "Team League",       "Blitz Arena"};
const char* const kSites[] = {"Lyon FRA", "Graz AUT", "Porto POR",
                              "Gent BEL", "Brno CZE", "Turku FIN"};
const char* const kSurnames[] = {"Almeida", "Bauer",  "Castro",   "Dvorak", "Eriksen",  "Fontaine",
                                 "Gallo",   "Horvat", "Ivanova",  "Jensen", "Kowalski", "Laine",
                                 "Moreau",  "Novak",  "Oliveira", "Petrov", "Quist",    "Rossi"};
const char* const kFirstNames[] = {"Anna",  "Boris", "Clara", "David", "Elena",
                                   "Filip", "Greta", "Hugo",  "Irene", "Jonas"};
const char* const kResults[] = {"1-0", "0-1", "1/2-1/2"};

// A fixed xorshift stream, so every run sees the same text.
class Draw {
public:
    // Each call runs three shift-xors on the 64-bit state, then takes the state's top 31 bits
    // modulo n, giving 0..n-1. n must be positive.
    int operator()(int n) {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 7;
        x_ ^= x_ << 17;
        return static_cast<int>((x_ >> 33) % static_cast<std::uint64_t>(n));
    }

private:
    std::uint64_t x_ = 0x9E3779B97F4A7C15;
};

// N is deduced from the array itself, so every name table can be passed without a separate count.
template <std::size_t N>
const char* Pick(Draw& draw, const char* const (&list)[N]) {
    return list[draw(N)];
}

// One move in SAN: piece or pawn, optional capture, square, optional check.
void AddMove(clsString& s, Draw& draw) {
    // At most six characters are written: piece or file, x, file, rank and +. No terminator is
    // added because the length n goes to Add.
    char move[8];
    int n = 0;
    // About 6 draws in 10 get a piece letter. The table lists N twice, so knights come up twice as
    // often as the other pieces.
    if (draw(10) < 6) move[n++] = "NBRQKN"[draw(6)];
    // One move in 5 is a capture. A pawn capture with no piece letter first gets a file letter, so
    // the x never begins the move.
    if (draw(5) == 0) {
        if (n == 0) move[n++] = static_cast<char>('a' + draw(8));
        move[n++] = 'x';
    }
    move[n++] = static_cast<char>('a' + draw(8));
    move[n++] = static_cast<char>('1' + draw(8));
    if (draw(12) == 0) move[n++] = '+';
    s.Add(move, n);
}

// Games of tag pairs and movetext wrapped below 80 columns, up to kBytes bytes.
clsString MakePgn() {
    Draw draw;
    clsString s;
    // The loop stops only after a whole game has taken the length past kBytes, so room is asked
    // for beyond it.
    s.Realloc(kBytes + 4096, false, false);
    char line[128];
    while (s.Length() < kBytes) {
        const char* result = Pick(draw, kResults);
        // Each game has from 30 to 119 plies.
        const int plies = 30 + draw(90);
        // Each tag line is formatted into line, and exactly snprintf's returned length is
        // appended.
        const auto tag = [&](const char* name, const char* value) {
            s.Add(line, std::snprintf(line, sizeof line, "[%s \"%s\"]\n", name, value));
        };
        char value[64];
        tag("Event", Pick(draw, kEvents));
        tag("Site", Pick(draw, kSites));
        std::snprintf(value, sizeof value, "%d.%02d.%02d", 1990 + draw(35), 1 + draw(12),
                      1 + draw(28));
        tag("Date", value);
        std::snprintf(value, sizeof value, "%d.%d", 1 + draw(11), 1 + draw(40));
        tag("Round", value);
        std::snprintf(value, sizeof value, "%s, %s", Pick(draw, kSurnames),
                      Pick(draw, kFirstNames));
        tag("White", value);
        std::snprintf(value, sizeof value, "%s, %s", Pick(draw, kSurnames),
                      Pick(draw, kFirstNames));
        tag("Black", value);
        tag("Result", result);
        std::snprintf(value, sizeof value, "%d", 1800 + draw(1000));
        tag("WhiteElo", value);
        std::snprintf(value, sizeof value, "%d", 1800 + draw(1000));
        tag("BlackElo", value);
        std::snprintf(value, sizeof value, "%c%02d", 'A' + draw(5), draw(100));
        tag("ECO", value);
        std::snprintf(value, sizeof value, "%d", plies);
        tag("PlyCount", value);
        s.AddChar('\n');

        // Counts the characters already on the current movetext line.
        int column = 0;
        for (int ply = 0; ply < plies; ++ply) {
            clsString token;
            if (ply % 2 == 0)
                token.Add(line, std::snprintf(line, sizeof line, "%d. ", ply / 2 + 1));
            AddMove(token, draw);
            // For example, with column at 75 and token "38. Nf3" of 7 characters, 82 >= 80, so a
            // newline comes first and the token starts the line. Otherwise a space separates
            // tokens, except at the start of a line.
            if (column + token.Length() >= 80) {
                s.AddChar('\n');
                column = 0;
            } else if (column > 0) {
                s.AddChar(' ');
                ++column;
            }
            s += token;
            column += token.Length();
        }
        // 8 leaves room for a space plus "1/2-1/2", the longest result, so the result goes to a
        // new line instead of reaching column 80.
        s += column + 8 >= 80 ? "\n" : " ";
        s += result;
        s += "\n\n";
    }
    // The last game is cut mid-text so that the length is exactly kBytes.
    s.Truncate(kBytes);
    return s;
}

const clsString& Pgn() {
    // This function-local static builds the text, and saves it if asked, once on first use. All
    // six benchmark runs then share it.
    static const clsString pgn = [] {
        clsString s = MakePgn();
        if (const char* path = std::getenv("COMPRESS_BENCH_TEXT")) {
            // A write failure is only reported, and the benchmarks still run on the text in
            // memory.
            if (!s.SaveToFile(path, true)) std::fprintf(stderr, "cannot write %s\n", path);
        }
        return s;
    }();
    return pgn;
}

clsBufferPointer View(const clsString& s) {
    return clsBufferPointer(s.Buffer(), static_cast<std::uint64_t>(s.Length()));
}

// True when the block of compressor expands back to the text.
bool RoundTrips(const clsCompressLZ& compressor, const clsString& text) {
    // A second object does the expanding, so the compressor's block is only read during the check.
    clsCompressLZ expander(0);
    return expander.Expand(clsBufferPointer(compressor.Output(), compressor.OutputLength())) &&
           expander.OutputLength() == static_cast<std::uint64_t>(text.Length()) &&
           std::memcmp(expander.Output(), text.Buffer(), text.Length()) == 0;
}

void BM_Compress(benchmark::State& state) {
    const clsString& pgn = Pgn();
    clsCompressLZ lz(static_cast<int>(state.range(0)));
    // The round trip is checked once before timing, and any failure skips the run.
    if (!lz.Compress(View(pgn)) || !RoundTrips(lz, pgn)) state.SkipWithError("no round trip");
    for (auto _ : state) {
        if (!lz.Compress(View(pgn))) state.SkipWithError("compress failed");
        benchmark::DoNotOptimize(lz.Output());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBytes));
    // The ratio comes from the last compress. For example, 64 MiB into 16 MiB gives 4.
    state.counters["ratio"] = double(kBytes) / double(lz.OutputLength());
}

void BM_Expand(benchmark::State& state) {
    const clsString& pgn = Pgn();
    clsCompressLZ lz(static_cast<int>(state.range(0)));
    if (!lz.Compress(View(pgn)) || !RoundTrips(lz, pgn)) state.SkipWithError("no round trip");
    // lz is reused for Expand, after which its Output holds the expanded text, so the compressed
    // block is copied out first to stay the same each iteration.
    const clsString block(reinterpret_cast<const char*>(lz.Output()),
                          static_cast<int>(lz.OutputLength()));
    for (auto _ : state) {
        if (!lz.Expand(View(block))) state.SkipWithError("expand failed");
        benchmark::DoNotOptimize(lz.Output());
    }
    // Counts the expanded size, so compress and expand rates are both per byte of text.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kBytes));
    state.counters["ratio"] = double(kBytes) / double(block.Length());
}

}  // namespace

// Each argument goes to the clsCompressLZ constructor as the compression level.
BENCHMARK(BM_Compress)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
