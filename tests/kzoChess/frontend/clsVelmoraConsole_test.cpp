// The book commands of the velmora program on folders as a user meets them: PGN files over
// 2 GiB, PGN files without a game beside a book of the same name, games on one line, refused
// words cut at a letter's start, missing folders and folders without books; a book already
// there stays as it was unless a new one was made. Saves onto pipes and devices leave them
// alone, and no command reads a pipe; usage lines, counts out of range and book limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "kzoChess/book/clsBook.h"
#include "kzoChess/book/clsBookEntry.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "support/Texts.h"
#include "support/UnreadableFiles.h"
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

// A PGN file without a game used to have an empty book saved over the book beside it; so did
// a file of text from which no game could be added, its game counted as parsed. Each game not
// added is told why.
TEST_F(VelmoraConsoleTest, BuildBooksSavesNoBookOfAFileWithoutAPlayableGame) {
    struct Case {
        const char* folder;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"none", "", {"# reading file 1 of 1 : g.pgn", "# no PGN text in none/g.pgn"}},
        {"text",
         "hello world\n",
         {"# reading file 1 of 1 : g.pgn",
          "# game 1 not added: \"hello\" cannot be played after 0 half-moves",
          "# game 1 - 100% done   \r#", "# pgn file loaded", "# no playable game in text/g.pgn"}},
        // A refused word used to be shown whole, however long.
        {"long",
         "1. " + std::string(100000, 'x') + "\n",
         {"# reading file 1 of 1 : g.pgn",
          "# game 1 not added: \"" + std::string(64, 'x') +
              "... (100000 bytes)\" cannot be played after 0 half-moves",
          "# game 1 - 100% done   \r#", "# pgn file loaded", "# no playable game in long/g.pgn"}},
        // The cut used to split a letter: the line was no longer UTF-8.
        {"letters",
         "1. a" + Repeated("\xC3\xA9", 100) + "\n",
         {"# reading file 1 of 1 : g.pgn",
          "# game 1 not added: \"a" + Repeated("\xC3\xA9", 31) +
              "... (201 bytes)\" cannot be played after 0 half-moves",
          "# game 1 - 100% done   \r#", "# pgn file loaded",
          "# no playable game in letters/g.pgn"}},
        {"euros",
         "1. " + Repeated("\xE2\x82\xAC", 100) + "\n",
         {"# reading file 1 of 1 : g.pgn",
          "# game 1 not added: \"" + Repeated("\xE2\x82\xAC", 21) +
              "... (300 bytes)\" cannot be played after 0 half-moves",
          "# game 1 - 100% done   \r#", "# pgn file loaded", "# no playable game in euros/g.pgn"}},
        {"tags",
         "[Event \"a\"]\n[Result \"*\"]\n\n*\n",
         {"# reading file 1 of 1 : g.pgn", "# game 1 not added: no moves",
          "# game 1 - 100% done   \r#", "# pgn file loaded", "# no playable game in tags/g.pgn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::create_directory(dir_ / c.folder);
        Write(std::string(c.folder) + "/g.pgn", c.text);
        const std::string before = SaveSmallBook(std::string(c.folder) + "/g.vlk");
        std::vector<std::string> lines = c.lines;
        lines.push_back("# 0 games parsed!");
        ExpectTranscript(
            RunVelmora(dir_, "memory=0", "\\buildbooks " + std::string(c.folder) + " 10\nquit\n"),
            Framed(lines));
        EXPECT_EQ(Read(std::string(c.folder) + "/g.vlk"), before);
    }
}

// A game on one line before a game on several lines used to gather with the tags after it
// into one game: its moves were dropped without a word ("# 1 games parsed!").
TEST_F(VelmoraConsoleTest, BuildBooksReadsAGameOnOneLine) {
    fs::create_directory(dir_ / "line");
    Write("line/g.pgn",
          "[Event \"a\"] [Result \"*\"] 1. e4 e5 *\n[Event \"b\"]\n[Result \"*\"]\n\n1. d4 d5 *\n");
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\buildbooks line 10\nquit\n"),
        Framed({"# reading file 1 of 1 : g.pgn", R"(~# game 1 - [\s\S]*)", "# pgn file loaded",
                "# saving book 'line/g.vlk' with 4 positions", "# 2 games parsed!"}));
}

// A NUL byte used to end the text of a PGN file: the games after it were left out.
TEST_F(VelmoraConsoleTest, BuildBooksReadsTheGamesAfterANulByte) {
    using namespace std::string_literals;
    fs::create_directory(dir_ / "nul");
    Write("nul/g.pgn", kTwoGames + "\0[Event \"c\"]\n\n1. c4\0e5\n"s);
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\buildbooks nul 10\nquit\n"),
        Framed({"# reading file 1 of 1 : g.pgn", R"(~# game 1 - [\s\S]*# game 3 - 100% done   \r#)",
                "# pgn file loaded", "# saving book 'nul/g.vlk' with 8 positions",
                "# 3 games parsed!"}));
}

