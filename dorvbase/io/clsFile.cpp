// clsFile.cpp
// The file object over the C library's buffered files: byte access, the typed stream, folder
// listings through the platform wrappers and text replacement with atomic rewrites.
#include "dorvbase/io/clsFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/SmartInt.h"

namespace dorvbase {

namespace {

constexpr std::size_t kCopyChunk = 32768;
// ReplaceContent in pieces: a piece stays in the processor's cache between its making and its
// write.
constexpr std::size_t kReplacePiece = 64 * 1024;
// Pieces are handed on to the disk every this many bytes, so that it writes while the next
// pieces are made and the final sync waits only for the last ones.
constexpr std::size_t kStartWriteBytes = 1024 * 1024;
// Opens of a file to append to, each followed by its lock, before an append gives up: another
// program may rename a new file into its path between an open and its lock.
constexpr int kLockAttempts = 3;

// The path of the entry name in folder: folder, "/" and name, each byte as the system gave it
// (a name may hold a backslash); name alone without a folder.
clsString EntryPath(const clsString& folder, const clsString& name) {
    if (folder.IsEmpty()) return name;
    return folder.GetLast() == '/' ? folder + name : folder + "/" + name;
}

// A name holding a NUL would reach the system cut short, naming another file.
bool IsUsableName(const clsString& name) {
    return !name.IsEmpty() && std::memchr(name.Buffer(), 0, name.Length()) == nullptr;
}

std::FILE* OpenFile(const clsString& name, const char* mode) {
    return mode && IsUsableName(name) ? platform::OpenFile(name.c_str(), mode) : nullptr;
}

void PutLittleEndian(unsigned char* bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

bool SameBytes(const clsString& a, const clsString& b) {
    return a.Length() == b.Length() &&
           (a.Length() == 0 || std::memcmp(a.Buffer(), b.Buffer(), a.Length()) == 0);
}

// A save's temporary file: "." and the target's name (TemporaryStem), ".", the 32
// hexadecimal digits of clsString::TempFileName and ".tmp", beside the target. Locked while its
// save lives.
constexpr const char* kTemporaryExtension = "tmp";
constexpr int kTemporaryDigits = 32;
constexpr int kTemporaryAddedBytes = 1 + 1 + kTemporaryDigits + 4;  // the two dots, ".tmp"
constexpr int kTemporaryAttempts = 3;                               // names tried for one save
constexpr int kMaxLinks = 40;  // links followed to a missing target, as the system follows

// The part of the target's name that its temporaries' names hold: the name, cut where the
// temporary's name would pass the limit of a name.
clsString TemporaryStem(const clsString& fileName) {
    return clsFile::CutName(fileName, clsFile::kMaxNameBytes - kTemporaryAddedBytes);
}

// The folder of path: what comes before its last "/" ("/" for a name in the root, "." for a
// bare name); a backslash is a byte of a name.
clsString FolderOf(const clsString& path) {
    for (int i = path.Length() - 1; i >= 0; --i)
        if (path.c_str()[i] == '/') return i == 0 ? clsString("/") : clsString(path.c_str(), i);
    return clsString(".");
}

// Whether name is that of a temporary file of a save to a file of the stem (TemporaryStem).
bool IsTemporaryOf(const std::string& name, const std::string& stem) {
    constexpr std::size_t kDigits = kTemporaryDigits;
    const std::string head = "." + stem + ".";
    const std::string tail = std::string(".") + kTemporaryExtension;
    if (name.size() != head.size() + kDigits + tail.size() ||
        name.compare(0, head.size(), head) != 0 ||
        name.compare(head.size() + kDigits, tail.size(), tail) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(head.size()),
                       name.begin() + static_cast<std::ptrdiff_t>(head.size() + kDigits),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary files of saves to the stem's files in folder that no live save holds:
// those a killed save left. Each is removed while its lock is held, so no save can be writing
// it. Only plain files are opened for the lock: opening a pipe of such a name would wait.
void RemoveStaleTemporaries(const clsString& folder, const clsString& stem) {
    std::vector<std::string> names;
    if (!platform::ReadDirectory(folder.c_str(), names)) return;
    for (const std::string& name : names) {
        if (!IsTemporaryOf(name, stem.c_str())) continue;
        const clsString path = EntryPath(folder, name.c_str());
        platform::FileStatus status;
        if (!platform::GetFileStatus(path.c_str(), status) || !status.isRegular || status.isLink)
            continue;
        const int lock = platform::TryLockFile(path.c_str());
        if (lock < 0) continue;
        RemoveFile(path.c_str());
        platform::CloseFd(lock);
    }
}

// A new temporary file beside the target, open for writing and locked, and its name in
// temporary; null (errno the open's) when none can be made. Another save's clean-up may remove
// the file between its creation and its lock: a new name is tried then.
std::FILE* OpenTemporary(const clsString& folder, const clsString& stem, clsString& temporary) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        temporary =
            EntryPath(folder, "." + stem + "." + clsString::TempFileName(kTemporaryExtension));
        std::FILE* f = OpenFile(temporary, "wbx");  // exclusive: never an existing file
        if (!f) return nullptr;
        if (platform::LockOpenFile(f, temporary.c_str())) return f;
        std::fclose(f);
    }
    return nullptr;
}

// The file a save to path writes: an existing one with its links and "." / ".." resolved; a
// missing one where its links lead (a link stays a link), or path itself. False, errno ELOOP,
// for links in a circle.
bool FindSaveTarget(const clsString& path, bool exists, clsString& target) {
    std::string held;
    if (exists && platform::ResolvePath(path.c_str(), held)) {
        target = clsString(held);
        return true;
    }
    target = path;
    for (int hop = 0; platform::ReadLink(target.c_str(), held); ++hop) {
        if (hop == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        const clsString link(held);
        target = link.GetFirst() == '/' ? link : EntryPath(FolderOf(target), link);
    }
    return true;
}

// Replaces the file at path (links followed) by what write puts in a new temporary file beside
// it, so that the file is always either the old or the new one; the temporary file goes on
// failure, and errno is the failing call's. The folder is synced after the rename, so that a
// crash cannot bring the old file back.
bool ReplaceThroughTemporary(const clsString& path, const std::function<bool(std::FILE*)>& write,
                             const std::function<bool(const clsString&)>& keepOld = nullptr) {
    // Step 1. The target; refused when it is there and is not a regular file (a folder, a
    // pipe, a device), which the rename would put aside.
    if (!IsUsableName(path)) {
        errno = path.IsEmpty() ? ENOENT : EINVAL;
        return false;
    }
    if (clsFile::IsNotRegularFile(path)) return false;
    platform::FileStatus status;
    const bool exists = platform::GetFileStatus(path.c_str(), status);
    clsString target;
    if (!FindSaveTarget(path, exists, target)) return false;
    const clsString folder = FolderOf(target);
    const clsString stem = TemporaryStem(target.GetFileName(true));
    // Step 2. The temporary files of killed saves go.
    RemoveStaleTemporaries(folder, stem);
    // Step 3. The new content, written (false, an exception or a write error: a failure) and
    // flushed to the disk.
    clsString temporary;
    std::FILE* f = OpenTemporary(folder, stem, temporary);
    if (!f) return false;
    errno = 0;  // a writer that gives up without a failed call leaves no error
    bool ok = false;
    try {
        ok = write(f);
    } catch (...) {
        ok = false;  // the temporary file still goes below
    }
    ok = ok && std::ferror(f) == 0 && platform::FlushToDisk(f);
    // Step 4. In place of the old file, the lock still held: its permissions, keepOld, the
    // rename.
    if (ok && exists) platform::CopyPermissions(target.c_str(), temporary.c_str());
    if (ok && exists && keepOld) ok = keepOld(target);
    if (ok) ok = platform::ReplaceFile(temporary.c_str(), target.c_str());
    const int error = errno;  // the failing call's, told to the caller past the clean-up
    if (!ok) RemoveFile(temporary.c_str());
    // Flushed and on the disk already: the close has nothing left to write; it ends the lock.
    std::fclose(f);
    if (!ok) {
        errno = error;
        return false;
    }
    platform::SyncFolder(folder.c_str());
    return true;
}

}  // namespace

clsFile::~clsFile() {
    Close();
}

// ---------------------------------------------------------------- opening

bool clsFile::Open(const clsString& path, const char* mode) {
    Close();
    name_ = path;
    file_ = OpenFile(path, mode);
    return Ok();
}

bool clsFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return true;
}

bool clsFile::Ok() const {
    return file_ && std::ferror(file_) == 0;
}

// ---------------------------------------------------------------- position and bytes

std::int64_t clsFile::GetSeek() const {
    return file_ ? Tell(file_) : -1;
}

bool clsFile::Seek(std::int64_t pos) {
    return file_ && Seek(file_, pos);
}

bool clsFile::Write(std::int64_t pos, std::uint64_t size, const void* data) {
    if (!file_ || !data || size == 0 || !Seek(file_, pos)) return false;
    return std::fwrite(data, static_cast<std::size_t>(size), 1, file_) == 1;
}

bool clsFile::Read(std::int64_t pos, std::uint64_t size, void* data) {
    if (!file_ || !data || size == 0 || !Seek(file_, pos)) return false;
    return std::fread(data, static_cast<std::size_t>(size), 1, file_) == 1;
}

bool clsFile::PushChar(char c) {
    return file_ && std::fputc(static_cast<unsigned char>(c), file_) != EOF;
}

bool clsFile::PopChar(char& c) const {
    const int got = file_ ? std::fgetc(file_) : EOF;
    c = static_cast<char>(got == EOF ? 0xFF : got);
    return got != EOF;
}

bool clsFile::SeekStart(std::FILE* f) {
    return Seek(f, 0);
}

bool clsFile::SeekEnd(std::FILE* f) {
    return f && std::fseek(f, 0, SEEK_END) == 0;
}

bool clsFile::Seek(std::FILE* f, std::int64_t pos) {
    if (!f || pos < 0 || pos > LONG_MAX) return false;
    return std::fseek(f, static_cast<long>(pos), SEEK_SET) == 0;
}

std::int64_t clsFile::Tell(std::FILE* f) {
    return f ? static_cast<std::int64_t>(std::ftell(f)) : -1;
}

namespace {

// The status of the existing entry at path, links followed; false for none. errno is kept.
bool StatusOf(const clsString& path, platform::FileStatus& status) {
    const int error = errno;
    const bool found = IsUsableName(path) && platform::GetFileStatus(path.c_str(), status);
    errno = error;
    return found;
}

}  // namespace

bool clsFile::IsNotRegularFile(const clsString& path) {
    platform::FileStatus status;
    return StatusOf(path, status) && !status.isRegular;
}

bool clsFile::IsPipeOrDevice(const clsString& path) {
    platform::FileStatus status;
    return StatusOf(path, status) && !status.isRegular && !status.isFolder;
}

clsString clsFile::ReadFault(const clsString& path) {
    platform::FileStatus status;
    if (StatusOf(path, status) && !status.isRegular) return "# not a regular file: " + path;
    const int error = errno;
    clsFile file;
    errno = 0;
    const bool opens = file.Open(path, "rb");
    const int failed = errno;
    errno = error;
    if (opens) return clsString();
    // Only a file that is not there is missing (a name of no use is none); any other failure
    // is told with its reason.
    if (failed == 0 || failed == ENOENT || failed == ENOTDIR) return "# file not found: " + path;
    errno = failed;
    const clsString said = ReadFailure(path);
    errno = error;
    return said;
}

clsString clsFile::ReadFailure(const clsString& path) {
    return ErrorLine(errno != 0 ? errno : EIO) + "\n# cannot read " + path;
}

clsString clsFile::ErrorLine(int error) {
    return "# error " + clsString(error, 0) + ": " + std::strerror(error);
}

clsString clsFile::SaveFailure(const clsString& path, const clsString& failed) {
    const int error = errno != 0 ? errno : EIO;
    if (IsNotRegularFile(path)) return "# not a regular file: " + path;
    clsString said = ErrorLine(error);
    if (!failed.IsEmpty()) said += "\n" + failed;
    return said;
}

clsString clsFile::CutName(const clsString& name, int bytes) {
    return name.utf8Left(bytes);
}

bool clsFile::ReplaceContent(const clsString& path, const clsString& bytes) {
    return ReplaceThroughTemporary(path, [&bytes](std::FILE* f) {
        const auto length = static_cast<std::size_t>(bytes.Length());
        return length == 0 || std::fwrite(bytes.Buffer(), 1, length, f) == length;
    });
}

bool clsFile::ReplaceContent(const clsString& path, const std::function<int(char*, int)>& fill) {
    return ReplaceThroughTemporary(path, [&fill](std::FILE* f) {
        const std::unique_ptr<char[]> piece(new char[kReplacePiece]);
        std::size_t unstarted = 0;  // bytes written since the disk last got them
        for (;;) {
            const int got = fill(piece.get(), static_cast<int>(kReplacePiece));
            if (got <= 0) return got == 0;
            const auto length = static_cast<std::size_t>(got);
            if (std::fwrite(piece.get(), 1, length, f) != length) return false;
            unstarted += length;
            if (unstarted < kStartWriteBytes) continue;
            if (!platform::StartWriteToDisk(f)) return false;
            unstarted = 0;
        }
    });
}

bool clsFile::ReplaceContent(const clsString& path, const std::function<bool(std::FILE*)>& write,
                             const std::function<bool(const clsString&)>& keepOld) {
    return ReplaceThroughTemporary(path, write, keepOld);
}

bool clsFile::AppendLines(const clsString& path, const clsString& lines) {
    // Step 1. A regular file, or none yet: a pipe would hold the writer, a device is no file.
    if (!IsUsableName(path)) {
        errno = path.IsEmpty() ? ENOENT : EINVAL;
        return false;
    }
    platform::FileStatus status;
    const bool found = StatusOf(path, status);
    if (found && !status.isRegular) return false;
    std::string linked;  // a link to no file is an entry the append keeps
    const bool existed = found || platform::ReadLink(path.c_str(), linked);

    // Step 2. Open for reading and appending, unbuffered (one write, nothing left for the
    // close), and locked; a file renamed into the path meanwhile is opened again.
    FilePtr file;
    for (int attempt = 0; !file; ++attempt) {
        if (attempt == kLockAttempts) {
            errno = EAGAIN;
            return false;
        }
        file.reset(platform::OpenFile(path.c_str(), "ab+"));
        if (!file) return false;
        if (std::setvbuf(file.get(), nullptr, _IONBF, 0) != 0 ||
            !platform::LockOpenFile(file.get(), path.c_str()))
            file.reset();
    }

    // Step 3. Its length and last byte: a last line without its line end is ended first.
    // Nothing to append only makes the file.
    platform::FileIdentity before;
    if (!platform::GetFileIdentity(file.get(), before)) return false;
    if (lines.IsEmpty()) return std::fclose(file.release()) == 0;
    clsString text;
    if (before.size > 0) {
        char last = '\n';
        if (!Seek(file.get(), before.size - 1) || std::fread(&last, 1, 1, file.get()) != 1)
            return false;
        if (last == '\r')
            text = "\n";
        else if (last != '\n')
            text = "\r\n";
    }
    text += lines;

    // Step 4. The whole text in one write; one that fails is cut back to where it began, and
    // a file it made goes again (still locked: no other append has been made to it).
    const auto length = static_cast<std::size_t>(text.Length());
    bool written = std::fwrite(text.Buffer(), 1, length, file.get()) == length;
    if (!written) {
        const int error = errno;
        platform::CutFile(file.get(), before.size);
        if (!existed) RemoveFile(path.c_str());
        errno = error;
    }
    if (std::fclose(file.release()) != 0) written = false;
    return written;
}

bool clsFile::Copy(const clsString& from, const clsString& to) {
    // Writing a file over itself would empty it before it is read.
    if (IsUsableName(from) && IsUsableName(to) && platform::SameFile(from.c_str(), to.c_str()))
        return false;
    const FilePtr in(OpenFile(from, "rb"));
    if (!in) return false;
    FilePtr out(OpenFile(to, "wb"));
    if (!out) return false;
    std::vector<char> chunk(kCopyChunk);
    bool ok = true;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, kCopyChunk, in.get());
        if (got > 0 && std::fwrite(chunk.data(), 1, got, out.get()) != got) {
            ok = false;
            break;
        }
        if (got < kCopyChunk) {
            ok = std::ferror(in.get()) == 0;
            break;
        }
    }
    return std::fclose(out.release()) == 0 && ok;
}

