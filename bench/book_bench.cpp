// book_bench.cpp
// Book building, the book saved beside the PGN file: games per second and the process's peak
// memory, and beside them the Debian book maker (polyglot make-book) on the same file when it
// is installed, the two run in turn, with the ratio of the two speeds. The files: 10,000 random
// legal games made here (standard algebraic notation, up to 160 half-moves each), with their
// tags, without (one movetext after the other), and without tags all on one line; and games
// played by engines, with comments, disambiguations and long endgames, that
// bench/make_engine_games.py makes once into $VELMORA_BENCH_CACHE (~/.cache/velmora without
// it), as they are and without tags on one line. The built book is checked before timing:
// every game read, none refused. Beside them the FEN list as "\buildbooks DIR 50 1" builds it,
// from the same random games read once and again: its time and peak memory as the games
// repeat the same positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/ChildTimer.h"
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

// Layouts of the same games.
enum Layout : int {
    kWithoutTags = 0,  // movetext after movetext, on lines of their own
    kWithTags = 1,     // tag lines, then movetext
    kOneLine = 2,      // without tags, every game on one line
};

// Writes the games of a PGN text without their tag lines, all on one line; returns the number
// of games, counted by their Event tags.
int WriteOneLine(std::istream& pgn, std::ostream& out) {
    int games = 0;
    const char* blank = "";
    for (std::string line; std::getline(pgn, line);) {
        games += line.rfind("[Event ", 0) == 0;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '[') continue;
        out << blank << line;
        blank = " ";
    }
    out << '\n';
    return games;
}