// What the folder commands say of folders they cannot use: \cvbooks used to say nothing of
// an empty or unreadable folder, \buildbooks only "# 0 games parsed!" of an unreadable one.
// Nothing is written.
TEST_F(VelmoraConsoleTest, FolderCommandsSayWhyAFolderGivesNoBooks) {
    fs::create_directory(dir_ / "empty");
    Write("file", "not a folder");
    fs::create_directory(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::none);
    // Root reads a folder whatever its mode: the locked folder's cases are then left out.
    std::error_code error;
    fs::directory_iterator(dir_ / "locked", error);
    const bool lockedReads = !error;
    const std::string merged = SaveSmallBook("merged.vlk");
    struct Case {
        const char* command;
        const char* line;
    };
    const Case cases[] = {
        {"\\mergebooks missing merged.vlk", "# folder not found: missing"},
        {"\\mergebooks empty merged.vlk", "# no books in empty"},
        {"\\mergebooks file merged.vlk", "# cannot read file"},
        {"\\mergebooks locked merged.vlk", "# cannot read locked"},
        {"\\cvbooks missing", "# folder not found: missing"},
        {"\\cvbooks empty", "# no books in empty"},
        {"\\cvbooks file", "# cannot read file"},
        {"\\cvbooks locked", "# cannot read locked"},
        {"\\buildbooks missing 10", "# folder not found: missing"},
        {"\\buildbooks empty 10", "# 0 games parsed!"},
        {"\\buildbooks file 10", "# cannot read file"},
        {"\\buildbooks locked 10", "# cannot read locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        if (lockedReads && std::string(c.command).find("locked") != std::string::npos) continue;
        ExpectTranscript(RunVelmora(dir_, "memory=0", c.command + std::string("\nquit\n")),
                         Framed({c.line}));
    }
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(Read("merged.vlk"), merged);
    EXPECT_TRUE(fs::is_empty(dir_ / "empty"));
    EXPECT_EQ(Read("file"), "not a folder");
}

// A book folder that lists the new book itself, or only a book that cannot be read, merges
// none and leaves the new book as it was; a quoted folder with a blank is one word.
TEST_F(VelmoraConsoleTest, MergeBooksWithoutABookToMergeWritesNothing) {
    fs::create_directory(dir_ / "itself");
    fs::create_directory(dir_ / "broken");
    std::ofstream(dir_ / "broken" / "bad.vlk") << "not a book";
    const std::string merged = SaveSmallBook("merged.vlk");
    const std::string itself = SaveSmallBook("itself/all.vlk");
    const std::string script =
        "\\mergebooks itself itself/all.vlk\n"
        "\\mergebooks broken merged.vlk\n"
        "\\buildbooks \"missing too\" 10\n"
        "quit\n";
    ExpectTranscript(RunVelmora(dir_, "memory=0", script),
                     Framed({"# no books in itself", "# merging 0 positions from broken/bad.vlk",
                             "# no books in broken", "# folder not found: missing too"}));
    EXPECT_EQ(Read("merged.vlk"), merged);
    EXPECT_EQ(Read("itself/all.vlk"), itself);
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

// \cvbooks whose .vl2 or .vl3 was a pipe said it could not save it, then opened it to read it
// back and waited for ever. A book not written is not read back: the command says so and goes
// on to the next book; the nodes stay.
TEST_F(VelmoraConsoleTest, ConvertBooksReadsBackNoBookItDidNotWrite) {
    int folders = 0;
    for (const NodeTarget& target : kNodeTargets) {
        SCOPED_TRACE(target.name);
        const std::string name = "books" + std::to_string(++folders);  // one word
        fs::create_directory(dir_ / name);
        for (const char* book : {"a.vlk", "b.vlk", "c.vlk"}) SaveSmallBook(name + "/" + book);
        const std::string second = name + "/a.vl2";
        const std::string third = name + "/b.vl3";
        if (!MakeNodeTargetAt(Path(second), target)) continue;  // a device without root
        ASSERT_TRUE(MakeNodeTargetAt(Path(third), target));
        VelmoraSession velmora(dir_, "memory=0");
        velmora.Send("\\cvbooks " + name);
        velmora.Send("quit");
        std::vector<std::string> told;
        for (const std::string& line : velmora.Finish())
            if (line.rfind("# not a regular file: ", 0) == 0 ||
                line.rfind("# can't save ", 0) == 0 || line == "# ok" ||
                line == "# bad saved book!")
                told.push_back(line);
        std::sort(told.begin(), told.end());
        // Only c was saved twice and compared.
        const std::vector<std::string> expected = {
            "# can't save " + second, "# can't save " + third, "# not a regular file: " + second,
            "# not a regular file: " + third, "# ok"};
        EXPECT_EQ(told, expected);
        EXPECT_TRUE(NodeTargetAtIntact(Path(second), target));
        EXPECT_TRUE(NodeTargetAtIntact(Path(third), target));
    }
}

// \buildbooks whose book could not be saved told only the reason: no line said the book was
// not saved. The line the other book writers tell follows the reason, and the folder keeps
// what it held.
TEST_F(VelmoraConsoleTest, BuildBooksTellsABookNotSaved) {
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        const std::string reason = dorvbase::clsFile::ErrorLine(fault.error).c_str();
        const std::vector<std::string> lines = {"# reading file 1 of 1 : g.pgn",
                                                R"(~# game 1 - [\s\S]*)",
                                                "# pgn file loaded",
                                                "# saving book './g.vlk' with 6 positions",
                                                reason,
                                                "# can't save ./g.vlk",
                                                "# 2 games parsed!"};
        SaveFaultFile file;
        file.name = "g.vlk";
        file.program = VELMORA_PROGRAM;
        file.prepare = [](const fs::path& folder) {
            std::ofstream(folder / "g.pgn", std::ios::binary) << kTwoGames;
        };
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const fs::path folder = fs::path(path).parent_path();
                return TranscriptMatches(
                           RunVelmoraPiped(folder, "memory=0", "\\buildbooks . 20\nquit\n"),
                           Framed(lines))
                           ? 0
                           : 1;
            },
            file);
        if (code == kSaveFaultNotMade) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(code, 0);
    }
    if (skipped) GTEST_SKIP() << "the user nobody cannot run " << VELMORA_PROGRAM;
}

