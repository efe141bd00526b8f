// Tests of linked ODBC databases over the SQLite ODBC driver: links made from ZSYSODBC rows
// (refused drivers, failing ones, retired links, links restored by a load) and the statements
// on a linked table: select with and without where, pass-through, the values its cells take,
// update, insert and delete seen in the SQLite file, a statement the database refuses and a
// database not linked.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "dorvbase/values/clsDateTime.h"
#include "qvodbc/clsOdbcDatabase.h"
#include "support/OdbcEnvironment.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

class ArchiveOdbc : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        database_ = Path("x.db");
        ASSERT_TRUE(Run("create table Items(Id integer, Name text, Price real)"));
        ASSERT_TRUE(Run("insert into Items values(1, 'pen', 1.5)"));
        ASSERT_TRUE(Run("insert into Items values(2, 'ink', 3.25)"));
        ASSERT_TRUE(Run("create table Passed as select * from Items"));
    }

    // The options of a row that links the SQLite file.
    std::string Options() const { return "DRIVER={SQLite3};Database=" + database_ + ";"; }

    // A ZSYSODBC row; texts are quoted here.
    void AddLink(clsArchivio& archive, const std::string& name, const std::string& driver,
                 const std::string& options) {
        ASSERT_EQ(archive.AddRecord("ZSYSODBC", "Name,Driver,Options",
                                    ("'" + name + "','" + driver + "','" + options + "'").c_str()),
                  1);
    }

    // The table Items of the archive, linked to database.
    static void AddLinkedTable(clsArchivio& archive, const char* database, bool passThrough,
                               const char* name = "Items", const char* keyFields = "") {
        clsTableInfo info(name, "Id(+),Name(T),Price(F)", keyFields, "", "");
        info.odbcDatabase = database;
        info.odbcPassThrough = passThrough;
        ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    }

    // An archive linking the SQLite file under "ext", with the table name of fields linked.
    void LinkedArchive(clsArchivio& archive, const char* name, const char* fields,
                       const char* keyFields) {
        AddLink(archive, "ext", "", Options());
        ASSERT_TRUE(archive.LinkODBC());
        clsTableInfo info(name, fields, keyFields, "", "");
        info.odbcDatabase = "ext";
        ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    }

    // The Status of the ZSYSODBC row name.
    static int Status(clsArchivio& archive, const char* name) {
        clsRowSet* links = archive.GetRowSet("ZSYSODBC");
        const int row = links->FindRowByName("Name", name, false, false);
        return row < 0 ? -1 : links->GetIntFieldByName("Status", row, 0);
    }

    // A statement run on the SQLite file through a connection of its own.
    bool Run(const std::string& sql) const {
        qvodbc::clsOdbcDatabase db(16);
        return db.Connect(Options().c_str()) && db.SqlExecute(sql.c_str(), true);
    }
    // The same on a connection that waits at most 0.5 s for a lock another one holds.
    bool RunSoon(const std::string& sql) const {
        qvodbc::clsOdbcDatabase db(16);
        return db.Connect((Options() + "Timeout=500;").c_str()) && db.SqlExecute(sql.c_str(), true);
    }
    std::string Get(const std::string& sql) const {
        qvodbc::clsOdbcDatabase db(16);
        return db.Connect(Options().c_str()) ? db.SqlGetString(sql.c_str()).c_str() : "?";
    }

    // The rows of a query result as "Id|Name|Price" lines.
    static std::string Rows(clsArchivio& archive, int handle) {
        std::string text;
        const clsRowSet* result = archive.GetRowSet(handle);
        for (int r = 0; result && r < result->GetRowsCount(); ++r) {
            for (int c = 0; c < result->GetFieldsCount(); ++c)
                text += std::string(c ? "|" : "") + result->GetTextFieldByColumn(c, r, 0).c_str();
            text += ";";
        }
        return text;
    }

    std::string database_;
};

// ---------------------------------------------------------------- links

TEST_F(ArchiveOdbc, RowsLinkRefuseAndRetire) {
    clsArchivio archive;
    EXPECT_FALSE(archive.LinkODBC());  // no rows, no links
    AddLink(archive, "ext", "", Options());
    AddLink(archive, "bad", "NoSuchDriver", "");
    AddLink(archive, "path", "/tmp/libevil.so", "Database=" + database_);
    AddLink(archive, "optionpath", "", "DRIVER=./libevil.so;Database=" + database_);
    ASSERT_TRUE(archive.LinkODBC());
    qvodbc::clsOdbcDatabase* first = archive.GetOdbcDB("EXT");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Status(archive, "ext"), 1);
    for (const char* refused : {"bad", "path", "optionpath"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(archive.GetOdbcDB(refused), nullptr);
        EXPECT_EQ(Status(archive, refused), 0);
    }
    // A second call retires the link under BAD_DB_0 and links the row again.
    ASSERT_TRUE(archive.LinkODBC());
    EXPECT_EQ(archive.GetOdbcDB("BAD_DB_0"), first);
    ASSERT_NE(archive.GetOdbcDB("ext"), nullptr);
    EXPECT_NE(archive.GetOdbcDB("ext"), first);
    EXPECT_FALSE(first->GetConnected());
}

TEST_F(ArchiveOdbc, ALoadLinksTheSavedRows) {
    const std::string path = Path("a.kzo");
    {
        clsArchivio archive;
        AddLink(archive, "ext", "", Options());
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, clsArchivio::kDefaultTableCode, false, false,
                                    false, ""),
                  1);
    }
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(path.c_str()), 1);
    EXPECT_NE(loaded.GetOdbcDB("ext"), nullptr);
    EXPECT_EQ(Status(loaded, "ext"), 1);
}

// ---------------------------------------------------------------- statements

TEST_F(ArchiveOdbc, SelectFetchesFromTheDatabase) {
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "ext", false);
    AddLinkedTable(archive, "ext", true, "Passed");
    struct Case {
        const char* statement;
        std::string rows;
    };
    const Case cases[] = {
        {"select * from Items", "1|pen|1.5;2|ink|3.25;"},
        {"select Name,Id from Items", "pen|1;ink|2;"},
        // The where text is the database's own: a where the local language would refuse.
        {"select * from Items where Name like 'i%' and Price > 3", "2|ink|3.25;"},
        // The order is the local sort of the rows fetched.
        {"select * from Items order by Price desc", "2|ink|3.25;1|pen|1.5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const int handle = archive.SqlQuery(c.statement, "", false);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(Rows(archive, handle), c.rows);
        archive.SqlClose(handle);
    }
    // Rows fetched are the result's own: the table's counter drew nothing.
    EXPECT_EQ(archive.GetRowSet("Items")->TableInfo().autoIncValue, 0);
    // Pass-through sends the statement as it stands, words the local language does not read
    // included; a generated select refuses them (it once dropped them, and all rows came).
    const int passed = archive.SqlQuery("select * from Passed limit 1", "", false);
    EXPECT_EQ(Rows(archive, passed), "1|pen|1.5;");
    EXPECT_EQ(archive.SqlQuery("select * from Items limit 1", "", false), -1);
    EXPECT_EQ(std::string(archive.GetLastError()),
              "select * from Items limit 1: a table linked to a database takes nothing after "
              "its name");
}

