// Tests of the archive file: the record's bytes, table selection, releases and backups; round
// trips of every type letter under both codes; loading missing, foreign, newer and damaged
// files; load options; and the atomic save against a killed child and a file-size limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "support/FileNodes.h"
#include "support/ForkedChild.h"
#include "support/Mutator.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Columns.h"
#include "tavrile/helpers/Records.h"

using dorvbase::clsString;
using records::Hex;
using records::Int;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

constexpr int kCode = clsArchivio::kDefaultTableCode;
const std::string kMagic = "\xBB\xC5\xA8\x8D\x01";
const std::string kEnd = "\x80\x88\xDD\x9B\x03";
const std::string kSkip = "\xCB\xB4\xA1\xC3\x07";

// Every type letter, scalar and array, beside an autoincrement Id.
constexpr const char* kEveryLetter =
    "Id(+),B(B),C(C),D(D),F(F),H(H),I(I),L(L),S(S),T(T),U(U),"
    "b(b),c(c),d(d),f(f),h(h),i(i),l(l),s(s),t(t),u(u)";

// A table name in archive with the inline-typed fields, folder 1 (Tables).
clsRowSet* AddTable(clsArchivio& archive, const char* name, const char* fields) {
    clsTableInfo info(name, fields, "", "", "");
    info.folderId = 1;
    if (archive.CreateFromTableInfo(info, &archive) != 1) return nullptr;
    return archive.GetRowSet(name);
}

// rows rows of texts made from the row number in every column but Id.
void Fill(clsRowSet& table, int rows, int salt = 0) {
    for (int r = 0; r < rows; ++r) {
        table.NewLocalDataRow();
        for (int column = 1; column < table.GetFieldsCount(); ++column) {
            const int v = r * 7 + column + salt;
            // Appended piece by piece: g++ 12 warns falsely on a chain of +.
            std::string text = std::to_string(v % 2);
            if (!table.IsArray(column)) text.append(".").append(std::to_string(v % 97));
            table.SetTextFieldByColumn(column, text.c_str(), clsRowSet::kCurrentRow, 0);
            if (table.IsArray(column))
                table.SetTextFieldByColumn(column, std::to_string(v).c_str(),
                                           clsRowSet::kCurrentRow, 2);
        }
    }
}

// The texts of every cell (elements 0 to 2) of every row.
std::vector<std::string> Cells(const clsRowSet& table) {
    std::vector<std::string> cells;
    for (int r = 0; r < table.GetRowsCount(); ++r)
        for (int column = 0; column < table.GetFieldsCount(); ++column)
            for (int e = 0; e < (table.IsArray(column) ? 3 : 1); ++e)
                cells.emplace_back(table.GetTextFieldByColumn(column, r, e).c_str());
    return cells;
}

// The fields of an archive header, read back with SmartReadInt.
std::vector<int> HeaderInts(const std::string& bytes, int n) {
    const records::HeldFile f(bytes);
    std::vector<int> ints;
    for (int i = 0; i < n; ++i) ints.push_back(dorvbase::SmartReadInt(f.get()));
    return ints;
}

// An archive record of the test's own: header of version, deleted ids, tables, end.
std::string ArchiveBytes(int version, const std::vector<int>& deleted,
                         const std::vector<std::string>& tables, bool scrambled = false,
                         const std::string& end = kEnd) {
    std::string bytes = kMagic + Int(version) + Int(3) + Int(4) + Int(0x1234);
    bytes += Int(static_cast<int>(deleted.size()));
    for (int id : deleted) bytes += Int(id);
    if (version <= 9) bytes += Int(0);
    bytes += Int(static_cast<int>(tables.size())) + Int(scrambled ? 1 : 0);
    for (const std::string& table : tables) bytes += table;
    return bytes + end;
}

// A table record without rows in the plain-text form that versions up to 26 read.
std::string PlainTable(const std::string& name, const std::string& names,
                       const std::string& letters, int folder = 1) {
    std::string record = Int(clsRowSet::kStartMarker) + Int(0x2) + records::Text(name);
    const int n = static_cast<int>(letters.size());
    record += Int(n) + Int(0) + records::Text(names) + records::Text(letters) + Int(folder);
    for (int i = 0; i < n; ++i) record += Int(80);
    return record + Int(clsRowSet::kEndMarker);
}

// PlainTable's record with one int column and the legacy rights records, rights being their
// count and ints as the record holds them.
std::string RightsTable(const std::string& name, const std::string& rights) {
    std::string record = Int(clsRowSet::kStartMarker) + Int(0x2 | 0x10) + records::Text(name);
    record += Int(1) + Int(0) + records::Text("Id") + records::Text("L") + Int(1) + Int(80);
    return record + rights + Int(clsRowSet::kEndMarker);
}

class ArchiveFile : public TempFolderTest {
protected:
    clsArchivio::clsLoadArchive Options(int code = kCode) const {
        clsArchivio::clsLoadArchive options;
        options.tableCode = code;
        return options;
    }
};

// ---------------------------------------------------------------- writing

TEST_F(ArchiveFile, HeaderBytesAndTableSelection) {
    clsArchivio archive;
    Fill(*AddTable(archive, "Alpha", "Id(+),Name(T)"), 2);
    Fill(*AddTable(archive, "Beta", "Id(+),Name(T)"), 2);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, "alpha"), 1);
    const std::string bytes = Read("a.kzo");
    // Magic, version 35, user release 0, incremental release 0 + 1.
    EXPECT_EQ(Hex(bytes.substr(0, 8)), "BB C5 A8 8D 01 23 00 01");
    EXPECT_EQ(bytes.substr(bytes.size() - 5), kEnd);
    // One record for Alpha, a skip marker for every other table: the count holds them all.
    const int tables = HeaderInts(bytes, 8)[6];
    EXPECT_GE(tables, 2);
    std::size_t skips = 0;
    for (std::size_t at = bytes.find(kSkip); at != std::string::npos; at = bytes.find(kSkip, at + 1))
        ++skips;
    EXPECT_EQ(skips, static_cast<std::size_t>(tables - 1));

    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options()), 1);
    ASSERT_NE(loaded.GetRowSet("Alpha"), nullptr);
    EXPECT_EQ(loaded.GetRowSet("Alpha")->GetRowsCount(), 2);
    EXPECT_EQ(loaded.GetRowSet("Beta"), nullptr);
}

TEST_F(ArchiveFile, ByFolderWritesStructureOnlyOrSkips) {
    struct Case {
        int folder;
        int rowsAfterLoad;  // -1: the table is skipped
    };
    const Case cases[] = {{0, 3}, {1, 3}, {2, -1}, {3, 0}, {4, 3}, {5, -1}, {6, 0}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "Data", "Id(+),Name(T)");
        Fill(*table, 3);
        clsTableInfo info;
        table->GetTableInfo(info);
        info.folderId = c.folder;
        table->SetTableInfo(info);
        ASSERT_EQ(archive.SaveToKzo(Path("f.kzo").c_str(), 0, kCode, false, true, false, ""), 1);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path("f.kzo").c_str(), Options()), 1);
        const clsRowSet* read = loaded.GetRowSet("Data");
        if (c.rowsAfterLoad < 0) {
            EXPECT_EQ(read, nullptr);
        } else {
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->GetRowsCount(), c.rowsAfterLoad);
        }
    }
}

TEST_F(ArchiveFile, IncrementalReleaseAndPartialSave) {
    clsArchivio archive;
    Fill(*AddTable(archive, "T", "Id(+),Name(T)"), 2);
    const std::string path = Path("a.kzo");
    // Two full saves write the same release: memory + 1; memory is not changed.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 4, 0, false, false, false, ""), 1);
        EXPECT_EQ(HeaderInts(Read("a.kzo"), 4)[3], 1);
        EXPECT_EQ(HeaderInts(Read("a.kzo"), 4)[2], 4);
        EXPECT_EQ(archive.GetIncrementalRelease(), 0);
    }
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options(0)), 1);
    EXPECT_EQ(loaded.GetIncrementalRelease(), 1);
    // A partial save writes the archive's own release and clears the modified flag.
    ASSERT_TRUE(loaded.IsModified());
    ASSERT_EQ(loaded.SaveToKzo(true, true), 1);
    EXPECT_EQ(HeaderInts(Read("a.kzo"), 4)[3], 1);
    EXPECT_FALSE(loaded.IsModified());
}