// \buildbooks with FEN lists said "# can't save ./g.txt" without the reason, then "# saved 5
// fens" as if the list had been saved. The failing call's reason is told as the book writers
// tell theirs, and no count follows; the book beside it is told the same way where it fails
// too.
TEST_F(VelmoraConsoleTest, BuildBooksTellsWhyTheFENListIsNotSaved) {
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        const std::string reason = dorvbase::clsFile::ErrorLine(fault.error).c_str();
        const bool bookFails = fault.kind == SaveFaultKind::ReadOnlyFolder ||
                               fault.kind == SaveFaultKind::FileSizeLimit;
        std::vector<std::string> lines = {"# reading file 1 of 1 : g.pgn",
                                          R"(~# game 1 - [\s\S]*)",
                                          "# pgn file loaded",
                                          "# sorting FEN(s) book...",
                                          "# applying limit 0 to 5 fen strings",
                                          "~# 1/5\r# compact......->5",
                                          "# saving FENs book (5)",
                                          "~(# 1/5\r)?" + reason,
                                          "# can't save ./g.txt",
                                          "# saving book './g.vlk' with 6 positions"};
        if (bookFails) lines.insert(lines.end(), {reason, "# can't save ./g.vlk"});
        lines.push_back("# 2 games parsed!");
        SaveFaultFile file;
        file.name = "g.txt";
        file.program = VELMORA_PROGRAM;
        file.prepare = [](const fs::path& folder) {
            std::ofstream(folder / "g.pgn", std::ios::binary) << kTwoGames;
            std::ofstream(folder / "g.vlk", std::ios::binary) << "old book";
        };
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const fs::path folder = fs::path(path).parent_path();
                return TranscriptMatches(
                           RunVelmoraPiped(folder, "memory=0", "\\buildbooks . 20 1\nquit\n"),
                           Framed(lines))
                           ? 0
                           : 1;
            },
            file);
        if (code == kSaveFaultNotMade) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(code, 0);
    }
    if (skipped) GTEST_SKIP() << "the user nobody cannot run " << VELMORA_PROGRAM;
}

