// Tests of duplicating and listing the records of a table selected by an int field, and of
// the lookup lines printed for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CoutCapture.h"
#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

// Items: Id (autoincrement), Grp, Name, Flag; rows (1, 1, a), (2, 1, b), (3, 2, c).
class Records : public ::testing::Test {
protected:
    void SetUp() override {
        // Grp is looked up as Groups.Id showing Title, and Flag is a value list of '0' and '1';
        // DuplicateRecordWithChilds prints only the first kind.
        tavrile::clsTableInfo info("Items", "Id(+),Grp(L),Name(T),Flag(L)", "Id", "",
                                   "Grp=Groups.Id:Title,Flag=|'0':'no'|'1':'yes'");
        ASSERT_EQ(archive_.CreateFromTableInfo(info, nullptr), 1);
        ASSERT_EQ(archive_.CreateFromTableInfo(
                      tavrile::clsTableInfo("Groups", "Id(L),Title(T)", "Id", "", ""), nullptr),
                  1);
        items_ = archive_.GetRowSet("Items");
        // Each NewLocalDataRow makes a current row that the two setters fill through kCurrentRow;
        // the rows get Ids 1, 2 and 3, and Flag, never set, reads back as "0".
        for (const auto& [group, name] : {std::pair{1, "a"}, {1, "b"}, {2, "c"}}) {
            items_->NewLocalDataRow();
            items_->SetIntFieldByName("Grp", group, clsRowSet::kCurrentRow, -1);
            items_->SetTextFieldByName("Name", name, clsRowSet::kCurrentRow, -1);
        }
    }

    // Each row as "Id/Grp/Name/Flag".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int r = 0; r < items_->GetRowsCount(); ++r) {
            std::string row;
            for (const char* field : {"Id", "Grp", "Name", "Flag"})
                row += std::string(items_->GetTextFieldByName(field, r, -1).c_str()) + "/";
            rows.push_back(row);
        }
        return rows;
    }

    static std::vector<int> Ints(const dorvbase::clsCInts& ints) {
        std::vector<int> out;
        for (int i = 0; i < ints.Count(); ++i) out.push_back(*ints.GetItem(i));
        return out;
    }

    clsArchivio archive_;
    clsRowSet* items_ = nullptr;
};

}  // namespace

// Each call empties ids before collecting, so a call that matches nothing leaves it empty.
TEST_F(Records, DuplicateRecordsCopiesEachSelectedRowOnce) {
    dorvbase::clsCInts ids;
    ids.cAdd(99, 1);
    EXPECT_EQ(archive_.DuplicateRecords("Items", "Grp", 7, 7, "Id", ids, "", 0, false), 0);
    EXPECT_EQ(ids.Count(), 0);  // emptied though nothing matched

    // Same value: the copies keep it.
    EXPECT_EQ(archive_.DuplicateRecords("Items", "Grp", 1, 1, "Id", ids, "", 0, false), 2);
    // The copies take the next autoincrement keys, 4 and 5, in the table order of the rows they
    // copy.
    EXPECT_EQ(Ints(ids), (std::vector<int>{4, 5}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1/1/a/0/", "2/1/b/0/", "3/2/c/0/", "4/1/a/0/",
                                                "5/1/b/0/"}));

    // Another value and a flag: only the copies change.
    EXPECT_EQ(archive_.DuplicateRecords("Items", "Grp", 2, 8, "Id", ids, "Flag", 1, false), 1);
    EXPECT_EQ(Ints(ids), (std::vector<int>{6}));
    EXPECT_EQ(Rows().back(), "6/8/c/1/");
    EXPECT_EQ(Rows()[2], "3/2/c/0/");

    // An unknown id field collects 0; a failed selection collects nothing.
    EXPECT_EQ(archive_.DuplicateRecords("Items", "Grp", 8, 8, "Nosuch", ids, "", 0, true), 1);
    EXPECT_EQ(Ints(ids), (std::vector<int>{0}));
    // An unknown table gives 0 and still empties ids.
    EXPECT_EQ(archive_.DuplicateRecords("Nosuch", "Grp", 1, 1, "Id", ids, "", 0, false), 0);
    EXPECT_EQ(ids.Count(), 0);
}

TEST_F(Records, DuplicateRecordGivesTheCopysKey) {
    // The result is the copy's autoincrement key, 4. A key with no row gives -1 and adds nothing.
    EXPECT_EQ(archive_.DuplicateRecord("Items", "Id", 3, "", 0, false), 4);
    EXPECT_EQ(Rows().back(), "4/2/c/0/");
    EXPECT_EQ(archive_.DuplicateRecord("Items", "Id", 42, "", 0, false), -1);
}

TEST_F(Records, ListRecordsInTableOrOrderByOrder) {
    dorvbase::clsCInts ids;
    EXPECT_EQ(archive_.ListRecords("Items", "Grp", 1, "Id", ids, ""), 2);
    EXPECT_EQ(Ints(ids), (std::vector<int>{1, 2}));
    // The order text sorts the selected rows, so "Name desc" puts b (Id 2) before a (Id 1). An
    // unknown order field makes the call return 0.
    EXPECT_EQ(archive_.ListRecords("Items", "Grp", 1, "Id", ids, "Name desc"), 2);
    EXPECT_EQ(Ints(ids), (std::vector<int>{2, 1}));
    EXPECT_EQ(archive_.ListRecords("Items", "Grp", 5, "Id", ids, ""), 0);
    EXPECT_EQ(ids.Count(), 0);
    EXPECT_EQ(archive_.ListRecords("Items", "Grp", 1, "Id", ids, "Nosuch"), 0);
}

TEST_F(Records, DuplicateRecordWithChildsPrintsTheLookupsOnly) {
    CoutCapture out;
    // The call returns 0 and only prints. Each of the two Grp 1 rows prints its Grp lookup once,
    // and no row is added.
    EXPECT_EQ(archive_.DuplicateRecordWithChilds("Items", "Grp", 1), 0);
    // Two rows, one lookup each; the value list prints nothing.
    EXPECT_EQ(out.text(),
              "field: Grp\ntable: Groups\nkey: Id\nfield: Grp\ntable: Groups\nkey: Id\n");
    EXPECT_EQ(items_->GetRowsCount(), 3);
    EXPECT_EQ(archive_.DuplicateRecordWithChilds("Groups", "Id", 1), 0);  // no rows, no links
    EXPECT_EQ(archive_.DuplicateRecordWithChilds("Nosuch", "Id", 1), 0);
    // Each lookup block is 11 + 14 + 8 = 33 characters, and 2 × 33 = 66, so the last two calls
    // printed nothing.
    EXPECT_EQ(out.text().size(), 66u);
}
