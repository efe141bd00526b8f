// Tests of the archive: its two users with their system variables, the tables it owns and finds
// by name or handle and lists, the object ids and deleted objects, the archive code and the
// releases, and the log of formulas and statements: its lines in memory and the file the
// archives of the process share.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchiveLog.h"
#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsUser;

namespace {

// Runs the test inside its temporary folder, where the archive writes its log.
using ArchivioLogTest = WorkingFolderTest;

}  // namespace

TEST(clsArchivio, ConstructionMakesTheMainAndTheCurrentUser) {
    clsArchivio archive;
    clsUser* main = archive.GetMainUser();
    clsUser* current = archive.GetCurrentUser();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_NE(main, current);
    EXPECT_EQ(main->GetId(), 0);
    EXPECT_EQ(current->GetId(), 1);
    EXPECT_EQ(current->GetArchive(), &archive);
    EXPECT_EQ(archive.GetLogFlags(), 0);
    for (clsUser* user : {main, current}) {
        SCOPED_TRACE(user->GetId());
        EXPECT_EQ(user->RisolviStringa("'<' & CR & LF & CRLF & TAB & NULL & '>'", false, false),
                  "<\r\n\r\n\t>");
        EXPECT_EQ(user->GetVariableLevel(), 1);
    }

    // A third user is numbered by the count and becomes current.
    EXPECT_EQ(archive.AddUser(), 2);
    EXPECT_EQ(archive.GetCurrentUser()->GetId(), 2);
    EXPECT_EQ(archive.GetCurrentUser()->RisolviStringa("TAB", false, false), "\t");

    // Initialize starts over with users 0 and 1.
    EXPECT_EQ(archive.Initialize(), 1);
    EXPECT_EQ(archive.GetCurrentUser()->GetId(), 1);
    EXPECT_EQ(archive.GetMainUser()->GetId(), 0);
}

TEST_F(ArchivioLogTest, FormulaLogKeepsTheLast101Lines) {
    clsArchivio archive;
    clsUser& user = *archive.GetCurrentUser();
    EXPECT_EQ(user.RisolviStringa("1+1", false, false), "2");
    EXPECT_FALSE(std::filesystem::exists(dir_ / clsArchivio::kLogFile));  // logging is off

    archive.SetLogFlags(clsArchivio::kLogFormulas);
    for (int i = 1; i <= 105; ++i) {
        const std::string formula = std::to_string(i) + "*2";
        EXPECT_EQ(user.RisolviStringa(formula.c_str(), false, false), clsString(2 * i, 0));
    }
    // The file is not cut back before it holds kCutBack times the lines kept.
    std::string expected;
    for (int i = 1; i <= 105; ++i) expected += std::to_string(i) + "*2\r\n";
    EXPECT_EQ(Read(clsArchivio::kLogFile), expected);
    EXPECT_EQ(archive.GetLog().Count(), 101);
    EXPECT_EQ(std::string(*archive.GetLog().GetItem(0)), "5*2");

    // The main user's formulas go to the same log; failing ones too.
    archive.GetMainUser()->RisolviStringa("nosuch", false, false);
    EXPECT_EQ(std::string(*archive.GetLog().GetItem(100)), "nosuch");
    EXPECT_EQ(archive.GetLog().Count(), 101);
}

namespace {

using tavrile::clsArchiveLog;

// The lines of a log file, each without its CR LF; a last line without them is kept as is.
std::vector<std::string> LogLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Whether lines are the last lines of logged, in order.
bool EndsLogged(const std::vector<std::string>& lines, const std::vector<std::string>& logged) {
    return lines.size() <= logged.size() &&
           std::equal(lines.begin(), lines.end(), logged.end() - static_cast<long>(lines.size()));
}

}  // namespace

// Archives of one process log into one file: it holds the last lines of both in the order they
// were logged, at least the lines kept (all of them until there are that many), and is cut back
// once past kCutBack times kCutBackFloor (the kept lines being fewer bytes); the lines of an
// earlier run are kept as the process's own.
TEST_F(ArchivioLogTest, ArchivesOfOneProcessShareTheLogFile) {
    Write(clsArchivio::kLogFile, "a line of an earlier run\r\n");
    clsArchivio a;
    clsArchivio b;
    const std::string padding(2000, '.');
    std::vector<std::string> logged{"a line of an earlier run"};
    std::size_t largest = 0;
    for (int i = 0; i < 300; ++i) {
        for (clsArchivio* archive : {&a, &b}) {
            logged.push_back((archive == &a ? "a " : "b ") + std::to_string(i) + padding);
            archive->Log(logged.back().c_str());
            if (i % 10 != 9) continue;  // the reading costs far more than the logging
            const std::string text = Read(clsArchivio::kLogFile);
            const std::vector<std::string> lines = LogLines(text);
            ASSERT_TRUE(EndsLogged(lines, logged)) << i;
            ASSERT_GE(lines.size(), std::min<std::size_t>(logged.size(), clsArchiveLog::kKeptLines))
                << i;
            ASSERT_LE(text.size(), clsArchiveLog::kCutBack * clsArchiveLog::kCutBackFloor +
                                       logged.back().size() + 2);
            largest = std::max(largest, text.size());
        }
    }
    EXPECT_LT(Read(clsArchivio::kLogFile).size(), largest);  // it was cut back
    // Each archive keeps its own lines in memory.
    EXPECT_EQ(std::string(*a.GetLog().GetItem(100)), "a 299" + padding);
    EXPECT_EQ(std::string(*b.GetLog().GetItem(100)), "b 299" + padding);
}