TEST_F(ArchiveFile, PartialSaveToItsOwnFileKeepsEveryRow) {
    {
        clsArchivio archive;
        Fill(*AddTable(archive, "T", "Id(+),Name(T)"), 1000);
        ASSERT_EQ(archive.SaveToKzo(Path("a.kzo").c_str(), 0, kCode, false, false, false, ""), 1);
    }
    // Through the archive path, and through the path form naming the same file.
    const std::string own[] = {"", Path("a.kzo"), Path("./a.kzo")};
    for (const std::string& target : own) {
        SCOPED_TRACE(target);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), Options()), 1);
        loaded.GetRowSet("T")->SetTextFieldByColumn(1, "changed", 500, 0);
        ASSERT_EQ(target.empty()
                      ? loaded.SaveToKzo(false, true)
                      : loaded.SaveToKzo(target.c_str(), 0, kCode, false, false, true, ""),
                  1);
        EXPECT_FALSE(loaded.IsModified());
        EXPECT_EQ(HeaderInts(Read("a.kzo"), 4)[3], 1);  // the release of a partial save

        clsArchivio reread;
        ASSERT_EQ(reread.LoadArchive(Path("a.kzo").c_str(), Options()), 1);
        EXPECT_FALSE(reread.IsCorrupted());
        const clsRowSet* table = reread.GetRowSet("T");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->GetRowsCount(), 1000);
        EXPECT_EQ(Cells(*table), Cells(*loaded.GetRowSet("T")));
    }
    // A partial copy to another file still holds the changed row alone.
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), Options()), 1);
    loaded.GetRowSet("T")->SetTextFieldByColumn(1, "again", 7, 0);
    ASSERT_EQ(loaded.CopyToKzo(Path("b.kzo").c_str(), true), 1);
    EXPECT_TRUE(loaded.IsModified());
    clsArchivio copy;
    ASSERT_EQ(copy.LoadArchive(Path("b.kzo").c_str(), Options()), 1);
    ASSERT_NE(copy.GetRowSet("T"), nullptr);
    ASSERT_EQ(copy.GetRowSet("T")->GetRowsCount(), 1);
    EXPECT_STREQ(copy.GetRowSet("T")->GetTextFieldByColumn(1, 0, 0).c_str(), "again");
}

TEST_F(ArchiveFile, ASelectionOverItsOwnFileWritesEveryTable) {
    // P in Tables, Q in User (skipped by folder), R in Application (structure only).
    {
        clsArchivio archive;
        const std::pair<const char*, int> tables[] = {{"P", 1}, {"Q", 2}, {"R", 3}};
        for (const auto& [name, folder] : tables) {
            clsRowSet* table = AddTable(archive, name, "Id(+),Name(T)");
            Fill(*table, 3);
            clsTableInfo info;
            table->GetTableInfo(info);
            info.folderId = folder;
            table->SetTableInfo(info);
        }
        ASSERT_EQ(archive.SaveToKzo(Path("a.kzo").c_str(), 0, kCode, false, false, false, ""), 1);
    }
    const std::string saved = Read("a.kzo");
    std::filesystem::create_symlink(Path("a.kzo"), Path("link.kzo"));
    struct Case {
        const char* name;
        std::string target;  // "": the archive path
        bool byFolder, partial;
        const char* tables;
        int p, q, r;  // the rows read back, -1 for a missing table
    };
    const Case cases[] = {
        {"own path, a list", Path("a.kzo"), false, false, "P", 3, 3, 3},
        {"own path, by folder", Path("a.kzo"), true, false, "", 3, 3, 3},
        {"empty path, a list", "", false, false, "P", 3, 3, 3},
        {"empty path, by folder, partial", "", true, true, "", 3, 3, 3},
        {"through a link, a list", Path("link.kzo"), false, false, "P", 3, 3, 3},
        {"through a link, by folder", Path("link.kzo"), true, false, "", 3, 3, 3},
        {"another file, a list", Path("b.kzo"), false, false, "P", 3, -1, -1},
        {"another file, by folder", Path("b.kzo"), true, false, "", 3, -1, 0},
        // Another file where the file system tells letter case apart; a partial save there
        // skips the unchanged tables.
        {"a name differing in case, a list", Path("A.kzo"), false, false, "P", 3, -1, -1},
        {"a name differing in case, partial", Path("A.kzo"), false, true, "", -1, -1, -1},
    };
    const bool caseBlind = std::filesystem::exists(Path("A.kzo"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (caseBlind && c.target == Path("A.kzo")) continue;
        Write("a.kzo", saved);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), Options()), 1);
        ASSERT_EQ(
            loaded.SaveToKzo(c.target.c_str(), 0, kCode, false, c.byFolder, c.partial, c.tables),
            1);
        const std::string written = c.target.empty() ? Path("a.kzo") : c.target;
        clsArchivio reread;
        ASSERT_EQ(reread.LoadArchive(written.c_str(), Options()), 1);
        EXPECT_FALSE(reread.IsCorrupted());
        const auto rows = [&reread](const char* name) {
            const clsRowSet* table = reread.GetRowSet(name);
            return table ? table->GetRowsCount() : -1;
        };
        EXPECT_EQ(rows("P"), c.p);
        EXPECT_EQ(rows("Q"), c.q);
        EXPECT_EQ(rows("R"), c.r);
        // The link stays a link to the file it names.
        EXPECT_TRUE(std::filesystem::is_symlink(Path("link.kzo")));
    }
}

TEST_F(ArchiveFile, BackupsKeepEveryEarlierFile) {
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "T", "Id(+),Name(T)");
    Fill(*table, 1);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, true, false, false, ""), 1);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.kzo"}));  // nothing to back up yet
    const std::string first = Read("a.kzo");
    Fill(*table, 1, 5);
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, true, false, false, ""), 1);
    const std::string second = Read("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, true, false, false, ""), 1);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.kzo", "a.~0_1", "a.~0_2"}));
    EXPECT_EQ(Read("a.~0_1"), first);
    EXPECT_EQ(Read("a.~0_2"), second);
}

// An archive of a name of 218 bytes or more could not be saved (its temporary file's name
// passed the 255-byte limit of a name), nor backed up near that limit: the backup's name is cut
// to fit.
TEST_F(ArchiveFile, SavesAndBacksUpArchivesOfLongNames) {
    for (const std::size_t length : {200, 230, 255}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'a') + ".kzo";
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "T", "Id(+),Name(T)");
        Fill(*table, 2);
        ASSERT_EQ(archive.SaveArchiveAs(Path(name).c_str()), 1);
        const std::string first = Read(name);
        Fill(*table, 1, 5);
        ASSERT_EQ(archive.SaveArchiveAs(Path(name).c_str()), 1);
        const std::string backup =
            std::string(std::min<std::size_t>(length - 4, 250), 'a') + ".~0_1";
        EXPECT_EQ(Names(), (std::set<std::string>{name, backup}));
        EXPECT_EQ(Read(backup), first);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path(name).c_str(), Options()), 1);
        const clsRowSet* again = loaded.GetRowSet("T");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Cells(*again), Cells(*table));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
}

TEST_F(ArchiveFile, SaveWithoutPathOrFolderFails) {
    clsArchivio archive;
    EXPECT_EQ(archive.SaveToKzo(false, false), 0);  // no archive path yet
    EXPECT_EQ(archive.SaveToKzo(nullptr, 0, 0, false, false, false, ""), 0);
    EXPECT_EQ(archive.SaveToKzo(Path("missing/a.kzo").c_str(), 0, 0, false, false, false, ""),
              0);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(archive.SaveToText(Path("a.txt").c_str()), 0);
    EXPECT_TRUE(Names().empty());
}

// ---------------------------------------------------------------- round trips

TEST_F(ArchiveFile, EveryLetterRoundTripsUnderBothCodes) {
    for (const int code : {0, kCode}) {
        SCOPED_TRACE(code);
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "All", kEveryLetter);
        ASSERT_NE(table, nullptr);
        Fill(*table, 5);
        const std::string path = Path("all.kzo");
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, code, false, false, false, ""), 1);
        EXPECT_EQ(archive.Compare(path.c_str(), code), 0);

        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options(code)), 1);
        EXPECT_FALSE(loaded.IsCorrupted());
        const clsRowSet* read = loaded.GetRowSet("All");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetFieldTypes(), table->GetFieldTypes());
        EXPECT_EQ(Cells(*read), Cells(*table));
    }
}

