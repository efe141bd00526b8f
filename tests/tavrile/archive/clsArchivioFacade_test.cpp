// Tests of the query facade: every member with a bad handle (its fixed result, nothing changed,
// the modified flag alone) and with a valid one (the row set's result; setters mark the archive
// modified, also for a field the row set lacks), the row forms and the cursor they restore;
// navigation and typed access on the current row of a table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/clsTField.h"

using dorvbase::clsCInts;
using dorvbase::clsCStrings;
using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

// Every helper turns a result into a std::string, so each Case can state its expected bad-handle
// and valid-handle answers as plain text and compare them with one EXPECT_EQ.
std::string S(const clsString& text) {
    return std::string(text.c_str());
}
// A bool result also lands here, because bool promotes to int. A bool is a better match for this
// overload than for the double one, so SqlBof's true reads "1" and false reads "0".
std::string S(int value) {
    return std::to_string(value);
}
// Goes through clsString's double formatting, so the expected texts can be written short. For
// example, Bob's Amount of 3 reads "3" and the value set by SqlSetDoubleFieldByName reads "9.5".
std::string S(double value) {
    return clsString().SetDouble(value, -1, false, false).c_str();
}
// Uses the same clsString conversion as the expected values built in Cases(), so a currency
// comparison does not depend on how that text is formatted.
std::string S(const clsCurrency& value) {
    return S(clsString(value));
}
// The date cases build both their bad answer (a default clsDateTime) and their good answer through
// this overload, so only equal dates compare equal.
std::string S(const clsDateTime& value) {
    return S(clsString(value));
}
// Takes the caller-owned variant of the facade: its text, or "null".
std::string S(dorvbase::clsVariant* value) {
    // The unique_ptr deletes the variant after it is read. A null pointer gives "null", which is
    // the bad-handle answer of both variant getters.
    std::unique_ptr<dorvbase::clsVariant> owned(value);
    return owned ? S(owned->AsString()) : "null";
}

// The one-entry int list {value}.
struct OneInt : clsCInts {
    // Used where the facade takes an int list with one entry. SqlDeleteRows(OneInt(0)) deletes row
    // 0, and SqlFindRowByColumns takes OneInt(5) as the column and OneInt(8) as the value.
    explicit OneInt(int value) { cAdd(value, 1); }
};

// A table T behind a handle of an archive whose modified flag is clear; cursor on row 1.
//   Id Name Amount Price Day        Big Tags     (height of row 0: 17, width of Name: 33)
//   1  Ann  1.5    2.25  2024-01-02 7   x, y
//   2  Bob  3      4     2024-03-04 8
struct Fixture {
    // Each Case builds a fresh Fixture, so a setter or row insertion in one case never changes
    // what the next case reads.
    Fixture() {
        auto rowSet = std::make_unique<clsRowSet>(&archive, &archive);
        // One type letter is given in parentheses per field. The SqlGetFields case expects the
        // types "LTFCDUt", so the "+" column Id reports as L.
        tavrile::clsTableInfo info("T", "Id(+),Name(T),Amount(F),Price(C),Day(D),Big(U),Tags(t)",
                                   "", "", "");
        // Every column starts at width 80; only Name is narrowed to 33 further down, which is what
        // SqlGetColWidth's valid answer reads.
        info.colWidths.cAdd(80, info.GetFieldsCount());
        rowSet->SetTableInfo(info);
        // The raw pointer is taken before release(). After AddNamedRowSet the archive owns the row
        // set, and t stays a non-owning view of it.
        t = rowSet.get();
        // The returned handle is the valid handle passed to every Case. The bad handles -1 and 99
        // name no row set in this archive.
        handle = archive.AddNamedRowSet("T", rowSet.release(), true);
        AddRow("Ann", 1.5, 2.25, "2024-01-02", 7);
        // The Tags array of the row just added (Ann) gets "x" as element 0 and "y" as element 1.
        // This gives SqlGetFieldArrayCount its expected count of 2 on row 0.
        t->SetTextFieldByColumn(6, "x", -3, 0);
        t->SetTextFieldByColumn(6, "y", -3, 1);
        AddRow("Bob", 3, 4, "2024-03-04", 8);
        // Row 0 (Ann) gets height 17, the valid answer of SqlGetRowHeight and the value
        // SqlSetRowHeight changes to 21.
        t->SetRowHeight(17, 0);
        t->SetFieldWidth(1, 33);
        // Sets the linked-field text that SqlGetLinkedFields returns unchanged, "Name=x;y,Big=z".
        // The merge on the next line adds Big's value list (7 to seven, 8 to eight) without
        // changing that text.
        t->SetLinkedFields("Name=x;y,Big=z");
        t->MergeLinkedFields("Big=|'7':'seven'|'8':'eight'");
        // Row 1 (Bob) is made current. Every member without a row argument reads or writes this
        // row, which is why the getters expect Bob's values.
        t->SetCurrentRow(1);
        archive.Initialize();  // clears the modified flag; the handle stays
    }
    // Id is never set here. The other test expects column 0 to read the autoincrement value, which
    // gives the Ids 1 and 2 shown in the table comment.
    void AddRow(const char* name, double amount, double price, const char* day, int big) {
        // The new row becomes the target of the following setters, whose last argument -1 is the
        // same one the facade getters pass for a non-array read.
        t->NewLocalDataRow();
        t->SetTextFieldByColumn(1, name, -3, -1);
        t->SetDoubleFieldByColumn(2, amount, -3, -1);
        t->SetCurrFieldByColumn(3, clsCurrency(price, 2), -3, -1);
        t->SetDateFieldByColumn(4, clsString(day).GetDateTime(), -3, -1);
        t->SetU64FieldByColumn(5, static_cast<std::uint64_t>(big), -3, -1);
    }
    // Everything a facade member could change: cursor, columns, rows with their cells and
    // heights, widths and linked fields.
    std::string Snapshot() const {
        // The first line holds the table-wide state: the cursor, field names and types, linked
        // fields and Name's width. Comparing it before and after catches a bad-handle call that
        // moved the cursor or changed a column.
        std::string out = S(t->GetCurrentRow()) + "|" + S(t->GetFields()) + "|" +
                          S(t->GetFieldTypes()) + "|" + S(t->GetLinkedFields()) + "|" +
                          S(t->GetFieldWidth(1)) + "\n";
        // Deleted rows are still walked and marked "D", so a bad-handle SqlDeleteRow that had
        // flagged a row would change the snapshot.
        for (int row = 0; row < t->GetRowsCount(); ++row) {
            out += S(t->GetRowHeight(row)) + (t->GetDeleted(row) ? "D" : "") + ":";
            // std::max(1, ...) reads a scalar column once. An array column is read element by
            // element, so an inserted or removed Tags element also shows up.
            for (int col = 0; col < t->GetFieldsCount(); ++col)
                for (int e = 0; e < std::max(1, t->GetFieldArrayCount(col, row)); ++e)
                    out += S(t->GetTextFieldByColumn(col, row, e)) + ";";
            out += "\n";
        }
        return out;
    }

