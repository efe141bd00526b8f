// Tests of the formula-driven row operations: counting and filtering by a formula (also on
// views and under registered views), computing a column, collapsing equal rows, value and
// signature searches, named values of the current row and the union of tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/SharedPrefixes.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

// Appends a row holding the texts in columns 1, 2, ... (column 0 is the autoincrement Id).
tavrile::clsRow* AddRow(clsRowSet& set, const std::vector<const char*>& texts) {
    tavrile::clsRow* row = set.NewLocalDataRow();
    for (std::size_t i = 0; i < texts.size(); ++i)
        row->SetTextFieldByColumn(static_cast<int>(i) + 1, texts[i], 0);
    return row;
}

// The texts of column in slot order; "-" for an empty slot, "*" after a deleted row's text.
std::string Column(const clsRowSet& set, int column) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot) {
        if (slot > 0) out += ",";
        if (set.GetRowIdObj(slot) == 0) {
            out += "-";
            continue;
        }
        out += set.GetTextFieldByColumn(column, slot, 0).c_str();
        if (set.GetDeleted(slot)) out += "*";
    }
    return out;
}

// The rows' texts as queries::Lines gives them, joined by ";".
std::string Rows(const clsRowSet& set) {
    const std::vector<std::string> lines = queries::Lines(set);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out.append(i ? ";" : "").append(lines[i]);
    return out;
}

// Tables T and U of the text columns A, B, ... (columns of them), one row each: a1, b1, ... in
// T and a2, b2, ... in U.
void TwoTables(queries::Archive& db, int columns) {
    for (const char* name : {"T", "U"}) {
        std::string fields, names, values;
        for (int c = 0; c < columns; ++c) {
            const std::string column(1, static_cast<char>('A' + c));
            fields.append(c ? "," : "").append(column).append("(T)");
            names.append(c ? "," : "").append(column);
            values.append(c ? ",'" : "'").append(1, static_cast<char>('a' + c));
            values.append(name[0] == 'T' ? "1'" : "2'");
        }
        db.Table(name, fields.c_str(), names.c_str(), {values});
    }
}

// A row list written in place: Ints{4, 2}.
struct Ints : dorvbase::clsCInts {
    Ints(std::initializer_list<int> values) {
        for (int value : values) cAdd(value, 1);
    }
};

}  // namespace

TEST(clsRowSetOperations, CountRowsTakesTheLeadingInteger) {
    tables::Table table("Id(+),V(T)");
    for (const char* v : {"2.5", "0.5", "abc", "-4", "", "1"}) AddRow(table.rowSet, {v});
    EXPECT_EQ(table.rowSet.CountRows("T.V", false), 3);  // 2.5, -4 and 1
    EXPECT_EQ(table.rowSet.CountRows("T.V", true), 1);
    EXPECT_EQ(table.rowSet.CountRows("T.V='zz'", true), 0);
    EXPECT_EQ(table.rowSet.CountRows("T.$ROW_INDEX>3", false), 2);
    EXPECT_EQ(table.rowSet.CountRows("10/T.V>1", false), 3);  // a division by zero: that row's
}

