// Tests of what every row does over its cells: the where-clause test with each operator bit,
// comparisons with other rows and cells, the match against a list of texts, the flag rules,
// the typed reads of missing cells and the object id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsField;
using tavrile::clsRow;
using tavrile::clsRowData;

namespace {

// A row without row set holding, per column, a cell of the letter with the text value.
std::unique_ptr<clsRowData> RowOf(const std::vector<std::pair<char, const char*>>& cells) {
    // A row with no row set, so the row-against-row CompareFields below gives -1 for it, while
    // TestFields and the cell form of CompareFields still work.
    auto row = std::make_unique<clsRowData>(nullptr, false);
    // Columns follow the order of the pairs, so the first pair is column 0, and each text is read
    // by the cell's own type: 'L' with "5" holds 5.
    for (const auto& [letter, value] : cells) row->AddField(letter, "")->SetValueFromText(value, 0);
    return row;
}

}  // namespace

// Columns of the row are 0: 5, 1: 7, 2: "Abcd " and 3: "bc"; a non-negative operand names a row
// column, a negative one a constant, so -1 is constants[0] and -9 lies past the four constants.
TEST(clsRow, TestFieldsFollowsTheOperatorBits) {
    const auto row = RowOf({{'L', "5"}, {'L', "7"}, {'T', "Abcd "}, {'T', "bc"}});
    dorvbase::clsPCollection<clsField> constants(true);
    constants.Add(new tavrile::clsTField<int>, -1);  // -1: 5
    constants[0]->SetValueFromInt(5, 0);
    for (const char* text : {"a%d", "AB", "CD"}) {  // -2, -3, -4
        auto* cell = new tavrile::clsTField<clsString>;
        cell->SetValueFromText(text, 0);
        constants.Add(cell, -1);
    }
    struct Case {
        const char* name;
        int a, b, op;
        bool result;
    };
    // Bits as these cases show them: 0x010 equal, 0x020 less, 0x040 greater, ORed together (0x050
    // is greater or equal, 0x060 not equal). 0x001 negates, yet a missing operand stays false.
    // 0x400 is true even then. 0x080 asks whether a contains b, ignoring case and trailing blanks.
    // 0x200 exchanges the operands. 0x0A0 is starts with and 0x0C0 ends with, and with both set,
    // starts with is taken. 0x180 matches b against the pattern a.
    const Case cases[] = {
        {"equal", 0, -1, 0x010, true},
        {"less", 0, 1, 0x020, true},
        {"greater", 0, 1, 0x040, false},
        {"less or equal", 1, 0, 0x030, false},
        {"greater or equal", 1, 0, 0x050, true},
        {"not equal 0x060", 0, 1, 0x060, true},
        {"not equal 0x060 of equals", 0, -1, 0x060, false},
        {"not equal 0x011", 0, -1, 0x011, false},
        {"negated less", 0, 1, 0x021, false},
        {"constant beyond the list", 0, -9, 0x010, false},
        {"constant beyond the list, negated", 0, -9, 0x011, false},
        {"missing column, negated", 9, 0, 0x011, false},
        {"always true", 0, -9, 0x400, true},
        {"contains, trailing blanks and case ignored", 2, 3, 0x080, true},
        {"does not contain", 3, 2, 0x080, false},
        {"contains after the exchange", 3, 2, 0x280, true},
        {"no part for the equal bit", 2, 3, 0x090, true},
        {"negated text", 2, 3, 0x081, false},
        {"starts with", 2, -3, 0x0A0, true},
        {"ends with", 2, -4, 0x0C0, true},
        {"starts with wins over ends with", 2, -4, 0x0E0, false},
        {"matches the pattern", -2, 2, 0x180, true},
        {"does not match the pattern", -2, 3, 0x180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Example: "less" compares column 0 (5) with column 1 (7), and 5 < 7 gives true.
        EXPECT_EQ(row->TestFields(c.a, c.b, c.op, constants), c.result);
    }
    // With no constants, every negative operand is missing, so only the always-true bit succeeds.
    const dorvbase::clsPCollection<clsField> none(true);
    EXPECT_FALSE(row->TestFields(0, -1, 0x010, none));
    EXPECT_TRUE(row->TestFields(0, -1, 0x400, none));
}

// The table gives a row set with column 0 holding whole numbers and column 1 text; only rows made
// by that row set take part in comparisons with another row.
TEST(clsRow, CompareFieldsNeedsARowSetAndOrdersMissingCellsFirst) {
    tables::Table table("A(L),B(T)");
    const auto lonely = RowOf({{'L', "1"}});
    clsRow* first = table.rowSet.NewLocalDataRow();
    clsRow* second = table.rowSet.NewLocalDataRow();
    first->SetIntFieldByColumn(0, 3, 0);
    second->SetIntFieldByColumn(0, 4, 0);
    EXPECT_EQ(lonely->CompareFields(0, second, 0), -1);  // no row set
    EXPECT_EQ(first->CompareFields(0, second, 0), -1);
    EXPECT_EQ(second->CompareFields(0, first, 0), 1);
    EXPECT_EQ(first->CompareFields(0, first, 0), 0);
    EXPECT_EQ(first->CompareFields(5, second, 0), -1);  // missing here, present there
    EXPECT_EQ(first->CompareFields(5, second, 5), 0);   // missing on both sides
    EXPECT_EQ(first->CompareFields(0, second, 5), 1);   // present here only
    // A null other row sorts before this one, so the result is 1.
    EXPECT_EQ(first->CompareFields(0, nullptr, 0), 1);

    // The second form compares a column with a bare cell: 3 against 3 gives 0, 4 against 3 gives
    // 1, and a missing column 7 gives -1.
    tavrile::clsTField<int> probe;
    probe.SetValueFromInt(3, 0);
    EXPECT_EQ(first->CompareFields(0, &probe), 0);
    EXPECT_EQ(second->CompareFields(0, &probe), 1);
    EXPECT_EQ(first->CompareFields(7, &probe), -1);
    EXPECT_EQ(lonely->CompareFields(0, &probe), -1);  // this form needs no row set
}

// Entry i of the list is matched against the text of column i, ignoring case, so "7" matches the
// whole-number cell holding 7; an entry past the last column fails unless it is null.
TEST(clsRow, TestFieldValuesMatchesNonNullEntriesIgnoringCase) {
    const auto row = RowOf({{'T', "a"}, {'T', "B"}, {'L', "7"}});
    struct Case {
        const char* name;
        std::vector<const char*> values;  // null: matches anything
        bool result;
    };
    const Case cases[] = {
        {"empty list", {}, true},
        {"case ignored", {"A", "b"}, true},
        {"null entries match", {nullptr, "B", "7"}, true},
        {"a mismatch", {"a", "c"}, false},
        {"longer than the row", {"a", "b", "7", "x"}, false},
        {"longer, null beyond", {"a", nullptr, nullptr, nullptr}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dorvbase::clsCStrings list;
        for (const char* value : c.values) {
            // Null entries go in through Add so that the list keeps a null at that position.
            if (value)
                list.cAdd(value, 1);
            else
                list.Add(nullptr, -1);
        }
        EXPECT_EQ(row->TestFieldValues(list), c.result);
    }
}

// Each step runs on the same row, so each expectation depends on all the steps before it. Setting
// or clearing deleted or temporary also sets modified, while ResetModified clears only modified.
TEST(clsRow, FlagChangesAlsoMarkTheRowModified) {
    clsRowData row(nullptr, false);
    struct Step {
        void (*change)(clsRow&);
        bool deleted, modified, temporary;
    };
    const Step steps[] = {
        {[](clsRow& r) { r.ResetModified(); }, false, false, false},
        {[](clsRow& r) { r.SetDeleted(); }, true, true, false},
        {[](clsRow& r) { r.ResetModified(); }, true, false, false},
        {[](clsRow& r) { r.ResetDeleted(); }, false, true, false},
        {[](clsRow& r) { r.SetTemporary(); }, false, true, true},
        {[](clsRow& r) { r.ResetModified(); }, false, false, true},
        {[](clsRow& r) { r.ResetTemporary(); }, false, true, false},
        {[](clsRow& r) { r.SetModified(); }, false, true, false},
    };
    EXPECT_TRUE(row.GetModified());  // a new data row starts modified
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        steps[i].change(row);
        EXPECT_EQ(row.GetDeleted(), steps[i].deleted);
        EXPECT_EQ(row.GetModified(), steps[i].modified);
        EXPECT_EQ(row.GetTemporary(), steps[i].temporary);
    }
}

// Column 0 is an 'l' cell that takes elements by index; columns -1 and 1 do not exist.
TEST(clsRow, TypedReadsOfMissingCellsGiveTheDefaults) {
    const auto row = RowOf({{'l', ""}});
    row->SetIntFieldByColumn(0, 4, 1);             // elements 0 and 1
    // Element 1 was written, so reading it gives 4 back.
    EXPECT_EQ(row->GetIntFieldByColumn(0, 1), 4);  // the element goes to the cell
    EXPECT_EQ(row->GetFieldArrayCount(0), 2);
    // For a missing column each typed getter gives its type's default: money is 0 with 2 decimals,
    // and the array count is -1 where an existing scalar gives 1.
    for (int column : {-1, 1}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(row->GetVariantByColumn(column, 0), nullptr);
        EXPECT_TRUE(row->GetTextFieldByColumn(column, 0).IsEmpty());
        EXPECT_EQ(row->GetIntFieldByColumn(column, 0), 0);
        EXPECT_EQ(row->GetCharFieldByColumn(column, 0), 0);
        EXPECT_FALSE(row->GetBoolFieldByColumn(column, 0));
        EXPECT_EQ(row->GetU64FieldByColumn(column, 0), 0u);
        EXPECT_EQ(row->GetDoubleFieldByColumn(column, 0), 0.0);
        const dorvbase::clsCurrency money = row->GetCurrFieldByColumn(column, 0);
        EXPECT_EQ(money.GetValue(), 0);
        EXPECT_EQ(money.GetDecimals(), 2);
        EXPECT_TRUE(row->GetDateFieldByColumn(column, 0) == dorvbase::clsDateTime());
        EXPECT_EQ(row->GetFieldArrayCount(column), -1);
    }
    const auto scalar = RowOf({{'F', "2.5"}});
    EXPECT_EQ(scalar->GetFieldArrayCount(0), 1);
    // The test takes ownership of the returned variant and deletes it.
    std::unique_ptr<dorvbase::clsVariant> variant(scalar->GetVariantByColumn(0, 0));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(scalar->GetDoubleFieldByColumn(0, 0), 2.5);
}

TEST(clsRow, ObjectIdsComeFromTheArchive) {
    tables::Table table("A(L)");
    // A row with no row set has no archive to draw an id from.
    EXPECT_EQ(clsRowData(nullptr, false).GetIdObj(), clsRow::kNoIdObj);

    // GetNewIdObj uses up an id itself, so the next row gets the one after it: if the call returns
    // 10, the row gets 11.
    const unsigned int next = table.archive.GetNewIdObj() + 1;
    clsRow* row = table.rowSet.NewLocalDataRow();
    EXPECT_EQ(row->GetIdObj(), next);
    row->SetIdObj(5000);  // raises the archive's counter
    EXPECT_EQ(row->GetIdObj(), 5000u);
    EXPECT_EQ(table.rowSet.NewLocalDataRow()->GetIdObj(), 5001u);
    row->SetIdObj(7);  // a lower id is stored, the counter stays
    EXPECT_EQ(row->GetIdObj(), 7u);
    // The counter stayed at 5001 after the lower id 7 was set, so this call gives 5002.
    EXPECT_EQ(table.archive.GetNewIdObj(), 5002u);
}