    clsArchivio archive;
    clsRowSet* t = nullptr;  // owned by the archive
    int handle = -1;
};

// One facade member under test. The call receives the archive, the handle to use and the table
// itself, so a setter can read its effect straight from the row set rather than through the
// facade.
struct Case {
    const char* member;
    std::function<std::string(clsArchivio&, int, clsRowSet&)> call;
    std::string bad;   // the result for a bad handle
    std::string good;  // the result for the fixture's handle
    // The expected IsModified() after the valid-handle call. Calls made with bad handles must
    // always leave the flag clear.
    bool setter = false;
};

std::vector<Case> Cases() {
    // Computed once and captured by the two date setters. Their expected texts compare against
    // day2Text, built through the same S overload.
    const clsDateTime day2 = clsString("2025-05-06").GetDateTime();
    const std::string day2Text = S(day2);
    // The cases are grouped as the comments below show. Worked values from the fixture: SqlNext
    // from Bob, the last row, expects -2. SqlFirst moves to row 0. SqlPrevious from row 1 gives 0.
    // SqlColCount counts the seven fields. SqlGetFieldTypeByColumn(2) expects 70, the code of 'F'
    // for Amount. SqlGetFieldColumn finds "big" at column 5 despite the case.
    return {
        // Navigation of the first members
        {"SqlBof", [](auto& a, int h, auto&) { return S(a.SqlBof(h)); }, "1", "0"},
        {"SqlEof", [](auto& a, int h, auto&) { return S(a.SqlEof(h)); }, "1", "0"},
        {"SqlNext", [](auto& a, int h, auto&) { return S(a.SqlNext(h)); }, "-1", "-2"},
        {"SqlFirst", [](auto& a, int h, auto&) { return S(a.SqlFirst(h)); }, "-1", "0"},
        {"SqlRowCount", [](auto& a, int h, auto&) { return S(a.SqlRowCount(h)); }, "-1", "2"},
        {"SqlGetCurrentRow", [](auto& a, int h, auto&) { return S(a.SqlGetCurrentRow(h)); }, "-1",
         "1"},
        {"SqlSetCurrentRow", [](auto& a, int h, auto&) { return S(a.SqlSetCurrentRow(h, 0)); },
         "-1", "0"},
        {"SqlGetTextFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetTextFieldByName(h, "Name", -1)); }, "",
         "Bob"},
        {"SqlGetTextFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetTextFieldByColumn(h, 1, -1)); }, "", "Bob"},
        {"SqlGetIntFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetIntFieldByName(h, "Big", -1)); }, "0", "8"},
        {"SqlGetIntFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetIntFieldByColumn(h, 5, -1)); }, "0", "8"},
        {"SqlSetTextFieldByName",
         [](auto& a, int h, auto& t) {
             // Writes Name on the current row (1). A bad handle must leave "Bob" there, while the
             // valid handle gives "Cy" and sets the modified flag.
             a.SqlSetTextFieldByName(h, "Name", "Cy", -1);
             // Reads the table directly (column 1, row 1) rather than through the facade, so the
             // check does not depend on the handle under test.
             return S(t.GetTextFieldByColumn(1, 1, -1));
         },
         "Bob", "Cy", true},
        {"SqlSetTextFieldByColumn",
         [](auto& a, int h, auto& t) {
             a.SqlSetTextFieldByColumn(h, 1, "Cy", -1);
             return S(t.GetTextFieldByColumn(1, 1, -1));
         },
         "Bob", "Cy", true},
        {"SqlSetIntFieldByName",
         [](auto& a, int h, auto& t) {
             // Big is column 5. Both the by-name and by-column forms are read back with
             // GetIntFieldByColumn on row 1, where the fixture stored 8.
             a.SqlSetIntFieldByName(h, "Big", 12, -1);
             return S(t.GetIntFieldByColumn(5, 1, -1));
         },
         "8", "12", true},
        {"SqlSetIntFieldByColumn",
         [](auto& a, int h, auto& t) {
             a.SqlSetIntFieldByColumn(h, 5, 13, -1);
             return S(t.GetIntFieldByColumn(5, 1, -1));
         },
         "8", "13", true},
        // Navigation and rows
        {"SqlPrevious", [](auto& a, int h, auto&) { return S(a.SqlPrevious(h)); }, "-1", "0"},
        {"SqlLast", [](auto& a, int h, auto&) { return S(a.SqlLast(h)); }, "-1", "1"},
        {"SqlGetRowIdObj",
         [](auto& a, int h, auto& t) { return S(a.SqlGetRowIdObj(h, 1) == t.GetRowIdObj(1)); }, "0",
         "1"},
        {"SqlFindRowByIdObj",
         [](auto& a, int h, auto& t) { return S(a.SqlFindRowByIdObj(h, t.GetRowIdObj(1))); }, "-1",
         "1"},
        {"SqlNewDataRow", [](auto& a, int h, auto&) { return S(a.SqlNewDataRow(h, false)); }, "-1",
         "2"},
        {"SqlDuplicateRow", [](auto& a, int h, auto&) { return S(a.SqlDuplicateRow(h, 0, false)); },
         "-1", "2"},
        {"SqlCopyRow", [](auto& a, int h, auto&) { return S(a.SqlCopyRow(h, 0, 1)); }, "-1", "0"},
        {"SqlDeleteRow", [](auto& a, int h, auto&) { return S(a.SqlDeleteRow(h, 0)); }, "0", "1"},
        {"SqlDeleteRows", [](auto& a, int h, auto&) { return S(a.SqlDeleteRows(h, OneInt(0))); },
         "0", "1"},
        {"SqlGetDeleted", [](auto& a, int h, auto&) { return S(a.SqlGetDeleted(h, 9)); }, "0", "1"},
        {"SqlMoveRow", [](auto& a, int h, auto&) { return S(a.SqlMoveRow(h, 0, 1, "Id")); }, "0",
         "1"},
        {"SqlGetRowHeight", [](auto& a, int h, auto&) { return S(a.SqlGetRowHeight(h, 0)); }, "0",
         "17"},
        {"SqlSetRowHeight",
         [](auto& a, int h, auto& t) {
             // Changes row 0's height from 17 to 21. This entry keeps setter false, so the test
             // expects the height change to leave the modified flag clear.
             a.SqlSetRowHeight(h, 21, 0);
             return S(t.GetRowHeight(0));
         },
         "17", "21"},
        // Field metadata
        {"SqlColCount", [](auto& a, int h, auto&) { return S(a.SqlColCount(h)); }, "-1", "7"},
        {"SqlGetFieldTypeByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetFieldTypeByColumn(h, 2)); }, "-1", "70"},
        {"SqlGetFieldTypeByName",
         [](auto& a, int h, auto&) { return std::string(1, a.SqlGetFieldTypeByName(h, "Price")); },
         "T", "C"},
        {"SqlGetFieldName", [](auto& a, int h, auto&) { return S(a.SqlGetFieldName(h, 1)); }, "",
         "Name"},
        {"SqlGetFieldColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetFieldColumn(h, "big")); }, "-1", "5"},
        {"SqlGetFields",
         [](auto& a, int h, auto&) {
             // names receives one entry per field and types one letter per field. With a bad
             // handle both stay empty, which gives the two trailing spaces of "-1  ".
             dorvbase::clsStrings names;
             clsString types;
             const int result = a.SqlGetFields(h, names, types);
             // Joined with "|" so the seven names can be compared as one string.
             return S(result) + " " + S(names.GetText("|", true, false, 0, -1)) + " " + S(types);
         },
         "-1  ", "0 Id|Name|Amount|Price|Day|Big|Tags LTFCDUt"},
        {"SqlGetLinkedFields(list)",
         [](auto& a, int h, auto&) {
             // Each linked field comes back keyed by its field name, with the whole "field=..."
             // entry as its string. The two entries come from "Name=x;y,Big=z", split at the
             // comma.
             dorvbase::clsStrings list;
             const int result = a.SqlGetLinkedFields(h, list);
             return S(result) + " " + S(list.GetKeyAsString(0)) + "|" + S(list.GetString(0)) + "|" +
                    S(list.GetKeyAsString(1)) + "|" + S(list.GetString(1));
         },
         "-1 |||", "0 Name|Name=x;y|Big|Big=z"},
        {"SqlGetLinkedFields", [](auto& a, int h, auto&) { return S(a.SqlGetLinkedFields(h)); }, "",
         "Name=x;y,Big=z"},
        {"SqlSetLinkedFields",
         [](auto& a, int h, auto& t) {
             // The whole linked-field text is replaced, so the Name and Big entries are gone and
             // only "Id=q" remains.
             a.SqlSetLinkedFields(h, "Id=q");
             return S(t.GetLinkedFields());
         },
         "Name=x;y,Big=z", "Id=q"},
        {"SqlGetColWidth", [](auto& a, int h, auto&) { return S(a.SqlGetColWidth(h, 1)); }, "80",
         "33"},
        {"SqlSetColWidth",
         [](auto& a, int h, auto& t) {
             // The return value is 0 for both handles, so only the width read back (33 kept, or 44
             // stored) tells the calls apart.
             const int result = a.SqlSetColWidth(h, 1, 44);
             return S(result) + " " + S(t.GetFieldWidth(1));
         },
         "0 33", "0 44"},
        {"SqlGetMaxColumnWidth",
         [](auto& a, int h, auto&) { return S(a.SqlGetMaxColumnWidth(h, 1)); }, "0", "3"},
        {"SqlIsArray", [](auto& a, int h, auto&) { return S(a.SqlIsArray(h, 6)); }, "0", "1"},
        {"SqlSetFieldArrayIndex",
         [](auto& a, int h, auto&) { return S(a.SqlSetFieldArrayIndex(h, 6, 1)); }, "-1", "1"},
        {"SqlGetFieldArrayIndex",
         [](auto& a, int h, auto&) { return S(a.SqlGetFieldArrayIndex(h, 6)); }, "-1", "0"},
        {"SqlGetFieldArrayCount",
         [](auto& a, int h, auto&) { return S(a.SqlGetFieldArrayCount(h, 6, 0)); }, "-1", "2"},
        {"SqlInsRemFieldArrayElements",
         [](auto& a, int h, auto&) { return S(a.SqlInsRemFieldArrayElements(h, 6, 0, 1, 1)); }, "0",
         "0"},
        {"SqlAddField",
         [](auto& a, int h, auto&) { return S(a.SqlAddField(h, "Extra", 'I', "", false)); }, "-1",
         "7"},
        {"SqlExchangeFields", [](auto& a, int h, auto&) { return S(a.SqlExchangeFields(h, 1, 2)); },
         "0", "1"},
        {"SqlMoveField", [](auto& a, int h, auto&) { return S(a.SqlMoveField(h, 1, 2)); }, "0",
         "1"},
        {"SqlSplitColumn",
         [](auto& a, int h, auto&) { return S(a.SqlSplitColumn(h, "Name", 'n', true, {})); }, "0",
         "1"},
        // Typed getters: row 1 (Bob) is current
        {"SqlGetTextFieldByNameRow",
         [](auto& a, int h, auto&) { return S(a.SqlGetTextFieldByNameRow(h, 0, "Name", -1)); }, "",
         "Ann"},
        {"SqlGetTextFieldByRowColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetTextFieldByRowColumn(h, 0, 1, -1)); }, "",
         "Ann"},
        {"SqlGetCharFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetCharFieldByName(h, "Name", -1)); }, "0",
         "66"},
        {"SqlGetCharFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetCharFieldByColumn(h, 1, -1)); }, "0", "66"},
        {"SqlGetShortFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetShortFieldByName(h, "Big", -1)); }, "0", "8"},
        {"SqlGetU64FieldByName",
         [](auto& a, int h, auto&) {
             // The uint64 result is cast to int because S has no unsigned overload, and a uint64
             // argument would match the int and double overloads equally.
             return S(static_cast<int>(a.SqlGetU64FieldByName(h, "Big", -1)));
         },
         "0", "8"},
        {"SqlGetU64FieldByColumn",
         [](auto& a, int h, auto&) {
             return S(static_cast<int>(a.SqlGetU64FieldByColumn(h, 5, -1)));
         },
         "0", "8"},
        {"SqlGetDoubleFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetDoubleFieldByName(h, "Amount", -1)); }, "0",
         "3"},
        {"SqlGetDoubleFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetDoubleFieldByColumn(h, 2, -1)); }, "0", "3"},
        {"SqlGetCurrFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetCurrFieldByName(h, "Price", -1)); }, "0",
         "4"},
        {"SqlGetCurrFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetCurrFieldByColumn(h, 3, -1)); }, "0", "4"},
        {"SqlGetDateFieldByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetDateFieldByName(h, "Day", -1)); },
         S(clsDateTime()), S(clsString("2024-03-04").GetDateTime())},
        {"SqlGetDateFieldByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetDateFieldByColumn(h, 4, -1)); },
         S(clsDateTime()), S(clsString("2024-03-04").GetDateTime())},
        {"SqlGetVariantByName",
         [](auto& a, int h, auto&) { return S(a.SqlGetVariantByName(h, "Name", -1)); }, "null",
         "Bob"},
        {"SqlGetVariantByColumn",
         [](auto& a, int h, auto&) { return S(a.SqlGetVariantByColumn(h, 1, -1)); }, "null", "Bob"},
        // Row forms: the value of row 0, the cursor back on row 1
        {"SqlGetCharFieldByNameRow",
         [](auto& a, int h, auto& t) {
             // A row form reads row 0 (Ann, so 'A' = 65) while Bob is current. The "@1" part
             // checks that the cursor is back on row 1 afterwards, for bad handles too.
             const int value = a.SqlGetCharFieldByNameRow(h, 0, "Name", -1);
             return S(value) + "@" + S(t.GetCurrentRow());
         },
         "0@1", "65@1"},
        {"SqlGetIntFieldByNameRow",
         [](auto& a, int h, auto& t) {
             // Ann's Big of 7 is read through the row form, and the cursor must again end on row
             // 1.
             const int value = a.SqlGetIntFieldByNameRow(h, 0, "Big", -1);
             return S(value) + "@" + S(t.GetCurrentRow());
         },
         "0@1", "7@1"},
        {"SqlGetU64FieldByNameRow",
         [](auto& a, int h, auto& t) {
             const auto value = static_cast<int>(a.SqlGetU64FieldByNameRow(h, 0, "Big", -1));
             return S(value) + "@" + S(t.GetCurrentRow());
         },
         "0@1", "7@1"},
        // Setters, read back from the table
        {"SqlSetTextFieldByRowColumn",
         [](auto& a, int h, auto& t) {
             // Writes to row 0's Name while row 1 stays current, so the read-back uses row 0
             // explicitly.
             a.SqlSetTextFieldByRowColumn(h, 0, 1, "Zed", -1);
             return S(t.GetTextFieldByColumn(1, 0, -1));
         },
         "Ann", "Zed", true},
        {"SqlSetIntFieldByNameRow",
         [](auto& a, int h, auto& t) {
             // The row-form setter writes 70 into Ann's Big and must restore the cursor to row 1,
             // as the "@1" suffix checks.
             a.SqlSetIntFieldByNameRow(h, 0, "Big", 70, -1);
             return S(t.GetIntFieldByColumn(5, 0, -1)) + "@" + S(t.GetCurrentRow());
         },
         "7@1", "70@1", true},
        {"SqlSetU64FieldByName",
         [](auto& a, int h, auto& t) {
             // The value is written as uint64 and read back as int from Bob's row, so 80 must
             // survive the conversion both ways.
             a.SqlSetU64FieldByName(h, "Big", 80, -1);
             return S(t.GetIntFieldByColumn(5, 1, -1));
         },
         "8", "80", true},
        {"SqlSetU64FieldByColumn",
         [](auto& a, int h, auto& t) {
             a.SqlSetU64FieldByColumn(h, 5, 81, -1);
             return S(t.GetIntFieldByColumn(5, 1, -1));
         },
         "8", "81", true},
        {"SqlSetDoubleFieldByName",
         [](auto& a, int h, auto& t) {
             a.SqlSetDoubleFieldByName(h, "Amount", 9.5, -1);
             return S(t.GetDoubleFieldByColumn(2, 1, -1));
         },
         "3", "9.5", true},
        {"SqlSetDoubleFieldByColumn",
         [](auto& a, int h, auto& t) {
             a.SqlSetDoubleFieldByColumn(h, 2, 9.25, -1);
             return S(t.GetDoubleFieldByColumn(2, 1, -1));
         },
         "3", "9.25", true},
        {"SqlSetCurrFieldByName",
         [](auto& a, int h, auto& t) {
             // The currency is built with the same second argument, 2, as the fixture's prices.
             // Reading column 3 of row 1 gives the new price in place of 4.
             a.SqlSetCurrFieldByName(h, "Price", clsCurrency(5.5, 2), -1);
             return S(t.GetCurrFieldByColumn(3, 1, -1));
         },
         "4", "5.5", true},
        {"SqlSetCurrFieldByColumn",
         [](auto& a, int h, auto& t) {
             a.SqlSetCurrFieldByColumn(h, 3, clsCurrency(6.5, 2), -1);
             return S(t.GetCurrFieldByColumn(3, 1, -1));
         },
         "4", "6.5", true},
        {"SqlSetDateFieldByName",
         [day2](auto& a, int h, auto& t) {
             a.SqlSetDateFieldByName(h, "Day", day2, -1);
             return S(t.GetDateFieldByColumn(4, 1, -1));
         },
         S(clsString("2024-03-04").GetDateTime()), day2Text, true},
        {"SqlSetDateFieldByColumn",
         [day2](auto& a, int h, auto& t) {
             a.SqlSetDateFieldByColumn(h, 4, day2, -1);
             return S(t.GetDateFieldByColumn(4, 1, -1));
         },
         S(clsString("2024-03-04").GetDateTime()), day2Text, true},
        {"SqlSetCharFieldByName",
         [](auto& a, int h, auto& t) {
             // Stores 'Q' (code 81) into Bob's Name. The read-back takes the char form of column 1
             // on row 1, which held 'B' (66) before.
             a.SqlSetCharFieldByName(h, "Name", 'Q', -1);
             return S(t.GetCharFieldByColumn(1, 1, -1));
         },
         "66", "81", true},
        // Searches
        {"SqlFindRow(values)",
         [](auto& a, int h, auto& t) {
             // The values are matched column by column in field order, here Id "1" and Name "Ann",
             // which is row 0. Unlike the row forms, a hit moves the cursor, so the valid answer
             // is "0@0" while a bad handle leaves "-1@1".
             clsCStrings values;
             values.cAdd("1", 1);
             values.cAdd("Ann", 1);
             const int found = a.SqlFindRow(h, values, false);
             return S(found) + "@" + S(t.GetCurrentRow());
         },
         "-1@1", "0@0"},
        {"SqlFindRow(range)",
         [](auto& a, int h, auto&) {
             // A uint64 probe holding 8 is passed for the range from Big to Big. The only row
             // whose Big is 8 is Bob, row 1.
             tavrile::clsTField<std::uint64_t> probe;
             probe.SetValueFromU64(8, 0);
             return S(a.SqlFindRow(h, "Big", "Big", &probe, false, false));
         },
         "-1", "1"},
        {"SqlFindRowByColumn(int)",
         [](auto& a, int h, auto&) { return S(a.SqlFindRowByColumn(h, 5, 7, false, false)); }, "-1",
         "0"},
        {"SqlFindRowByColumn(text)",
         [](auto& a, int h, auto&) {
             // Searches Name (column 1) for the text "Bob", found on row 1.
             return S(a.SqlFindRowByColumn(h, 1, clsString("Bob"), false, false));
         },
         "-1", "1"},
        {"SqlFindRowByName(int)",
         [](auto& a, int h, auto&) { return S(a.SqlFindRowByName(h, "Big", 8, false, true)); },
         "-1", "1"},
        {"SqlFindRowByName(text)",
         [](auto& a, int h, auto&) {
             return S(a.SqlFindRowByName(h, "Name", clsString("Ann"), false, false));
         },
         "-1", "0"},
        {"SqlFindRowByColumns",
         [](auto& a, int h, auto&) {
             // Column list {5} and value list {8}: Big equal to 8 matches row 1 only.
             return S(a.SqlFindRowByColumns(h, OneInt(5), OneInt(8), false, false));
         },
         "-1", "1"},
        // Expressions
        {"SqlAddVariables", [](auto& a, int h, auto&) { return S(a.SqlAddVariables(h, "P")); },
         "-1", "7"},
        {"SqlFilterRows", [](auto& a, int h, auto&) { return S(a.SqlFilterRows(h, "T.Big-7")); },
         "0", "1"},
        {"SqlDistinctRows",
         [](auto& a, int h, auto&) {
             // Name differs on both rows, so both rows count as distinct and the answer is 2.
             return S(a.SqlDistinctRows(h, "Name", "Big", ";", true, {}));
         },
         "0", "2"},
        {"SqlMergeColumn(text)",
         [](auto& a, int h, auto&) { return S(a.SqlMergeColumn(h, "Big", ";", true, {})); }, "0",
         "2"},
        {"SqlMergeColumn(char)",
         [](auto& a, int h, auto&) { return S(a.SqlMergeColumn(h, "Big", ';', true, {})); }, "0",
         "2"},
        {"SqlUpdateField",
         [](auto& a, int h, auto& t) {
             // Sets Big to "5". The read-back takes row 0, which held 7, so the answer shows
             // whether the update reached a row that is not current.
             const int result = a.SqlUpdateField(h, "Big", "5", true, false, false, {});
             return S(result) + " " + S(t.GetIntFieldByColumn(5, 0, -1));
         },
         "0 7", "1 5"},
        {"SqlGetFieldValues",
         [](auto& a, int h, auto&) {
             // Fills out with name=value pairs taken from the current row. With Bob current this
             // gives "Name=Bob Big=8", and the count is 2 for the two fields asked.
             dorvbase::clsStrings out;
             const int count = a.SqlGetFieldValues(h, "Name,Big", out);
             return S(count) + " " + S(out.GetText(" ", true, true, 0, -1));
         },
         "0 ", "2 Name=Bob Big=8"},
        {"SqlGetRecords",
         [](auto& a, int h, auto&) {
             // Gets one clsStrings per row holding the asked field Name, in row order. The loop
             // prints the first string of each, giving " Ann Bob".
             dorvbase::clsCollection<dorvbase::clsStrings> out;
             const int count = a.SqlGetRecords(h, "Name", out);
             std::string names;
             for (int i = 0; i < out.Count(); ++i) {
                 names += " ";
                 names += S(out.GetItem(i)->GetString(0));
             }
             return S(count) + names;
         },
         "0", "2 Ann Bob"},
        {"SqlGetHash",
         [](auto& a, int h, auto&) {
             // The hash of "Bob" is computed with the same clsString::GetHash the row set would
             // compare against. rows receives the matching row numbers, here row 1 only.
             dorvbase::clsCInts rows;
             const int count =
                 a.SqlGetHash(h, "Name", static_cast<int>(clsString("Bob").GetHash()), rows);
             // rows.Count() is checked first because a bad handle leaves rows empty and GetItem(0)
             // would have no item to return.
             return rows.Count() ? S(count) + " " + S(*rows.GetItem(0)) : S(count);
         },
         "0", "1 1"},
        // Linked fields: Big has the value list 7 seven, 8 eight
        {"SqlGetLinkedFieldValue",
         [](auto& a, int h, auto&) { return S(a.SqlGetLinkedFieldValue(h, "Big", "8")); }, "",
         "eight"},
        {"SqlGetLinkedFieldKey",
         [](auto& a, int h, auto&) { return S(a.SqlGetLinkedFieldKey(h, "Big", "seven")); }, "",
         "7"},
        {"SqlReloadLinkedField",
         [](auto& a, int h, auto&) {
             // Reloads Big's linked values with -2 as its argument. Reading the cache afterwards
             // shows both entries, 7 and 8, are present.
             const int result = a.SqlReloadLinkedField(h, "Big", -2);
             dorvbase::clsStrings cache;
             a.SqlGetLinkedFieldValues(h, "Big", cache);
             return S(result) + " " + S(cache.Count());
         },
         "0 0", "2 2"},
        {"SqlGetLinkedFieldValues",
         [](auto& a, int h, auto& t) {
             // Only a loaded cache holds the two pairs, so without this lookup the valid answer
             // would not list them.
             t.GetLinkedFieldValue("Big", "7");  // loads the cache
             dorvbase::clsStrings out;
             const int count = a.SqlGetLinkedFieldValues(h, "Big", out);
             return S(count) + " " + S(out.GetText(" ", true, true, 0, -1));
         },
         "0 ", "2 7=seven 8=eight"},
        {"SqlMergeLinkedFieldValues",
         [](auto& a, int h, auto& t) {
             // Merging adds the pair 1 to one to Big's list, so the lookup of "1" gives "one". The
             // return value is 0 for either handle.
             const int result = a.SqlMergeLinkedFieldValues(h, "Big=|'1':'one'|");
             return S(result) + " " + S(t.GetLinkedFieldValue("Big", "1"));
         },
         "0 ", "0 one"},
        // Master sources
        {"SqlAddMasterSource",
         [](auto& a, int h, auto&) {
             // The new master source gets index 0 on the fixture's table. A bad handle gives -1.
             return S(a.SqlAddMasterSource(h, tavrile::clsMaster(0, "Code", "Big")));
         },
         "-1", "0"},
        {"SqlGetMasterDestFields",
         [](auto& a, int h, auto& t) {
             // A master source whose destination is Big is added directly on the table. The facade
             // then reports one destination field, column 5.
             t.AddMasterSource(tavrile::clsMaster(0, "Code", "Big"));
             clsCInts out;
             const int count = a.SqlGetMasterDestFields(h, out);
             return out.Count() ? S(count) + " " + S(*out.GetItem(0)) : S(count);
         },
         "0", "1 5"},
        {"SqlClearMasterSources",
         [](auto& a, int h, auto& t) {
             // The source is added to the table before the call, so a bad handle leaves it in
             // place (count 1) and only the valid handle clears it (count 0).
             t.AddMasterSource(tavrile::clsMaster(0, "Code", "Big"));
             a.SqlClearMasterSources(h);
             clsCInts out;
             return S(t.GetMasterDestFields(out));
         },
         "1", "0"},
        // Text export and import
        {"SqlSaveToList",
         [](auto& a, int h, auto&) {
             // Exports the two rows as tab-separated lines, one per row, so a valid handle yields
             // true and 2 lines.
             dorvbase::clsStrings out;
             const bool saved =
                 a.SqlSaveToList(h, out, false, tavrile::clsRow::expTab, false, {}, false);
             return S(saved) + " " + S(out.Count());
         },
         "0 0", "1 2"},
        {"SqlMergeFromList",
         [](auto& a, int h, auto& t) {
             clsCStrings lines;
             // One line of seven tab-separated fields in column order. The expectations show the
             // row count going from 2 to 3 with a valid handle while the call returns false for
             // both handles.
             lines.cAdd("0\tCy\t1\t1\t\t9\t", 1);
             const bool merged = a.SqlMergeFromList(h, lines, false, false, false, false);
             return S(merged) + " " + S(t.GetRowsCount());
         },
         "0 2", "0 3"},
        {"SqlGetAllFieldValues",
         [](auto& a, int h, auto&) {
             // Fills out with one text per field of the current row. Item 1 is the Name column,
             // Bob.
             clsCStrings out;
             a.SqlGetAllFieldValues(h, out);
             // The size check guards GetItem(1) when a bad handle leaves out empty.
             return out.Count() > 1 ? S(out.Count()) + " " + S(*out.GetItem(1)) : S(out.Count());
         },
         "0", "7 Bob"},
        {"SqlSetAllFieldValues",
         [](auto& a, int h, auto& t) {
             // The values follow column order, so "2" goes to Id and "Cy" to Name of the current
             // row. The entry keeps setter false, so the flag is expected to stay clear.
             clsCStrings values;
             values.cAdd("2", 1);
             values.cAdd("Cy", 1);
             a.SqlSetAllFieldValues(h, values);
             return S(t.GetTextFieldByColumn(1, 1, -1));
         },
         "Bob", "Cy"},
    };
}

}  // namespace

// Runs every Case three times: with each of two bad handles and then with the valid one.
TEST(clsArchivioFacade, EveryMemberWithABadAndAValidHandle) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.member);
        // -1 is below any handle and 99 is above the fixture's only handle, so both sides of the
        // handle range are probed.
        for (int bad : {-1, 99}) {
            // A new Fixture for each handle, so a bad-handle call cannot inherit changes from a
            // previous call.
            Fixture f;
            const std::string before = f.Snapshot();
            EXPECT_EQ(c.call(f.archive, bad, *f.t), c.bad) << "handle " << bad;
            // Whatever the member answered, a bad handle must leave the whole table as the
            // snapshot recorded it.
            EXPECT_EQ(f.Snapshot(), before);
            EXPECT_FALSE(f.archive.IsModified());
        }
        Fixture f;
        // The valid call also gets a fresh table, since the bad-handle rounds must not be what the
        // good answer depends on.
        EXPECT_EQ(c.call(f.archive, f.handle, *f.t), c.good);
        // Only cases marked as setters may set the modified flag; every other member must leave it
        // clear.
        EXPECT_EQ(f.archive.IsModified(), c.setter);
    }
}

TEST(clsArchivioFacade, SettersByAnUnknownNameMarkTheArchiveModifiedOnly) {
    // Each setter names a field the table lacks. The archive is still marked modified, but no
    // cell, row or cursor changes.
    const std::function<void(clsArchivio&, int)> setters[] = {
        [](clsArchivio& a, int h) { a.SqlSetU64FieldByName(h, "Nope", 1, -1); },
        [](clsArchivio& a, int h) { a.SqlSetDoubleFieldByName(h, "Nope", 1, -1); },
        [](clsArchivio& a, int h) { a.SqlSetCurrFieldByName(h, "Nope", clsCurrency(1, 2), -1); },
        [](clsArchivio& a, int h) { a.SqlSetDateFieldByName(h, "Nope", clsDateTime(), -1); },
        [](clsArchivio& a, int h) { a.SqlSetCharFieldByName(h, "Nope", 'x', -1); },
        [](clsArchivio& a, int h) { a.SqlSetIntFieldByNameRow(h, 0, "Nope", 1, -1); },
    };
    int i = 0;
    for (const auto& set : setters) {
        // The index names the failing setter, since these lambdas carry no member name.
        SCOPED_TRACE(i++);
        Fixture f;
        const std::string before = f.Snapshot();
        set(f.archive, f.handle);
        EXPECT_TRUE(f.archive.IsModified());
        EXPECT_EQ(f.Snapshot(), before);
    }
}

// Rows 5 and -7 lie outside the two rows. The row-form getters answer 0 there, and the cursor
// stays on Bob afterwards.
TEST(clsArchivioFacade, RowFormsLeaveTheCursorWhenTheRowCannotBeMadeCurrent) {
    Fixture f;
    for (int row : {5, -7}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(f.archive.SqlGetIntFieldByNameRow(f.handle, row, "Big", -1), 0);
        EXPECT_EQ(f.archive.SqlGetCharFieldByNameRow(f.handle, row, "Name", -1), 0);
        EXPECT_EQ(f.archive.SqlGetU64FieldByNameRow(f.handle, row, "Big", -1), 0u);
        // The setter gets no row to write to, so Bob's Big stays 8 and the modified flag stays
        // clear, as the checks after the loop expect.
        f.archive.SqlSetIntFieldByNameRow(f.handle, row, "Big", 99, -1);
        EXPECT_EQ(f.t->GetCurrentRow(), 1);
    }
    EXPECT_FALSE(f.archive.IsModified());  // no row was made current for the setter
    EXPECT_EQ(f.t->GetIntFieldByColumn(5, 1, -1), 8);

    // Before the first row: the cursor goes back there.
    f.t->SetCurrentRow(clsRowSet::kBof);
    EXPECT_EQ(f.archive.SqlGetIntFieldByNameRow(f.handle, 1, "Big", -1), 8);
    EXPECT_EQ(f.t->GetCurrentRow(), clsRowSet::kBof);
}

// An archive with no user table: -1, the first user handle kSystemTableCount, and 1000 all name no
// table. Each member gets its fixed answer and the setters change nothing.
TEST(clsArchivioFacade, BadHandlesGetFixedAnswersAndChangeNothing) {
    clsArchivio archive;
    // Initialize() clears the modified flag, so the final check sees only what the bad-handle
    // setters could have set.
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
    // CreateFromTableInfo reports 1 for the new table. As the first table after the system tables,
    // its handle is kSystemTableCount.
    ASSERT_EQ(archive.CreateFromTableInfo(
                  tavrile::clsTableInfo("T", "Id(+),Name(T),Count(L)", "", "", ""), nullptr),
              1);
    const int handle = clsArchivio::kSystemTableCount;
    tavrile::clsRowSet* table = archive.GetRowSet(handle);
    ASSERT_NE(table, nullptr);
    // An empty table starts at end-of-data and counts 0 rows.
    EXPECT_TRUE(archive.SqlEof(handle));
    EXPECT_EQ(archive.SqlRowCount(handle), 0);
    // Both new rows are added through the table. The facade sees them only through the handle.
    for (int i = 0; i < 2; ++i) ASSERT_GE(table->GetNewDataRow(false), 0);
    EXPECT_EQ(archive.SqlRowCount(handle), 2);

    EXPECT_EQ(archive.SqlFirst(handle), 0);
    EXPECT_FALSE(archive.SqlBof(handle));
    // "name" in lower case still finds Name, as "COUNT" does further down, so by-name lookup
    // ignores case.
    archive.SqlSetTextFieldByName(handle, "name", "first", -1);
    archive.SqlSetIntFieldByColumn(handle, 2, 11, -1);
    EXPECT_EQ(archive.SqlNext(handle), 1);
    archive.SqlSetTextFieldByColumn(handle, 1, "second", -1);
    archive.SqlSetIntFieldByName(handle, "Count", 22, -1);
    // Moving past the last row answers kEof and leaves SqlEof true.
    EXPECT_EQ(archive.SqlNext(handle), tavrile::clsRowSet::kEof);
    EXPECT_TRUE(archive.SqlEof(handle));

    // Setting the cursor back makes the earlier writes readable through the current-row getters.
    EXPECT_EQ(archive.SqlSetCurrentRow(handle, 0), 0);
    EXPECT_EQ(archive.SqlGetCurrentRow(handle), 0);
    EXPECT_EQ(archive.SqlGetTextFieldByColumn(handle, 1, -1), "first");
    EXPECT_EQ(archive.SqlGetIntFieldByName(handle, "COUNT", -1), 11);
    EXPECT_EQ(archive.SqlGetIntFieldByColumn(handle, 0, -1), 1);  // the autoincrement value
    EXPECT_EQ(archive.SqlSetCurrentRow(handle, 1), 1);
    EXPECT_EQ(archive.SqlGetTextFieldByName(handle, "Name", -1), "second");
    EXPECT_EQ(archive.SqlGetIntFieldByColumn(handle, 2, -1), 22);
}

// The by-name getters remember the columns of the names asked; every change of the columns
// (added, renamed, removed, moved, exchanged, a new definition) must be seen at the next read.
TEST(clsArchivioFacade, ByNameReadsFollowChangedColumns) {
    clsArchivio archive;
    ASSERT_EQ(archive.CreateFromTableInfo(
                  tavrile::clsTableInfo("T", "Id(+),A(L),B(L),C(L)", "", "", ""), nullptr),
              1);
    const int handle = clsArchivio::kSystemTableCount;
    tavrile::clsRowSet* table = archive.GetRowSet(handle);
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetNewDataRow(false), 0);
    for (int column = 1; column <= 3; ++column) table->SetIntFieldByColumn(column, 10 * column, 0, 0);
    ASSERT_EQ(archive.SqlFirst(handle), 0);
    // The value each name reads, "-" for an unknown name, in the order A, B, C, D, a.
    const auto reads = [&] {
        std::string out;
        for (const char* name : {"A", "B", "C", "D", "a"}) {
            const int column = table->GetLocalFieldColumn(name);
            out += column < 0 ? "-" : S(archive.SqlGetIntFieldByName(handle, name, -1));
            out += " ";
        }
        return out;
    };
    EXPECT_EQ(reads(), "10 20 30 - 10 ");
    // The second round must give the same answer as the first.
    EXPECT_EQ(reads(), "10 20 30 - 10 ");  // from the remembered columns
    // After the rename, A and a are unknown, D reads the old A value 10, and B and C are
    // unchanged.
    ASSERT_TRUE(table->RenameField("A", "D"));
    EXPECT_EQ(reads(), "- 20 30 10 - ");
    ASSERT_TRUE(table->RemoveField("B"));
    EXPECT_EQ(reads(), "- - 30 10 - ");
    // After removing B the columns are Id, D, C. Moving column 2 to 1 puts C before D, and the
    // facade read of C must follow the move.
    ASSERT_EQ(table->MoveField(2, 1), 1);  // C before D
    EXPECT_EQ(archive.SqlGetIntFieldByName(handle, "C", -1), 30);
    EXPECT_EQ(table->GetLocalFieldColumn("C"), 1);
    // Exchanging columns 1 and 2 puts C back after D. The reads are unchanged because they go by
    // name, not by position.
    ASSERT_EQ(table->ExchangeFields(1, 2), 1);
    EXPECT_EQ(table->GetLocalFieldColumn("C"), 2);
    EXPECT_EQ(reads(), "- - 30 10 - ");
    // A comes back as a new column holding 7, so both A and a read 7 again.
    ASSERT_GE(table->AddField("A", 'L', "", false), 0);
    table->SetIntFieldByName("A", 7, 0, 0);
    EXPECT_EQ(reads(), "7 - 30 10 7 ");
    tavrile::clsTableInfo info;
    table->GetTableInfo(info);
    // Replacing the whole definition drops A, C and D and keeps B at column 1. The new name Z sits
    // at column 3.
    info.SetFieldNames("Id,B,X,Z");
    ASSERT_TRUE(table->SetTableInfo(info));
    EXPECT_EQ(table->GetLocalFieldColumn("A"), -1);
    EXPECT_EQ(table->GetLocalFieldColumn("B"), 1);
    EXPECT_EQ(table->GetLocalFieldColumn("Z"), 3);
}

TEST(clsArchivioFacade, SetterOfAMissingFieldMarksTheArchiveModified) {
    clsArchivio archive;
    // Handle 0 is a system table, so the setter below reaches a real row set.
    archive.Initialize();  // the system tables stay behind their handles
    ASSERT_FALSE(archive.IsModified());
    const int rows = archive.SqlRowCount(0);
    // The field does not exist, yet the call still marks the archive modified. The unchanged row
    // count shows nothing else happened.
    archive.SqlSetTextFieldByName(0, "Nosuch", "x", -1);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.SqlRowCount(0), rows);
}

using ArchivioFacadeFileTest = TempFolderTest;

// Text export and import pass the archive's array separator, ";" from the option
// ARRAY_SEPARATOR of a loaded archive.
TEST_F(ArchivioFacadeFileTest, TextExchangeUsesTheArraySeparator) {
    const std::string archivePath = Path("sep.kzo");
    {
        clsArchivio archive;
        // The separator option is given as the character code 59, which is ';'. It is stored in
        // the archive and read back after loading, and the expected "x;y" relies on it.
        archive.SetOption("ARRAY_SEPARATOR", "59", false);
        // The table AR has a text field and a text array field; its single row holds "n" and the
        // array x, y.
        ASSERT_EQ(archive.CreateFromTableInfo(
                      tavrile::clsTableInfo("AR", "Name(T),Tags(t)", "", "", ""), &archive),
                  1);
        clsRowSet* table = archive.GetRowSet("AR");
        table->NewLocalDataRow();
        table->SetTextFieldByColumn(0, "n", -3, -1);
        table->SetTextFieldByColumn(1, "x", -3, 0);
        table->SetTextFieldByColumn(1, "y", -3, 1);
        // The archive and its option are written to disk, then loaded into a fresh clsArchivio
        // below, so the separator must come from the file.
        ASSERT_EQ(archive.SaveToKzo(archivePath.c_str(), 0, clsArchivio::kDefaultTableCode, false,
                                    false, false, ""),
                  1);
    }
    clsArchivio archive;
    ASSERT_EQ(archive.LoadArchive(archivePath.c_str()), 1);
    // The query gives a handle over AR that the export and import members use.
    const int handle = archive.SqlQuery("select * from AR", "", false);
    ASSERT_GE(handle, 0);

    dorvbase::clsStrings lines;
    EXPECT_TRUE(
        archive.SqlSaveToList(handle, lines, false, tavrile::clsRow::expTab, false, {}, false));
    ASSERT_EQ(lines.Count(), 1);
    // One row gives one line. The text field is quoted, a tab separates the columns, and the array
    // elements are joined with ';'.
    EXPECT_EQ(lines.GetString(0), "\"n\"\tx;y");
    const std::string textPath = Path("ar.txt");
    // The same export written to a file must also contain the joined elements. The call with
    // handle -1 returns false.
    EXPECT_TRUE(archive.SqlSaveToTxt(handle, textPath.c_str(), false, tavrile::clsRow::expTab,
                                     false, {}, false));
    EXPECT_NE(Read("ar.txt").find("x;y"), std::string::npos);
    EXPECT_FALSE(archive.SqlSaveToTxt(-1, textPath.c_str(), false, tavrile::clsRow::expTab, false,
                                      {}, false));

    // Back in: a new row whose array reads the elements at ";".
    clsCStrings in;
    // A tab separates the two columns and ';' splits p and q into two array elements.
    in.cAdd("m\tp;q", 1);
    EXPECT_TRUE(archive.SqlMergeFromList(handle, in, false, false, false, false));
    clsRowSet* table = archive.GetRowSet("AR");
    // The merge appends a second row, row 1. Its Tags array must have two elements, with "q" as
    // element 1.
    ASSERT_EQ(table->GetRowsCount(), 2);
    EXPECT_EQ(table->GetFieldArrayCount(1, 1), 2);
    EXPECT_EQ(table->GetTextFieldByColumn(1, 1, 1), "q");
}
