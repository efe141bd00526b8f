// Tests of the query handles: the handle table's growth and trimming, named queries, the
// users' open handles, reloading and the statement texts behind a handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Queries.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

int OpenCount(clsArchivio& archive, int user) {
    archive.SetUser(user);
    return archive.GetCurrentUser()->GetOpenHandles().Count();
}

// An archive whose table T holds the names a and b.
struct NamesAB : queries::Archive {
    NamesAB() { Table("T", "Id(+),Name(T)", "Name", {"'a'", "'b'"}); }
};

}  // namespace

TEST(clsArchivioHandles, OnlyTheHighestHandlesComeBack) {
    clsArchivio archive;
    archive.ClearArchive();  // no tables, so handles start at 0
    const int level = archive.GetCurrentUser()->GetVariableLevel();
    EXPECT_EQ(archive.SqlQuery("", "", false), 0);  // an empty row set under a handle
    EXPECT_EQ(archive.SqlQuery("", "", false), 1);
    EXPECT_EQ(archive.SqlQuery("", "", false), 2);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), 3);
    EXPECT_EQ(archive.SqlClose(1), 1);
    EXPECT_EQ(archive.SqlQuery("", "", false), 3);  // slot 1 stays empty
    EXPECT_EQ(archive.SqlClose(3), 1);
    EXPECT_EQ(archive.SqlClose(2), 1);
    EXPECT_EQ(archive.SqlQuery("", "", false), 1);  // the empty end slots went
    EXPECT_EQ(archive.SqlClose(1), 1);
    EXPECT_EQ(archive.SqlClose(1), 0);
    for (int bad : {-1, 1, 7}) EXPECT_EQ(archive.SqlClose(bad), 0);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), 1);
    EXPECT_EQ(archive.GetCurrentUser()->GetVariableLevel(), level);

    EXPECT_EQ(archive.SqlQuery("select * from Nowhere", "", false), -1);
    EXPECT_EQ(archive.SqlQuery("", "", false), 1);  // the failed statement left nothing
    EXPECT_EQ(archive.GetCurrentUser()->GetVariableLevel(), level);

    EXPECT_FALSE(archive.SetUser(9));
    EXPECT_EQ(archive.SqlQuery("", "", false), -1);  // no current user
}

TEST(clsArchivioHandles, ANamedQueryIsFoundUntilClosed) {
    NamesAB db;
    clsArchivio& archive = db.archive;
    const int handle = archive.SqlQuery("select Name from T where Name='b'", "Bees", false);
    ASSERT_GE(handle, 0);
    clsRowSet* named = archive.GetRowSet("Bees");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named, archive.GetRowSet(handle));
    EXPECT_EQ(named->GetTableName(), "Bees");
    EXPECT_EQ(queries::Lines(*named), std::vector<std::string>{"b"});
    // A query over the named one reads it as a table.
    EXPECT_EQ(db.Run("select * from Bees"), 1);
    db.result.reset();

    // Closed by another user: the holder's list loses the handle, the name goes.
    EXPECT_EQ(OpenCount(archive, 1), 1);
    EXPECT_EQ(archive.AddUser(), 2);
    EXPECT_EQ(archive.SqlClose(handle), 1);
    EXPECT_EQ(archive.GetRowSet("Bees"), nullptr);
    EXPECT_EQ(OpenCount(archive, 1), 0);
}