// A double cell used to give its ten-decimal text as its number: 0.1 + 0.2 came back 0.3, the
// smallest numbers 0, the infinities and NaN 0 or -0. The value held comes back on every path:
// the typed getters of a table and of a select, a row copied, a table copied into another
// archive, a save and a load under both codes; scalar cells and array elements alike.
TEST_F(ArchiveFile, DoubleCellsKeepTheirValueOnEveryPath) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {0.1 + 0.2, 5e-324, 2.2250738585072014e-308, kInf, -kInf,
                                        std::numeric_limits<double>::quiet_NaN(), -0.0, 1e300};
    const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    // Rows from first on hold values in F and in element 1 of a.
    const auto check = [&](const clsRowSet* table, int first, const char* path) {
        SCOPED_TRACE(path);
        ASSERT_NE(table, nullptr);
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            const int row = first + static_cast<int>(i);
            EXPECT_EQ(bits(table->GetDoubleFieldByName("F", row, 0)), bits(values[i]));
            EXPECT_EQ(bits(table->GetDoubleFieldByName("a", row, 1)), bits(values[i]));
        }
    };
    for (const int code : {0, kCode}) {
        SCOPED_TRACE(code);
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "N", "Id(+),F(F),a(f)");
        ASSERT_NE(table, nullptr);
        for (const double value : values) {
            table->NewLocalDataRow();
            ASSERT_EQ(table->SetDoubleFieldByName("F", value, clsRowSet::kCurrentRow, 0), 0);
            ASSERT_EQ(table->SetDoubleFieldByName("a", value, clsRowSet::kCurrentRow, 1), 0);
        }
        check(table, 0, "typed getters");
        const int count = static_cast<int>(values.size());
        for (int i = 0; i < count; ++i) {
            table->NewLocalDataRow();
            ASSERT_EQ(table->CopyRow(i, count + i), 0);
        }
        check(table, count, "rows copied");
        const int selected = archive.SqlQuery("select * from N", "", false);
        check(archive.GetRowSet(selected), 0, "select");
        clsArchivio other;
        ASSERT_EQ(other.CopyRowSetFrom(&archive, "N"), 1);
        check(other.GetRowSet("N"), 0, "table copied");

        const std::string path = Path("n.kzo");
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, code, false, false, false, ""), 1);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options(code)), 1);
        check(loaded.GetRowSet("N"), 0, "saved and loaded");
        check(loaded.GetRowSet("N"), count, "saved and loaded copies");
    }
}

// A text above the stored-length limit used to be saved, and then the file did not load: every
// table of it was gone. A save that would write one (a cell, an array element, an option's
// value, a definition's text) fails before the file changes: the old file stays as it was, no
// temporary is left, the archive still saves elsewhere once the text is gone, and GetLastError
// names the text and the limit. A text at the limit saves and loads back whole.
TEST_F(ArchiveFile, ATextNoLoadReadsFailsTheSave) {
    const clsString over(std::string(clsString::kMaxStoredLength + 1, '7'));
    struct Case {
        const char* name;
        std::function<void(clsArchivio&)> add;
        std::function<void(clsArchivio&)> remove;
        const char* told;
    };
    const Case cases[] = {
        {"text cell",
         [&](clsArchivio& a) { a.GetRowSet("T")->SetTextFieldByColumn(1, over, 1, 0); },
         [](clsArchivio& a) { a.GetRowSet("T")->SetTextFieldByColumn(1, "short", 1, 0); },
         "table T, column Big, row 1"},
        {"text array element",
         [&](clsArchivio& a) { a.GetRowSet("T")->SetTextFieldByColumn(2, over, 0, 3); },
         [](clsArchivio& a) { a.GetRowSet("T")->SetTextFieldByColumn(2, "", 0, 3); },
         "table T, column List, row 0"},
        {"option value",
         [&](clsArchivio& a) { a.SetOption("HUGE", over, false); },
         [](clsArchivio& a) { a.SetOption("HUGE", "small", false); },
         "table ZSYSOPTIONS, column"},
        {"order of the table",
         [&](clsArchivio& a) { a.SetOrderBy("T", over); },
         [](clsArchivio& a) { a.SetOrderBy("T", "Big"); },
         "table T, its order"},
        // A removed formula column once left its formula in the definition: every later save
        // failed on it.
        {"formula column",
         [&](clsArchivio& a) { a.GetRowSet("T")->AddFormula("Huge", "'" + over + "'", false); },
         [](clsArchivio& a) { a.GetRowSet("T")->RemoveField("Huge"); },
         "table T, its formulas"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "T", "Id(+),Big(T),List(t)");
        ASSERT_NE(table, nullptr);
        Fill(*table, 2);
        const std::string path = Path("a" + std::to_string(++n) + ".kzo");
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
        const std::string bytes = Read(path);
        c.add(archive);
        const std::set<std::string> names = Names();

        EXPECT_EQ(archive.SaveToKzo(false, false), 0);
        EXPECT_TRUE(archive.GetLastError().Contains(c.told)) << archive.GetLastError().xLeft(200);
        EXPECT_TRUE(archive.GetLastError().Contains("10485760")) << archive.GetLastError();
        EXPECT_EQ(archive.SaveToKzo(clsString(path), 0, kCode, true, false, false, ""), 0);
        EXPECT_EQ(archive.SaveArchiveAs(clsString(Path("b.kzo"))), 0);
        EXPECT_EQ(archive.CopyToKzo(clsString(Path("c.kzo")), false), 0);
        EXPECT_EQ(Read(path), bytes);
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(std::string(archive.GetArchivePath()), path);
        // The writer to an open file fails before its first byte.
        records::File open(std::tmpfile());
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(archive.SaveToKzo(open.get(), 0, kCode, false, false, false, ""), 0);
        EXPECT_EQ(std::ftell(open.get()), 0);
        EXPECT_TRUE(archive.GetLastError().Contains(c.told)) << archive.GetLastError().xLeft(200);

        clsArchivio old;
        EXPECT_EQ(old.LoadArchive(path.c_str(), Options()), 1);
        EXPECT_FALSE(old.IsCorrupted());
        c.remove(archive);
        EXPECT_EQ(archive.SaveToKzo(false, false), 1);
    }

    // At the limit, a cell and an option's value load back whole.
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "T", "Id(+),Big(T),List(t)");
    ASSERT_NE(table, nullptr);
    Fill(*table, 1);
    const clsString longest(std::string(clsString::kMaxStoredLength, '8'));
    table->SetTextFieldByColumn(1, longest, 0, 0);
    archive.SetOption("HUGE", longest, false);
    const std::string path = Path("longest.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options()), 1);
    EXPECT_FALSE(loaded.IsCorrupted());
    EXPECT_EQ(loaded.GetRowSet("T")->GetTextFieldByColumn(1, 0, 0), longest);
    EXPECT_EQ(loaded.GetOption("HUGE"), longest);
}

// bytes without the incremental release (header field 4), which every full save raises.
std::string WithoutRelease(const std::string& bytes) {
    const records::HeldFile f(bytes);
    for (int i = 0; i < 3; ++i) dorvbase::SmartReadInt(f.get());
    const auto start = static_cast<std::size_t>(std::ftell(f.get()));
    dorvbase::SmartReadInt(f.get());
    const auto end = static_cast<std::size_t>(std::ftell(f.get()));
    return bytes.substr(0, start) + bytes.substr(end);
}

TEST_F(ArchiveFile, LoadAndSaveKeepADamagedLinkedFieldText) {
    // A fuzzed archive whose ZSYST_CELLS has NUL bytes inside its linked-field items.
    records::File fixture(std::fopen(VELMORA_TAVRILE_DATA "/archive-resave-differs.kzo", "rb"));
    ASSERT_NE(fixture, nullptr);
    ASSERT_EQ(std::fgetc(fixture.get()), 0);  // the byte before the archive record
    clsArchivio::clsLoadArchive options = Options();
    options.file = fixture.get();
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(Path("a.kzo").c_str(), options), 1);
    ASSERT_FALSE(archive.IsCorrupted());
    ASSERT_EQ(archive.SaveToKzo(false, false), 1);
    std::string saved = Read("a.kzo");
    const clsRowSet* cells = archive.GetRowSet("ZSYST_CELLS");
    ASSERT_NE(cells, nullptr);
    const clsString links = cells->GetLinkedFields();
    ASSERT_NE(std::string(links.Buffer(), links.Length()).find('\0'), std::string::npos);
    // Each further load and save changes nothing but the release.
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), Options()), 1);
        const clsString read = loaded.GetRowSet("ZSYST_CELLS")->GetLinkedFields();
        EXPECT_EQ(std::string(read.Buffer(), read.Length()),
                  std::string(links.Buffer(), links.Length()));
        ASSERT_EQ(loaded.SaveToKzo(false, false), 1);
        const std::string again = Read("a.kzo");
        EXPECT_EQ(HeaderInts(again, 4)[3], HeaderInts(saved, 4)[3] + 1);
        EXPECT_EQ(WithoutRelease(again), WithoutRelease(saved));
        saved = again;
    }
}

