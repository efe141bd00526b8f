// Tests of the file object over real files in a temporary folder: the bytes of the typed
// stream, round trips and cut-short records, byte access at positions, copies, folder
// listings with masks, sub-folders and links, and text replacement with its reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "support/Texts.h"
#include "support/UnreadableFiles.h"

using dorvbase::clsCollection;
using dorvbase::clsCStrings;
using dorvbase::clsDateTime;
using dorvbase::clsFile;
using dorvbase::clsString;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// The search and replacement texts of a replacement, alternately.
class Pairs : public clsCStrings {
public:
    explicit Pairs(const std::vector<const char*>& texts) {
        for (const char* text : texts) cAdd(text, 1);
    }
};

std::vector<std::string> Keys(const clsCollection<clsFile>& files) {
    std::vector<std::string> keys;
    for (int i = 0; i < files.Count(); ++i) keys.push_back(Text(files.GetKeyAsString(i)));
    return keys;
}

class clsFileTest : public TempFolderTest {
protected:
    Bytes ReadBytes(const std::string& name) const {
        const std::string text = Read(name);
        return Bytes(text.begin(), text.end());
    }
};

// The three forms of ReplaceContent, each saving "new" to path.
const std::function<bool(const clsString&)> kSaves[] = {
    [](const clsString& path) { return clsFile::ReplaceContent(path, clsString("new")); },
    [](const clsString& path) {
        bool done = false;
        return clsFile::ReplaceContent(path, [&done](char* buffer, int) {
            if (done) return 0;
            done = true;
            std::memcpy(buffer, "new", 3);
            return 3;
        });
    },
    [](const clsString& path) {
        return clsFile::ReplaceContent(path,
                                       [](std::FILE* f) { return std::fputs("new", f) >= 0; });
    },
};

}  // namespace

// ---------------------------------------------------------------- typed stream

