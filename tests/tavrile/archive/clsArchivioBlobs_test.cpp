// Tests of blobs (ZSYSBLOBS rows and their files, plain or scrambled) and of stored files
// (whole files in ZSYSFILES rows).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Records.h"

using dorvbase::clsString;
using dorvbase::clsTavrBlob;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

const std::string kBytes("a\0b\xFF\x7F z", 7);

class Blobs : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        archive_.SetBlobFolder(clsString(dir_.string()));
        blobs_ = archive_.GetRowSet("ZSYSBLOBS");
        ASSERT_NE(blobs_, nullptr);
    }

    // The path of the file the live row of blob id names.
    std::string FilePath(int id) const {
        for (int slot = 0; slot < blobs_->GetRowsCount(); ++slot)
            if (!blobs_->GetDeleted(slot) && blobs_->GetIntFieldByName("idBlob", slot, -1) == id)
                return archive_.GetBlobPath(id, blobs_->GetU64FieldByName("BlobID", slot, -1))
                    .c_str();
        return "";
    }

    // The blob file of id as it lies on the disk.
    std::string File(int id) const { return Read(FilePath(id)); }

    void SetCryptCode(int id, int code) {
        ASSERT_GE(blobs_->FindRowByName("idBlob", id, false, true), 0);
        blobs_->SetIntFieldByName("CryptCode", code, clsRowSet::kCurrentRow, -1);
    }

    std::string Extracted(int id) {
        const std::unique_ptr<clsTavrBlob> blob(archive_.GetBlob(id));
        return blob ? std::string(blob->Data().Buffer(), blob->Data().Length()) : "(none)";
    }

    clsArchivio archive_;
    clsRowSet* blobs_ = nullptr;
};