// A join and the grouped sums read their table by its key names, with no statement built of
// them; a table passed through to its database still gets the join's statement as text, and a
// linked one the select of its fields.
TEST_F(ArchiveOdbc, JoinsAndSumsReadLinkedTables) {
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "ext", false);
    AddLinkedTable(archive, "ext", true, "Passed");
    ASSERT_EQ(archive.CreateFromTableInfo(clsTableInfo("L", "Id(L),K(L)", "", "", ""), nullptr), 1);
    ASSERT_EQ(archive.AddRecord("L", "Id,K", "1,2"), 1);
    ASSERT_EQ(archive.AddRecord("L", "Id,K", "2,1"), 1);
    for (const char* table : {"Items", "Passed"}) {
        SCOPED_TRACE(table);
        const std::string statement = std::string("select L.Id,") + table + ".Name from L " +
                                      "inner join " + table + " on L.K=" + table + ".Id";
        const int joined = archive.SqlQuery(statement.c_str(), "", false);
        ASSERT_GE(joined, 0) << archive.GetLastError();
        EXPECT_EQ(Rows(archive, joined), "2|pen;1|ink;");
        archive.SqlClose(joined);
    }
    const int sums = archive.SqlSum("Sums", "Items", "Price", "Name");
    ASSERT_GE(sums, 0) << archive.GetLastError();
    EXPECT_EQ(Rows(archive, sums), "ink|3.25;pen|1.5;");
    archive.SqlClose(sums);
}

// Cells hold what the database holds: a number cell the number itself (the order of doubles
// that ten decimals cannot tell apart shows it), a text cell a double's shortest text and an
// integer's 64 bits, a long text whole. An integer that its cell cannot hold fails the select.
// (The SQLite driver gives doubles with 15 digits.)
TEST_F(ArchiveOdbc, SelectedCellsHoldTheDatabaseValues) {
    ASSERT_TRUE(Run("create table Nums(Id integer, Big integer, R real, Tx text)"));
    ASSERT_TRUE(
        Run("insert into Nums values(1, 2147483648, 1e-30, "
            "replace(hex(zeroblob(100000)), '0', 'a'))"));
    ASSERT_TRUE(Run("insert into Nums values(2, 5000000000, 4.94e-324, 'abcdefghij')"));
    ASSERT_TRUE(Run("insert into Nums values(3, -1, 0, NULL)"));
    ASSERT_TRUE(Run("insert into Nums values(4, 7, 3.14159265358979, 'pi')"));
    ASSERT_TRUE(Run("insert into Nums values(5, 8, 3.1415926536, 'pi')"));
    ASSERT_TRUE(Run("insert into Nums values(6, 9, 1e10, 'big')"));
    for (const char* view : {"Texts", "Narrow", "Unsigned"})
        ASSERT_TRUE(Run(std::string("create view ") + view + " as select * from Nums"));
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    const auto link = [&archive](const char* name, const char* fields) {
        clsTableInfo info(name, fields, "", "", "");
        info.odbcDatabase = "ext";
        ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    };
    link("Nums", "Id(L),Big(F),R(F),Tx(T)");
    link("Texts", "Id(L),Big(T),R(T),Tx(T)");
    link("Narrow", "Id(L),Big(L),R(L)");
    link("Unsigned", "Id(L),Big(U)");

    EXPECT_EQ(Rows(archive, archive.SqlQuery("select Id,R from Nums order by R desc", "", false)),
              "6|10000000000;5|3.1415926536;4|3.1415926536;1|0;2|0;3|0;");
    const int numbers = archive.SqlQuery("select Big,Tx from Nums where Id < 3", "", false);
    EXPECT_EQ(archive.GetRowSet(numbers)->GetDoubleFieldByColumn(0, 1, 0), 5e9);
    EXPECT_EQ(archive.GetRowSet(numbers)->GetTextFieldByColumn(1, 0, 0).Length(), 200000);

    EXPECT_EQ(
        Rows(archive, archive.SqlQuery("select * from Texts where Id > 1 order by Id", "", false)),
        "2|5000000000|5e-324|abcdefghij;3|-1|0|;4|7|3.14159265358979|pi;"
        "5|8|3.1415926536|pi;6|9|10000000000|big;");
    const int texts = archive.SqlQuery("select Big,R,Tx from Texts where Id = 1", "", false);
    EXPECT_EQ(archive.GetRowSet(texts)->GetTextFieldByColumn(0, 0, 0), clsString("2147483648"));
    EXPECT_EQ(archive.GetRowSet(texts)->GetTextFieldByColumn(1, 0, 0), clsString("1e-30"));
    EXPECT_EQ(archive.GetRowSet(texts)->GetTextFieldByColumn(2, 0, 0).Length(), 200000);

    // 2147483648 and 1e10 are no ints, -1 no unsigned value; without them the rows come, a
    // double's integer part in an int.
    EXPECT_EQ(archive.SqlQuery("select * from Narrow", "", false), -1);
    EXPECT_TRUE(archive.GetLastError().Contains("does not fit")) << archive.GetLastError();
    EXPECT_EQ(archive.SqlQuery("select * from Narrow where Id = 6", "", false), -1);
    EXPECT_EQ(Rows(archive, archive.SqlQuery("select * from Narrow where Id between 3 and 5 "
                                             "order by Id",
                                             "", false)),
              "3|-1|0;4|7|3;5|8|3;");
    EXPECT_EQ(archive.SqlQuery("select * from Unsigned", "", false), -1);
    EXPECT_EQ(Rows(archive,
                   archive.SqlQuery("select * from Unsigned where Id < 3 order by Id", "", false)),
              "1|2147483648;2|5000000000;");
}

// A real fetched into a double cell used to come back through the cell's ten-decimal text:
// pi's 15 digits as 3.1415926536, the smallest numbers as 0, -1e-12 as -0, the infinities as 0
// or -0. The cell gives the driver's value to its number getters (the SQLite driver gives 15
// significant digits); its text keeps ten decimals.
TEST_F(ArchiveOdbc, ADoubleCellGivesTheDatabasesReal) {
    ASSERT_TRUE(Run("create table Reals(Id integer, R real)"));
    ASSERT_TRUE(
        Run("insert into Reals values(1, 3.14159265358979), (2, 4.94065645841247e-324), "
            "(3, 2.2250738585072e-308), (4, 9e999), (5, -9e999), (6, -1e-12), (7, 1e-30)"));
    const double expected[] = {3.14159265358979,
                               5e-324,
                               2.2250738585072e-308,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               -1e-12,
                               1e-30};
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    clsTableInfo info("Reals", "Id(L),R(F)", "", "", "");
    info.odbcDatabase = "ext";
    ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    const int handle = archive.SqlQuery("select * from Reals", "", false);
    ASSERT_GE(handle, 0) << archive.GetLastError();
    const clsRowSet* rows = archive.GetRowSet(handle);
    ASSERT_EQ(rows->GetRowsCount(), 7);
    for (int row = 0; row < 7; ++row) {
        const int id = rows->GetIntFieldByColumn(0, row, 0);
        ASSERT_TRUE(id >= 1 && id <= 7);
        SCOPED_TRACE(id);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(rows->GetDoubleFieldByColumn(1, row, 0)),
                  std::bit_cast<std::uint64_t>(expected[id - 1]));
        if (id == 1) {
            EXPECT_EQ(rows->GetTextFieldByColumn(1, row, 0), clsString("3.1415926536"));
        }
    }
    archive.SqlClose(handle);
}

TEST_F(ArchiveOdbc, UpdateInsertDeleteReachTheFile) {
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "ext", false);
    const int before = archive.GetRowSet("Items")->TableInfo().autoIncValue;
    EXPECT_GE(archive.SqlQuery("update Items set Price=9 where Id=1", "", false), 0);
    EXPECT_EQ(std::stod(Get("select Price from Items where Id=1")), 9.0);
    EXPECT_GE(archive.SqlQuery("insert into Items(Id,Name,Price) values(3,'cap',0.5)", "", false),
              0);
    EXPECT_EQ(Get("select Name from Items where Id=3"), "cap");
    EXPECT_GE(archive.SqlQuery("delete from Items where Id=2", "", false), 0);
    EXPECT_EQ(Get("select count(*) from Items"), "2");
    // A statement the database refuses fails; nothing local changed.
    EXPECT_EQ(archive.SqlQuery("update Items set Nope=1", "", false), -1);
    EXPECT_EQ(archive.GetRowSet("Items")->GetRowsCount(), 0);
    EXPECT_EQ(archive.GetRowSet("Items")->TableInfo().autoIncValue, before);
    // The archive's AddRecord goes through the same insert.
    EXPECT_EQ(archive.AddRecord("Items", "Id,Name", "4,'cup'"), 1);
    EXPECT_EQ(Get("select Name from Items where Id=4"), "cup");
}

