// clsFile.h
// The file object: an open C file with position and byte access and a typed stream of tagged
// values; an entry of a folder listing (folder, name, time, size); and text replacement across
// the files of a folder. Multi-byte values are little-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"

namespace dorvbase {

// Typed stream: each value is a tag byte and its payload. No header, count or terminator; a
// reader must know the order of the values it expects.
//   tag  value        payload
//     1  int          seven-bit code (SmartInt.h)               300 -> 01 AC 02
//     2  64-bit int   8 bytes                                   1 -> 02 01 00 .. 00
//     3  double       8 bytes, IEEE 754 binary64
//     4  string       length as seven-bit code, then the bytes  "abc" -> 04 03 61 62 63
//     5  date-time    the 8 packed bytes as a string            05 08 and 8 bytes
//     6  buffer       a second tag 4, then the bytes as string  00 FF -> 06 04 02 00 FF
// A sequence number is an int value.
class clsFile {
public:
    enum enDataTypes : int {
        dtInt = 1,
        dtLong = 2,
        dtDouble = 3,
        dtString = 4,
        dtDateTime = 5,
        dtBuffer = 6,
    };
    // What a listing returns: files, folders, or any other value for both.
    enum enListFileType : int { lfFiles = 0, lfFolders = 1, lfAll = 2 };

    clsFile() = default;
    virtual ~clsFile();  // closes the file
    clsFile(const clsFile&) = delete;
    clsFile& operator=(const clsFile&) = delete;

    // Opening. Open closes an open file first, keeps path as the name and opens it with the C
    // mode ("rb", "wb", "ab+"); true when the file is open without error. Close is always true.
    bool Open(const clsString& path, const char* mode);
    bool Close();
    bool Ok() const;  // a file is open and its error indicator is clear

    // Position and bytes; every operation is false when no file is open
    std::int64_t GetSeek() const;  // -1 when no file is open
    bool Seek(std::int64_t pos);   // from the start
    // Move to pos, then write or read exactly size bytes; false when the move fails or not
    // every byte moved (so a size of 0 gives false).
    bool Write(std::int64_t pos, std::uint64_t size, const void* data);
    bool Read(std::int64_t pos, std::uint64_t size, void* data);
    bool PushChar(char c);
    // False at the end, on an error or without file, with c set to -1 (0xFF); a byte 0xFF
    // read from the file is true.
    bool PopChar(char& c) const;
    static bool SeekStart(std::FILE* f);
    static bool SeekEnd(std::FILE* f);
    static bool Seek(std::FILE* f, std::int64_t pos);
    static std::int64_t Tell(std::FILE* f);
    // Copies from over to (created or emptied) in chunks; false when either cannot be opened
    // or a read or write fails. An empty from gives an empty to.
    static bool Copy(const clsString& from, const clsString& to);
    // Replaces the file at path (links followed) by bytes through a temporary file in its
    // folder, flushed to the disk and renamed over it, so the file is always either the old or
    // the new one. A link to a missing file gets its target written and stays a link. False,
    // the file untouched and nothing written, when path names something that is not a regular
    // file (IsNotRegularFile); false, the file untouched, when any step fails, with errno the
    // failing call's error (0 when a writer gave up without one; ELOOP for links in a circle).
    // The temporary file is named "." + the file's name (its first 217 bytes, cut at a
    // character's start, for a longer one: CutName) + "." + 32 hexadecimal digits + ".tmp",
    // so that its name fits kMaxNameBytes, and locked while the save lives; each save first
    // removes those of its file's name that no live save holds (left by a killed save).
    static bool ReplaceContent(const clsString& path, const clsString& bytes);
    // As ReplaceContent, with the bytes made in pieces: fill(buffer, capacity) puts up to
    // capacity bytes at buffer and returns their count, 0 at the end, or -1 to give up (the
    // file untouched). No whole copy of the content is ever held.
    static bool ReplaceContent(const clsString& path, const std::function<int(char*, int)>& fill);
    // As ReplaceContent, with the bytes written by write into the open temporary file, which
    // it may also seek in; write returning false, or an error left on the file, gives up (the
    // file untouched). For writers made for a stdio file. When the file exists, keepOld (when
    // given) is called with its resolved path once the new bytes are on the disk, just before
    // the rename: false gives up (a backup of the old file that could not be made).
    static bool ReplaceContent(const clsString& path, const std::function<bool(std::FILE*)>& write,
                               const std::function<bool(const clsString&)>& keepOld = nullptr);
    // Appends lines (text whose last line ends in a line end) to the file at path, made when
    // missing, so that they stand on lines of their own: a last line of the file without a line
    // end (an editor's, a cut append's) is ended first, with CR LF (LF alone after a CR); empty
    // lines only make the file. All or nothing: a write that fails (a full disk, a file-size
    // limit) cuts the file back to its length before, removes it when the append made it, and
    // the result is false with errno the failing call's. Appended under the file's advisory
    // lock, so that appenders of other programs do not interleave. False, nothing written, when
    // path names something that is not a regular file (IsNotRegularFile).
    static bool AppendLines(const clsString& path, const clsString& lines);
    // Whether path names an existing entry that, links followed, is not a regular file: a
    // folder, a named pipe, a device. ReplaceContent refuses such a path. errno is kept, so
    // that a caller asks this after a failed save and still tells the save's error.
    static bool IsNotRegularFile(const clsString& path);
    // Whether path names an existing entry that, links followed, is neither a regular file nor
    // a folder: a named pipe, a device, a socket. errno is kept.
    static bool IsPipeOrDevice(const clsString& path);
    // Why a reader may not open path, asked before it does: "# not a regular file: " + path
    // for a folder, a named pipe or a device (links followed), which no reader opens (a pipe
    // would wait for a writer for ever); "# file not found: " + path for one that is not there
    // (nor a folder on its way); ReadFailure's lines for one that does not open for another
    // reason (no access, links in a circle); empty for a regular file that opens. errno is
    // kept.
    static clsString ReadFault(const clsString& path);

