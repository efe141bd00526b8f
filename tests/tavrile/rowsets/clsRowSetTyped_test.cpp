// Tests of the row set's typed access (every kind by name and by column, the defaults for
// missing rows and columns), its column metadata and widths, and the searches with their
// cursor rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

constexpr const char* kEveryKind =
    "Id(+),Txt(T),Chr(H),Num(L),Big(U),Flag(B),Real(F),Money(C),When(D)";

// Every getter of one cell, as text: by column with a column, by name with a name.
std::string ReadAll(const clsRowSet& set, int column, const char* name, int row) {
    std::string out;
    const auto add = [&](const std::string& text) { out += text + "|"; };
    const auto variant = [](dorvbase::clsVariant* value) {
        std::unique_ptr<dorvbase::clsVariant> owned(value);
        return owned ? std::string(owned->AsString()) : std::string("null");
    };
    if (name) {
        const clsString n(name);
        add(std::string(set.GetTextFieldByName(n, row, -1)));
        add(variant(set.GetVariantByName(n, row, -1)));
        add(std::to_string(set.GetCharFieldByName(n, row, -1)));
        add(std::to_string(set.GetIntFieldByName(n, row, -1)));
        add(std::to_string(set.GetU64FieldByName(n, row, -1)));
        add(std::to_string(set.GetBoolFieldByName(n, row, -1)));
        add(std::to_string(set.GetDoubleFieldByName(n, row, -1)));
        const clsCurrency money = set.GetCurrFieldByName(n, row, -1);
        add(std::string(clsString(money)) + "/" + std::to_string(money.GetDecimals()));
        add(std::string(clsString(set.GetDateFieldByName(n, row, -1))));
    } else {
        add(std::string(set.GetTextFieldByColumn(column, row, -1)));
        add(variant(set.GetVariantByColumn(column, row, -1)));
        add(std::to_string(set.GetCharFieldByColumn(column, row, -1)));
        add(std::to_string(set.GetIntFieldByColumn(column, row, -1)));
        add(std::to_string(set.GetU64FieldByColumn(column, row, -1)));
        add(std::to_string(set.GetBoolFieldByColumn(column, row, -1)));
        add(std::to_string(set.GetDoubleFieldByColumn(column, row, -1)));
        const clsCurrency money = set.GetCurrFieldByColumn(column, row, -1);
        add(std::string(clsString(money)) + "/" + std::to_string(money.GetDecimals()));
        add(std::string(clsString(set.GetDateFieldByColumn(column, row, -1))));
    }
    return out;
}

// A data row that notes which of its int and bool setters ran.
class RecordingRow : public tavrile::clsRowData {
public:
    using clsRowData::clsRowData;
    void SetIntFieldByColumn(int column, int value, int idx) override {
        calls += "int ";
        clsRowData::SetIntFieldByColumn(column, value, idx);
    }
    void SetBoolFieldByColumn(int column, bool value, int idx) override {
        calls += "bool ";
        clsRowData::SetBoolFieldByColumn(column, value, idx);
    }
    std::string calls;
};

// Rows with Code and Name: (7, "Ann"), (3, "bob"), (7, "Cy"), (12, "Dan").
struct Codes : tables::Table {
    Codes() : tables::Table("Id(+),Code(L),Name(T),Low(L),High(L)") {
        const struct {
            int code;
            const char* name;
        } rows[] = {{7, "Ann"}, {3, "bob"}, {7, "Cy"}, {12, "Dan"}};
        for (const auto& r : rows) {
            tavrile::clsRow* row = rowSet.NewLocalDataRow();
            row->SetIntFieldByColumn(1, r.code, 0);
            row->SetTextFieldByColumn(2, r.name, 0);
            row->SetIntFieldByColumn(3, r.code - 1, 0);  // a range around the code
            row->SetIntFieldByColumn(4, r.code + 1, 0);
        }
    }
};

}  // namespace