// Long lines: the file keeps at most kKeptBytes of them (the last one always) and grows to at
// most kCutBack times that, never rewriting what it holds for each line.
TEST_F(ArchivioLogTest, LongLinesAreKeptByTheirBytes) {
    clsArchivio archive;
    const std::size_t length = 50 * 1024;
    std::vector<std::string> logged;
    for (int i = 0; i < 150; ++i) {
        logged.push_back(std::to_string(i) + std::string(length, 'x'));
        archive.Log(logged.back().c_str());
    }
    const std::string text = Read(clsArchivio::kLogFile);
    const std::vector<std::string> lines = LogLines(text);
    EXPECT_TRUE(EndsLogged(lines, logged));
    EXPECT_GE(lines.size(), clsArchiveLog::kKeptBytes / (length + 3));
    EXPECT_LE(text.size(), clsArchiveLog::kCutBack * clsArchiveLog::kKeptBytes + 2 * length);

    // A line longer than all the bytes kept is kept alone.
    const std::string huge(clsArchiveLog::kKeptBytes + 10, 'y');
    archive.Log(huge.c_str());
    archive.Log("after");
    EXPECT_TRUE(LogLines(Read(clsArchivio::kLogFile)).back() == "after");
}

// Archives on two threads: every line of the file is whole, and each thread's in its order;
// a later archive's line is added to them.
TEST_F(ArchivioLogTest, ArchivesOnTwoThreadsWriteWholeLines) {
    constexpr int kLines = 1000;
    const auto logLines = [](char thread) {
        clsArchivio archive;
        for (int i = 0; i < kLines; ++i)
            archive.Log(clsString(std::string(1, thread) + " " + std::to_string(i) + " " +
                                  std::string(100, thread))
                            .c_str());
    };
    std::thread first(logLines, 'p');
    std::thread second(logLines, 'q');
    first.join();
    second.join();
    // A third archive's line joins theirs.
    clsArchivio().Log("last");
    std::vector<std::string> lines = LogLines(Read(clsArchivio::kLogFile));
    ASSERT_GT(lines.size(), std::size_t{clsArchiveLog::kKeptLines});
    EXPECT_EQ(lines.back(), "last");
    lines.pop_back();
    int next[2] = {-1, -1};
    const std::regex whole("([pq]) ([0-9]+) ([pq]{100})");
    for (const std::string& line : lines) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line;
        const int thread = match[1] == "p" ? 0 : 1;
        ASSERT_EQ(match[3].str(), std::string(100, match[1].str()[0]));
        const int number = std::stoi(match[2]);
        ASSERT_GT(number, next[thread]);
        next[thread] = number;
    }
    EXPECT_TRUE(next[0] == kLines - 1 || next[1] == kLines - 1);  // the last line is there
}