TEST_F(ArchiveFile, CompareFindsDifferencesAndUnreadableFiles) {
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "T", "Id(+),Name(T)");
    Fill(*table, 3);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    EXPECT_EQ(archive.Compare(path.c_str(), kCode), 0);
    table->SetTextFieldByColumn(1, "changed", 1, 0);
    EXPECT_EQ(archive.Compare(path.c_str(), kCode), 2);
    EXPECT_EQ(archive.Compare(Path("none.kzo").c_str(), kCode), 1);
    EXPECT_EQ(archive.Compare(Write("bad.kzo", kMagic + Int(35)).c_str(), kCode), 1);
    // A file that is no archive loads nothing: a 7, which the Part called identical.
    EXPECT_EQ(archive.Compare(Write("text.kzo", "hello").c_str(), kCode), 1);
}

TEST_F(ArchiveFile, CompareSkipsTheRowsASaveLeavesOut) {
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "U", "TId(+),Name(T)");
    Fill(*table, 5);
    // A deleted row keeps its slot in memory; the file leaves it out.
    ASSERT_GE(archive.SqlExecute("delete from U where TId=1"), 0);
    ASSERT_EQ(table->GetRowsCount(), 5);
    // So does a temporary row.
    table->SetTextFieldByColumn(1, "scratch", table->GetNewDataRow(true), 0);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    EXPECT_EQ(archive.Compare(path.c_str(), kCode), 0);
    // A live row that differs is still found.
    table->SetTextFieldByColumn(1, "changed", 3, 0);
    EXPECT_EQ(archive.Compare(path.c_str(), kCode), 2);
}

// Compare once judged cells by their order: a text changed only in letter case or after a NUL
// was the same, and an unchanged NaN differed from itself right after its save. A cell differs
// exactly when the bytes a save writes for it differ.
TEST_F(ArchiveFile, CompareSeesWhatASaveWrites) {
    using Set = void (*)(clsRowSet&, int column);
    static const clsString nul1("a\0b", 3);
    static const clsString nul2("a\0c", 3);
    struct Case {
        const char* name;
        int column;  // of kEveryLetter
        Set before, after;
        int result;
    };
    const Case cases[] = {
        {"text in another case", 9,
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc", 0, 0); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "ABC", 0, 0); }, 2},
        {"text after a NUL", 9, [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, nul1, 0, 0); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, nul2, 0, 0); }, 2},
        {"text with a trailing blank", 9,
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc", 0, 0); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc ", 0, 0); }, 2},
        {"text set again", 9, [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc", 0, 0); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc", 0, 0); }, 0},
        {"NaN unchanged", 4,
         [](clsRowSet& t, int c) {
             t.SetDoubleFieldByColumn(c, std::numeric_limits<double>::quiet_NaN(), 0, 0);
         },
         [](clsRowSet&, int) {}, 0},
        {"zero to minus zero", 4,
         [](clsRowSet& t, int c) { t.SetDoubleFieldByColumn(c, 0.0, 0, 0); },
         [](clsRowSet& t, int c) { t.SetDoubleFieldByColumn(c, -0.0, 0, 0); }, 2},
        {"single NaN unchanged", 8,
         [](clsRowSet& t, int c) {
             t.SetDoubleFieldByColumn(c, std::numeric_limits<double>::quiet_NaN(), 0, 0);
         },
         [](clsRowSet&, int) {}, 0},
        {"text element in another case", 19,
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "abc", 0, 1); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "ABC", 0, 1); }, 2},
        {"double element NaN unchanged", 14,
         [](clsRowSet& t, int c) {
             t.SetDoubleFieldByColumn(c, std::numeric_limits<double>::quiet_NaN(), 0, 1);
         },
         [](clsRowSet&, int) {}, 0},
        {"double element to minus zero", 14,
         [](clsRowSet& t, int c) { t.SetDoubleFieldByColumn(c, 0.0, 0, 1); },
         [](clsRowSet& t, int c) { t.SetDoubleFieldByColumn(c, -0.0, 0, 1); }, 2},
        {"int unchanged", 7, [](clsRowSet& t, int c) { t.SetIntFieldByColumn(c, 7, 0, 0); },
         [](clsRowSet& t, int c) { t.SetTextFieldByColumn(c, "7", 0, 0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        clsRowSet* table = AddTable(archive, "T", kEveryLetter);
        ASSERT_NE(table, nullptr);
        table->NewLocalDataRow();
        c.before(*table, c.column);
        const std::string path = Path("a.kzo");
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
        EXPECT_EQ(archive.Compare(path.c_str(), kCode), 0);
        c.after(*table, c.column);
        EXPECT_EQ(archive.Compare(path.c_str(), kCode), c.result);
    }
}

TEST_F(ArchiveFile, CompareCountsTheLiveRowsOfBothSides) {
    struct Case {
        const char* name;
        void (*change)(clsArchivio& archive);
        int result;
    };
    const Case cases[] = {
        {"unchanged", [](clsArchivio&) {}, 0},
        {"a row added",
         [](clsArchivio& a) { ASSERT_GE(a.SqlExecute("insert into U(Name)values('new')"), 0); }, 2},
        {"the last row deleted",
         [](clsArchivio& a) { ASSERT_GE(a.SqlExecute("delete from U where TId=5"), 0); }, 2},
        {"the first row deleted",
         [](clsArchivio& a) { ASSERT_GE(a.SqlExecute("delete from U where TId=1"), 0); }, 2},
        {"the last row destroyed", [](clsArchivio& a) { a.GetRowSet("U")->DeleteTheRow(4); }, 2},
        {"a temporary row added", [](clsArchivio& a) { a.GetRowSet("U")->GetNewDataRow(true); }, 0},
        // A table on one side only is no difference.
        {"a table added", [](clsArchivio& a) { Fill(*AddTable(a, "V", "Id(+),Name(T)"), 2); }, 0},
        {"a table removed", [](clsArchivio& a) { ASSERT_EQ(a.RemoveTable("U", false), 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        Fill(*AddTable(archive, "U", "TId(+),Name(T)"), 5);
        const std::string path = Path("a.kzo");
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
        c.change(archive);
        EXPECT_EQ(archive.Compare(path.c_str(), kCode), c.result);
        // A fresh save holds what the archive holds.
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
        EXPECT_EQ(archive.Compare(path.c_str(), kCode), 0);
    }
}

// A loaded table whose columns change writes another table record, whether or not its rows
// show it: Compare finds the change as a save would write it.
TEST_F(ArchiveFile, CompareSeesDefinitionChanges) {
    using Change = void (*)(clsRowSet&, clsRowSet&);  // on the filled T and the empty E
    // Installs on table its definition as change leaves it.
    static const auto redefine = [](clsRowSet& table, void (*change)(clsTableInfo&)) {
        clsTableInfo info(table.TableInfo());
        change(info);
        ASSERT_TRUE(table.SetTableInfo(info));
    };
    struct Case {
        const char* name;
        Change change;
        int result;
    };
    const Case cases[] = {
        {"unchanged", [](clsRowSet&, clsRowSet&) {}, 0},
        {"a column removed", [](clsRowSet& t, clsRowSet&) { ASSERT_TRUE(t.RemoveField("Note")); },
         2},
        {"a column added",
         [](clsRowSet&, clsRowSet& e) { ASSERT_EQ(e.AddField("X", 'T', "", false), 4); }, 2},
        {"a column renamed",
         [](clsRowSet& t, clsRowSet&) { ASSERT_TRUE(t.RenameField("Note", "Remark")); }, 2},
        {"another letter",
         [](clsRowSet&, clsRowSet& e) {
             redefine(e, [](clsTableInfo& i) { i.fieldTypes = "LTL="; });
         },
         2},
        {"a letter that is no type, refused",
         [](clsRowSet& t, clsRowSet&) {
             clsTableInfo info(t.TableInfo());
             info.fieldTypes = "LTZ";
             ASSERT_FALSE(t.SetTableInfo(info));
         },
         0},
        {"another formula",
         [](clsRowSet&, clsRowSet& e) {
             redefine(e, [](clsTableInfo& i) { i.SetFormulas("Fm=E.Id*3"); });
         },
         2},
        {"a column renamed in letter case",
         [](clsRowSet& t, clsRowSet&) {
             redefine(t, [](clsTableInfo& i) { i.SetFieldNames("Id,Name,NOTE"); });
         },
         2},
        {"the same definition again",
         [](clsRowSet& t, clsRowSet& e) {
             redefine(t, [](clsTableInfo&) {});
             redefine(e, [](clsTableInfo&) {});
         },
         0},
    };
    clsArchivio archive;
    Fill(*AddTable(archive, "T", "Id(+),Name(T),Note(T)"), 3);
    ASSERT_EQ(AddTable(archive, "E", "Id(+),Name(T),Note(T)")->AddFormula("Fm", "E.Id*2", false),
              3);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio loaded;
        ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options()), 1);
        EXPECT_EQ(loaded.Compare(path.c_str(), kCode), 0);
        c.change(*loaded.GetRowSet("T"), *loaded.GetRowSet("E"));
        EXPECT_EQ(loaded.Compare(path.c_str(), kCode), c.result);
    }
}

// Each formula cell writes its formula: after a new formula the old rows write it too, and a
// loaded table's rows, which read theirs from the file, follow the next one.
TEST_F(ArchiveFile, ANewFormulaIsSavedForEveryRow) {
    clsArchivio archive;
    clsRowSet* table = AddTable(archive, "T", "Id(+),L(L)");
    ASSERT_NE(table, nullptr);
    for (int l : {10, 11}) table->NewLocalDataRow()->SetIntFieldByColumn(1, l, 0);
    ASSERT_EQ(table->AddFormula("Fm", "T.L*2", false), 2);
    clsTableInfo info(table->TableInfo());
    info.SetFormulas("Fm=T.L*3");
    ASSERT_TRUE(table->SetTableInfo(info));
    table->NewLocalDataRow()->SetIntFieldByColumn(1, 12, 0);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);

    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(path.c_str(), Options()), 1);
    clsRowSet* read = loaded.GetRowSet("T");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(tables::ColumnTexts(*read, 2), "30,33,36");
    info.SetFormulas("Fm=T.L*4");
    ASSERT_TRUE(read->SetTableInfo(info));
    EXPECT_EQ(tables::ColumnTexts(*read, 2), "40,44,48");
    EXPECT_EQ(loaded.Compare(path.c_str(), kCode), 2);
}