TEST_F(ArchiveOdbc, ADatabaseNotLinkedFails) {
    clsArchivio archive;
    AddLinkedTable(archive, "nowhere", false);
    for (const char* statement :
         {"select * from Items", "update Items set Price=1", "insert into Items(Id) values(5)",
          "delete from Items where Id=1"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(archive.SqlQuery(statement, "", false), -1);
    }
    EXPECT_EQ(Get("select count(*) from Items"), "2");
}

// ---------------------------------------------------------------- keyed writes, locks, reasons

TEST_F(ArchiveOdbc, KeyedWritesReachTheDatabase) {
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "ext", false, "Items", "Id");
    dorvbase::clsCStrings key;
    key.SetText("2", ',', false);
    archive.SetTextFieldsByPrimaryKey("Items", "Name", key, "deux");
    EXPECT_EQ(Get("select Name from Items where Id=2"), "deux");
    // The value goes as a parameter: kept byte for byte, no statement of its own.
    const std::string hostile = "x'); drop table Items; --\n\xC3\xA9";
    archive.SetTextFieldsByPrimaryKey("Items", "Name", key, hostile.c_str());
    EXPECT_EQ(Get("select Name from Items where Id=2"), hostile);
    EXPECT_EQ(Get("select group_concat(Name, '|') from Items where Id<>2"), "pen");
    // A key that is not exactly an integer names no row.
    key.SetText("1.5", ',', false);
    archive.SetTextFieldsByPrimaryKey("Items", "Name", key, "HIT");
    EXPECT_EQ(Get("select count(*) from Items where Name='HIT'"), "0");
    // The bulk writes through a where text, and a later select, see the database.
    archive.SetTextFields("Items", "Name", "Id=1", "un");
    archive.SetIntFields("Items", "Price", "Id=1", 7);
    EXPECT_EQ(Get("select Name || '/' || Price from Items where Id=1"), "un/7.0");
    const int handle = archive.SqlQuery("select * from Items where Id=1", "", false);
    EXPECT_EQ(Rows(archive, handle), "1|un|7;");
    archive.SqlClose(handle);
    // A write the database refuses is told and changes nothing.
    archive.SetTextFields("Items", "Nope", "Id=1", "x");
    EXPECT_EQ(archive.GetLastError().xLeft(5), clsString("ext: "));
    EXPECT_TRUE(archive.GetLastError().Contains("no such column: Nope")) << archive.GetLastError();
    EXPECT_EQ(Get("select group_concat(Name, '|') from Items"), "un|" + hostile);
}

TEST_F(ArchiveOdbc, AClosedSelectHoldsNoLock) {
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    AddLinkedTable(archive, "ext", false);
    const int handle = archive.SqlQuery("select * from Items", "", false);
    EXPECT_EQ(Rows(archive, handle), "1|pen|1.5;2|ink|3.25;");
    archive.SqlClose(handle);
    EXPECT_TRUE(RunSoon("insert into Items values(3, 'cap', 0.5)"));
    EXPECT_EQ(archive.QueryStr("select Name from Items where Id=3", "", false), clsString("cap"));
    EXPECT_TRUE(RunSoon("delete from Items where Id=3"));
}

TEST_F(ArchiveOdbc, AFailedLinkTellsWhy) {
    clsArchivio archive;
    AddLink(archive, "bad", "NoSuchDriver", "");
    AddLink(archive, "path", "/tmp/libevil.so", "Database=" + database_);
    EXPECT_FALSE(archive.LinkODBC());
    EXPECT_TRUE(archive.GetLastError().Contains("path: a driver named by its path"))
        << archive.GetLastError();
    // A select on a table of a failed link gives the driver manager's reason.
    AddLinkedTable(archive, "bad", false);
    EXPECT_EQ(archive.SqlQuery("select * from Items", "", false), -1);
    EXPECT_TRUE(archive.GetLastError().Contains("bad: ")) << archive.GetLastError();
    EXPECT_TRUE(archive.GetLastError().Contains("Can't open lib 'NoSuchDriver'"))
        << archive.GetLastError();
    // A database no row names.
    AddLinkedTable(archive, "nowhere", false, "Other");
    EXPECT_EQ(archive.SqlQuery("select * from Other", "", false), -1);
    EXPECT_EQ(archive.GetLastError(), clsString("nowhere: no database is linked under this name"));
}

// ---------------------------------------------------------------- values whole, both ways

// A list of the given texts.
struct Texts : dorvbase::clsCStrings {
    Texts(std::initializer_list<const char*> texts) {
        for (const char* text : texts) cAdd(text, 1);
    }
};

// A date key names its day by the library's rule (day first) and goes to the database as the
// database's own text of that day: the SQLite file holds ISO texts, so "03/02/2024" once
// matched nothing. A text that is no date by that rule is refused and told.
TEST_F(ArchiveOdbc, ADateKeyNamesItsDay) {
    ASSERT_TRUE(Run("create table kk5(id date primary key, v varchar(10))"));
    ASSERT_TRUE(
        Run("insert into kk5 values('2024-03-02', 'a'), ('2024-02-03', 'b'), "
            "('2024-12-31', 'c')"));
    clsArchivio archive;
    LinkedArchive(archive, "kk5", "id(D),v(T)", "id");
    struct Case {
        const char* key;
        const char* rows;  // afterwards, in id order; unchanged: the key is refused and told
    };
    const Case cases[] = {
        {"03/02/2024", "2024-02-03=HIT,2024-03-02=a,2024-12-31=c"},
        {"31/12/2024", "2024-02-03=HIT,2024-03-02=a,2024-12-31=HIT"},
        {"2/3/24", "2024-02-03=HIT,2024-03-02=HIT,2024-12-31=HIT"},
        {"2024-12-31", nullptr},  // year first: no date by the library's rule
        {"31/02/2024", nullptr},
        {"1 or 1=1", nullptr},
        // Not one date: these once reached 3 February (2000 for the one without a year).
        {"03/02/2024x", nullptr},
        {"03/02/2024;", nullptr},
        {"03/02", nullptr},
        // A time on a column of dates alone: the row of its day is not the row it names.
        {"03/02/2024 10:30", nullptr},
        {" 03/02/2024 00:00 ", "2024-02-03=HIT,2024-03-02=HIT,2024-12-31=HIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string before = Get("select group_concat(id || '=' || v) from kk5");
        archive.SetTextFieldsByPrimaryKey("kk5", "v", Texts({c.key}), "HIT");
        const std::string after =
            Get("select group_concat(id || '=' || v) from (select * from kk5 order by id)");
        if (c.rows) {
            EXPECT_EQ(after, c.rows) << archive.GetLastError();
        } else {
            EXPECT_EQ(Get("select group_concat(id || '=' || v) from kk5"), before);
            EXPECT_EQ(archive.GetLastError(),
                      clsString("kk5: '") + c.key + "' is not exactly one value of the key id");
        }
    }
}

// A fraction of a second in a key is a decimal fraction: ".25" once updated the row at .025.
// A key finer than a millisecond, which a date cell keeps, is refused and told; a time goes to
// a timestamp column.
TEST_F(ArchiveOdbc, ATimeStampKeyReadsItsFraction) {
    ASSERT_TRUE(Run("create table ts(at timestamp primary key, v varchar(10))"));
    ASSERT_TRUE(
        Run("insert into ts values('2024-02-03 10:30:15.025', 'a'), "
            "('2024-02-03 10:30:15.250', 'b'), ('2024-02-03 10:30:00', 'c')"));
    clsArchivio archive;
    LinkedArchive(archive, "ts", "at(D),v(T)", "at");
    const auto rows = [this] {
        return Get("select group_concat(v) from (select v from ts order by at)");
    };
    archive.SetTextFieldsByPrimaryKey("ts", "v", Texts({"03/02/2024 10:30:15.25"}), "B");
    EXPECT_EQ(rows(), "c,a,B") << archive.GetLastError();
    archive.SetTextFieldsByPrimaryKey("ts", "v", Texts({"03/02/2024 10.30"}), "C");
    EXPECT_EQ(rows(), "C,a,B") << archive.GetLastError();
    archive.SetTextFieldsByPrimaryKey("ts", "v", Texts({"03/02/2024 10:30:15.2501"}), "X");
    EXPECT_EQ(archive.GetLastError(),
              clsString("ts: '03/02/2024 10:30:15.2501' is not exactly one value of the key at"));
    EXPECT_EQ(rows(), "C,a,B");
}

// A float key written as the cell shows it ("0.1", "3.14") was refused: only 0.5, a binary
// fraction, passed. A float key is the float its text gives, as the cell reads it, and goes to
// the database as the shortest text of that float.
TEST_F(ArchiveOdbc, AFloatKeyIsTheFloatItsTextGives) {
    ASSERT_TRUE(Run("create table fk(id real primary key, v varchar(10))"));
    ASSERT_TRUE(Run("insert into fk values(0.1, 'a'), (0.5, 'b'), (3.14, 'c')"));
    clsArchivio archive;
    LinkedArchive(archive, "fk", "id(S),v(T)", "id");
    const auto rows = [this] {
        return Get("select group_concat(v) from (select v from fk order by id)");
    };
    struct Case {
        const char* key;
        const char* rows;  // afterwards, in id order
    };
    const Case cases[] = {{"0.1", "HIT,-,-"},
                          {"3.14", "-,-,HIT"},
                          {"0.5", "-,HIT,-"},
                          {"0.1000000015", "HIT,-,-"}};  // the cell's text of 0.1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(Run("update fk set v='-'"));
        archive.SetTextFieldsByPrimaryKey("fk", "v", Texts({c.key}), "HIT");
        EXPECT_EQ(rows(), c.rows) << archive.GetLastError();
    }
    archive.SetTextFieldsByPrimaryKey("fk", "v", Texts({"1e39"}), "X");
    EXPECT_EQ(archive.GetLastError(),
              clsString("fk: '1e39' is not exactly one value of the key id"));
    EXPECT_EQ(rows(), "HIT,-,-");
}