namespace {

// The text of a log file holding lines.
std::string LogText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// In a forked child: marks that it reached step (a file of its name and the child's), then
// waits for the other child to reach it; false when the other has not come within a minute.
bool MeetAt(const std::string& step, char self, char other) {
    std::ofstream(step + "." + self).put('\n');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(step + "." + other)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// Two processes logging in one folder wiped each other's lines: A logged 50 lines, B one, and
// A's 51st left that line alone in the file; two writers of 3,000 lines at once left the lines
// of one of them. Every process's lines stay: the file keeps its own last lines, whoever
// logged them.
TEST_F(ArchivioLogTest, ProcessesLoggingInOneFolderKeepEachOthersLines) {
    {
        clsArchivio a;
        std::vector<std::string> logged;
        for (int i = 0; i < 50; ++i) {
            logged.push_back("a " + std::to_string(i));
            a.Log(logged.back().c_str());
        }
        ForkedChild b([] {
            clsArchivio().Log("b 0");
            return 0;
        });
        ASSERT_TRUE(b.Started());
        ASSERT_EQ(b.Wait(), 0);
        logged.push_back("b 0");
        logged.push_back("a 50");
        a.Log("a 50");
        EXPECT_EQ(Read(clsArchivio::kLogFile), LogText(logged));
    }

    // Two writers at once, the file cut back on the way; then each logs a last line once both
    // are done. Each one's lines in the file are its last ones, in order and whole, both last
    // lines among them.
    std::filesystem::remove(dir_ / clsArchivio::kLogFile);
    constexpr int kLines = 3000;
    const std::string padding(400, '.');
    const auto writer = [&padding](char self, char other) {
        clsArchivio archive;
        if (!MeetAt("start", self, other)) return 1;
        for (int i = 0; i < kLines; ++i)
            archive.Log((std::string(1, self) + " " + std::to_string(i) + padding).c_str());
        if (!MeetAt("done", self, other)) return 2;
        archive.Log((std::string(1, self) + " end").c_str());
        return 0;
    };
    ForkedChild a([&writer] { return writer('a', 'b'); });
    ForkedChild b([&writer] { return writer('b', 'a'); });
    ASSERT_TRUE(a.Started() && b.Started());
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    const std::string text = Read(clsArchivio::kLogFile);
    EXPECT_LE(text.size(), clsArchiveLog::kCutBack * clsArchiveLog::kCutBackFloor + 450);
    const std::vector<std::string> lines = LogLines(text);
    ASSERT_GE(lines.size(), std::size_t{clsArchiveLog::kKeptLines});
    EXPECT_LT(lines.size(), std::size_t{2 * kLines});  // it was cut back
    std::map<char, int> next;  // each writer's next line, from its first in the file
    const std::regex whole("([ab]) ([0-9]+)\\.{400}");
    for (const std::string& line : lines) {
        std::smatch match;
        if (line == "a end" || line == "b end") {
            ASSERT_TRUE(!next.contains(line[0]) || next[line[0]] == kLines) << line;
            next[line[0]] = kLines + 1;
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, match, whole)) << line.substr(0, 20);
        const char writer = match[1].str()[0];
        const int number = std::stoi(match[2]);
        ASSERT_TRUE(!next.contains(writer) || next[writer] == number) << line.substr(0, 20);
        next[writer] = number + 1;
    }
    EXPECT_EQ(next['a'], kLines + 1);
    EXPECT_EQ(next['b'], kLines + 1);
}

// After a full disk the next line replaced the file, and a failed append left part of its line
// at the file's end, as did a process killed in a long append. A failed append is cut back to
// the last whole line, and the next one, in this process or another, goes on after the lines
// before it; so does a line after a file an earlier run left cut.
TEST_F(ArchivioLogTest, AFailedOrKilledAppendIsCutBackToTheLastWholeLine) {
    const char* log = clsArchivio::kLogFile;
    std::vector<std::string> before;
    for (int i = 0; i < 20; ++i) before.push_back(std::to_string(100 + i) + std::string(95, 'w'));
    const std::string longLine(20000, 'x');
    std::vector<std::string> after = before;
    after.push_back("after");
    const auto told = [log](int error) {
        return std::string("# cannot write the log ") + log + ": " + std::strerror(error) + "\n";
    };
    // A child makes the fault, which leaves room for the lines before and not for the long
    // line, logs them, lifts the fault and logs the line after: 0 when it told the failure once
    // and the file (the log in folder) held the lines before, then after. Not made:
    // kSaveFaultNotMade.
    const auto failAndGoOn = [&](const std::string& folder, int error,
                                 const std::function<bool()>& fault,
                                 const std::function<void()>& lift) {
        const std::string file = folder + log;
        if (!fault()) return kSaveFaultNotMade;
        clsArchivio archive;
        for (const std::string& line : before) archive.Log(line.c_str());
        {
            CoutCapture out;
            archive.Log(longLine.c_str());
            if (out.text() != told(error)) return 1;
        }
        if (Read(file) != LogText(before)) return 2;
        lift();
        archive.Log("after");
        return Read(file) == LogText(after) ? 0 : 3;
    };

    {
        SCOPED_TRACE("file-size limit");
        ForkedChild child([&] {
            return failAndGoOn(
                "", EFBIG,
                [] {
                    std::signal(SIGXFSZ, SIG_IGN);
                    const rlimit limit{3000, RLIM_INFINITY};
                    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
                },
                [] {
                    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
                    setrlimit(RLIMIT_FSIZE, &none);
                });
        });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), 0);
    }
    {
        SCOPED_TRACE("full disk");
        const std::filesystem::path disk = dir_ / "disk";
        std::filesystem::create_directory(disk);
        ForkedChild child([&] {
            return failAndGoOn(
                "disk/", ENOSPC,
                [&disk] {
                    // 8 KiB free: the lines before fit, the long line does not.
                    if (!IsRoot() || !savefaults::MountFullDisk(disk, disk / "unused", false) ||
                        chdir(disk.c_str()) != 0)
                        return false;
                    std::error_code failed;
                    const auto size = std::filesystem::file_size("filler", failed);
                    return !failed && size > 8192 &&
                           (std::filesystem::resize_file("filler", size - 8192, failed), !failed);
                },
                [] { std::filesystem::remove("filler"); });
        });
        ASSERT_TRUE(child.Started());
        const int code = child.Wait();
        if (code == kSaveFaultNotMade)
            std::cout << "full disk not tried: mounting a file system needs root\n";
        else
            EXPECT_EQ(code, 0);
    }
    {
        SCOPED_TRACE("killed in the append");
        std::filesystem::remove(dir_ / log);
        ForkedChild child([&] {
            clsArchivio archive;
            for (const std::string& line : before) archive.Log(line.c_str());
            ForkedChild::DieAtFileSize(3000);
            archive.Log(longLine.c_str());
            return 0;
        });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), -SIGXFSZ);
        ASSERT_EQ(Read(log).size(), 3000u);  // part of the long line
        clsArchivio().Log("after");
        EXPECT_EQ(Read(log), LogText(after));
    }
    {
        SCOPED_TRACE("a file an earlier run left cut");
        Write(log, LogText(before) + "cut sh");
        clsArchivio().Log("after");
        EXPECT_EQ(Read(log), LogText(after));
    }
}

