// Tests of table definitions: inline column declarations, lookups with the "@" aliases,
// widths, the column operations with the autoincrement column following them, renames inside
// the order and key lists, and the text forms read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/SelfAssign.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

using dorvbase::clsString;
using tavrile::clsTableInfo;

namespace {

// A definition of the twenty-argument form with the given columns and letters; everything
// else empty.
clsTableInfo Make(const char* fields, const char* types, const int* widths = nullptr,
                  int autoIncIndex = -1) {
    // Arguments in order: owner, name, column names, type letters, key fields, order, filter
    // formula and its flag, widths, folder id, autoincrement column and counter (always 0 here), a
    // flag, an unchecked text, database, pass-through flag, temporary names, linked fields,
    // external name and formulas.
    return clsTableInfo(nullptr, "T", fields, types, "", "", clsString(), false, widths, 0,
                        autoIncIndex, 0, false, "", clsString(), false, "", "", "", "");
}

// Turns a clsString into a std::string so that EXPECT_EQ compares and prints plain text.
std::string Str(const clsString& text) {
    return std::string(text);
}

}  // namespace

// Uses the five-argument constructor, where each column may carry its type letter and its linked
// values in brackets after the name.
TEST(clsTableInfo, InlineDeclarationsMakeColumnsAndLinks) {
    // "(+)" gives an "L" autoincrement column, "(L=...)" gives the letter "L" plus a linked value
    // list, and "(T)" and "(t)" give just the letter.
    const clsTableInfo info("Items", "Id(+),Code(L=|'0':'no'|'1':'yes'),Name(T),Tags(t)", "Id",
                            "Name desc", "");
    EXPECT_EQ(Str(info.name), "Items");
    EXPECT_EQ(Str(info.GetFieldNames()), "Id,Code,Name,Tags");
    EXPECT_EQ(Str(info.fieldTypes), "LLTt");
    EXPECT_EQ(info.GetFieldColumn("Code"), 1);  // the key is the bare name too
    EXPECT_EQ(info.autoIncIndex, 0);            // "+": an "L" column, counter 0
    EXPECT_EQ(info.autoIncValue, 0);
    EXPECT_EQ(Str(info.GetLinkedFields()), "Code=|'0':'no'|'1':'yes'");
    // With no width array the definition keeps no width entries, and GetColWidth reads 80 for any
    // column.
    EXPECT_EQ(info.folderId, 2);
    EXPECT_EQ(info.colWidths.Count(), 0);
    EXPECT_EQ(info.GetColWidth(0), 80);
    EXPECT_EQ(Str(info.keyFields), "Id");
    EXPECT_EQ(Str(info.orderBy), "Name desc");
}

// Uses the twenty-argument constructor; its explicit arguments and the inline bracket declarations
// end up in one definition.
TEST(clsTableInfo, SetMergesTheArgumentsWithTheInlineDeclarations) {
    const int widths[] = {10, 20, 30};
    // The types argument holds a single letter "T" for three names; "(+)" supplies B's "L", and
    // "(T=...)" supplies Note's letter and links.
    const clsTableInfo info(nullptr, "T", "A,B(+),Note(T=|'a':'(x)'|'b':'y')", "T", "A", "B", "A>1",
                            true, widths, 7, 2, 9, true, "ignored", "db", true, "A",
                            "X=Other.Key:Name", "ext", "A=B*2\rNote=x=y");
    EXPECT_EQ(Str(info.GetFieldNames()), "A,B,Note");
    EXPECT_EQ(Str(info.fieldTypes), "TLT");
    EXPECT_EQ(info.autoIncIndex, 1);  // the declaration overrides the arguments 2 and 9
    EXPECT_EQ(info.autoIncValue, 0);
    // Quotes keep the ")" inside the value list; the argument's links come first.
    EXPECT_EQ(Str(info.GetLinkedFields()), "X=Other.Key:Name,Note=|'a':'(x)'|'b':'y'");
    // The key lookup with "NOTE" finds the Note formula, and the value keeps everything after the
    // first "=", so "x=y" survives whole.
    EXPECT_EQ(Str(info.formulas.GetString(clsString("NOTE"))), "x=y");
    // GetFormulas gives the formulas back as the "\r"-separated text they came from, in the same
    // order.
    EXPECT_EQ(Str(info.GetFormulas()), "A=B*2\rNote=x=y");
    EXPECT_EQ(Str(info.GetColWidths()), "10,20,30");
    // The seventeenth argument, "A", becomes the only temporary column.
    EXPECT_EQ(Str(info.GetTempFieldNames()), "A");
    EXPECT_EQ(info.folderId, 7);
    EXPECT_TRUE(info.filterEnabled);
    EXPECT_EQ(Str(info.filterFormula), "A>1");
    EXPECT_TRUE(info.deleteRowsAtOnce);
    EXPECT_EQ(Str(info.odbcDatabase), "db");
    EXPECT_TRUE(info.odbcPassThrough);
    EXPECT_EQ(Str(info.externalName), "ext");
}