// Date, timestamp and text columns go into date cells as the dates they hold; a value that is
// no date fails the select and is told. Writes into a date column send the date the value
// names, in the database's form; a value that names none is refused and told.
TEST_F(ArchiveOdbc, DatesGoIntoDateCellsAndBack) {
    ASSERT_TRUE(
        Run("create table dc(id integer primary key, dt date, ts timestamp, tx varchar(20))"));
    ASSERT_TRUE(
        Run("insert into dc values(1, '2024-02-29', '2024-02-29 10:30:15.250', "
            "'03/02/2024')"));
    ASSERT_TRUE(Run("insert into dc values(2, '1999-12-31', NULL, '')"));
    ASSERT_TRUE(Run("insert into dc values(3, 'soon', NULL, NULL)"));
    clsArchivio archive;
    LinkedArchive(archive, "dc", "id(L),dt(D),ts(D),tx(D)", "id");
    using dorvbase::clsDateTime;
    const int handle = archive.SqlQuery("select * from dc where id < 3 order by id", "", false);
    ASSERT_GE(handle, 0) << archive.GetLastError();
    const clsRowSet* result = archive.GetRowSet(handle);
    ASSERT_EQ(result->GetRowsCount(), 2);
    const clsDateTime expected[2][3] = {
        {clsDateTime(2024, 2, 29, 0, 0, 0), clsDateTime(2024, 2, 29, 10, 30, 15250),
         clsDateTime(2024, 2, 3, 0, 0, 0)},
        {clsDateTime(1999, 12, 31, 0, 0, 0), clsDateTime(), clsDateTime()},
    };
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            EXPECT_EQ(
                result->GetDateFieldByColumn(column, row, 0).Compare(expected[row][column - 1]), 0);
        }
    archive.SqlClose(handle);
    EXPECT_EQ(archive.SqlQuery("select * from dc", "", false), -1);
    EXPECT_EQ(archive.GetLastError(),
              clsString("ext: a value of dt is not a date its column holds"));

    archive.SetTextFields("dc", "dt", "id = 2", "01/03/2024 10:20");
    EXPECT_EQ(Get("select dt from dc where id = 2"), "2024-03-01 10:20:00");
    archive.SetTextFieldsByPrimaryKey("dc", "dt", Texts({"1"}), "29/2/2024");
    EXPECT_EQ(Get("select dt from dc where id = 1"), "2024-02-29");
    for (const char* value : {"2024-03-01", "02/03/2024x", "02/03"}) {  // 02/03 once 2000
        SCOPED_TRACE(value);
        archive.SetTextFields("dc", "dt", "id = 2", value);
        EXPECT_EQ(archive.GetLastError(),
                  clsString("ext: '") + value + "' is not a date, as dt needs");
        EXPECT_EQ(Get("select dt from dc where id = 2"), "2024-03-01 10:20:00");
    }

    // A time without a date is no value a date cell holds.
    ASSERT_TRUE(Run("create table tc(id integer, tm time)"));
    ASSERT_TRUE(Run("insert into tc values(1, '10:30:00')"));
    clsTableInfo times("tc", "id(L),tm(D)", "id", "", "");
    times.odbcDatabase = "ext";
    ASSERT_EQ(archive.CreateFromTableInfo(times, nullptr), 1);
    EXPECT_EQ(archive.SqlQuery("select * from tc", "", false), -1);
    EXPECT_EQ(archive.GetLastError(),
              clsString("ext: a value of tm is not a date its column holds"));
}

// A text past the 1 GiB cap fails the select, told by the column's name and the cap; it was
// told as the driver's "data right truncated". The SQLite driver gives a blob in a text column
// as its hex text: 536,870,911 bytes make 1,073,741,825 characters, one past the cap, and the
// database lives in memory.
TEST_F(ArchiveOdbc, ATextPastTheCapIsToldByItsColumn) {
    clsArchivio archive;
    AddLink(archive, "mem", "", "DRIVER={SQLite3};Database=:memory:;");
    ASSERT_TRUE(archive.LinkODBC());
    qvodbc::clsOdbcDatabase* link = archive.GetOdbcDB("mem");
    ASSERT_TRUE(link->SqlExecute("create table big(id integer, tx text)", true));
    ASSERT_TRUE(
        link->SqlExecute("insert into big values(1, 'short'), (2, zeroblob(536870911))", true))
        << link->GetLastError();
    clsTableInfo info("big", "id(L),tx(T)", "id", "", "");
    info.odbcDatabase = "mem";
    ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    EXPECT_EQ(archive.SqlQuery("select * from big", "", false), -1);
    EXPECT_EQ(archive.GetLastError(),
              clsString("mem: a text of tx is longer than 1073741824 bytes (1 GiB), the most a "
                        "text is read"));
    // The row below the cap reads.
    const int handle = archive.SqlQuery("select * from big where id = 1", "", false);
    EXPECT_EQ(Rows(archive, handle), "1|short;");
}