TEST_F(ArchiveFile, SaveAsCopyAndNew) {
    clsArchivio archive;
    Fill(*AddTable(archive, "T", "Id(+),Name(T)"), 2);
    const std::string a = Path("a.kzo");
    const std::string b = Path("b.kzo");
    ASSERT_EQ(archive.SaveArchiveAs(a.c_str()), 1);
    EXPECT_EQ(archive.GetArchivePath(), clsString(a.c_str()));
    // A copy leaves the path and the flag as they were.
    const bool modified = archive.IsModified();
    ASSERT_EQ(archive.CopyToKzo(b.c_str(), false), 1);
    EXPECT_EQ(archive.GetArchivePath(), clsString(a.c_str()));
    EXPECT_EQ(archive.IsModified(), modified);
    EXPECT_EQ(archive.Compare(b.c_str(), archive.kDefaultTableCode), 0);
    // New empties the archive down to its system tables and saves it.
    ASSERT_TRUE(archive.New(a.c_str(), "", 77, true));
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);
    EXPECT_EQ(HeaderInts(Read("a.kzo"), 3)[2], 35);  // the user release New writes
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(a.c_str(), Options(77)), 1);
    EXPECT_EQ(loaded.GetRowSet("T"), nullptr);
}

// ---------------------------------------------------------------- loading

TEST_F(ArchiveFile, MissingForeignAndNewerFiles) {
    clsArchivio archive;
    EXPECT_EQ(archive.LoadArchive(Path("none.kzo").c_str()), 1);
    EXPECT_EQ(archive.GetArchivePath(), clsString(Path("none.kzo").c_str()));
    EXPECT_FALSE(archive.IsCorrupted());

    EXPECT_EQ(archive.LoadArchive(Write("text.kzo", "not an archive").c_str()), 7);
    EXPECT_EQ(archive.LoadArchiveLuglio2003(Path("none.kzo").c_str(), 0, false, 0), 7);

    // A newer version is refused: a later save must not overwrite it with an empty archive.
    const std::string newer = Write("newer.kzo", ArchiveBytes(36, {}, {}));
    EXPECT_EQ(archive.LoadArchive(newer.c_str()), 0);
    EXPECT_TRUE(archive.IsCorrupted());
    EXPECT_TRUE(archive.GetArchivePath().IsEmpty());
    EXPECT_EQ(archive.SaveToKzo(false, false), 0);

    // An existing file that cannot be opened is no "nothing to read".
    std::filesystem::create_directory(Path("folder.kzo"));
    EXPECT_EQ(archive.LoadArchive(Path("folder.kzo").c_str()), 0);
}

// A load that found no archive used to leave the last error empty: a misspelt name, a text
// file or a folder looked like a load. Each says what was found; the results stay.
TEST_F(ArchiveFile, LoadTellsWhatItFound) {
    struct Case {
        const char* name;
        std::string path;
        int result;
        std::string error;  // after the path
    };
    std::filesystem::create_directory(Path("folder.kzo"));
    const std::string header = kMagic + Int(35) + Int(0) + Int(0) + Int(1);
    const Case cases[] = {
        {"missing", Path("none.kzo"), 1, ": no such file: a new archive"},
        {"text", Write("notes.txt", "not an archive\n"), 7, ": not an archive file"},
        {"folder", Path("folder.kzo"), 0, ": a folder, not an archive file"},
        {"newer", Write("newer.kzo", ArchiveBytes(36, {}, {})), 0,
         ": written by a newer version of the library (format 36)"},
        {"damaged header", Write("cut.kzo", header), 0, ": a damaged archive file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        EXPECT_EQ(archive.LoadArchive(c.path.c_str()), c.result);
        EXPECT_EQ(std::string(archive.GetLastError().c_str()), c.path + c.error);
    }

    // A load from an open file names it so.
    clsArchivio archive;
    std::FILE* file = std::fopen(Path("notes.txt").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    clsArchivio::clsLoadArchive options;
    options.file = file;
    EXPECT_EQ(archive.LoadArchive(clsString(), options), 7);
    std::fclose(file);
    EXPECT_EQ(std::string(archive.GetLastError().c_str()), "the open file: not an archive file");
}

TEST_F(ArchiveFile, HeaderRulesOfOldAndDamagedFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        bool corrupted;
    };
    const std::string header = kMagic + Int(35) + Int(0) + Int(0) + Int(1);
    const Case cases[] = {
        {"no deleted ids, no tables", ArchiveBytes(35, {}, {}), 1, false},
        {"end marker missing", ArchiveBytes(35, {}, {}, false, ""), 1, true},
        {"end of file in the header", header, 0, true},
        {"huge deleted count", header + Int(-2), 0, true},
        {"announced table missing", header + Int(0) + Int(3) + Int(0), 0, true},
        {"unexpected marker", ArchiveBytes(35, {}, {Int(12345)}), 0, true},
        {"legacy int of version 9", ArchiveBytes(9, {5}, {}), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        const std::string path = Write("h.kzo", c.bytes);
        clsArchivio::clsLoadArchive options;
        options.createSystemTables = false;
        EXPECT_EQ(archive.LoadArchive(path.c_str(), options), c.result);
        EXPECT_EQ(archive.IsCorrupted(), c.corrupted);
    }
}

TEST_F(ArchiveFile, RecoveryPassesOverADamagedTable) {
    clsArchivio source;
    source.ClearArchive();
    Fill(*AddTable(source, "A", "Id(+),Name(T)"), 2);
    Fill(*AddTable(source, "B", "Id(+),Name(T)"), 2);
    ASSERT_EQ(source.SaveToKzo(Path("a.kzo").c_str(), 0, 0, false, false, false, ""), 1);
    // The letters of A's record ("LT", scrambled) become a letter no column has.
    std::string bytes = Read("a.kzo");
    dorvbase::clsString letters("LT");
    letters.Encode(0);
    std::string scrambled(1, '\x02');  // the length, then the two letters
    scrambled.append(letters.c_str(), 2);
    const std::size_t at = bytes.find(scrambled);
    ASSERT_NE(at, std::string::npos);
    dorvbase::clsString bad("LQ");
    bad.Encode(0);
    bytes.replace(at + 1, 2, bad.c_str(), 2);
    Write("a.kzo", bytes);
    clsArchivio::clsLoadArchive options = Options(0);
    for (const bool recover : {false, true}) {
        SCOPED_TRACE(recover);
        options.recoverTables = recover;
        clsArchivio loaded;
        EXPECT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), options), recover ? 1 : 0);
        EXPECT_EQ(loaded.GetRowSet("A"), nullptr);
        EXPECT_EQ(loaded.GetRowSet("B") != nullptr, recover);  // B follows A in the file
        // A did not load either way, and the load names it.
        EXPECT_TRUE(loaded.IsCorrupted());
        EXPECT_TRUE(loaded.GetLastError().Contains("table A:")) << loaded.GetLastError();
        EXPECT_TRUE(loaded.GetLastError().Contains("type letters")) << loaded.GetLastError();
    }
}