// A formula that cannot be read (a minus right after a comparison sign is binary, so T.L<>-1
// lacks an operand) counted no row, destroyed every row of FilterRows and wrote "" into every
// row of UpdateField, without a word. Each now fails before anything changes, and the archive
// tells the formula and the parser's error.
TEST(clsRowSetOperations, AFormulaThatCannotBeReadFailsTheRowOperations) {
    struct Case {
        const char* formula;
        const char* error;
    };
    const Case cases[] = {
        {"T.L<>-1", "Too many or missing parameters"},
        {"nosuch(", "Unknown function"},
        {"T.L+", "Missing some parameter or bad )("},
        {"NOSUCHFUNCTION(T.L)", "Unknown function"},
        {"T.L 5", "Missing operator or too many parameters"},
        {"'abc", "Missing last \""},
        {"IF(T.L<2,5 6)", "Missing operator or too many parameters"},  // a missing comma
        {"T.L-", "Missing some parameter or bad )("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        queries::Archive db;
        db.Table("T", "Id(+),L(L),X(T)", "L,X", {"-1,'a'", "0,'b'", "2,'c'"});
        clsRowSet& set = db.Table("T");
        const std::string told = std::string(c.formula) + ": " + c.error;
        for (const bool first : {false, true}) {
            db.archive.TellError("");
            EXPECT_EQ(set.CountRows(c.formula, first), -1);
            EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        }
        db.archive.TellError("");
        EXPECT_EQ(set.UpdateField("X", c.formula, true, false, false, Ints{}), 0);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        db.archive.TellError("");
        EXPECT_EQ(set.UpdateField("X", c.formula, false, false, false, Ints{2, 0}), 0);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        db.archive.TellError("");
        EXPECT_EQ(set.FilterRows(c.formula), -1);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        EXPECT_EQ(Rows(set), "1|-1|a;2|0|b;3|2|c");
    }
    // A value error on one row is that row's, and tells nothing.
    queries::Archive db;
    db.Table("T", "Id(+),L(L),X(T)", "L,X", {"-1,'a'", "0,'b'", "2,'c'"});
    clsRowSet& set = db.Table("T");
    EXPECT_EQ(set.CountRows("10/T.L>1", false), 1);
    EXPECT_EQ(set.FilterRows("10/T.L<>5"), 1);
    EXPECT_EQ(Rows(set), "1|-1|a");
    EXPECT_EQ(std::string(db.archive.GetLastError()), "");
}

// A quote, bracket or brace inside a name (T.N}>1, T.N'>1, T.N]>1) read as an unknown name and
// passed Parse: FilterRows destroyed every row, UpdateField emptied X on every row and
// CountRows counted 0, untold, while the same formula braced in a where was refused; so did a
// comma at either end (T.N>1,). Parse now refuses what does not pair and a value missing at
// either end of a comma, on every path that takes a formula, before any row.
TEST(clsRowSetOperations, AFormulaWithAnUnpairedNameOrAnEmptyEndFailsBeforeAnyRow) {
    struct Case {
        const char* formula;
        const char* error;
    };
    const Case cases[] = {
        {"T.L}>1", "Bad (((...)))"},
        {"T.L{>1", "Bad (((...)))"},
        {"T.L]>1", "Bad (((...)))"},
        {"T.L[>1", "Bad (((...)))"},
        {"T.L[0}>1", "Bad (((...)))"},
        {"T.L'>1", "Missing last \""},
        {"T.L\">1", "Missing last \""},
        {"FS(T.X])", "Bad (((...)))"},
        {"T.L>1,", "Missing some parameter or bad )("},
        {",T.L>1", "Missing some parameter or bad )("},
        {"T.L>1 ,", "Missing some parameter or bad )("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        queries::Archive db;
        db.Table("T", "Id(+),L(L),X(T)", "L,X", {"-1,'a'", "0,'b'", "2,'c'"});
        clsRowSet& set = db.Table("T");
        const std::string told = std::string(c.formula) + ": " + c.error;
        EXPECT_EQ(set.CountRows(c.formula, false), -1);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        db.archive.TellError("");
        EXPECT_EQ(set.FilterRows(c.formula), -1);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        db.archive.TellError("");
        EXPECT_EQ(set.UpdateField("X", c.formula, true, false, false, Ints{}), 0);
        EXPECT_EQ(std::string(db.archive.GetLastError()), told);
        EXPECT_EQ(set.AddFormula("Fm", c.formula, false), -1);
        EXPECT_EQ(set.AddField("G", 'L', c.formula, false), -1);
        const std::string update = std::string("update T set X=") + c.formula;
        EXPECT_EQ(db.Run(update.c_str()), -1);
        EXPECT_EQ(Rows(set), "1|-1|a;2|0|b;3|2|c");
    }
    // Brackets and quotes that pair stay in a name, and a comma between two values is read as
    // before.
    queries::Archive db;
    clsString out;
    tavrile::clsParser& parser = *db.archive.GetCurrentUser();
    EXPECT_EQ(parser.Risolvi("FSET('a[1]',5)+a[1]", out, false, false), 0);
    EXPECT_EQ(std::string(out), "10");
    EXPECT_EQ(parser.Risolvi("1,2", out, false, false), 6);
    EXPECT_EQ(parser.Risolvi("   ", out, false, false), 6);
}

// A formula naming a formula column once read an unpublished (stale or missing) value.
TEST(clsRowSetOperations, RowLoopsReadTheFormulaColumnsOfEachRow) {
    struct Case {
        const char* formula;
        int count;
        std::string kept;      // the Ids FilterRows keeps
        std::string computed;  // UpdateField of X
    };
    const Case cases[] = {
        {"T.Fm>0", 2, "3,4", "0,0,1,1"},
        {"T.Fm=4", 1, "4", "0,0,0,1"},
        {"T.Fm=2", 1, "3", "0,0,1,0"},
        {"T.Fm", 3, "1,3,4", "-2,0,2,4"},  // -2, 2 and 4 count
        {"t.fm+T.L", 3, "1,3,4", "-3,0,3,6"},
        {"T.Fm&'T.Fm'", 0, "", "-2T.Fm,0T.Fm,2T.Fm,4T.Fm"},  // "2T.Fm" is no number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        tables::Table table("Id(+),L(L),X(T)");
        for (const char* l : {"-1", "0", "1", "2"}) AddRow(table.rowSet, {l});
        ASSERT_EQ(table.rowSet.AddFormula("Fm", "T.L*2", false), 3);  // -2, 0, 2, 4
        EXPECT_EQ(table.rowSet.CountRows(c.formula, false), c.count);
        EXPECT_EQ(table.rowSet.UpdateField("X", c.formula, true, false, false, Ints{}), 1);
        EXPECT_EQ(Column(table.rowSet, 2), c.computed);
        table.rowSet.SetCurrentRow(0);
        EXPECT_EQ(table.rowSet.FilterRows(c.formula), c.count);
        EXPECT_EQ(Column(table.rowSet, 0), c.kept);
    }
}

TEST(clsRowSetOperations, FilterRowsKeepsThePassingRowsInOrder) {
    tables::Table table("Id(+),Name(T)");
    std::vector<tavrile::clsRow*> rows;
    for (const char* name : {"Ann", "Bob", "Cy", "Dan"})
        rows.push_back(AddRow(table.rowSet, {name}));
    // A view of every row and a view of row 1 alone stay registered with the table.
    tables::View all(table.rowSet, {1}, "Name(T)");
    for (tavrile::clsRow* row : rows) all.AddReference(row);
    tables::View one(table.rowSet, {1}, "Name(T)");
    one.AddReference(rows[1]);
    table.rowSet.SetCurrentRow(3);

    // On the view only its proxies go.
    EXPECT_EQ(all.FilterRows("V.Name<>'Cy'"), 3);
    EXPECT_EQ(Column(all, 0), "Ann,Bob,Dan");
    EXPECT_EQ(Column(table.rowSet, 1), "Ann,Bob,Cy,Dan");

    // On the table, the views' proxies of the destroyed rows are detached first.
    EXPECT_EQ(table.rowSet.FilterRows("T.Name='Ann' or T.Name='Dan'"), 2);
    EXPECT_EQ(Column(table.rowSet, 1), "Ann,Dan");
    EXPECT_EQ(table.rowSet.GetCurrentRow(), 3);  // the cursor value stays
    EXPECT_EQ(Column(all, 0), "Ann,*,Dan");      // a detached proxy reads as deleted
    EXPECT_TRUE(one.GetTextFieldByColumn(0, 0, 0).IsEmpty());
    EXPECT_EQ(table.rowSet.FilterRows("0"), 0);
    EXPECT_EQ(table.rowSet.GetRowsCount(), 0);
}

TEST(clsRowSetOperations, UpdateFieldComputesOrNumbersTheVisitedRows) {
    tables::Table table("Id(+),Price(F),Qty(L),N(L)");
    for (const char* qty : {"1", "2", "3", "4", "5"}) AddRow(table.rowSet, {"1.5", qty, "9"});
    clsRowSet& set = table.rowSet;
    EXPECT_EQ(set.UpdateField("N", "", false, false, true, Ints{4, 2, 7}), 1);
    EXPECT_EQ(Column(set, 3), "9,9,1,9,0");
    EXPECT_EQ(set.UpdateField("Price", "T.Price*T.Qty", true, false, false, Ints{}), 1);
    EXPECT_EQ(Column(set, 1), "1.5,3,4.5,6,7.5");
    EXPECT_EQ(set.UpdateField("N", "T.Qty", true, true, false, Ints{}), 1);  // flag: ""
    EXPECT_EQ(Column(set, 3), "0,0,0,0,0");
    EXPECT_EQ(set.UpdateField("Nosuch", "1", true, false, false, Ints{}), 1);
}

TEST(clsRowSetOperations, UpdateFieldThroughAViewWritesTheTablesColumn) {
    tables::Table table("Id(+),A(T),B(T)");
    tavrile::clsRow* row = AddRow(table.rowSet, {"a", "b"});
    tables::View view(table.rowSet, {2, 1}, "B(T),A(T)");
    view.AddReference(row);
    EXPECT_EQ(view.UpdateField("A", "'new'", true, false, false, Ints{}), 1);
    EXPECT_EQ(Column(table.rowSet, 1), "new");
    EXPECT_EQ(Column(table.rowSet, 2), "b");
}

TEST(clsRowSetOperations, DistinctRowsCollapsesEqualKeys) {
    tables::Table table("Id(+),City(T),Name(T)");
    for (auto [city, name] : {std::pair{"Rome", "Ann"}, {"Rome", "Bob"}, {"Oslo", "Cy"}})
        AddRow(table.rowSet, {city, name});
    clsRowSet& set = table.rowSet;
    EXPECT_EQ(set.DistinctRows("City", "Name", ";", true, Ints{}), 3);
    EXPECT_EQ(Column(set, 1), "Oslo,Rome,Rome*");
    EXPECT_EQ(Column(set, 2), "Cy,Ann;Bob,Bob*");
    EXPECT_EQ(set.GetCurrentRow(), 0);
}

TEST(clsRowSetOperations, DistinctRowsOnListedRowsAndMergeColumn) {
    tables::Table table("Id(L),City(T),Name(T)");
    for (auto [city, name] : {std::pair{"Rome", "Ann"}, {"Rome", "Bob"}, {"Rome", "Cy"}})
        AddRow(table.rowSet, {city, name});
    clsRowSet& set = table.rowSet;
    // Rows 1 and 2 only: row 0 stays apart.
    EXPECT_EQ(set.DistinctRows("City", "Name", "+", false, Ints{1, 2}), 3);
    EXPECT_EQ(Column(set, 2), "Ann,Bob+Cy,Cy*");
    // Every other column equal (the Ids are all 0): the values join.
    tables::Table other("Id(L),City(T),Name(T)");
    for (auto [city, name] : {std::pair{"Rome", "Ann"}, {"Oslo", "Bob"}, {"Rome", "Cy"}})
        AddRow(other.rowSet, {city, name});
    EXPECT_EQ(other.rowSet.MergeColumn("name", "/", true, Ints{}), 3);
    EXPECT_EQ(Column(other.rowSet, 2), "Bob,Ann/Cy,Cy*");
}

// A NaN element of an array of doubles or floats was neither above nor below any number, so
// [nan] equalled every array: DistinctRows over [1] [nan] [2] [3] [2] kept one row and a grouped
// sum put [nan] in its neighbour's group. Arrays compare element by element as the scalars do:
// in DistinctRows, the groups and the sort a NaN is one value before every number (two NaNs
// collapse, scalars as arrays), and in a join it meets nothing.
TEST(clsRowSetOperations, ANaNElementIsOneValueApartFromEveryNumberAsAScalarIs) {
    const char* keys[] = {"1", "nan", "2", "3", "2", "nan", "1"};
    struct Outcome {
        std::string distinct;  // the Name column after DistinctRows on K
        std::string sums;      // the rows of the sums of N grouped by K
        std::string sorted;    // the Ids in the order of K, then Id
        int joined;            // the rows of an inner join on K with a copy
    };
    const auto outcome = [&keys](char letter) {
        queries::Archive db;
        const std::string fields = std::string("Id(+),K(") + letter + "),N(L),Name(T)";
        for (const char* name : {"S", "R"}) {
            db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                           nullptr);
            for (int i = 0; i < static_cast<int>(std::size(keys)); ++i)
                AddRow(db.Table(name), {keys[i], "1", ("r" + std::to_string(i)).c_str()});
        }
        Outcome out;
        clsRowSet sums(&db.archive, nullptr);
        EXPECT_GE(sums.CreateSum("Totals", "S", "N", "K"), 0);
        out.sums = Rows(sums);
        EXPECT_EQ(db.Run("select * from S order by K,Id"), 7);
        for (const std::string& id : queries::Column(*db.result, "Id"))
            out.sorted.append(out.sorted.empty() ? "" : ";").append(id);
        out.joined = db.Run("select * from S inner join R on S.K=R.K");
        clsRowSet& set = db.Table("S");
        EXPECT_EQ(set.DistinctRows("K", "Name", ";", true, Ints{}), 7);
        out.distinct = Column(set, 3);
        return out;
    };
    const Outcome expected = {"r1;r5,r5*,r0;r6,r6*,r2;r4,r4*,r3", "nan|2;1|2;2|2;3|1",
                              "2;6;1;7;3;5;4", 9};
    for (const char letter : {'F', 'f', 'S', 's'}) {
        SCOPED_TRACE(letter);
        const Outcome got = outcome(letter);
        EXPECT_EQ(got.distinct, expected.distinct);
        EXPECT_EQ(got.sums, expected.sums);
        EXPECT_EQ(got.sorted, expected.sorted);
        EXPECT_EQ(got.joined, expected.joined);
    }
}

TEST(clsRowSetOperations, FindValuesStopsAtTheFirstMissingValue) {
    tables::Table table("Id(+),A(T),B(T)");
    AddRow(table.rowSet, {"x", "y"});
    AddRow(table.rowSet, {"q", "ab"});
    AddRow(table.rowSet, {"ab", "z"});
    const clsRowSet& set = table.rowSet;
    dorvbase::clsCInts ids;
    EXPECT_FALSE(set.FindValues("", dorvbase::clsStrings("ab,zz", ','), ids, dorvbase::scEqual));
    ASSERT_EQ(ids.Count(), 1);
    EXPECT_EQ(static_cast<unsigned int>(*ids[0]), set.GetRowIdObj(1));
    EXPECT_TRUE(set.FindValues("A", dorvbase::clsStrings("ab,q", ','), ids, dorvbase::scEqual));
    ASSERT_EQ(ids.Count(), 2);
    EXPECT_EQ(static_cast<unsigned int>(*ids[0]), set.GetRowIdObj(2));
    EXPECT_EQ(static_cast<unsigned int>(*ids[1]), set.GetRowIdObj(1));
    // With a field the value is tested against the cell: "abc" contains "ab".
    EXPECT_TRUE(set.FindValues("a", dorvbase::clsStrings("abc", ','), ids, dorvbase::scContains));
    EXPECT_EQ(static_cast<unsigned int>(*ids[0]), set.GetRowIdObj(2));
    EXPECT_FALSE(set.FindValues("Nosuch", dorvbase::clsStrings("x", ','), ids, dorvbase::scEqual));
    EXPECT_EQ(ids.Count(), 0);
}

TEST(clsRowSetOperations, GetHashAppendsTheMatchingSlots) {
    tables::Table table("Id(+),A(T),B(T)");
    std::vector<tavrile::clsRow*> rows;
    for (const char* b : {"red fox", "blue", " fox red "})
        rows.push_back(AddRow(table.rowSet, {"", b}));
    const int hash = static_cast<int>(clsString("red fox").GetHash());
    Ints found{9};
    EXPECT_EQ(table.rowSet.GetHash("B", hash, found), 3);
    EXPECT_EQ(*found[1], 0);
    EXPECT_EQ(*found[2], 2);
    // Through a view the view's column is read.
    tables::View view(table.rowSet, {2}, "B(T)");
    for (tavrile::clsRow* row : rows) view.AddReference(row);
    dorvbase::clsCInts viewFound;
    EXPECT_EQ(view.GetHash("B", hash, viewFound), 2);
}

TEST(clsRowSetOperations, GetFieldValuesReadsTheCurrentRow) {
    tables::Table table("Id(+),Name(T),Rule(T)");
    AddRow(table.rowSet, {"Ann", "1+1"});
    clsRowSet& set = table.rowSet;
    dorvbase::clsStrings values;
    set.SetCurrentRow(clsRowSet::kBof);
    EXPECT_EQ(set.GetFieldValues("Name", values), 0);
    set.SetCurrentRow(0);
    EXPECT_EQ(set.GetFieldValues("Name,=Rule,DummyROWID,Nosuch", values), 4);
    EXPECT_EQ(std::string(values.GetString("Name")), "Ann");
    EXPECT_EQ(std::string(values.GetString("Rule")), "2");
    EXPECT_EQ(std::string(values.GetString("DummyROWID")), std::to_string(set.GetRowIdObj(0)));
    EXPECT_EQ(std::string(values.GetString("Nosuch")), "");
}

TEST(clsRowSetOperations, MergeShowsEveryRowOfTheTables) {
    tavrile::clsArchivio archive;
    ASSERT_EQ(archive.CreateFromTableInfo(tavrile::clsTableInfo("A", "Id(+),Name(T)", "", "", ""),
                                          nullptr),
              1);
    ASSERT_EQ(archive.CreateFromTableInfo(tavrile::clsTableInfo("B", "Key(+),Text(T)", "", "", ""),
                                          nullptr),
              1);
    clsRowSet& a = *archive.GetRowSet("A");
    clsRowSet& b = *archive.GetRowSet("B");
    for (const char* name : {"a1", "a2"}) AddRow(a, {name});
    for (const char* name : {"b1", "b2", "b3"}) AddRow(b, {name});

    clsRowSet merged(&archive, nullptr);
    EXPECT_EQ(merged.Merge("A,B"), 5);
    EXPECT_EQ(std::string(merged.GetFields()), "Id,Name");
    EXPECT_EQ(Column(merged, 1), "a1,a2,b1,b2,b3");
    merged.SetTextFieldByColumn(1, "B2", 3, 0);  // writes the table's row
    EXPECT_EQ(Column(b, 1), "b1,B2,b3");

    clsRowSet failed(&archive, nullptr);
    EXPECT_EQ(failed.Merge("A,X"), -1);
    EXPECT_EQ(Column(failed, 1), "a1,a2");  // the rows added before stay
    EXPECT_EQ(Column(a, 1), "a1,a2");
    // A destroyed table row detaches its proxy, which then reads as a deleted empty row.
    b.DeleteTheRow(0);
    EXPECT_EQ(Column(merged, 1), "a1,a2,*,B2,b3");
}

// A merge whose tables differ in a column's letter is refused and told, and the merged set
// keeps what it held: a cell of another letter would not read as the column's letter holds it.
TEST(clsRowSetOperations, AMergeOfColumnsOfOtherLettersIsRefusedAndTold) {
    struct Case {
        const char* first;   // the first table's fields
        const char* second;  // the second's
        const char* told;    // the error, empty when the merge is made
    };
    const Case cases[] = {
        {"Id(+),X(I)", "Id(+),X(F)", "merge A,B: B.X is of letter F, A.X of letter I"},
        {"Id(+),X(H)", "Id(+),Y(T)", "merge A,B: B.Y is of letter T, A.X of letter H"},
        {"Id(+),X(L)", "Id(+),X(D)", "merge A,B: B.X is of letter D, A.X of letter L"},
        {"Id(+),X(B)", "Id(+),X(C)", "merge A,B: B.X is of letter C, A.X of letter B"},
        {"Id(+),X(I)", "Id(+),X(i)", "merge A,B: B.X is of letter i, A.X of letter I"},
        {"Id(+),X(L),Y(T)", "Id(+),X(L),Y(S)", "merge A,B: B.Y is of letter S, A.Y of letter T"},
        // Same letters, names aside; a table of fewer or more columns.
        {"Id(+),X(L),Y(T)", "Id(+),Z(L),W(T)", ""},
        {"Id(+),X(L),Y(T)", "Id(+),X(L)", ""},
        {"Id(+),X(L)", "Id(+),X(L),Y(F)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        tavrile::clsArchivio archive;
        for (const auto& [name, fields] : {std::pair{"A", c.first}, std::pair{"B", c.second}})
            ASSERT_EQ(archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""),
                                                  nullptr),
                      1);
        AddRow(*archive.GetRowSet("A"), {"1"});
        AddRow(*archive.GetRowSet("B"), {"2"});
        clsRowSet merged(&archive, nullptr);
        ASSERT_EQ(merged.Merge("A,A"), 2);
        const bool refused = *c.told != 0;
        EXPECT_EQ(merged.Merge("A,B"), refused ? -1 : 2);
        EXPECT_EQ(merged.GetRowsCount(), 2);
        EXPECT_EQ(std::string(archive.GetLastError()), c.told);
        // The shortcut opens no result for a refused merge.
        const int handle = archive.SqlMerge("M", "A,B");
        EXPECT_EQ(handle < 0, refused);
        EXPECT_EQ(archive.GetRowSet("M") == nullptr, refused);
        if (handle >= 0) archive.SqlClose(handle);
    }
}