// Numbers read whole into number cells, from integer, double and text columns alike: a value
// the cell cannot hold, or a text that is no number, fails the select and is told; it once
// wrapped (varchar 99999999999 into an int) or was read as far as it went ("12abc" as 12),
// and a double from 2^63 on did not go into an unsigned cell. Each integer letter's limits
// from both sides. (The SQLite driver gives doubles with 15 digits.)
TEST_F(ArchiveOdbc, NumbersGoWholeIntoNumberCells) {
    ASSERT_TRUE(Run("create table nums(id integer, i bigint, d double, t varchar(40))"));
    const char* const letters = "LIUFSC";
    for (const char* letter = letters; *letter; ++letter)
        ASSERT_TRUE(Run(std::string("create view as_") + *letter + " as select * from nums"));
    clsArchivio archive;
    AddLink(archive, "ext", "", Options());
    ASSERT_TRUE(archive.LinkODBC());
    for (const char* letter = letters; *letter; ++letter) {
        const std::string type(1, *letter);
        clsTableInfo info(("as_" + type).c_str(),
                          ("id(L),i(" + type + "),d(" + type + "),t(" + type + ")").c_str(), "", "",
                          "");
        info.odbcDatabase = "ext";
        ASSERT_EQ(archive.CreateFromTableInfo(info, nullptr), 1);
    }
    struct Case {
        char letter;
        const char* column;
        const char* value;     // as the insert writes it
        const char* expected;  // the cell's text ("": any); "fit", "number", "real": refused
    };
    const Case cases[] = {
        {'L', "i", "2147483647", "2147483647"},
        {'L', "i", "2147483648", "fit"},
        {'L', "i", "-2147483648", "-2147483648"},
        {'L', "i", "-2147483649", "fit"},
        {'L', "d", "2147483647.9", "2147483647"},
        {'L', "d", "2147483648.0", "fit"},
        {'L', "d", "-2147483648.9", "-2147483648"},
        {'L', "d", "-2147483649.0", "fit"},
        {'L', "t", "'2147483647'", "2147483647"},
        {'L', "t", "'2147483648'", "fit"},
        {'L', "t", "'99999999999'", "fit"},
        {'L', "t", "'-2147483649'", "fit"},
        {'L', "t", "'12abc'", "number"},
        {'L', "t", "''", "number"},
        {'L', "t", "' -42 '", "-42"},
        {'L', "t", "'-7.9'", "-7"},
        {'L', "t", "'1.5e3'", "1500"},
        {'I', "i", "32767", "32767"},
        {'I', "i", "32768", "fit"},
        {'I', "i", "-32768", "-32768"},
        {'I', "i", "-32769", "fit"},
        {'I', "d", "32767.9", "32767"},
        {'I', "d", "32768.0", "fit"},
        {'I', "d", "-32768.5", "-32768"},
        {'I', "d", "-32769.0", "fit"},
        {'I', "t", "'32768'", "fit"},
        {'I', "t", "'-32769'", "fit"},
        {'U', "i", "0", "0"},
        {'U', "i", "-1", "fit"},
        {'U', "i", "9223372036854775807", "9223372036854775807"},
        {'U', "d", "1.5e19", "15000000000000000000"},
        {'U', "d", "1.8446744073709552e19", "fit"},  // 2^64
        {'U', "d", "-0.5", "0"},
        {'U', "d", "-1.0", "fit"},
        {'U', "t", "'18446744073709551615'", "18446744073709551615"},
        {'U', "t", "'18446744073709551616'", "fit"},
        {'U', "t", "'-1'", "fit"},
        {'U', "t", "'12abc'", "number"},
        {'F', "t", "'1.5'", "1.5"},
        {'F', "t", "'1e400'", "fit"},
        {'F', "t", "'12abc'", "number"},
        {'S', "d", "0.5", "0.5"},
        {'S', "d", "3.4028235e38", ""},  // rounds to the largest float
        {'S', "d", "3.4028236e38", "fit"},
        {'S', "d", "1e39", "fit"},
        {'S', "t", "'1e39'", "fit"},
        {'C', "t", "'12.5'", "12.5"},
        {'C', "t", "'1e17'", "fit"},
        {'C', "t", "'12abc'", "number"},
        // A real SQLite keeps in an integer column, which its driver writes to 15 digits, is
        // refused by every number cell (2^63 once came into a U cell as 9223372036854780000);
        // an integer written as a real, which the column takes as its integer, is not one.
        {'U', "i", "9223372036854775808", "real"},
        {'U', "i", "18446744073709551615", "real"},
        {'L', "i", "-9223372036854775809", "real"},
        {'L', "i", "2.5", "real"},
        {'I', "i", "0.5", "real"},
        {'F', "i", "0.1", "real"},
        {'S', "i", "0.1", "real"},
        {'C', "i", "0.1", "real"},
        {'L', "i", "1e3", "1000"},
        {'U', "i", "9223372036854775807.0", "real"},  // the real 2^63, past the integers
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + c.column + " " + c.value);
        ++id;
        ASSERT_TRUE(Run("insert into nums(id, " + std::string(c.column) + ") values(" +
                        std::to_string(id) + ", " + c.value + ")"));
        const std::string statement = "select " + std::string(c.column) + " from as_" + c.letter +
                                      " where id = " + std::to_string(id);
        const int handle = archive.SqlQuery(statement.c_str(), "", false);
        const std::string expected = c.expected;
        if (expected == "fit" || expected == "number" || expected == "real") {
            EXPECT_EQ(handle, -1);
            EXPECT_EQ(archive.GetLastError(),
                      clsString("ext: a value of ") + c.column +
                          (expected == "fit"      ? " does not fit its column"
                           : expected == "number" ? " is not a number"
                                                  : " is a real in an integer column: its text "
                                                    "does not give it whole"));
            continue;
        }
        ASSERT_GE(handle, 0) << archive.GetLastError();
        ASSERT_EQ(archive.GetRowSet(handle)->GetRowsCount(), 1);
        if (*c.expected) {
            EXPECT_EQ(archive.GetRowSet(handle)->GetTextFieldByColumn(0, 0, 0),
                      clsString(c.expected));
        }
        archive.SqlClose(handle);
    }
}

// One value per key field: with fewer, the missing one was read as '' and the write reached
// the row whose key holds ''. A refusal changes nothing in the database and is told.
TEST_F(ArchiveOdbc, AKeyedWriteTakesOneValuePerKeyField) {
    ASSERT_TRUE(Run("create table cc(a integer, b varchar(5), v varchar(5), primary key(a, b))"));
    ASSERT_TRUE(Run("insert into cc values(1, '', '-'), (1, 'x', '-')"));
    clsArchivio archive;
    LinkedArchive(archive, "cc", "a(L),b(T),v(T)", "a,b");
    archive.SetTextFieldsByPrimaryKey("cc", "v", Texts({"1"}), "HIT");
    EXPECT_EQ(archive.GetLastError(), clsString("cc: 1 key values for 2 key fields"));
    archive.SetTextFieldsByPrimaryKey("cc", "v", Texts({"1", "x", "y"}), "HIT");
    EXPECT_EQ(archive.GetLastError(), clsString("cc: 3 key values for 2 key fields"));
    EXPECT_EQ(Get("select group_concat(v) from cc"), "-,-");
    archive.SetTextFieldsByPrimaryKey("cc", "v", Texts({"1", "x"}), "HIT");
    EXPECT_EQ(Get("select group_concat(b || '=' || v) from cc"), "=-,x=HIT");
}

