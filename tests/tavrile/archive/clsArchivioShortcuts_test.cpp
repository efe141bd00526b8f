// Tests of the archive's shortcuts: one-shot statements and one-value queries, bulk column
// updates (the key values of a primary-key update that could select other rows), statistics,
// foreign tables and the XML description of the tables.
#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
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

std::string Column(const clsRowSet& table, int col) {
    std::string out;
    for (int row = 0; row < table.GetRowsCount(); ++row)
        out += std::string(table.GetTextFieldByColumn(col, row, -1).c_str()) + ";";
    return out;
}

// A list of the given texts.
struct Texts : clsCStrings {
    Texts(std::initializer_list<const char*> texts) {
        for (const char* text : texts) cAdd(text, 1);
    }
};

}  // namespace

TEST(clsArchivioShortcuts, QueriesOfOneValue) {
    clsArchivio archive;
    EXPECT_EQ(archive.QueryInt("select Code from ZSYSFOLDERS where Name='Tables'", 7, false), 1);
    EXPECT_EQ(archive.QueryInt("select Code from ZSYSFOLDERS where Name='None'", 7, false), 0);
    EXPECT_EQ(archive.QueryInt("select Code from NoSuchTable", 7, false), 7);

    clsRowSet* q = MakeTable(archive, "Q", "V(L),D(F),S(T)", "", {{"5", "1.5", "old"}});
    EXPECT_EQ(archive.QueryInt("select V from Q", 9, true), 5);
    EXPECT_EQ(q->GetIntFieldByColumn(0, 0, -1), 9);
    EXPECT_EQ(archive.QueryDouble("select D from Q", 2.5, true), 1.5);
    EXPECT_EQ(q->GetDoubleFieldByColumn(1, 0, -1), 2.5);
    EXPECT_EQ(archive.QueryStr("select S from Q", "new", true), "old");
    EXPECT_EQ(q->GetTextFieldByColumn(2, 0, -1), "new");
    EXPECT_EQ(archive.QueryDouble("select D from NoSuchTable", 2.5, false), 2.5);
    EXPECT_EQ(archive.QueryStr("select S from Q where V=0", "x", false), "");
}

// A partial save clears the modified flag, so each statement's own marking shows.
using ArchivioShortcutsFileTest = TempFolderTest;

TEST_F(ArchivioShortcutsFileTest, StatementsRunAndClosedInOneCall) {
    clsArchivio archive;
    MakeTable(archive, "Q", "V(L)", "", {{"1"}, {"2"}, {"3"}});
    const std::string path = Path("q.kzo");
    const auto unmark = [&] {
        ASSERT_EQ(archive.SaveToKzo(path.c_str(), 0, clsArchivio::kDefaultTableCode, false, false,
                                    true, ""),
                  1);
        ASSERT_FALSE(archive.IsModified());
    };
    unmark();
    EXPECT_EQ(archive.SqlExecuteCount("select * from Q where V=9"), 0);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.SqlExecuteCount("select * from Q where V>1"), 2);
    EXPECT_EQ(archive.SqlExecuteCount("select * from NoSuchTable"), -2);
    unmark();
    EXPECT_EQ(archive.SqlExecute("select * from NoSuchTable"), 0);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.SqlExecute("select * from Q"), 1);
    const int open = archive.GetCurrentUser()->GetOpenHandles().Count();
    EXPECT_EQ(archive.SqlExecute("select * from Q"), 1);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), open);  // closed again
}

TEST(clsArchivioShortcuts, BulkUpdatesThroughAWhereClause) {
    clsArchivio archive;
    clsRowSet* t = MakeTable(archive, "P", "Id(L),City(T),N(L)", "",
                             {{"1", "Rome", "0"}, {"2", "Oslo", "0"}, {"3", "Rome", "0"}});
    archive.SetIntFields("P", "N", "City='Rome'", 4);
    EXPECT_EQ(Column(*t, 2), "4;0;4;");
    archive.SetTextFields("P", "City", "Id=2", "Bergen");
    EXPECT_EQ(Column(*t, 1), "Rome;Bergen;Rome;");
}

