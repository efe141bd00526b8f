// clsArchivioFile.cpp
// The archive file: writing the archive record, the atomic save by path with its backups,
// loading with the damage checks, and the operations built on them (New, CopyToKzo, Compare).
//
// The archive record; every int is a SmartSaveInt code (1 to 5 bytes):
//   #   field               content
//   1   magic               kMagic (BB C5 A8 8D 01)
//   2   format version      kFormatVersion when saved by path
//   3   user release
//   4   incremental release the archive's plus 1 for a full save, as it is for a partial one
//   5   archive code        unsigned
//   6   deleted count n
//   7   n deleted ids       0xFFFFFFFF for an id the list cannot give; skipped by the reader
//   8   legacy int          only for versions up to 9: 0, read and dropped
//   9   table count t
//   10  scrambled flag      1 when the table scrambling code is not 0
//   11  t table entries     a table record (clsRowSetRecord.cpp) or the skip marker alone
//   12  end marker          kEndOfArchive (80 88 DD 9B 03)
#include "tavrile/archive/clsArchivio.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::SmartReadInt;
using dorvbase::SmartSaveInt;
using dorvbase::platform::FileIdentity;

namespace {

constexpr int kMagic = 0x11AA22BB;
constexpr int kEndOfArchive = 0x33774400;
constexpr int kLastLegacyIntVersion = 9;  // up to here the header holds one more int
constexpr unsigned int kUnreadableId = 0xFFFFFFFFu;
constexpr int kNotAnArchive = 7;
constexpr std::size_t kFileBuffer = 1 << 20;  // stdio buffer of the files the archive opens

// Folders of the save by folder; 0, 1 (Tables) and 4 (System) are written whole.
constexpr int kFolderUser = 2;
constexpr int kFolderApplication = 3;
constexpr int kFolderCopy = 5;

// The table record code of an int scrambling code: its 32 bits, unsigned.
std::uint64_t RecordCode(int code) {
    return static_cast<unsigned int>(code);
}

// What a load names in GetLastError: the path, or the open file it was given.
clsString PathOrOpenFile(const clsString& path) {
    return path.IsEmpty() ? clsString("the open file") : path;
}

bool Exists(const clsString& path) {
    dorvbase::platform::FileStatus status;
    return dorvbase::platform::GetFileStatus(path.c_str(), status);
}

// The folder of path; "." for a bare name.
clsString FolderOf(const clsString& path) {
    clsString folder = path.GetPath('/');
    if (folder.IsEmpty()) return path.GetFirst() == '/' ? clsString("/") : clsString(".");
    return folder;
}

// The backup name of path for release: its file name's extension replaced by
// ".~<release>_<n>" for the first n that names no file, in the same folder; a long name is cut
// so that the backup's fits the limit of a name.
clsString BackupName(const clsString& path, int release) {
    const clsString folder = FolderOf(path);
    const clsString stem = path.GetFileName(false);
    for (int n = 1;; ++n) {
        const clsString suffix = ".~" + clsString(release, 0) + "_" + clsString(n, 0);
        const clsString name = clsString::MergePaths(
            folder,
            dorvbase::clsFile::CutName(stem, dorvbase::clsFile::kMaxNameBytes - suffix.Length()) +
                suffix);
        if (!Exists(name)) return name;
    }
}

// Gives the file at path a second name (a hard link, else a copy); false when neither works.
bool KeepBackup(const clsString& path, int release) {
    const clsString backup = BackupName(path, release);
    return dorvbase::platform::MakeHardLink(path.c_str(), backup.c_str()) ||
           dorvbase::clsFile::Copy(path, backup);
}

// Replaces the file at path by what write() puts into a new file, as
// dorvbase::clsFile::ReplaceContent does (a kill at any moment leaves the old or the new file
// whole there, and at worst a temporary file that the next save to path removes); an existing
// file is replaced only when stillOld(its resolved path) and, with backupRelease >= 0, once it
// keeps a backup name.
bool ReplaceAtomically(const clsString& path, int backupRelease,
                       const std::function<bool(std::FILE*)>& write,
                       const std::function<bool(const clsString&)>& stillOld) {
    return dorvbase::clsFile::ReplaceContent(
        path,
        [&](std::FILE* f) {
            std::setvbuf(f, nullptr, _IOFBF, kFileBuffer);
            return write(f);
        },
        [&](const clsString& target) {
            return stillOld(target) && (backupRelease < 0 || KeepBackup(target, backupRelease));
        });
}

// The identity of the file at path; none when there is none (or it cannot be read).
std::optional<FileIdentity> IdentityAt(const clsString& path) {
    FileIdentity identity;
    if (!dorvbase::platform::GetFileIdentity(path.c_str(), identity)) return std::nullopt;
    return identity;
}

// names := the comma list tables, each name a key; empty for every table.
void SelectTables(const clsString& tables, dorvbase::clsStrings& names) {
    if (!tables.IsEmpty())
        names.SetText(tables, ',', dorvbase::clsStrings::ssValueAsKey, false, false, false, 0,
                      false, false);
}

// The rows of table that a save writes: neither deleted nor temporary (an empty slot reads as
// both).
int LiveRows(const clsRowSet& table) {
    int count = 0;
    for (int slot = 0; slot < table.GetRowsCount(); ++slot)
        if (!table.GetDeleted(slot) && !table.GetTemporary(slot)) ++count;
    return count;
}

// A seven-bit int of the header; false when the file ended or failed inside it.
[[nodiscard]] bool ReadHeaderInt(std::FILE* file, int& value) {
    value = SmartReadInt(file);
    return !std::feof(file) && !std::ferror(file);
}

}  // namespace