// Five names against four letters: instead of a partial definition, Set leaves one reset to empty.
TEST(clsTableInfo, LettersThatDoNotMatchTheColumnsLeaveTheEmptyDefinition) {
    tavrile::clsArchivio archive;
    // The row set gives the definition a non-null owner, so the check that owner becomes nullptr
    // shows that Set clears it on failure.
    tavrile::clsRowSet rowSet(&archive, nullptr);
    clsTableInfo info(&rowSet);
    info.Set(&rowSet, "T", "A,B,C,D,E", "LLTT", "A", "A", clsString(), false, nullptr, 3, -1, 0,
             false, "", clsString(), false, "", "A=|'0':'x'", "", "");
    EXPECT_EQ(info.GetFieldsCount(), 0);
    EXPECT_TRUE(info.name.IsEmpty());
    EXPECT_EQ(info.owner, nullptr);
    EXPECT_EQ(info.linkedFields.Count(), 0);
    EXPECT_EQ(info.folderId, 0);
    // An inline letter too many does the same.
    EXPECT_EQ(clsTableInfo("T", "A(TT)", "", "", "").GetFieldsCount(), 0);
}

TEST(clsTableInfo, FieldLookupIgnoresCaseAndKnowsTheValueAliases) {
    struct Case {
        const char* fields;
        const char* name;
        int column;
    };
    // "@x" stands for Valore and "@1" for NuovoValore; "@1x" falls back to Valore when NuovoValore
    // is absent; with no Valore, "@x" finds nothing; an empty name never matches.
    const Case cases[] = {
        {"Valore,NuovoValore,Name", "@1x", 1},
        {"Valore,NuovoValore,Name", "@x", 0},
        {"Valore,NuovoValore,Name", "@1", 1},
        {"Valore,NuovoValore,Name", "x", -1},
        {"Valore,NuovoValore,Name", "NAME", 2},
        {"Valore,NuovoValore,Name", "nuovovalore", 1},
        {"Valore,Name", "@1x", 0},  // no NuovoValore: the value
        {"Name", "@x", -1},
        {"Name", "", -1},
        {"@x,Valore", "@X", 0},  // a real column first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " / " + c.name);
        const std::string fields = c.fields;
        // One 'T' per column, counted from the commas ("Valore,Name" gives "TT"), so the letters
        // always match the names and the definition is not reset.
        const std::string letters(std::count(fields.begin(), fields.end(), ',') + 1, 'T');
        const clsTableInfo info = Make(c.fields, letters.c_str());
        EXPECT_EQ(info.GetFieldColumn(c.name), c.column);
        // GetFieldTypeByName returns 0 for a name that resolves to no column, otherwise the
        // column's letter.
        EXPECT_EQ(info.GetFieldTypeByName(c.name), c.column < 0 ? 0 : 'T');
    }
}