TEST(clsArchivioShortcuts, PrimaryKeyUpdatesTakeOnlySafeKeyValues) {
    clsArchivio archive;
    clsRowSet* numeric = MakeTable(archive, "K", "Id(L),Name(T)", "Id", {{"1", "a"}, {"2", "b"}});
    clsRowSet* text =
        MakeTable(archive, "KT", "Code(T),Name(T)", " Code ,", {{"o'k", "a"}, {"x", "b"}});
    clsRowSet* none = MakeTable(archive, "KN", "Id(L),Name(T)", "", {{"1", "a"}});

    archive.SetTextFieldsByPrimaryKey("K", "Name", Texts({"2"}), "B");
    EXPECT_EQ(Column(*numeric, 1), "a;B;");
    // Pasted, "1 or 1=1" would select every row: it is no number, so nothing is updated.
    archive.SetTextFieldsByPrimaryKey("K", "Name", Texts({"1 or 1=1"}), "X");
    archive.SetTextFieldsByPrimaryKey("K", "Name", Texts({}), "X");
    EXPECT_EQ(Column(*numeric, 1), "a;B;");

    // A text key is quoted, its inner quote doubled.
    archive.SetTextFieldsByPrimaryKey("KT", "Name", Texts({"o'k"}), "A");
    archive.SetTextFieldsByPrimaryKey("KT", "Name", Texts({"x' or 'a'='a"}), "X");
    EXPECT_EQ(Column(*text, 1), "A;b;");

    archive.SetTextFieldsByPrimaryKey("KN", "Name", Texts({"1"}), "X");  // no key fields
    archive.SetTextFieldsByPrimaryKey("Nope", "Name", Texts({"1"}), "X");
    EXPECT_EQ(Column(*none, 1), "a;");
}