TEST_F(clsFileTest, TypedStreamWritesTheTableBytes) {
    const clsDateTime date(2024, 3, 5, 10, 20, 30500);
    const unsigned char twoBytes[] = {0x00, 0xFF};
    struct Case {
        const char* name;
        std::function<bool(clsFile&)> write;
        Bytes bytes;
    };
    const Case cases[] = {
        {"int 300", [](clsFile& f) { return f.PushInt(300); }, {0x01, 0xAC, 0x02}},
        {"int -1", [](clsFile& f) { return f.PushInt(-1); }, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"string abc",
         [](clsFile& f) { return f.PushString("abc"); },
         {0x04, 0x03, 0x61, 0x62, 0x63}},
        {"empty string", [](clsFile& f) { return f.PushString(""); }, {0x04, 0x00}},
        {"long 1",
         [](clsFile& f) { return f.PushLong(1); },
         {0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"long -2",
         [](clsFile& f) { return f.PushLong(-2); },
         {0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"double 1",
         [](clsFile& f) { return f.PushDouble(1.0); },
         {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"buffer 00 FF",
         [&](clsFile& f) { return f.PushBuffer(twoBytes, 2); },
         {0x06, 0x04, 0x02, 0x00, 0xFF}},
        {"empty buffer", [](clsFile& f) { return f.PushBuffer(nullptr, 0); }, {0x06, 0x04, 0x00}},
        {"date",
         [&](clsFile& f) { return f.PushDateTime(date); },
         {0x05, 0x08, 0x07, 0xE8, 0x03, 0x05, 0x0A, 0x14, 0x77, 0x24}},
        {"empty date",
         [](clsFile& f) { return f.PushDateTime(clsDateTime()); },
         {0x05, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"tag", [](clsFile& f) { return f.PushType(clsFile::dtString); }, {0x04}},
        {"sequence",
         [](clsFile& f) { return f.PushSequence() && f.PushSequence() && f.PushSequence(); },
         {0x01, 0x01, 0x01, 0x02, 0x01, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsFile file;
        ASSERT_TRUE(file.Open(Path("stream.bin").c_str(), "wb"));
        EXPECT_TRUE(c.write(file));
        file.Close();
        EXPECT_EQ(ReadBytes("stream.bin"), c.bytes);
    }
}

TEST_F(clsFileTest, TypedStreamReadsBackWhatItWrote) {
    const std::string big(100000, 'z');
    const unsigned char buffer[] = {1, 2, 3, 4, 5, 6};
    const clsDateTime date(1999, 12, 31, 23, 59, 59999);
    const int yearBefore = clsDateTime::GetNow().GetYear();
    {
        clsFile file;
        ASSERT_TRUE(file.Open(Path("stream.bin").c_str(), "wb"));
        EXPECT_TRUE(file.PushInt(-123456) && file.PushLong(-(std::int64_t(1) << 40)) &&
                    file.PushDouble(-2.5e-300) && file.PushString(clsString(big)) &&
                    file.PushString(clsString(std::string("a\0b", 3))) && file.PushDateTime(date) &&
                    file.PushNow() && file.PushBuffer(buffer, 6) && file.PushBuffer(buffer, 6) &&
                    file.PushSequence() && file.PushInt(7));
    }
    clsFile file;
    ASSERT_TRUE(file.Open(Path("stream.bin").c_str(), "rb"));
    int i = 0;
    std::int64_t l = 0;
    double d = 0;
    clsString s;
    clsDateTime t;
    EXPECT_TRUE(file.PopInt(i));
    EXPECT_EQ(i, -123456);
    EXPECT_TRUE(file.PopLong(l));
    EXPECT_EQ(l, -(std::int64_t(1) << 40));
    EXPECT_TRUE(file.PopDouble(d));
    EXPECT_EQ(d, -2.5e-300);
    EXPECT_TRUE(file.PopString(s));
    EXPECT_EQ(Text(s), big);
    EXPECT_TRUE(file.PopString(s));
    EXPECT_EQ(Text(s), std::string("a\0b", 3));
    EXPECT_TRUE(file.PopDateTime(t));
    EXPECT_EQ(t.GetBuffer(), date.GetBuffer());
    EXPECT_TRUE(file.PopNow(t));
    EXPECT_GE(t.GetYear(), yearBefore);  // New Year may pass meanwhile
    EXPECT_LE(t.GetYear(), clsDateTime::GetNow().GetYear());
    // A buffer read into less room: the rest is passed over.
    unsigned char into[8] = {};
    EXPECT_TRUE(file.PopBuffer(into, 4));
    EXPECT_EQ(Bytes(into, into + 8), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_TRUE(file.PopBuffer(into, sizeof into));
    EXPECT_EQ(Bytes(into, into + 8), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_TRUE(file.PopSequence(i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(file.CheckInt(8));
    EXPECT_FALSE(file.PopInt(i));  // the end
    EXPECT_EQ(i, 1);
}

// A string above the stored-length limit used to be written, and PopString then refused it.
// PushString refuses it and writes nothing; the longest one that reads back is written.
TEST_F(clsFileTest, TypedStreamRefusesAStringNoPopReads) {
    const clsString longest(std::string(clsString::kMaxStoredLength, 's'));
    {
        clsFile file;
        ASSERT_TRUE(file.Open(Path("long.bin").c_str(), "wb"));
        EXPECT_FALSE(file.PushString(clsString(std::string(clsString::kMaxStoredLength + 1, 's'))));
        EXPECT_TRUE(file.PushString(longest));
        EXPECT_TRUE(file.PushInt(7));
    }
    clsFile file;
    ASSERT_TRUE(file.Open(Path("long.bin").c_str(), "rb"));
    clsString s;
    int i = 0;
    ASSERT_TRUE(file.PopString(s));
    EXPECT_EQ(s.Length(), clsString::kMaxStoredLength);
    EXPECT_TRUE(file.PopInt(i));
    EXPECT_EQ(i, 7);
}

TEST_F(clsFileTest, WrongTagsAndShortRecordsFail) {
    // A wrong tag is consumed: the position moves one byte.
    Write("s.bin",
          "\x04\x03"
          "abc");
    clsFile file;
    ASSERT_TRUE(file.Open(Path("s.bin").c_str(), "rb"));
    int i = 5;
    EXPECT_FALSE(file.PopInt(i));
    EXPECT_EQ(i, 5);
    EXPECT_EQ(file.GetSeek(), 1);
    file.Close();

    struct Case {
        const char* name;
        std::string bytes;
        std::function<bool(clsFile&)> read;
    };
    const auto popInt = [](clsFile& f) {
        int v;
        return f.PopInt(v);
    };
    const auto popBuffer = [](clsFile& f) {
        unsigned char b[4];
        return f.PopBuffer(b, sizeof b);
    };
    const Case cases[] = {
        {"no byte", "", popInt},
        {"tag only", "\x01", popInt},
        {"int cut", "\x01\xAC", popInt},
        {"check int cut", "\x01\x80", [](clsFile& f) { return f.CheckInt(0); }},
        {"long cut", std::string("\x02\x01\x00\x00", 4),
         [](clsFile& f) {
             std::int64_t v;
             return f.PopLong(v);
         }},
        {"double cut", std::string("\x03\x00", 2),
         [](clsFile& f) {
             double v;
             return f.PopDouble(v);
         }},
        {"string cut",
         "\x04\x05"
         "ab",
         [](clsFile& f) {
             clsString v;
             return f.PopString(v);
         }},
        {"date cut", std::string("\x05\x08\x00", 3),
         [](clsFile& f) {
             clsDateTime v;
             return f.PopDateTime(v);
         }},
        {"buffer cut", std::string("\x06\x04\x05\x00", 4), popBuffer},
        {"buffer tail cut", std::string("\x06\x04\x09\x00\x01\x02\x03\x04\x05", 9), popBuffer},
        {"buffer without second tag", "\x06\x05", popBuffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("cut.bin", c.bytes);
        clsFile cut;
        ASSERT_TRUE(cut.Open(Path("cut.bin").c_str(), "rb"));
        EXPECT_FALSE(c.read(cut));
    }

    // A stored length beyond the string limit is refused with the string reader's exception.
    Write("huge.bin", "\x04\x81\x80\x80\x05");  // 10485761
    ASSERT_TRUE(file.Open(Path("huge.bin").c_str(), "rb"));
    clsString s;
    EXPECT_THROW(file.PopString(s), const char*);
}

TEST_F(clsFileTest, EverythingFailsWithoutAFile) {
    clsFile file;
    char c = 'x';
    int i = 0;
    clsString s;
    unsigned char b[2] = {};
    EXPECT_FALSE(file.Ok());
    EXPECT_EQ(file.GetSeek(), -1);
    EXPECT_FALSE(file.Seek(0));
    EXPECT_FALSE(file.Write(0, 1, "a"));
    EXPECT_FALSE(file.Read(0, 1, b));
    EXPECT_FALSE(file.PushChar('a'));
    EXPECT_FALSE(file.PopChar(c));
    EXPECT_EQ(c, '\xFF');
    EXPECT_FALSE(file.PushInt(1) || file.PushString("a") || file.PushBuffer(b, 2) ||
                 file.PushNow() || file.PushType(clsFile::dtInt));
    EXPECT_FALSE(file.PopInt(i) || file.PopString(s) || file.PopBuffer(b, 2) ||
                 file.CheckType(clsFile::dtInt) || file.CheckInt(0));
    EXPECT_TRUE(file.Close());

    // The sequence counts on without a file.
    EXPECT_FALSE(file.PushSequence());
    EXPECT_FALSE(file.Open(Path("missing/x.bin").c_str(), "rb"));
    EXPECT_EQ(Text(file.GetName()), Path("missing/x.bin"));
    ASSERT_TRUE(file.Open(Path("seq.bin").c_str(), "wb"));
    EXPECT_TRUE(file.PushSequence());
    file.Close();
    EXPECT_EQ(ReadBytes("seq.bin"), (Bytes{0x01, 0x02}));
}

// ---------------------------------------------------------------- bytes and positions

TEST_F(clsFileTest, ReadsAndWritesAtPositions) {
    clsFile file;
    ASSERT_TRUE(file.Open(Path("data.bin").c_str(), "wb+"));
    EXPECT_TRUE(file.Write(4, 3, "abc"));
    EXPECT_EQ(file.GetSeek(), 7);
    EXPECT_FALSE(file.Write(-1, 1, "x"));  // the move fails
    EXPECT_FALSE(file.Write(0, 0, "x"));
    char got[4] = {};
    EXPECT_TRUE(file.Read(4, 3, got));
    EXPECT_STREQ(got, "abc");
    EXPECT_FALSE(file.Read(5, 3, got));  // two bytes remain
    EXPECT_FALSE(file.Read(-3, 1, got));
    EXPECT_TRUE(file.Seek(7));
    EXPECT_TRUE(file.PushChar('\xFF'));
    EXPECT_FALSE(clsFile::SeekEnd(nullptr));
    file.Close();
    EXPECT_EQ(Read("data.bin"), std::string("\0\0\0\0abc\xFF", 8));

    // A byte FF is data; the end gives false and -1.
    ASSERT_TRUE(file.Open(Path("data.bin").c_str(), "rb"));
    EXPECT_TRUE(file.Seek(7));
    char c = 0;
    EXPECT_TRUE(file.PopChar(c));
    EXPECT_EQ(c, '\xFF');
    c = 0;
    EXPECT_FALSE(file.PopChar(c));
    EXPECT_EQ(c, '\xFF');
    EXPECT_FALSE(file.Seek(-1));
    file.Close();

    std::FILE* f = std::fopen(Path("data.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(clsFile::SeekEnd(f));
    EXPECT_EQ(clsFile::Tell(f), 8);
    EXPECT_TRUE(clsFile::Seek(f, 3));
    EXPECT_EQ(clsFile::Tell(f), 3);
    EXPECT_TRUE(clsFile::SeekStart(f));
    EXPECT_EQ(clsFile::Tell(f), 0);
    std::fclose(f);
    EXPECT_EQ(clsFile::Tell(nullptr), -1);
}

TEST_F(clsFileTest, CopiesFiles) {
    std::string big(100000, '\0');
    std::mt19937 rng(7);
    for (char& c : big) c = static_cast<char>(rng());
    Write("big.bin", big);
    Write("target.bin", std::string(200000, 'x'));
    Write("empty.bin", "");

    EXPECT_TRUE(clsFile::Copy(Path("big.bin"), Path("target.bin")));  // over an existing file
    EXPECT_EQ(Read("target.bin"), big);
    EXPECT_TRUE(clsFile::Copy(Path("empty.bin"), Path("target.bin")));
    EXPECT_EQ(Read("target.bin"), "");

    Write("target.bin", "kept");
    EXPECT_FALSE(clsFile::Copy(Path("missing.bin"), Path("target.bin")));
    EXPECT_EQ(Read("target.bin"), "kept");
    EXPECT_FALSE(clsFile::Copy(Path("big.bin"), Path("no/such/folder.bin")));
    // Onto itself, by name or through a link, the file would be emptied: refused.
    EXPECT_FALSE(clsFile::Copy(Path("big.bin"), Path("big.bin")));
    fs::create_symlink(dir_ / "big.bin", dir_ / "link.bin");
    EXPECT_FALSE(clsFile::Copy(Path("link.bin"), Path("big.bin")));
    EXPECT_EQ(Read("big.bin"), big);
}

// ---------------------------------------------------------------- listing

TEST_F(clsFileTest, ListsTheFilesOfATree) {
    // a.pgn, b.txt, .hidden and s/c.pgn, with filter "%.pgn", files only, recursive.
    Write("a.pgn", "1. e4");
    Write("b.txt", "");
    Write(".hidden", "");
    fs::create_directories(dir_ / "s");
    Write("s/c.pgn", "");
    const clsString folder(dir_.string());
    clsCollection<clsFile> files;
    EXPECT_EQ(clsFile::ListFiles(folder, "%.pgn", files, clsFile::lfFiles, false, true), 2);
    EXPECT_EQ(Keys(files), (std::vector<std::string>{Path("a.pgn"), Path("s") + "/c.pgn"}));
    const clsFile* a = files.GetItem(0);
    EXPECT_EQ(Text(a->GetFolder()), dir_.string());
    EXPECT_EQ(Text(a->GetName()), "a.pgn");
    EXPECT_EQ(a->GetSize(), 5);
    EXPECT_EQ(a->GetAttributes(), 0);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    EXPECT_LE(std::abs(a->GetTime() - now), 60);
    EXPECT_EQ(Text(files.GetItem(1)->GetFolder()), Path("s"));
}

TEST_F(clsFileTest, ListsByTypeAndMask) {
    Write("A.PGN", "");
    Write("b.txt", "");
    fs::create_directories(dir_ / "sub/deeper");
    fs::create_directories(dir_ / "pgn.d");
    Write("sub/c.pgn", "");
    Write("sub/deeper/d.pgn", "");
    Write("sub/.e.pgn", "");
    fs::create_directories(dir_ / ".git");
    Write(".git/f.pgn", "");
    // A link back to the folder would loop; a link to a file is followed; a broken one skipped.
    fs::create_directory_symlink(dir_, dir_ / "sub/loop");
    fs::create_symlink(dir_ / "b.txt", dir_ / "linked.txt");
    fs::create_symlink(dir_ / "gone", dir_ / "broken.pgn");
    const clsString folder(dir_.string());
    const std::string d = dir_.string();
    struct Case {
        const char* name;
        const char* filter;
        clsFile::enListFileType type;
        bool recursive;
        std::set<std::string> keys;
    };
    const Case cases[] = {
        {"pgn files, case ignored",
         "%.pgn",
         clsFile::lfFiles,
         true,
         {d + "/A.PGN", d + "/sub/c.pgn", d + "/sub/deeper/d.pgn"}},
        {"this folder only", "%.pgn", clsFile::lfFiles, false, {d + "/A.PGN"}},
        {"folders",
         "",
         clsFile::lfFolders,
         true,
         {d + "/sub", d + "/pgn.d", d + "/sub/deeper", d + "/sub/loop"}},
        {"both",
         "%",
         clsFile::lfAll,
         false,
         {d + "/A.PGN", d + "/b.txt", d + "/sub", d + "/pgn.d", d + "/linked.txt"}},
        {"both, masked",
         "%pgn%",
         static_cast<clsFile::enListFileType>(7),
         false,
         {d + "/A.PGN", d + "/pgn.d"}},
        {"pattern with a middle", "l%.t%", clsFile::lfAll, true, {d + "/linked.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsCollection<clsFile> files;
        const int count = clsFile::ListFiles(folder, c.filter, files, c.type, false, c.recursive);
        const std::vector<std::string> keys = Keys(files);
        EXPECT_EQ(count, static_cast<int>(keys.size()));
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), c.keys);
        EXPECT_EQ(keys.size(), c.keys.size());  // nothing twice
    }

    // Entries of a folder come before those of its sub-folders; the collection is added to.
    clsCollection<clsFile> files;
    files.Add("earlier", new clsFile, false);
    EXPECT_EQ(clsFile::ListFiles(folder, "%.pgn", files, clsFile::lfFiles, false, true), 4);
    const std::vector<std::string> keys = Keys(files);
    EXPECT_EQ(keys[0], "earlier");
    EXPECT_EQ(keys[1], d + "/A.PGN");
    EXPECT_EQ(keys[3], d + "/sub/deeper/d.pgn");
    EXPECT_EQ(clsFile::ListFiles(folder + "/missing", "", files, clsFile::lfAll, false, true), 4);
}

// A name is taken byte for byte: a backslash in a file's or a folder's name is no separator,
// and the entry's path reaches the file; so does the text replacement over the entry.
TEST_F(clsFileTest, ListsNamesHoldingABackslash) {
    fs::create_directories(dir_ / "sub\\dir");
    Write("back\\slash.txt", "old");
    Write("sub\\dir/in.txt", "");
    const std::string d = dir_.string();
    clsCollection<clsFile> files;
    EXPECT_EQ(clsFile::ListFiles(clsString(d), "%.txt", files, clsFile::lfFiles, false, true), 2);
    const std::vector<std::string> keys = Keys(files);
    EXPECT_EQ(keys, (std::vector<std::string>{d + "/back\\slash.txt", d + "/sub\\dir/in.txt"}));
    const clsFile* back = files.GetItem(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(back->GetName()), "back\\slash.txt");
    EXPECT_EQ(Text(back->GetPath()), d + "/back\\slash.txt");
    clsCStrings pairs;
    pairs.cAdd("old", 1);
    pairs.cAdd("new", 1);
    EXPECT_TRUE(back->ReplaceFileContent(pairs, false));
    EXPECT_EQ(Read("back\\slash.txt"), "new");
}

TEST_F(clsFileTest, ListingPrintsItsProgress) {
    fs::create_directories(dir_ / "s");
    Write("a.pgn", "");
    Write("s/c.pgn", "");
    const std::string d = dir_.string();
    clsCollection<clsFile> files;
    CoutCapture capture;
    EXPECT_EQ(clsFile::ListFiles(clsString(d), "%.pgn", files, clsFile::lfFiles, true, true), 2);
    EXPECT_EQ(capture.text(), "---> " + d + "\\%.pgn\n" + d + "/a.pgn\n---> " + d + "/s\\%.pgn\n" +
                                  d + "/s/c.pgn\n");
}

// ---------------------------------------------------------------- text replacement

TEST_F(clsFileTest, ReplacesFileContent) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<const char*> pairs;
        bool caseSensitive;
        bool rewritten;
        std::string after;
    };
    const Case cases[] = {
        {"ignoring case", "Hello World hello", {"HELLO", "bye"}, false, true, "bye World bye"},
        {"case-sensitive", "Hello World hello", {"hello", "bye"}, true, true, "Hello World bye"},
        {"several pairs in order", "abc", {"a", "b", "b", "c"}, true, true, "ccc"},
        {"inserted text not rescanned", "aa", {"a", "aa"}, true, true, "aaaa"},
        {"odd pair removes", "a-b-c", {"-"}, true, true, "abc"},
        {"no match", "Hello", {"x", "y"}, false, false, "Hello"},
        {"same text back", "Hello", {"Hello", "Hello"}, false, false, "Hello"},
        // Exact bytes decide: a change of letter case is written.
        {"letter case only", "Hello World", {"world", "WORLD"}, false, true, "Hello WORLD"},
        {"NUL bytes kept",
         std::string("a\0b\0", 4),
         {"b", "c"},
         true,
         true,
         std::string("a\0c\0", 4)},
        {"search longer than the text",
         std::string("a\0b", 3),
         {"longer text", "x"},
         false,
         false,
         std::string("a\0b", 3)},
        {"empty search", std::string("a\0b", 3), {"", "x"}, false, false, std::string("a\0b", 3)},
        {"empty file", "", {"a", "b"}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("t.txt", c.before);
        const auto mode = fs::status(dir_ / "t.txt").permissions();
        const auto old = fs::last_write_time(dir_ / "t.txt") - std::chrono::hours(1);
        fs::last_write_time(dir_ / "t.txt", old);
        clsFile file;
        ASSERT_TRUE(file.Open(Path("t.txt").c_str(), "rb"));
        file.Close();
        EXPECT_EQ(file.ReplaceFileContent(Pairs(c.pairs), c.caseSensitive), c.rewritten);
        EXPECT_EQ(Read("t.txt"), c.after);
        EXPECT_EQ(fs::status(dir_ / "t.txt").permissions(), mode);
        if (!c.rewritten) {
            EXPECT_EQ(fs::last_write_time(dir_ / "t.txt"), old);  // untouched
        }
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"t.txt"}));  // no temporary file left

    // A missing file stays missing.
    clsFile missing;
    EXPECT_FALSE(missing.Open(Path("missing.txt").c_str(), "rb"));
    EXPECT_FALSE(missing.ReplaceFileContent(Pairs({"", "x"}), false));
    EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
}

TEST_F(clsFileTest, RewritesKeepTheFileItsModeAndItsLinks) {
    Write("real.txt", "one two");
    fs::permissions(dir_ / "real.txt",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir_ / "real.txt", dir_ / "link.txt");
    clsCollection<clsFile> files;
    ASSERT_EQ(clsFile::ListFiles(clsString(dir_.string()), "link%", files, clsFile::lfFiles, false,
                                 false),
              1);
    EXPECT_TRUE(files.GetItem(0)->ReplaceFileContent(Pairs({"one", "1"}), false));
    EXPECT_EQ(Read("real.txt"), "1 two");
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(fs::status(dir_ / "real.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(), (std::set<std::string>{"real.txt", "link.txt"}));
}

// Content made in pieces: the pieces in order, whatever their sizes, megabytes of them; a fill
// that gives up leaves the old file and no temporary behind.
TEST_F(clsFileTest, ReplacesContentMadeInPieces) {
    Write("out.bin", "old");
    const clsString path(Path("out.bin").c_str());
    std::mt19937 rng(41);
    std::string expected;
    int calls = 0;
    ASSERT_TRUE(clsFile::ReplaceContent(path, [&](char* buffer, int capacity) {
        if (++calls > 100) return 0;
        const int count = std::uniform_int_distribution<int>(1, capacity)(rng);
        for (int i = 0; i < count; ++i) buffer[i] = static_cast<char>(rng());
        expected.append(buffer, static_cast<std::size_t>(count));
        return count;
    }));
    EXPECT_GT(expected.size(), 2u * 1024 * 1024);
    EXPECT_EQ(Read("out.bin"), expected);

    int left = 3;
    EXPECT_FALSE(clsFile::ReplaceContent(path, [&left](char* buffer, int) {
        buffer[0] = 'x';
        return --left > 0 ? 1 : -1;
    }));
    EXPECT_EQ(Read("out.bin"), expected);
    EXPECT_EQ(Names(), (std::set<std::string>{"out.bin"}));

    EXPECT_TRUE(clsFile::ReplaceContent(path, [](char*, int) { return 0; }));
    EXPECT_EQ(Read("out.bin"), "");
}

// Content written by a writer made for a stdio file, which may seek back in it; a writer that
// gives up, throws or leaves an error on the file leaves the old file and no temporary behind.
TEST_F(clsFileTest, ReplacesContentWrittenToAFile) {
    Write("out.bin", "old");
    const clsString path(Path("out.bin").c_str());
    ASSERT_TRUE(clsFile::ReplaceContent(path, [](std::FILE* f) {
        return std::fputs("count ?, body", f) >= 0 && std::fseek(f, 6, SEEK_SET) == 0 &&
               std::fputc('1', f) != EOF;
    }));
    EXPECT_EQ(Read("out.bin"), "count 1, body");

    struct Case {
        const char* name;
        std::function<bool(std::FILE*)> write;
    };
    const Case cases[] = {
        {"gives up",
         [](std::FILE* f) {
             std::fputs("half", f);
             return false;
         }},
        {"throws",
         [](std::FILE* f) -> bool {
             std::fputs("half", f);
             throw std::runtime_error("no more");
         }},
        {"error on the file",
         [](std::FILE* f) {
             std::fputs("half", f);
             std::fgetc(f);  // a read from a file open for writing only
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(clsFile::ReplaceContent(path, c.write));
        EXPECT_EQ(Read("out.bin"), "count 1, body");
        EXPECT_EQ(Names(), (std::set<std::string>{"out.bin"}));
    }
}

// A save onto a named pipe or a device node used to put a regular file in its place, and
// through a link the node itself: each form of ReplaceContent now refuses it, writing nothing.
// A regular file, named or linked, is still replaced (through a link: the file, not the link).
TEST_F(clsFileTest, ReplacesOnlyRegularFiles) {
    const auto& saves = kSaves;
    Write("file", "old");
    fs::create_symlink(dir_ / "file", dir_ / "link to file");
    for (const char* name : {"file", "link to file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(clsFile::IsNotRegularFile(Path(name).c_str()));
        for (const auto& save : saves) {
            Write("file", "old");
            ASSERT_TRUE(save(Path(name).c_str()));
            EXPECT_EQ(Read("file"), "new");
        }
        EXPECT_TRUE(fs::is_symlink(dir_ / "link to file"));
    }

    for (const NodeTarget& node : kNodeTargets) {
        SCOPED_TRACE(node.name);
        if (node.device && !IsRoot()) continue;  // reported as skipped below
        const std::string target = MakeNodeTarget(dir_, node);
        ASSERT_FALSE(target.empty());
        const std::set<std::string> before = Names();
        EXPECT_TRUE(clsFile::IsNotRegularFile(target.c_str()));
        for (const auto& save : saves) EXPECT_FALSE(save(target.c_str()));
        EXPECT_TRUE(NodeTargetIntact(dir_, node));
        EXPECT_EQ(Names(), before);
    }
    if (!IsRoot()) GTEST_SKIP() << "device nodes need root";
}

// ---------------------------------------------------------------- appending lines

// An append used to go on at the end of a last line that had no line end (an editor's, a cut
// append's), so the first line it appended was glued to it: what is appended stands on lines of
// its own.
TEST_F(clsFileTest, AppendedLinesStandOnLinesOfTheirOwn) {
    struct Case {
        const char* name;
        const char* before;  // null: no file
        const char* after;
    };
    const Case cases[] = {
        {"no file", nullptr, "a\r\nb\r\n"},
        {"empty", "", "a\r\nb\r\n"},
        {"ended by CR LF", "x\r\n", "x\r\na\r\nb\r\n"},
        {"ended by LF", "x\n", "x\na\r\nb\r\n"},
        {"no line end", "x", "x\r\na\r\nb\r\n"},
        {"a CR LF cut after its CR", "x\r", "x\r\na\r\nb\r\n"},
        {"an empty last line", "x\r\n\r\n", "x\r\n\r\na\r\nb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "lines.txt");
        if (c.before) Write("lines.txt", c.before);
        EXPECT_TRUE(clsFile::AppendLines(Path("lines.txt").c_str(), "a\r\nb\r\n"));
        EXPECT_EQ(Read("lines.txt"), c.after);
    }

    // Nothing to append only makes the file: a last line stays as it is.
    for (const char* before : {"", "x"}) {
        SCOPED_TRACE(before);
        fs::remove(dir_ / "lines.txt");
        if (*before) Write("lines.txt", before);
        EXPECT_TRUE(clsFile::AppendLines(Path("lines.txt").c_str(), ""));
        EXPECT_EQ(Read("lines.txt"), before);
    }
}

// An append that does not fit (here a file-size limit) leaves the file as it was, the line end
// it would have added included, and says why; what is not a regular file is left alone.
TEST_F(clsFileTest, AnAppendThatFailsLeavesTheFileAsItWas) {
    Write("lines.txt", "x");
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(4);  // the line end fits, the lines do not
        errno = 0;
        const bool appended = clsFile::AppendLines(Path("lines.txt").c_str(), "abcdef\r\n");
        return !appended && errno == EFBIG ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read("lines.txt"), "x");

    // A file the failed append made goes again; a link to no file stays.
    fs::create_symlink(dir_ / "nowhere.txt", dir_ / "link.txt");
    ForkedChild making([&] {
        ForkedChild::LimitFileSize(4);
        const bool appended = clsFile::AppendLines(Path("new.txt").c_str(), "abcdef\r\n") ||
                              clsFile::AppendLines(Path("link.txt").c_str(), "abcdef\r\n");
        return !appended && errno == EFBIG ? 0 : 1;
    });
    ASSERT_TRUE(making.Started());
    EXPECT_EQ(making.Wait(), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "new.txt")));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));

    fs::create_directory(dir_ / "folder");
    ASSERT_TRUE(MakeFifo(Path("pipe")));  // opened, it would wait for a reader
    for (const char* name : {"folder", "pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(clsFile::AppendLines(Path(name).c_str(), "a\r\n"));
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
}

// A save killed before its rename used to leave its temporary file for good: the next save to
// the same file removes those that no live save holds. Other names stay: another file's
// temporary, names of other shapes, a live save's (locked) temporary and a pipe of the shape.
TEST_F(clsFileTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    Write("book.vlk", "old");
    const std::string hex(32, 'A');
    Write(".book.vlk." + hex + ".tmp", "left by a killed save");
    Write(".book.vlk." + std::string(32, 'b') + ".tmp", "left by another");
    const std::set<std::string> others = {".other.vlk." + hex + ".tmp",
                                          ".book.vlk.notes.tmp",
                                          "book.vlk." + hex + ".tmp",
                                          ".book.vlk." + hex.substr(1) + ".tmp",
                                          ".book.vlk." + std::string(32, 'G') + ".tmp",
                                          "." + hex + ".tmp"};
    for (const std::string& name : others) Write(name, "kept");
    const std::string live = ".book.vlk." + std::string(32, '7') + ".tmp";
    Write(live, "being written");
    const std::string pipe = ".book.vlk." + std::string(32, '9') + ".tmp";
    ASSERT_TRUE(MakeFifo(Path(pipe)));
    const int lock = dorvbase::platform::TryLockFile(Path(live).c_str());
    ASSERT_GE(lock, 0);

    ASSERT_TRUE(clsFile::ReplaceContent(Path("book.vlk").c_str(), clsString("new")));
    std::set<std::string> expected = others;
    expected.insert({"book.vlk", live, pipe});
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(Read("book.vlk"), "new");
    // Once its save is gone, it is stale too.
    dorvbase::platform::CloseFd(lock);
    ASSERT_TRUE(clsFile::ReplaceContent(Path("book.vlk").c_str(), clsString("newer")));
    expected.erase(live);
    EXPECT_EQ(Names(), expected);
}

// A save through a link to a missing file used to put a regular file in the link's place: it
// writes the file the link names (relative to the link's folder), and the link stays. Where
// that file's folder is missing, or the links go round in a circle, the save fails and says
// why, and the links stay as they were.
TEST_F(clsFileTest, SavesThroughALinkToAMissingFile) {
    fs::create_directory(dir_ / "sub");
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
        const char* written;                                     // empty: the save fails
        int error;
    };
    const Case cases[] = {
        {"relative", {{"link", "target"}}, "target", 0},
        {"absolute", {{"link", (dir_ / "target").string()}}, "target", 0},
        {"into a folder", {{"link", "sub/target"}}, "sub/target", 0},
        {"from a folder", {{"sub/link", "target"}}, "sub/target", 0},
        {"link to a link", {{"link", "second"}, {"second", "sub/target"}}, "sub/target", 0},
        {"missing folder", {{"link", "nowhere/target"}}, "", ENOENT},
        {"circle", {{"link", "second"}, {"second", "link"}}, "", ELOOP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const clsString link(Path(c.links.front().first).c_str());
        for (const auto& save : kSaves) {
            for (const auto& [from, to] : c.links) fs::create_symlink(to, dir_ / from);
            const bool saved = save(link);
            const int error = errno;
            for (const auto& [from, to] : c.links) {
                EXPECT_TRUE(fs::is_symlink(dir_ / from)) << from;
                EXPECT_EQ(fs::read_symlink(dir_ / from).string(), to);
            }
            if (*c.written) {
                EXPECT_TRUE(saved);
                EXPECT_EQ(Read(c.written), "new");
                fs::remove(dir_ / c.written);
            } else {
                EXPECT_FALSE(saved);
                EXPECT_EQ(error, c.error);
            }
            for (const auto& [from, to] : c.links) fs::remove(dir_ / from);
            EXPECT_EQ(Names(), std::set<std::string>{"sub"});
            EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
        }
    }
}

// A save's temporary file is named after its file: for a name of 218 bytes or more that name
// passed the 255-byte limit of a name, and the file could not be saved. The temporary takes the
// name's first 217 bytes (cut at a character's start), and a save still finds a killed save's.
TEST_F(clsFileTest, SavesFilesOfLongNames) {
    std::string accented;  // 255 bytes of two-byte characters and one ASCII byte
    while (accented.size() < 254) accented += "\xC3\xA9";
    accented += "x";
    struct Case {
        const char* name;
        std::string file;
        std::size_t stem;  // bytes of the name in its temporaries' names
    };
    const Case cases[] = {
        {"200 bytes", std::string(200, 'a'), 200},
        {"217 bytes", std::string(217, 'b'), 217},
        {"218 bytes", std::string(218, 'c'), 217},
        {"230 bytes", std::string(230, 'd'), 217},
        {"255 bytes", std::string(255, 'e'), 217},
        {"255 bytes of two-byte characters", accented, 216},
        // Bytes that make no character are cut at the limit; they used to be cut to nothing.
        {"255 lone continuation bytes", std::string(255, '\xA9'), 217},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string head = ".";
        head += c.file.substr(0, c.stem);
        head += '.';
        Write(head + std::string(32, 'A') + ".tmp", "left by a killed save");
        std::set<std::string> during;
        for (const char* bytes : {"new", "newer"}) {  // a new file, then over it
            ASSERT_TRUE(clsFile::ReplaceContent(Path(c.file).c_str(), [&](std::FILE* f) {
                during = Names();
                return std::fputs(bytes, f) >= 0;
            }));
            EXPECT_EQ(Read(c.file), bytes);
            EXPECT_EQ(Names(), std::set<std::string>{c.file});
        }
        during.erase(c.file);
        ASSERT_EQ(during.size(), 1u);
        const std::string temporary = *during.begin();
        EXPECT_EQ(temporary.substr(0, head.size()), head);
        EXPECT_EQ(temporary.size(), head.size() + 36);
        fs::remove(dir_ / c.file);
    }
}

// A failed save told a wrong reason: a check made after the failure overwrote errno. Each form
// keeps the failing call's error, for a file that is there and one that is not, and
// IsNotRegularFile, asked afterwards, keeps it too.
TEST_F(clsFileTest, AFailedSaveTellsTheFailingCallsError) {
    const std::string bytes(4 * kSaveFaultMinBytes, 'b');
    const std::function<bool(const clsString&)> saves[] = {
        [&](const clsString& path) { return clsFile::ReplaceContent(path, clsString(bytes)); },
        [&](const clsString& path) {
            bool done = false;
            return clsFile::ReplaceContent(path, [&](char* buffer, int) {
                if (done) return 0;
                done = true;
                std::memcpy(buffer, bytes.data(), bytes.size());
                return static_cast<int>(bytes.size());
            });
        },
        [&](const clsString& path) {
            return clsFile::ReplaceContent(
                path, [&](std::FILE* f) { return std::fputs(bytes.c_str(), f) >= 0; });
        },
    };
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        for (const auto& save : saves) {
            const int code = RunUnderSaveFault(dir_, fault, [&](const std::string& path) {
                if (save(clsString(path))) return 0;
                clsFile::IsNotRegularFile(clsString(path));
                return errno;
            });
            if (code == kSaveFaultNotMade) {
                skipped = true;
                continue;
            }
            EXPECT_EQ(code, fault.error);
        }
    }
    if (skipped) GTEST_SKIP() << "a full disk needs the right to mount";
}

// What a caller tells of a failed save: the failing call's error in the line "# error N: TEXT"
// and the caller's own line, or only that the path is not a regular file.
TEST_F(clsFileTest, SaveFailureTellsTheReason) {
    EXPECT_EQ(std::string(clsFile::ErrorLine(EACCES)),
              "# error " + std::to_string(EACCES) + ": " + std::strerror(EACCES));
    const std::string bytes(4 * kSaveFaultMinBytes, 'b');
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        const int code = RunUnderSaveFault(dir_, fault, [&](const std::string& path) {
            if (clsFile::ReplaceContent(clsString(path), clsString(bytes))) return 1;
            const std::string said = clsFile::SaveFailure(clsString(path), "# can't save it");
            const std::string reason = clsFile::ErrorLine(fault.error);
            return said == reason + "\n# can't save it" &&
                           std::string(clsFile::SaveFailure(clsString(path))) == reason
                       ? 0
                       : 2;
        });
        if (code == kSaveFaultNotMade) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(code, 0);
    }

    // A writer that gave up without a failed call; a folder in the file's place.
    ASSERT_FALSE(
        clsFile::ReplaceContent(Path("given up").c_str(), [](std::FILE*) { return false; }));
    EXPECT_EQ(std::string(clsFile::SaveFailure(Path("given up").c_str(), "# x")),
              std::string(clsFile::ErrorLine(EIO)) + "\n# x");
    fs::create_directory(dir_ / "folder");
    ASSERT_FALSE(clsFile::ReplaceContent(Path("folder").c_str(), clsString("new")));
    EXPECT_EQ(std::string(clsFile::SaveFailure(Path("folder").c_str(), "# x")),
              "# not a regular file: " + Path("folder"));
    if (skipped) GTEST_SKIP() << "a full disk needs the right to mount";
}

// A file that was there and did not open (no read access, links in a circle) was called
// missing: "# file not found". Only a file that is not there is missing; any other failure is
// told with the system's reason, as a failed save is, then the file that cannot be read.
TEST_F(clsFileTest, ReadFaultTellsWhyAFileDoesNotOpen) {
    Write("plain", "text");
    fs::create_directory(dir_ / "folder");
    const std::string cannot = "\n# cannot read ";
    struct Case {
        const char* name;
        std::string said;
    };
    const Case cases[] = {
        {"plain", ""},
        {"missing", "# file not found: " + Path("missing")},
        {"plain/below", "# file not found: " + Path("plain/below")},  // no folder on the way
        {"folder", "# not a regular file: " + Path("folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errno = EDOM;
        EXPECT_EQ(std::string(clsFile::ReadFault(clsString(Path(c.name)))), c.said);
        EXPECT_EQ(errno, EDOM);
    }
    for (const Unreadable& fault : kUnreadables) {
        SCOPED_TRACE(fault.name);
        const std::string path = Path(fault.name);
        MakeUnreadable(path, fault);
        const std::string said = std::string(clsFile::ErrorLine(fault.error)) + cannot + path;
        EXPECT_EQ(RunWithUnreadable(fault,
                                    [&] {
                                        errno = EDOM;
                                        const std::string got = clsFile::ReadFault(clsString(path));
                                        return got == said && errno == EDOM ? 0 : 1;
                                    }),
                  0);
    }

    // A read that failed after the file opened, without an error of its own: EIO's reason.
    errno = 0;
    EXPECT_EQ(std::string(clsFile::ReadFailure(clsString("x"))),
              std::string(clsFile::ErrorLine(EIO)) + cannot + "x");
}

TEST_F(clsFileTest, ReplacesAcrossFilesAndReports) {
    Write("a.txt", "x marks");
    Write("b.txt", "nothing");
    Write("c.dat", "x");
    clsCollection<clsFile> files;
    files.Add("old", new clsFile, false);
    CoutCapture capture;
    EXPECT_EQ(clsFile::ReplaceFilesContent(clsString(dir_.string()), "%.txt", files,
                                           Pairs({"X", "y"}), false, true),
              2);
    EXPECT_EQ(files.Count(), 2);  // the earlier entry went
    EXPECT_EQ(Read("a.txt"), "y marks");
    EXPECT_EQ(Read("b.txt"), "nothing");
    EXPECT_EQ(Read("c.dat"), "x");
    std::istringstream lines(capture.text());
    std::set<std::string> reported;
    for (std::string line; std::getline(lines, line);) reported.insert(line);
    EXPECT_EQ(reported, (std::set<std::string>{"a.txt (+)", "b.txt (-)"}));

    EXPECT_EQ(clsFile::ReplaceFilesContent(clsString(dir_.string()), "%.txt", files,
                                           Pairs({"X", "y"}), true, false),
              2);
    EXPECT_EQ(Read("a.txt"), "y marks");
}

// A program that another part of the process starts while a save runs (fork and exec with
// every descriptor left open, as a driver or another library may) gets no descriptor of the
// save nor of a log held open, and the saved file is free to lock once the save returns.
TEST_F(clsFileTest, ProgramsStartedDuringASaveGetNoneOfItsFiles) {
    Write("book.txt", "old");
    clsFile log;
    ASSERT_TRUE(log.Open(Path("games.log").c_str(), "ab"));
    std::FILE* listing = std::fopen(Path("fds.txt").c_str(), "w");  // the child's output
    ASSERT_NE(listing, nullptr);
    int input = -1, keepOpen = -1;  // the child's input, held open so that it waits
    ASSERT_TRUE(dorvbase::platform::MakePipe(input, keepOpen));
    std::unique_ptr<ForkedChild> child;
    const auto listed = [&] { return Read("fds.txt").find("done\n") != std::string::npos; };
    ASSERT_TRUE(clsFile::ReplaceContent(Path("book.txt").c_str(), [&](std::FILE* f) {
        child = std::make_unique<ForkedChild>([&] {
            dup2(input, 0);
            dup2(fileno(listing), 1);
            execl(VELMORA_CHILD_HELPER, VELMORA_CHILD_HELPER, "fds", nullptr);
            return 127;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!listed() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return child->Started() && std::fputs("new", f) >= 0;
    }));
    ASSERT_TRUE(listed());
    const std::string fds = Read("fds.txt");
    EXPECT_EQ(fds.find("book.txt"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("games.log"), std::string::npos) << fds;
    const int lock = dorvbase::platform::TryLockFile(Path("book.txt").c_str());
    EXPECT_GE(lock, 0) << "the child holds the saved file's lock";
    dorvbase::platform::CloseFd(lock);
    EXPECT_EQ(Read("book.txt"), "new");

    dorvbase::platform::CloseFd(keepOpen);  // the child reads the end of its input and exits
    EXPECT_EQ(child->Wait(), 0);
    dorvbase::platform::CloseFd(input);
    std::fclose(listing);
}