// ---------------------------------------------------------------- writing

int clsArchivio::SaveToKzo(std::FILE* file, int, int, bool, bool byFolder, bool partial,
                           const clsString& tables) {
    if (!file) return 0;
    // The caller's file has no temporary beside it: a text no load reads, or a blob whose file
    // is gone, fails the save first.
    dorvbase::clsStrings names;
    SelectTables(tables, names);
    clsString refused = OverlongText(byFolder, partial, tables);
    if (refused.IsEmpty())
        refused = MissingBlobFile(
            [&](const clsRowSet* table) {
                return PartSaved(table, byFolder, names) == SavedPart::kRows;
            },
            partial);
    if (!refused.IsEmpty()) {
        lastError_ = refused;
        return 0;
    }
    return WriteArchiveRecord(file, byFolder, partial, partial, tables);
}

clsString clsArchivio::OverlongText(bool byFolder, bool modifiedRowsOnly,
                                    const clsString& tables) const {
    if (!mainUser_) return clsString();
    dorvbase::clsStrings names;
    SelectTables(tables, names);
    const dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        const SavedPart part = PartSaved(table, byFolder, names);
        if (part != SavedPart::kStructure && part != SavedPart::kRows) continue;
        clsString overlong = table->OverlongText(part == SavedPart::kStructure, modifiedRowsOnly);
        if (!overlong.IsEmpty()) return overlong;
    }
    return clsString();
}

clsArchivio::SavedPart clsArchivio::PartSaved(const clsRowSet* table, bool byFolder,
                                              const dorvbase::clsStrings& names) const {
    if (!table || (table->GetOwnerArchive() && table->GetOwnerArchive() != this))
        return SavedPart::kNothing;
    if (byFolder) {
        const int folder = table->GetFolderId();
        if (folder == kFolderUser || folder == kFolderCopy) return SavedPart::kSkipMarker;
        if (folder == kFolderApplication || folder > kFolderCopy || folder < 0)
            return SavedPart::kStructure;
        return SavedPart::kRows;
    }
    if (names.Count() > 0 && names.Search(table->GetTableName()) < 0) return SavedPart::kSkipMarker;
    return SavedPart::kRows;
}