TEST(clsRowSetTyped, MissingRowsAndColumnsGiveTheDefaults) {
    tables::Table table(kEveryKind);
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow();
    const std::string defaults =
        "|null|0|0|0|0|0.000000|0/2|" + std::string(clsString(clsDateTime(0.0))) + "|";
    struct Case {
        const char* name;
        int column;
        const char* field;  // by name when set
        int row;
    };
    const Case cases[] = {
        {"missing row by column", 3, nullptr, 5},
        {"missing row by name", 0, "Num", 5},
        {"empty cursor", 3, nullptr, clsRowSet::kCurrentRow},
        {"absent name", 0, "Nothing", 0},
        {"negative column", -1, nullptr, 0},
        {"column past the end", 40, nullptr, 0},
    };
    set.SetCurrentRow(clsRowSet::kEof);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(set, c.column, c.field, c.row), defaults);
    }
    // Setters: -1 only for a missing row; an absent column is the row's to ignore.
    EXPECT_EQ(set.SetIntFieldByColumn(3, 1, 5, -1), -1);
    EXPECT_EQ(set.SetTextFieldByName("Txt", "x", clsRowSet::kCurrentRow, -1), -1);
    EXPECT_EQ(set.SetDateFieldByName("Nothing", clsDateTime(0.0), 0, -1), 0);
    EXPECT_EQ(set.SetCharFieldByColumn(-1, 'a', 0, -1), 0);
}

TEST(clsRowSetTyped, EveryKindIsWrittenAndReadByNameAndColumn) {
    tables::Table table(kEveryKind);
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow();
    ASSERT_EQ(set.SetTextFieldByName("Txt", "hello", 0, -1), 0);
    ASSERT_EQ(set.SetCharFieldByColumn(2, 'q', 0, -1), 0);
    ASSERT_EQ(set.SetIntFieldByName("Num", -42, 0, -1), 0);
    ASSERT_EQ(set.SetU64FieldByName("Big", 1ull << 40, 0, -1), 0);
    ASSERT_EQ(set.SetBoolFieldByColumn(5, true, 0, -1), 0);
    ASSERT_EQ(set.SetDoubleFieldByName("Real", 2.5, clsRowSet::kCurrentRow, -1), 0);
    ASSERT_EQ(set.SetCurrFieldByName("Money", clsCurrency(12.34, 2), 0, -1), 0);
    ASSERT_EQ(set.SetDateFieldByColumn(8, clsString("2024-02-29").GetDateTime(), 0, -1), 0);

    EXPECT_EQ(std::string(set.GetTextFieldByColumn(1, 0, -1)), "hello");
    EXPECT_EQ(set.GetCharFieldByName("Chr", 0, -1), 'q');
    EXPECT_EQ(set.GetIntFieldByColumn(3, 0, -1), -42);
    EXPECT_EQ(set.GetU64FieldByColumn(4, 0, -1), 1ull << 40);
    EXPECT_TRUE(set.GetBoolFieldByName("flag", 0, -1));
    EXPECT_EQ(set.GetDoubleFieldByColumn(6, 0, -1), 2.5);
    EXPECT_EQ(std::string(clsString(set.GetCurrFieldByColumn(7, 0, -1))), "12.34");
    EXPECT_EQ(set.GetDateFieldByName("When", 0, -1), clsString("2024-02-29").GetDateTime());
    std::unique_ptr<dorvbase::clsVariant> variant(set.GetVariantByName("Num", 0, -1));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(std::string(variant->AsString()), "-42");
    // The bool getter reads the row's int: any nonzero value is true.
    set.SetIntFieldByName("Num", 3, 0, -1);
    EXPECT_TRUE(set.GetBoolFieldByColumn(3, 0, -1));
}

TEST(clsRowSetTyped, BoolSetterByNameGoesThroughTheIntSetter) {
    tables::Table table("Flag(L)");
    auto* row = new RecordingRow(&table.rowSet, true);
    ASSERT_EQ(table.rowSet.AddDataRow(row), 0);
    table.rowSet.SetBoolFieldByName("Flag", true, 0, -1);
    EXPECT_EQ(row->calls, "int ");
    EXPECT_EQ(table.rowSet.GetIntFieldByColumn(0, 0, -1), 1);
    table.rowSet.SetBoolFieldByColumn(0, false, 0, -1);
    EXPECT_EQ(row->calls, "int bool ");
    EXPECT_EQ(table.rowSet.GetIntFieldByColumn(0, 0, -1), 0);
}

