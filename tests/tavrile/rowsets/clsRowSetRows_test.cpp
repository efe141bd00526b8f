// Tests of copying rows (keeping the target's autoincrement value, through views), duplicating,
// copying between row sets by object id, renumbering an order column and comparing row sets.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tavrile/helpers/Columns.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tables::ColumnTexts;
using tavrile::clsRowSet;

namespace {

// Rows (Id, Name, Order) with the given names; Order is the slot.
struct Named : tables::Table {
    explicit Named(std::initializer_list<const char*> names, const char* table = "T")
        : tables::Table("Id(+),Name(T),Order(L)", table) {
        for (const char* name : names) {
            rows.push_back(rowSet.NewLocalDataRow());
            rows.back()->SetTextFieldByColumn(1, name, 0);
            rows.back()->SetIntFieldByColumn(2, static_cast<int>(rows.size()) - 1, 0);
        }
    }

    std::vector<tavrile::clsRow*> rows;
};

}  // namespace

TEST(clsRowSetRows, CopyRowKeepsTheTargetsOwnKey) {
    Named named({"a", "b", "c"});
    clsRowSet& set = named.rowSet;
    EXPECT_EQ(set.CopyRow(0, 1), 0);
    EXPECT_EQ(ColumnTexts(set, 1), "a,a,c");
    EXPECT_EQ(ColumnTexts(set, 0), "1,2,3");  // row 1 keeps Id 2, not the counter 3 nor 1
    EXPECT_EQ(ColumnTexts(set, 2), "0,0,2");
    EXPECT_EQ(set.CopyRow(0, 7), -1);
    EXPECT_EQ(set.CopyRow(-1, 0), -1);
    set.SetCurrentRow(2);
    EXPECT_EQ(set.CopyRow(clsRowSet::kCurrentRow, 0), 0);
    EXPECT_EQ(ColumnTexts(set, 1), "c,a,c");
    EXPECT_EQ(ColumnTexts(set, 0), "1,2,3");
}

TEST(clsRowSetRows, CopyRowInAViewCopiesWholeTableRows) {
    Named named({"a", "b"});
    tables::View view(named.rowSet, {1}, "Name(T)");
    for (tavrile::clsRow* row : named.rows) view.AddReference(row);
    EXPECT_EQ(view.CopyRow(1, 0), 0);
    EXPECT_EQ(ColumnTexts(named.rowSet, 1), "b,b");
    EXPECT_EQ(ColumnTexts(named.rowSet, 2), "1,1");  // a column the view does not show
    EXPECT_EQ(ColumnTexts(named.rowSet, 0), "1,2");

    view.Row(1)->Clear();  // a detached proxy is a missing row
    EXPECT_EQ(view.CopyRow(1, 0), -1);
    EXPECT_EQ(view.CopyRow(0, 1), -1);
}

TEST(clsRowSetRows, DuplicateRowMakesAFreshRowWithTheCounter) {
    Named named({"a", "b"});
    clsRowSet& set = named.rowSet;
    set.SetCurrentRow(1);
    EXPECT_EQ(set.DuplicateRow(clsRowSet::kCurrentRow, true), 2);  // the cursor's row, b
    EXPECT_EQ(set.GetCurrentRow(), 2);
    EXPECT_EQ(ColumnTexts(set, 1), "a,b,b");
    EXPECT_EQ(ColumnTexts(set, 0), "1,2,3");
    EXPECT_TRUE(set.GetTemporary(2));
    EXPECT_EQ(set.DuplicateRow(9, false), -1);  // nothing made for a missing row
    EXPECT_EQ(set.GetRowsCount(), 3);

    tables::View view(set, {1}, "Name(T)");
    view.AddReference(named.rows[0]);
    EXPECT_EQ(view.DuplicateRow(0, false), 1);
    EXPECT_EQ(ColumnTexts(set, 1), "a,b,b,a");
    EXPECT_EQ(ColumnTexts(set, 0), "1,2,3,4");
    EXPECT_EQ(ColumnTexts(view, 0), "a,a");
}

TEST(clsRowSetRows, CopyFromMatchesRowsByObjectId) {
    Named source({"a", "b"});
    clsRowSet copy(&source.archive, nullptr);  // ids are unique within one archive
    copy.SetTableInfo(tavrile::clsTableInfo("C", "Id(L),Name(T),Order(L)", "", "", ""));
    EXPECT_TRUE(copy.CopyFrom(&source.rowSet, true));
    EXPECT_EQ(ColumnTexts(copy, 1), "a,b");
    EXPECT_EQ(copy.GetRowIdObj(1), source.rowSet.GetRowIdObj(1));

    source.rowSet.SetTextFieldByColumn(1, "a2", 0, -1);
    source.rowSet.NewLocalDataRow()->SetTextFieldByColumn(1, "new", 0);
    EXPECT_TRUE(copy.CopyFrom(&source.rowSet, false));
    EXPECT_EQ(ColumnTexts(copy, 1), "a2,b,new");  // matched rows updated, the rest appended
    EXPECT_NE(copy.GetRowIdObj(2), source.rowSet.GetRowIdObj(2));
    EXPECT_TRUE(copy.CopyFrom(nullptr, false));
}