int clsArchivio::WriteArchiveRecord(std::FILE* file, bool byFolder, bool partial,
                                    bool modifiedRowsOnly, const clsString& tables) {
    if (!file || !mainUser_) return 0;
    dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    // The tables asked for, when not all.
    dorvbase::clsStrings names;
    SelectTables(tables, names);
    // Fields 1 to 10.
    int count = 0;
    for (int i = 0; i < index.Count(); ++i)
        if (PartSaved(index.GetItem(i), byFolder, names) != SavedPart::kNothing) ++count;
    SmartSaveInt(file, kMagic);
    SmartSaveInt(file, version_);
    SmartSaveInt(file, userRelease_);
    SmartSaveInt(file, incrementalRelease_ + (partial ? 0 : 1));
    SmartSaveInt(file, static_cast<int>(archiveCode_));
    SmartSaveInt(file, deleted_.Next());
    for (int i = 0; i < deleted_.Next(); ++i) {
        const unsigned int* id = deleted_.GetAt(i);
        SmartSaveInt(file, static_cast<int>(id ? *id : kUnreadableId));
    }
    if (version_ <= kLastLegacyIntVersion) SmartSaveInt(file, 0);
    SmartSaveInt(file, count);
    SmartSaveInt(file, tableCode_ != 0 ? 1 : 0);
    // Field 11: the tables; one not asked for is written as the skip marker alone.
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        const SavedPart part = PartSaved(table, byFolder, names);
        if (part == SavedPart::kNothing) continue;
        if (part == SavedPart::kSkipMarker) {
            SmartSaveInt(file, clsRowSet::kSkipMarker);
        } else if (!table->SaveToKzo(file, RecordCode(tableCode_), part == SavedPart::kStructure,
                                     modifiedRowsOnly)) {
            return 0;
        }
    }
    // Field 12.
    SmartSaveInt(file, kEndOfArchive);
    return std::ferror(file) == 0 ? 1 : 0;
}

int clsArchivio::SaveToKzo(const clsString& path, int userRelease, int tableCode, bool backup,
                           bool byFolder, bool partial, const clsString& tables) {
    return SaveByPath(path, userRelease, tableCode, backup, byFolder, partial, tables, true);
}

int clsArchivio::SaveByPath(const clsString& path, int userRelease, int tableCode, bool backup,
                            bool byFolder, bool partial, const clsString& tables, bool adopt) {
    // What a save sets before it writes, put back when it fails: a failed save changes nothing.
    const int oldVersion = version_;
    const int oldTableCode = tableCode_;
    const int oldScrambled = tablesScrambled_;
    const int oldRelease = userRelease_;
    std::vector<BlobVersionChange> changes;
    const auto failed = [&] {
        UndoBlobVersions(changes, true, true);
        version_ = oldVersion;
        tableCode_ = oldTableCode;
        tablesScrambled_ = oldScrambled;
        userRelease_ = oldRelease;
        return 0;
    };
    try {
        // A save over the archive's own file writes every table and every row: the file is
        // the archive, and a partial save or a selection of tables would leave out what
        // nothing merges back. The same file is the same device and inode (links followed);
        // the very same text names it too before it exists.
        const bool ownFile =
            !path_.IsEmpty() && (path.IsEmpty() || std::strcmp(path.c_str(), path_.c_str()) == 0 ||
                                 dorvbase::platform::SameFile(path.c_str(), path_.c_str()));
        const bool modifiedRowsOnly = partial && !ownFile;
        const bool selectByFolder = byFolder && !ownFile;
        const clsString selection = ownFile ? clsString() : tables;
        const clsString target = path.IsEmpty() ? path_ : path;
        if (target.IsEmpty()) return 0;
        // Step 1. The own file as this archive knows it: another save (of another archive
        // loaded from it) has its blob files and rows, which this one would destroy. A file
        // that is gone names nothing: the save makes it again.
        const std::optional<FileIdentity> present = IdentityAt(target);
        if (ownFile && present && present != fileIdentity_) {
            lastError_ = target + ": changed by another save since this archive loaded or saved it";
            return 0;
        }
        version_ = kFormatVersion;
        tableCode_ = tableCode;
        tablesScrambled_ = tableCode != 0 ? 1 : 0;
        if (adopt && !path.IsEmpty()) userRelease_ = userRelease;
        // Step 2. Another archive file, and the own file when its old self stays as a backup
        // that keeps the blob files it names, names blob files of its own, made before it is
        // written; the rows of the file the archive holds afterwards keep them.
        const bool keepsOld = ownFile && backup && present.has_value();
        const bool holdsFile = adopt || ownFile;
        if (!ownFile || keepsOld) {
            dorvbase::clsStrings names;
            SelectTables(selection, names);
            const auto saved = [&](const clsRowSet* table) {
                return PartSaved(table, selectByFolder, names) == SavedPart::kRows;
            };
            if (!NewBlobVersionsFor(saved, modifiedRowsOnly, holdsFile, changes)) {
                lastError_ = target + ": not saved: " + lastError_;
                return failed();
            }
        }
        // Step 3. The record, written to a temporary file that replaces the old one, which
        // must still be the file checked in step 1.
        bool saved = false;
        try {
            saved = ReplaceAtomically(
                target, backup ? incrementalRelease_ : -1,
                [&](std::FILE* f) {
                    return WriteArchiveRecord(f, selectByFolder, partial, modifiedRowsOnly,
                                              selection) != 0;
                },
                [&](const clsString& old) { return !ownFile || IdentityAt(old) == present; });
        } catch (...) {  // a failed save
        }
        if (!saved) {
            // Why, when the file tells it: a text no load reads (written up to there into the
            // temporary file only), or a file another save replaced meanwhile.
            const clsString overlong = OverlongText(selectByFolder, modifiedRowsOnly, selection);
            if (!overlong.IsEmpty())
                lastError_ = target + ": not saved: " + overlong;
            else if (ownFile && IdentityAt(target) != present)
                lastError_ =
                    target + ": changed by another save since this archive loaded or saved it";
            return failed();
        }
        // Step 4. The archive holds the new file: the rows keep their new versions (a copy's
        // rows take their own back), and only now a blob file no file names goes.
        UndoBlobVersions(changes, !holdsFile, false);
        changes.clear();
        if (adopt && !path.IsEmpty()) path_ = path;
        if (holdsFile) fileIdentity_ = IdentityAt(path_);
        if (partial) modified_ = false;
        SettleBlobFiles(ownFile && !keepsOld, holdsFile);
        return 1;
    } catch (...) {
        return failed();
    }
}