// With the file writable and its folder not, every cut-back through a temporary file beside
// it failed: the file grew without bound, and "cannot write the log" was told again and again
// while every line was written. The file is cut back in place, and that is told once, truly.
TEST_F(ArchivioLogTest, ALogInAFolderThatCannotBeWrittenIsCutBackInPlace) {
    const char* log = clsArchivio::kLogFile;
    Write(log, "");
    std::filesystem::permissions(dir_ / log, std::filesystem::perms(0666));
    std::filesystem::permissions(dir_, std::filesystem::perms(0555));
    // As "nobody", whom the folder's bits bind (root writes anywhere).
    ForkedChild child([log] {
        if (IsRoot() && (setgid(65534) != 0 || setuid(65534) != 0)) return kSaveFaultNotMade;
        CoutCapture out;
        clsArchivio archive;
        std::vector<std::string> logged;
        std::size_t largest = 0;
        for (int i = 0; i < 40000; ++i) {
            logged.push_back(std::to_string(i) + std::string(60, 'n'));
            archive.Log(logged.back().c_str());
            if (i % 1000 != 999) continue;
            std::error_code failed;
            largest = std::max<std::size_t>(largest, std::filesystem::file_size(log, failed));
        }
        std::ifstream in(log, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::vector<std::string> lines = LogLines(text.str());
        if (largest > clsArchiveLog::kCutBack * clsArchiveLog::kCutBackFloor + 100) return 1;
        if (lines.size() < std::size_t{clsArchiveLog::kKeptLines} || !EndsLogged(lines, logged))
            return 2;
        const std::string told = std::string("# the log ") + log +
                                 " is cut back in place, not through a temporary file beside it: " +
                                 std::strerror(EACCES) + "\n";
        return out.text() == told ? 0 : 3;
    });
    ASSERT_TRUE(child.Started());
    const int code = child.Wait();
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Names(), std::set<std::string>{log});  // no temporary file left
}

// A log name that is no regular file is never written: a named pipe that no one reads (which
// filled and held the archive for ever), a folder, a link to a device. Each is told once and
// stays as it was; the lines stay in memory.
TEST_F(ArchivioLogTest, ALogThatIsNoRegularFileIsPassedOverAndToldOnce) {
    struct Case {
        const char* name;
        std::function<bool()> make;
        std::filesystem::file_type type;
    };
    const char* log = clsArchivio::kLogFile;
    const Case cases[] = {
        {"named pipe", [log] { return mkfifo(log, 0600) == 0; }, std::filesystem::file_type::fifo},
        {"folder", [log] { return std::filesystem::create_directory(log); },
         std::filesystem::file_type::directory},
        {"device", [log] { return symlink("/dev/null", log) == 0; },
         std::filesystem::file_type::character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_ / log);
        ASSERT_TRUE(c.make());
        // In a child: on a pipe a log that waits would hold it for ever.
        ForkedChild child([] {
            CoutCapture out;
            clsArchivio archive;
            archive.SetLogFlags(clsArchivio::kLogStatements);
            const std::string statement =
                "select * from ZSYSOPTIONS where Name='" + std::string(1000, 'x') + "'";
            for (int i = 0; i < 200; ++i) archive.SqlExecuteCount(statement.c_str());
            const std::string told = "# cannot write the log tavrile_log.txt: not a regular file\n";
            return out.text() == told && archive.GetLog().Count() == 101 ? 0 : 1;
        });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.WaitFor(60000), std::optional<int>(0));
        EXPECT_EQ(std::filesystem::status(dir_ / log).type(), c.type);
    }
}