    // Telling failures
    // "# error " + error + ": " + the system's text for it: the line that tells why a call
    // failed.
    static clsString ErrorLine(int error);
    // What tells that a save of path failed, asked right after the failure (errno the failing
    // call's error, kept): "# not a regular file: " + path for such a path, which no save
    // replaces; else ErrorLine(errno) (EIO's for 0: a writer that gave up without a failed
    // call), then, when failed is not empty, a line end and failed (the caller's line that
    // names the save, such as "# can't save " + path).
    static clsString SaveFailure(const clsString& path, const clsString& failed = clsString());
    // What tells that a read of path failed, asked right after the failure (errno the failing
    // call's error, kept): ErrorLine(errno) (EIO's for 0), a line end and "# cannot read " +
    // path.
    static clsString ReadFailure(const clsString& path);

    // Names
    static constexpr int kMaxNameBytes = 255;  // longest name of a folder entry
    // name, or for one longer than bytes its first bytes cut back to a UTF-8 character's
    // start (clsString::utf8Left), so that a name made from it fits kMaxNameBytes.
    static clsString CutName(const clsString& name, int bytes);

    // Typed stream: writing. Each writes the tag and payload; false when the tag cannot be
    // written or the file reports an error afterwards.
    bool PushType(enDataTypes t);
    bool PushInt(int value);
    bool PushLong(std::int64_t value);
    bool PushDouble(double value);
    // False, nothing written, for a text above clsString::kMaxStoredLength bytes: PopString
    // refuses it.
    bool PushString(const clsString& value);
    bool PushDateTime(const clsDateTime& value);
    bool PushBuffer(const void* data, std::uint64_t n);
    bool PushNow();  // the current local date and time
    // Raises the sequence counter (also without file), then writes it as an int value.
    bool PushSequence();

    // Typed stream: reading. Each reads one tag byte (a wrong tag stays consumed) and its
    // payload; true only when the tag matched and the whole payload was read without error.
    // PopString throws "clsString: length overflow!" (a C text) for a stored length above
    // clsString::kMaxStoredLength.
    bool CheckType(enDataTypes t) const;  // the next byte is t
    bool PopInt(int& value);
    bool PopLong(std::int64_t& value);
    bool PopDouble(double& value);
    bool PopString(clsString& value);
    bool PopDateTime(clsDateTime& value);
    bool PopNow(clsDateTime& value) { return PopDateTime(value); }
    bool PopSequence(int& value) { return PopInt(value); }
    // Copies the stored bytes into data, never more than n of them; the rest is skipped.
    bool PopBuffer(void* data, std::uint64_t n);
    bool CheckInt(int value) const;  // the next int value equals value

    // Listing. Adds to files (not cleared) the entries of folder, each path (GetPath) as key,
    // and returns files' count. Skips names beginning with "." and keeps regular files and
    // folders of the type whose name matches filter ("%" any run, ignoring case; empty: all);
    // a name is taken byte for byte, a backslash in it too. With bRecursive each sub-folder
    // follows, listed completely, after its folder's entries; links to folders are listed but
    // not entered. bPrint writes "---> folder\filter" and each accepted path through sfout.
    // When anything throws, files is emptied and 0 returned.
    static int ListFiles(const clsString& folder, const clsString& filter,
                         clsCollection<clsFile>& files, enListFileType type, bool bPrint,
                         bool bRecursive);

    // Text replacement. Replaces, in the text of this entry's file (GetPath), each pairs[i] by
    // pairs[i + 1] for i = 0, 2, 4, ... (case-insensitive unless bCaseSensitive). When the
    // bytes change, the file is replaced by way of a temporary file in its folder and a
    // rename, and the result is true; else it is untouched.
    bool ReplaceFileContent(const clsCStrings& pairs, bool bCaseSensitive) const;
    // Empties files, lists the files of folder matching filter and replaces in each; with
    // bPrint writes each name and " (+)" (rewritten) or " (-)" to std::cout. The count listed.
    static int ReplaceFilesContent(const clsString& folder, const clsString& filter,
                                   clsCollection<clsFile>& files, const clsCStrings& pairs,
                                   bool bCaseSensitive, bool bPrint);

    // A listed entry
    clsString GetFolder() const { return folder_; }
    clsString GetName() const { return name_; }
    // Folder, "/" and name, every byte kept: a name may hold a backslash. The name alone
    // without a folder.
    clsString GetPath() const;
    std::int64_t GetTime() const { return time_; }  // seconds since 1970 UTC; -1 unknown
    std::int64_t GetSize() const { return size_; }  // bytes; 0 unknown
    int GetAttributes() const { return attributes_; }

private:
    // The listing itself; exceptions go to ListFiles.
    static void AddEntries(const clsString& folder, const clsString& filter,
                           clsCollection<clsFile>& files, enListFileType type, bool bPrint,
                           bool bRecursive);

    std::FILE* file_ = nullptr;  // open file, or null
    int sequence_ = 0;           // last value of PushSequence
    clsString folder_;           // folder of a listed entry; empty for an opened file
    clsString name_;             // entry name, or the path given to Open
    std::int64_t time_ = -1;     // modification time, seconds since 1970 UTC
    std::int64_t size_ = 0;      // bytes
    int attributes_ = 0;         // platform attribute bits; 0 on POSIX
};

}  // namespace dorvbase