// The elements of column 0 of the row at slot, joined by ",".
std::string Elements(const clsRowSet& set, int slot) {
    std::string out;
    for (int i = 0; i < set.GetFieldArrayCount(0, slot); ++i) {
        if (i) out += ',';
        out += set.GetTextFieldByColumn(0, slot, i).c_str();
    }
    return out;
}

TEST(clsRowSetRows, CopiesBetweenTablesConvertIntoTheTargetsColumn) {
    struct Case {
        const char* from;  // the source column's letter and its elements
        std::vector<const char*> values;
        const char* to;        // the target column's letter
        const char* expected;  // its elements after the copy
    };
    const Case cases[] = {
        {"T", {"twelve"}, "L", "0"},  // as the text reads into an int
        {"T", {"12"}, "L", "12"},
        {"L", {"42"}, "T", "42"},
        {"F", {"2.9"}, "L", "2"},
        {"L", {"-3"}, "F", "-3"},
        {"C", {"1.5"}, "T", "1.50"},
        {"B", {"1"}, "T", "1"},
        {"T", {"no"}, "B", "0"},
        {"U", {"70000"}, "I", "4464"},
        {"D", {"02/01/2020 03:04:05"}, "T", "02/01/2020 03:04:05"},
        {"T", {"02/01/2020 03:04:05"}, "D", "02/01/2020 03:04:05"},
        {"L", {"7"}, "l", "7"},
        {"l", {"1", "2", "3"}, "L", "1"},
        {"l", {"1", "2"}, "t", "1,2"},
        {"t", {"a", "5"}, "l", "0,5"},
        {"l", {"4", "5"}, "l", "4,5"},
        {"T", {"x"}, "T", "x"},
    };
    for (const Case& c : cases) {
        for (const bool append : {true, false}) {
            SCOPED_TRACE(std::string(c.from) + " into " + c.to + (append ? " by AppendFrom" : ""));
            tables::Table target((std::string("A(") + c.to + "),B(T)").c_str());
            target.rowSet.NewLocalDataRow();
            target.rowSet.NewLocalDataRow();
            clsRowSet source(&target.archive, nullptr);  // ids are unique within one archive
            source.SetTableInfo(
                tavrile::clsTableInfo("S", (std::string("A(") + c.from + ")").c_str(), "", "", ""));
            source.NewLocalDataRow();
            for (int i = 0; i < static_cast<int>(c.values.size()); ++i)
                source.SetTextFieldByColumn(0, c.values[i], 0, i);
            ASSERT_TRUE(append ? target.rowSet.AppendFrom(&source)
                               : target.rowSet.CopyFrom(&source, false));
            ASSERT_EQ(target.rowSet.GetRowsCount(), 3);
            const std::string expected = c.expected;
            EXPECT_EQ(Elements(target.rowSet, 2), expected);
            // The cell is of its column's class: the table saves a record that loads again.
            records::File f = records::NewFile();
            ASSERT_EQ(target.rowSet.SaveToKzo(f.get(), 0, false, false), 1);
            std::rewind(f.get());
            clsRowSet back(&target.archive, nullptr);
            ASSERT_EQ(back.LoadFromKzo(f.get(), 0, tavrile::clsArchivio::kFormatVersion, false),
                      clsRowSet::kStartMarker);
            EXPECT_FALSE(back.IsCorrupted());
            EXPECT_EQ(Elements(back, 2), expected);
        }
    }
}

TEST(clsRowSetRows, CopiedRowsKeepTheirFormulaColumn) {
    tables::Table table("Id(+),Qty(L)");
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow()->SetIntFieldByColumn(1, 3, 0);
    ASSERT_EQ(set.AddFormula("Total", "T.Qty*2", false), 2);
    // A duplicate computes for itself, and so does a row copied over.
    const int copy = set.DuplicateRow(0, false);
    ASSERT_EQ(copy, 1);
    EXPECT_EQ(ColumnTexts(set, 2), "6,6");
    set.SetIntFieldByColumn(1, 4, copy, -1);
    EXPECT_EQ(ColumnTexts(set, 2), "6,8");
    set.NewLocalDataRow()->SetIntFieldByColumn(1, 5, 0);
    ASSERT_EQ(set.CopyRow(2, 0), 0);
    EXPECT_EQ(ColumnTexts(set, 2), "10,8,10");
    set.SetIntFieldByColumn(1, 1, 0, -1);
    EXPECT_EQ(ColumnTexts(set, 2), "2,8,10");
    // Into another table: its own formula, and a text column takes the value.
    tables::Table other("Id(+),Qty(L),Total(T)", "T");
    ASSERT_TRUE(other.rowSet.AppendFrom(&set));
    EXPECT_EQ(ColumnTexts(other.rowSet, 2), "2,8,10");
    tables::Table again("Id(+),Qty(L)", "T");
    ASSERT_EQ(again.rowSet.AddFormula("Total", "T.Qty+100", false), 2);
    ASSERT_TRUE(again.rowSet.AppendFrom(&set));
    EXPECT_EQ(ColumnTexts(again.rowSet, 2), "101,104,105");
}

