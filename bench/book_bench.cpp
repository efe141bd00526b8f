// book_bench.cpp
// Book building from a PGN file of 10,000 random legal games (made here, in standard algebraic
// notation with up to 160 half-moves each), the book saved beside it: games per second and the
// process's peak memory, and beside them the Debian book maker (polyglot make-book) on the same
// file when it is installed, with the ratio of the two speeds. The built book is checked before
// timing: every game read, none refused.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "bench/ChildTimer.h"
#include "kzoChess/book/clsPGNFile.h"
#include "kzoChess/engine/clsEngine.h"

using dorvbase::clsString;
using kzoChess::clsEngine;
using clsMove = kzoChess::clsEngine::clsMove;

namespace {

constexpr int kGames = 10000;
constexpr int kRuns = 5;  // timed runs of each program

// The standard algebraic text of a legal root move, among the root list of the engine.
std::string San(const clsEngine& engine, const clsMove& move) {
    if (move.flags_ & clsEngine::kCastling)
        return engine.GetSquare(move.to_).c_str()[0] == 'g' ? "O-O" : "O-O-O";
    const std::string from = engine.GetSquare(move.from_).c_str();
    const std::string to = engine.GetSquare(move.to_).c_str();
    const bool capture = (move.pieces_ >> 4) != 0 || (move.flags_ & clsEngine::kEnPassant);
    std::string san;
    if (move.GetPiece() == 'P') {
        if (capture) san = from.substr(0, 1) + "x";
        san += to;
        if (const int promotion = move.promotion_ & 0x0F)
            san += std::string("=") + "NBRQ"[promotion - 3];
        return san;
    }
    // Another piece of the same kind reaching the same square: file, rank or both.
    bool sameFile = false, sameRank = false, other = false;
    const clsEngine::clsSimpleNode& root = *engine.GetRootNode();
    for (const clsMove* m = root.first_; m != root.first_ + root.count_; ++m) {
        if ((m->flags_ & clsEngine::kRemoved) || m->to_ != move.to_ || m->from_ == move.from_ ||
            (m->pieces_ & 0x0F) != (move.pieces_ & 0x0F))
            continue;
        other = true;
        const std::string f = engine.GetSquare(m->from_).c_str();
        sameFile = sameFile || f[0] == from[0];
        sameRank = sameRank || f[1] == from[1];
    }
    san = move.GetPiece();
    if (other && (!sameFile || sameRank)) san += from[0];
    if (other && sameFile) san += from[1];
    if (capture) san += "x";
    return san + to;
}

// A PGN file of random legal games; empty on failure.
std::string MakePGN(clsEngine& engine) {
    std::mt19937 random(2024);
    const char* const results[] = {"1-0", "0-1", "1/2-1/2"};
    std::ostringstream pgn;
    for (int g = 0; g < kGames; ++g) {
        const char* result = results[random() % 3];
        pgn << "[Event \"random " << g << "\"]\n[Result \"" << result << "\"]\n\n";
        engine.SetFEN("");
        const int length = 20 + static_cast<int>(random() % 141);
        std::string line;
        for (int ply = 0; ply < length; ++ply) {
            if (engine.Perft(1, false) == 0) break;
            const clsEngine::clsSimpleNode& root = *engine.GetRootNode();
            const clsMove* legal[256];
            int n = 0;
            for (const clsMove* m = root.first_; m != root.first_ + root.count_ && n < 256; ++m)
                if (!(m->flags_ & clsEngine::kRemoved)) legal[n++] = m;
            const clsMove& move = *legal[random() % n];
            if (ply % 2 == 0) line += std::to_string(ply / 2 + 1) + ". ";
            line += San(engine, move) + " ";
            if (!engine.UserMove(engine.FormatMove(&move, false))) return "";
            if (line.size() > 70) {
                pgn << line << "\n";
                line.clear();
            }
        }
        pgn << line << result << "\n\n";
    }
    return pgn.str();
}

// The process's peak resident memory in MiB (Linux), 0 when it cannot be read.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Builds the book and saves it beside the file, the engine's output swallowed; the number of
// games read and whether any game was refused.
int Build(kzoChess::clsPGNFile& pgn, const std::string& path, clsEngine& engine, bool& refused) {
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    const int games = pgn.BuildBook(path.c_str(), &engine, 0, 0, false, true, false, false);
    std::cout.rdbuf(previous);
    refused = sink.str().find("not added") != std::string::npos;
    return games;
}

// Seconds the Debian book maker takes for its book of the file (whole games, its other
// settings as they come), in the fastest of kRuns runs; -1 when it is not installed.
double PolyglotSeconds(const std::string& pgn, const std::string& folder) {
    const std::string book = (std::filesystem::path(folder) / "velmora_book_bench.bin").string();
    double fastest = -1;
    for (int run = 0; run < kRuns; ++run) {
        double seconds = -1;
        for (const char* program : {"polyglot", "/usr/games/polyglot"}) {
            seconds = TimeChild({program, "make-book", "-pgn", pgn, "-bin", book}, folder, "", "",
                                "");
            if (seconds >= 0) break;
        }
        if (seconds < 0 || !std::filesystem::exists(book)) return -1;
        std::filesystem::remove(book);
        fastest = fastest < 0 ? seconds : std::min(fastest, seconds);
    }
    return fastest;
}

void BM_BuildBook(benchmark::State& state) {
    auto engine = std::make_unique<clsEngine>();
    const std::string text = MakePGN(*engine);
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string path = (std::filesystem::path(folder) / "velmora_book_bench.pgn").string();
    const std::string book = (std::filesystem::path(folder) / "velmora_book_bench.vlk").string();
    std::ofstream(path, std::ios::binary) << text;
    const double peakBefore = PeakMiB();

    // Checked once before timing.
    int entries = 0;
    {
        kzoChess::clsPGNFile pgn;
        bool refused = true;
        if (text.empty() || Build(pgn, path, *engine, refused) != kGames || refused) {
            state.SkipWithError("the generated games were not all read");
            return;
        }
        entries = pgn.GetBook().Count();
    }
    // Speeds are those of the fastest run of each program, the least disturbed by other work
    // on the machine (wall-clock time, as the other program is timed).
    std::int64_t games = 0;
    double fastest = 0;  // seconds
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        kzoChess::clsPGNFile pgn;
        bool refused = false;
        games += Build(pgn, path, *engine, refused);
        benchmark::DoNotOptimize(pgn.GetBook().Count());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fastest = fastest > 0 ? std::min(fastest, seconds) : seconds;
    }
    const double rate = kGames / fastest;
    state.SetItemsProcessed(games);
    state.counters["games/s"] = rate;
    state.counters["entries"] = entries;
    state.counters["pgn_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["peak_before_MiB"] = peakBefore;

    // The Debian book maker on the same file, in the same run.
    const double polyglot = PolyglotSeconds(path, folder);
    if (polyglot > 0) {
        state.counters["polyglot_games/s"] = kGames / polyglot;
        state.counters["vs_polyglot"] = rate / (kGames / polyglot);
    } else {
        state.SetLabel("polyglot is not installed");
    }
    std::filesystem::remove(path);
    std::filesystem::remove(book);
}

}  // namespace

BENCHMARK(BM_BuildBook)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseRealTime();