bool IsUpperHex(const std::string& text) {
    return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

TEST_F(Blobs, PlainAndScrambledFilesReadBackTheBytes) {
    clsTavrBlob blob{clsString(kBytes)};
    blob.SetFileName("source.bin");
    blob.SetType(3);
    const int id = archive_.SetBlob(&blob);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(blob.GetId(), 1);
    EXPECT_EQ(File(id), kBytes);  // CryptCode 0: the bytes exactly
    EXPECT_EQ(Extracted(id), kBytes);

    // The same object stored again under codes of either sign: hexadecimal twice as long,
    // the object's bytes untouched, and the bytes read back.
    for (const int code : {7, -7}) {
        SCOPED_TRACE(code);
        SetCryptCode(id, code);
        EXPECT_EQ(archive_.SetBlob(&blob), id);
        EXPECT_EQ(std::string(blob.Data().Buffer(), blob.Data().Length()), kBytes);
        const std::string file = File(id);
        EXPECT_EQ(file.size(), 2 * kBytes.size());
        EXPECT_TRUE(IsUpperHex(file));
        EXPECT_EQ(Extracted(id), kBytes);
        EXPECT_EQ(archive_.SetBlob(&blob), id);
        EXPECT_EQ(File(id), file);  // not scrambled twice
    }
    SetCryptCode(id, 7);
    const std::string under7 = Extracted(id);
    SetCryptCode(id, -7);
    EXPECT_NE(under7, Extracted(id));  // the sign is part of the key

    const std::unique_ptr<clsTavrBlob> back(archive_.GetBlob(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetId(), id);
    EXPECT_EQ(back->GetType(), 3);
    EXPECT_EQ(std::string(back->GetFileName()), "source.bin");
    EXPECT_EQ(std::string(archive_.GetBlobFileName(id)), "source.bin");
    EXPECT_EQ(archive_.GetBlob(42), nullptr);
    EXPECT_EQ(std::string(archive_.GetBlobFileName(42)), "");
}

// A scrambled file is written and read in pieces: whatever the size, the file holds the
// bytes' key-text form under the code and the blob key, exactly, and reads back; a file with
// an odd last character or other characters than digits reads as that text's Decode does.
TEST_F(Blobs, ScrambledFilesHoldTheKeyTextFormAtEverySize) {
    archive_.SetBlobKey("piece key");
    const clsString key = clsString(7, 0) + clsString("piece key");
    std::mt19937 rng(49);
    const int sizes[] = {1, 2, 105, 32767, 32768, 32769, 65536, 3 * 32768 + 7, 300001};
    int id = 0;
    for (const int size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        clsTavrBlob blob{clsString(bytes.data(), size)};
        blob.SetId(id);
        id = archive_.SetBlob(&blob);
        ASSERT_GT(id, 0);
        SetCryptCode(id, 7);
        ASSERT_EQ(archive_.SetBlob(&blob), id);
        clsString expected(bytes.data(), size);
        expected.Encode(key);
        const std::string file = File(id);
        ASSERT_EQ(file, std::string(expected.Buffer(), expected.Length()));
        ASSERT_EQ(Extracted(id), bytes);

        // The text as it lies, changed: its Decode is what the blob reads.
        for (const std::string& text :
             {file + "7", file.substr(0, file.size() - 2) + "-G", std::string(file.size(), 'z')}) {
            Write(FilePath(id), text);
            clsString decoded(text.data(), static_cast<int>(text.size()));
            decoded.Decode(key);
            ASSERT_EQ(Extracted(id), std::string(decoded.Buffer(), decoded.Length()));
        }
    }
    // An empty blob leaves an empty file and reads back empty.
    clsTavrBlob empty{clsString()};
    empty.SetId(id);
    ASSERT_EQ(archive_.SetBlob(&empty), id);
    EXPECT_EQ(File(id), "");
    EXPECT_EQ(Extracted(id), "");
}

// Scrambled blob files of earlier saves: a save writes them byte for byte again and they read
// back. A small file is given whole, larger ones by the MD5 digests of their bytes and text
// (the bytes from a seeded generator).
TEST_F(Blobs, ScrambledFilesOfEarlierSavesStayAlike) {
    const std::string small("Velmora keeps\0its\x01\xFE\xFF blobs", 26);
    const std::string smallFile = "4DABE31FF2172A8B21E7BF01BDFDDB18DC395FC7FA658D310843";
    clsTavrBlob blob{clsString(small.data(), static_cast<int>(small.size()))};
    const int id = archive_.SetBlob(&blob);
    ASSERT_GT(id, 0);
    SetCryptCode(id, 7);
    ASSERT_EQ(archive_.SetBlob(&blob), id);
    EXPECT_EQ(File(id), smallFile);
    Write(FilePath(id), smallFile);
    EXPECT_EQ(Extracted(id), small);

    struct Case {
        int size;
        const char* bytesMd5;
        const char* fileMd5;
    };
    const Case cases[] = {
        {4 * 32768 + 17, "1DADB39693E5A41876DD028F7A2B2C89", "4E6752170B81F2AC5EADD7C40B12DDB7"},
        {1000003, "73BE67D7C913F6948BA541D691083B2E", "362636C6F65365766413417BBDAAC29C"},
    };
    const auto md5 = [](const std::string& text) {
        return std::string(clsString(text.data(), static_cast<int>(text.size())).GetMD5(false));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::mt19937 rng(55);
        std::string bytes(static_cast<std::size_t>(c.size), '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        ASSERT_EQ(md5(bytes), c.bytesMd5);
        blob.SetData(clsString(bytes.data(), c.size), false);
        ASSERT_EQ(archive_.SetBlob(&blob), id);
        EXPECT_EQ(md5(File(id)), c.fileMd5);
        EXPECT_EQ(Extracted(id), bytes);
    }
}

TEST_F(Blobs, AnApplicationKeyReplacesTheDefault) {
    clsTavrBlob blob{clsString(kBytes)};
    ASSERT_EQ(archive_.SetBlob(&blob), 1);
    SetCryptCode(1, 5);
    ASSERT_EQ(archive_.SetBlob(&blob), 1);
    const std::string byDefault = File(1);
    archive_.SetBlobKey("the application's own key");
    ASSERT_EQ(archive_.SetBlob(&blob), 1);
    EXPECT_NE(File(1), byDefault);
    EXPECT_EQ(Extracted(1), kBytes);
}

TEST_F(Blobs, NewIdsMissingFilesAndFailedWrites) {
    clsTavrBlob first{clsString("x")};
    first.SetId(0);
    EXPECT_EQ(archive_.SetBlob(&first), 1);
    clsTavrBlob unknown{clsString("y")};
    unknown.SetId(77);
    EXPECT_EQ(archive_.SetBlob(&unknown), 2);  // a new number, not 77
    EXPECT_EQ(unknown.GetId(), 2);
    EXPECT_EQ(blobs_->GetRowsCount(), 2);

    // Missing and empty files add nothing; a real one keeps its path and type 1.
    EXPECT_EQ(archive_.AddBlobFile(clsString(Path("missing.bin"))), 0);
    EXPECT_EQ(archive_.AddBlobFile(clsString(Write("empty.bin", ""))), 0);
    EXPECT_EQ(blobs_->GetRowsCount(), 2);
    const std::string path = Write("data.bin", kBytes);
    const int added = archive_.AddBlobFile(clsString(path));
    EXPECT_EQ(added, 3);
    EXPECT_EQ(std::string(archive_.GetBlobFileName(added)), path);
    EXPECT_EQ(Extracted(added), kBytes);

    // A file that cannot be written: no new row, the old row and the object as they were.
    archive_.SetBlobFolder(clsString(Path("no/such/folder")));
    clsTavrBlob lost{clsString("z")};
    EXPECT_EQ(archive_.SetBlob(&lost), 0);
    EXPECT_EQ(lost.GetId(), -1);
    EXPECT_EQ(blobs_->GetRowsCount(), 3);
    first.SetFileName("renamed");
    EXPECT_EQ(archive_.SetBlob(&first), 0);
    EXPECT_EQ(std::string(archive_.GetBlobFileName(1)), "");

    // A blob whose file is gone reads as none, told, and can still be deleted.
    EXPECT_EQ(Extracted(1), "(none)");
    EXPECT_TRUE(archive_.GetLastError().Contains("blob 1: its file")) << archive_.GetLastError();
    EXPECT_EQ(archive_.DeleteBlob(1), 1);
    EXPECT_TRUE(blobs_->GetDeleted(0));
    archive_.SetBlobFolder(clsString(dir_.string()));
    const std::string second = FilePath(2);
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(archive_.DeleteBlob(2), 1);
    EXPECT_FALSE(std::filesystem::exists(second));  // no save named it
    EXPECT_TRUE(blobs_->GetDeleted(1));
    EXPECT_EQ(archive_.DeleteBlob(42), 0);
}

// A blob file that was a named pipe used to be replaced by a regular file, and read it waited
// for a writer. It reads as no byte, and a store never writes over a name that is there: the
// blob goes to a file of its own and the pipes stay.
TEST_F(Blobs, ABlobFileThatIsAPipeIsNotReplaced) {
    clsTavrBlob blob{clsString("x")};
    blob.SetId(0);
    const int id = archive_.SetBlob(&blob);
    ASSERT_GT(id, 0);
    ASSERT_EQ(archive_.SaveToKzo(clsString(Path("a.kzo")), 0, clsArchivio::kDefaultTableCode, false,
                                 false, false, ""),
              1);  // its file is the saved archive's and is not removed by a replacement
    for (const int code : {0, 7}) {
        SCOPED_TRACE(code);
        SetCryptCode(id, code);
        const std::string path = FilePath(id);
        std::filesystem::remove(path);
        ASSERT_TRUE(MakeFifo(path));
        EXPECT_EQ(Extracted(id), "");  // used to wait for a writer
        blob.SetId(id);
        EXPECT_EQ(archive_.SetBlob(&blob), id);
        EXPECT_TRUE(std::filesystem::is_fifo(path));
        EXPECT_EQ(Extracted(id), "x");
        ASSERT_EQ(archive_.SaveToKzo(false, false), 1);
    }
    // A new blob where the name without a version is a pipe.
    const std::string next = archive_.GetBlobPath(id + 1).c_str();
    ASSERT_TRUE(MakeFifo(next));
    clsTavrBlob added{clsString("y")};
    added.SetId(0);
    EXPECT_EQ(archive_.SetBlob(&added), id + 1);
    EXPECT_EQ(Extracted(id + 1), "y");
    EXPECT_TRUE(std::filesystem::is_fifo(next));
}

TEST_F(Blobs, ADeletedIdHoldsNoBlob) {
    clsTavrBlob blob{clsString("old")};
    ASSERT_EQ(archive_.SetBlob(&blob), 1);
    ASSERT_EQ(archive_.DeleteBlob(1), 1);
    // The deleted row still holds id 1 in its slot; no lookup sees it.
    EXPECT_EQ(Extracted(1), "(none)");
    EXPECT_EQ(std::string(archive_.GetBlobFileName(1)), "");
    EXPECT_EQ(archive_.DeleteBlob(1), 0);

    // Stored again under id 1: a live row of its own, under a new id.
    clsTavrBlob again{clsString("new")};
    again.SetId(1);
    again.SetFileName("again.txt");
    const int id = archive_.SetBlob(&again);
    ASSERT_EQ(id, 2);
    EXPECT_EQ(again.GetId(), 2);
    EXPECT_EQ(Extracted(2), "new");
    EXPECT_EQ(Extracted(1), "(none)");
    EXPECT_FALSE(std::filesystem::exists(archive_.GetBlobPath(1).c_str()));

    // The live row and its file outlive a save and a load.
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive_.SaveToKzo(clsString(path), 0, clsArchivio::kDefaultTableCode, false, false,
                                 false, ""),
              1);
    clsArchivio loaded;
    clsArchivio::clsLoadArchive options;
    options.blobFolder = clsString(dir_.string());
    ASSERT_EQ(loaded.LoadArchive(clsString(path), options), 1);
    const std::unique_ptr<clsTavrBlob> read(loaded.GetBlob(id));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(read->Data().c_str()), "new");
    EXPECT_EQ(std::string(loaded.GetBlobFileName(id)), "again.txt");
    EXPECT_EQ(loaded.GetBlob(1), nullptr);
    EXPECT_EQ(loaded.DeleteBlob(1), 0);
    EXPECT_EQ(loaded.DeleteBlob(id), 1);
    EXPECT_EQ(loaded.GetBlob(id), nullptr);
}

// ---------------------------------------------------------------- changes and saves

namespace {

using BlobBytes = std::map<int, std::string>;  // the live blobs by id, with their bytes

const BlobBytes kSaved = {{1, kBytes}, {2, "second"}};

BlobBytes BlobsOf(clsArchivio& archive) {
    BlobBytes blobs;
    const clsRowSet* table = archive.GetRowSet("ZSYSBLOBS");
    for (int slot = 0; table && slot < table->GetRowsCount(); ++slot) {
        if (table->GetDeleted(slot)) continue;
        const int id = table->GetIntFieldByName("idBlob", slot, -1);
        const std::unique_ptr<clsTavrBlob> blob(archive.GetBlob(id));
        blobs[id] = blob ? std::string(blob->Data().Buffer(), blob->Data().Length()) : "(none)";
    }
    return blobs;
}

clsArchivio::clsLoadArchive InFolder(const std::filesystem::path& folder) {
    clsArchivio::clsLoadArchive options;
    options.blobFolder = clsString(folder.string());
    return options;
}

// What a fresh load of the archive file in folder reads.
BlobBytes SavedBlobs(const std::filesystem::path& file) {
    clsArchivio loaded;
    if (loaded.LoadArchive(clsString(file.string()), InFolder(file.parent_path())) != 1)
        return {{-1, "not loaded"}};
    return BlobsOf(loaded);
}

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The blob files (their names) that the live ZSYSBLOBS rows of archive name.
std::set<std::string> FileNamesOf(clsArchivio& archive) {
    std::set<std::string> names;
    const clsRowSet* table = archive.GetRowSet("ZSYSBLOBS");
    for (int slot = 0; table && slot < table->GetRowsCount(); ++slot) {
        if (table->GetDeleted(slot)) continue;
        const clsString path = archive.GetBlobPath(table->GetIntFieldByName("idBlob", slot, -1),
                                                   table->GetU64FieldByName("BlobID", slot, -1));
        names.insert(std::filesystem::path(path.c_str()).filename().string());
    }
    return names;
}

// The names of the blob files that a fresh load of the archive file in folder names.
std::set<std::string> SavedFileNames(const std::filesystem::path& file) {
    clsArchivio loaded;
    if (loaded.LoadArchive(clsString(file.string()), InFolder(file.parent_path())) != 1) return {};
    return FileNamesOf(loaded);
}

// Stores bytes as blob id (0: a new one).
void Store(clsArchivio& archive, int id, const std::string& bytes) {
    clsTavrBlob blob{clsString(bytes.data(), static_cast<int>(bytes.size()))};
    blob.SetId(id);
    ASSERT_GT(archive.SetBlob(&blob), 0);
}

// An archive file a.kzo in folder, its blob files beside it, holding kSaved.
std::filesystem::path SaveTwoBlobs(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    clsArchivio archive;
    archive.SetBlobFolder(clsString(folder.string()));
    for (const auto& [id, bytes] : kSaved) Store(archive, 0, bytes);
    const std::filesystem::path file = folder / "a.kzo";
    EXPECT_EQ(archive.SaveToKzo(clsString(file.string()), 0, clsArchivio::kDefaultTableCode, false,
                                false, false, ""),
              1);
    return file;
}

}  // namespace

// A deleted or replaced blob used to lose its file at once: the saved archive, and every copy
// loaded from it, read 0 bytes or the replacement. Each change, unsaved, reaches no archive
// file and no other copy, and leaves no file behind its archive; saved, it is what the file
// holds, while a copy loaded before still reads what it loaded; once that copy is gone no
// file lies beside the archive file that it does not name.
TEST_F(Blobs, ChangesReachTheArchiveFileOnlyWithItsSave) {
    struct Case {
        const char* name;
        std::function<void(clsArchivio&)> change;
        BlobBytes saved;  // what the archive file holds after the save
    };
    const auto scramble = [](clsArchivio& a) {
        clsRowSet* table = a.GetRowSet("ZSYSBLOBS");
        ASSERT_GE(table->FindRowByName("idBlob", 1, false, true), 0);
        table->SetIntFieldByName("CryptCode", 7, clsRowSet::kCurrentRow, -1);
    };
    const Case cases[] = {
        {"delete", [](clsArchivio& a) { ASSERT_EQ(a.DeleteBlob(1), 1); }, {{2, "second"}}},
        {"replace",
         [](clsArchivio& a) { Store(a, 1, "replaced"); },
         {{1, "replaced"}, {2, "second"}}},
        {"replace twice",
         [](clsArchivio& a) {
             Store(a, 1, "replaced");
             Store(a, 1, "again");
         },
         {{1, "again"}, {2, "second"}}},
        {"replace scrambled",
         [&](clsArchivio& a) {
             scramble(a);
             Store(a, 1, "scrambled");
         },
         {{1, "scrambled"}, {2, "second"}}},
        {"replace, then delete",
         [](clsArchivio& a) {
             Store(a, 1, "replaced");
             ASSERT_EQ(a.DeleteBlob(1), 1);
         },
         {{2, "second"}}},
        {"add",
         [](clsArchivio& a) { Store(a, 0, "added"); },
         {{1, kBytes}, {2, "second"}, {3, "added"}}},
        {"add, then delete",
         [](clsArchivio& a) {
             Store(a, 0, "added");
             ASSERT_EQ(a.DeleteBlob(3), 1);
         },
         kSaved},
        {"delete every row",
         [](clsArchivio& a) { ASSERT_EQ(a.SqlExecute("delete from ZSYSBLOBS"), 1); },
         {}},
        {"drop the table", [](clsArchivio& a) { a.RemoveTable("ZSYSBLOBS", false); }, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir_ / std::to_string(++n);
        const std::filesystem::path file = SaveTwoBlobs(folder);
        const std::set<std::string> files = NamesIn(folder);
        ASSERT_EQ(files.size(), 3u);
        auto other = std::make_unique<clsArchivio>();
        ASSERT_EQ(other->LoadArchive(clsString(file.string()), InFolder(folder)), 1);

        // Unsaved, and dropped with its archive.
        {
            clsArchivio changing;
            ASSERT_EQ(changing.LoadArchive(clsString(file.string()), InFolder(folder)), 1);
            c.change(changing);
            EXPECT_EQ(SavedBlobs(file), kSaved);
            EXPECT_EQ(BlobsOf(*other), kSaved);
        }
        EXPECT_EQ(NamesIn(folder), files);
        EXPECT_EQ(BlobsOf(*other), kSaved);

        // Saved.
        clsArchivio changing;
        ASSERT_EQ(changing.LoadArchive(clsString(file.string()), InFolder(folder)), 1);
        c.change(changing);
        EXPECT_EQ(SavedBlobs(file), kSaved);
        ASSERT_EQ(changing.SaveToKzo(false, false), 1);
        EXPECT_EQ(SavedBlobs(file), c.saved);
        EXPECT_EQ(BlobsOf(changing), c.saved);
        EXPECT_EQ(BlobsOf(*other), kSaved);
        other.reset();
        EXPECT_EQ(NamesIn(folder).size(), 1 + c.saved.size());
    }
}

// The files of archives saved before blob files had versions, named <code>_<id>.blb: they
// load, and a save that replaces or deletes their blob removes them.
TEST_F(Blobs, FilesWithoutAVersionLoadAndGoWithTheirSave) {
    const std::string path = Path("old.kzo");
    {
        clsArchivio old;
        old.SetBlobFolder(clsString(dir_.string()));
        for (const auto& [id, bytes] : kSaved) Store(old, 0, bytes);
        ASSERT_EQ(old.SaveToKzo(clsString(path), 0, clsArchivio::kDefaultTableCode, false, false,
                                false, ""),
                  1);
        for (const auto& [id, bytes] : kSaved) {
            // The row and the file as a save without versions left them.
            clsRowSet* table = old.GetRowSet("ZSYSBLOBS");
            ASSERT_GE(table->FindRowByName("idBlob", id, false, true), 0);
            const clsString versioned =
                old.GetBlobPath(id, table->GetU64FieldByName("BlobID", clsRowSet::kCurrentRow, -1));
            table->SetU64FieldByName("BlobID", 0, clsRowSet::kCurrentRow, -1);
            std::filesystem::rename(versioned.c_str(), old.GetBlobPath(id).c_str());
        }
        ASSERT_EQ(old.SaveToKzo(false, false), 1);
    }
    ASSERT_EQ(Names().size(), 3u);
    EXPECT_EQ(SavedBlobs(path), kSaved);

    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(clsString(path), InFolder(dir_)), 1);
    const std::string first = archive.GetBlobPath(1).c_str();
    const std::string second = archive.GetBlobPath(2).c_str();
    Store(archive, 1, "replaced");
    ASSERT_EQ(archive.DeleteBlob(2), 1);
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(second));
    ASSERT_EQ(archive.SaveToKzo(false, false), 1);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(SavedBlobs(path), (BlobBytes{{1, "replaced"}}));
    EXPECT_EQ(Names().size(), 2u);
}