// ---------------------------------------------------------------- typed stream: writing

bool clsFile::PushType(enDataTypes t) {
    return file_ && std::fputc(t, file_) != EOF;
}

bool clsFile::PushInt(int value) {
    if (!PushType(dtInt)) return false;
    SmartSaveInt(file_, value);
    return Ok();
}

bool clsFile::PushLong(std::int64_t value) {
    if (!PushType(dtLong)) return false;
    unsigned char bytes[8];
    PutLittleEndian(bytes, static_cast<std::uint64_t>(value));
    std::fwrite(bytes, 1, sizeof bytes, file_);
    return Ok();
}

bool clsFile::PushDouble(double value) {
    if (!PushType(dtDouble)) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    PutLittleEndian(bytes, bits);
    std::fwrite(bytes, 1, sizeof bytes, file_);
    return Ok();
}

bool clsFile::PushString(const clsString& value) {
    if (!value.FitsStoredLength() || !PushType(dtString)) return false;
    value.SaveToFile(file_, true);
    return Ok();
}

bool clsFile::PushDateTime(const clsDateTime& value) {
    if (!PushType(dtDateTime)) return false;
    // The empty value has no buffer: its eight zero bytes are written all the same.
    const clsString packed = value.GetBuffer();
    (packed.Length() == 8 ? packed : clsString(std::string(8, '\0'))).SaveToFile(file_, true);
    return Ok();
}