TEST(clsRowSetRows, MoveRowRenumbersTheOrderColumn) {
    struct Case {
        int from, to;
        const char* order;
    };
    const Case cases[] = {
        {3, 1, "0,2,3,1,4"}, {1, 3, "0,3,1,2,4"}, {2, 2, "0,1,2,3,4"}, {0, 4, "4,0,1,2,3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        Named named({"a", "b", "c", "d", "e"});
        EXPECT_EQ(named.rowSet.MoveRow(c.from, c.to, "Order"), 1);
        EXPECT_EQ(ColumnTexts(named.rowSet, 2), c.order);
        EXPECT_EQ(ColumnTexts(named.rowSet, 1), "a,b,c,d,e");  // the rows stay in their slots
    }
    Named named({"a", "b"});
    EXPECT_EQ(named.rowSet.MoveRow(1, 0, ""), 1);
    EXPECT_EQ(named.rowSet.MoveRow(1, 0, "Missing"), 1);
    EXPECT_EQ(ColumnTexts(named.rowSet, 2), "0,1");
}

TEST(clsRowSetRows, CompareGivesTheFirstDifferingSlot) {
    Named mine({"a", "b", "c"});
    Named same({"a", "b", "c"}, "S");
    EXPECT_EQ(mine.rowSet.Compare(&same.rowSet), -2);
    EXPECT_EQ(mine.rowSet.CompareRecords(&same.rowSet), -2);
    same.rowSet.SetTextFieldByColumn(1, "C", 2, -1);  // texts compare without case
    EXPECT_EQ(mine.rowSet.Compare(&same.rowSet), -2);
    EXPECT_EQ(mine.rowSet.CompareRecords(&same.rowSet), 2);  // but are saved as they are
    same.rowSet.SetTextFieldByColumn(1, "x", 2, -1);
    EXPECT_EQ(mine.rowSet.Compare(&same.rowSet), 2);
    same.rowSet.DeleteTheRow(2);  // an empty slot is not compared
    EXPECT_EQ(mine.rowSet.Compare(&same.rowSet), -2);
    Named shorter({"a"}, "R");
    EXPECT_EQ(shorter.rowSet.Compare(&mine.rowSet), -2);
    tables::Table empty("Id(+)");
    EXPECT_EQ(empty.rowSet.Compare(&mine.rowSet), -2);
}

TEST(clsRowSetRows, ComparePairsTheLiveRowsOfBothSides) {
    // Deleted, temporary and empty slots are passed over on either side.
    const auto names = [](std::initializer_list<const char*> texts) {
        auto table = std::make_unique<tables::Table>("Name(T)");
        for (const char* text : texts)
            table->rowSet.NewLocalDataRow()->SetTextFieldByColumn(0, text, 0);
        return table;
    };
    const auto mine = names({"a", "gone", "b"});
    mine->rowSet.SetTextFieldByColumn(0, "temp", mine->rowSet.GetNewDataRow(true), -1);
    mine->rowSet.NewLocalDataRow()->SetTextFieldByColumn(0, "c", 0);
    ASSERT_TRUE(mine->rowSet.DeleteRow(1));
    ASSERT_TRUE(mine->rowSet.GetDeleted(1));
    ASSERT_TRUE(mine->rowSet.GetTemporary(3));
    const auto theirs = names({"x", "a", "b", "c"});
    theirs->rowSet.DeleteTheRow(0);
    EXPECT_EQ(mine->rowSet.Compare(&theirs->rowSet), -2);
    EXPECT_EQ(theirs->rowSet.Compare(&mine->rowSet), -2);
    theirs->rowSet.SetTextFieldByColumn(0, "B", 2, -1);
    EXPECT_EQ(mine->rowSet.Compare(&theirs->rowSet), -2);  // texts compare without case
    theirs->rowSet.SetTextFieldByColumn(0, "x", 3, -1);
    EXPECT_EQ(mine->rowSet.Compare(&theirs->rowSet), 4);  // the slot here of the pair
    EXPECT_EQ(theirs->rowSet.Compare(&mine->rowSet), 3);
}