// A command that reads a file used to open a named pipe in its place: "\loadbook", "book=",
// the openings and souls files of "\learn" waited for a writer for ever (no pong, "quit"
// unanswered); others said "# file not found". Every reader opens regular files only and says
// why not otherwise; the folder commands tell the pipes they list, which they used to pass over
// in silence. Each run is bounded: a hung program is killed and its case fails.
TEST_F(VelmoraConsoleTest, ReadersLeavePipesAlone) {
    for (const char* folder : {"books", "games", "learning", "scoring"})
        fs::create_directory(dir_ / folder);
    for (const char* pipe : {"pipe", "books/pipe.vlk", "games/pipe.pgn", "learning/openings.txt",
                             "scoring/tourney.xml"})
        ASSERT_TRUE(MakeFifo(Path(pipe)));
    Write("openings.txt", "1\t0\t0\trnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -\r\n");
    struct Case {
        const char* folder;  // where velmora runs
        const char* args;
        const char* command;
        std::vector<std::string> lines;  // between the banner and "pong 1"
    };
    const std::string notRegular = "# not a regular file: ";
    const Case cases[] = {
        {".", "", "\\loadbook pipe", {"# wait...\r" + notRegular + "pipe", "# error loading pipe"}},
        {".", "", "\\loadsoul pipe", {notRegular + "pipe"}},
        {".", "", "\\epd 0:01 pipe", {notRegular + "pipe"}},
        {".", "", "\\tourney pipe", {notRegular + "pipe"}},
        {".", "", "\\learn learning/results.txt 1 2 5 2", {notRegular + "learning/openings.txt"}},
        {".", "", "\\learn results.txt 1 2 5 2 pipe", {notRegular + "pipe"}},
        {"scoring", "", "\\learnt", {notRegular + "tourney.xml"}},
        {".",
         "",
         "\\mergebooks books merged.vlk",
         {notRegular + "books/pipe.vlk", "# merging 0 positions from books/pipe.vlk",
          "# no books in books"}},
        {".",
         "",
         "\\cvbooks books",
         {"# reading book 1 of 1 : pipe.vlk", notRegular + "books/pipe.vlk"}},
        {".",
         "",
         "\\buildbooks games 10",
         {"# reading file 1 of 1 : pipe.pgn", notRegular + "games/pipe.pgn", "# 0 games parsed!"}},
        {".", "-load=pipe", "", {notRegular + "pipe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + c.command);
        std::vector<std::string> lines = c.lines;
        lines.push_back("pong 1");
        const std::string script = (*c.command ? std::string(c.command) + "\n" : "") + "ping 1\n";
        // A soul file named at start that cannot be read fails the run.
        ExpectTranscript(RunVelmoraEnding(*c.args ? 1 : 0, dir_ / c.folder,
                                          "memory=0 " + std::string(c.args), script + "quit\n", 60),
                         Framed(lines));
    }
    // Read at start: the book before the banner, the tournament's description in its place;
    // either fails the run.
    ExpectTranscript(RunVelmoraEnding(1, dir_, "memory=0 book=pipe", "quit\n", 60),
                     {notRegular + "pipe", "# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*",
                      "# end", "# stop", "# bye bye"});
    ExpectTranscript(RunVelmoraEnding(1, dir_, "memory=0 -use=tourney -ini=pipe", "", 60),
                     {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", notRegular + "pipe",
                      "# end", "# stop", "# bye bye"});
    EXPECT_FALSE(fs::exists(dir_ / "scoring" / "soul.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "learning" / "results.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "results.txt"));
}

// A file that was there and could not be read (no read access, links in a circle) was called
// missing by every reader: "# file not found: g.vlk" from "\loadbook", "\epd", "\tourney",
// "\learn"'s souls and openings, while a save told "# error 13: Permission denied". Each reader
// tells the system's reason, then the file it cannot read, and does nothing with it; the folder
// commands tell it of each entry they list, and "book=" of the book it names. A link in a circle
// used to be passed over in silence by the folder commands and by "book=". Nothing is written.
TEST_F(VelmoraConsoleTest, ReadersTellWhyAFileCannotBeRead) {
    bool skipped = false;
    for (const Unreadable& fault : kUnreadables) {
        SCOPED_TRACE(fault.name);
        const bool access = fault.kind == UnreadableKind::NoAccess;
        const fs::path folder = dir_ / (access ? "access" : "circle");
        for (const char* below : {"learning", "scoring", "games", "books"})
            fs::create_directories(folder / below);
        for (const char* name :
             {"b.vlk", "s.epd", "t.xml", "souls.txt", "soul.txt", "learning/openings.txt",
              "scoring/tourney.xml", "games/g.pgn", "books/a.vlk"})
            MakeUnreadable((folder / name).string(), fault);
        const std::string reason = dorvbase::clsFile::ErrorLine(fault.error).c_str();
        const auto told = [&](const std::string& file) {
            return std::vector<std::string>{reason, "# cannot read " + file};
        };
        const auto then = [](std::vector<std::string> lines, const std::vector<std::string>& more) {
            lines.insert(lines.end(), more.begin(), more.end());
            return lines;
        };
        std::string script =
            "\\loadbook b.vlk\n\\epd 0:01 s.epd\n\\tourney t.xml\n"
            "\\learn r.txt 1 2 5 2 souls.txt\n\\learn learning/r.txt 1 2 5 2\n"
            "\\loadsoul soul.txt\n";
        std::vector<std::string> lines = {"# wait...\r" + reason, "# cannot read b.vlk",
                                          "# error loading b.vlk"};
        for (const char* file :
             {"s.epd", "t.xml", "souls.txt", "learning/openings.txt", "soul.txt"})
            lines = then(lines, told(file));
        script += "\\buildbooks games\n\\mergebooks books m.vlk\n\\cvbooks books\n";
        lines = then(then(lines, {"# reading file 1 of 1 : g.pgn"}), told("games/g.pgn"));
        lines = then(then(lines, {"# 0 games parsed!"}), told("books/a.vlk"));
        lines = then(then(lines, {"# merging 0 positions from books/a.vlk", "# no books in books",
                                  "# reading book 1 of 1 : a.vlk"}),
                     told("books/a.vlk"));
        struct Run {
            fs::path where;
            std::string args, script;
            std::vector<std::string> lines;
        };
        std::vector<Run> runs = {
            {folder, "memory=0", script + "ping 1\nquit\n", Framed(then(lines, {"pong 1"}))},
            {folder, "memory=0 -load=soul.txt", "quit\n", Framed(told("soul.txt"))},
            {folder, "memory=0 book=b.vlk", "quit\n", then(told("b.vlk"), Framed({}))},
            {folder / "scoring", "memory=0", "\\learnt\nquit\n", Framed(told("tourney.xml"))},
            {folder,
             "memory=0 -use=tourney -ini=t.xml",
             "",
             {"# soul: Simple5", "# Velmora 3.1.27", "~# PopCount .*", reason,
              "# cannot read t.xml", "# end", "# stop", "# bye bye"}},
        };
        for (const Run& run : runs) {
            SCOPED_TRACE(run.args + " " + run.script);
            const int code = RunWithUnreadable(
                fault,
                [&] {
                    return TranscriptMatches(RunVelmoraPiped(run.where, run.args, run.script),
                                             run.lines)
                               ? 0
                               : 1;
                },
                VELMORA_PROGRAM);
            if (code == kUnreadableNotMade) {
                skipped = true;
                continue;
            }
            EXPECT_EQ(code, 0);
        }
        for (const char* written : {"r.txt", "learning/r.txt", "m.vlk", "books/a.vl2"})
            EXPECT_FALSE(fs::exists(folder / written)) << written;
    }
    if (skipped) GTEST_SKIP() << "the user nobody cannot run " << VELMORA_PROGRAM;
}

// The folder commands passed over in silence what they could not read among the entries named
// like their files: a folder, a named pipe, links in a circle (one without read access was
// told). Each is told once, as a single file is, and the readable ones are read.
TEST_F(VelmoraConsoleTest, FolderCommandsTellEveryEntryTheyCannotRead) {
    const Unreadable& circle = kUnreadables[1];
    ASSERT_EQ(circle.kind, UnreadableKind::LinksInACircle);
    const std::string loop = dorvbase::clsFile::ErrorLine(circle.error).c_str();
    fs::create_directory(dir_ / "books");
    fs::create_directory(dir_ / "games");
    SaveSmallBook("books/a.vlk");
    Write("games/g.pgn", kTwoGames);
    for (const std::string kind : {"vlk", "pgn"}) {
        const std::string folder = kind == "vlk" ? "books/" : "games/";
        fs::create_directory(dir_ / (folder + "sub." + kind));
        ASSERT_TRUE(MakeFifo(Path(folder + "pipe." + kind)));
        MakeUnreadable(Path(folder + "loop." + kind), circle);
    }
    // What each command tells, in any order: the system lists a folder's entries as it likes.
    struct Case {
        const char* command;
        std::vector<std::string> told;
    };
    const std::string notRegular = "# not a regular file: ";
    const Case cases[] = {
        {"\\mergebooks books m.vlk",
         {notRegular + "books/sub.vlk", notRegular + "books/pipe.vlk", loop,
          "# cannot read books/loop.vlk", "# saving 1 positions in m.vlk"}},
        {"\\cvbooks books",
         {notRegular + "books/sub.vlk", notRegular + "books/pipe.vlk", loop,
          "# cannot read books/loop.vlk", "# ok"}},
        {"\\buildbooks games 10",
         {notRegular + "games/sub.pgn", notRegular + "games/pipe.pgn", loop,
          "# cannot read games/loop.pgn", "# 2 games parsed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::vector<std::string> lines =
            RunVelmora(dir_, "memory=0", c.command + std::string("\nquit\n"), 60);
        std::vector<std::string> told;
        for (const std::string& line : lines)
            if (line.rfind(notRegular, 0) == 0 || line.rfind("# error ", 0) == 0 ||
                line.rfind("# cannot read ", 0) == 0 || line == "# ok" ||
                line.rfind("# saving 1 ", 0) == 0 || line.rfind("# 2 games", 0) == 0)
                told.push_back(line);
        std::vector<std::string> expected = c.told;
        std::sort(told.begin(), told.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(told, expected) << JoinedLines(lines);
    }
    EXPECT_TRUE(fs::is_fifo(Path("books/pipe.vlk")));
    EXPECT_TRUE(fs::is_fifo(Path("games/pipe.pgn")));
}

// The usage lines say what the program does: "\cvbooks" called itself filterbooks, the
// example of "\buildbooks" put a book where the moves go, "\mergebooks" offered a limit it
// did not use, "\tourney" alone showed the command-line form, "\loadsoul" alone said
// "# file not found: " without a name, and "\tourney" of a missing file said "wait please..."
// after the failure. Nothing is written.
TEST_F(VelmoraConsoleTest, UsageLinesSayWhatTheProgramDoes) {
    const std::string limit = "# limit: save only positions reached in 2 x 'limit' games or more";
    const std::vector<std::string> buildUsage = {
        "# buildbooks path_of_pgn_files [moves_count [type]]", "# buildbooks games 10",
        "# moves_count: the first moves of each game (50); type: 0=book, 1=book and FEN list",
        "# NB: use \"path\" if you want to use path with embedded spaces"};
    std::vector<std::string> lines = {
        "# cvbooks books_path",
        "# save each .vlk book as .vl2, that read back as .vl3, and check they match",
        "# mergebooks books_path new_book.vlk [limit]",
        "# merge .vlk book files into new_book.vlk file",
        limit,
        "# savebook book [limit]",
        "# book: filename.vlk",
        limit,
        "# tourney tourney_file.xml",
        "# file not found: nosuch.xml",
        "# loadsoul soul_file",
        "# soul_file: its last line name=w1 w2 ... w16 is the soul"};
    lines.insert(lines.end(), buildUsage.begin(), buildUsage.end());
    ExpectTranscript(RunVelmora(dir_, "memory=0",
                                "\\cvbooks\n\\mergebooks\n\\savebook\n\\tourney\n"
                                "\\tourney nosuch.xml\n\\loadsoul\n\\buildbooks\nquit\n"),
                     Framed(lines));
    EXPECT_EQ(Names(), (std::set<std::string>{"velmora.in", "velmora.out"}));
}

// Numbers of the console used to wrap: "\buildbooks pg 4294967297" built one half-move a
// game, and MOVES -5 told "not added" for every game. A count out of its range, or a word
// that is no number, gives the usage lines once and reads nothing.
TEST_F(VelmoraConsoleTest, BuildBooksRefusesCountsOutOfRange) {
    fs::create_directory(dir_ / "pg");
    Write("pg/g.pgn", kTwoGames);
    const std::vector<std::string> usage = {
        "# buildbooks path_of_pgn_files [moves_count [type]]", "# buildbooks games 10",
        "# moves_count: the first moves of each game (50); type: 0=book, 1=book and FEN list",
        "# NB: use \"path\" if you want to use path with embedded spaces"};
    for (const char* words : {"4294967297", "-5", "0", "10x", "10 2", "10 -1", "10 4294967297"}) {
        SCOPED_TRACE(words);
        ExpectTranscript(
            RunVelmora(dir_, "memory=0", "\\buildbooks pg " + std::string(words) + "\nquit\n"),
            Framed(usage));
        EXPECT_FALSE(fs::exists(dir_ / "pg" / "g.vlk"));
    }
    // The largest count takes whole games.
    ExpectTranscript(
        RunVelmora(dir_, "memory=0", "\\buildbooks pg 2147483647 0\nquit\n"),
        Framed({"# reading file 1 of 1 : g.pgn", R"(~# game 1 - [\s\S]*)", "# pgn file loaded",
                "# saving book 'pg/g.vlk' with 6 positions", "# 2 games parsed!"}));
}

// A number of the console that was no number counted 0 without a word: "\loadbook g.vlk abc"
// loaded every position, "\savebook s.vlk abc" and "\mergebooks bk m.vlk abc" kept every one,
// "\dbg abc" thought at level 0; "\epd" read its time its own way ("abc" and "-1" a minute,
// "2x" two minutes, "1:-5" 55 s, "0:01:05" 1 s). "inf" was a number held at the largest: a
// LIMIT of 2^31 - 1, "\dbg inf" thinking, "\epd inf" 2,147,483,647 s a position. Every command
// that reads a number reads it by the one reader: a word that is no whole number ("inf" and
// "nan" are none) gives its usage lines, and nothing is loaded, saved, merged or searched.
TEST_F(VelmoraConsoleTest, WordsThatAreNoNumbersGiveTheUsageLines) {
    SaveSmallBook("g.vlk");
    fs::create_directory(dir_ / "bk");
    SaveSmallBook("bk/a.vlk");
    const std::vector<std::string> loadbook = {
        "# loadbook [book [limit]]", "# book: filename.vlk (velmora.vlk)",
        "# limit: load only positions reached in 2 x 'limit' games or more"};
    const std::string limit = "# limit: save only positions reached in 2 x 'limit' games or more";
    const std::vector<std::string> savebook = {"# savebook book [limit]", "# book: filename.vlk",
                                               limit};
    const std::vector<std::string> mergebooks = {"# mergebooks books_path new_book.vlk [limit]",
                                                 "# merge .vlk book files into new_book.vlk file",
                                                 limit};
    const std::vector<std::string> dbg = {
        "# dbg [level]",
        "# level: the engine's debug level, 0 or more (0); then it thinks on the position for up "
        "to 30 minutes"};
    const std::vector<std::string> epd = {
        "# epd [time [file]]",
        "# time: minutes or min:sec a position (0 or none: 1 minute); file: arasan19.epd without "
        "one"};
    const std::vector<std::string> buildbooks = {
        "# buildbooks path_of_pgn_files [moves_count [type]]", "# buildbooks games 10",
        "# moves_count: the first moves of each game (50); type: 0=book, 1=book and FEN list",
        "# NB: use \"path\" if you want to use path with embedded spaces"};
    const std::vector<std::string> learn = {
        "# learn file generations engines_count ms_per_move max_moves [souls file]"};
    const std::vector<std::string> play = {"# \\play ms_per_move max_moves file.pgn [soulA soulB]"};
    struct Case {
        const char* command;
        const std::vector<std::string>& usage;
    };
    const Case cases[] = {
        {"\\loadbook g.vlk abc", loadbook},
        {"\\loadbook g.vlk 1x", loadbook},
        {"\\loadbook g.vlk 2.5", loadbook},
        {"\\loadbook g.vlk nan", loadbook},
        {"\\savebook s.vlk abc", savebook},
        {"\\savebook s.vlk 0x", savebook},
        {"\\mergebooks bk m.vlk abc", mergebooks},
        {"\\mergebooks bk m.vlk 1e", mergebooks},
        {"\\dbg abc", dbg},
        {"\\dbg 1x", dbg},
        {"\\dbg 0.5", dbg},
        {"\\epd abc nosuch.epd", epd},
        {"\\epd -1 nosuch.epd", epd},
        {"\\epd 2x nosuch.epd", epd},
        {"\\epd 1:-5 nosuch.epd", epd},
        {"\\epd 0:01:05 nosuch.epd", epd},
        {"\\epd 0.05 nosuch.epd", epd},
        {"\\epd 1: nosuch.epd", epd},
        {"\\epd :30 nosuch.epd", epd},
        {"\\buildbooks pg 1.5", buildbooks},
        {"\\learn r.txt 1 2 10 0x5x", learn},
        {"\\play 1e 5", play},
        {"\\loadbook g.vlk inf", loadbook},
        {"\\savebook s.vlk Infinity", savebook},
        {"\\mergebooks bk m.vlk -inf", mergebooks},
        {"\\dbg inf", dbg},
        {"\\epd inf nosuch.epd", epd},
        {"\\epd 0:inf nosuch.epd", epd},
        {"\\buildbooks pg inf", buildbooks},
        {"\\learn r.txt 1 2 10 inf", learn},
        {"\\play inf 5", play},
    };
    std::string script;
    std::vector<std::string> lines;
    for (const Case& c : cases) {
        script += std::string(c.command) + "\n";
        lines.insert(lines.end(), c.usage.begin(), c.usage.end());
    }
    ExpectTranscript(RunVelmora(dir_, "memory=0", script + "quit\n"), Framed(lines));
    for (const char* written : {"s.vlk", "m.vlk", "r.txt"})
        EXPECT_FALSE(fs::exists(dir_ / written)) << written;

    // Numbers by the same reader: a limit held to its range, "0x4" four (a position of six
    // games is dropped), times of minutes and seconds held at their largest.
    Write("empty.epd", "");
    const std::string loaded = R"(~# wait\.\.\.\r#     loading 1 positions\r[\s\S]*# ok  )";
    ExpectTranscript(
        RunVelmora(dir_, "memory=0",
                   "\\loadbook g.vlk -3\n\\loadbook g.vlk 0x4\n\\epd +1:05 empty.epd\n"
                   "\\epd 0:90 empty.epd\n\\epd 1.0 empty.epd\n\\epd 99999999999 empty.epd\n"
                   "quit\n"),
        Framed({loaded, "# book g.vlk loaded with 1 positions", loaded,
                "# book g.vlk loaded with 0 positions", "# time 65000 ms - file empty.epd",
                "# test results: 0/0 00%", "# time 90000 ms - file empty.epd",
                "# test results: 0/0 00%", "# time 60000 ms - file empty.epd",
                "# test results: 0/0 00%", "# time 2147483647000 ms - file empty.epd",
                "# test results: 0/0 00%"}));
}

// Two blanks before a word made an empty word of them: "\loadbook g.vlk  1" loaded every
// position (LIMIT not given), "\savebook", "\mergebooks" and "\buildbooks" dropped their
// numbers the same way, "\play" and "\learn" gave their usage, "\epd  0:01 F" looked for a
// file named "0:01 F", and a blank more after the command word lost the first word. Words
// stand apart by one blank or more in every command; a name that is the rest of the line
// begins at its first word.
TEST_F(VelmoraConsoleTest, WordsStandApartByAnyRunOfBlanks) {
    fs::create_directory(dir_ / "pg");
    Write("pg/g.pgn", kTwoGames);
    Write("empty.epd", "");
    const std::string loaded = R"(~# wait\.\.\.\r#     loading 2 positions\r[\s\S]*# ok  )";
    ExpectTranscript(
        RunVelmora(dir_, "memory=0",
                   "\\buildbooks pg  1\n\\loadbook pg/g.vlk  1\n\\loadbook   pg/g.vlk\n"
                   "\\savebook s.vlk  1\n\\mergebooks  pg   m.vlk  1\n\\epd  0:01  empty.epd\n"
                   "\\learn  r.txt  1  2  5  2\n\\tourney  nosuch.xml\n\\loadsoul  nosoul.txt\n"
                   "quit\n"),
        Framed({"# reading file 1 of 1 : g.pgn",
                R"(~# game 1 - [\s\S]*)",
                "# pgn file loaded",
                "# saving book 'pg/g.vlk' with 2 positions",
                "# 2 games parsed!",
                loaded,
                "# book pg/g.vlk loaded with 0 positions",
                loaded,
                "# book pg/g.vlk loaded with 2 positions",
                "# wait...\r# book s.vlk saved",
                R"(~#     loading 2 positions\r[\s\S]*# ok  )",
                "# merging 2 positions from pg/g.vlk",
                "# total positions 2",
                "# saving 2 positions in m.vlk",
                "# done",
                "# time 1000 ms - file empty.epd",
                "# test results: 0/0 00%",
                "# file not found: openings.txt",
                "# file not found: nosuch.xml",
                "# file not found: nosoul.txt"}));
    // LIMIT 1 keeps the positions of two games or more: each of these has one.
    const CoutCapture quiet;  // the loads' progress
    for (const char* saved : {"s.vlk", "m.vlk"}) {
        SCOPED_TRACE(saved);
        kzoChess::clsBook book;
        EXPECT_TRUE(book.LoadBook(Path(saved), 0));
        EXPECT_EQ(book.Count(), 0);
    }
    EXPECT_FALSE(fs::exists(dir_ / "r.txt"));

    // "\play" plays its game: the moves, then the result.
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0", "\\play  100  2  x.pgn\nquit\n");
    const std::regex moves("([a-h][1-8][a-h][1-8][qrbn]? ){2}");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return std::regex_match(line, moves);
    })) << JoinedLines(lines);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "# \\play ms_per_move max_moves file.pgn [soulA soulB]"),
              0);
}

