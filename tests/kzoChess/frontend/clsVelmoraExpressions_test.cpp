// clsVelmoraExpressions_test.cpp
// Transcripts of the expression console of the velmora program: its sample boards and help,
// typed formulas with their results and messages, the variables S, H and DP, leaving it back
// to the xboard loop, the end of the input inside it, CR LF input, the archive it saves and
// a save that fails.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "gtest/gtest.h"
#include "support/FileNodes.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tests/kzoChess/helpers/VelmoraRun.h"

namespace {

using clsVelmoraExpressions = TempFolderTest;

const std::vector<std::string> kFirstLines = {"# soul: Simple5", "# Velmora 3.1.27",
                                              "~# PopCount .*"};
const std::vector<std::string> kLastLines = {"# end", "# stop", "# bye bye"};

// A sample board as the console shows it: the ranks from the eighth down, one line each, and
// the empty line that follows the board's own last line end.
std::vector<std::string> Board(const std::string& ranks) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < ranks.size(); at += 9) lines.push_back(ranks.substr(at, 8));
    lines.push_back("");
    return lines;
}

std::vector<std::string> Transcript(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The eight sample boards, then the nine help lines.
const std::vector<std::string> kOpening = Transcript({
    Board("00000000 00000000 00000001 00000010 00000100 00000000 00000000 00000000"),
    Board("00000000 10000000 01000000 00100000 00010000 00000000 00000000 00000000"),
    Board("00000000 00000000 00000000 00000000 00000000 00000000 00000100 00000010"),
    Board("00000000 00000000 00000000 00000000 00000000 00000000 00010000 00100000"),
    // The fifth: the e-file above e3, BIT (e3) times E1
    Board("00001000 00001000 00001000 00001000 00001000 00000000 00000000 00000000"),
    Board("00000000 00000000 00000000 00000000 00000000 00000000 00001000 00001000"),
    Board("00000000 00000000 00000000 00000000 00000000 11110000 00000000 00000000"),
    Board("00000000 00000000 00000000 00000000 00000000 00000111 00000000 00000000"),
    {
        "sample of commands",
        "compute             : (1 + 2) * 3 / 4",
        "set variables       : FSET('X',0x00[,'Y',0x01..-])",
        "display hexadecimal : FHEX(255)",
        "display binary      : FBIN(31)",
        "display 64 bit board: F64(0xffff00000000ffff)",
        "(return value string -> S)",
        "(return value 64 bit -> H)",
        "to exit the console : exit",
    },
});

}  // namespace

TEST_F(clsVelmoraExpressions, ConsoleSession) {
    const std::string script =
        "\\console\n"
        "S\n"  // still the mask of the first rank
        "1+1\n"
        "H\n"
        "S\n"
        "(1 + 2) * 3 / 4\n"
        "FHEX(255)\n"
        "FBIN(31)\n"
        "xyz\n"
        "1/0\n"
        "257\n"
        "DP\n"
        "F64(BIT)\n"
        "W\n"
        "FSET('X',0x10,'Y',0x01)\n"
        "X+Y\n"
        "FGET('selct * from ZSYSOPTIONS')\n"
        "FGET('select Name from ZSYSOPTIONS')\n"
        "EXIT\n"
        "ping 3\n"  // back to the xboard interpreter
        "exit\n";
    const std::vector<std::string> typed = {
        "255\t[Ok]",
        "2\t[Ok]",
        "2\t[Ok]",
        "2\t[Ok]",
        "2.25\t[Ok]",
        "00000000000000FF\t[Ok]",
        "11111\t[Ok]",
        " \t[Unknown variable: xyz]",
        " \t[Error in Function: 1/0]",
        "257\t[Ok]",
        "256\t[Ok]",  // 257 without the bits that repeat a lower byte's
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00000000",
        "00001000",
        "00000000",
        "00000000",
        "\t[Ok]",  // a board ends its own line
        "9259542123273814144\t[Ok]",
        "1\t[Ok]",
        "17\t[Ok]",
        // The archive's reason beside the function's error (it used to be hidden), and only
        // for the line that failed.
        " \t[Error in Function: FGET('selct * from ZSYSOPTIONS')]\t[selct * from ZSYSOPTIONS: "
        "text before from: selct*]",
        "BACKUP_ON_SAVING\t[Ok]",
        "# back to xboard mode",
        "pong 3",
        "Error (unknown command): exit",
    };
    ExpectTranscript(RunVelmora(dir_, "memory=0", script),
                     Transcript({kFirstLines, kOpening, typed, kLastLines}));

    // The console's archive, saved before the samples: its system tables come back.
    tavrile::clsArchivio archive;
    tavrile::clsArchivio::clsLoadArchive options;
    options.createSystemTables = false;
    ASSERT_EQ(archive.LoadArchive(Path("test.kzo").c_str(), options), 1);
    dorvbase::clsStrings tables;
    EXPECT_EQ(archive.ListTables(archive.GetMainUser(), tables, -1, false, false),
              tavrile::clsArchivio::kSystemTableCount);
    const tavrile::clsRowSet* folders = archive.GetRowSet("ZSYSFOLDERS");
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->GetRowsCount(), 6);
}

// The console ends as "exit" does when the input ends inside it, and the program then ends as
// at the end of its input; a line of CR LF input leaves with "exit\r", and a bare CR is an
// empty line.
TEST_F(clsVelmoraExpressions, InputEndsOrComesWithCarriageReturns) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> typed;
    };
    const Case cases[] = {
        {"end inside", "\\console\n1+1\n", {"2\t[Ok]", "# back to xboard mode"}},
        {"end without a line end", "\\console\n2+2", {"4\t[Ok]", "# back to xboard mode"}},
        {"only the command", "\\console", {"# back to xboard mode"}},
        {"CR LF",
         "\\console\r\n1+1\r\n\r\nexit\r\nping 4\r\n",
         {"2\t[Ok]", "# back to xboard mode", "pong 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTranscript(RunVelmora(dir_, "memory=0", c.script),
                         Transcript({kFirstLines, kOpening, c.typed, kLastLines}));
    }
}