// A key value that is not exactly one value of its column's type names no row: it used to
// be printed with ten decimals, then read in the column's type, and so named a row it is not.
TEST(clsArchivioShortcuts, PrimaryKeyUpdatesTakeOnlyExactKeys) {
    struct Case {
        const char* fields;  // the key column Id, then Name
        const char* first;   // the key of row 0 (row 1's key is given)
        const char* second;
        const char* key;
        const char* names;  // Name afterwards: row 0, row 1
    };
    const Case cases[] = {
        {"Id(L),Name(T)", "1", "2", "2.5", "a;b;"},
        {"Id(L),Name(T)", "1", "2", "1.00000000001", "a;b;"},
        {"Id(L),Name(T)", "1", "2", "2.0", "a;HIT;"},
        {"Id(L),Name(T)", "1", "2", "4294967298", "a;b;"},  // 2 once wrapped
        {"Id(L),Name(T)", "1", "-2", "-2", "a;HIT;"},
        {"Id(I),Name(T)", "1", "2", "65538", "a;b;"},
        {"Id(U),Name(T)", "1", "18446744073709551615", "-1", "a;b;"},
        {"Id(U),Name(T)", "1", "18446744073709551615", "18446744073709551615", "a;HIT;"},
        {"Id(B),Name(T)", "0", "1", "2", "a;b;"},
        {"Id(F),Name(T)", "1", "1.00000000001", "1.00000000001", "a;HIT;"},
        {"Id(F),Name(T)", "1", "1.00000000001", "1", "HIT;b;"},
        {"Id(F),Name(T)", "0", "0.000000000001", "0.000000000001", "a;HIT;"},
        {"Id(S),Name(T)", "1", "2.5", "1.00000001", "HIT;b;"},  // the float 1, as the cell reads it
        {"Id(S),Name(T)", "1", "2.5", "2.5", "a;HIT;"},
        {"Id(C),Name(T)", "1", "2", "1.001", "a;b;"},
        {"Id(C),Name(T)", "1", "2", "2.00", "a;HIT;"},
        // Keys are read by the one number reader, exactly.
        {"Id(L),Name(T)", "1", "2000", "2e3", "a;HIT;"},
        {"Id(L),Name(T)", "1", "31", "0x1F", "a;HIT;"},
        {"Id(L),Name(T)", "1", "5", "+5", "a;HIT;"},
        {"Id(L),Name(T)", "1", "2", "2e", "a;b;"},
        {"Id(L),Name(T)", "1", "2", "1e+-3", "a;b;"},
        {"Id(U),Name(T)", "1", "10000000000000000000", "1e19", "a;HIT;"},
        {"Id(U),Name(T)", "1", "2", "-1e3", "a;b;"},
        {"Id(F),Name(T)", "1", "1500", "1.5e3", "a;HIT;"},
        {"Id(F),Name(T)", "1", "2", "1e400", "a;b;"},
        {"Id(C),Name(T)", "1", "12345678.12", "1234567812e-2", "a;HIT;"},
        {"Id(C),Name(T)", "1", "92233720368547758.07", "92233720368547758.07", "a;HIT;"},
        {"Id(D),Name(T)", "01/02/2024", "02/02/2024", "02/02/2024", "a;HIT;"},
        {"Id(D),Name(T)", "01/02/2024", "02/02/2024", "31/02/2024", "a;b;"},
        {"Id(D),Name(T)", "01/02/2024", "02/02/2024", "1 or 1=1", "a;b;"},
        // A char key is its one character (once read as a number, and refused).
        {"Id(H),Name(T)", "a", "b", "b", "a;HIT;"},
        {"Id(H),Name(T)", "a", "'", "'", "a;HIT;"},
        {"Id(H),Name(T)", "a", "b", "ab", "a;b;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " key " + c.key);
        clsArchivio archive;
        clsRowSet* t = MakeTable(archive, "L", c.fields, "Id", {{c.first, "a"}, {c.second, "b"}});
        archive.SetTextFieldsByPrimaryKey("L", "Name", Texts({c.key}), "HIT");
        EXPECT_EQ(Column(*t, 1), c.names);
    }
}

// A float key written as the cell shows it was refused whenever the float nearest differed from
// the double nearest, that is for every decimal that is no binary fraction: "0.1" was "not
// exactly one value of the key id" and wrote nothing. A float key is the float its text gives,
// as the cell reads the text; a text that gives no finite float is refused.
TEST(clsArchivioShortcuts, AFloatKeyIsTheFloatItsTextGives) {
    struct Case {
        const char* key;
        const char* names;  // Name afterwards; unchanged: refused and told
    };
    const Case cases[] = {
        {"0.1", "HIT;b;c;d;e;f;"},
        {"3.14", "a;HIT;c;d;e;f;"},
        {"0.5", "a;b;HIT;d;e;f;"},
        {"0.1000000015", "HIT;b;c;d;e;f;"},  // the cell's text of 0.1
        {" 3.1400001 ", "a;HIT;c;d;e;f;"},
        {"1e-45", "a;b;c;HIT;e;f;"},  // the least float
        {"3.4028235e38", "a;b;c;d;HIT;f;"},
        {"340282346638528859811704183484516925440", "a;b;c;d;HIT;f;"},
        {"-0", "a;b;c;d;e;HIT;"},
        {"0", "a;b;c;d;e;HIT;"},
        {"3.5e38", nullptr},  // no finite float
        {"nan", nullptr},
        {"0.1x", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        clsArchivio archive;
        clsRowSet* t = MakeTable(archive, "F", "id(S),Name(T)", "id",
                                 {{"0.1", "a"},
                                  {"3.14", "b"},
                                  {"0.5", "c"},
                                  {"1.4e-45", "d"},
                                  {"3.4028235e38", "e"},
                                  {"0", "f"}});
        archive.SetTextFieldsByPrimaryKey("F", "Name", Texts({c.key}), "HIT");
        if (c.names) {
            EXPECT_EQ(Column(*t, 1), c.names) << archive.GetLastError();
        } else {
            EXPECT_EQ(Column(*t, 1), "a;b;c;d;e;f;");
            EXPECT_EQ(archive.GetLastError(),
                      clsString("F: '") + c.key + "' is not exactly one value of the key id");
        }
    }
}

// One value per key field: with fewer, the missing one once read as "" and named the row
// whose key holds "". Each refusal changes nothing and tells why.
TEST(clsArchivioShortcuts, PrimaryKeyUpdatesTakeOneValuePerKeyField) {
    clsArchivio archive;
    clsRowSet* t =
        MakeTable(archive, "CC", "A(L),B(T),V(T)", "A,B", {{"1", "", "-"}, {"1", "x", "-"}});
    MakeTable(archive, "KN", "Id(L),Name(T)", "", {{"1", "a"}});
    struct Case {
        const char* table;
        Texts keys;
        const char* told;  // in GetLastError; null: the write is made
    };
    const Case cases[] = {
        {"CC", Texts({"1"}), "CC: 1 key values for 2 key fields"},
        {"CC", Texts({"1", "x", "y"}), "CC: 3 key values for 2 key fields"},
        {"CC", Texts({}), "CC: 0 key values for 2 key fields"},
        {"CC", Texts({"1.5", "x"}), "CC: '1.5' is not exactly one value of the key A"},
        {"KN", Texts({"1"}), "KN: the table has no key fields"},
        {"Nope", Texts({"1"}), "Nope: no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        archive.SetTextFieldsByPrimaryKey(c.table, "V", c.keys, "HIT");
        EXPECT_EQ(archive.GetLastError(), clsString(c.told));
        EXPECT_EQ(Column(*t, 2), "-;-;");
    }
    archive.SetTextFieldsByPrimaryKey("CC", "V", Texts({"1", ""}), "HIT");
    EXPECT_EQ(Column(*t, 2), "HIT;-;");
}

TEST(clsArchivioShortcuts, QueriesBuiltByARowSetOperation) {
    clsArchivio archive;
    MakeTable(archive, "A", "Id(L),City(T)", "", {{"1", "Rome"}, {"2", "Oslo"}});
    MakeTable(archive, "B", "Id(L),City(T)", "", {{"3", "Rome"}, {"4", "Bergen"}, {"5", "Oslo"}});
    MakeTable(archive, "P", "City(T),Amount(L)", "",
              {{"Rome", "10"}, {"Rome", "5"}, {"Oslo", "7"}});

    const int merged = archive.SqlMerge("M", "A,B");
    ASSERT_GE(merged, 0);
    EXPECT_EQ(archive.SqlRowCount(merged), 5);
    EXPECT_EQ(archive.GetRowSet("M"), archive.GetRowSet(merged));  // found by its name

    const int sum = archive.SqlSum("S", "P", "Amount", "City");
    ASSERT_GE(sum, 0);
    std::string groups;
    for (archive.SqlFirst(sum); !archive.SqlEof(sum); archive.SqlNext(sum))
        groups += std::string(archive.SqlGetTextFieldByName(sum, "City", -1).c_str()) + " " +
                  std::to_string(archive.SqlGetIntFieldByName(sum, "Amount", -1)) + ";";
    EXPECT_EQ(groups, "Oslo 7;Rome 15;");

    const int joined = archive.SqlJoin("J", clsRowSet::jInner, "*", "Id", "Id", "B");
    ASSERT_GE(joined, 0);
    archive.SqlClose(joined);

    // A failed operation closes the handle it opened: the next query takes the same one.
    const int next = archive.SqlQuery("", "", false);
    archive.SqlClose(next);
    EXPECT_EQ(archive.SqlMerge("X", "A,Nowhere"), -1);
    EXPECT_EQ(archive.GetRowSet("X"), nullptr);
    EXPECT_EQ(archive.SqlQuery("", "", false), next);
}

TEST(clsArchivioShortcuts, ReloadFromMasterSources) {
    clsArchivio archive;
    MakeTable(archive, "D", "Id(L),Master(L)", "", {{"1", "7"}, {"2", "8"}, {"3", "7"}});
    const int handle = archive.SqlQuery("select * from D", "", false);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(archive.SqlReloadFromMasterSources(handle, "select * from D", "Master=7"), 2);
    EXPECT_EQ(archive.SqlRowCount(handle), 2);

    // A bad handle runs the reload on an empty statement, closed again at once.
    const int open = archive.GetCurrentUser()->GetOpenHandles().Count();
    EXPECT_EQ(archive.SqlReloadFromMasterSources(-1, "select * from D", "Master=8"), 1);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), open);
    EXPECT_EQ(archive.SqlReloadFromMasterSources(-1, "no statement", ""), -1);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), open);
}

