// Tests of paths and file names (joining, parts, extensions, separators, safe names) and of
// loading and saving whole files, binary bytes and failures included.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"

using dorvbase::clsString;

namespace {

clsString Text(const std::string& bytes) {
    return clsString(bytes.data(), static_cast<int>(bytes.size()));
}

class clsStringFiles : public TempFolderTest {
protected:
    clsString PathOf(const char* name) const { return clsString(Path(name).c_str()); }
};

}  // namespace

TEST(clsStringPaths, Joins) {
    struct Case {
        const char* base;
        const char* path;
        const char* result;
    };
    const Case cases[] = {
        {"docs/", "/a.txt", "docs/a.txt"},
        {"C:\\data", "sub\\f.x", "C:/data/sub/f.x"},
        {"", "dir/", "dir"},
        {"", "a\\b\\", "a\\b"},  // an empty base keeps backslashes
        {"x", "", "x"},
        {"a", "b", "a/b"},
        {"a//", "b", "a//b"},  // one separator is dropped on each side, no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " + " << c.path);
        clsString path(c.path);
        EXPECT_EQ(std::string(path.AddPath(clsString(c.base))), c.result);
    }
    EXPECT_EQ(std::string(clsString::MergePaths("logs", "game.pgn")), "logs/game.pgn");
    clsString dir("out");
    EXPECT_EQ(std::string(dir.AddFileName("f.txt")), "out/f.txt");
    clsString self("a");
    EXPECT_EQ(std::string(self.AddPath(self)), "a/a");
}

TEST(clsStringPaths, Parts) {
    struct Case {
        const char* text;
        const char* path;         // GetPath('/')
        const char* name;         // GetFileName(false)
        const char* nameWithExt;  // GetFileName(true)
        const char* extension;    // GetFileExtension()
    };
    const Case cases[] = {
        {"a\\b\\c.txt", "a/b", "c", "c.txt", "txt"},
        {"a/b/", "a/b", "", "", "a/b/"},
        {"c.txt", "", "c", "c.txt", "txt"},
        {"dir/arch.tar.gz", "dir", "arch.tar", "arch.tar.gz", "gz"},
        {"C:name.ext", "", "name", "name.ext", "ext"},
        {"dir.x/file", "dir.x", "file", "file", "x/file"},
        {"README", "", "README", "README", "README"},
        {"name.", "", "name", "name.", ""},
        {"dir/.hidden", "dir", "", ".hidden", "hidden"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const clsString text(c.text);
        EXPECT_EQ(std::string(text.GetPath('/')), c.path);
        EXPECT_EQ(std::string(text.GetFileName(false)), c.name);
        EXPECT_EQ(std::string(text.GetFileName(true)), c.nameWithExt);
        EXPECT_EQ(std::string(text.GetFileExtension()), c.extension);
    }
    EXPECT_EQ(std::string(clsString("a/b/c").GetPath('\\')), "a\\b");
    EXPECT_EQ(std::string(clsString("a/b\\c").WPath()), "a\\b\\c");
    EXPECT_EQ(std::string(clsString("a/b\\c").XPath()), "a/b/c");
}

TEST(clsStringPaths, ReplacesExtensions) {
    struct Case {
        const char* text;
        const char* ext;
        const char* result;
    };
    const Case cases[] = {
        {"a.pgn", "txt", "a.txt"}, {"a", "txt", "a.txt"},  {"a", ".log", "a.log"},
        {"a.pgn", "", "a"},        {"a.", "txt", "a.txt"}, {"", "txt", ".txt"},
        {"d.x/f", "y", "d.y"},  // the last '.' of the whole text, directories included
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " with " << c.ext);
        clsString text(c.text);
        EXPECT_EQ(std::string(text.ReplaceFileExtension(clsString(c.ext))), c.result);
    }
}

TEST(clsStringPaths, SafeNames) {
    struct Case {
        std::string text;
        bool safe;
    };
    const Case cases[] = {
        {"game-1.pgn", true},
        {"dir/ok.txt", true},
        {"dir/", true},
        {"", true},
        {"a..b", true},  // dots inside a name are no parent step
        {"a?b", false},
        {"a b", false},
        {"a|b", false},
        {"a`b", false},
        {"caf\xE9", false},
        {"*x", false},  // the first byte is examined like the others
        {"?", false},
        {" ", false},
        {"../x", false},
        {"dir/../x", false},
        {"dir\\..", false},
        {"..", false},
        {"/etc/x", false},
        {"\\x", false},
        {"C:x", false},
        {"c:\\x", false},
        {std::string("ok\0/x", 5), false},  // a NUL in the directory part
        {std::string("x\0", 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Text(c.text).IsSafeFileName(), c.safe);
    }

    struct Repair {
        const char* text;
        const char* result;
    };
    const Repair repairs[] = {
        {"what|is*this", "what-is-this"},
        {"*x", "-x"},
        {"a?/b c", "a?/b-c"},  // only the last name is repaired
        {"dir/", "dir/"},
        {"", ""},
    };
    for (const Repair& r : repairs) {
        SCOPED_TRACE(r.text);
        clsString text(r.text);
        EXPECT_EQ(std::string(text.SetThisAsSafeFileName()), r.result);
    }
}

TEST(clsStringPaths, ValidatesRelativePaths) {
    struct Case {
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"a/b", true},   {"a.b", true},     {"a", true},
        {".", true},     {"", true},        {"a/../b", false},
        {"a//b", false}, {"a\\\\b", false}, {"a..b", false},
        {"../b", false},  // the first pair is examined too
        {"..", false},   {"/etc/x", false}, {"/", false},
        {"\\x", false},  {"C:x", false},    {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        clsString text = Text(c.text);
        text.ValidateRelativePath();
        if (c.kept) {
            EXPECT_EQ(std::string(text), c.text);
        } else {
            EXPECT_TRUE(text.IsEmpty());
            EXPECT_EQ(text.Buffer(), nullptr);
        }
    }
}

TEST_F(clsStringFiles, BinaryTextRoundTrips) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7);
    bytes += std::string("\0\0end\0", 6);
    const clsString name = PathOf("binary.dat");

    ASSERT_TRUE(Text(bytes).SaveToFile(name, true));
    clsString loaded("old text");
    EXPECT_EQ(loaded.LoadFromFile(name), static_cast<int>(bytes.size()));
    EXPECT_EQ(std::string(loaded), bytes);
    EXPECT_EQ(loaded.Buffer()[loaded.Length()], 0);

    // Appending keeps what is there; overwriting replaces it.
    ASSERT_TRUE(clsString("tail").SaveToFile(name, false));
    EXPECT_EQ(Read(name.c_str()), bytes + "tail");
    ASSERT_TRUE(clsString("new").SaveToFile(name, true));
    EXPECT_EQ(Read(name.c_str()), "new");
    ASSERT_TRUE(clsString("x").SaveToFile(PathOf("created.txt"), false));
    EXPECT_EQ(Read(PathOf("created.txt").c_str()), "x");
}