// ---------------------------------------------------------------- tables

namespace {

// Creates a table of the five-text form in archive; CreateFromTableInfo's result.
int Create(clsArchivio& archive, const char* name, clsArchivio* owner = nullptr) {
    return archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),Name(T)", "", "", ""),
                                       owner);
}

}  // namespace

TEST(clsArchivio, TablesAreFoundByNameWithoutCarriageReturnsAndCase) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "Table"), 1);
    tavrile::clsRowSet* table = archive.GetRowSet("Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(std::string(table->GetTableName()), "Table");
    EXPECT_EQ(table->TableInfo().GetFieldsCount(), 2);
    EXPECT_EQ(table->GetArchive(), &archive);
    EXPECT_EQ(table->GetOwnerArchive(), nullptr);
    EXPECT_EQ(archive.GetRowSet("Ta\rble\r"), table);
    EXPECT_EQ(archive.GetRowSet("TABLE"), table);
    EXPECT_EQ(archive.GetRowSet("\r\r"), nullptr);
    EXPECT_EQ(archive.GetRowSet(""), nullptr);
    EXPECT_EQ(archive.GetRowSet("Other"), nullptr);

    // Found in the main user's index, which the lookup names; not with currentOnly.
    dorvbase::clsCollection<tavrile::clsRowSet>* index = nullptr;
    EXPECT_EQ(archive.GetRowSet("table", index, false), table);
    EXPECT_EQ(index, &archive.GetMainUser()->GetRowSetIndex());
    index = nullptr;
    EXPECT_EQ(archive.GetRowSet("table", index, true), nullptr);
    EXPECT_EQ(index, nullptr);
}

// A name no lookup can find (empty, or holding a carriage return, which lookups drop) is
// refused wherever a table or a named row set would take it, and told; it was made, listed and
// saved, and no call could remove it.
TEST(clsArchivio, NamesNoLookupCanFindAreRefused) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "Table"), 1);
    const int handles = clsArchivio::kSystemTableCount + 1;
    for (const char* name : {"A\rB", "\r", ""}) {
        SCOPED_TRACE(clsString(name).EscapeURL().c_str());
        archive.TellError("");
        EXPECT_EQ(Create(archive, name), 0);
        EXPECT_FALSE(archive.GetLastError().IsEmpty());
        archive.TellError("");
        EXPECT_FALSE(archive.RenameTable("Table", name));
        EXPECT_FALSE(archive.GetLastError().IsEmpty());
        EXPECT_NE(archive.GetRowSet("Table"), nullptr);
        EXPECT_EQ(archive.DuplicateTable("Table", name, true), *name ? 1 : 0);
        if (*name) {
            EXPECT_EQ(archive.SqlQuery("", name, false), -1);
        }
        EXPECT_EQ(archive.GetRowSet(handles), nullptr);  // nothing made
    }
    dorvbase::clsStrings list;
    EXPECT_EQ(archive.ListTables(list, -1, false, false), handles);
}

TEST(clsArchivio, AUsersOwnRowSetHidesTheArchivesTable) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "T"), 1);
    tavrile::clsRowSet mine(&archive, nullptr);
    archive.GetCurrentUser()->GetRowSetIndex().Add(clsString("t"), &mine, true);
    dorvbase::clsCollection<tavrile::clsRowSet>* index = nullptr;
    EXPECT_EQ(archive.GetRowSet("T", index, true), &mine);
    EXPECT_EQ(index, &archive.GetCurrentUser()->GetRowSetIndex());
    ASSERT_TRUE(archive.SetUser(0));  // the main user alone sees the table
    EXPECT_NE(archive.GetRowSet("T"), &mine);
    EXPECT_NE(archive.GetRowSet("T"), nullptr);
}

TEST(clsArchivio, SetUserOutOfRangeLeavesNoCurrentUser) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "T"), 1);
    EXPECT_FALSE(archive.SetUser(5));
    EXPECT_EQ(archive.GetCurrentUser(), nullptr);
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);
    EXPECT_EQ(Create(archive, "U"), 1);  // no table found without a user: made all the same
    EXPECT_FALSE(archive.SetUser(-1));
    EXPECT_TRUE(archive.SetUser(1));
    EXPECT_EQ(archive.GetCurrentUser()->GetId(), 1);
    EXPECT_NE(archive.GetRowSet("U"), nullptr);
}