TEST(clsArchivioShortcuts, SearchOverEveryTable) {
    clsArchivio archive;
    clsRowSet* a = MakeTable(archive, "SA", "Name(T)", "", {{"ab"}, {"zz"}, {"ab"}});
    MakeTable(archive, "SB", "Name(T)", "", {{"cd"}});
    clsRowSet* c = MakeTable(archive, "SC", "Other(L),Name(T)", "", {{"1", "zz"}, {"2", "ab"}});
    dorvbase::clsStrings values;
    values.AddString("ab");
    dorvbase::clsStrings tables;
    tables.AddString("earlier", "earlier", false, false);  // entries already there count
    dorvbase::clsCInts rows;
    EXPECT_EQ(archive.SearchTablesByValues("Name", values, tables, rows, dorvbase::scEqual), 3);
    EXPECT_EQ(tables.GetText(",", true, false, 0, -1), "earlier,SA,SC");
    EXPECT_EQ(tables.GetKeyAsString(2), "SC");
    ASSERT_EQ(rows.Count(), 4);  // count, id, count, id
    EXPECT_EQ(*rows.GetItem(0), 1);
    EXPECT_EQ(static_cast<unsigned int>(*rows.GetItem(1)), a->GetRowIdObj(0));
    EXPECT_EQ(*rows.GetItem(2), 1);
    EXPECT_EQ(static_cast<unsigned int>(*rows.GetItem(3)), c->GetRowIdObj(1));
}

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
    const char* types[] = {"string",  "string",  "string",  "string",  "currency", "datetime",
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