// A PGN file of random legal games, with their tags or without (movetext after movetext);
// empty on failure.
std::string MakePGN(clsEngine& engine, bool tags, int games = kGames) {
    std::mt19937 random(2024);
    const char* const results[] = {"1-0", "0-1", "1/2-1/2"};
    std::ostringstream pgn;
    for (int g = 0; g < games; ++g) {
        const char* result = results[random() % 3];
        if (tags) pgn << "[Event \"random " << g << "\"]\n[Result \"" << result << "\"]\n\n";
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

// Starts the process's peak resident memory again from what it holds now (Linux).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The process's peak resident memory in MiB (Linux), 0 when it cannot be read.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Builds the book (maxMoves half-moves a game, 0: all) and saves it beside the file, the engine's
// output swallowed; the number of games read and whether any game was refused.
int Build(kzoChess::clsPGNFile& pgn, const std::string& path, int maxMoves, clsEngine& engine,
          bool& refused) {
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    const int games = pgn.BuildBook(path.c_str(), &engine, 0, maxMoves, false, true, false, false);
    std::cout.rdbuf(previous);
    refused = sink.str().find("not added") != std::string::npos;
    return games;
}

// Seconds the Debian book maker takes for its book of the file, its other settings as they
// come; -1 when it is not installed or makes no book.
double PolyglotSeconds(const std::string& pgn, const std::string& folder, int maxPly) {
    const std::string book = (std::filesystem::path(folder) / "velmora_book_bench.bin").string();
    std::vector<std::string> args = {"polyglot", "make-book", "-pgn", pgn, "-bin", book};
    if (maxPly) args.insert(args.end(), {"-max-ply", std::to_string(maxPly)});
    double seconds = -1;
    for (const char* program : {"polyglot", "/usr/games/polyglot"}) {
        args[0] = program;
        seconds = TimeChild(args, folder, "", "", "");
        if (seconds >= 0) break;
    }
    if (seconds < 0 || !std::filesystem::exists(book)) return -1;
    std::filesystem::remove(book);
    return seconds;
}

// Times the book of the PGN file in path (games in it), built with the half-move limit
// maxMoves (0: whole games), against the Debian book maker with maxPly (0: its own limit), the
// two programs in turn, kRuns times each; each program's speed is that of its fastest run, the
// least disturbed by other work on the machine (wall-clock time, as the other program is
// timed). The book is built once before timing and every game must be read.
// Seconds the velmora program takes from its start to the end of its console command
// "\buildbooks" on the folder of the PGN file with the limit maxMoves; -1 when it fails.
double ProgramSeconds(const std::string& path, int games, int maxMoves) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return TimeChild({VELMORA_PROGRAM}, folder,
                     "\\buildbooks " + folder + " " + std::to_string(maxMoves) + "\n",
                     "# " + std::to_string(games) + " games parsed", "quit\n");
}

// With program, the velmora program's console command takes a turn as well, timed the same
// way (start-up and its table included, as a user runs it). A maxPly below 0 leaves the Debian
// book maker out (it reads no games without tags).
void CompareBuild(benchmark::State& state, const std::string& path, int games, int maxMoves,
                  int maxPly, bool program) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    auto engine = std::make_unique<clsEngine>();
    const double peakBefore = PeakMiB();
    int entries = 0;
    {
        kzoChess::clsPGNFile pgn;
        bool refused = true;
        if (Build(pgn, path, maxMoves, *engine, refused) != games || refused) {
            state.SkipWithError("the games were not all read");
            return;
        }
        entries = pgn.GetBook().Count();
    }
    std::int64_t read = 0;
    double fastest = 0;  // seconds
    double polyglot = 0;
    double whole = 0;  // the program's fastest seconds
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            kzoChess::clsPGNFile pgn;
            bool refused = false;
            read += Build(pgn, path, maxMoves, *engine, refused);
            benchmark::DoNotOptimize(pgn.GetBook().Count());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        fastest = fastest > 0 ? std::min(fastest, seconds) : seconds;
        state.PauseTiming();
        const double other = maxPly < 0 ? -1 : PolyglotSeconds(path, folder, maxPly);
        polyglot = other < 0 ? -1 : polyglot > 0 ? std::min(polyglot, other) : other;
        if (program) {
            const double run = ProgramSeconds(path, games, maxMoves);
            whole = run < 0 ? -1 : whole > 0 ? std::min(whole, run) : run;
        }
        state.ResumeTiming();
    }
    const double rate = games / fastest;
    state.SetItemsProcessed(read);
    state.counters["games/s"] = rate;
    state.counters["entries"] = entries;
    state.counters["pgn_MiB"] =
        static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["peak_before_MiB"] = peakBefore;
    if (polyglot > 0) {
        state.counters["polyglot_games/s"] = games / polyglot;
        state.counters["vs_polyglot"] = rate / (games / polyglot);
        if (whole > 0) state.counters["program_vs_polyglot"] = polyglot / whole;
    } else if (maxPly >= 0) {
        state.SetLabel("polyglot is not installed");
    }
    if (whole > 0) state.counters["program_games/s"] = games / whole;
    if (whole < 0) state.SkipWithError("the velmora program did not build the book");
}

// Random legal games made here, whole, in the layout of the argument.
void BM_BuildBook(benchmark::State& state) {
    auto engine = std::make_unique<clsEngine>();
    const auto layout = static_cast<Layout>(state.range(0));
    std::string text = MakePGN(*engine, layout == kWithTags);
    const std::string folder = std::filesystem::temp_directory_path().string();
    const std::string path = (std::filesystem::path(folder) / "velmora_book_bench.pgn").string();
    if (text.empty()) {
        state.SkipWithError("the random games could not be made");
        return;
    }
    {
        std::ofstream out(path, std::ios::binary);
        if (layout == kOneLine) {
            std::istringstream in(text);
            WriteOneLine(in, out);
        } else {
            out << text;
        }
    }
    CompareBuild(state, path, kGames, 0, layout == kOneLine ? -1 : 0, false);
    std::filesystem::remove(path);
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".vlk"));
}