TEST(clsTableInfo, TypeLettersAndArrays) {
    // Of the letters "L", "t" and "Z", only the lower-case "t" column counts as an array.
    const clsTableInfo info = Make("A,B,C", "LtZ");
    EXPECT_EQ(info.GetFieldTypeByColumn(1), 't');
    EXPECT_EQ(info.GetFieldTypeByColumn(3), 0);  // the position of the letter count
    // Both ends out of range (-1, and 3 for three columns) return 0; IsArray answers false and
    // GetFieldName gives an empty string there.
    EXPECT_EQ(info.GetFieldTypeByColumn(-1), 0);
    EXPECT_FALSE(info.IsArray(0));
    EXPECT_TRUE(info.IsArray(1));
    EXPECT_FALSE(info.IsArray(2));
    EXPECT_FALSE(info.IsArray(3));
    EXPECT_EQ(Str(info.GetFieldName(2)), "C");
    EXPECT_TRUE(info.GetFieldName(3).IsEmpty());
}

TEST(clsTableInfo, WidthsReadEightyWhenUnsetButPrintAsStored) {
    // Zero and negative stored widths read as the default 80, as do positions outside the list.
    const int widths[] = {0, 120, -5};
    clsTableInfo info = Make("A,B,C", "TTT", widths);
    EXPECT_EQ(info.GetColWidth(0), 80);
    EXPECT_EQ(info.GetColWidth(1), 120);
    EXPECT_EQ(info.GetColWidth(2), 80);
    EXPECT_EQ(info.GetColWidth(3), 80);
    EXPECT_EQ(info.GetColWidth(-1), 80);
    EXPECT_EQ(Str(info.GetColWidths()), "0,120,-5");

    // SetColWidth returns the width it was given whether or not any entry was changed.
    EXPECT_EQ(info.SetColWidth(0, 50), 50);
    EXPECT_EQ(info.SetColWidth(9, 7), 7);  // no such column: stores nothing
    EXPECT_EQ(Str(info.GetColWidths()), "50,120,-5");

    EXPECT_FALSE(info.SetColWidths("1,2"));  // one item per entry, or nothing changes
    EXPECT_EQ(Str(info.GetColWidths()), "50,120,-5");
    // A list of the right length is taken whole; the item "x" that is not a number is stored as 0.
    EXPECT_TRUE(info.SetColWidths("10,x,30"));
    EXPECT_EQ(Str(info.GetColWidths()), "10,0,30");

    // Without width entries, setting one stores nothing, it still reads as 80, and the text form
    // is empty.
    clsTableInfo without = Make("A", "T");  // no width entries at all
    EXPECT_EQ(without.SetColWidth(0, 33), 33);
    EXPECT_EQ(without.GetColWidth(0), 80);
    EXPECT_TRUE(without.GetColWidths().IsEmpty());
}

TEST(clsTableInfo, AddFieldAppendsAColumnOnce) {
    const int widths[] = {40};
    clsTableInfo info = Make("Id", "L", widths);
    // AddField returns the new column's index; a true third argument also lists the column among
    // the temporary names.
    EXPECT_EQ(info.AddField("Name", 'T', false), 1);
    EXPECT_EQ(info.AddField("Memo", 'T', true), 2);
    // "NAME" matches "Name" regardless of case, so the column is refused with -1 and nothing is
    // appended.
    EXPECT_EQ(info.AddField("NAME", 'L', false), -1);
    EXPECT_EQ(Str(info.GetFieldNames()), "Id,Name,Memo");
    EXPECT_EQ(Str(info.fieldTypes), "LTT");
    EXPECT_EQ(Str(info.GetTempFieldNames()), "Memo");
    // Each added column gets a width entry of 80, because the definition already had a width list.
    EXPECT_EQ(Str(info.GetColWidths()), "40,80,80");
}

TEST(clsTableInfo, RenameFollowsTheOrderAndKeyItemsThatNameTheColumn) {
    clsTableInfo info = Make("Id,UserId,Date", "LLD");
    // Only whole order and key items equal to the old name are renamed; a trailing " desc" stays
    // attached.
    info.orderBy = "Id desc,UserId,Date";
    info.keyFields = "Id,UserId";
    EXPECT_TRUE(info.RenameField("id", "Key"));
    EXPECT_EQ(Str(info.GetFieldNames()), "Key,UserId,Date");
    EXPECT_EQ(Str(info.orderBy), "Key desc,UserId,Date");  // UserId is not a name ending in Id
    EXPECT_EQ(Str(info.keyFields), "Key,UserId");
    EXPECT_EQ(info.GetFieldColumn("KEY"), 0);
    EXPECT_EQ(info.GetFieldColumn("Id"), -1);

    EXPECT_TRUE(info.RenameField("UserId", "Owner"));
    EXPECT_EQ(Str(info.orderBy), "Key desc,Owner,Date");
    EXPECT_EQ(Str(info.keyFields), "Key,Owner");

    // Renaming fails when the new name matches another column regardless of case ("date" against
    // "Date") or the old name is absent; neither call changes the names.
    EXPECT_FALSE(info.RenameField("Owner", "date"));  // the new name is taken
    EXPECT_FALSE(info.RenameField("Missing", "Other"));
    EXPECT_EQ(Str(info.GetFieldNames()), "Key,Owner,Date");
}

