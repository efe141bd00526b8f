// Tests of the archive's first form: its two users with their system variables, the log of
// formulas with its 101-line file, and the answers of the handle facade without a query
// engine.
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
class ArchivioLogTest : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        TempFolderTest::TearDown();
    }
    std::filesystem::path previous_;
};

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
