// Tests of the archive's shortcuts: one-shot statements and one-value queries, bulk column
// updates (the key values of a primary-key update that could select other rows), statistics,
// foreign tables and the XML description of the tables.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsCStrings;
using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

// A new table of the archive with the given inline columns and key fields, filled with rows
// of texts ("" leaves a cell as it is), one text per column.
clsRowSet* MakeTable(clsArchivio& archive, const char* name, const char* fields,
                     const char* keyFields, std::initializer_list<std::vector<const char*>> rows) {
    EXPECT_EQ(archive.CreateFromTableInfo(clsTableInfo(name, fields, keyFields, "", ""), &archive),
              1);
    clsRowSet* table = archive.GetRowSet(name);
    for (const auto& row : rows) {
        table->NewLocalDataRow();
        for (int col = 0; col < static_cast<int>(row.size()); ++col)
            if (*row[col]) table->SetTextFieldByColumn(col, row[col], -3, -1);
    }
    return table;
}

}  // namespace

TEST(clsArchivioShortcuts, StatisticsAndForeignTables) {
    clsArchivio archive;
    const int tables = archive.GetStatistic(0);
    const int rows = archive.GetStatistic(1);
    MakeTable(archive, "S", "V(L)", "", {{"1"}, {"2"}});
    EXPECT_EQ(archive.GetStatistic(0), tables + 1);
    EXPECT_EQ(archive.GetStatistic(1), rows + 2);
    EXPECT_EQ(archive.GetStatistic(2), 0);

    clsArchivio other;
    clsRowSet own(&archive, &archive);
    clsRowSet foreign(&archive, &other);
    clsRowSet result(&archive, nullptr);
    EXPECT_FALSE(archive.ExternalTable(&own));
    EXPECT_TRUE(archive.ExternalTable(&foreign));
    EXPECT_FALSE(archive.ExternalTable(&result));
    EXPECT_FALSE(archive.ExternalTable(nullptr));
}

TEST(clsArchivioShortcuts, StructureListsEveryTableWithItsFields) {
    clsArchivio archive;
    const int systemTables = archive.GetStatistic(0);
    const clsTableInfo info(nullptr, "Z", "F,B,H,T,C,D,N,S,I,L,U,A", "=BHTCDFSILUt", "", "", "",
                            false, nullptr, 2, -1, 0, false, "", "", false, "", "", "", "");
    ASSERT_EQ(archive.CreateFromTableInfo(info, &archive), 1);
    dorvbase::clsXML xml(dorvbase::clsXML::xmlDocument, nullptr);
    EXPECT_EQ(archive.GetStructure(xml), 1);
    dorvbase::clsXMLCollection tables;
    EXPECT_EQ(xml.GetItemsByTag("table", tables, dorvbase::scEqual), systemTables + 1);
    dorvbase::clsXML* z = xml.GetItemByParameter("id", "Z");
    ASSERT_NE(z, nullptr);
    dorvbase::clsXMLCollection fields;
    ASSERT_EQ(z->GetItemsByPathTag("fields", "field", fields, dorvbase::scEqual), 12);
    const char* types[] = {"string", "string",  "string",   "string",  "currency", "datetime",
                           "numeric", "numeric", "integer", "integer", "integer",  ""};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i]->GetParameter("type", false), types[i]);
    }
    EXPECT_EQ(fields[11]->GetParameter("id", false), "A");
}

TEST(clsArchivioShortcuts, StructureOfAFreshArchive) {
    clsArchivio archive;
    dorvbase::clsXML xml(dorvbase::clsXML::xmlDocument, nullptr);
    archive.GetStructure(xml);
    dorvbase::clsXMLCollection tables;
    EXPECT_EQ(xml.GetItemsByTag("table", tables, dorvbase::scEqual), 19);
    // Some system column is an array: its type is empty.
    dorvbase::clsXMLCollection fields;
    xml.GetItemsByTag("field", fields, dorvbase::scEqual);
    int arrays = 0;
    for (int i = 0; i < fields.Count(); ++i)
        if (fields[i]->GetParameter("type", false).IsEmpty()) ++arrays;
    EXPECT_GT(arrays, 0);
}