bool clsFile::PushBuffer(const void* data, std::uint64_t n) {
    if ((!data && n > 0) || !PushType(dtBuffer) || !PushType(dtString)) return false;
    SmartSaveU64(file_, n);
    if (n > 0) std::fwrite(data, 1, static_cast<std::size_t>(n), file_);
    return Ok();
}

bool clsFile::PushNow() {
    return PushDateTime(clsDateTime::GetNow());
}

bool clsFile::PushSequence() {
    return PushInt(++sequence_);
}

// ---------------------------------------------------------------- typed stream: reading

bool clsFile::CheckType(enDataTypes t) const {
    return file_ && std::fgetc(file_) == t;
}

// Each reader reads its tag, then its payload; a payload cut short by the end of the file
// fails like a read error.
bool clsFile::PopInt(int& value) {
    const platform::StreamHold hold(file_);
    if (!CheckType(dtInt)) return false;
    const int read = SmartReadInt(file_);
    if (!Ok() || std::feof(file_)) return false;
    value = read;
    return true;
}

bool clsFile::PopLong(std::int64_t& value) {
    unsigned char bytes[8];
    if (!CheckType(dtLong) || std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes || !Ok())
        return false;
    value = static_cast<std::int64_t>(GetLittleEndian(bytes));
    return true;
}