TEST(clsArchivio, HandlesAddressTheRowSetsTheArchiveOwns) {
    clsArchivio archive;
    const int first = clsArchivio::kSystemTableCount;  // the system tables come first
    ASSERT_EQ(Create(archive, "A"), 1);
    ASSERT_EQ(Create(archive, "B"), 1);
    EXPECT_EQ(archive.GetRowSet(first), archive.GetRowSet("A"));
    EXPECT_EQ(archive.GetRowSet(first + 1), archive.GetRowSet("B"));
    EXPECT_EQ(archive.GetRowSet(first + 2), nullptr);
    EXPECT_EQ(archive.GetRowSet(-1), nullptr);

    // A name already listed keeps its table; the new row set still gets a handle.
    auto* result = new tavrile::clsRowSet(&archive, nullptr);
    EXPECT_EQ(archive.AddNamedRowSet("a", result, false), first + 2);
    EXPECT_EQ(archive.GetRowSet(first + 2), result);
    EXPECT_EQ(archive.GetRowSet("A"), archive.GetRowSet(first));
    EXPECT_EQ(archive.AddNamedRowSet("Z", nullptr, false), -1);
    EXPECT_EQ(archive.GetRowSet(first + 3), nullptr);
}

TEST(clsArchivio, CreateFromTableInfoRefusesDuplicatesAndBadDefinitions) {
    clsArchivio archive;
    clsArchivio owner;
    ASSERT_EQ(Create(archive, "T", &owner), 1);
    tavrile::clsRowSet* table = archive.GetRowSet("T");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetOwnerArchive(), &owner);
    EXPECT_EQ(owner.GetRowSet("T"), table);  // listed in the owner's main index too
    const int next = clsArchivio::kSystemTableCount + 1;
    EXPECT_EQ(owner.GetRowSet(next - 1), nullptr);  // but held by this archive's handles

    EXPECT_EQ(Create(archive, "t"), 0);
    EXPECT_EQ(archive.GetRowSet(next), nullptr);

    tavrile::clsTableInfo broken("X", "A(L)", "", "", "");
    broken.fieldTypes = "LL";
    EXPECT_EQ(archive.CreateFromTableInfo(broken, nullptr), 0);
    EXPECT_EQ(archive.GetRowSet("X"), nullptr);
    EXPECT_EQ(archive.GetRowSet(next), nullptr);
}

TEST(clsArchivio, ObjectIdsOnlyGrow) {
    clsArchivio archive;
    const unsigned int first = archive.GetNewIdObj();
    EXPECT_GE(first, 2u);  // the counter starts at 1; construction drew ids
    EXPECT_EQ(archive.GetNewIdObj(), first + 1);
    EXPECT_EQ(archive.UpdateIdObj(1000), 1);
    EXPECT_EQ(archive.GetNewIdObj(), 1001u);
    EXPECT_EQ(archive.UpdateIdObj(1001), 0);
    EXPECT_EQ(archive.UpdateIdObj(5), 0);
    EXPECT_EQ(archive.GetNewIdObj(), 1002u);
}

TEST(clsArchivio, NewArchiveIsModifiedWithItsReleasesAndFlags) {
    clsArchivio archive;
    EXPECT_TRUE(archive.IsModified());  // the system tables were created
    EXPECT_FALSE(archive.IsCorrupted());
    EXPECT_EQ(archive.GetTavrileRelease(), 35);
    EXPECT_EQ(archive.GetIncrementalRelease(), 0);
    clsString stamp;
    EXPECT_EQ(archive.GetUserRelease(stamp), 0);
    EXPECT_TRUE(
        std::regex_match(std::string(stamp), std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} "
                                                        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << stamp;
    archive.SetUserRelease(7);
    archive.SetIncrementalRelease(3);
    EXPECT_EQ(archive.GetUserRelease(stamp), 7);
    EXPECT_EQ(archive.GetIncrementalRelease(), 3);

    EXPECT_EQ(archive.Initialize(), 1);
    EXPECT_FALSE(archive.IsModified());
    archive.SetModified();
    EXPECT_TRUE(archive.IsModified());
}

TEST(clsArchivio, ArchiveCodeIsItsOwnHexText) {
    clsArchivio archive;
    char text[9];
    std::snprintf(text, sizeof text, "%08X", archive.GetArchiveCode());
    EXPECT_EQ(std::string(archive.GetArchiveCodeText()), text);
}

// Each forked child builds an archive after the parent has built its own, and reports the
// code through a pipe: the children must not share the parent's draws.
TEST(clsArchivio, ForkedProcessesDrawDifferentCodes) {
    clsArchivio parent;
    unsigned int codes[2] = {};
    for (unsigned int& code : codes) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const unsigned int drawn = clsArchivio().GetArchiveCode();
            _exit(write(fds[1], &drawn, sizeof drawn) == sizeof drawn ? 0 : 1);
        }
        close(fds[1]);
        EXPECT_EQ(read(fds[0], &code, sizeof code), static_cast<ssize_t>(sizeof code));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_NE(codes[0], codes[1]);
    EXPECT_NE(codes[0], parent.GetArchiveCode());
}