// A view of a view once read empty rows, took writes into nothing and answered queries with
// 0 rows once the view under it was closed. It answers as a closed view does, at every depth.
TEST(clsArchivioHandles, AViewOfAClosedViewAnswersAsClosed) {
    NamesAB db;
    clsArchivio& archive = db.archive;
    const int inner = archive.SqlQuery("select * from T where Name='b'", "Bees", false);
    const int outer = archive.SqlQuery("select * from Bees", "Outer", false);
    const int deeper = archive.SqlQuery("select Name from Outer", "Deeper", false);
    const int closed = archive.SqlQuery("select * from T", "Closed", false);
    ASSERT_GE(std::min({inner, outer, deeper, closed}), 0);
    ASSERT_EQ(archive.SqlRowCount(deeper), 1);
    ASSERT_EQ(archive.SqlClose(closed), 1);
    ASSERT_EQ(archive.SqlClose(inner), 1);

    using Ask = std::string (*)(clsArchivio&, int handle);
    struct Case {
        const char* name;
        Ask ask;
    };
    const Case cases[] = {
        {"SqlRowCount", [](clsArchivio& a, int h) { return std::to_string(a.SqlRowCount(h)); }},
        {"SqlFirst", [](clsArchivio& a, int h) { return std::to_string(a.SqlFirst(h)); }},
        {"SqlEof", [](clsArchivio& a, int h) { return std::to_string(a.SqlEof(h)); }},
        {"SqlNext", [](clsArchivio& a, int h) { return std::to_string(a.SqlNext(h)); }},
        {"SqlGetRowIdObj",
         [](clsArchivio& a, int h) { return std::to_string(a.SqlGetRowIdObj(h, 0)); }},
        {"SqlGetTextFieldByName",
         [](clsArchivio& a, int h) { return std::string(a.SqlGetTextFieldByName(h, "Name", 0)); }},
        {"SqlColCount", [](clsArchivio& a, int h) { return std::to_string(a.SqlColCount(h)); }},
        {"SqlGetFieldName",
         [](clsArchivio& a, int h) { return std::string(a.SqlGetFieldName(h, 0)); }},
        {"SqlGetQuery", [](clsArchivio& a, int h) { return std::string(a.SqlGetQuery(h)); }},
        {"SqlReload", [](clsArchivio& a, int h) { return std::to_string(a.SqlReload(h)); }},
        {"SqlNewDataRow",
         [](clsArchivio& a, int h) { return std::to_string(a.SqlNewDataRow(h, false)); }},
        {"SqlDeleteRow",
         [](clsArchivio& a, int h) { return std::to_string(a.SqlDeleteRow(h, 0)); }},
        {"SqlSetTextFieldByName",
         [](clsArchivio& a, int h) {
             a.SqlSetTextFieldByName(h, "Name", "x", 0);
             return std::string(a.SqlGetTextFieldByName(h, "Name", 0));
         }},
        {"GetRowSet",
         [](clsArchivio& a, int h) { return std::to_string(a.GetRowSet(h) != nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.ask(archive, closed);
        for (const int handle : {outer, deeper})
            EXPECT_EQ(c.ask(archive, handle), expected) << handle;
    }
    // Statements over it fail as over the closed view's name.
    for (const char* statement :
         {"select * from %", "select count(*)as n from %", "update % set Name='x'",
          "insert into %(Name)values('x')", "delete from %"}) {
        SCOPED_TRACE(statement);
        const std::string text(statement);
        const std::string at = text.substr(0, text.find('%'));
        const std::string after = text.substr(text.find('%') + 1);
        const int expected = db.Run((at + "Bees" + after).c_str());
        EXPECT_EQ(db.Run((at + "Outer" + after).c_str()), expected);
        EXPECT_EQ(db.Run((at + "Deeper" + after).c_str()), expected);
    }
    EXPECT_EQ(queries::Lines(db.Table("T")), (std::vector<std::string>{"1|a", "2|b"}));
    EXPECT_EQ(archive.SqlClose(outer), 1);  // closed as any other handle
    EXPECT_EQ(archive.SqlClose(deeper), 1);
}

TEST(clsArchivioHandles, ReloadRunsTheSelectAgain) {
    NamesAB db;
    clsArchivio& archive = db.archive;
    const int handle = archive.SqlQuery("select * from T where Name#'a'", "", false);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(archive.SqlGetQuery(handle), "select * from T where Name#'a'");
    EXPECT_EQ(archive.SqlGetQueryWhere(handle), "");
    EXPECT_EQ(archive.GetRowSet(handle)->GetRowsCount(), 1);
    db.Run("insert into T(Name)values('ca')");
    EXPECT_EQ(archive.SqlReload(handle), 2);
    EXPECT_EQ(archive.GetRowSet(handle)->GetCurrentRow(), 0);

    const int capital = archive.SqlQuery("Select * from T", "", false);
    ASSERT_GE(capital, 0);
    archive.GetRowSet(capital)->First();
    EXPECT_EQ(archive.SqlReload(capital), -1);
    EXPECT_EQ(archive.GetRowSet(capital)->GetCurrentRow(), clsRowSet::kBof);
    const int insert = archive.SqlQuery("insert into T(Name)values('d')", "", false);
    EXPECT_EQ(archive.SqlReload(insert), -1);
    for (int bad : {-1, 40}) {
        EXPECT_EQ(archive.SqlReload(bad), -1);
        EXPECT_EQ(archive.SqlGetQuery(bad), "");
        EXPECT_EQ(archive.SqlGetQueryWhere(bad), "");
    }
}

// Runs the test inside its temporary folder, where the archive writes its log.
using HandlesLogTest = WorkingFolderTest;

TEST_F(HandlesLogTest, StatementsAreLoggedWhenAsked) {
    clsArchivio archive;
    archive.SetLogFlags(clsArchivio::kLogStatements);
    archive.SqlQuery("select * from Nowhere", "", false);
    ASSERT_EQ(archive.GetLog().Count(), 1);
    EXPECT_EQ(*archive.GetLog()[0], "select * from Nowhere");
}