// A save under another name, adopted or a copy, shares the blob files both files name: a
// later save of either removes none of the other's.
TEST_F(Blobs, AnotherArchiveFileKeepsTheFilesItNames) {
    const std::filesystem::path original = SaveTwoBlobs(dir_);
    const std::string copy = Path("copy.kzo");
    {
        clsArchivio archive;
        ASSERT_EQ(archive.LoadArchive(clsString(original.string()), InFolder(dir_)), 1);
        ASSERT_EQ(archive.SaveArchiveAs(clsString(copy)), 1);
        Store(archive, 1, "replaced");
        ASSERT_EQ(archive.DeleteBlob(2), 1);
        ASSERT_EQ(archive.SaveToKzo(false, false), 1);
        EXPECT_EQ(std::string(archive.GetArchivePath()), copy);
    }
    EXPECT_EQ(SavedBlobs(original), kSaved);
    EXPECT_EQ(SavedBlobs(copy), (BlobBytes{{1, "replaced"}}));

    const std::string kept = Path("kept.kzo");
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(clsString(original.string()), InFolder(dir_)), 1);
    ASSERT_EQ(archive.CopyToKzo(clsString(kept), false), 1);
    Store(archive, 1, "again");
    ASSERT_EQ(archive.DeleteBlob(2), 1);
    ASSERT_EQ(archive.SaveToKzo(false, false), 1);
    EXPECT_EQ(std::string(archive.GetArchivePath()), original.string());
    EXPECT_EQ(SavedBlobs(original), (BlobBytes{{1, "again"}}));
    EXPECT_EQ(SavedBlobs(kept), kSaved);
}