// The same against the suite's PostgreSQL server, where a parameter has a type and a
// transaction left open shows as a session idle in it.
class ArchiveOdbcPostgres : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        server_ = PostgresOrSkip();
        if (!server_) return;
        const std::string port = "Port=" + std::to_string(server_->Port()) + ";";
        ASSERT_TRUE(db_.Connect("PostgreSQL ANSI", "127.0.0.1", port.c_str(), "",
                                PostgresServer::kUser, PostgresServer::kPassword, "postgres"))
            << db_.GetErrorMessage();
        ASSERT_TRUE(db_.SqlExecute("drop table if exists items", true)) << db_.GetLastError();
        ASSERT_TRUE(
            db_.SqlExecute("create table items(id integer primary key, name text, "
                           "price double precision)",
                           true));
        ASSERT_TRUE(
            db_.SqlExecute("insert into items values(1, 'pen', 1.5), (2, 'ink', 3.25)", true));
        ASSERT_EQ(archive_.AddRecord(
                      "ZSYSODBC", "Name,Driver,Server,Options,User,Password,Database",
                      ("'pg','PostgreSQL ANSI','127.0.0.1','" + port + "','" +
                       PostgresServer::kUser + "','" + PostgresServer::kPassword + "','postgres'")
                          .c_str()),
                  1);
        ASSERT_TRUE(archive_.LinkODBC()) << archive_.GetLastError();
        clsTableInfo info("items", "id(L),name(T),price(F)", "id", "", "");
        info.odbcDatabase = "pg";
        ASSERT_EQ(archive_.CreateFromTableInfo(info, nullptr), 1);
    }
    void TearDown() override {
        db_.Disconnect();
        TempFolderTest::TearDown();
    }

    std::string Get(const char* sql) { return db_.SqlGetString(sql).c_str(); }

    // The table name of the server, linked through the driver under link, typed as fields
    // say, with keyFields as its keys.
    void LinkTable(const char* name, const char* fields, const char* keyFields,
                   const char* link = "pg") {
        clsTableInfo info(name, fields, keyFields, "", "");
        info.odbcDatabase = link;
        ASSERT_EQ(archive_.CreateFromTableInfo(info, nullptr), 1);
    }
    void Execute(const char* sql) { ASSERT_TRUE(db_.SqlExecute(sql, true)) << db_.GetLastError(); }
    // The server linked again under "pgw", through the Unicode driver.
    void AddUnicodeLink() {
        const std::string port = "Port=" + std::to_string(server_->Port()) + ";";
        ASSERT_EQ(archive_.AddRecord(
                      "ZSYSODBC", "Name,Driver,Server,Options,User,Password,Database",
                      ("'pgw','PostgreSQL Unicode','127.0.0.1','" + port + "','" +
                       PostgresServer::kUser + "','" + PostgresServer::kPassword + "','postgres'")
                          .c_str()),
                  1);
        ASSERT_TRUE(archive_.LinkODBC()) << archive_.GetLastError();
    }

    const PostgresServer* server_ = nullptr;
    qvodbc::clsOdbcDatabase db_{0};  // the server seen from outside the archive
    clsArchivio archive_;
};

TEST_F(ArchiveOdbcPostgres, KeyedWriteReachesTheServerAndASelectHoldsNoLock) {
    dorvbase::clsCStrings key;
    key.SetText("2", ',', false);
    archive_.SetTextFieldsByPrimaryKey("items", "name", key, "deux");
    EXPECT_EQ(Get("select name from items where id = 2"), "deux") << archive_.GetLastError();
    EXPECT_EQ(Get("select name from items where id = 1"), "pen");
    archive_.SetTextFields("items", "price", "id = 1", "nope");  // refused: not a number
    EXPECT_TRUE(archive_.GetLastError().Contains("pg: ")) << archive_.GetLastError();
    EXPECT_EQ(Get("select price from items where id = 1"), "1.5");
    // After a select, closed, no session holds a lock on the table.
    const int handle = archive_.SqlQuery("select * from items", "", false);
    EXPECT_GE(handle, 0) << archive_.GetLastError();
    archive_.SqlClose(handle);
    ASSERT_TRUE(db_.SqlExecute("set lock_timeout = 2000", true));
    EXPECT_TRUE(db_.SqlExecute("alter table items add column extra integer", true))
        << db_.GetLastError();
}

// A float8 fetched into a double cell used to come back through the cell's ten-decimal text:
// 0.1 + 0.2 as 0.3, the smallest numbers as 0, the infinities and NaN as 0 or -0. The cell
// gives the server's value.
TEST_F(ArchiveOdbcPostgres, ADoubleCellGivesTheServersFloat8) {
    ASSERT_TRUE(db_.SqlExecute("drop table if exists reals", true));
    ASSERT_TRUE(db_.SqlExecute("create table reals(id integer primary key, r float8)", true));
    ASSERT_TRUE(db_.SqlExecute(
        "insert into reals values(1, 0.1::float8 + 0.2::float8), (2, '5e-324'), "
        "(3, '2.2250738585072014e-308'), (4, 'Infinity'), (5, '-Infinity'), (6, 'NaN'), "
        "(7, '1.7976931348623157e308')",
        true));
    clsTableInfo info("reals", "id(L),r(F)", "id", "", "");
    info.odbcDatabase = "pg";
    ASSERT_EQ(archive_.CreateFromTableInfo(info, nullptr), 1);
    const int handle = archive_.SqlQuery("select * from reals", "", false);
    ASSERT_GE(handle, 0) << archive_.GetLastError();
    const clsRowSet* rows = archive_.GetRowSet(handle);
    ASSERT_EQ(rows->GetRowsCount(), 7);
    const double expected[] = {0.1 + 0.2,
                               5e-324,
                               2.2250738585072014e-308,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(),
                               1.7976931348623157e308};
    for (int row = 0; row < 7; ++row) {
        const int id = rows->GetIntFieldByColumn(0, row, 0);
        ASSERT_TRUE(id >= 1 && id <= 7);
        SCOPED_TRACE(id);
        const double value = rows->GetDoubleFieldByColumn(1, row, 0);
        const double want = expected[id - 1];
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(value));
        else
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(want));
    }
    archive_.SqlClose(handle);
}

TEST_F(ArchiveOdbcPostgres, AConnectionTheServerClosedReadsAsNotConnected) {
    qvodbc::clsOdbcDatabase* link = archive_.GetOdbcDB("pg");
    const clsString pid = link->SqlGetString("select pg_backend_pid()");
    ASSERT_FALSE(pid.IsEmpty());
    ASSERT_EQ(db_.SqlGetString("select pg_terminate_backend(" + pid + ")"), clsString("1"));
    EXPECT_EQ(archive_.SqlQuery("select * from items", "", false), -1);
    EXPECT_FALSE(link->GetConnected()) << archive_.GetLastError();
    EXPECT_TRUE(archive_.GetLastError().Contains("pg: ")) << archive_.GetLastError();
    // Linking again recovers.
    ASSERT_TRUE(archive_.LinkODBC());
    const int handle = archive_.SqlQuery("select * from items", "", false);
    EXPECT_GE(handle, 0) << archive_.GetLastError();
    EXPECT_EQ(archive_.GetRowSet(handle)->GetRowsCount(), 2);
}

// The table: the server reads a date text month first (its DateStyle), so a key sent
// as typed, "03/02/2024", updated 2 March; "31/12/2024" was refused by the server. The key
// goes as the database's text of the day it names by the library's rule.
TEST_F(ArchiveOdbcPostgres, ADateKeyNamesItsDay) {
    Execute("drop table if exists kk5");
    Execute("create table kk5(id date primary key, v varchar)");
    Execute("insert into kk5 values('2024-03-02', 'a'), ('2024-02-03', 'b'), ('2024-12-31', 'c')");
    LinkTable("kk5", "id(D),v(T)", "id");
    const auto rows = [this] {
        return Get("select string_agg(id::text || '=' || v, ',' order by id) from kk5");
    };
    archive_.SetTextFieldsByPrimaryKey("kk5", "v", Texts({"03/02/2024"}), "HIT");
    EXPECT_EQ(rows(), "2024-02-03=HIT,2024-03-02=a,2024-12-31=c") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("kk5", "v", Texts({"31/12/2024"}), "HIT");
    EXPECT_EQ(rows(), "2024-02-03=HIT,2024-03-02=a,2024-12-31=HIT") << archive_.GetLastError();
    // Not one date of the column: year first, trailing text, no year, a time on a date (the
    // server once dropped the time and updated 3 February).
    for (const char* key :
         {"2024-03-02", "03/02/2024x", "03/02/2024;", "03/02", "03/02/2024 10:30"}) {
        SCOPED_TRACE(key);
        archive_.SetTextFieldsByPrimaryKey("kk5", "v", Texts({key}), "NO");
        EXPECT_EQ(archive_.GetLastError(),
                  clsString("kk5: '") + key + "' is not exactly one value of the key id");
        EXPECT_EQ(rows(), "2024-02-03=HIT,2024-03-02=a,2024-12-31=HIT");
    }
}

