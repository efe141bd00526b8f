// archive_files_bench.cpp
// Stored files read back: an archive whose ZSYSFILES holds 5,000, 10,000 or 20,000 files (a
// name and 64 bytes each, under one key, as LoadFiles stores them), every one read once by
// ExtractFileData with its exact key and name, in a shuffled order. Each pass starts after a
// change to the table, so that a lookup kept between changes is made again within it. Linear
// in the files read, the time per file stays flat as the table grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

std::string FileName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "game%05d.pgn", i);
    return name;
}

std::string Content(int i) {
    return "[Event \"" + std::to_string(i) + "\"]" + std::string(64 - 12, 'x');
}

// An archive holding n stored files under the key "k"; the names in a shuffled order.
struct StoredFiles {
    clsArchivio archive;
    clsRowSet* files = archive.GetRowSet("ZSYSFILES");
    std::vector<clsString> names;

    explicit StoredFiles(int n) {
        for (int i = 0; i < n; ++i) {
            files->NewLocalDataRow();
            files->SetTextFieldByName("Key", "k", clsRowSet::kCurrentRow, -1);
            files->SetTextFieldByName("Name", FileName(i).c_str(), clsRowSet::kCurrentRow, -1);
            files->SetTextFieldByName("Source", ("games/" + FileName(i)).c_str(),
                                      clsRowSet::kCurrentRow, -1);
            files->SetTextFieldByName("Data", Content(i).c_str(), clsRowSet::kCurrentRow, -1);
            files->SetIntFieldByName("Size", 64, clsRowSet::kCurrentRow, -1);
            names.emplace_back(FileName(i).c_str());
        }
        std::shuffle(names.begin(), names.end(), std::mt19937(7));
    }
};

void BM_ReadEveryStoredFile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    StoredFiles stored(n);
    // Checked once: every file reads back its own bytes.
    clsString data;
    for (int i = 0; i < n; ++i)
        if (stored.archive.ExtractFileData("k", FileName(i).c_str(), data) != 1 ||
            std::string(data.c_str()) != Content(i)) {
            state.SkipWithError("a stored file did not read back");
            return;
        }
    int pass = 0;
    for (auto _ : state) {
        stored.files->SetTextFieldByName("Note", clsString(++pass, 0), 0, -1);
        for (const clsString& name : stored.names) {
            benchmark::DoNotOptimize(stored.archive.ExtractFileData("k", name, data));
            benchmark::DoNotOptimize(data.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadEveryStoredFile)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