// A script whose "seek" line jumps back to itself once hung the console; the run now stops
// after the parser's SCRIPT_LINES lines with an error, and the next line is answered.
TEST_F(clsVelmoraExpressions, AScriptThatNeverEndsIsStopped) {
    const std::string script =
        "\\console\n"
        "FSETOPT('SCRIPT_LINES', 5000)\n"
        "FSCRIPT('query q as ''select * from ZSYSFOLDERS''' & FCHAR(13) & 'seek q')\n"
        "1+1\n"
        "exit\n";
    const std::vector<std::string> typed = {
        "5000\t[Ok]",
        " \t[Script line limit reached: FSCRIPT('query q as ''select * from ZSYSFOLDERS''' & "
        "FCHAR(13) & 'seek q') (script line 2: seek q)]",
        "2\t[Ok]",
        "# back to xboard mode",
    };
    ExpectTranscript(RunVelmora(dir_, "memory=0", script),
                     Transcript({kFirstLines, kOpening, typed, kLastLines}));
}

// Typed one line at a time into an open pipe, with test.kzo held by a folder, which the save
// leaves alone: the console says so and still answers.
TEST_F(clsVelmoraExpressions, AnswersWhenTheArchiveCannotBeSaved) {
    std::filesystem::create_directories(dir_ / "test.kzo");
    Write("test.kzo/keep", "the folder is not empty");
    VelmoraSession velmora(dir_, "memory=0");
    velmora.WaitFor("# PopCount .*");
    velmora.Send("\\console");
    velmora.WaitFor("# not a regular file: test\\.kzo");
    velmora.WaitFor("to exit the console : exit");
    velmora.Send("FBIN(5)");
    EXPECT_EQ(velmora.WaitFor(".*\\[.*\\]"), "101\t[Ok]");
    velmora.Send("exit");
    velmora.WaitFor("# back to xboard mode");
    velmora.Send("ping 5");
    velmora.WaitFor("pong 5");
    velmora.Send("quit");
    velmora.Finish();
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "test.kzo"));
    EXPECT_EQ(Read("test.kzo/keep"), "the folder is not empty");
}

// The console said "# error saving test.kzo" for a test.kzo it leaves alone, not a regular file:
// it says so, as every other save does. A test.kzo that is a link to a missing file is written
// through the link, which stays; a link into a missing folder cannot be saved.
TEST_F(clsVelmoraExpressions, TellsWhyTheArchiveIsNotSaved) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;  // makes test.kzo in the folder
        std::vector<std::string> said;              // before the sample boards
    };
    const std::vector<std::string> notRegular = {"# not a regular file: test.kzo"};
    const Case cases[] = {
        {"folder", [](const fs::path& at) { return fs::create_directory(at / "test.kzo"); },
         notRegular},
        {"pipe", [](const fs::path& at) { return MakeFifo((at / "test.kzo").string()); },
         notRegular},
        {"device", [](const fs::path& at) { return MakeCharDevice((at / "test.kzo").string()); },
         notRegular},
        {"link to a pipe",
         [](const fs::path& at) {
             fs::create_symlink("pipe", at / "test.kzo");
             return MakeFifo((at / "pipe").string());
         },
         notRegular},
        {"link into a missing folder",
         [](const fs::path& at) {
             fs::create_symlink("nowhere/test.kzo", at / "test.kzo");
             return true;
         },
         {"# error 2: No such file or directory", "# error saving test.kzo"}},
        {"link to a missing file",
         [](const fs::path& at) {
             fs::create_symlink("archive.kzo", at / "test.kzo");
             return true;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir_ / c.name;
        fs::create_directory(folder);
        if (!c.make(folder)) {
            EXPECT_FALSE(IsRoot()) << "only a device node may need root";
            continue;
        }
        const fs::file_type before = fs::symlink_status(folder / "test.kzo").type();
        ExpectTranscript(
            RunVelmora(folder, "memory=0", "\\console\nexit\n"),
            Transcript({kFirstLines, c.said, kOpening, {"# back to xboard mode"}, kLastLines}));
        EXPECT_EQ(fs::symlink_status(folder / "test.kzo").type(), before);
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / "link to a missing file" / "archive.kzo"));
    if (!IsRoot()) GTEST_SKIP() << "device nodes need root";
}

// The console said "# error saving test.kzo" and not why. The failing call's reason goes first,
// as the book writers tell theirs, and the console still opens.
TEST_F(clsVelmoraExpressions, TellsTheReasonTheArchiveIsNotSaved) {
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        if (!KeepsNameAndFolder(fault)) continue;
        SCOPED_TRACE(fault.name);
        const std::vector<std::string> expected = Transcript(
            {kFirstLines,
             {dorvbase::clsFile::ErrorLine(fault.error).c_str(), "# error saving test.kzo"},
             kOpening,
             {"# back to xboard mode"},
             kLastLines});
        SaveFaultFile file;
        file.name = "test.kzo";
        file.program = VELMORA_PROGRAM;
        const int code = RunUnderSaveFault(
            dir_, fault,
            [&](const std::string& path) {
                const std::filesystem::path folder = std::filesystem::path(path).parent_path();
                return TranscriptMatches(RunVelmoraPiped(folder, "memory=0", "\\console\nexit\n"),
                                         expected)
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