int clsArchivio::SaveToKzo(bool backup, bool partial) {
    if (path_.IsEmpty()) return 0;
    return SaveToKzo(path_, userRelease_, tableCode_, backup, false, partial, clsString());
}

int clsArchivio::SaveArchiveAs(const clsString& path) {
    return SaveToKzo(path, userRelease_, tableCode_, true, false, false, clsString());
}

int clsArchivio::CopyToKzo(const clsString& path, bool partial) {
    const bool oldModified = modified_;
    const int result =
        SaveByPath(path, userRelease_, tableCode_, true, false, partial, clsString(), false);
    modified_ = oldModified;
    return result;
}

bool clsArchivio::New(const clsString& path, const clsString& blobFolder, int tableCode,
                      bool backup) {
    ClearArchive();
    tableCode_ = tableCode;
    tablesScrambled_ = 1;
    blobFolder_ = blobFolder;
    CreateSystemTables();
    return SaveToKzo(path, kFormatVersion, tableCode, backup, false, false, clsString()) > 0;
}

int clsArchivio::SaveToText(const clsString&) {
    return 0;
}

// ---------------------------------------------------------------- loading

int clsArchivio::LoadArchive(const clsString& path) {
    return LoadArchive(path, clsLoadArchive());
}

int clsArchivio::LoadArchiveLuglio2003(const clsString&, int, bool, int) {
    return kNotAnArchive;
}

