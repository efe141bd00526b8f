// blob_bench.cpp
// Blobs of 10 MB stored with SetBlob and read back with GetBlob under CryptCode 0 (the bytes
// as they are) and 7 (scrambled, hexadecimal text twice as long), beside fwrite and fread of
// the same bytes to a file in the same folder in the same run. SetBlob writes through a
// temporary file flushed to the disk and renamed; fwrite only closes its file. SQLite stores
// and reads the same bytes as a blob of a database file in that folder (each write one
// committed transaction, synchronous as it comes). The keyed scrambler alone scrambles and
// unscrambles the 10 MB in memory. A scrambled SetBlob is also taken apart: the two scrambler
// passes of the key-text form in memory, and the save of their 20 MB text through
// ReplaceContent (temporary file, sync, rename over the last one, folder sync) beside a plain
// fwrite of that text. The summary at the end gives MB/s of each, the ratio of each blob
// operation's time to the plain one's and to SQLite's, and the parts of a scrambled SetBlob.
// Blocks of 10 MB are taken from the heap, not from fresh pages, for every step alike (see
// main).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <random>
#include <string>

#include "bench/support/NoteReporter.h"
#include "bench/support/SqliteDatabase.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/TavrileCodifica.h"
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

// ---------------------------------------------------------------- SQLite

// A database file in the blob folder with one row (id 1) holding a blob.
struct BlobDatabase {
    BlobDatabase()
        : sqlite((BenchFolder().path / "blobs.db").string().c_str(),
                 "CREATE TABLE IF NOT EXISTS Blobs(Id INTEGER PRIMARY KEY, Data BLOB)") {}

    // Stores bytes as the blob of row 1 in one transaction; false on an error.
    bool Write(const dorvbase::clsString& bytes) {
        return sqlite.Insert("INSERT OR REPLACE INTO Blobs(Id, Data) VALUES(1, ?)", 1,
                             [&bytes](sqlite3_stmt* insert, int) {
                                 sqlite3_bind_blob(insert, 1, bytes.Buffer(), bytes.Length(),
                                                   SQLITE_STATIC);
                             });
    }

    // The blob of row 1 copied out; empty on an error.
    std::string Read() {
        std::string out;
        sqlite.Query("SELECT Data FROM Blobs WHERE Id=1", [&out](sqlite3_stmt* select) {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 0));
            out.assign(data, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        });
        return out;
    }

    SqliteDatabase sqlite;
};