// A save under another name used to name the very blob files of the archive it came from: a
// fresh load of either file, a delete or a replacement there and its save removed a file the
// other still named, which then read 0 bytes. Each file owns what it names: the one changed
// loses nothing of the other's, the original's files stay as they were, and once both are
// saved no file is left that neither names. A replacement not saved before the second file is
// written is that file's too, and the archive in memory still holds it.
TEST_F(Blobs, EachArchiveFileOwnsTheBlobFilesItNames) {
    struct Case {
        const char* name;
        bool adopt;       // SaveArchiveAs, else CopyToKzo
        bool pending;     // blob 1 replaced by "pending", unsaved, before the second file
        bool changeCopy;  // the change goes to the second file, else to the original
        bool replace;     // blob 1 replaced, else deleted
    };
    const Case cases[] = {
        {"save as, copy deletes", true, false, true, false},
        {"save as, copy replaces", true, false, true, true},
        {"save as, original deletes", true, false, false, false},
        {"save as, original replaces", true, false, false, true},
        {"save as a pending change, original deletes", true, true, false, false},
        {"copy, copy deletes", false, false, true, false},
        {"copy, copy replaces", false, false, true, true},
        {"copy, original deletes", false, false, false, false},
        {"copy, original replaces", false, false, false, true},
        {"copy a pending change, copy deletes", false, true, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir_ / std::to_string(++n);
        const std::filesystem::path original = SaveTwoBlobs(folder);
        const std::set<std::string> originalFiles = NamesIn(folder);
        const std::filesystem::path copy = folder / "b.kzo";
        BlobBytes written = kSaved;  // what the second file holds
        if (c.pending) written[1] = "pending";
        {
            clsArchivio archive;
            ASSERT_EQ(archive.LoadArchive(clsString(original.string()), InFolder(folder)), 1);
            if (c.pending) Store(archive, 1, "pending");
            ASSERT_EQ(c.adopt ? archive.SaveArchiveAs(clsString(copy.string()))
                              : archive.CopyToKzo(clsString(copy.string()), false),
                      1);
            EXPECT_EQ(std::string(archive.GetArchivePath()), (c.adopt ? copy : original).string());
            EXPECT_EQ(BlobsOf(archive), written);
            if (!c.adopt) {
                ASSERT_EQ(archive.SaveToKzo(false, false), 1);
            }
        }
        const BlobBytes originalHolds = c.adopt ? kSaved : written;
        EXPECT_EQ(SavedBlobs(original), originalHolds);
        EXPECT_EQ(SavedBlobs(copy), written);
        if (!c.pending) {
            const std::set<std::string> now = NamesIn(folder);
            EXPECT_TRUE(
                std::includes(now.begin(), now.end(), originalFiles.begin(), originalFiles.end()));
        }

        // A fresh load of one file changed and saved; the other reads every blob whole.
        const std::filesystem::path changed = c.changeCopy ? copy : original;
        const std::filesystem::path other = c.changeCopy ? original : copy;
        const BlobBytes otherHolds = c.changeCopy ? originalHolds : written;
        BlobBytes changedHolds = c.changeCopy ? written : originalHolds;
        clsArchivio changing;
        ASSERT_EQ(changing.LoadArchive(clsString(changed.string()), InFolder(folder)), 1);
        if (c.replace) {
            Store(changing, 1, "replaced");
            changedHolds[1] = "replaced";
        } else {
            ASSERT_EQ(changing.DeleteBlob(1), 1);
            changedHolds.erase(1);
        }
        ASSERT_EQ(changing.SaveToKzo(false, false), 1);
        EXPECT_EQ(SavedBlobs(changed), changedHolds);
        EXPECT_EQ(SavedBlobs(other), otherHolds);

        // Both saved fresh: two archive files and the blob files they name, nothing more.
        clsArchivio resaved;
        ASSERT_EQ(resaved.LoadArchive(clsString(other.string()), InFolder(folder)), 1);
        ASSERT_EQ(resaved.SaveToKzo(false, false), 1);
        EXPECT_EQ(SavedBlobs(other), otherHolds);
        EXPECT_EQ(NamesIn(folder).size(), 2 + changedHolds.size() + otherHolds.size());
    }
}

// A save under another name that failed used to adopt the file all the same: a later plain save
// wrote there naming the first file's blob files, and a change saved there removed one. A
// failed save changes nothing: the path, the release, the blob versions and files stay, and
// the save tried again once it can succeed gives the new file blob files of its own.
TEST_F(Blobs, AFailedSaveUnderAnotherNameChangesNothing) {
    struct Case {
        const char* name;
        std::function<int(clsArchivio&, const std::string&)> save;
    };
    const Case cases[] = {
        {"save as",
         [](clsArchivio& a, const std::string& path) { return a.SaveArchiveAs(clsString(path)); }},
        {"save by path, another release and code",
         [](clsArchivio& a, const std::string& path) {
             return a.SaveToKzo(clsString(path), 7, 0, false, false, false, "");
         }},
        {"save by path with backup",
         [](clsArchivio& a, const std::string& path) {
             return a.SaveToKzo(clsString(path), 7, 0, true, false, false, "");
         }},
        {"copy",
         [](clsArchivio& a, const std::string& path) {
             return a.CopyToKzo(clsString(path), false);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir_ / std::to_string(++n);
        const std::filesystem::path original = SaveTwoBlobs(folder);
        clsArchivio archive;
        ASSERT_EQ(archive.LoadArchive(clsString(original.string()), InFolder(folder)), 1);
        Store(archive, 2, "pending");
        const BlobBytes held = BlobsOf(archive);
        const std::set<std::string> files = NamesIn(folder);
        clsString stamp;
        const int release = archive.GetUserRelease(stamp);
        const std::string later = (folder / "later" / "b.kzo").string();

        EXPECT_EQ(c.save(archive, later), 0);
        EXPECT_EQ(std::string(archive.GetArchivePath()), original.string());
        EXPECT_EQ(archive.GetUserRelease(stamp), release);
        EXPECT_EQ(BlobsOf(archive), held);
        EXPECT_EQ(NamesIn(folder), files);

        // A plain save still goes to the first file, which then holds the pending change.
        std::filesystem::create_directory(folder / "later");
        ASSERT_EQ(archive.SaveToKzo(false, false), 1);
        EXPECT_FALSE(std::filesystem::exists(later));
        EXPECT_EQ(SavedBlobs(original), held);
        // Tried again: the new file owns its blob files, so a change saved there loses nothing
        // of the first file's.
        ASSERT_EQ(c.save(archive, later), 1);
        const auto savedLater = [&] {
            clsArchivio loaded;
            EXPECT_EQ(loaded.LoadArchive(clsString(later), InFolder(folder)), 1);
            return BlobsOf(loaded);
        };
        EXPECT_EQ(savedLater(), held);
        clsArchivio second;
        ASSERT_EQ(second.LoadArchive(clsString(later), InFolder(folder)), 1);
        Store(second, 1, "replaced");
        ASSERT_EQ(second.DeleteBlob(2), 1);
        ASSERT_EQ(second.SaveToKzo(false, false), 1);
        EXPECT_EQ(SavedBlobs(original), held);
        EXPECT_EQ(savedLater(), (BlobBytes{{1, "replaced"}}));
    }
}

// Two archives loaded from one file used to destroy each other's blobs: the first saved a
// replacement and removed the old file, the second read that blob as empty bytes and its save
// then named the removed file for good. The second still reads what it loaded, while a save
// over a file that another save changed since this archive loaded or saved it is refused and
// told, writing and removing nothing; a blob whose file is gone (removed from outside) reads
// as a failure, told.
TEST_F(Blobs, TwoLoadsOfOneFileNeverDestroyEachOthersBlobs) {
    const std::filesystem::path file = SaveTwoBlobs(dir_);
    clsArchivio first;
    clsArchivio second;
    ASSERT_EQ(first.LoadArchive(clsString(file.string()), InFolder(dir_)), 1);
    ASSERT_EQ(second.LoadArchive(clsString(file.string()), InFolder(dir_)), 1);
    clsRowSet* table = second.GetRowSet("ZSYSBLOBS");
    ASSERT_GE(table->FindRowByName("idBlob", 2, false, true), 0);
    Store(first, 1, "replaced");
    ASSERT_EQ(first.DeleteBlob(2), 1);
    ASSERT_EQ(first.SaveToKzo(false, false), 1);
    const BlobBytes saved = {{1, "replaced"}};
    ASSERT_EQ(SavedBlobs(file), saved);
    EXPECT_EQ(BlobsOf(second), kSaved);

    // The second one's blobs whose files went read as none, plain or scrambled, and say why.
    for (const std::string& name : NamesIn(dir_))
        if (name.ends_with(".blb") && !SavedFileNames(file).contains(name))
            std::filesystem::remove(dir_ / name);
    EXPECT_EQ(second.GetBlob(1), nullptr);
    EXPECT_TRUE(second.GetLastError().Contains("blob 1: its file")) << second.GetLastError();
    EXPECT_TRUE(second.GetLastError().Contains("is missing")) << second.GetLastError();
    ASSERT_GE(table->FindRowByName("idBlob", 2, false, true), 0);
    table->SetIntFieldByName("CryptCode", 9, clsRowSet::kCurrentRow, -1);
    EXPECT_EQ(second.GetBlob(2), nullptr);
    EXPECT_TRUE(second.GetLastError().Contains("blob 2: its file")) << second.GetLastError();

    // Every save of its over that file is refused: nothing written, nothing removed.
    Store(second, 0, "added");
    const std::string same = (dir_ / "." / "a.kzo").string();
    const std::string link = (dir_ / "link.kzo").string();
    std::filesystem::create_symlink(file, link);
    const std::set<std::string> files = NamesIn(dir_);
    const std::function<int()> saves[] = {
        [&] { return second.SaveToKzo(false, false); },
        [&] { return second.SaveToKzo(false, true); },
        [&] { return second.SaveToKzo(true, false); },
        [&] {
            return second.SaveToKzo(clsString(same), 0, clsArchivio::kDefaultTableCode, true,
                                    false, false, "");
        },
        [&] { return second.SaveArchiveAs(clsString(link)); },
        [&] { return second.CopyToKzo(clsString(file.string()), false); },
    };
    for (const auto& save : saves) {
        EXPECT_EQ(save(), 0);
        EXPECT_TRUE(second.GetLastError().Contains("changed by another save"))
            << second.GetLastError();
        EXPECT_EQ(NamesIn(dir_), files);
        EXPECT_EQ(SavedBlobs(file), saved);
    }
    EXPECT_EQ(BlobsOf(second)[3], "added");  // its own changes stay with it

    // The first goes on saving; loaded again, the second saves too.
    Store(first, 1, "again");
    ASSERT_EQ(first.SaveToKzo(false, false), 1);
    ASSERT_EQ(second.LoadArchive(clsString(file.string()), InFolder(dir_)), 1);
    Store(second, 0, "third");
    ASSERT_EQ(second.SaveToKzo(false, false), 1);
    EXPECT_EQ(SavedBlobs(file), (BlobBytes{{1, "again"}, {3, "third"}}));
    EXPECT_EQ(first.SaveToKzo(false, false), 0);

    // Two loads of a path with no file: the first save makes it, the second is refused.
    const std::string fresh = Path("fresh.kzo");
    clsArchivio one;
    clsArchivio two;
    ASSERT_EQ(one.LoadArchive(clsString(fresh), InFolder(dir_)), 1);
    ASSERT_EQ(two.LoadArchive(clsString(fresh), InFolder(dir_)), 1);
    ASSERT_EQ(one.SaveToKzo(false, false), 1);
    EXPECT_EQ(two.SaveToKzo(false, false), 0);
    EXPECT_EQ(one.SaveToKzo(false, false), 1);
    // A file that is gone names nothing: the next save makes it again.
    std::filesystem::remove(fresh);
    EXPECT_EQ(one.SaveToKzo(false, false), 1);
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(one.SaveToKzo(false, false), 1);
}

// Three archives loaded from one file, saving in turn: the first saved a replacement and
// removed the old blob file, so the others read that blob as a failure, and a save as or a copy
// of theirs returned 1 and wrote an archive file naming the removed file (LinkOrCopy counted a
// missing file as done); with three copies some file was unreadable at every later step. The
// files a loaded copy names stay while it lives; the last copy that names one removes it when
// no archive file names it. After every step: each loaded copy reads what it holds, each
// archive file in the folder reads whole, and each blob file is named by an archive file or a
// loaded copy.
TEST_F(Blobs, LoadedCopiesSavingInTurnKeepEveryBlobTheyName) {
    struct Step {
        const char* name;
        int copy;  // which one acts
        std::function<int(clsArchivio&, const std::filesystem::path&)> act;
        int result;
        std::function<void(BlobBytes&)> change;  // what the copy then holds
    };
    const auto replace = [](int id, const char* bytes) {
        return [id, bytes](clsArchivio& a, const std::filesystem::path&) {
            Store(a, id, bytes);
            return a.SaveToKzo(false, false);
        };
    };
    const auto saveAs = [](const char* name) {
        return [name](clsArchivio& a, const std::filesystem::path& folder) {
            return a.SaveArchiveAs(clsString((folder / name).string()));
        };
    };
    const auto copyTo = [](const char* name) {
        return [name](clsArchivio& a, const std::filesystem::path& folder) {
            return a.CopyToKzo(clsString((folder / name).string()), false);
        };
    };
    const auto none = [](BlobBytes&) {};
    const Step steps[] = {
        {"first replaces 1 and saves", 0, replace(1, "first"), 1,
         [](BlobBytes& b) { b[1] = "first"; }},
        {"second's own save is refused", 1,
         [](clsArchivio& a, const std::filesystem::path&) { return a.SaveToKzo(false, false); }, 0,
         none},
        {"second saves as b", 1, saveAs("b.kzo"), 1, none},
        {"third copies to c", 2, copyTo("c.kzo"), 1, none},
        {"second replaces 2 and saves b", 1, replace(2, "second"), 1,
         [](BlobBytes& b) { b[2] = "second"; }},
        {"first deletes 2 and saves with a backup", 0,
         [](clsArchivio& a, const std::filesystem::path&) {
             EXPECT_EQ(a.DeleteBlob(2), 1);
             return a.SaveToKzo(true, false);
         },
         1, [](BlobBytes& b) { b.erase(2); }},
        {"third saves as d", 2, saveAs("d.kzo"), 1, none},
        {"third replaces 1 and saves d", 2, replace(1, "third"), 1,
         [](BlobBytes& b) { b[1] = "third"; }},
        {"second copies to e", 1, copyTo("e.kzo"), 1, none},
    };
    for (const int copies : {2, 3}) {
        SCOPED_TRACE(std::to_string(copies) + " copies");
        const std::filesystem::path folder = dir_ / std::to_string(copies);
        const std::filesystem::path file = SaveTwoBlobs(folder);
        std::vector<std::unique_ptr<clsArchivio>> loaded;
        std::vector<BlobBytes> holds;
        for (int i = 0; i < copies; ++i) {
            // The third names the blob folder another way.
            loaded.push_back(std::make_unique<clsArchivio>());
            ASSERT_EQ(loaded.back()->LoadArchive(clsString(file.string()),
                                                 InFolder(i == 2 ? folder / "." : folder)),
                      1);
            holds.push_back(kSaved);
        }
        // The folder's archive files read whole; its blob files are theirs or the copies'.
        const auto check = [&] {
            std::set<std::string> named;
            for (std::size_t i = 0; i < loaded.size(); ++i) {
                if (!loaded[i]) continue;
                EXPECT_EQ(BlobsOf(*loaded[i]), holds[i]) << "copy " << i;
                named.merge(FileNamesOf(*loaded[i]));
            }
            std::set<std::string> blobFiles;
            for (const std::string& name : NamesIn(folder)) {
                if (name.ends_with(".blb")) {
                    blobFiles.insert(name);
                    continue;
                }
                const BlobBytes read = SavedBlobs(folder / name);
                for (const auto& [id, bytes] : read) EXPECT_NE(bytes, "(none)") << name;
                named.merge(SavedFileNames(folder / name));
            }
            EXPECT_EQ(blobFiles, named);
        };
        check();
        for (const Step& step : steps) {
            if (step.copy >= copies) continue;
            SCOPED_TRACE(step.name);
            clsArchivio& archive = *loaded[static_cast<std::size_t>(step.copy)];
            EXPECT_EQ(step.act(archive, folder), step.result) << archive.GetLastError();
            step.change(holds[static_cast<std::size_t>(step.copy)]);
            check();
        }
        EXPECT_EQ(SavedBlobs(file), (BlobBytes{{1, "first"}}));
        EXPECT_EQ(SavedBlobs(folder / "b.kzo"), (BlobBytes{{1, kBytes}, {2, "second"}}));
        if (copies == 3) {
            EXPECT_EQ(SavedBlobs(folder / "d.kzo"), (BlobBytes{{1, "third"}, {2, "second"}}));
        }
        // The copies go one by one.
        for (auto& copy : loaded) {
            copy.reset();
            check();
        }
    }
}

// A save as or a copy that could not give a blob its file (the file removed meanwhile) counted
// the missing file as done and wrote an archive file naming it. It now fails and tells which
// blob, with nothing written, on every path that names blob files in a file of its own or the
// caller's, for a saved blob file and for one written since; a blob file that reads as no byte
// (a pipe) gives the new file an empty one.
TEST_F(Blobs, ASaveThatCannotGiveEachBlobAFileFails) {
    struct Case {
        const char* name;
        std::function<int(clsArchivio&, const std::filesystem::path&)> save;
        const char* written;  // the archive file it writes
        bool partial;         // which holds the modified rows only
    };
    const Case cases[] = {
        {"save as",
         [](clsArchivio& a, const std::filesystem::path& f) {
             return a.SaveArchiveAs(clsString((f / "b.kzo").string()));
         },
         "b.kzo", false},
        {"copy",
         [](clsArchivio& a, const std::filesystem::path& f) {
             return a.CopyToKzo(clsString((f / "b.kzo").string()), false);
         },
         "b.kzo", false},
        {"partial copy",
         [](clsArchivio& a, const std::filesystem::path& f) {
             return a.CopyToKzo(clsString((f / "b.kzo").string()), true);
         },
         "b.kzo", true},
        {"save by path",
         [](clsArchivio& a, const std::filesystem::path& f) {
             return a.SaveToKzo(clsString((f / "b.kzo").string()), 0,
                                clsArchivio::kDefaultTableCode, false, false, false, "");
         },
         "b.kzo", false},
        {"own file with a backup",
         [](clsArchivio& a, const std::filesystem::path&) { return a.SaveToKzo(true, false); },
         "a.kzo", false},
        {"an open file",
         [](clsArchivio& a, const std::filesystem::path& f) {
             records::File open(std::fopen((f / "b.kzo").string().c_str(), "wb"));
             const int saved = a.SaveToKzo(open.get(), 0, clsArchivio::kDefaultTableCode, false,
                                           false, false, "");
             if (saved == 0) std::filesystem::remove(f / "b.kzo");
             return saved;
         },
         "b.kzo", false},
    };
    int n = 0;
    for (const Case& c : cases)
        for (const bool unsaved : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (unsaved ? ", a file written since" : ""));
            const std::filesystem::path folder = dir_ / std::to_string(++n);
            const std::filesystem::path file = SaveTwoBlobs(folder);
            clsArchivio archive;
            ASSERT_EQ(archive.LoadArchive(clsString(file.string()), InFolder(folder)), 1);
            // Blob 2's row modified (a partial copy writes it), its file then removed.
            clsRowSet* table = archive.GetRowSet("ZSYSBLOBS");
            const int slot = table->FindRowByName("idBlob", 2, false, false);
            ASSERT_GE(slot, 0);
            if (unsaved)
                Store(archive, 2, "changed");
            else
                table->SetIntFieldByName("Type", 5, slot, -1);
            const std::string gone =
                archive.GetBlobPath(2, table->GetU64FieldByName("BlobID", slot, -1)).c_str();
            std::filesystem::remove(gone);
            const std::set<std::string> files = NamesIn(folder);
            EXPECT_EQ(c.save(archive, folder), 0);
            EXPECT_TRUE(archive.GetLastError().Contains(
                ("blob 2: its file " + gone + " is missing").c_str()))
                << archive.GetLastError();
            EXPECT_EQ(NamesIn(folder), files);
            EXPECT_EQ(std::string(archive.GetArchivePath()), file.string());

            // A pipe in its place reads as no byte, and so does the new file's blob.
            ASSERT_TRUE(MakeFifo(gone));
            EXPECT_EQ(c.save(archive, folder), 1) << archive.GetLastError();
            const BlobBytes read = {{1, kBytes}, {2, ""}};
            EXPECT_EQ(BlobsOf(archive), read);
            const BlobBytes written = c.partial ? BlobBytes{{2, ""}} : read;
            EXPECT_EQ(SavedBlobs(folder / c.written), written);
        }
}

// A numbered backup used to lose its blob files: the save that made it removed the files of
// the blobs it replaced or deleted, which the backup names. A backup is an archive file that
// keeps what it names: the save that makes it gives the new file blob files of its own, and no
// later save of the archive removes one of the backup's.
TEST_F(Blobs, ABackupKeepsTheBlobFilesItNames) {
    struct Case {
        const char* name;
        std::function<int(clsArchivio&, const std::string&)> save;
    };
    const Case cases[] = {
        {"save with backup",
         [](clsArchivio& a, const std::string& path) {
             return a.SaveToKzo(clsString(path), 0, clsArchivio::kDefaultTableCode, true, false,
                                false, "");
         }},
        {"save as its own file",
         [](clsArchivio& a, const std::string& path) { return a.SaveArchiveAs(clsString(path)); }},
        {"copy to its own file",
         [](clsArchivio& a, const std::string& path) {
             return a.CopyToKzo(clsString(path), false);
         }},
        {"plain save with backup",
         [](clsArchivio& a, const std::string&) { return a.SaveToKzo(true, false); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = dir_ / std::to_string(++n);
        const std::filesystem::path file = SaveTwoBlobs(folder);
        const std::filesystem::path backup = folder / "a.~1_1";
        {
            clsArchivio archive;
            ASSERT_EQ(archive.LoadArchive(clsString(file.string()), InFolder(folder)), 1);
            Store(archive, 1, "replaced");
            ASSERT_EQ(c.save(archive, file.string()), 1);
            ASSERT_TRUE(std::filesystem::exists(backup));
            EXPECT_EQ(SavedBlobs(backup), kSaved);
            EXPECT_EQ(SavedBlobs(file), (BlobBytes{{1, "replaced"}, {2, "second"}}));
            // The same archive deletes and replaces, and saves without a backup.
            ASSERT_EQ(archive.DeleteBlob(2), 1);
            Store(archive, 1, "again");
            ASSERT_EQ(archive.SaveToKzo(false, false), 1);
            EXPECT_EQ(SavedBlobs(backup), kSaved);
        }
        // A later load of the file does the same.
        clsArchivio later;
        ASSERT_EQ(later.LoadArchive(clsString(file.string()), InFolder(folder)), 1);
        ASSERT_EQ(later.DeleteBlob(1), 1);
        ASSERT_EQ(later.SaveToKzo(false, false), 1);
        EXPECT_EQ(SavedBlobs(file), BlobBytes{});
        EXPECT_EQ(SavedBlobs(backup), kSaved);
        // The archive file, its backup and the backup's two blob files: nothing more.
        EXPECT_EQ(NamesIn(folder).size(), 4u);
    }
}

// A save or a copy killed at any moment, while blobs are replaced, deleted and added between
// saves, leaves archive files whose every blob reads back whole.
TEST_F(Blobs, AKilledSaveLeavesEveryBlobItNamesWhole) {
    std::string big(1 << 20, '\0');
    std::mt19937 random(61);
    for (char& b : big) b = static_cast<char>(random());
    std::string other = big;
    std::reverse(other.begin(), other.end());
    const std::string path = Path("big.kzo");
    const std::string copy = Path("copy.kzo");  // each save's copy, with its own blob files
    clsArchivio archive;
    archive.SetBlobFolder(clsString(dir_.string()));
    Store(archive, 0, big);
    Store(archive, 0, "small");
    ASSERT_EQ(archive.SaveToKzo(clsString(path), 0, clsArchivio::kDefaultTableCode, false, false,
                                false, ""),
              1);
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        ASSERT_EQ(archive.LoadArchive(clsString(path), InFolder(dir_)), 1);
        {
            ForkedChild saver([&] {
                for (int i = 0;; ++i) {
                    Store(archive, 1, i % 2 == 0 ? other : big);
                    const BlobBytes blobs = BlobsOf(archive);
                    if (blobs.size() > 1) archive.DeleteBlob(blobs.rbegin()->first);
                    Store(archive, 0, "small");
                    archive.SaveToKzo(false, false);
                    archive.CopyToKzo(clsString(copy), false);
                }
                return 0;
            });
            ASSERT_TRUE(saver.Started());
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 150));
            saver.Kill();
        }
        for (const std::string& file : {path, copy}) {
            if (!std::filesystem::exists(file)) continue;
            SCOPED_TRACE(file);
            const BlobBytes saved = SavedBlobs(file);
            ASSERT_EQ(saved.size(), 2u);
            EXPECT_TRUE(saved.begin()->second == big || saved.begin()->second == other);
            EXPECT_EQ(saved.rbegin()->second, "small");
        }
    }
}

TEST_F(Blobs, PathNamesTheArchiveCodeAndTheId) {
    // An archive file of code ABCD without tables.
    const std::string bytes = records::Int(0x11AA22BB) + records::Int(35) + records::Int(0) +
                              records::Int(0) + records::Int(0xABCD) + records::Int(0) +
                              records::Int(0) + records::Int(0) + records::Int(0x33774400);
    clsArchivio::clsLoadArchive options;
    options.blobFolder = "blobs";
    ASSERT_EQ(archive_.LoadArchive(clsString(Write("abcd.kzo", bytes)), options), 1);
    EXPECT_EQ(std::string(archive_.GetArchiveCodeText()), "0000ABCD");
    EXPECT_EQ(std::string(archive_.GetBlobPath(255)), "blobs/0000ABCD_000000FF.blb");
    EXPECT_EQ(std::string(archive_.GetBlobPath(-1)), "blobs/0000ABCD_FFFFFFFF.blb");
    archive_.SetBlobFolder("");
    EXPECT_EQ(std::string(archive_.GetBlobPath(1)), "0000ABCD_00000001.blb");
}

TEST_F(Blobs, LoadFilesAndExtractFileData) {
    const std::filesystem::path tree = dir_ / "tree";
    std::filesystem::create_directories(tree / "sub" / "deep");
    Write("tree/a.txt", "alpha");
    Write("tree/b.dat", "beta");
    Write("tree/empty.txt", "");
    Write("tree/o'k.txt", "quoted");
    Write("tree/sub/c.txt", "gamma");
    Write("tree/sub/deep/d.txt", "delta");
    Write("tree/big.txt", std::string(11 * 1000 * 1000, 'x'));
    std::filesystem::create_directory_symlink(tree, tree / "sub" / "loop");
    const clsRowSet* files = archive_.GetRowSet("ZSYSFILES");
    ASSERT_NE(files, nullptr);
    const auto names = [files](int from) {
        std::string listed;
        for (int r = from; r < files->GetRowsCount(); ++r)
            listed += std::string(files->GetTextFieldByName("Name", r, -1).c_str()) + " ";
        return listed;
    };
    CoutCapture listing;  // the listing prints its progress

    EXPECT_EQ(archive_.LoadFiles(clsString(tree.string()), "%.txt", "it's", false), 1);
    const int flat = files->GetRowsCount();
    ASSERT_EQ(flat, 3);
    const std::string listed = names(0);
    for (const char* name : {"a.txt ", "empty.txt ", "o'k.txt "})
        EXPECT_NE(listed.find(name), std::string::npos) << name;
    for (int r = 0; r < flat; ++r) {
        if (files->GetTextFieldByName("Name", r, -1) != "a.txt") continue;
        EXPECT_EQ(std::string(files->GetTextFieldByName("Source", r, -1)),
                  (tree / "a.txt").string());
        EXPECT_EQ(std::string(files->GetTextFieldByName("Data", r, -1)), "alpha");
        EXPECT_EQ(files->GetIntFieldByName("Size", r, -1), 5);
        EXPECT_EQ(std::string(files->GetTextFieldByName("Key", r, -1)), "it's");
    }

    // Recursive: every depth, never through the link back up, never the big file.
    EXPECT_EQ(archive_.LoadFiles(clsString(tree.string()), "%.txt", "deep", true), 1);
    EXPECT_EQ(files->GetRowsCount() - flat, 5);
    const std::string deep = names(flat);
    EXPECT_NE(deep.find("c.txt"), std::string::npos);
    EXPECT_NE(deep.find("d.txt"), std::string::npos);
    EXPECT_EQ(deep.find("big.txt"), std::string::npos);

    clsString data("untouched");
    EXPECT_EQ(archive_.ExtractFileData("it's", "o'k.txt", data), 1);
    EXPECT_EQ(std::string(data), "quoted");
    EXPECT_EQ(archive_.ExtractFileData("deep", "d.txt", data), 1);
    EXPECT_EQ(std::string(data), "delta");
    data = "untouched";
    EXPECT_EQ(archive_.ExtractFileData("it's", "d.txt", data), 0);
    EXPECT_EQ(std::string(data), "untouched");
}

// A recursive load walks the folders itself: after a folder's files come the listing of its
// subfolders and then each subfolder's own load, every listing with its "---> " line.
TEST_F(Blobs, LoadFilesPrintsTheFolderListingsOfItsWalk) {
    std::filesystem::create_directories(dir_ / "tree" / "sub" / "deep");
    Write("tree/a.txt", "alpha");
    Write("tree/b.dat", "beta");
    Write("tree/sub/c.txt", "gamma");
    Write("tree/sub/deep/d.txt", "delta");
    const std::string t = (dir_ / "tree").string();
    struct Case {
        bool recursive;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, {"---> " + t + "\\%.txt", t + "/a.txt"}},
        {true,
         {"---> " + t + "\\%.txt", t + "/a.txt",                    // the folder's files
          "---> " + t + "\\", t + "/sub",                           // its subfolders
          "---> " + t + "/sub\\%.txt", t + "/sub/c.txt",            // sub's files
          "---> " + t + "/sub\\", t + "/sub/deep",                  // sub's subfolders
          "---> " + t + "/sub/deep\\%.txt", t + "/sub/deep/d.txt",  // deep's files
          "---> " + t + "/sub/deep\\"}},                            // deep has none
    };
    const clsRowSet* files = archive_.GetRowSet("ZSYSFILES");
    ASSERT_NE(files, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recursive);
        const int before = files->GetRowsCount();
        std::string printed;
        {
            CoutCapture listing;
            EXPECT_EQ(archive_.LoadFiles(clsString(t), "%.txt", "k", c.recursive), 1);
            printed = listing.text();
        }
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(files->GetRowsCount() - before, c.recursive ? 3 : 1);
    }
}