// A fraction of a second in a timestamp key is a decimal fraction on both drivers: ".25" once
// updated the row at .025. A key finer than the millisecond a date cell keeps is refused.
TEST_F(ArchiveOdbcPostgres, ATimeStampKeyReadsItsFraction) {
    Execute("drop table if exists tsk");
    Execute("create table tsk(at timestamp primary key, v varchar)");
    Execute(
        "insert into tsk values('2024-02-03 10:30:15.025', 'a'), "
        "('2024-02-03 10:30:15.25', 'b')");
    AddUnicodeLink();
    Execute("create or replace view tsk_w as select * from tsk");
    LinkTable("tsk", "at(D),v(T)", "at");
    LinkTable("tsk_w", "at(D),v(T)", "at", "pgw");
    const auto rows = [this] { return Get("select string_agg(v, ',' order by at) from tsk"); };
    archive_.SetTextFieldsByPrimaryKey("tsk", "v", Texts({"03/02/2024 10:30:15.25"}), "B");
    EXPECT_EQ(rows(), "a,B") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("tsk_w", "v", Texts({"03/02/2024 10:30:15.025"}), "A");
    EXPECT_EQ(rows(), "A,B") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("tsk", "v", Texts({"03/02/2024 10:30:15.0251"}), "X");
    EXPECT_EQ(archive_.GetLastError(),
              clsString("tsk: '03/02/2024 10:30:15.0251' is not exactly one value of the key at"));
    EXPECT_EQ(rows(), "A,B");
}

// A float key written as the cell shows it was refused on both drivers. It is the float its
// text gives, against a real column (a float) and a double precision one.
TEST_F(ArchiveOdbcPostgres, AFloatKeyIsTheFloatItsTextGives) {
    Execute("drop table if exists fk");
    Execute("create table fk(id real primary key, d double precision, v varchar)");
    Execute("insert into fk values(0.1, 0.1, 'a'), (0.5, 0.5, 'b'), (3.14, 3.14, 'c')");
    AddUnicodeLink();
    LinkTable("fk", "id(S),d(F),v(T)", "id");
    LinkTable("fkd", "id(F),d(S),v(T)", "d", "pgw");
    Execute("create or replace view fkd as select * from fk");
    const auto rows = [this] { return Get("select string_agg(v, ',' order by id) from fk"); };
    archive_.SetTextFieldsByPrimaryKey("fk", "v", Texts({"0.1"}), "A");
    EXPECT_EQ(rows(), "A,b,c") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("fk", "v", Texts({"3.14"}), "C");
    EXPECT_EQ(rows(), "A,b,C") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("fkd", "v", Texts({"0.5"}), "B");
    EXPECT_EQ(rows(), "A,B,C") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("fkd", "v", Texts({"0.1000000015"}), "a");
    EXPECT_EQ(rows(), "a,B,C") << archive_.GetLastError();
}

// Date and timestamp columns went into date cells as the empty date, on both drivers. Now
// as their dates; a date the cell cannot hold fails the select and is told; a date written
// goes as the database's text of the date the value names.
TEST_F(ArchiveOdbcPostgres, DatesGoIntoDateCellsAndBackOnBothDrivers) {
    Execute("drop table if exists dc");
    Execute("create table dc(id integer primary key, dt date, ts timestamp)");
    Execute(
        "insert into dc values(1, '2024-02-29', '2024-02-29 10:30:15.25'), "
        "(2, '1999-12-31', NULL), (3, '10000-01-01', NULL)");
    // The Unicode driver, under a second link.
    AddUnicodeLink();
    ASSERT_NE(archive_.GetOdbcDB("pgw"), nullptr) << archive_.GetLastError();
    using dorvbase::clsDateTime;
    for (const char* link : {"pg", "pgw"}) {
        SCOPED_TRACE(link);
        const std::string table = std::string("dc_") + link;
        Execute(("create or replace view " + table + " as select * from dc").c_str());
        LinkTable(table.c_str(), "id(L),dt(D),ts(D)", "id", link);
        const int handle = archive_.SqlQuery(
            ("select * from " + table + " where id < 3 order by id").c_str(), "", false);
        ASSERT_GE(handle, 0) << archive_.GetLastError();
        const clsRowSet* result = archive_.GetRowSet(handle);
        ASSERT_EQ(result->GetRowsCount(), 2);
        EXPECT_EQ(result->GetDateFieldByColumn(1, 0, 0).Compare(clsDateTime(2024, 2, 29, 0, 0, 0)),
                  0);
        EXPECT_EQ(
            result->GetDateFieldByColumn(2, 0, 0).Compare(clsDateTime(2024, 2, 29, 10, 30, 15250)),
            0);
        EXPECT_EQ(result->GetDateFieldByColumn(1, 1, 0).Compare(clsDateTime(1999, 12, 31, 0, 0, 0)),
                  0);
        EXPECT_EQ(result->GetDateFieldByColumn(2, 1, 0).Compare(clsDateTime()), 0);
        archive_.SqlClose(handle);
        // A year past 9999.
        EXPECT_EQ(archive_.SqlQuery(("select * from " + table).c_str(), "", false), -1);
        EXPECT_EQ(archive_.GetLastError(),
                  clsString(link) + ": a value of dt is not a date its column holds");
    }
    archive_.SetTextFields("dc_pg", "dt", "id = 2", "03/02/2024");
    EXPECT_EQ(Get("select dt from dc where id = 2"), "2024-02-03") << archive_.GetLastError();
    archive_.SetTextFieldsByPrimaryKey("dc_pgw", "ts", Texts({"2"}), "31/12/2024 23:59:58");
    EXPECT_EQ(Get("select ts from dc where id = 2"), "2024-12-31 23:59:58")
        << archive_.GetLastError();
}

// Wide decimals arrive as the server's text, doubles exact: read whole, range-checked like a
// bound number. numeric 99999999999 once wrapped into an int, numeric 2^64 saturated into an
// unsigned cell, and a double from 2^63 on did not go into one.
// The server keeps no NUL byte in a text: a value or a key holding one is refused before it is
// sent, told with its column, on both drivers, and nothing is written (the value was cut at
// the NUL, and the key "ab\0c" wrote the row "ab"). A char cell takes a character of one
// byte: a text beginning with a character of two bytes is refused and told (the cell kept its
// first byte).
TEST_F(ArchiveOdbcPostgres, WhatACellOrTheServerCannotHoldIsRefusedAndTold) {
    AddUnicodeLink();
    const clsString nul("ab\0c", 4);
    for (const std::string link : {"pg", "pgw"}) {
        SCOPED_TRACE(link);
        const std::string table = "nul_" + link;
        const std::string chars = "chars_" + link;
        Execute(("drop view if exists " + chars).c_str());
        Execute(("drop table if exists " + table).c_str());
        Execute(("create table " + table + "(k text primary key, v text)").c_str());
        Execute(("insert into " + table +
                 " values('ab', 'old'), ('e', '\xc3\xa9t\xc3\xa9'), "
                 "('a', 'a')")
                    .c_str());
        Execute(("create view " + chars + " as select * from " + table).c_str());
        LinkTable(table.c_str(), "k(T),v(T)", "k", link.c_str());
        LinkTable(chars.c_str(), "k(T),v(H)", "k", link.c_str());
        const clsString refused = (link + ": a value of ").c_str();

        archive_.SetTextFieldsByPrimaryKey(table.c_str(), "v", Texts({"ab"}), nul);
        EXPECT_EQ(archive_.GetLastError(), refused + "v holds a NUL byte; nothing is written");
        dorvbase::clsCStrings key;
        key.cAdd(nul, 1);
        archive_.SetTextFieldsByPrimaryKey(table.c_str(), "v", key, "HIT");
        EXPECT_EQ(archive_.GetLastError(), refused + "k holds a NUL byte; nothing is written");
        archive_.SetTextFields(table.c_str(), "v", "k = 'ab'", nul);
        EXPECT_EQ(archive_.GetLastError(), refused + "v holds a NUL byte; nothing is written");
        EXPECT_EQ(Get(("select v from " + table + " where k = 'ab'").c_str()), "old");

        EXPECT_EQ(
            archive_.SqlQuery(("select * from " + chars + " where k = 'e'").c_str(), "", false),
            -1);
        EXPECT_EQ(archive_.GetLastError(),
                  refused + "v begins with a character of more bytes than its column holds");
        const int handle =
            archive_.SqlQuery(("select * from " + chars + " where k = 'a'").c_str(), "", false);
        ASSERT_GE(handle, 0) << archive_.GetLastError();
        EXPECT_EQ(archive_.GetRowSet(handle)->GetCharFieldByName("v", 0, 0), 'a');
        archive_.SqlClose(handle);
    }
}