TEST(clsRowSetTyped, ColumnMetadata) {
    tables::Table table("Id(+),Name(T),Tags(t)");
    clsRowSet& set = table.rowSet;
    EXPECT_EQ(set.GetFieldsCount(), 3);
    EXPECT_EQ(std::string(set.GetFields()), "Id,Name,Tags");
    EXPECT_EQ(std::string(set.GetFieldName(1)), "Name");
    EXPECT_TRUE(set.GetFieldName(3).IsEmpty());
    EXPECT_TRUE(set.HasField("NAME"));
    EXPECT_FALSE(set.HasField("Other"));
    EXPECT_EQ(std::string(set.GetFieldTypes()), "LTt");
    EXPECT_EQ(set.GetFieldTypeByName("dummyrowid"), 'L');
    EXPECT_EQ(set.GetFieldTypeByName("Other"), 'T');
    EXPECT_EQ(set.GetFieldTypeByName("Tags"), 't');
    EXPECT_EQ(set.GetFieldTypeByColumn(-1), 'T');
    EXPECT_EQ(set.GetFieldTypeByColumn(3), 'T');
    EXPECT_TRUE(set.IsArray(2));
    EXPECT_FALSE(set.IsArray(1));
    EXPECT_EQ(set.GetMaxColumnWidth(1), 0);
    EXPECT_EQ(set.GetArrayIndex(2), 0);
    EXPECT_TRUE(set.SetArrayIndex(2, 4));  // no entry for the column: nothing stored
    EXPECT_EQ(set.GetArrayIndex(2), 0);

    for (const char* name : {"a", "longest", "mid"})
        set.SetTextFieldByColumn(1, name, set.GetNewDataRow(false), -1);
    set.DeleteTheRow(1);  // an empty slot is skipped
    EXPECT_EQ(set.GetMaxColumnWidth(1), 3);
    EXPECT_EQ(set.GetFieldArrayCount(1, 0), 1);
    EXPECT_EQ(set.GetFieldArrayCount(2, 0), 0);
    EXPECT_EQ(set.GetFieldArrayCount(1, 1), -1);  // no row
    EXPECT_EQ(set.GetFieldArrayCount(7, 0), -1);  // no cell
    EXPECT_EQ(set.GetRowHeight(0), 0);
    EXPECT_EQ(set.GetRowHeight(1), 0);

    set.SetLinkedFields("Name=|'a':'A'");
    EXPECT_EQ(std::string(set.GetLinkedFields()), "Name=|'a':'A'");
}

TEST(clsRowSetTyped, WidthsNeedARowToStoreAndGoDownTheViews) {
    tables::Table table("Id(+),Name(T)");
    clsRowSet& set = table.rowSet;
    EXPECT_EQ(set.SetFieldWidth(1, 30), 0);  // no row: nothing stored
    EXPECT_EQ(set.GetFieldWidth(1), 80);

    tavrile::clsTableInfo info;
    set.GetTableInfo(info);
    info.colWidths.cAdd(25, 2);
    set.SetTableInfo(info);
    EXPECT_EQ(set.SetFieldWidth(1, 30), 0);
    EXPECT_EQ(set.GetFieldWidth(1), 25);  // the stored width

    set.NewLocalDataRow();
    EXPECT_EQ(set.SetFieldWidth(1, 30), 30);
    EXPECT_EQ(set.GetFieldWidth(1), 30);
    tables::View view(set, {1}, "Name(T)");
    EXPECT_EQ(view.GetFieldWidth(0), 30);
    EXPECT_EQ(view.GetFieldWidth(1), 80);   // outside the map
    EXPECT_EQ(view.GetFieldWidth(-1), 80);  // a negative column
    EXPECT_EQ(view.SetFieldWidth(0, 9), 9);
    EXPECT_EQ(set.GetFieldWidth(1), 9);
}