// The limit of "\mergebooks" was offered and not used: the merged book kept every position.
// It keeps those whose games, counted over all the books, halved reach the limit: 4 games
// pass limit 2, 3 games (1.e4 three times) do not, as in "\savebook".
TEST_F(VelmoraConsoleTest, MergeBooksKeepsTheLimit) {
    fs::create_directory(dir_ / "books");
    const CoutCapture quiet;  // the saves' and loads' progress
    kzoChess::clsBook a;
    a.AddEntry(new kzoChess::clsBookEntry(0x11, 1, 1, 0));  // 2 games, 2 more in b
    a.AddEntry(new kzoChess::clsBookEntry(0x22, 2, 0, 1));  // 3 games
    ASSERT_TRUE(a.SaveBook(Path("books/a.vlk"), 0));
    kzoChess::clsBook b;
    b.AddEntry(new kzoChess::clsBookEntry(0x11, 0, 1, 1));
    ASSERT_TRUE(b.SaveBook(Path("books/b.vlk"), 0));
    const std::vector<std::string> lines =
        RunVelmora(dir_, "memory=0", "\\mergebooks books merged.vlk 2\nquit\n");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "# saving 2 positions in merged.vlk"), 1);
    kzoChess::clsBook merged;
    ASSERT_TRUE(merged.LoadBook(Path("merged.vlk"), 0));
    ASSERT_EQ(merged.Count(), 1);
    EXPECT_EQ(merged.GetItem(0)->key_, 0x11u);
    EXPECT_EQ(merged.GetItem(0)->Games(), 4);
}