TEST(clsRowSetOperations, CreateSumGroupsTheQueryRows) {
    queries::Archive db;
    db.Table("Sales", "Id(+),City(T),Amount(L),Note(T)", "City,Amount",
             {"'Rome',10", "'Rome',5", "'Oslo',7"});
    clsRowSet sums(&db.archive, nullptr);
    EXPECT_EQ(sums.CreateSum("Totals", "Sales", "Amount", "City"), 2);
    EXPECT_EQ(std::string(sums.GetTableName()), "Totals");
    EXPECT_EQ(queries::Lines(sums), (std::vector<std::string>{"Oslo|7", "Rome|15"}));
    // A failed grouping query leaves the rows as they were.
    EXPECT_EQ(sums.CreateSum("Totals", "Nosuch", "Amount", "City"), 2);
    EXPECT_EQ(sums.CreateSum("Totals", "Sales", "Nosuch", "City"), 2);
}

// The grouped sums read their table through a statement built of the field names ("select
// Where,Having from S order by Where"), which the keyword in a name refused: no group came, and
// the rows stayed as they were. The fields are now read by their names.
TEST(clsRowSetOperations, CreateSumGroupsOnFieldsNamedAsKeywords) {
    queries::Archive db;
    db.Table("S", "Id(+),Where(T),Order(T),Having(L),Values(F)", "Where,Order,Having,Values",
             {"'Rome','a',10,1.5", "'Rome','a',5,2", "'Oslo','b',7,0.25", "'Rome','b',1,1"});
    clsRowSet sums(&db.archive, nullptr);
    EXPECT_EQ(sums.CreateSum("Totals", "S", "Having,Values", "Where,Order"), 3);
    EXPECT_EQ(queries::Lines(sums),
              (std::vector<std::string>{"Oslo|b|7|0.25", "Rome|a|15|3.5", "Rome|b|1|1"}));
    clsRowSet byCity(&db.archive, nullptr);
    EXPECT_EQ(byCity.CreateSum("Totals", "S", "Having", "Where"), 2);
    EXPECT_EQ(queries::Lines(byCity), (std::vector<std::string>{"Oslo|7", "Rome|16"}));
}