// The legacy rights records of a table, read and dropped: a count running past the end of the
// file damages the table, and the load names it and them, with recovery or without.
TEST_F(ArchiveFile, ADamagedRightsRecordIsNamed) {
    const std::string bytes =
        ArchiveBytes(25, {}, {RightsTable("Kept", Int(1) + Int(300) + Int(-1)),
                              RightsTable("Rights", Int(0x7FFFFFFF) + Int(1) + Int(2))});
    const std::string path = Write("r.kzo", bytes);
    for (const bool recover : {false, true}) {
        SCOPED_TRACE(recover);
        clsArchivio::clsLoadArchive options = Options(0);
        options.recoverTables = recover;
        clsArchivio loaded;
        EXPECT_EQ(loaded.LoadArchive(path.c_str(), options), 0);
        EXPECT_TRUE(loaded.IsCorrupted());
        EXPECT_NE(loaded.GetRowSet("Kept"), nullptr);  // its rights were whole
        EXPECT_EQ(loaded.GetRowSet("Rights"), nullptr);
        EXPECT_TRUE(loaded.GetLastError().Contains("table Rights:")) << loaded.GetLastError();
        EXPECT_TRUE(loaded.GetLastError().Contains("rights records")) << loaded.GetLastError();
    }
}

TEST_F(ArchiveFile, UnreadableDeletedIdIsSkipped) {
    clsArchivio archive;
    const std::string path = Write("d.kzo", ArchiveBytes(35, {5, -1, 9}, {}));
    ASSERT_EQ(archive.LoadArchive(path.c_str()), 1);
    const auto& deleted = archive.GetDeletedObjects();
    ASSERT_EQ(deleted.Next(), 2);
    EXPECT_EQ(*deleted.GetAt(0), 5u);
    EXPECT_EQ(*deleted.GetAt(1), 9u);
}

TEST_F(ArchiveFile, StylesGainDrawFormulaInAnyVersion) {
    for (const int version : {20, 35}) {
        SCOPED_TRACE(version);
        clsArchivio archive;
        const std::string table = version > 26 ? std::string() : PlainTable("zsyst_Styles", "A", "T");
        std::string bytes;
        if (version > 26) {
            clsArchivio source;
            clsRowSet* styles = AddTable(source, "zsyst_Styles", "A(T)");
            ASSERT_EQ(source.SaveToKzo(Path("s.kzo").c_str(), 0, 0, false, false, false, ""), 1);
            (void)styles;
            bytes = Read("s.kzo");
        } else {
            bytes = ArchiveBytes(version, {}, {table});
        }
        const std::string path = Write("styles.kzo", bytes);
        ASSERT_EQ(archive.LoadArchive(path.c_str(), Options(0)), 1);
        const clsRowSet* styles = archive.GetRowSet("ZSYST_STYLES");
        ASSERT_NE(styles, nullptr);
        EXPECT_TRUE(styles->HasField("DrawFormula"));
    }
}

TEST_F(ArchiveFile, OldAndNewDatesLoadAtOnceOnTwoThreads) {
    const dorvbase::clsDateTime days[] = {{1999, 12, 31, 0, 0, 0}, {2024, 2, 29, 0, 0, 0}};
    // Version 25 stores a date as its 4-byte day number; the tables are not scrambled.
    std::string rows;
    for (int r = 0; r < 2; ++r)
        rows += 'T' + Int(r + 1) + records::RawInt(r + 1) + records::RawInt(days[r].GetDays()) +
                "\xAA";
    const std::string table = Int(clsRowSet::kStartMarker) + Int(0) + records::Text("Days") +
                              Int(2) + Int(2) + records::Text("Id,Day") + records::Text("LD") +
                              rows + Int(1) + Int(clsRowSet::kEndMarker);
    const std::string old = Write("old.kzo", ArchiveBytes(25, {}, {table}));
    // The same rows in a file of today.
    {
        clsArchivio archive;
        clsRowSet* dates = AddTable(archive, "Days", "Id(L),Day(D)");
        for (int r = 0; r < 2; ++r) {
            dates->NewLocalDataRow();
            dates->SetIntFieldByColumn(0, r + 1, clsRowSet::kCurrentRow, 0);
            dates->SetDateFieldByColumn(1, days[r], clsRowSet::kCurrentRow, 0);
        }
        ASSERT_EQ(archive.SaveToKzo(Path("new.kzo").c_str(), 0, kCode, false, false, false, ""), 1);
    }
    // Each thread loads its file again and again while the other loads its own.
    std::atomic<int> ready{0};
    const auto loads = [&](const std::string& path) {
        ++ready;
        while (ready < 2) std::this_thread::yield();
        int right = 0;
        for (int round = 0; round < 20; ++round) {
            clsArchivio archive;
            if (archive.LoadArchive(path.c_str(), Options()) != 1 || archive.IsCorrupted())
                continue;
            const clsRowSet* dates = archive.GetRowSet("Days");
            if (dates && dates->GetRowsCount() == 2 &&
                dates->GetDateFieldByColumn(1, 0, 0) == days[0] &&
                dates->GetDateFieldByColumn(1, 1, 0) == days[1])
                ++right;
        }
        return right;
    };
    int oldRight = 0;
    std::thread reader([&] { oldRight = loads(old); });
    const int newRight = loads(Path("new.kzo"));
    reader.join();
    EXPECT_EQ(oldRight, 20);
    EXPECT_EQ(newRight, 20);
}

TEST_F(ArchiveFile, FilterDropsTablesAndTargetSeesTheRest) {
    clsArchivio source;
    Fill(*AddTable(source, "Keep", "Id(+),Name(T)"), 2);
    Fill(*AddTable(source, "Drop", "Id(+),Name(T)"), 2);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(source.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);

    clsArchivio target;
    clsArchivio loader;
    clsArchivio::clsLoadArchive options;
    options.targetArchive = &target;
    int seen = 0;
    options.tableFilterData = &seen;
    options.tableFilter = [](clsRowSet* table, bool* skip, void* data) {
        ++*static_cast<int*>(data);
        *skip = table->GetTableName() == "drop";
    };
    ASSERT_EQ(loader.LoadArchive(path.c_str(), options), 1);
    EXPECT_GE(seen, 2);
    EXPECT_EQ(loader.GetRowSet("Drop"), nullptr);
    EXPECT_EQ(target.GetRowSet("Drop"), nullptr);
    const clsRowSet* kept = loader.GetRowSet("Keep");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(target.GetRowSet("Keep"), kept);
    EXPECT_EQ(kept->GetArchive(), &target);
    EXPECT_EQ(kept->GetOwnerArchive(), &loader);
}

TEST_F(ArchiveFile, LoadFromAnOpenFileLeavesItOpen) {
    clsArchivio archive;
    Fill(*AddTable(archive, "T", "Id(+),Name(T)"), 4);
    records::File f = records::NewFile();
    ASSERT_EQ(archive.SaveToKzo(f.get(), 0, 0, false, false, false, ""), 1);
    std::fputs("after", f.get());
    std::rewind(f.get());
    clsArchivio loaded;
    clsArchivio::clsLoadArchive options = Options(0);
    options.file = f.get();
    ASSERT_EQ(loaded.LoadArchive("", options), 1);
    ASSERT_NE(loaded.GetRowSet("T"), nullptr);
    EXPECT_EQ(loaded.GetRowSet("T")->GetRowsCount(), 4);
    char rest[8] = {};
    EXPECT_EQ(std::fread(rest, 1, 5, f.get()), 5u);
    EXPECT_STREQ(rest, "after");
}

// ---------------------------------------------------------------- damage