// A stored file is found by its key and name byte for byte: a.txt and A.txt are two files, and
// so are the keys k and K.
TEST_F(Blobs, StoredFilesAreFoundByTheirExactKeyAndName) {
    std::filesystem::create_directory(dir_ / "two");
    Write("two/a.txt", "lower");
    Write("two/A.txt", "UPPER");
    {
        CoutCapture listing;
        ASSERT_EQ(archive_.LoadFiles(Path("two").c_str(), "%", "k", false), 1);
        ASSERT_EQ(archive_.LoadFiles(Path("two").c_str(), "%", "K", false), 1);
    }
    const struct {
        const char* key;
        const char* name;
        const char* data;  // null: not found
    } cases[] = {
        {"k", "a.txt", "lower"}, {"k", "A.txt", "UPPER"}, {"K", "a.txt", "lower"},
        {"K", "A.txt", "UPPER"}, {"k", "A.TXT", nullptr}, {"k ", "a.txt", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.name);
        clsString data("untouched");
        EXPECT_EQ(archive_.ExtractFileData(c.key, c.name, data), c.data ? 1 : 0);
        EXPECT_EQ(std::string(data), c.data ? c.data : "untouched");
    }
}

// The lookup of stored files, kept as an index between changes, answers as a plain scan for
// the first live row of that key and name does, whatever changed the table in between: rows
// added, changed by statements and by the row set, marked deleted, destroyed, sorted,
// columns added, moved and renamed.
TEST_F(Blobs, StoredFileLookupsAnswerAsAScanThroughEveryChange) {
    clsRowSet* files = archive_.GetRowSet("ZSYSFILES");
    ASSERT_NE(files, nullptr);
    const std::vector<std::string> keys{"a", "A", "b", ""};
    const std::vector<std::string> names{"x", "X", "y", "x ", std::string("x\0y", 3)};
    // The plain way: the first live row whose Key and Name are those bytes.
    const auto scan = [files](const std::string& key, const std::string& name) -> std::string {
        const int keyColumn = files->GetLocalFieldColumn("Key");
        const int nameColumn = files->GetLocalFieldColumn("Name");
        const int dataColumn = files->GetLocalFieldColumn("Data");
        if (keyColumn < 0 || nameColumn < 0 || dataColumn < 0) return "(none)";
        const auto bytes = [files](int column, int slot) {
            const clsString text = files->GetTextFieldByColumn(column, slot, -1);
            return std::string(text.Buffer() ? text.Buffer() : "", text.Length());
        };
        for (int slot = 0; slot < files->GetRowsCount(); ++slot)
            if (!files->GetDeleted(slot) && bytes(keyColumn, slot) == key &&
                bytes(nameColumn, slot) == name)
                return bytes(dataColumn, slot);
        return "(none)";
    };
    std::mt19937 random(108);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    const auto any = [&random, files] {
        return static_cast<int>(random() %
                                static_cast<unsigned>(std::max(files->GetRowsCount(), 1)));
    };
    int made = 0;
    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        switch (random() % 9) {
            case 0:
            case 1: {  // a new row
                files->NewLocalDataRow();
                const std::string key = pick(keys);
                const std::string name = pick(names);
                files->SetTextFieldByName("Key", clsString(key), clsRowSet::kCurrentRow, -1);
                files->SetTextFieldByName("Name", clsString(name), clsRowSet::kCurrentRow, -1);
                files->SetTextFieldByName("Data", ("d" + std::to_string(made++)).c_str(),
                                          clsRowSet::kCurrentRow, -1);
                break;
            }
            case 2:  // a name or key changed in place
                files->SetTextFieldByName(random() % 2 ? "Key" : "Name",
                                          clsString(pick(random() % 2 ? keys : names)), any(), -1);
                break;
            case 3:  // by a statement
                archive_.SqlExecute(("update ZSYSFILES set Name='" + pick(names).substr(0, 1) +
                                     "' where Data='d" + std::to_string(random() % (made + 1)) +
                                     "'")
                                        .c_str());
                break;
            case 4:
                files->DeleteRow(any());
                break;
            case 5:
                files->DeleteTheRow(any());
                break;
            case 6:
                files->Sort(random() % 2 ? "Name desc,Key" : "Data");
                break;
            case 7:  // the data changed
                files->SetTextFieldByName("Data", "changed", any(), -1);
                break;
            case 8:  // the columns reshaped, and back
                if (files->HasField("Extra")) {
                    files->RemoveField("Extra");
                } else {
                    files->AddField("Extra", 'T', clsString(), false);
                    files->MoveField(files->GetLocalFieldColumn("Extra"), 0);
                }
                break;
        }
        for (const std::string& key : keys)
            for (const std::string& name : names) {
                clsString data("(none)");
                archive_.ExtractFileData(clsString(key), clsString(name), data);
                ASSERT_EQ(std::string(data.Buffer() ? data.Buffer() : "", data.Length()),
                          scan(key, name))
                    << key << "/" << name;
            }
    }
    // A renamed column: no name column, no file.
    ASSERT_EQ(files->RenameField("Name", "Title"), true);
    clsString data;
    EXPECT_EQ(archive_.ExtractFileData("a", "x", data), 0);
}