int clsArchivio::LoadArchive(const clsString& path, const clsLoadArchive& options) {
    // The path may be our own path_, which the reset below empties.
    const clsString givenPath = path;
    std::optional<FileIdentity> loadedIdentity;  // of the file read, when there is one
    try {
        // Clears the users and their tables.
        Initialize();
        // A path or an open file replaces what the archive held.
        if (!givenPath.IsEmpty() || options.file) {
            blobFolder_ = options.blobFolder;
            ClearArchive();
            deleted_.Clear();
            tableCode_ = options.tableCode;
            trash_ = options.trashRemovedTables;
            path_ = clsString();
            fileIdentity_.reset();
            dorvbase::FilePtr opened;
            std::FILE* file = options.file;
            if (file && !givenPath.IsEmpty()) loadedIdentity = IdentityAt(givenPath);
            dorvbase::platform::FileStatus status;
            if (!file && dorvbase::platform::GetFileStatus(givenPath.c_str(), status)) {
                errno = 0;
                if (!status.isFolder)
                    opened.reset(dorvbase::platform::OpenFile(givenPath.c_str(), "rb"));
                file = opened.get();
                if (file) std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
                // The file as read: a save over it checks that no other save replaced it.
                FileIdentity identity;
                if (file && dorvbase::platform::GetFileIdentity(file, identity))
                    loadedIdentity = identity;
                if (!file) {
                    // There, but not readable: not adopted.
                    lastError_ =
                        givenPath + (status.isFolder
                                         ? ": a folder, not an archive file"
                                         : ": cannot be read: " + clsString(std::strerror(errno)));
                    corrupted_ = true;
                    return 0;
                }
            } else if (!file) {
                // Nothing to read: the archive starts empty under that path.
                lastError_ =
                    givenPath + (errno == ENOENT
                                     ? clsString(": no such file: a new archive")
                                     : ": cannot be read: " + clsString(std::strerror(errno)));
            }
            // The archive record.
            if (file) {
                const clsString errorBefore = lastError_;
                const int read = ReadArchiveRecord(file, options);
                if (read == kNotAnArchive) {
                    lastError_ = PathOrOpenFile(givenPath) + ": not an archive file";
                    return kNotAnArchive;
                }
                // Damage ends the load; so does a newer version, which a later save would
                // overwrite with an empty archive.
                if (read == kNewerVersion) {
                    corrupted_ = true;
                    lastError_ = PathOrOpenFile(givenPath) +
                                 ": written by a newer version of the library (format " +
                                 clsString(version_, 0) + ")";
                }
                if (read != 1) {
                    // Damage the reader did not name itself.
                    if (read == 0 && lastError_ == errorBefore)
                        lastError_ = PathOrOpenFile(givenPath) + ": a damaged archive file";
                    return 0;
                }
            }
        }
        // Options and the system tables.
        LoadOptions();
        path_ = givenPath;
        fileIdentity_ = loadedIdentity;
        if (options.createSystemTables) CreateSystemTables();
        // Older formats brought up to date.
        UpgradeArchive();
        // The blob files of the file read are its own; those of an archive file that older
        // formats drop are left alone.
        if (!givenPath.IsEmpty() || options.file) HoldSavedBlobFiles(NamedBlobFiles());
        // The separator of array values, a character code; 0 or none means a newline.
        const clsString separator = GetOption("ARRAY_SEPARATOR");
        int code = 10;
        if (!separator.IsEmpty()) separator.AssignTo(code);  // the one number reader
        arraySeparator_ = code != 0 ? clsString(static_cast<char>(code)) : clsString("\n");
        // Substitutions, system variables and the ODBC links.
        LoadSubsts();
        LoadSysVars();
        LinkODBC();
        return 1;
    } catch (...) {
        corrupted_ = true;
        return 0;
    }
}

int clsArchivio::ReadArchiveRecord(std::FILE* file, const clsLoadArchive& options) {
    clsString tablesDamaged;  // a line for each damaged table record, told by GetLastError
    const auto damaged = [this, &tablesDamaged] {
        corrupted_ = true;
        if (!tablesDamaged.IsEmpty()) lastError_ = tablesDamaged;
        return 0;
    };
    // The whole record under one hold of the file: its tables' rows are read unlocked.
    const dorvbase::platform::StreamHold hold(file);
    try {
        // Field 1; anything else is not an archive.
        const int magic = SmartReadInt(file);
        if (std::ferror(file)) return damaged();
        if (magic != kMagic) return kNotAnArchive;
        // Fields 2 to 10; a newer version is not read.
        int version = 0;
        if (!ReadHeaderInt(file, version)) return damaged();
        version_ = version;
        if (version > kFormatVersion) return kNewerVersion;
        int code = 0;
        int deletedCount = 0;
        if (!ReadHeaderInt(file, userRelease_) || !ReadHeaderInt(file, incrementalRelease_) ||
            !ReadHeaderInt(file, code) || !ReadHeaderInt(file, deletedCount))
            return damaged();
        archiveCode_ = static_cast<unsigned int>(code);
        archiveCodeText_.SetIntHex(code, false, 8);
        // Each id takes a byte at least, so the end of the file bounds a wrong count.
        for (unsigned int i = 0; i < static_cast<unsigned int>(deletedCount); ++i) {
            int id = 0;
            if (!ReadHeaderInt(file, id)) return damaged();
            if (static_cast<unsigned int>(id) != kUnreadableId)
                deleted_.Add(static_cast<unsigned int>(id));
        }
        int ignored = 0;
        if (version <= kLastLegacyIntVersion && !ReadHeaderInt(file, ignored)) return damaged();
        // Users made while the header was read know nothing of the file.
        Initialize();
        int tableCount = 0;
        if (!ReadHeaderInt(file, tableCount) || !ReadHeaderInt(file, tablesScrambled_))
            return damaged();
        if (tablesScrambled_ == 0) tableCode_ = 0;
        // Field 11, then field 12 unless a table record held the end marker.
        bool endMet = false;
        for (unsigned int i = 0; i < static_cast<unsigned int>(tableCount) && !endMet; ++i)
            if (!ReadTableEntry(file, options, static_cast<int>(i) + 1, endMet, tablesDamaged))
                return damaged();
        // A missing end marker marks the archive damaged but keeps its tables.
        if (!endMet && SmartReadInt(file) != kEndOfArchive) corrupted_ = true;
        if (!tablesDamaged.IsEmpty()) lastError_ = tablesDamaged;
        return 1;
    } catch (...) {
        return damaged();
    }
}