TEST_F(clsStringFiles, EmptyTextsAndFiles) {
    const clsString name = PathOf("empty.txt");
    ASSERT_TRUE(clsString("something").SaveToFile(name, true));
    EXPECT_FALSE(clsString().SaveToFile(name, true));  // truncated, yet reported as false
    ASSERT_TRUE(std::filesystem::exists(name.c_str()));
    EXPECT_EQ(std::filesystem::file_size(name.c_str()), 0u);

    clsString loaded("old");
    EXPECT_EQ(loaded.LoadFromFile(name), 0);
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.Buffer(), nullptr);
}

TEST_F(clsStringFiles, FailuresAreReported) {
    const clsString missing = PathOf("no/such/dir/file.txt");
    struct Case {
        const char* what;
        clsString name;
    };
    const Case cases[] = {
        {"missing directory", missing},
        {"empty name", clsString()},
        {"a directory", clsString(dir_.string().c_str())},
        {"NUL inside the name", PathOf("real.txt") + clsString("\0.x", 3)},
    };
    ASSERT_TRUE(clsString("data").SaveToFile(PathOf("real.txt"), true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(clsString("data").SaveToFile(c.name, true));
        clsString loaded("old");
        EXPECT_EQ(loaded.LoadFromFile(c.name), 0);
        EXPECT_EQ(loaded.Buffer(), nullptr);
    }
    EXPECT_EQ(Read(PathOf("real.txt").c_str()), "data");  // the NUL name did not reach it
}

// An append that failed part way left its first bytes at the file's end, and the next append
// went on from that cut text. Under a file-size limit and on a full disk the file keeps
// exactly its old bytes and the failure its reason; a file that was not there is left empty.
TEST_F(clsStringFiles, FailedAppendLeavesTheFileAsItWas) {
    // Longer than a page: a full disk takes the part that fits the old file's last page.
    const clsString text = clsString::StringOfChars('t', 10000);
    for (const SaveFault& fault : kSaveFaults) {
        if (!fault.exists ||
            (fault.kind != SaveFaultKind::FileSizeLimit && fault.kind != SaveFaultKind::FullDisk))
            continue;
        SCOPED_TRACE(fault.name);
        const int code = RunUnderSaveFault(dir_, fault, [&](const std::string& path) {
            errno = 0;
            return !text.SaveToFile(path.c_str(), false) && errno == fault.error ? 0 : 1;
        });
        if (code != kSaveFaultNotMade) {
            EXPECT_EQ(code, 0);
        }
    }
    ForkedChild child([&] {
        ForkedChild::LimitFileSize(kSaveFaultMinBytes);
        return text.SaveToFile(PathOf("new.txt"), false) ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(Read(Path("new.txt")), "");
}

// The write fits the stream's buffer; only the flush at close finds the device full.
TEST(clsStringFullDisk, FailedFlushIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    EXPECT_FALSE(clsString("some bytes").SaveToFile("/dev/full", true));
}

// Opening a named pipe waited for a writer for ever, and neither a pipe nor a device can be
// read whole. A writer stands ready, so code that opens the pipe anyway goes on and fails the
// test instead of hanging it.
TEST_F(clsStringFiles, PipesAndDevicesAreNeverOpenedByTheWholeFileReaders) {
    for (const NodeTarget& node : kNodeTargets) {
        SCOPED_TRACE(node.name);
        const std::string path = MakeNodeTarget(dir_, node);
        if (path.empty()) continue;  // a device without root
        const auto writer = node.device ? nullptr : std::make_unique<FifoWriter>(path, "text");
        clsString loaded("old");
        EXPECT_EQ(loaded.LoadFromFile(clsString(path.c_str())), 0);
        EXPECT_EQ(loaded.Buffer(), nullptr);
        EXPECT_EQ(dorvbase::GetFileSize(path.c_str()), -1);
        dorvbase::clsStrings lines;
        EXPECT_FALSE(lines.MergeFromFile(clsString(path.c_str()), 0));
        if (writer) {
            EXPECT_FALSE(writer->Wrote());
        }
    }
}