// Every name the listing gives is stored under its own bytes, a backslash included, in a
// folder whose name holds one too; a file that cannot be stored is told.
TEST_F(Blobs, LoadFilesStoresEveryListedNameOrTellsIt) {
    std::filesystem::create_directories(dir_ / "tree" / "sub\\dir");
    Write("tree/back\\slash.txt", "backslash");
    Write("tree/plain.txt", "plain");
    Write("tree/sub\\dir/in.txt", "inside");
    Write("tree/big.txt", std::string(clsString::kMaxStoredLength + 1, 'x'));
    const std::string tree = Path("tree");
    {
        CoutCapture listing;
        EXPECT_EQ(archive_.LoadFiles(tree.c_str(), "%.txt", "k", true), 1);
    }
    const struct {
        const char* name;
        const char* data;
    } cases[] = {{"back\\slash.txt", "backslash"}, {"plain.txt", "plain"}, {"in.txt", "inside"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsString data;
        EXPECT_EQ(archive_.ExtractFileData("k", c.name, data), 1);
        EXPECT_EQ(std::string(data), c.data);
    }
    const clsRowSet* files = archive_.GetRowSet("ZSYSFILES");
    std::set<std::string> sources;
    for (int slot = 0; slot < files->GetRowsCount(); ++slot)
        sources.insert(files->GetTextFieldByName("Source", slot, -1).c_str());
    EXPECT_EQ(sources, (std::set<std::string>{tree + "/back\\slash.txt", tree + "/plain.txt",
                                              tree + "/sub\\dir/in.txt"}));
    EXPECT_EQ(std::string(archive_.GetLastError()),
              "LoadFiles: not stored: " + tree +
                  "/big.txt: longer than 10485760 bytes, which no load reads");
}

namespace {

// The bytes of blob id of archive, "(none)" when it reads as none.
std::string BlobText(clsArchivio& archive, int id) {
    const std::unique_ptr<clsTavrBlob> blob(archive.GetBlob(id));
    return blob ? std::string(blob->Data().Buffer(), blob->Data().Length()) : "(none)";
}

}  // namespace

// A merge brings each blob with its file, named for the archive merged into as a save to
// another file names its own: the blobs read, saves succeed and every blob reads back after a
// load, whether the ids were free, taken (renumbered) or the file a save of the same archive;
// the merged file's blob files may go afterwards. A blob whose file is gone is left out and
// told, and the rest is merged.
TEST_F(Blobs, AMergeBringsEachBlobWithItsFile) {
    clsArchivio::clsLoadArchive options;
    options.blobFolder = dir_.string().c_str();
    options.tableCode = 0;  // a new archive's, which a merge reads with
    clsArchivio x;
    x.SetBlobFolder(options.blobFolder);
    for (const char* bytes : {"one", "two"}) {
        clsTavrBlob blob{clsString(bytes)};
        ASSERT_GT(x.SetBlob(&blob), 0);
    }
    ASSERT_EQ(x.SaveToKzo(Path("x.kzo").c_str(), 0, options.tableCode, false, false, false, ""), 1);

    struct Case {
        const char* name;
        std::vector<const char*> own;  // blobs of the archive merged into, before the merge
        bool same;                     // the archive merged into is x itself
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"into a new archive", {}, false, {"one", "two"}},
        {"ids taken: renumbered", {"mine"}, false, {"mine", "one", "two"}},
        {"a save of the same archive", {}, true, {"one", "two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio y;
        if (c.same) {
            ASSERT_EQ(y.LoadArchive(Path("x.kzo").c_str(), options), 1);
        }
        y.SetBlobFolder(options.blobFolder);
        for (const char* bytes : c.own) {
            clsTavrBlob blob{clsString(bytes)};
            ASSERT_GT(y.SetBlob(&blob), 0);
        }
        if (c.same) {  // changed since its save: the merge brings the saved bytes back
            clsTavrBlob blob{clsString("changed")};
            blob.SetId(1);
            ASSERT_EQ(y.SetBlob(&blob), 1);
        }
        ASSERT_EQ(y.Merge(Path("x.kzo").c_str(), ""), 1) << y.GetLastError();
        EXPECT_EQ(std::string(y.GetLastError()), "");
        for (int id = 1; id <= static_cast<int>(c.after.size()); ++id)
            EXPECT_EQ(BlobText(y, id), c.after[static_cast<std::size_t>(id - 1)]) << id;
        ASSERT_EQ(y.SaveToKzo(Path("y.kzo").c_str(), 0, options.tableCode, false, false, false, ""),
                  1)
            << y.GetLastError();
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path("y.kzo").c_str(), options), 1);
        for (int id = 1; id <= static_cast<int>(c.after.size()); ++id)
            EXPECT_EQ(BlobText(loaded, id), c.after[static_cast<std::size_t>(id - 1)]) << id;
    }

    // The merged file's blob files gone, a merge leaves their blobs out and says so.
    clsArchivio copy;
    ASSERT_EQ(copy.LoadArchive(Path("x.kzo").c_str(), options), 1);
    const std::string gone =
        copy.GetBlobPath(2, copy.GetRowSet("ZSYSBLOBS")->GetU64FieldByName("BlobID", 1, -1))
            .c_str();
    ASSERT_TRUE(std::filesystem::remove(gone));
    clsArchivio z;
    z.SetBlobFolder(options.blobFolder);
    ASSERT_EQ(z.Merge(Path("x.kzo").c_str(), ""), 1);
    EXPECT_EQ(std::string(z.GetLastError()),
              Path("x.kzo") + ": merged without: blob 2: its file " + gone + " is missing");
    EXPECT_EQ(BlobText(z, 1), "one");
    EXPECT_EQ(z.GetBlobFileName(2), "");
    EXPECT_EQ(z.SaveToKzo(Path("z.kzo").c_str(), 0, options.tableCode, false, false, false, ""), 1)
        << z.GetLastError();
}

