// Tests of the archive: its two users with their system variables, the tables it owns and finds
// by name or handle, the object ids, the log of formulas with its 101-line file, and the answers
// of the handle facade without a query engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempFolder.h"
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

TEST(clsArchivio, HandleFacadeAnswersAsForBadHandles) {
    clsArchivio archive;
    EXPECT_EQ(archive.SqlQuery("select * from ZSYSVARS", "", false), -1);
    for (int handle : {-1, 0, 5}) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(archive.SqlClose(handle), 0);
        EXPECT_EQ(archive.SqlNext(handle), -1);
        EXPECT_TRUE(archive.SqlEof(handle));
        EXPECT_EQ(archive.SqlGetTextFieldByName(handle, "Name", -1), "");
        EXPECT_EQ(archive.SqlGetTextFieldByColumn(handle, 0, -1), "");
    }
    EXPECT_EQ(archive.LoadSysVars(), 1);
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
    std::string expected;
    for (int i = 5; i <= 105; ++i) expected += std::to_string(i) + "*2\r\n";
    EXPECT_EQ(Read(clsArchivio::kLogFile), expected);
    EXPECT_EQ(archive.GetLog().Count(), 101);

    // The main user's formulas go to the same log; failing ones too.
    archive.GetMainUser()->RisolviStringa("nosuch", false, false);
    EXPECT_EQ(std::string(*archive.GetLog().GetItem(100)), "nosuch");
    EXPECT_EQ(archive.GetLog().Count(), 101);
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
    ASSERT_EQ(Create(archive, "A"), 1);
    ASSERT_EQ(Create(archive, "B"), 1);
    EXPECT_EQ(archive.GetRowSet(0), archive.GetRowSet("A"));
    EXPECT_EQ(archive.GetRowSet(1), archive.GetRowSet("B"));
    EXPECT_EQ(archive.GetRowSet(2), nullptr);
    EXPECT_EQ(archive.GetRowSet(-1), nullptr);

    // A name already listed keeps its table; the new row set still gets a handle.
    auto* result = new tavrile::clsRowSet(&archive, nullptr);
    EXPECT_EQ(archive.AddNamedRowSet("a", result, false), 2);
    EXPECT_EQ(archive.GetRowSet(2), result);
    EXPECT_EQ(archive.GetRowSet("A"), archive.GetRowSet(0));
    EXPECT_EQ(archive.AddNamedRowSet("Z", nullptr, false), -1);
    EXPECT_EQ(archive.GetRowSet(3), nullptr);
}

TEST(clsArchivio, CreateFromTableInfoRefusesDuplicatesAndBadDefinitions) {
    clsArchivio archive;
    clsArchivio owner;
    ASSERT_EQ(Create(archive, "T", &owner), 1);
    tavrile::clsRowSet* table = archive.GetRowSet("T");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetOwnerArchive(), &owner);
    EXPECT_EQ(owner.GetRowSet("T"), table);  // listed in the owner's main index too
    EXPECT_EQ(owner.GetRowSet(0), nullptr);  // but held by this archive's handles

    EXPECT_EQ(Create(archive, "t"), 0);
    EXPECT_EQ(archive.GetRowSet(1), nullptr);

    tavrile::clsTableInfo broken("X", "A(L)", "", "", "");
    broken.fieldTypes = "LL";
    EXPECT_EQ(archive.CreateFromTableInfo(broken, nullptr), 0);
    EXPECT_EQ(archive.GetRowSet("X"), nullptr);
    EXPECT_EQ(archive.GetRowSet(1), nullptr);
}

TEST(clsArchivio, ObjectIdsOnlyGrow) {
    clsArchivio archive;
    const unsigned int first = archive.GetNewIdObj();
    EXPECT_GE(first, 2u);  // the counter starts at 1; construction may have drawn ids
    EXPECT_EQ(archive.GetNewIdObj(), first + 1);
    EXPECT_EQ(archive.UpdateIdObj(1000), 1);
    EXPECT_EQ(archive.GetNewIdObj(), 1001u);
    EXPECT_EQ(archive.UpdateIdObj(1001), 0);
    EXPECT_EQ(archive.UpdateIdObj(5), 0);
    EXPECT_EQ(archive.GetNewIdObj(), 1002u);
}