// Texts sharing prefixes of every length around the numbers a sort ranks them by, each twice
// (the second time in other letter case), the texts of one length first: equal texts collapse
// into one row and group into one sum, as their comparison says, however long their prefix.
TEST(clsRowSetOperations, EqualTextsSharingLongPrefixesCollapseAndGroupAsOne) {
    std::vector<std::string> texts = prefixes::Texts();
    const std::vector<std::string> mixed = prefixes::Texts(prefixes::kTails, true);
    texts.insert(texts.end(), mixed.begin(), mixed.end());
    // The rows holding a text equal to text.
    const auto count = [&texts](const clsString& text) {
        return std::count_if(texts.begin(), texts.end(),
                             [&](const std::string& t) { return text.Confronta(t.c_str()) == 0; });
    };
    std::vector<std::string> distinct = texts;
    std::sort(distinct.begin(), distinct.end(), [](const std::string& a, const std::string& b) {
        return clsString(a.c_str()).Confronta(b.c_str()) < 0;
    });
    distinct.erase(std::unique(distinct.begin(), distinct.end(),
                               [](const std::string& a, const std::string& b) {
                                   return clsString(a.c_str()).Confronta(b.c_str()) == 0;
                               }),
                   distinct.end());
    for (const int lead : {0, 16, 24, 32, 72}) {
        SCOPED_TRACE("led by " + std::to_string(lead));
        queries::Archive db;
        db.archive.CreateFromTableInfo(
            tavrile::clsTableInfo("S", "Id(+),K(T),Amount(L)", "", "", ""), nullptr);
        for (const std::string& text : prefixes::Led(texts, lead)) {
            tavrile::clsRow* row = AddRow(db.Table("S"), {text.c_str()});
            row->SetIntFieldByColumn(2, 1, 0);
        }
        clsRowSet sums(&db.archive, nullptr);
        EXPECT_EQ(sums.CreateSum("Totals", "S", "Amount", "K"), static_cast<int>(distinct.size()));
        for (int slot = 0; slot < sums.GetRowsCount(); ++slot) {
            const clsString text = sums.GetTextFieldByColumn(0, slot, 0);
            SCOPED_TRACE(text.c_str());
            EXPECT_EQ(sums.GetIntFieldByColumn(1, slot, 0), count(text));
        }
        // Distinct texts alone, and with their Ids joined.
        for (const char* value : {"", "Id"}) {
            tables::Table table("Id(+),K(T)");
            for (const std::string& text : prefixes::Led(texts, lead))
                AddRow(table.rowSet, {text.c_str()});
            clsRowSet& set = table.rowSet;
            ASSERT_EQ(set.DistinctRows("K", value, ";", true, Ints{}),
                      static_cast<int>(texts.size()));
            std::size_t kept = 0;
            for (int slot = 0; slot < set.GetRowsCount(); ++slot) kept += !set.GetDeleted(slot);
            EXPECT_EQ(kept, distinct.size()) << value;
        }
    }
}