TEST(clsTableInfo, RemoveFieldCarriesTheAutoincrementColumn) {
    const int widths[] = {1, 2, 3, 4};
    // Column 1 (B) is the autoincrement column; its counter is set to 5 to show that removals
    // before it keep the value.
    clsTableInfo info = Make("A,B,C,D", "TLTT", widths, 1);
    info.autoIncValue = 5;
    info.orderBy = "C desc,A,B";
    info.AddField("Tmp", 'T', true);

    info.RemoveField("a");  // before the autoincrement column: it moves down
    EXPECT_EQ(Str(info.GetFieldNames()), "B,C,D,Tmp");
    EXPECT_EQ(Str(info.fieldTypes), "LTTT");
    EXPECT_EQ(Str(info.GetColWidths()), "2,3,4,80");
    // The order item "A" is dropped along with the column, and the remaining items keep their
    // text.
    EXPECT_EQ(Str(info.orderBy), "C desc,B");
    EXPECT_EQ(info.autoIncIndex, 0);
    EXPECT_EQ(info.autoIncValue, 5);

    info.RemoveField("C");  // after it; the order loses "C desc" too
    EXPECT_EQ(Str(info.orderBy), "B");
    EXPECT_EQ(info.autoIncIndex, 0);

    info.RemoveField("Tmp");
    EXPECT_TRUE(info.GetTempFieldNames().IsEmpty());

    // Removing the autoincrement column itself sets both its index and its counter to -1.
    info.RemoveField("B");  // the autoincrement column itself
    EXPECT_EQ(info.autoIncIndex, -1);
    EXPECT_EQ(info.autoIncValue, -1);
    // The last order item named B, so the order becomes empty.
    EXPECT_TRUE(info.orderBy.IsEmpty());

    // An unknown name changes nothing, leaving only D.
    info.RemoveField("Missing");
    EXPECT_EQ(Str(info.GetFieldNames()), "D");
}

// RemoveField left a removed column's formula, linked field and key item in the definition
// (a save still wrote them), and RenameField left them under the old name, so that new rows of a
// renamed formula column had no formula and a later column of the old name took the old one.
TEST(clsTableInfo, RemoveAndRenameTakeAllThatNamesTheColumn) {
    // Keys "A,B", order "B", links for A and B, formulas for B and C, each kept under the column's
    // name.
    clsTableInfo info(nullptr, "T", "A,B,C", "L==", "A,B", "B", clsString(), false, nullptr, 0,
                      -1, 0, false, "", clsString(), false, "", "A=|'0':'no'|,B=X.K:N", "",
                      "B=T.A*2\rC=T.A+1");
    info.AddField("Tmp", 'T', true);
    // The renamed column's formula is re-stored under "Beta" and comes last in the text form; its
    // link and key item take the new name in place.
    EXPECT_TRUE(info.RenameField("b", "Beta"));
    // GetFormula by column index still finds the formula after the rename.
    EXPECT_EQ(Str(info.GetFormula(1)), "T.A*2");
    EXPECT_EQ(Str(info.GetFormulas()), "C=T.A+1\rBeta=T.A*2");
    EXPECT_EQ(Str(info.GetLinkedFields()), "A=|'0':'no'|,Beta=X.K:N");
    EXPECT_EQ(Str(info.keyFields), "A,Beta");
    EXPECT_TRUE(info.RenameField("Tmp", "Scratch"));
    EXPECT_EQ(Str(info.GetTempFieldNames()), "Scratch");

    // The removal name is matched regardless of case, and it takes the formula, link, key item and
    // order item of the column.
    info.RemoveField("BETA");
    EXPECT_EQ(Str(info.GetFieldNames()), "A,C,Scratch");
    EXPECT_EQ(Str(info.GetFormulas()), "C=T.A+1");
    EXPECT_EQ(Str(info.GetLinkedFields()), "A=|'0':'no'|");
    EXPECT_EQ(Str(info.keyFields), "A");
    EXPECT_TRUE(info.orderBy.IsEmpty());
    // A new column of the removed name starts with nothing of the old one.
    EXPECT_EQ(info.AddField("Beta", '=', false), 3);
    EXPECT_TRUE(info.GetFormula(3).IsEmpty());
    // Renaming onto the name of a stale entry replaces it.
    info.formulas.AddString(clsString("Gamma"), clsString("old"), false, false);
    EXPECT_TRUE(info.RenameField("C", "Gamma"));
    // Only one Gamma entry remains, holding C's formula rather than "old".
    EXPECT_EQ(Str(info.GetFormulas()), "Gamma=T.A+1");
}

