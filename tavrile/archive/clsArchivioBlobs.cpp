// clsArchivioBlobs.cpp
// Blobs and stored files. A blob is a ZSYSBLOBS row (idBlob, Type, FileName, CryptCode, BlobID)
// and a file of its own in the blob folder, named <archive code hex8>_<idBlob hex8>_<BlobID
// hex16>.blb (<archive code hex8>_<idBlob hex8>.blb for BlobID 0), holding the bytes as they
// are (CryptCode 0) or scrambled as hexadecimal text twice as long. Each store writes a file of
// a new BlobID, and a file goes only once no saved archive names it and no archive loaded from
// one holds it, so that what a saved archive names stays as it was saved; no two archive files
// name one file. Stored files are whole files copied into the Data text of ZSYSFILES rows under
// a key.
#include "tavrile/archive/clsArchivio.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/archive/clsBlobHolds.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::clsTavrBlob;

namespace {

constexpr const char* kBlobTable = "ZSYSBLOBS";
constexpr const char* kFileTable = "ZSYSFILES";

int CryptCode(const clsRowSet* blobs) {
    return blobs->GetIntFieldByName("CryptCode", clsRowSet::kCurrentRow, -1);
}

int BlobId(const clsRowSet* blobs, int row = clsRowSet::kCurrentRow) {
    return blobs->GetIntFieldByName("idBlob", row, -1);
}

// The version of the blob's file.
std::uint64_t FileVersion(const clsRowSet* blobs, int row = clsRowSet::kCurrentRow) {
    return blobs->GetU64FieldByName("BlobID", row, -1);
}

void SetFileVersion(clsRowSet* blobs, std::uint64_t version) {
    blobs->SetU64FieldByName("BlobID", version, clsRowSet::kCurrentRow, -1);
}

bool Exists(const clsString& path) {
    dorvbase::platform::FileStatus status;
    return dorvbase::platform::GetFileStatus(path.c_str(), status);
}

// Makes the live row of blob id current; its slot, or -1 when no live row holds the id. A
// deleted row keeps its id in its slot, but the blob is gone.
int FindLiveBlob(clsRowSet* blobs, int id) {
    int slot = blobs->FindRowByName("idBlob", id, false, true);
    while (slot >= 0 && blobs->GetDeleted(slot))
        slot = blobs->FindRowByName("idBlob", id, true, true);
    return slot;
}

// An empty file and an unreadable one both load as no byte; only the first can be opened.
bool Readable(const clsString& path) {
    std::FILE* f = dorvbase::platform::OpenFile(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The bytes of a text, letter case and all.
std::string_view Bytes(const clsString& text) {
    return {text.Buffer(), static_cast<std::size_t>(text.Length())};
}

bool SameBytes(const clsString& a, const clsString& b) {
    return Bytes(a) == Bytes(b);
}

// A hash of a stored file's key and name, their bytes as they are.
std::uint64_t StoredFileHash(const clsString& key, const clsString& name) {
    const std::hash<std::string_view> hash;
    return hash(Bytes(key)) * 0x9E3779B97F4A7C15u ^ hash(Bytes(name));
}

// Scrambled files are read in pieces of this many bytes (twice as many hexadecimal
// characters), so their text never lies whole in memory.
constexpr int kPieceBytes = 32 * 1024;

// Writes bytes.Encode(key) to the file at path through a temporary file, as ReplaceContent
// does, the hexadecimal text made piece by piece while the file is written. False, the file
// untouched, when a step fails.
bool WriteScrambled(const clsString& path, const clsString& bytes, const clsString& key) {
    const int n = bytes.Length();
    const std::uint32_t k = bytes.GetIntKey(key);
    const std::unique_ptr<char[]> work(new char[static_cast<std::size_t>(std::max(n, 1))]);
    dorvbase::KeyTextFirstPass(bytes.Buffer(), n, k, work.get());
    dorvbase::TavrileWalk walk = dorvbase::KeyTextSecondWalk(k);
    int done = 0;
    return dorvbase::clsFile::ReplaceContent(path, [&](char* piece, int capacity) {
        const int count = std::min(n - done, capacity / 2);
        dorvbase::TavrileCodificaHex(walk, work.get() + done, count, piece);
        done += count;
        return 2 * count;
    });
}

// data.LoadFromFile(path), then data.Decode(key), the hexadecimal text read and unscrambled
// piece by piece. False, no byte, when the file is missing, unreadable, too large for a
// string or shorter than it said; a file of fewer than two characters holds no byte.
bool ReadScrambled(const clsString& path, const clsString& key, clsString& data) {
    data.ClearExt(true, false);
    if (path.IsEmpty() || std::memchr(path.Buffer(), 0, path.Length()) != nullptr) return false;
    const dorvbase::FilePtr file(dorvbase::platform::OpenFile(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size < 0 || size > INT_MAX - 2 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    if (size < 2) return true;
    const int n = static_cast<int>(size / 2);  // an odd last character is dropped
    char* out = nullptr;
    std::unique_ptr<char[]> piece;
    try {
        out = data.ChangeLength(n, false);
        piece.reset(new char[2 * kPieceBytes]);
    } catch (const std::bad_alloc&) {
        data.ClearExt(true, false);
        return false;
    }
    const std::uint32_t k = data.GetIntKey(key);
    dorvbase::TavrileWalk walk = dorvbase::KeyTextSecondWalk(k);
    for (int done = 0; done < n;) {
        const int count = std::min(n - done, kPieceBytes);
        const auto chars = static_cast<std::size_t>(2 * count);
        if (std::fread(piece.get(), 1, chars, file.get()) != chars) {
            data.ClearExt(true, false);
            return false;
        }
        dorvbase::TavrileDecodificaHex(walk, piece.get(), count, out + done);
        done += count;
    }
    dorvbase::KeyTextLastPass(out, n, k);
    return true;
}

// Makes to, a name no file has, hold the bytes of the blob file from: a second name (a hard
// link), else a copy written through a temporary file as a store writes; an empty file for a
// file that reads as no byte (a pipe, a device). False, no file made, when from is missing or
// neither works: why (missing, or cannot be read) in why.
bool LinkOrCopy(const clsString& from, const clsString& to, const char*& why) {
    why = "is missing";
    if (!Exists(from)) return false;
    why = "cannot be read";
    if (dorvbase::clsFile::IsNotRegularFile(from))
        return dorvbase::clsFile::ReplaceContent(to, clsString());
    if (dorvbase::platform::MakeHardLink(from.c_str(), to.c_str())) return true;
    const dorvbase::FilePtr source(dorvbase::platform::OpenFile(from.c_str(), "rb"));
    if (!source) return false;
    return dorvbase::clsFile::ReplaceContent(to, [&](char* piece, int capacity) {
        const std::size_t count =
            std::fread(piece, 1, static_cast<std::size_t>(capacity), source.get());
        return std::ferror(source.get()) ? -1 : static_cast<int>(count);
    });
}

}  // namespace

// ---------------------------------------------------------------- blob files

clsString clsArchivio::GetBlobPath(int id) const {
    return GetBlobPath(id, 0);
}

clsString clsArchivio::GetBlobPath(int id, std::uint64_t version) const {
    clsString name;
    name.SetIntHex(id, false, 8);
    name = archiveCodeText_ + "_" + name;
    if (version != 0) name += "_" + clsString(version, 16, 16);
    return clsString::MergePaths(blobFolder_, name + ".blb");
}

// The caller's blob keeps its bytes: a scrambled copy goes to the file.
bool clsArchivio::StoreBlob(clsRowSet* blobs, clsTavrBlob* blob) {
    if (!blobs || !blob) return false;
    const int code = CryptCode(blobs);
    const clsString path = GetBlobPath(blob->GetId(), FileVersion(blobs));
    if (code == 0) return dorvbase::clsFile::ReplaceContent(path, blob->Data());
    return WriteScrambled(path, blob->Data(), clsString(code, 0) + blobKey_);
}

// A pipe or a device in the file's place reads as no byte, never waiting for a writer. A file
// that is gone (another archive's save removed it) is no blob: never empty bytes.
bool clsArchivio::ExtractBlob(clsRowSet* blobs, clsTavrBlob* blob, clsString& data) {
    if (!blobs || !blob) return false;
    const int code = CryptCode(blobs);
    const clsString path = GetBlobPath(blob->GetId(), FileVersion(blobs));
    // LoadFromFile opens no pipe: the status is asked only when it gives no byte.
    if (code == 0 && data.LoadFromFile(path) > 0) return true;
    dorvbase::platform::FileStatus status;
    const bool there = dorvbase::platform::GetFileStatus(path.c_str(), status);
    if (there && !status.isRegular) {
        data.ClearExt(true, false);
        return true;
    }
    const bool read =
        there && (code == 0 ? status.size == 0 && Readable(path)
                            : ReadScrambled(path, clsString(code, 0) + blobKey_, data));
    if (read) return true;
    data.ClearExt(true, false);
    lastError_ = "blob " + clsString(blob->GetId(), 0) + ": its file " + path +
                 (there ? " cannot be read" : " is missing");
    return false;
}

bool clsArchivio::RemoveBlob(clsRowSet* blobs) {
    if (!blobs) return false;
    const clsString path = GetBlobPath(BlobId(blobs), FileVersion(blobs));
    if (!blobs->DeleteRow(blobs->GetCurrentRow())) return false;
    DropBlobFile(path.c_str());
    return true;
}

// ---------------------------------------------------------------- which files go when

// Every table of the main index with the columns of ZSYSBLOBS counts: ZSYSBLOBS moved to the
// trash still names its files.
bool clsArchivio::VisitBlobRows(const std::function<bool(const clsRowSet*)>& saved,
                                bool modifiedOnly,
                                const std::function<bool(clsRowSet&, int)>& visit) {
    if (!mainUser_) return true;
    const dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        clsRowSet* table = index.GetItem(i);
        if (!table || table->GetLocalFieldColumn("idBlob") < 0 ||
            table->GetLocalFieldColumn("BlobID") < 0 || (saved && !saved(table)))
            continue;
        for (int slot = 0; slot < table->GetRowsCount(); ++slot)
            if (!table->GetDeleted(slot) && !table->GetTemporary(slot) &&
                (!modifiedOnly || table->GetModified(slot)) && !visit(*table, slot))
                return false;
    }
    return true;
}

std::set<std::string> clsArchivio::NamedBlobFiles() {
    std::set<std::string> named;
    VisitBlobRows(nullptr, false, [&](clsRowSet& table, int slot) {
        named.insert(GetBlobPath(BlobId(&table, slot), FileVersion(&table, slot)).c_str());
        return true;
    });
    return named;
}

clsString clsArchivio::MissingBlobFile(const std::function<bool(const clsRowSet*)>& saved,
                                       bool modifiedOnly) {
    clsString missing;
    VisitBlobRows(saved, modifiedOnly, [&](clsRowSet& table, int slot) {
        const int id = BlobId(&table, slot);
        const clsString path = GetBlobPath(id, FileVersion(&table, slot));
        if (Exists(path)) return true;
        missing = "blob " + clsString(id, 0) + ": its file " + path + " is missing";
        return false;
    });
    return missing;
}

// 64 bits from the system's random source: two archives loaded from one file, in one process
// or in two, never draw the same name for their changes.
std::uint64_t clsArchivio::NewBlobVersion(int id) const {
    std::random_device device;
    for (;;) {
        const std::uint64_t version = (static_cast<std::uint64_t>(device()) << 32) | device();
        if (version != 0 && !Exists(GetBlobPath(id, version))) return version;
    }
}

// A file that cannot be removed is tried again by the next save or the end of the archive.
void clsArchivio::DropBlobFile(const std::string& path) {
    const auto unsaved = unsavedBlobFiles_.find(path);
    if (unsaved == unsavedBlobFiles_.end()) return;
    if (dorvbase::RemoveFile(path.c_str()) || !Exists(path.c_str()))
        unsavedBlobFiles_.erase(unsaved);
}

bool clsArchivio::NewBlobVersionsFor(const std::function<bool(const clsRowSet*)>& saved,
                                     bool modifiedOnly, bool keepUnsaved,
                                     std::vector<BlobVersionChange>& changes) {
    return VisitBlobRows(saved, modifiedOnly, [&](clsRowSet& table, int slot) {
        const int id = BlobId(&table, slot);
        const std::uint64_t version = FileVersion(&table, slot);
        const std::string path = GetBlobPath(id, version).c_str();
        const bool kept = keepUnsaved && unsavedBlobFiles_.count(path) != 0;
        const std::uint64_t newVersion = kept ? version : NewBlobVersion(id);
        const clsString newPath = GetBlobPath(id, newVersion);
        const char* why = "is missing";
        if (kept ? !Exists(path.c_str()) : !LinkOrCopy(path.c_str(), newPath, why)) {
            UndoBlobVersions(changes, true, true);
            changes.clear();
            lastError_ = "blob " + clsString(id, 0) + ": its file " + path.c_str() + " " + why;
            return false;
        }
        if (kept) return true;
        unsavedBlobFiles_.insert(newPath.c_str());
        changes.push_back({&table, slot, version, table.GetModified(slot)});
        table.SetU64FieldByName("BlobID", newVersion, slot, -1);
        return true;
    });
}

void clsArchivio::UndoBlobVersions(const std::vector<BlobVersionChange>& changes, bool versions,
                                   bool dropFiles) {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (versions) {
            const std::string made = GetBlobPath(BlobId(change->table, change->slot),
                                                 FileVersion(change->table, change->slot))
                                         .c_str();
            change->table->SetU64FieldByName("BlobID", change->version, change->slot, -1);
            if (dropFiles)
                DropBlobFile(made);
            else
                unsavedBlobFiles_.erase(made);
        }
        if (!change->modified) change->table->ResetModified(change->slot);
    }
}

void clsArchivio::SettleBlobFiles(bool ownFile, bool adopted) {
    if (!ownFile && !adopted) return;  // a copy's files are its own
    const std::set<std::string> named = NamedBlobFiles();
    clsBlobHolds& holds = clsBlobHolds::OfProcess();
    if (ownFile) {
        // Every known file the new archive does not name is given up (gone once no other
        // archive loaded from the file holds it); the named ones are its own.
        for (const std::string& file : unsavedBlobFiles_) holds.Hold(file);
        savedBlobFiles_.merge(unsavedBlobFiles_);
        unsavedBlobFiles_.clear();
        for (auto file = savedBlobFiles_.begin(); file != savedBlobFiles_.end();) {
            const bool gone = named.count(*file) == 0 && holds.GiveUp(*file);
            file = gone ? savedBlobFiles_.erase(file) : std::next(file);
        }
        return;
    }
    // The adopted file's own are those no other file names; the old file keeps its own.
    std::set<std::string> own;
    for (const std::string& file : named)
        if (unsavedBlobFiles_.erase(file) != 0) own.insert(file);
    HoldSavedBlobFiles(std::move(own));
}

void clsArchivio::HoldSavedBlobFiles(std::set<std::string> files) {
    clsBlobHolds& holds = clsBlobHolds::OfProcess();
    for (const std::string& file : files) holds.Hold(file);
    for (const std::string& file : savedBlobFiles_) holds.Release(file);
    savedBlobFiles_ = std::move(files);
}

void clsArchivio::ForgetBlobFiles() {
    for (const std::string& file : unsavedBlobFiles_) dorvbase::RemoveFile(file.c_str());
    unsavedBlobFiles_.clear();
    HoldSavedBlobFiles({});
}

// ---------------------------------------------------------------- blobs of a merge

std::map<std::uint64_t, std::string> clsArchivio::BringBlobFiles(
    clsArchivio& file, const std::function<bool(const clsRowSet*)>& merged, clsString& leftOut) {
    std::map<std::uint64_t, std::string> brought;
    file.VisitBlobRows(merged, false, [&](clsRowSet& table, int slot) {
        const int id = BlobId(&table, slot);
        const clsString from = file.GetBlobPath(id, FileVersion(&table, slot));
        const std::uint64_t version = NewBlobVersion(id);
        const clsString to = GetBlobPath(id, version);
        const char* why = "is missing";
        if (!LinkOrCopy(from, to, why)) {
            leftOut += (leftOut.IsEmpty() ? "" : "; ") + clsString("blob ") + clsString(id, 0) +
                       ": its file " + from + " " + why;
            table.DeleteTheRow(slot);
            return true;
        }
        unsavedBlobFiles_.insert(to.c_str());
        brought.emplace(version, to.c_str());
        table.SetU64FieldByName("BlobID", version, slot, -1);
        return true;
    });
    return brought;
}

void clsArchivio::SettleBroughtBlobFiles(const std::vector<clsRowSet*>& tables,
                                         const std::map<std::uint64_t, std::string>& brought,
                                         clsString& leftOut) {
    std::set<std::string> named;
    for (clsRowSet* table : tables) {
        if (table->GetLocalFieldColumn("idBlob") < 0 || table->GetLocalFieldColumn("BlobID") < 0)
            continue;
        for (int slot = 0; slot < table->GetRowsCount(); ++slot) {
            const auto file = brought.find(FileVersion(table, slot));
            if (table->GetDeleted(slot) || file == brought.end()) continue;
            // A row the merge numbered anew takes the file under its number.
            const int id = BlobId(table, slot);
            const std::uint64_t version = file->first;
            const std::string path = GetBlobPath(id, version).c_str();
            if (path == file->second) {
                named.insert(path);
                continue;
            }
            const std::uint64_t renamed = NewBlobVersion(id);
            const clsString to = GetBlobPath(id, renamed);
            const char* why = "is missing";
            if (!LinkOrCopy(file->second.c_str(), to, why)) {
                leftOut += (leftOut.IsEmpty() ? "" : "; ") + clsString("blob ") + clsString(id, 0) +
                           ": its file " + file->second.c_str() + " " + why;
                table->DeleteTheRow(slot);
                continue;
            }
            unsavedBlobFiles_.insert(to.c_str());
            table->SetU64FieldByName("BlobID", renamed, slot, -1);
        }
    }
    for (const auto& [version, path] : brought)
        if (named.count(path) == 0) DropBlobFile(path);
}

// ---------------------------------------------------------------- blobs by id

int clsArchivio::SetBlob(clsTavrBlob* blob) {
    // The blob's row: the one with its id, or a new one.
    clsRowSet* table = SystemTable(kBlobTable);
    if (!table || !blob) return 0;
    int added = -1;  // the slot of a row made for the blob
    if (blob->GetId() <= 0 || FindLiveBlob(table, blob->GetId()) < 0) {
        added = table->GetNewDataRow(false);
        if (added < 0) return 0;
    }
    // The row as it was, for the row and the file to update.
    const int previousId = blob->GetId();
    const int previousType = table->GetIntFieldByName("Type", clsRowSet::kCurrentRow, -1);
    const clsString previousName =
        table->GetTextFieldByName("FileName", clsRowSet::kCurrentRow, -1);
    const std::uint64_t previousVersion = FileVersion(table);
    const int id = BlobId(table);
    blob->SetId(id);
    table->SetIntFieldByName("Type", blob->GetType(), clsRowSet::kCurrentRow, -1);
    table->SetTextFieldByName("FileName", blob->GetFileName(), clsRowSet::kCurrentRow, -1);
    // The bytes in a file of a new version; the one it replaces stays for a saved archive.
    // A table without BlobID keeps version 0, whose file is written over.
    SetFileVersion(table, NewBlobVersion(id));
    const std::uint64_t version = FileVersion(table);
    if (StoreBlob(table, blob)) {
        if (version == 0) return id;
        unsavedBlobFiles_.insert(GetBlobPath(id, version).c_str());
        if (added < 0) DropBlobFile(GetBlobPath(id, previousVersion).c_str());
        return id;
    }
    // A file not written leaves the blob's row as it was, and no new row.
    if (added >= 0) {
        table->DeleteTheRow(added);
    } else {
        table->SetIntFieldByName("Type", previousType, clsRowSet::kCurrentRow, -1);
        table->SetTextFieldByName("FileName", previousName, clsRowSet::kCurrentRow, -1);
        SetFileVersion(table, previousVersion);
    }
    blob->SetId(previousId);
    return 0;
}

int clsArchivio::AddBlobFile(const clsString& path) {
    auto blob = std::make_unique<clsTavrBlob>();
    if (!path.IsEmpty() && !blob->LoadFromFile(path)) return 0;
    return SetBlob(blob.get());
}

clsTavrBlob* clsArchivio::GetBlob(int id) {
    clsRowSet* table = SystemTable(kBlobTable);
    if (!table || FindLiveBlob(table, id) < 0) return nullptr;
    auto blob = std::make_unique<clsTavrBlob>();
    blob->SetId(id);
    blob->SetType(table->GetIntFieldByName("Type", clsRowSet::kCurrentRow, -1));
    blob->SetFileName(table->GetTextFieldByName("FileName", clsRowSet::kCurrentRow, -1));
    clsString data;
    if (!ExtractBlob(table, blob.get(), data)) return nullptr;
    blob->SwapData(data);
    return blob.release();
}

clsString clsArchivio::GetBlobFileName(int id) {
    clsRowSet* table = SystemTable(kBlobTable);
    if (!table || FindLiveBlob(table, id) < 0) return clsString();
    return table->GetTextFieldByName("FileName", clsRowSet::kCurrentRow, -1);
}

int clsArchivio::DeleteBlob(int id) {
    clsRowSet* table = SystemTable(kBlobTable);
    if (!table || FindLiveBlob(table, id) < 0) return 0;
    RemoveBlob(table);
    return 1;
}

// ---------------------------------------------------------------- stored files

int clsArchivio::LoadFiles(const clsString& folder, const clsString& pattern, const clsString& key,
                           bool recursive) {
    clsString notStored;
    StoreFiles(folder, pattern, key, recursive, notStored);
    if (!notStored.IsEmpty()) lastError_ = "LoadFiles: not stored: " + notStored;
    return 1;
}

void clsArchivio::StoreFiles(const clsString& folder, const clsString& pattern,
                             const clsString& key, bool recursive, clsString& notStored) {
    // This folder's files, each listed line printed.
    dorvbase::clsCollection<dorvbase::clsFile> files;
    dorvbase::clsFile::ListFiles(folder, pattern, files, dorvbase::clsFile::lfFiles, true, false);
    // Each file a line of the file table, under its name as the listing gives it; one that
    // cannot be is told.
    clsRowSet* table = SystemTable(kFileTable);
    const auto tell = [&notStored](const clsString& path, const clsString& why) {
        notStored += (notStored.IsEmpty() ? "" : "; ") + path + ": " + why;
    };
    for (int i = 0; table && i < files.Count(); ++i) {
        const dorvbase::clsFile* file = files.GetItem(i);
        if (!file) continue;
        const clsString path = file->GetPath();
        // The row text reader refuses longer texts: one would lose the rest of the table.
        const clsString tooLong = "longer than " + clsString(clsString::kMaxStoredLength, 0) +
                                  " bytes, which no load reads";
        if (file->GetSize() > clsString::kMaxStoredLength) {
            tell(path, tooLong);
            continue;
        }
        clsString content;
        if (content.LoadFromFile(path) == 0 && (file->GetSize() != 0 || !Readable(path))) {
            tell(path, "cannot be read");
            continue;
        }
        if (content.Length() > clsString::kMaxStoredLength) {
            tell(path, tooLong);
            continue;
        }
        if (table->GetNewDataRow(false) < 0) {
            tell(path, "no row for it");
            continue;
        }
        table->SetTextFieldByName("Key", key, clsRowSet::kCurrentRow, -1);
        table->SetTextFieldByName("Name", file->GetName(), clsRowSet::kCurrentRow, -1);
        table->SetTextFieldByName("Source", path, clsRowSet::kCurrentRow, -1);
        table->SetTextFieldByName("Data", content, clsRowSet::kCurrentRow, -1);
        table->SetIntFieldByName("Size", content.Length(), clsRowSet::kCurrentRow, -1);
    }
    // The subfolders, listed and printed in turn, each walked completely before the next;
    // a link to a folder is printed but not entered, so no link leads the walk in a circle.
    if (!recursive) return;
    dorvbase::clsCollection<dorvbase::clsFile> folders;
    dorvbase::clsFile::ListFiles(folder, clsString(), folders, dorvbase::clsFile::lfFolders, true,
                                 false);
    for (int i = 0; i < folders.Count(); ++i) {
        const dorvbase::clsFile* sub = folders.GetItem(i);
        if (!sub) continue;
        const clsString path = sub->GetPath();
        dorvbase::platform::FileStatus status;
        if (!dorvbase::platform::GetFileStatus(path.c_str(), status) || status.isLink) continue;
        StoreFiles(path, pattern, key, true, notStored);
    }
}

int clsArchivio::ExtractFileData(const clsString& key, const clsString& name, clsString& data) {
    const clsRowSet* files = SystemTable(kFileTable);
    const int column = files ? files->GetLocalFieldColumn("Data") : -1;
    const int slot = column >= 0 ? StoredFileSlot(*files, key, name) : -1;
    if (slot < 0) return 0;
    data = files->GetTextFieldByColumn(column, slot, -1);
    return 1;
}

int clsArchivio::StoredFileSlot(const clsRowSet& files, const clsString& key,
                                const clsString& name) {
    const int keyColumn = files.GetLocalFieldColumn("Key");
    const int nameColumn = files.GetLocalFieldColumn("Name");
    if (keyColumn < 0 || nameColumn < 0) return -1;
    const auto text = [&files](int column, int slot) {
        return files.GetTextFieldByColumn(column, slot, -1);
    };
    // The index, made again when the table changed since it was made.
    StoredFileIndex& index = storedFiles_;
    if (index.table != &files || index.tableId != files.GetIdObj() ||
        index.changes != files.GetChanges() || index.keyColumn != keyColumn ||
        index.nameColumn != nameColumn) {
        index.table = &files;
        index.tableId = files.GetIdObj();
        index.changes = files.GetChanges();
        index.keyColumn = keyColumn;
        index.nameColumn = nameColumn;
        index.slots.clear();
        index.slots.reserve(static_cast<std::size_t>(files.GetRowsCount()));
        for (int slot = 0; slot < files.GetRowsCount(); ++slot)
            if (!files.GetDeleted(slot))
                index.slots.emplace(StoredFileHash(text(keyColumn, slot), text(nameColumn, slot)),
                                    slot);
    }
    // The first slot whose texts are those asked for.
    int found = -1;
    const auto [first, last] = index.slots.equal_range(StoredFileHash(key, name));
    for (auto entry = first; entry != last; ++entry) {
        const int slot = entry->second;
        if ((found < 0 || slot < found) && SameBytes(text(keyColumn, slot), key) &&
            SameBytes(text(nameColumn, slot), name))
            found = slot;
    }
    return found;
}

}  // namespace tavrile