TEST(clsRowSetOperations, AMergedSetFollowsTheColumnChangesOfItsTables) {
    // T(A,B) = a1,b1 and U(A,B) = a2,b2 merged; one of them changes its columns.
    struct Case {
        const char* name;
        const char* table;  // the table that changes
        int (*change)(clsRowSet& table);
        const char* reads;       // the merged set's rows afterwards
        int writtenA, writtenB;  // writing "new" to A of row 0 and B of row 1
        const char *t, *u;       // the tables afterwards
    };
    const Case cases[] = {
        {"remove T.A", "T", [](clsRowSet& t) { return t.RemoveField("A") ? 1 : 0; }, "|b1;a2|b2",
         -1, 0, "b1", "a2|new"},
        {"remove T.B", "T", [](clsRowSet& t) { return t.RemoveField("B") ? 1 : 0; }, "a1|;a2|b2", 0,
         0, "new", "a2|new"},
        {"remove U.A", "U", [](clsRowSet& t) { return t.RemoveField("A") ? 1 : 0; }, "a1|b1;|b2", 0,
         0, "new|b1", "new"},
        {"move T.B first", "T", [](clsRowSet& t) { return t.MoveField(1, 0); }, "a1|b1;a2|b2", 0, 0,
         "b1|new", "a2|new"},
        {"exchange U.A and U.B", "U", [](clsRowSet& t) { return t.ExchangeFields(0, 1); },
         "a1|b1;a2|b2", 0, 0, "new|b1", "new|a2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queries::Archive db;
        TwoTables(db, 2);
        ASSERT_EQ(db.Run("select * from T"), 1);
        clsRowSet& merged = *db.result;
        ASSERT_EQ(merged.Merge("T,U"), 2);

        ASSERT_EQ(c.change(db.Table(c.table)), 1);
        EXPECT_EQ(Rows(merged), c.reads);
        EXPECT_EQ(merged.SetTextFieldByName("A", "new", 0, 0), c.writtenA);
        EXPECT_EQ(merged.SetTextFieldByName("B", "new", 1, 0), c.writtenB);
        EXPECT_EQ(Rows(db.Table("T")), c.t);
        EXPECT_EQ(Rows(db.Table("U")), c.u);
    }
}

TEST(clsRowSetOperations, AMergedSetsOwnColumnsKeepTheirCells) {
    queries::Archive db;
    TwoTables(db, 3);
    clsRowSet merged(&db.archive, nullptr);
    ASSERT_EQ(merged.Merge("T,U"), 2);
    ASSERT_EQ(merged.ExchangeFields(0, 2), 1);
    EXPECT_EQ(std::string(merged.GetFields()), "C,B,A");
    EXPECT_EQ(queries::Lines(merged), (std::vector<std::string>{"c1|b1|a1", "c2|b2|a2"}));
    ASSERT_EQ(merged.MoveField(0, 1), 1);
    EXPECT_EQ(std::string(merged.GetFields()), "B,C,A");
    EXPECT_EQ(queries::Lines(merged), (std::vector<std::string>{"b1|c1|a1", "b2|c2|a2"}));
    ASSERT_TRUE(merged.RemoveField("C"));
    EXPECT_EQ(queries::Lines(merged), (std::vector<std::string>{"b1|a1", "b2|a2"}));
    // The tables keep their columns.
    EXPECT_EQ(queries::Lines(db.Table("U")), std::vector<std::string>{"a2|b2|c2"});
}

TEST(clsRowSetOperations, AMergedSetAndItsTablesGoInEitherOrder) {
    queries::Archive db;
    TwoTables(db, 2);
    {
        // The merged set goes first; the tables' column changes then reach no one.
        clsRowSet merged(&db.archive, nullptr);
        ASSERT_EQ(merged.Merge("T,U"), 2);
    }
    ASSERT_EQ(db.Table("T").MoveField(0, 1), 1);
    auto merged = std::make_unique<clsRowSet>(&db.archive, nullptr);
    ASSERT_EQ(merged->Merge("T,U"), 2);
    EXPECT_EQ(queries::Lines(*merged), (std::vector<std::string>{"b1|a1", "a2|b2"}));
    // A table dropped first: its row reads empty, the other table's still follows.
    ASSERT_EQ(db.archive.RemoveTable("T", false), 1);
    ASSERT_EQ(db.archive.GetRowSet("T"), nullptr);
    ASSERT_TRUE(db.Table("U").RemoveField("A"));
    EXPECT_EQ(queries::Lines(*merged), (std::vector<std::string>{"|", "|b2"}));
    EXPECT_EQ(merged->SetTextFieldByColumn(0, "new", 1, 0), -1);
    EXPECT_EQ(merged->SetTextFieldByColumn(1, "new", 1, 0), 0);
    EXPECT_EQ(queries::Lines(db.Table("U")), std::vector<std::string>{"new"});
    merged.reset();
    ASSERT_TRUE(db.Table("U").RemoveField("B"));
}
