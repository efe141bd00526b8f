// blob_bench.cpp
// Blobs of 10 MB stored with SetBlob and read back with GetBlob under CryptCode 0 (the bytes
// as they are) and 7 (scrambled, hexadecimal text twice as long), beside fwrite and fread of
// the same bytes to a file in the same folder in the same run. SetBlob writes through a
// temporary file flushed to the disk and renamed; fwrite only closes its file. The closing
// note gives MB/s of each and the ratio of each blob operation's time to the plain one's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "bench/support/NoteReporter.h"
#include "tavrile/archive/clsArchivio.h"

namespace {

constexpr int kBytes = 10 * 1000 * 1000;

// The blob folder, made for the run and removed after it.
struct Folder {
    Folder() {
        path = std::filesystem::temp_directory_path() /
               ("blob_bench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

const dorvbase::clsString& Bytes() {
    static const dorvbase::clsString bytes = [] {
        std::mt19937 random(7);
        std::string text(kBytes, '\0');
        for (char& c : text) c = static_cast<char>(random());
        return dorvbase::clsString(text);
    }();
    return bytes;
}

bool SameBytes(const dorvbase::clsString& a, const dorvbase::clsString& b) {
    return a.Length() == b.Length() &&
           std::string(a.Buffer(), a.Length()) == std::string(b.Buffer(), b.Length());
}

// An archive whose blob 1 holds Bytes() under cryptCode.
struct Stored {
    explicit Stored(int cryptCode) : blob(Bytes()) {
        archive.SetBlobFolder(dorvbase::clsString(BenchFolder().path.string()));
        id = archive.SetBlob(&blob);
        tavrile::clsRowSet* blobs = archive.GetRowSet("ZSYSBLOBS");
        blobs->FindRowByName("idBlob", id, false, true);
        blobs->SetIntFieldByName("CryptCode", cryptCode, tavrile::clsRowSet::kCurrentRow, -1);
        id = archive.SetBlob(&blob);
    }

    bool ReadsBack() {
        const std::unique_ptr<dorvbase::clsTavrBlob> back(archive.GetBlob(id));
        return back && SameBytes(back->Data(), Bytes());
    }

    tavrile::clsArchivio archive;
    dorvbase::clsTavrBlob blob;
    int id = 0;
};

void BM_SetBlob(benchmark::State& state) {
    Stored stored(static_cast<int>(state.range(0)));
    if (stored.id != 1 || !stored.ReadsBack()) state.SkipWithError("the blob does not read back");
    for (auto _ : state) benchmark::DoNotOptimize(stored.archive.SetBlob(&stored.blob));
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_GetBlob(benchmark::State& state) {
    Stored stored(static_cast<int>(state.range(0)));
    if (stored.id != 1 || !stored.ReadsBack()) state.SkipWithError("the blob does not read back");
    for (auto _ : state) {
        std::unique_ptr<dorvbase::clsTavrBlob> blob(stored.archive.GetBlob(stored.id));
        benchmark::DoNotOptimize(blob.get());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

std::string PlainPath() {
    return (BenchFolder().path / "plain.bin").string();
}

bool WritePlain() {
    std::FILE* f = std::fopen(PlainPath().c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(Bytes().Buffer(), 1, kBytes, f) == kBytes;
    return std::fclose(f) == 0 && written;
}

void BM_Fwrite(benchmark::State& state) {
    for (auto _ : state)
        if (!WritePlain()) state.SkipWithError("fwrite failed");
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Fread(benchmark::State& state) {
    if (!WritePlain()) state.SkipWithError("fwrite failed");
    std::string buffer(kBytes, '\0');
    for (auto _ : state) {
        std::FILE* f = std::fopen(PlainPath().c_str(), "rb");
        const std::size_t read = f ? std::fread(buffer.data(), 1, kBytes, f) : 0;
        if (f) std::fclose(f);
        if (read != kBytes) state.SkipWithError("fread failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void PrintNote(const NoteReporter& report) {
    const auto megabytes = [&report](const char* name) {
        return report.Counter(name, "bytes_per_second") / 1e6;
    };
    const double fwrite = megabytes("BM_Fwrite");
    const double fread = megabytes("BM_Fread");
    std::printf("\nClosing note (10 MB blobs; MB/s, and time ratio to fwrite or fread)\n");
    std::printf("  fwrite %8.1f   fread %8.1f\n", fwrite, fread);
    for (const char* code : {"0", "7"}) {
        const double set = megabytes(("BM_SetBlob/" + std::string(code)).c_str());
        const double get = megabytes(("BM_GetBlob/" + std::string(code)).c_str());
        std::printf("  CryptCode %s: SetBlob %8.1f (x%.1f)   GetBlob %8.1f (x%.1f)\n", code, set,
                    Ratio(fwrite, set), get, Ratio(fread, get));
    }
}

}  // namespace

// Wall time: the writes wait for the disk.
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetBlob)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetBlob)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWithNote(argc, argv, PrintNote);
}