// Games played by engines (bench/make_engine_games.py makes and caches them), as they are
// (argument 1) or without tags on one line (2), read as the console's "\buildbooks" command
// with a limit of 20 reads them (in this process, and as the velmora program's command),
// against the Debian book maker with a limit of 40 plies (the games as they are only).
void BM_BuildBookEngineGames(benchmark::State& state) {
    const char* const cache = std::getenv("VELMORA_BENCH_CACHE");
    const char* const home = std::getenv("HOME");
    const std::filesystem::path source =
        cache && *cache
            ? std::filesystem::path(cache) / "engine_games.pgn"
            : std::filesystem::path(home ? home : "") / ".cache/velmora/engine_games.pgn";
    std::error_code error;
    if (!std::filesystem::exists(source, error)) {
        state.SkipWithError("no engine games: run bench/make_engine_games.py first");
        return;
    }
    // A copy in a folder of its own (the console command reads every PGN file of a folder),
    // so that the books are written there.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velmora_book_bench_engines";
    const std::filesystem::path path = folder / "engine_games.pgn";
    std::filesystem::create_directories(folder, error);
    const bool oneLine = state.range(0) == kOneLine;
    int games = 0;
    {
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(path, std::ios::binary);
        if (oneLine) {
            games = WriteOneLine(in, out);
        } else {
            out << in.rdbuf();
            in.seekg(0);
            for (std::string line; std::getline(in, line);) games += line.rfind("[Event ", 0) == 0;
        }
    }
    if (error || games == 0 || !std::filesystem::exists(path, error)) {
        state.SkipWithError("the engine games could not be copied");
        return;
    }
    CompareBuild(state, path.string(), games, 20, oneLine ? -1 : 40, true);
    std::filesystem::remove_all(folder, error);
}

// The FEN list and the book of 2,500 random games with tags, read with the move limit 50 as
// "\buildbooks DIR 50 1" reads them, from a file that holds them the argument's times over: the
// list is the same whatever the count. Its lines are checked before timing, and the peak
// memory is that of this first build, beyond what the process held before it.
void BM_BuildFENList(benchmark::State& state) {
    constexpr int kDistinct = 2500;
    constexpr int kMaxMoves = 50;
    auto engine = std::make_unique<clsEngine>();
    const std::string games = MakePGN(*engine, true, kDistinct);
    const int copies = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "velmora_fen_list_bench";
    const std::filesystem::path path = folder / "games.pgn";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    {
        std::ofstream out(path, std::ios::binary);
        for (int copy = 0; copy < copies; ++copy) out << games;
    }
    const auto build = [&](kzoChess::clsPGNFile& pgn) {
        std::ostringstream sink;
        std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
        const int read = pgn.BuildBook(path.string().c_str(), engine.get(), 0, kMaxMoves, false,
                                       true, true, false);
        std::cout.rdbuf(previous);
        return sink.str().find("not added") == std::string::npos ? read : -1;
    };
    int positions = 0;
    ResetPeak();
    const double before = PeakMiB();
    double peak = 0;  // MiB beyond what the process held before the first build
    {
        kzoChess::clsPGNFile pgn;
        if (games.empty() || build(pgn) != kDistinct * copies) {
            state.SkipWithError("the games were not all read");
            return;
        }
        positions = pgn.GetFENs().Count();
        peak = PeakMiB() - before;
    }
    std::int64_t read = 0;
    for (auto _ : state) {
        kzoChess::clsPGNFile pgn;
        read += build(pgn);
        benchmark::DoNotOptimize(pgn.GetFENs().Count());
    }
    state.SetItemsProcessed(read);
    state.counters["games/s"] =
        benchmark::Counter(static_cast<double>(read), benchmark::Counter::kIsRate);
    state.counters["positions"] = positions;
    state.counters["peak_MiB"] = peak;
    std::filesystem::remove_all(folder, error);
}

}  // namespace

BENCHMARK(BM_BuildBook)
    ->Arg(kWithTags)
    ->Arg(kWithoutTags)
    ->Arg(kOneLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRuns)
    ->UseRealTime();
BENCHMARK(BM_BuildFENList)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
BENCHMARK(BM_BuildBookEngineGames)
    ->Arg(kWithTags)
    ->Arg(kOneLine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kRuns)
    ->UseRealTime();
