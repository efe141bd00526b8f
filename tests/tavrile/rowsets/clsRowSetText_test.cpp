// Tests of the tab-separated text export and import of row sets: header lines, chosen rows,
// merging by the autoincrement key, cross tables, file and view round trips, and the current
// row's values as a whole.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tavrile::clsRow;
using tavrile::clsRowSet;

namespace {

struct Ints : dorvbase::clsCInts {
    Ints(std::initializer_list<int> values) {
        for (int value : values) cAdd(value, 1);
    }
};

struct Lines : dorvbase::clsCStrings {
    Lines(std::initializer_list<const char*> lines) {
        for (const char* line : lines) cAdd(line, 1);
    }
};

// Every row's column texts joined by "|", rows by ";" (a deleted row is still shown).
std::string Rows(const clsRowSet& set) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot) {
        for (int column = 0; column < set.GetFieldsCount(); ++column) {
            if (column > 0) out += "|";
            out += set.GetTextFieldByColumn(column, slot, 0).c_str();
        }
        out += ";";
    }
    return out;
}

std::string Listed(const dorvbase::clsStrings& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) out += std::string(list.GetString(i)) + "\n";
    return out;
}

void AddNamed(clsRowSet& set, const char* name) {
    set.NewLocalDataRow()->SetTextFieldByColumn(1, name, 0);
}

}  // namespace

TEST(clsRowSetText, SaveToListWritesTheHeaderAndTheChosenRows) {
    tables::Table table("Id(+),Name(T)");
    for (const char* name : {"Ann", "Bob", "Cy"}) AddNamed(table.rowSet, name);
    table.rowSet.GetNewDataRow(true);  // slot 3, temporary
    for (auto format : {clsRow::expTab, clsRow::expSemicolon}) {
        dorvbase::clsStrings out;
        EXPECT_EQ(
            table.rowSet.SaveToList(out, false, format, "\\n", true, Ints{2, 0, 3, 9, -1}, true),
            1);
        const std::string separator = format == clsRow::expTab ? "\t" : ";";
        EXPECT_EQ(Listed(out),
                  "\"Id\"\t\"Name\"\n3" + separator + "\"Cy\"\n1" + separator + "\"Ann\"\n");
    }
    dorvbase::clsStrings all;
    table.rowSet.SaveToList(all, false, clsRow::expTab, "\\n", false, Ints{}, false);
    EXPECT_EQ(all.Count(), 3);  // the temporary row is left out
}

TEST(clsRowSetText, MergeFromListUpdatesOrAddsByTheKey) {
    tables::Table table("Id(+),Name(T)");
    for (const char* name : {"Ann", "Bob", "Cy"}) AddNamed(table.rowSet, name);
    // No statement to run again: -1, with every line merged.
    EXPECT_EQ(table.rowSet.MergeFromList(
                  Lines{"\"Id\"\t'Name'", "2\tBobby", "7\tEve", "", "\tNew", "x\tNoKey"}, false,
                  "\\n", true, false, false),
              -1);
    EXPECT_EQ(Rows(table.rowSet), "1|Ann;2|Bobby;3|Cy;7|Eve;8|New;9|NoKey;");
    EXPECT_EQ(table.rowSet.GetCurrentRow(), clsRowSet::kBof);
    // Without header by position; with clear the table starts empty.
    EXPECT_EQ(
        table.rowSet.MergeFromList(Lines{"4\tDan", "4\tDave"}, false, "\\n", false, true, false),
        -1);
    EXPECT_EQ(Rows(table.rowSet), "4|Dave;");
    // A header name that is no column drops its fields.
    table.rowSet.MergeFromList(Lines{"Nosuch\tId", "x\t4"}, false, "\\n", true, false, false);
    EXPECT_EQ(Rows(table.rowSet), "4|Dave;");
}

