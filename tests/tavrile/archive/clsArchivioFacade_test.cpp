// Tests of the handle facade over a table: navigation and typed access on the current row,
// and the fixed answers of bad handles.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;

TEST(clsArchivioFacade, BadHandlesGetFixedAnswersAndChangeNothing) {
    clsArchivio archive;
    archive.Initialize();
    ASSERT_FALSE(archive.IsModified());
    for (int handle : {-1, clsArchivio::kSystemTableCount, 1000}) {
        SCOPED_TRACE(handle);
        EXPECT_TRUE(archive.SqlBof(handle));
        EXPECT_TRUE(archive.SqlEof(handle));
        EXPECT_EQ(archive.SqlNext(handle), -1);
        EXPECT_EQ(archive.SqlFirst(handle), -1);
        EXPECT_EQ(archive.SqlRowCount(handle), -1);
        EXPECT_EQ(archive.SqlGetCurrentRow(handle), -1);
        EXPECT_EQ(archive.SqlSetCurrentRow(handle, 0), -1);
        EXPECT_EQ(archive.SqlGetTextFieldByName(handle, "Name", -1), "");
        EXPECT_EQ(archive.SqlGetTextFieldByColumn(handle, 0, -1), "");
        EXPECT_EQ(archive.SqlGetIntFieldByName(handle, "Code", -1), 0);
        EXPECT_EQ(archive.SqlGetIntFieldByColumn(handle, 0, -1), 0);
        archive.SqlSetTextFieldByName(handle, "Name", "x", -1);
        archive.SqlSetTextFieldByColumn(handle, 0, "x", -1);
        archive.SqlSetIntFieldByName(handle, "Code", 1, -1);
        archive.SqlSetIntFieldByColumn(handle, 0, 1, -1);
    }
    EXPECT_FALSE(archive.IsModified());
}

TEST(clsArchivioFacade, ForwardsToTheCurrentRowOfTheTable) {
    clsArchivio archive;
    ASSERT_EQ(archive.CreateFromTableInfo(
                  tavrile::clsTableInfo("T", "Id(+),Name(T),Count(L)", "", "", ""), nullptr),
              1);
    const int handle = clsArchivio::kSystemTableCount;
    tavrile::clsRowSet* table = archive.GetRowSet(handle);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(archive.SqlEof(handle));
    EXPECT_EQ(archive.SqlRowCount(handle), 0);
    for (int i = 0; i < 2; ++i) ASSERT_GE(table->GetNewDataRow(false), 0);
    EXPECT_EQ(archive.SqlRowCount(handle), 2);

    EXPECT_EQ(archive.SqlFirst(handle), 0);
    EXPECT_FALSE(archive.SqlBof(handle));
    archive.SqlSetTextFieldByName(handle, "name", "first", -1);
    archive.SqlSetIntFieldByColumn(handle, 2, 11, -1);
    EXPECT_EQ(archive.SqlNext(handle), 1);
    archive.SqlSetTextFieldByColumn(handle, 1, "second", -1);
    archive.SqlSetIntFieldByName(handle, "Count", 22, -1);
    EXPECT_EQ(archive.SqlNext(handle), tavrile::clsRowSet::kEof);
    EXPECT_TRUE(archive.SqlEof(handle));

    EXPECT_EQ(archive.SqlSetCurrentRow(handle, 0), 0);
    EXPECT_EQ(archive.SqlGetCurrentRow(handle), 0);
    EXPECT_EQ(archive.SqlGetTextFieldByColumn(handle, 1, -1), "first");
    EXPECT_EQ(archive.SqlGetIntFieldByName(handle, "COUNT", -1), 11);
    EXPECT_EQ(archive.SqlGetIntFieldByColumn(handle, 0, -1), 1);  // the autoincrement value
    EXPECT_EQ(archive.SqlSetCurrentRow(handle, 1), 1);
    EXPECT_EQ(archive.SqlGetTextFieldByName(handle, "Name", -1), "second");
    EXPECT_EQ(archive.SqlGetIntFieldByColumn(handle, 2, -1), 22);
}

TEST(clsArchivioFacade, SetterOfAMissingFieldMarksTheArchiveModified) {
    clsArchivio archive;
    archive.Initialize();  // the system tables stay behind their handles
    ASSERT_FALSE(archive.IsModified());
    const int rows = archive.SqlRowCount(0);
    archive.SqlSetTextFieldByName(0, "Nosuch", "x", -1);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.SqlRowCount(0), rows);
}