TEST(clsArchivio, ListTablesWalksTheCurrentThenTheMainUser) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "Alpha"), 1);
    tavrile::clsRowSet mine(&archive, nullptr);
    mine.SetTableName("Mine");
    archive.GetCurrentUser()->GetRowSetIndex().Add(clsString("Mine"), &mine, true);

    ASSERT_NE(archive.GetRowSet("Alpha"), nullptr);  // a lookup sorts the index
    dorvbase::clsStrings list;
    list.AddString("before");
    const int tables = clsArchivio::kSystemTableCount + 1;
    EXPECT_EQ(archive.ListTables(list, -1, false, false), 1 + 1 + tables);
    EXPECT_EQ(list.GetString(1), "Mine");  // the current user's first
    EXPECT_EQ(list.GetKeyAsString(1), "Mine");
    EXPECT_EQ(list.GetString(2), "Alpha");  // then the main user's, in index order

    // The main user current: one pass.
    ASSERT_TRUE(archive.SetUser(0));
    list.Clear(true);
    EXPECT_EQ(archive.ListTables(list, -1, false, false), tables);

    // By folder: ZSYSMODULI alone lies in Application; the new table in User (2).
    list.Clear(true);
    EXPECT_EQ(archive.ListTables(list, 3, false, false), 1);
    EXPECT_EQ(list.GetString(0), "ZSYSMODULI");
    list.Clear(true);
    EXPECT_EQ(archive.ListTables(list, 2, false, true), 1);
    EXPECT_EQ(list.GetString(0), "Alpha");
    list.Clear(true);
    EXPECT_EQ(archive.ListTables(list, -1, true, false), 0);  // nothing damaged

    // Without a current user only the main user's tables.
    EXPECT_FALSE(archive.SetUser(5));
    list.Clear(true);
    EXPECT_EQ(archive.ListTables(list, -1, false, false), tables);
}

TEST(clsArchivio, SortTablesSortsBothIndexesAndMarksModified) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "b"), 1);
    ASSERT_EQ(Create(archive, "A"), 1);
    archive.Initialize();  // clears the flag; the tables stay unlisted in the handle table
    ASSERT_FALSE(archive.IsModified());
    archive.SortTables();
    EXPECT_TRUE(archive.IsModified());
    EXPECT_TRUE(archive.GetMainUser()->GetRowSetIndex().IsSorted());
    EXPECT_TRUE(archive.GetCurrentUser()->GetRowSetIndex().IsSorted());
}

TEST(clsArchivio, NewAutoincValueOfATable) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "T"), 1);
    EXPECT_EQ(archive.NewAutoincValue("T"), 1);
    EXPECT_EQ(archive.NewAutoincValue("t"), 2);
    EXPECT_EQ(archive.NewAutoincValue("Nosuch"), -1);
}

TEST(clsArchivio, ClearArchiveLeavesTwoUsersAndNoTables) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "T"), 1);
    archive.AddUser();
    EXPECT_EQ(archive.ClearArchive(), 1);
    EXPECT_EQ(archive.GetUsers().Count(), 2);
    EXPECT_EQ(archive.GetCurrentUser()->GetId(), 1);
    EXPECT_FALSE(archive.IsModified());
    EXPECT_EQ(archive.GetRowSet(0), nullptr);
    EXPECT_EQ(archive.GetRowSet("ZSYSOPTIONS"), nullptr);
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);

    archive.CreateSystemTables();
    EXPECT_TRUE(archive.IsModified());
    EXPECT_NE(archive.GetRowSet("ZSYSOPTIONS"), nullptr);
    EXPECT_EQ(archive.GetRowSet(0), archive.GetRowSet("ZSYSOPTIONS"));
}

TEST(clsArchivio, DeleteObjectRemovesTheTableWithThatId) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "T"), 1);
    const unsigned int id = archive.GetRowSet("T")->GetIdObj();
    EXPECT_FALSE(archive.DeleteObject(id + 1000));
    EXPECT_NE(archive.GetRowSet("T"), nullptr);
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);

    EXPECT_TRUE(archive.DeleteObject(id));
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);
    ASSERT_EQ(archive.GetDeletedObjects().Next(), 1);
    EXPECT_EQ(*archive.GetDeletedObjects().GetAt(0), id);
    archive.CleanDeletedObjectsList();
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);
}