TEST_F(ArchiveFile, EveryCutAndMutationIsRefusedWithoutACrash) {
    clsArchivio archive;
    archive.ClearArchive();  // a small file: one table
    Fill(*AddTable(archive, "T", "Id(+),Name(T),Day(D),Price(F),List(t)"), 3);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    const std::string whole = Read("a.kzo");
    clsArchivio::clsLoadArchive options = Options();
    options.createSystemTables = false;
    clsArchivio loaded;  // every load starts afresh
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const int result = loaded.LoadArchive(Write("cut.kzo", whole.substr(0, n)).c_str(), options);
        ASSERT_TRUE(result == 0 || result == 7 || (result == 1 && loaded.IsCorrupted())) << n;
    }
    Mutator mutator(20261213);
    std::string alphabet;
    for (int c = 0; c < 256; ++c) alphabet += static_cast<char>(c);
    for (int i = 0; i < 2000; ++i) {
        const std::string bytes = mutator.Mutate(whole, alphabet, 6);
        const int result = loaded.LoadArchive(Write("m.kzo", bytes).c_str(), options);
        ASSERT_TRUE(result == 0 || result == 1 || result == 7) << i;
    }
}

// ---------------------------------------------------------------- atomic saving

// An archive of one table "Big" of rows rows whose texts depend on salt.
void MakeBig(clsArchivio& archive, int rows, int salt) {
    clsRowSet* table = AddTable(archive, "Big", "Id(+),Code(L),Name(T),Price(F)");
    ASSERT_NE(table, nullptr);
    Fill(*table, rows, salt);
}

TEST_F(ArchiveFile, KilledSaverLeavesTheOldOrTheNewArchive) {
    clsArchivio first;
    clsArchivio second;
    MakeBig(first, 20000, 0);
    MakeBig(second, 20000, 1);
    const std::string path = Path("big.kzo");
    ASSERT_EQ(first.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    std::mt19937 random(7);
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE(kill);
        {
            ForkedChild saver([&] {
                for (;;) {
                    second.SaveToKzo(path.c_str(), 0, kCode, false, false, false, "");
                    first.SaveToKzo(path.c_str(), 0, kCode, false, false, false, "");
                }
                return 0;
            });
            ASSERT_TRUE(saver.Started());
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 120));
            saver.Kill();
        }
        const bool isFirst = first.Compare(path.c_str(), kCode) == 0;
        const bool isSecond = second.Compare(path.c_str(), kCode) == 0;
        EXPECT_TRUE(isFirst || isSecond);
    }
}

TEST_F(ArchiveFile, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
    clsArchivio big;
    MakeBig(big, 20000, 0);
    const std::string path = Path("big.kzo");
    const auto save = [&] {
        return big.SaveToKzo(path.c_str(), 0, kCode, false, false, false, "");
    };
    ASSERT_EQ(save(), 1);
    // Saves killed at random moments, and one temporary file left for certain.
    std::mt19937 random(11);
    for (int kill = 0; kill < 5; ++kill) {
        ForkedChild saver([&] {
            for (;;) save();
            return 0;
        });
        ASSERT_TRUE(saver.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 120));
        saver.Kill();
    }
    // A save a child finished replaced the file: it is another copy's save, which this
    // archive's save would refuse, so the archive takes the file back first.
    ASSERT_EQ(big.LoadArchive(path.c_str(), Options()), 1);
    const std::string hex(32, 'A');
    Write(".big.kzo." + hex + ".tmp", "left by a killed save");
    // Names of no temporary file of this target stay.
    const std::set<std::string> others = {
        ".other.kzo." + hex + ".tmp", ".big.kzo.notes.tmp", "big.kzo." + hex + ".tmp",
        ".big.kzo." + hex.substr(1) + ".tmp", ".big.kzo." + std::string(32, 'G') + ".tmp"};
    for (const std::string& name : others) Write(name, "kept");
    // So does the temporary file of a live save, which holds its lock.
    const std::string live = ".big.kzo." + std::string(32, '7') + ".tmp";
    Write(live, "being written");
    int readEnd = -1;
    int writeEnd = -1;
    ASSERT_TRUE(dorvbase::platform::MakePipe(readEnd, writeEnd));
    ForkedChild writer([&] {
        if (dorvbase::platform::TryLockFile(Path(live).c_str()) < 0) return 1;
        dorvbase::platform::WriteAll(writeEnd, "L", 1, 10000);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        return 0;
    });
    ASSERT_TRUE(writer.Started());
    ASSERT_EQ(dorvbase::platform::WaitReadable(readEnd, 60000),
              dorvbase::platform::WaitResult::Ready);
    char byte = 0;
    ASSERT_EQ(dorvbase::platform::ReadSome(readEnd, &byte, 1), 1);
    dorvbase::platform::CloseFd(readEnd);
    dorvbase::platform::CloseFd(writeEnd);

    ASSERT_EQ(save(), 1);
    std::set<std::string> expected = others;
    expected.insert({"big.kzo", live});
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(big.Compare(path.c_str(), kCode), 0);
    // Once its save is gone, it is stale too.
    writer.Kill();
    ASSERT_EQ(save(), 1);
    expected.erase(live);
    EXPECT_EQ(Names(), expected);
}

TEST_F(ArchiveFile, FileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    clsArchivio small;
    Fill(*AddTable(small, "T", "Id(+),Name(T)"), 2);
    const std::string path = Path("a.kzo");
    ASSERT_EQ(small.SaveToKzo(path.c_str(), 0, kCode, false, false, false, ""), 1);
    const std::string old = Read("a.kzo");
    clsArchivio big;
    MakeBig(big, 20000, 3);
    ForkedChild saver([&] {
        ForkedChild::LimitFileSize(old.size() + 4096);
        return big.SaveToKzo(path.c_str(), 0, kCode, true, false, false, "");
    });
    ASSERT_TRUE(saver.Started());
    EXPECT_EQ(saver.Wait(), 0);
    EXPECT_EQ(Read("a.kzo"), old);
    EXPECT_EQ(Names(), (std::set<std::string>{"a.kzo"}));
}

// A save onto a named pipe used to put the archive in its place, and through a link the pipe
// itself: the save fails, no backup is made, and the pipe and the link stay.
TEST_F(ArchiveFile, ASaveOntoAPipeFailsAndLeavesIt) {
    clsArchivio archive;
    Fill(*AddTable(archive, "T", "Id(+),Name(T)"), 2);
    ASSERT_TRUE(MakeFifo(Path("pipe.kzo")));
    std::filesystem::create_symlink(Path("pipe.kzo"), Path("link.kzo"));
    for (const char* name : {"pipe.kzo", "link.kzo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(archive.SaveToKzo(Path(name).c_str(), 0, kCode, true, false, false, ""), 0);
        EXPECT_EQ(archive.CopyToKzo(Path(name).c_str(), false), 0);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe.kzo")));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.kzo")));
    EXPECT_EQ(Names(), (std::set<std::string>{"pipe.kzo", "link.kzo"}));
}

}  // namespace

namespace {

// The table entries of an archive file, read one by one after its header (version 35):
// each entry's name, "" for a skip marker, with its row count.
struct Entries {
    std::vector<std::string> names;
    std::vector<int> rows;
    bool endFollows = false;
};

Entries ReadEntries(const std::string& bytes, int code) {
    const records::HeldFile f(bytes);
    std::vector<int> header;
    for (int i = 0; i < 8; ++i) header.push_back(dorvbase::SmartReadInt(f.get()));
    Entries entries;
    clsArchivio scratch;
    for (int i = 0; i < header[6]; ++i) {
        clsRowSet table(&scratch, nullptr);
        const int result = table.LoadFromKzo(f.get(), static_cast<unsigned int>(code), 35, false);
        entries.names.push_back(result == clsRowSet::kSkipMarker
                                    ? ""
                                    : std::string(table.GetTableName().c_str()));
        entries.rows.push_back(table.GetRowsCount());
    }
    entries.endFollows = dorvbase::SmartReadInt(f.get()) == 0x33774400;
    return entries;
}

// The field names of a table, joined by ",".
std::string Fields(clsArchivio& archive, const char* table) {
    const clsRowSet* rowSet = archive.GetRowSet(table);
    return rowSet ? rowSet->GetFields().c_str() : "(none)";
}

}  // namespace

// ---------------------------------------------------------------- system tables

