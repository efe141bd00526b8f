// Tests of the query handles: the handle table's growth and trimming, named queries, the
// users' open handles, reloading and the statement texts behind a handle.
#include <gtest/gtest.h>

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