TEST(clsRowSetText, CrossTableGivesOneRowPerValue) {
    struct Case {
        const char* labels;
        const char* expected;
    };
    const Case cases[] = {
        {"X\tC1\tC2", "C1|R|X|1;C2|R|X|2;"},
        {"\tC1\tC2", "C1|R|1|;C2|R|2|;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        tables::Table table("A(T),B(T),C(T),D(T)");
        EXPECT_EQ(table.rowSet.MergeFromList(Lines{c.labels, "R\t1\t2"}, false, "\\n", false, false,
                                             true),
                  -1);
        EXPECT_EQ(Rows(table.rowSet), c.expected);
    }
}

class clsRowSetTextFiles : public TempFolderTest {};

TEST_F(clsRowSetTextFiles, FileRoundTripKeepsTheValues) {
    tables::Table table("Id(+),Name(T),Qty(L)");
    table.rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, "two\r\nlines", 0);
    AddNamed(table.rowSet, "Bob");
    table.rowSet.SetIntFieldByColumn(2, 5, 1, 0);
    const std::string path = Path("rows.txt");
    EXPECT_EQ(table.rowSet.SaveToTxt(path, false, clsRow::expTab, "\\n", false, Ints{}, true), 1);
    EXPECT_EQ(Read("rows.txt").substr(0, 16), "\"Id\"\t\"Name\"\t\"Qty");
    tables::Table back("Id(+),Name(T),Qty(L)");
    EXPECT_EQ(back.rowSet.MergeFromTxt(path, false, "\\n", true, false, false), -1);
    EXPECT_EQ(Rows(back.rowSet), Rows(table.rowSet));
    EXPECT_EQ(Rows(back.rowSet), "1|two\r\nlines|0;2|Bob|5;");
    // Nothing to read: nothing merged, nothing cleared.
    EXPECT_EQ(back.rowSet.MergeFromTxt(Path("missing.txt"), false, "\\n", false, true, false), -1);
    EXPECT_EQ(back.rowSet.GetRowsCount(), 2);
    // A file that cannot be written.
    EXPECT_EQ(table.rowSet.SaveToTxt(Path("no/such/folder/rows.txt"), false, clsRow::expTab, "\\n",
                                     false, Ints{}, false),
              0);
}

TEST(clsRowSetText, ViewRoundTripGoesThroughItsColumns) {
    tables::Table table("Id(+),Code(T),Name(T)");
    clsRowSet& set = table.rowSet;
    tables::View view(set, {2, 0}, "Name(T),Id(L)");
    for (const char* name : {"Ann", "Bob"}) {
        clsRow* row = set.NewLocalDataRow();
        row->SetTextFieldByColumn(1, "c", 0);
        row->SetTextFieldByColumn(2, name, 0);
        view.AddReference(row);
    }
    dorvbase::clsStrings out;
    view.SaveToList(out, false, clsRow::expTab, "\\n", false, Ints{}, true);
    EXPECT_EQ(Listed(out), "\"Name\"\t\"Id\"\n\"Ann\"\t1\n\"Bob\"\t2\n");
    // Read back without header through the view's columns, the key found among them.
    EXPECT_EQ(view.MergeFromList(Lines{"Bobby\t2", "Cy\t0"}, false, "\\n", false, false, false),
              -1);
    EXPECT_EQ(Rows(set), "1|c|Ann;2|c|Bobby;3||Cy;");
    view.MergeFromList(Lines{"Id\tName", "1\tAnna"}, false, "\\n", true, false, false);
    EXPECT_EQ(Rows(set), "1|c|Anna;2|c|Bobby;3||Cy;");
}

TEST(clsRowSetText, CurrentRowValuesAsAWhole) {
    tables::Table table("Id(+),Dest(L),Name(T)");
    clsRowSet& set = table.rowSet;
    for (const char* name : {"Ann", "Bob"}) set.NewLocalDataRow()->SetTextFieldByColumn(2, name, 0);
    set.SetIntFieldByColumn(1, 7, 0, 0);
    // A master whose handle holds nothing: its column is never overwritten.
    ASSERT_EQ(set.AddMasterSource(tavrile::clsMaster(999, "IdOrder", "Dest")), 0);
    set.SetCurrentRow(0);
    set.SetAllFieldValues(Lines{"0", "5", "Anna"});
    EXPECT_EQ(Rows(set), "1|7|Anna;2|0|Bob;");  // the row keeps its own key
    set.SetAllFieldValues(Lines{"12"});
    EXPECT_EQ(Rows(set), "12|7|;2|0|Bob;");
    dorvbase::clsCStrings values;
    set.GetAllFieldValues(values);
    EXPECT_EQ(std::string(values.GetText(",", 0, 0, -1)), "12,7,");
    set.SetCurrentRow(clsRowSet::kEof);
    set.GetAllFieldValues(values);
    EXPECT_EQ(values.Count(), 3);
    set.SetAllFieldValues(Lines{"1", "1", "x"});
    EXPECT_EQ(Rows(set), "12|7|;2|0|Bob;");
}

TEST(clsRowSetText, MergeIntoAQueryRunsItAgain) {
    queries::Archive db;
    db.Table("T", "Id(+),Name(T)", "Name", {"'Cy'", "'Ann'"});
    const int handle = db.archive.SqlQuery("select * from T order by Name", "", false);
    clsRowSet& result = *db.archive.GetRowSet(handle);
    EXPECT_EQ(result.MergeFromList(Lines{"Id\tName", "1\tCyd", "\tBob"}, false, "\\n", true, false,
                                   false),
              3);
    EXPECT_EQ(queries::Lines(result), (std::vector<std::string>{"2|Ann", "3|Bob", "1|Cyd"}));
}