TEST_F(ArchiveFile, FreshArchiveAsTheConsoleSavesIt) {
    clsArchivio archive;
    archive.CreateSystemTables();
    ASSERT_EQ(archive.SaveToKzo(Path("test.kzo").c_str(), 0, kCode, true, true, false, ""), 1);
    const std::string bytes = Read("test.kzo");
    EXPECT_EQ(Hex(bytes.substr(0, 8)), "BB C5 A8 8D 01 23 00 01");
    const std::string code = Int(static_cast<int>(archive.GetArchiveCode()));
    EXPECT_EQ(bytes.substr(8, code.size()), code);
    EXPECT_EQ(Hex(bytes.substr(8 + code.size(), 3)), "00 13 01");
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 5)), "80 88 DD 9B 03");
    const Entries entries = ReadEntries(bytes, kCode);
    ASSERT_EQ(entries.names.size(), 19u);
    EXPECT_EQ(std::count(entries.names.begin(), entries.names.end(), ""), 0);
    const auto rowsOf = [](const Entries& e, const char* name) {
        const auto at = std::find(e.names.begin(), e.names.end(), name);
        return at == e.names.end() ? -1 : e.rows[static_cast<std::size_t>(at - e.names.begin())];
    };
    EXPECT_EQ(rowsOf(entries, "ZSYSFOLDERS"), 6);  // the fixed folders
    EXPECT_EQ(rowsOf(entries, "ZSYSOPTIONS"), 1);
    EXPECT_EQ(rowsOf(entries, "ZSYSMODULI"), 0);
    EXPECT_TRUE(entries.endFollows);

    // The same archive by list: two records and 17 skip markers, the count still 19.
    ASSERT_EQ(archive.SaveToKzo(Path("list.kzo").c_str(), 0, kCode, false, false, false,
                                "ZSYSOPTIONS,ZSYSFOLDERS"),
              1);
    const Entries listed = ReadEntries(Read("list.kzo"), kCode);
    ASSERT_EQ(listed.names.size(), 19u);
    EXPECT_EQ(std::count(listed.names.begin(), listed.names.end(), ""), 17);
    EXPECT_EQ(rowsOf(listed, "ZSYSFOLDERS"), 6);
    EXPECT_EQ(rowsOf(listed, "ZSYSOPTIONS"), 1);
    EXPECT_TRUE(listed.endFollows);

    // A missing path loads the 19 system tables and adopts the path.
    clsArchivio empty;
    EXPECT_EQ(empty.LoadArchive(Path("none.kzo").c_str()), 1);
    dorvbase::clsStrings tables;
    EXPECT_EQ(empty.ListTables(empty.GetMainUser(), tables, -1, false, false), 19);
}

// ---------------------------------------------------------------- upgrades

TEST_F(ArchiveFile, Version9RunsEveryUpgrade) {
    const std::string bytes = ArchiveBytes(
        9, {7},
        {PlainTable("ZSYSUSERS", "Name", "T"), PlainTable("ZSYSBLOBS", "idBlob,Type", "LL"),
         PlainTable("ZSYSODBC", "idODBC,Name,Driver,Options,DSN,User,Password,Database,Status",
                    "LTTTTTTTL"),
         PlainTable("ZSYSCELLEMODULO", "idCellaModulo,idModulo", "LL"),
         PlainTable("Old", "A,p_Prezzo,GrelkCheck,HIDE_LEVEL", "TLLL", 6)});
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(Write("v9.kzo", bytes).c_str(), Options(0)), 1);
    EXPECT_FALSE(archive.IsCorrupted());
    EXPECT_EQ(archive.GetTavrileRelease(), 9);
    // The id of the file, then those of ZSYSBLOBS and ZSYSMAILATT, removed to be made anew.
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 3);
    EXPECT_EQ(*archive.GetDeletedObjects().GetAt(0), 7u);
    EXPECT_EQ(Fields(archive, "Old"), "A");
    EXPECT_EQ(Fields(archive, "ZSYSFOLDERS"), "Code,Name,Parent,Type");
    EXPECT_EQ(Fields(archive, "ZSYSUSERS"), "Name,idUser");
    EXPECT_EQ(archive.GetRowSet("ZSYSUSERS")->GetAutoIncIndex(), 1);
    EXPECT_EQ(Fields(archive, "ZSYSBLOBS"), "idBlob,Type,FileName,CryptCode,BlobID");  // made anew
    EXPECT_EQ(Fields(archive, "ZSYSODBC"),
              "idODBC,Name,Driver,Options,DSN,User,Password,Database,Status,Server");
    EXPECT_EQ(Fields(archive, "ZSYSCELLEMODULO"), "idCellaModulo,idModulo,Sfondo,Pagina,Flags");
    EXPECT_NE(archive.GetRowSet("ZSYSFILES"), nullptr);
    EXPECT_EQ(archive.GetOption("UNITS"), "dmm");
    // Folder 6 went to a new id, above every folder and table, before ZSYSTRASH took it.
    const int moved = archive.GetRowSet("Old")->GetFolderId();
    EXPECT_GT(moved, 6);
    clsRowSet* folders = archive.GetRowSet("ZSYSFOLDERS");
    const int renumbered = folders->FindRowByName("Code", moved, false, false);
    ASSERT_GE(renumbered, 0);  // the old trash row
    EXPECT_EQ(folders->GetTextFieldByName("Name", renumbered, 0), "ZSYSTRASH");
    const int trash = folders->FindRowByName("Code", 6, false, false);
    ASSERT_GE(trash, 0);
    EXPECT_EQ(folders->GetTextFieldByName("Name", trash, 0), "ZSYSTRASH");
    EXPECT_EQ(folders->GetIntFieldByName("Parent", trash, 0), 4);
    EXPECT_TRUE(archive.IsModified());
}

TEST_F(ArchiveFile, RetiredColumnsGoByVersion) {
    struct Case {
        int version;
        const char* fields;
    };
    const Case cases[] = {
        {13, "A"}, {17, "A,p_Prezzo,upsize_ts"}, {22, "A,p_Prezzo,upsize_ts,GrelkCheck"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string bytes = ArchiveBytes(
            c.version, {}, {PlainTable("T", "A,p_Prezzo,upsize_ts,GrelkCheck", "TLLL"),
                            PlainTable("ZSYSBLOBS", "idBlob", "L")});
        clsArchivio archive;
        ASSERT_EQ(archive.LoadArchive(Write("v.kzo", bytes).c_str(), Options(0)), 1);
        EXPECT_EQ(Fields(archive, "T"), c.fields);
        // Up to version 22 ZSYSBLOBS is made anew with the current columns.
        EXPECT_EQ(Fields(archive, "ZSYSBLOBS"), "idBlob,Type,FileName,CryptCode,BlobID");
    }
}

TEST_F(ArchiveFile, Version31RescalesSheetSizes) {
    clsArchivio source;
    source.ClearArchive();
    clsTableInfo info("ZSYST_SHEETS", "idSheet(L),Name(T),ColumnWidths(l),RowWidths(l)", "", "",
                      "");
    ASSERT_EQ(source.CreateFromTableInfo(info, &source), 1);
    clsRowSet* sheets = source.GetRowSet("ZSYST_SHEETS");
    sheets->NewLocalDataRow();
    const char* sizes[] = {"96", "0", "-48", "100", "10000000", "2147483647"};
    for (int e = 0; e < 6; ++e) sheets->SetTextFieldByColumn(2, sizes[e], 0, e);
    sheets->SetTextFieldByColumn(3, "48", 0, 1);
    ASSERT_EQ(source.SaveToKzo(Path("s.kzo").c_str(), 0, kCode, false, false, false, ""), 1);
    std::string bytes = Read("s.kzo");
    ASSERT_EQ(bytes[5], 35);
    bytes[5] = 31;

    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(Write("v31.kzo", bytes).c_str()), 1);
    const clsRowSet* read = archive.GetRowSet("ZSYST_SHEETS");
    ASSERT_NE(read, nullptr);
    // value * 254 / 96 in 64 bits, toward zero, held in an int.
    const int expected[] = {254, 0, -127, 264, 26458333, 2147483647};
    for (int e = 0; e < 6; ++e) EXPECT_EQ(read->GetIntFieldByColumn(2, 0, e), expected[e]) << e;
    EXPECT_EQ(read->GetIntFieldByColumn(3, 0, 1), 127);
    EXPECT_EQ(archive.GetOption("UNITS"), "dmm");
    const std::string modulo = Fields(archive, "ZSYSCELLEMODULO");
    EXPECT_NE(modulo.find("Sfondo,Pagina,Flags"), std::string::npos);
}