bool clsArchivio::ReadTableEntry(std::FILE* file, const clsLoadArchive& options, int entry,
                                 bool& endMet, clsString& damage) {
    // The record is read into a new row set of the target archive.
    clsArchivio* archive = options.targetArchive ? options.targetArchive : this;
    auto table = std::make_unique<clsRowSet>(archive, this);
    const int result =
        table->LoadFromKzo(file, RecordCode(tableCode_), version_, options.recoverTables);
    // A damaged record is named by its table (by its place when it has no name) and the part
    // where the reader found the damage.
    const auto tell = [&](const char* what, const char* then) {
        const clsString& name = table->GetTableName();
        const clsString where = table->GetDamage();
        damage += clsString(damage.IsEmpty() ? "" : "\n") +
                  (name.IsEmpty() ? "table entry " + clsString(entry, 0) : "table " + name) + ": " +
                  what + (where.IsEmpty() ? "" : " at " + where) + "; " + then;
    };
    // The end of the archive, a skipped table or a damaged one passed over.
    if (result == kEndOfArchive) {
        endMet = true;
        return true;
    }
    if (result == clsRowSet::kSkipMarker) return true;
    if (result == clsRowSet::kEndMarker) {  // a damaged table passed over: it failed to load
        corrupted_ = true;
        tell("its record is damaged", "passed over");
        return true;
    }
    // Versions 1 to 6 read a legacy record as 1.
    const bool legacy = version_ <= 6 && result == 1;
    if (result != clsRowSet::kStartMarker && !legacy) {
        tell("its record is damaged", "the load stopped there");
        return false;
    }
    // A table without a name is damage; the rest is entered under its name.
    const clsString name = table->GetTableName();
    if (name.IsEmpty()) {
        tell("no name", "the load stopped there");
        return false;
    }
    UpgradeTable(*table, version_);
    if (options.tableFilter) {
        bool skip = false;
        options.tableFilter(table.get(), &skip, options.tableFilterData);
        if (skip) return true;  // the table goes with its pointer
    }
    const bool inTarget = options.targetArchive && name.xLeft(4) != "ZSYS";
    if (AddNamedRowSet(name, table.get(), false) < 0) return false;
    clsRowSet* entered = table.release();
    if (inTarget && options.targetArchive->mainUser_)
        options.targetArchive->mainUser_->GetRowSetIndex().InsertInOrder(name, entered);
    return true;
}

// ---------------------------------------------------------------- comparing

int clsArchivio::Compare(const clsString& path, int tableCode) const {
    if (!Exists(path)) return 1;
    clsArchivio other;
    clsLoadArchive options;
    options.tableCode = tableCode;
    if (other.LoadArchive(path, options) != 1) return 1;
    if (!mainUser_) return 0;
    dorvbase::clsCollection<clsRowSet>& index = mainUser_->GetRowSetIndex();
    for (int i = 0; i < index.Count(); ++i) {
        const clsRowSet* table = index.GetItem(i);
        if (!table) continue;
        // The columns and the pairs of live rows, by what a save writes of them, and then rows
        // that one side has beyond the other's.
        const clsRowSet* theirs = other.GetRowSet(table->GetTableName());
        if (theirs && (!table->SameColumnsRecord(*theirs) || table->CompareRecords(theirs) >= 0 ||
                       LiveRows(*table) != LiveRows(*theirs)))
            return 2;
    }
    return 0;
}

}  // namespace tavrile