TEST(clsArchivio, ListVariablesOfTheCurrentUser) {
    clsArchivio archive;
    dorvbase::clsPCollection<tavrile::clsVariabili> scopes(false);
    EXPECT_EQ(archive.ListVariables(scopes), 2);  // system variables and scope 1
    EXPECT_FALSE(archive.SetUser(9));
    EXPECT_EQ(archive.ListVariables(scopes), 0);
}

TEST(clsUser, RemoveQueryDropsTheFirstEqualEntry) {
    clsArchivio archive;
    clsUser& user = *archive.GetCurrentUser();
    dorvbase::clsCInts& handles = user.GetOpenHandles();
    for (int handle : {4, 7, 4, 9}) handles.cAdd(handle, 1);
    EXPECT_EQ(user.RemoveQuery(5), 0);
    EXPECT_EQ(user.RemoveQuery(4), 1);
    EXPECT_EQ(std::string(handles.GetText(",", 0, 0, -1)), "7,4,9");
    EXPECT_EQ(user.RemoveQuery(9), 1);
    EXPECT_EQ(handles.Count(), 2);
    handles.Clear(true, false);  // none of them is open
}

// ---------------------------------------------------------------- queries of several users

// Under ASan: a stale open handle would close or reach another user's query.
TEST(clsArchivio, AQueryClosedByAnotherUserLeavesTheOpenerClean) {
    clsArchivio archive;
    const int opened = archive.SqlQuery("select * from ZSYSFOLDERS", "", false);  // user 1
    ASSERT_GE(opened, 0);
    ASSERT_EQ(archive.AddUser(), 2);
    EXPECT_EQ(archive.SqlClose(opened), 1);
    const int reused = archive.SqlQuery("select * from ZSYSOPTIONS", "Mine", false);
    EXPECT_EQ(reused, opened);  // the freed last slot again
    ASSERT_TRUE(archive.SetUser(1));
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), 0);
    ASSERT_TRUE(archive.SetUser(2));
    EXPECT_EQ(archive.SqlRowCount(reused), 1);
    EXPECT_EQ(archive.GetRowSet("Mine"), archive.GetRowSet(reused));
}

TEST(clsArchivio, DestroyedWithQueriesOpenInTwoUsers) {
    auto archive = std::make_unique<clsArchivio>();
    ASSERT_GE(archive->SqlQuery("select * from ZSYSFOLDERS", "Folders", false), 0);
    ASSERT_GE(archive->SqlQuery("", "", false), 0);
    ASSERT_EQ(archive->AddUser(), 2);
    ASSERT_GE(archive->SqlQuery("select Name from ZSYSFOLDERS where Parent=1", "Sub", false), 0);
    ASSERT_TRUE(archive->SetUser(0));
    ASSERT_GE(archive->SqlQuery("", "", false), 0);
    archive.reset();  // each user closes its own, then the tables go
}

TEST(clsArchivio, ClearArchiveClosesTheUsersQueries) {
    clsArchivio archive;
    const int handle = archive.SqlQuery("select * from ZSYSFOLDERS", "Folders", false);
    ASSERT_GE(handle, 0);
    archive.ClearArchive();
    EXPECT_EQ(archive.GetRowSet(handle), nullptr);
    EXPECT_EQ(archive.GetRowSet("Folders"), nullptr);
    EXPECT_EQ(archive.SqlQuery("", "", false), 0);
    EXPECT_EQ(archive.SqlQuery("", "", false), 1);
}

TEST(clsUser, ANamedRowSetJoinsASortedIndexInItsPlace) {
    clsArchivio archive;
    ASSERT_NE(archive.GetRowSet("ZSYSVARS"), nullptr);  // the lookup sorted the index
    const tavrile::clsUser::RowSetIndex& index = archive.GetMainUser()->GetRowSetIndex();
    ASSERT_TRUE(index.IsSorted());
    for (const char* name : {"mmm", "Aaa", "zzz", "ZSYSOPTIONSX"}) {
        SCOPED_TRACE(name);
        const int handle = archive.SqlQuery("", name, false);
        ASSERT_GE(handle, 0);
        EXPECT_TRUE(index.IsSorted());
        for (int i = 1; i < index.Count(); ++i)
            EXPECT_LT(index.GetNode(i - 1)->CheckKey(index.GetNode(i)->GetKeyAsVar()), 0);
        EXPECT_EQ(archive.GetRowSet(name), archive.GetRowSet(handle));
    }
    EXPECT_EQ(index.GetKeyAsString(0), "Aaa");
    EXPECT_EQ(index.GetKeyAsString(index.Count() - 1), "zzz");
    // A name already there keeps its entry.
    const int again = archive.SqlQuery("", "MMM", false);
    EXPECT_NE(archive.GetRowSet("mmm"), archive.GetRowSet(again));
}