void BM_SQLite_WriteBlob(benchmark::State& state) {
    BlobDatabase database;
    if (!database.sqlite.Ok() || !database.Write(Bytes()) ||
        database.Read() != std::string(Bytes().Buffer(), kBytes))
        state.SkipWithError("SQLite does not store the blob");
    for (auto _ : state)
        if (!database.Write(Bytes())) state.SkipWithError("SQLite failed");
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_SQLite_ReadBlob(benchmark::State& state) {
    BlobDatabase database;
    if (!database.sqlite.Ok() || !database.Write(Bytes()) ||
        database.Read() != std::string(Bytes().Buffer(), kBytes))
        state.SkipWithError("SQLite does not store the blob");
    for (auto _ : state) benchmark::DoNotOptimize(database.Read());
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// ---------------------------------------------------------------- the scrambler alone

void BM_Scramble(benchmark::State& state) {
    std::string data(Bytes().Buffer(), kBytes);
    const int key = 0x5EED1234;
    std::string back = data;
    dorvbase::TavrileCodifica(back.data(), kBytes, key);
    dorvbase::TavrileDecodifica(back.data(), kBytes, key);
    if (back != data) state.SkipWithError("the scrambler does not restore the bytes");
    const bool unscramble = state.range(0) != 0;
    for (auto _ : state) {
        if (unscramble)
            dorvbase::TavrileDecodifica(data.data(), kBytes, key);
        else
            dorvbase::TavrileCodifica(data.data(), kBytes, key);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// ---------------------------------------------------------------- a scrambled SetBlob in parts

// The key of the blob's key-text form under CryptCode 7 and the default blob key.
const dorvbase::clsString& BlobKey() {
    static const dorvbase::clsString key =
        dorvbase::clsString(7, 0) + dorvbase::clsString(tavrile::clsArchivio::kDefaultBlobKey);
    return key;
}

// The 20 MB text that SetBlob writes for Bytes() under CryptCode 7.
const dorvbase::clsString& KeyText() {
    static const dorvbase::clsString text = [] {
        dorvbase::clsString encoded = Bytes();
        encoded.Encode(BlobKey());
        return encoded;
    }();
    return text;
}

// The two scrambler passes of the key-text form in memory, as SetBlob runs them (range 0), or
// the reading of the text back, as GetBlob runs it (range 1).
void BM_KeyTextPasses(benchmark::State& state) {
    const std::uint32_t k = Bytes().GetIntKey(BlobKey());
    std::string work(kBytes, '\0');
    std::string text(2 * static_cast<std::size_t>(kBytes), '\0');
    const bool read = state.range(0) != 0;
    const auto passes = [&] {
        if (read) {
            dorvbase::TavrileWalk walk = dorvbase::KeyTextSecondWalk(k);
            dorvbase::TavrileDecodificaHex(walk, KeyText().Buffer(), kBytes, work.data());
            dorvbase::KeyTextLastPass(work.data(), kBytes, k);
        } else {
            dorvbase::KeyTextFirstPass(Bytes().Buffer(), kBytes, k, work.data());
            dorvbase::TavrileWalk walk = dorvbase::KeyTextSecondWalk(k);
            dorvbase::TavrileCodificaHex(walk, work.data(), kBytes, text.data());
        }
    };
    passes();
    if (read ? work != std::string(Bytes().Buffer(), kBytes)
             : text != std::string(KeyText().Buffer(), KeyText().Length()))
        state.SkipWithError("the passes do not give the blob's text");
    for (auto _ : state) {
        passes();
        benchmark::DoNotOptimize(work.data());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// The save of the key-text form's 20 MB through ReplaceContent, over the last one.
void BM_SaveKeyText(benchmark::State& state) {
    const dorvbase::clsString path((BenchFolder().path / "text.blb").string());
    if (!dorvbase::clsFile::ReplaceContent(path, KeyText())) state.SkipWithError("no save");
    for (auto _ : state)
        if (!dorvbase::clsFile::ReplaceContent(path, KeyText())) state.SkipWithError("no save");
    state.SetBytesProcessed(state.iterations() * kBytes);
}

// The same 20 MB written with fwrite over the last one, closed without a sync.
void BM_FwriteKeyText(benchmark::State& state) {
    const std::string path = (BenchFolder().path / "text.bin").string();
    const auto length = static_cast<std::size_t>(KeyText().Length());
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const bool written = f && std::fwrite(KeyText().Buffer(), 1, length, f) == length;
        if (!f || std::fclose(f) != 0 || !written) state.SkipWithError("fwrite failed");
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}

void PrintNote(const NoteReporter& report) {
    const auto megabytes = [&report](const char* name) {
        return report.Counter(name, "bytes_per_second") / 1e6;
    };
    const double fwrite = megabytes("BM_Fwrite");
    const double fread = megabytes("BM_Fread");
    std::printf("\n10 MB blobs: MB/s, and time ratio to fwrite or fread\n");
    std::printf("  fwrite %8.1f   fread %8.1f\n", fwrite, fread);
    const double sqliteWrite = megabytes("BM_SQLite_WriteBlob");
    const double sqliteRead = megabytes("BM_SQLite_ReadBlob");
    std::printf("  SQLite blob write %8.1f   read %8.1f\n", sqliteWrite, sqliteRead);
    for (const char* code : {"0", "7"}) {
        const double set = megabytes(("BM_SetBlob/" + std::string(code)).c_str());
        const double get = megabytes(("BM_GetBlob/" + std::string(code)).c_str());
        std::printf(
            "  CryptCode %s: SetBlob %8.1f (x%.1f, SQLite x%.1f)   GetBlob %8.1f (x%.1f, "
            "SQLite x%.1f)\n",
            code, set, Ratio(fwrite, set), Ratio(sqliteWrite, set), get, Ratio(fread, get),
            Ratio(sqliteRead, get));
    }
    std::printf("  scrambler alone: scramble %8.1f   unscramble %8.1f\n",
                megabytes("BM_Scramble/0"), megabytes("BM_Scramble/1"));
    // Milliseconds of each part of a scrambled SetBlob and GetBlob.
    const auto ms = [&megabytes](const char* name) {
        const double rate = megabytes(name);
        return rate > 0 ? kBytes / 1e3 / rate : 0;
    };
    const double set = ms("BM_SetBlob/7");
    const double passes = ms("BM_KeyTextPasses/0");
    const double save = ms("BM_SaveKeyText");
    const double fwriteText = ms("BM_FwriteKeyText");
    std::printf(
        "  CryptCode 7 SetBlob %.1f ms: scrambler passes in memory %.1f ms, save of the "
        "20 MB text %.1f ms (fwrite of it %.1f ms; the sync and rename %.0f%% of the "
        "SetBlob); passes + save %.1f ms = %.1f MB/s\n",
        set, passes, save, fwriteText, 100 * Ratio(save - fwriteText, set), passes + save,
        Ratio(kBytes / 1e3, passes + save));
    const double get = ms("BM_GetBlob/7");
    const double reading = ms("BM_KeyTextPasses/1");
    std::printf("  CryptCode 7 GetBlob %.1f ms: unscrambler passes in memory %.1f ms\n", get,
                reading);
}

}  // namespace

// Wall time: the writes wait for the disk.
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetBlob)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetBlob)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SQLite_WriteBlob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SQLite_ReadBlob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Scramble)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyTextPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveKeyText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FwriteKeyText)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // glibc moves its threshold for blocks from fresh pages with every large block freed, so
    // one benchmark's figure would hang on the blocks those before it freed (SQLite's read of
    // the blob took 8 ms or 130 ms by that alone). Fixed, each step measures itself.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    return RunWithNote(argc, argv, PrintNote);
}