bool clsFile::PopDouble(double& value) {
    unsigned char bytes[8];
    if (!CheckType(dtDouble) || std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes || !Ok())
        return false;
    const std::uint64_t bits = GetLittleEndian(bytes);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool clsFile::PopString(clsString& value) {
    const platform::StreamHold hold(file_);
    if (!CheckType(dtString)) return false;
    clsString read;
    if (!read.GetFromFile(file_)) return false;
    value = read;
    return true;
}

bool clsFile::PopDateTime(clsDateTime& value) {
    const platform::StreamHold hold(file_);
    if (!CheckType(dtDateTime)) return false;
    clsString packed;
    if (!packed.GetFromFile(file_)) return false;
    value.SetFromBuffer(packed);
    return true;
}

bool clsFile::PopBuffer(void* data, std::uint64_t n) {
    if (!CheckType(dtBuffer) || !CheckType(dtString)) return false;
    std::uint64_t stored = SmartReadU64(file_);
    if (!Ok() || std::feof(file_)) return false;
    const std::uint64_t take = std::min(stored, n);
    if (take > 0 && (!data || std::fread(data, 1, static_cast<std::size_t>(take), file_) != take))
        return false;
    // The bytes beyond n are read and dropped, so that a record cut short is noticed.
    stored -= take;
    char skip[4096];
    while (stored > 0) {
        const std::size_t part =
            static_cast<std::size_t>(std::min<std::uint64_t>(stored, sizeof skip));
        if (std::fread(skip, 1, part, file_) != part) return false;
        stored -= part;
    }
    return Ok();
}

bool clsFile::CheckInt(int value) const {
    const platform::StreamHold hold(file_);
    if (!CheckType(dtInt)) return false;
    const int read = SmartReadInt(file_);
    return read == value && Ok() && !std::feof(file_);
}

// ---------------------------------------------------------------- listing

int clsFile::ListFiles(const clsString& folder, const clsString& filter,
                       clsCollection<clsFile>& files, enListFileType type, bool bPrint,
                       bool bRecursive) {
    try {
        AddEntries(folder, filter, files, type, bPrint, bRecursive);
    } catch (...) {
        files.Clear(true);
        return 0;
    }
    return files.Count();
}

clsString clsFile::GetPath() const {
    return EntryPath(folder_, name_);
}

void clsFile::AddEntries(const clsString& folder, const clsString& filter,
                         clsCollection<clsFile>& files, enListFileType type, bool bPrint,
                         bool bRecursive) {
    if (bPrint) sfout.Push(clsString("---> ") + folder + "\\" + filter, true);
    std::vector<std::string> names;
    if (!IsUsableName(folder) || !platform::ReadDirectory(folder.c_str(), names)) return;

    std::vector<clsString> subFolders;  // entered after this folder's entries
    for (const std::string& entry : names) {
        // 1. Hidden entries and the two dot entries are refused first.
        if (entry.empty() || entry[0] == '.') continue;
        const clsString name(entry);
        const clsString path = EntryPath(folder, name);
        platform::FileStatus status;
        if (!platform::GetFileStatus(path.c_str(), status)) continue;
        if (!status.isFolder && !status.isRegular) continue;
        // 2. Sub-folders are remembered before the type and name tests; a link to a folder is
        // not entered, so no link can lead the listing in a circle.
        if (bRecursive && status.isFolder && !status.isLink) subFolders.push_back(path);
        // 3. Type and name.
        if (type == lfFiles && status.isFolder) continue;
        if (type == lfFolders && !status.isFolder) continue;
        if (!filter.IsEmpty() && name.Is(filter, scPattern) == 0) continue;
        if (bPrint) sfout.Push(path, true);
        auto file = std::make_unique<clsFile>();
        file->folder_ = folder;
        file->name_ = name;
        file->time_ = status.modified;
        file->size_ = status.size;
        if (HandOver(files, path, std::move(file), false) < 0) throw std::bad_alloc();
    }
    for (const clsString& sub : subFolders) AddEntries(sub, filter, files, type, bPrint, true);
}

// ---------------------------------------------------------------- text replacement

bool clsFile::ReplaceFileContent(const clsCStrings& pairs, bool bCaseSensitive) const {
    const clsString path = GetPath();
    clsString text;
    text.LoadFromFile(path);
    clsString result(text);
    for (int i = 0; i < pairs.Count(); i += 2) {
        const clsString* find = pairs.GetItem(i);
        // A search text that cannot occur changes nothing; Replace would return the text cut
        // at its first NUL.
        if (!find || find->IsEmpty() || find->Length() > result.Length()) continue;
        const clsString* replacement = pairs.GetItem(i + 1);
        result = result.Replace(*find, replacement ? *replacement : clsString::sEmpty, false,
                                bCaseSensitive, false);
    }
    // Exact bytes: a change of letter case is a change too.
    if (SameBytes(result, text)) return false;
    return ReplaceContent(path, result);
}

int clsFile::ReplaceFilesContent(const clsString& folder, const clsString& filter,
                                 clsCollection<clsFile>& files, const clsCStrings& pairs,
                                 bool bCaseSensitive, bool bPrint) {
    files.Clear(true);
    const int count = ListFiles(folder, filter, files, lfFiles, false, false);
    for (int i = 0; i < files.Count(); ++i) {
        const clsFile* file = files.GetItem(i);
        if (!file) continue;
        const bool rewritten = file->ReplaceFileContent(pairs, bCaseSensitive);
        if (bPrint) std::cout << file->name_ << (rewritten ? " (+)" : " (-)") << '\n' << std::flush;
    }
    return count;
}

}  // namespace dorvbase