TEST(clsTableInfo, MoveFieldCarriesTheAutoincrementColumn) {
    struct Case {
        int from, to, autoBefore, autoAfter;
        const char* names;
        int result;
    };
    // For 1 -> 3, B goes to the end of the range and C, D each shift one place towards 1, so an
    // autoincrement column at 3 (D) lands on 2.
    const Case cases[] = {
        {1, 3, 3, 2, "A,C,D,B", 1},  // it lies between: one place towards from
        {3, 1, 1, 2, "A,D,B,C", 1}, {1, 3, 1, 3, "A,C,D,B", 1},  // it is the moved column
        {0, 1, 3, 3, "B,A,C,D", 1},                              // outside the range
        {1, 1, 1, 1, "A,B,C,D", 0}, {0, 4, 0, 0, "A,B,C,D", 0}, {-1, 0, 0, 0, "A,B,C,D", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        const int widths[] = {1, 2, 3, 4};
        // Letters "LTDF" and widths 1..4 line up with names A..D, so each column's letter and
        // width can be checked from its name alone.
        clsTableInfo info = Make("A,B,C,D", "LTDF", widths, c.autoBefore);
        EXPECT_EQ(info.MoveField(c.from, c.to), c.result);
        EXPECT_EQ(Str(info.GetFieldNames()), c.names);
        EXPECT_EQ(info.autoIncIndex, c.autoAfter);
        // Letters and widths travel with their names.
        for (int i = 0; i < 4; ++i) {
            const char name = Str(info.GetFieldName(i))[0];
            // The first character of the name picks the letter it started with, e.g. 'C' gives
            // "LTDF"[2], 'D'.
            EXPECT_EQ(info.GetFieldTypeByColumn(i), "LTDF"[name - 'A']);
            EXPECT_EQ(info.GetColWidth(i), name - 'A' + 1);
            EXPECT_EQ(info.GetFieldColumn(clsString(name)), i);
        }
    }
}

TEST(clsTableInfo, ExchangeFieldsSwapsTwoColumnsOrNothing) {
    const int widths[] = {1, 2, 3};
    clsTableInfo info = Make("A,B,C", "LTD", widths, 0);
    EXPECT_EQ(info.ExchangeFields(0, 2), 1);
    EXPECT_EQ(Str(info.GetFieldNames()), "C,B,A");
    EXPECT_EQ(Str(info.fieldTypes), "DTL");
    EXPECT_EQ(Str(info.GetColWidths()), "3,2,1");
    // The autoincrement marker at column 0 follows A to position 2 in the swap.
    EXPECT_EQ(info.autoIncIndex, 2);
    EXPECT_EQ(info.GetFieldColumn("A"), 2);
    EXPECT_EQ(info.ExchangeFields(1, 2), 1);  // neighbours
    EXPECT_EQ(Str(info.GetFieldNames()), "C,A,B");
    EXPECT_EQ(info.autoIncIndex, 1);

    // Exchanging a column with itself reports success; an index of -1 or equal to the column count
    // returns 0.
    EXPECT_EQ(info.ExchangeFields(1, 1), 1);
    EXPECT_EQ(info.ExchangeFields(-1, 0), 0);
    EXPECT_EQ(info.ExchangeFields(0, 3), 0);
    EXPECT_EQ(Str(info.GetFieldNames()), "C,A,B");
    // The two failed calls left the letters as the second swap made them.
    EXPECT_EQ(Str(info.fieldTypes), "DLT");
}

TEST(clsTableInfo, AddPrefixQualifiesEveryName) {
    clsTableInfo info = Make("Id,Name", "LT");
    info.AddField("Tmp", 'T', true);
    info.keyFields = "Id,Name";
    info.orderBy = "Name desc";
    // The prefix goes on every column name, the temporary names, each key item, and each order
    // item ahead of its " desc".
    info.AddPrefix("T.");
    EXPECT_EQ(Str(info.GetFieldNames()), "T.Id,T.Name,T.Tmp");
    EXPECT_EQ(Str(info.GetTempFieldNames()), "T.Tmp");
    EXPECT_EQ(Str(info.keyFields), "T.Id,T.Name");
    EXPECT_EQ(Str(info.orderBy), "T.Name desc");
    // Lookup of a prefixed name also ignores case, prefix included.
    EXPECT_EQ(info.GetFieldColumn("t.name"), 1);
}

TEST(clsTableInfo, TextFormsReadBackAndCopiesStandAlone) {
    const int widths[] = {5, 0, 7};
    const clsTableInfo info(nullptr, "T", "Id,Code,Name", "LLT", "Id", "Name", clsString(), false,
                            widths, 1, -1, 0, false, "", clsString(), false, "Name",
                            "Code=|'0':'no'|'1':'yes',Id=Other.Id:Name", "", "Total=Id*2\rX=1");
    // A default-constructed definition starts empty and is filled from the text forms of another.
    clsTableInfo back;
    back.SetFieldNames(info.GetFieldNames());
    back.SetTempFieldNames(info.GetTempFieldNames());
    back.SetLinkedFields(info.GetLinkedFields());
    back.SetFormulas(info.GetFormulas());
    back.fieldTypes = info.fieldTypes;
    // Gives the width list one entry per column, because SetColWidths refuses a list whose item
    // count differs.
    for (int i = 0; i < back.GetFieldsCount(); ++i) back.colWidths.cAdd(80, 1);
    EXPECT_TRUE(back.SetColWidths(info.GetColWidths()));
    EXPECT_EQ(Str(back.GetFieldNames()), "Id,Code,Name");
    EXPECT_EQ(Str(back.GetTempFieldNames()), "Name");
    EXPECT_EQ(Str(back.GetLinkedFields()), "Code=|'0':'no'|'1':'yes',Id=Other.Id:Name");
    // A linked field is found by its column name regardless of case, and its value is the text
    // after "=".
    EXPECT_EQ(Str(back.linkedFields.GetString(clsString("id"))), "Other.Id:Name");
    EXPECT_EQ(Str(back.GetFormulas()), "Total=Id*2\rX=1");
    EXPECT_EQ(Str(back.GetColWidths()), "5,0,7");
    EXPECT_EQ(back.GetFieldColumn("name"), 2);

    // The copy is changed while the original is checked unchanged, so the two share no widths or
    // names.
    clsTableInfo copy(info);
    copy.SetColWidth(0, 99);
    copy.RenameField("Id", "Key");
    EXPECT_EQ(info.GetColWidth(0), 5);
    EXPECT_EQ(Str(info.GetFieldNames()), "Id,Code,Name");
    // Assignment brings back the original's names and widths over the changed copy.
    copy = info;
    EXPECT_EQ(Str(copy.GetFieldNames()), "Id,Code,Name");
    EXPECT_EQ(copy.GetColWidth(0), 5);
    SelfAssign(copy);  // keeps everything
    EXPECT_EQ(Str(copy.GetColWidths()), "5,0,7");
    // Clear empties the columns and puts the autoincrement index back to -1.
    copy.Clear();
    EXPECT_EQ(copy.GetFieldsCount(), 0);
    EXPECT_EQ(copy.autoIncIndex, -1);
}
