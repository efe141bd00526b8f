// The book commands of the velmora program on folders as a user meets them: PGN files over
// 2 GiB, PGN files without a game beside a book of the same name, missing folders and folders
// without books; a book already there stays as it was unless a new one was made. Saves onto
// pipes and devices leave them alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kzoChess/book/clsBook.h"
#include "kzoChess/book/clsBookEntry.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/TempFolder.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

namespace fs = std::filesystem;

// The program runs in the test's temporary folder: its files go there.
class VelmoraConsoleTest : public TempFolderTest {
protected:
    // Saves a book of one entry as name; its bytes.
    std::string SaveSmallBook(const std::string& name) const {
        kzoChess::clsBook book;
        book.AddEntry(new kzoChess::clsBookEntry(0x1234, 3, 1, 2));
        EXPECT_TRUE(book.SaveBook(Path(name), 0));
        return Read(name);
    }
};

const std::vector<std::string> kFirstLines = {"# soul: Simple5", "# Velmora 3.1.27",
                                              "~# PopCount .*"};
const std::vector<std::string> kLastLines = {"# end", "# stop", "# bye bye"};

// Two games of three half-moves each: six positions.
const char* const kTwoGames =
    "[Event \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
    "[Event \"b\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5\n2. c4 1/2-1/2\n\n";

std::vector<std::string> Framed(const std::vector<std::string>& lines) {
    std::vector<std::string> all = kFirstLines;
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), kLastLines.begin(), kLastLines.end());
    return all;
}

}  // namespace

// A file over 2 GiB used to read as no text, and its book was replaced by an empty one.
TEST_F(VelmoraConsoleTest, BuildBooksReadsAFileOverTwoGiB) {
    fs::create_directory(dir_ / "big");
    const std::string pgn = Write("big/g.pgn", kTwoGames);
    fs::resize_file(pgn, (std::uintmax_t{2} << 30) + 4096);  // a hole: no disk
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\buildbooks big 10\nquit\n"),
        Framed({"# reading file 1 of 1 : g.pgn", R"(~# game 1 - [\s\S]*)", "# pgn file loaded",
                "# saving book 'big/g.vlk' with 6 positions", "# 2 games parsed!"}));
    const CoutCapture quiet;  // the load's progress
    kzoChess::clsBook book;
    EXPECT_TRUE(book.LoadBook(Path("big/g.vlk"), 0));
    EXPECT_EQ(book.Count(), 6);
}

// A PGN file without a game used to have an empty book saved over the book beside it.
TEST_F(VelmoraConsoleTest, BuildBooksSavesNoBookOfAFileWithoutGames) {
    fs::create_directory(dir_ / "none");
    Write("none/g.pgn", "");
    const std::string before = SaveSmallBook("none/g.vlk");
    ExpectTranscript(RunVelmora(dir_, "memory=0", "\\buildbooks none 10\nquit\n"),
                     Framed({"# reading file 1 of 1 : g.pgn", "# no PGN text in none/g.pgn",
                             "# 0 games parsed!"}));
    EXPECT_EQ(Read("none/g.vlk"), before);
}

// Merging no book used to save an empty book over the new book's file (a folder of books
// that cannot be read merged none either); a missing folder went unsaid.
TEST_F(VelmoraConsoleTest, MissingFoldersAndFoldersWithoutBooksWriteNothing) {
    fs::create_directory(dir_ / "nobooks");
    fs::create_directory(dir_ / "itself");
    fs::create_directory(dir_ / "broken");
    std::ofstream(dir_ / "broken" / "bad.vlk") << "not a book";
    const std::string merged = SaveSmallBook("merged.vlk");
    const std::string itself = SaveSmallBook("itself/all.vlk");
    const std::string script =
        "\\mergebooks missing merged.vlk\n"
        "\\mergebooks nobooks merged.vlk\n"
        "\\mergebooks itself itself/all.vlk\n"
        "\\mergebooks broken merged.vlk\n"
        "\\buildbooks missing 10\n"
        "\\buildbooks \"missing too\" 10\n"
        "\\buildbooks nobooks 10\n"
        "\\cvbooks missing\n"
        "\\cvbooks merged.vlk\n"
        "\\cvbooks nobooks\n"
        "quit\n";
    ExpectTranscript(RunVelmora(dir_, "memory=0", script),
                     Framed({"# no books in missing", "# no books in nobooks",
                             "# no books in itself", "# merging 0 positions from broken/bad.vlk",
                             "# no books in broken", "# folder not found: missing",
                             "# folder not found: missing too", "# 0 games parsed!",
                             "# folder not found: missing", "# folder not found: merged.vlk"}));
    EXPECT_EQ(Read("merged.vlk"), merged);
    EXPECT_EQ(Read("itself/all.vlk"), itself);
    EXPECT_TRUE(fs::is_empty(dir_ / "nobooks"));
}

// \savebook onto a named pipe or a device node, or through a link to one, used to leave a
// regular file in its place; the node stays and the user is told.
TEST_F(VelmoraConsoleTest, SaveBookLeavesPipesAndDevicesAlone) {
    ASSERT_TRUE(MakeFifo(Path("pipe")));
    fs::create_symlink(Path("pipe"), Path("pipe.vlk"));
    std::string script = "\\savebook pipe\n\\savebook pipe.vlk 2\n";
    std::vector<std::string> lines = {
        "# wait...\r# not a regular file: pipe", "# error saving pipe",
        "# wait...\r# not a regular file: pipe.vlk", "# error saving pipe.vlk"};
    if (IsRoot()) {
        ASSERT_TRUE(MakeCharDevice(Path("device")));
        script += "\\savebook device\n";
        lines.insert(lines.end(),
                     {"# wait...\r# not a regular file: device", "# error saving device"});
    }
    ExpectTranscript(RunVelmora(dir_, "memory=0", script + "quit\n"), Framed(lines));
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_TRUE(fs::is_symlink(Path("pipe.vlk")));
    if (IsRoot()) {
        EXPECT_TRUE(fs::is_character_file(Path("device")));
    }
}