TEST(clsRowSetTyped, SearchesFindTheFirstMatchAndMoveTheCursor) {
    Codes codes;
    clsRowSet& set = codes.rowSet;
    EXPECT_EQ(set.FindRowByName("Code", clsString("007"), false, true), 0);
    EXPECT_EQ(set.GetCurrentRow(), 0);
    EXPECT_EQ(set.FindRowByName("Code", clsString("007"), true, true), 2);  // after the cursor
    EXPECT_EQ(set.FindRowByName("Code", clsString("007"), true, true), -2);
    EXPECT_EQ(set.GetCurrentRow(), -2);
    EXPECT_EQ(set.FindRowByColumn(1, 7, true, false), 0);  // from Eof: slot 0 again
    EXPECT_EQ(set.GetCurrentRow(), -2);                    // setCurrent off
    set.SetCurrentRow(clsRowSet::kBof);
    EXPECT_EQ(set.FindRowByName("code", 12, true, false), 3);

    // Text probes: read as the column's type on an int column, case-blind on a text column.
    EXPECT_EQ(set.FindRowByColumn(1, clsString("12"), false, false), 3);
    EXPECT_EQ(set.FindRowByColumn(2, clsString("BOB"), false, false), 1);
    EXPECT_EQ(set.FindRowByName("Name", clsString("Dan"), false, false), 3);
    EXPECT_EQ(set.FindRowByName("Missing", clsString("Dan"), false, false), -2);

    dorvbase::clsCInts columns, values;
    columns.cAdd(1, 1);
    values.cAdd(7, 1);
    EXPECT_EQ(set.FindRowByColumns(columns, values, false, false), 0);
    columns.cAdd(3, 1);  // Low; no value given: 0
    EXPECT_EQ(set.FindRowByColumns(columns, values, false, false), -2);
    EXPECT_EQ(set.FindRowByColumns(dorvbase::clsCInts(), values, false, false), 0);

    dorvbase::clsCStrings texts;
    texts.cAdd("4", 1);
    texts.cAdd("12", 1);
    texts.cAdd("dan", 1);
    EXPECT_EQ(set.FindRow(texts, false, true), 3);

    // The range lookup Low <= 3 <= High always starts at slot 0.
    tavrile::clsTField<int> probe;
    probe.SetValue(3);
    set.SetCurrentRow(2);
    EXPECT_EQ(set.FindRow("Low", "High", &probe, true, false), 1);
    probe.SetValue(13);
    EXPECT_EQ(set.FindRow("Low", "High", &probe, false, true), 3);
    probe.SetValue(100);
    EXPECT_EQ(set.FindRow("Low", "High", &probe, false, true), -2);
    EXPECT_EQ(set.GetCurrentRow(), -2);

    // Empty slots are skipped.
    set.DeleteTheRow(0);
    EXPECT_EQ(set.FindRowByColumn(1, 7, false, false), 2);
}

// A text lookup compared the text's number with a float cell's value widened to a double, so
// that neither "0.1" (the float's shortest text) nor "0.1000000015" (its shown text) found the
// float nearest 0.1, which the where and a keyed write find; a char column read the text as a
// number, so that "a" found the first row whatever its char. The text is read as a cell of the
// column reads it.
TEST(clsRowSetTyped, ATextLookupReadsTheTextAsTheColumnsCellsDo) {
    tables::Table table("Id(L),S(S),H(H),C(C),D(D),Sa(s),B(B)");
    clsRowSet& set = table.rowSet;
    for (const char* values :
         {"1|3.5|x|1.25|01/01/2024|2.5|0", "2|0.1|a|0.1|31/12/9999 23:59:59.999|0.1|1"}) {
        tavrile::clsRow* row = set.NewLocalDataRow();
        const dorvbase::clsCStrings fields(values, '|');
        for (int column = 0; column < fields.Count(); ++column)
            row->SetTextFieldByColumn(column, *fields[column], 0);
    }
    struct Case {
        const char* name;
        const char* text;
        int slot;
    };
    const Case cases[] = {
        {"S", "0.1", 1},         {"S", "0.1000000015", 1}, {"S", "0.10000001", -2},
        {"S", "3.5", 0},         {"Sa", "0.1", 1},         {"Sa", "2.5", 0},
        {"H", "a", 1},           {"H", "0", -2},           {"H", "X", -2},
        {"C", "0.10", 1},        {"C", "1.25", 0},         {"D", "31/12/9999 23:59:59.999", 1},
        {"D", "31/12/9999", -2}, {"B", "true", 1},         {"H", "x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        EXPECT_EQ(set.FindRowByName(c.name, clsString(c.text), false, false), c.slot);
        EXPECT_EQ(
            set.FindRowByColumn(set.GetLocalFieldColumn(c.name), clsString(c.text), false, false),
            c.slot);
    }
}