// Merged blobs survive every way of saving: over the archive's own file (with a backup or
// not), as another file it adopts, as a copy it does not, and partially. The file written loads
// with every blob readable, and its next save succeeds; the archive merged into saves again after a
// copy.
TEST_F(Blobs, MergedBlobsReadBackAfterEverySavePath) {
    clsArchivio::clsLoadArchive options;
    options.blobFolder = dir_.string().c_str();
    options.tableCode = 0;
    const auto save = [&options](clsArchivio& archive, const std::string& path) {
        archive.SetBlobFolder(options.blobFolder);
        return archive.SaveToKzo(path.c_str(), 0, options.tableCode, false, false, false, "");
    };
    const auto keep = [&save, &options](const std::string& path, std::vector<const char*> blobs) {
        clsArchivio archive;
        archive.SetBlobFolder(options.blobFolder);
        for (const char* bytes : blobs) {
            clsTavrBlob blob{clsString(bytes)};
            ASSERT_GT(archive.SetBlob(&blob), 0);
        }
        ASSERT_EQ(save(archive, path), 1);
    };
    keep(Path("x.kzo"), {"one", "two"});

    struct Case {
        const char* name;
        std::function<int(clsArchivio&)> save;
        const char* written;             // the file the save writes
        std::vector<std::string> blobs;  // blobs 1, 2, 3 of the file written
    };
    const std::vector<std::string> all{"mine", "one", "two"};
    const Case cases[] = {
        {"its own file", [](clsArchivio& y) { return y.SaveToKzo(false, false); }, "y.kzo", all},
        {"its own file, the old one kept", [](clsArchivio& y) { return y.SaveToKzo(true, false); },
         "y.kzo", all},
        {"another file, adopted",
         [this](clsArchivio& y) { return y.SaveArchiveAs(Path("as.kzo").c_str()); }, "as.kzo", all},
        {"a copy", [this](clsArchivio& y) { return y.CopyToKzo(Path("copy.kzo").c_str(), false); },
         "copy.kzo", all},
        {"the changed rows alone",
         [&options, this](clsArchivio& y) {
             return y.SaveToKzo(Path("part.kzo").c_str(), 0, options.tableCode, false, false, true,
                                "");
         },
         "part.kzo", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keep(Path("y.kzo"), {"mine"});
        clsArchivio y;
        ASSERT_EQ(y.LoadArchive(Path("y.kzo").c_str(), options), 1);
        ASSERT_EQ(y.Merge(Path("x.kzo").c_str(), ""), 1) << y.GetLastError();
        ASSERT_EQ(c.save(y), 1) << y.GetLastError();
        EXPECT_EQ(y.SaveToKzo(false, false), 1) << y.GetLastError();
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path(c.written).c_str(), options), 1);
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(BlobText(loaded, id), c.blobs[static_cast<std::size_t>(id - 1)]) << id;
        EXPECT_EQ(save(loaded, Path("again.kzo")), 1) << loaded.GetLastError();
    }
}