TEST_F(ArchiveOdbcPostgres, NumbersGoWholeIntoNumberCells) {
    Execute("drop table if exists nums");
    Execute(
        "create table nums(id integer, n numeric(30,0), m numeric(30,2), d double precision, "
        "g bigint, t varchar(40))");
    Execute("create or replace view nums_l as select * from nums");
    Execute("create or replace view nums_u as select * from nums");
    LinkTable("nums_l", "id(L),n(L),m(L),d(L),g(L),t(L)", "");
    LinkTable("nums_u", "id(L),n(U),m(U),d(U),g(U),t(U)", "");
    struct Case {
        const char* table;
        const char* column;
        const char* value;
        const char* expected;  // the cell's text; "fit" or "number": refused, told
    };
    const Case cases[] = {
        {"nums_l", "n", "99999999999", "fit"},
        {"nums_l", "n", "2147483647", "2147483647"},
        {"nums_l", "n", "-2147483648", "-2147483648"},
        {"nums_l", "m", "-12.75", "-12"},
        {"nums_l", "m", "2147483648.00", "fit"},
        {"nums_l", "t", "'99999999999'", "fit"},
        {"nums_l", "t", "'12abc'", "number"},
        {"nums_u", "n", "18446744073709551616", "fit"},
        {"nums_u", "n", "18446744073709551615", "18446744073709551615"},
        {"nums_u", "n", "-1", "fit"},
        {"nums_u", "d", "1.5e19", "15000000000000000000"},
        {"nums_u", "d", "18446744073709549568", "18446744073709549568"},  // the last below 2^64
        {"nums_u", "d", "18446744073709551616", "fit"},
        {"nums_u", "d", "'NaN'", "fit"},
        {"nums_u", "g", "9223372036854775807", "9223372036854775807"},
        {"nums_u", "g", "-1", "fit"},
        {"nums_u", "t", "'18446744073709551616'", "fit"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.column + " " + c.value);
        ++id;
        Execute(("insert into nums(id, " + std::string(c.column) + ") values(" +
                 std::to_string(id) + ", " + c.value + ")")
                    .c_str());
        const std::string statement = "select " + std::string(c.column) + " from " + c.table +
                                      " where id = " + std::to_string(id);
        const int handle = archive_.SqlQuery(statement.c_str(), "", false);
        const std::string expected = c.expected;
        if (expected == "fit" || expected == "number") {
            EXPECT_EQ(handle, -1);
            EXPECT_EQ(archive_.GetLastError(),
                      clsString("pg: a value of ") + c.column +
                          (expected == "fit" ? " does not fit its column" : " is not a number"));
            continue;
        }
        ASSERT_GE(handle, 0) << archive_.GetLastError();
        ASSERT_EQ(archive_.GetRowSet(handle)->GetRowsCount(), 1);
        EXPECT_EQ(archive_.GetRowSet(handle)->GetTextFieldByColumn(0, 0, 0), clsString(c.expected));
        archive_.SqlClose(handle);
    }
}

// A restart while the link is idle, after a select: a keyed write, and every statement after
// it, tells the driver's reason (once "ext: uncknow error"), on both drivers; the link is
// not connected.
TEST_F(ArchiveOdbcPostgres, AfterAnIdleRestartAKeyedWriteTellsTheDriversReason) {
    AddUnicodeLink();
    Execute("drop table if exists items_w");
    Execute("create table items_w as select * from items");
    LinkTable("items_w", "id(L),name(T),price(F)", "id", "pgw");
    for (const char* table : {"items", "items_w"}) {
        const int handle =
            archive_.SqlQuery(("select * from " + std::string(table)).c_str(), "", false);
        ASSERT_GE(handle, 0) << archive_.GetLastError();
        archive_.SqlClose(handle);
    }
    ASSERT_TRUE(const_cast<PostgresServer*>(server_)->Restart());
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler driverLeak;  // the driver keeps a block of the lost connection
#endif
    for (const char* table : {"items", "items_w"}) {
        SCOPED_TRACE(table);
        const clsString link = std::string(table) == "items" ? "pg: " : "pgw: ";
        const auto told = [&] {
            const clsString error = archive_.GetLastError();
            EXPECT_EQ(error.xLeft(link.Length()), link);
            EXPECT_TRUE(error.Contains("connection")) << error;
            EXPECT_FALSE(error.Contains("uncknow")) << error;
        };
        archive_.SetTextFieldsByPrimaryKey(table, "name", Texts({"2"}), "deux");
        told();
        EXPECT_FALSE(archive_.GetOdbcDB(link.xLeft(link.Length() - 2))->GetConnected());
        archive_.SetTextFieldsByPrimaryKey(table, "name", Texts({"2"}), "deux");
        told();
        EXPECT_EQ(archive_.SqlQuery(("select * from " + std::string(table)).c_str(), "", false),
                  -1);
        told();
    }
}

// A restart closes every session: the writes after it are lost, as they must be, and each
// tells the driver's reason (once "pg: " and nothing). Reading a link with GetOdbcDB leaves
// the last error as it was.
TEST_F(ArchiveOdbcPostgres, AfterARestartEveryFailedWriteTellsWhy) {
    ASSERT_TRUE(const_cast<PostgresServer*>(server_)->Restart());
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan::ScopedDisabler driverLeak;  // the driver keeps a block of the lost connection
#endif
        for (const char* name : {"deux", "trois"}) {
            SCOPED_TRACE(name);
            archive_.SetTextFieldsByPrimaryKey("items", "name", Texts({"2"}), name);
            const clsString error = archive_.GetLastError();
            EXPECT_EQ(error.xLeft(4), clsString("pg: "));
            EXPECT_GT(error.Length(), 10) << error;
            EXPECT_FALSE(archive_.GetOdbcDB("pg")->GetConnected());
        }
        const clsString error = archive_.GetLastError();
        EXPECT_NE(archive_.GetOdbcDB("pg"), nullptr);
        EXPECT_EQ(archive_.GetOdbcDB("nowhere"), nullptr);
        EXPECT_EQ(archive_.GetLastError(), error);
    }
    db_.Disconnect();
    ASSERT_TRUE(db_.Connect("PostgreSQL ANSI", "127.0.0.1",
                            ("Port=" + std::to_string(server_->Port()) + ";").c_str(), "",
                            PostgresServer::kUser, PostgresServer::kPassword, "postgres"));
    EXPECT_EQ(Get("select name from items where id = 2"), "ink");
    // Linked again, the write reaches the server.
    ASSERT_TRUE(archive_.LinkODBC());
    archive_.SetTextFieldsByPrimaryKey("items", "name", Texts({"2"}), "deux");
    EXPECT_EQ(Get("select name from items where id = 2"), "deux") << archive_.GetLastError();
}

}  // namespace
