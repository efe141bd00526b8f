// Tests of publishing a row as formula variables: the names each kind of prefix gives, the row
// index, formula columns left out, missing rows, and the values in their columns' kinds through
// every operation that publishes rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Variables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

using variables::Variable;

std::string Variable(tables::Table& table, const char* name) {
    return Variable(*table.archive.GetCurrentUser(), name);
}

// "1,3": texts joined by commas.
std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out.append(out.empty() ? "" : ",").append(text);
    return out;
}

// The Ids of T's rows whose column Sel (or Fm) holds "1", in slot order.
std::string IdsMarked(queries::Archive& db, const char* column) {
    const std::vector<std::string> ids = queries::Column(db.Table("T"), "Id");
    const std::vector<std::string> marks = queries::Column(db.Table("T"), column);
    std::vector<std::string> marked;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (marks[i] == "1") marked.push_back(ids[i]);
    return Joined(marked);
}

// The Ids of the result's rows, in order.
std::string ResultIds(queries::Archive& db) {
    return Joined(queries::Lines(*db.result));
}

// Runs delete from T where `where`; the Ids of the rows it deleted, in slot order.
std::string DeletedIds(queries::Archive& db, const std::string& where) {
    const std::vector<std::string> ids = queries::Column(db.Table("T"), "Id");
    db.Run(("delete from T where " + where).c_str());
    db.Run("select Id from T");
    const std::vector<std::string> kept = queries::Lines(*db.result);
    std::vector<std::string> deleted;
    for (const std::string& id : ids)
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) deleted.push_back(id);
    return Joined(deleted);
}

// The condition on the variable named x ("X", "T.X", "q.X": a column's name as the publisher
// names it).
using Condition = std::function<std::string(const char* x)>;
struct Publisher {
    const char* name;
    // The Ids of the rows for which the condition holds, as the publisher tells it
    // (CountRows: their number).
    std::function<std::string(queries::Archive&, const Condition&)> select;
};

// Every operation that publishes rows, and the where clause's own comparison in select, delete
// and update.
const std::vector<Publisher>& Publishers() {
    static const std::vector<Publisher> publishers = {
        {"where, the column's own comparison",
         [](queries::Archive& db, const Condition& condition) {
             db.Run(("select Id from T where " + condition("X")).c_str());
             return ResultIds(db);
         }},
        {"braced where",
         [](queries::Archive& db, const Condition& condition) {
             db.Run(("select Id from T where {" + condition("T.X") + "}=1").c_str());
             return ResultIds(db);
         }},
        {"delete, the column's own comparison",
         [](queries::Archive& db, const Condition& condition) {
             return DeletedIds(db, condition("X"));
         }},
        {"update, the column's own comparison",
         [](queries::Archive& db, const Condition& condition) {
             db.Run(("update T set Sel=1 where " + condition("X")).c_str());
             return IdsMarked(db, "Sel");
         }},
        {"braced delete",
         [](queries::Archive& db, const Condition& condition) {
             return DeletedIds(db, "{" + condition("T.X") + "}=1");
         }},
        {"CountRows",
         [](queries::Archive& db, const Condition& condition) {
             return std::to_string(db.Table("T").CountRows(condition("T.X").c_str(), false));
         }},
        {"FilterRows",
         [](queries::Archive& db, const Condition& condition) {
             db.Table("T").FilterRows(condition("T.X").c_str());
             return Joined(queries::Column(db.Table("T"), "Id"));
         }},
        {"UpdateField",
         [](queries::Archive& db, const Condition& condition) {
             db.Table("T").UpdateField("Sel", condition("T.X").c_str(), true, false, false, {});
             return IdsMarked(db, "Sel");
         }},
        {"formula column",
         [](queries::Archive& db, const Condition& condition) {
             db.Table("T").AddFormula("Fm", condition("T.X").c_str(), false);
             return IdsMarked(db, "Fm");
         }},
        {"update statement, bare name",
         [](queries::Archive& db, const Condition& condition) {
             db.Run(("update T set Sel=" + condition("X")).c_str());
             return IdsMarked(db, "Sel");
         }},
        {"update statement, table's name",
         [](queries::Archive& db, const Condition& condition) {
             db.Run(("update T set Sel=" + condition("T.X")).c_str());
             return IdsMarked(db, "Sel");
         }},
        {"script loop",
         [](queries::Archive& db, const Condition& condition) {
             dorvbase::clsStrings script;
             const std::string print = "print q.Id*(" + condition("q.X") + ")";
             for (const char* line :
                  {"query q as 'select * from T'", "loop on q", print.c_str(), "next q"})
                 script.AddString(line);
             dorvbase::clsStrings printed;
             db.archive.GetCurrentUser()->ExecuteScript(script, printed);
             std::vector<std::string> ids;
             for (int k = 0; k < printed.Count(); ++k)
                 if (printed.GetString(k) != "0") ids.push_back(printed.GetString(k).c_str());
             return Joined(ids);
         }},
        {"bound row set",
         [](queries::Archive& db, const Condition& condition) {
             clsRowSet& table = db.Table("T");
             tavrile::clsUser& user = *db.archive.GetCurrentUser();
             std::vector<std::string> ids;
             for (int slot = 0; slot < table.GetRowsCount(); ++slot) {
                 table.SetCurrentRow(slot);
                 user.AumentaLivelloVariabili();
                 user.ImpostaRowSetVariabili(&table, slot);
                 clsString out;
                 user.Risolvi(condition("T.X").c_str(), out, false, false);
                 user.DiminuisciLivelloVariabili();
                 if (out == "1") ids.push_back(table.GetTextFieldByName("Id", slot, -1).c_str());
             }
             return Joined(ids);
         }},
    };
    return publishers;
}

// What publisher tells for a condition that holds for the rows ids ("1,3"): the ids, or for
// CountRows their number.
std::string AsTold(const Publisher& publisher, const std::string& ids) {
    if (publisher.name != std::string("CountRows")) return ids;
    return std::to_string(ids.empty() ? 0 : std::count(ids.begin(), ids.end(), ',') + 1);
}

// T of Id(+), X of letter and Sel(T) in db, a row per entry of rows holding its elements in X
// (an array's elements, or a scalar's one value; "nan" a NaN set as a double).
void FillX(queries::Archive& db, char letter, const std::vector<std::vector<std::string>>& rows) {
    const std::string fields = std::string("Id(+),X(") + letter + "),Sel(T)";
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo("T", fields.c_str(), "", "", ""), nullptr);
    for (const std::vector<std::string>& elements : rows) {
        tavrile::clsRow* row = db.Table("T").NewLocalDataRow();
        for (int e = 0; e < static_cast<int>(elements.size()); ++e) {
            const std::string& text = elements[static_cast<std::size_t>(e)];
            if (text == "nan")
                row->SetDoubleFieldByColumn(1, std::nan(""), e);
            else
                row->SetTextFieldByColumn(1, text.c_str(), e);
        }
    }
}

}  // namespace

TEST(clsRowSetVariables, PrefixesGiveTheNames) {
    struct Case {
        const char* prefix;
        const char* rowIndex;
        const char* name;
        const char* formula;
    };
    const Case cases[] = {
        {"T", "T.$ROW_INDEX", "T.Name", "T.Calc"},
        {".x", ".x$ROW_INDEX", ".xName", ".xCalc"},
        {"", "$ROW_INDEX", "Name", "Calc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        tables::Table table("Id(+),Name(T)");
        clsRowSet& set = table.rowSet;
        ASSERT_EQ(set.AddFormula("Calc", "1+1", false), 2);
        set.NewLocalDataRow()->SetTextFieldByColumn(1, "Ann", 0);
        set.NewLocalDataRow()->SetTextFieldByColumn(1, "Bob", 0);
        EXPECT_EQ(set.AddVariables(c.prefix, 1), 3);
        EXPECT_EQ(Variable(table, c.rowIndex), "1");
        EXPECT_EQ(Variable(table, c.name), "Bob");
        EXPECT_EQ(Variable(table, c.formula), "?");  // a formula column is not published
    }
}

TEST(clsRowSetVariables, CursorRowAndMissingRows) {
    tables::Table table("Id(+),Name(T)");
    clsRowSet& set = table.rowSet;
    set.NewLocalDataRow()->SetTextFieldByColumn(1, "Ann", 0);
    EXPECT_EQ(set.AddVariables("T", clsRowSet::kCurrentRow), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "0");
    EXPECT_EQ(Variable(table, "T.Id"), "1");
    set.SetCurrentRow(clsRowSet::kEof);
    EXPECT_EQ(set.AddVariables("T", clsRowSet::kCurrentRow), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "-2");
    EXPECT_EQ(Variable(table, "T.Name"), "");
    EXPECT_EQ(set.AddVariables("T", 9), 2);
    EXPECT_EQ(Variable(table, "T.$ROW_INDEX"), "9");

    EXPECT_FALSE(table.archive.SetUser(7));  // no current user: nothing to publish into
    EXPECT_EQ(set.AddVariables("T", 0), -1);
}

// The row index was published as its text, so T.$ROW_INDEX>3 left out rows 10 and 11.
TEST(clsRowSetVariables, TheRowIndexIsANumber) {
    queries::Archive db;
    db.Table("T", "Id(+),L(L),N(L)", "L", std::vector<std::string>(12, "0"));
    clsRowSet& table = db.Table("T");
    EXPECT_EQ(table.CountRows("T.$ROW_INDEX>3", false), 8);  // recorded, then replayed
    EXPECT_EQ(table.CountRows("T.$ROW_INDEX+0>3", false), 8);
    ASSERT_EQ(db.Run("update T set N=$ROW_INDEX>3"), 12);
    EXPECT_EQ(IdsMarked(db, "N"), "5,6,7,8,9,10,11,12");
    ASSERT_EQ(db.Run("select Id from T where {T.$ROW_INDEX>9}=1"), 2);
    EXPECT_EQ(ResultIds(db), "11,12");
}

// The variables an operation publishes for its rows once stayed after it (the last row's), so
// a later update naming them wrote that row's values into every row; an update also could not
// read its rows under the table's name.
TEST(clsRowSetVariables, OperationsTakeBackWhatTheyPublish) {
    struct Case {
        const char* name;
        std::function<void(queries::Archive&)> publish;
    };
    const Case cases[] = {
        {"formula column over a formula column",
         [](queries::Archive& db) { db.Table("T").AddFormula("Fm2", "T.Fm+T.L", false); }},
        {"CountRows", [](queries::Archive& db) { db.Table("T").CountRows("T.Fm>0", false); }},
        {"FilterRows", [](queries::Archive& db) { db.Table("T").FilterRows("T.Fm>0"); }},
        {"UpdateField by a formula",
         [](queries::Archive& db) {
             db.Table("T").UpdateField("N", "T.Fm", true, false, false, {});
         }},
        {"UpdateField numbering",
         [](queries::Archive& db) { db.Table("T").UpdateField("N", "", true, false, true, {}); }},
        {"braced where", [](queries::Archive& db) { db.Run("select * from T where {T.Fm}>0"); }},
        {"update statement",
         [](queries::Archive& db) { db.Run("update T set N=T.Fm+L,X=N where L>0"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queries::Archive db;
        db.Table("T", "Id(+),L(L),N(L)", "L", {"1", "2"});
        ASSERT_EQ(db.Table("T").AddFormula("Fm", "T.L*2", false), 3);  // 2, 4
        tavrile::clsUser& user = *db.archive.GetCurrentUser();
        user.AggiungiVariabile("T.L=mine");  // the user's own, shadowed while rows publish
        c.publish(db);
        for (const char* name : {"T.Fm", "T.N", "T.$ROW_INDEX", "L", "N", "Fm", "$ROW_INDEX"})
            EXPECT_EQ(Variable(user, name), "?") << name;
        EXPECT_EQ(Variable(user, "T.L"), "mine");
        // A variable that is no column stays, as the update assigned it last.
        EXPECT_EQ(Variable(user, "X"), c.name == std::string("update statement") ? "6" : "?");
        // Each row's own values, under the table's name too.
        ASSERT_EQ(db.Run("update T set N=T.Fm*10+L where L>0"), 2);
        EXPECT_EQ(queries::Column(db.Table("T"), "N"), (std::vector<std::string>{"21", "42"}));
        ASSERT_EQ(db.Run("update T set N=T.L*100+T.$ROW_INDEX where L=2"), 1);
        EXPECT_EQ(queries::Column(db.Table("T"), "N"), (std::vector<std::string>{"21", "200"}));
        EXPECT_EQ(Variable(user, "T.L"), "mine");
    }
}

// A row's variables once held its cells' texts, so T.L>100 compared texts: it held for L=2, and
// a braced delete removed that row, while where L>100 (the column compared by its kind) gave no
// row. Every operation that publishes rows now publishes numbers for the numeric kinds, and the
// formula selects what the column's own comparison selects; texts stay texts. A date then
// compared with a date text by the day number against the text's leading number, so
// {T.D='01/01/2020'}=1 selected nothing; a formula column was still compared as text, so a
// braced delete of {T.Fm>100}=1 removed the row whose Fm is 20.
TEST(clsRowSetVariables, RowsArePublishedInTheirColumnsKind) {
    struct Kind {
        const char* letter;             // of X, or of V when X is a formula
        const char* values;             // of X (or V) in rows 1 to 4, for insert statements
        const char* condition;          // after X or T.X
        const char* ids;                // the rows it holds for
        const char* before = "";        // before X or T.X
        const char* formula = nullptr;  // X is a formula column over V
    };
    constexpr const char* kDates = "''|'01/01/2020'|'01/01/2020 12:00'|'15/06/2100'";
    const Kind kinds[] = {
        {"L", "2|-1|10|1", ">100", ""},  // by text: 1
        {"L", "2|-1|10|1", "<9", "1,2,4"},
        {"I", "2|-1|10|1", ">100", ""},
        {"F", "2.5|-1.5|10|0.25", ">9", "3"},
        {"F", "2.5|-1.5|10|0.25", "<10", "1,2,4"},
        {"C", "2.5|-1.5|10|0.25", ">9", "3"},
        {"U", "2|10|18446744073709551615|1", ">9", "2,3"},
        {"B", "1|0|1|0", "=1.0", "1,3"},
        {"D", "'01/01/2020'|'15/06/2021'|''|'29/02/2024'", ">737800", "2,4"},  // day numbers
        {"D", "'01/01/2020'|'15/06/2021'|''|'29/02/2024'", "<737800", "1,3"},  // empty first
        {"T", "'b'|'10'|'9'|'a'", ">100", "1,3,4"},
        // A NaN equalled every number, so a braced delete removed its row; it orders with
        // nothing: only <> holds for it.
        {"F", "NaN|7|2.5|-1", "=7", "2"},
        {"F", "NaN|7|2.5|-1", "<>7", "1,3,4"},
        {"F", "NaN|7|2.5|-1", "<7", "3,4"},
        {"F", "NaN|7|2.5|-1", "<=7", "2,3,4"},
        {"F", "NaN|7|2.5|-1", ">=2.5", "2,3"},
        {"S", "NaN|7|2.5|-1", "=7", "2"},
        {"S", "NaN|7|2.5|-1", "<>7", "1,3,4"},
        {"S", "NaN|7|2.5|-1", "<=2.5", "3,4"},
        // 18446744073709551615 read as the double 2^64, which met the row with 0, and
        // 9007199254740993 as 2^53: an integer literal now reads exactly.
        {"U", "0|18446744073709551615|9007199254740993|5", "=18446744073709551615", "2"},
        {"U", "0|18446744073709551615|9007199254740993|5", "<18446744073709551615", "1,3,4"},
        {"U", "0|18446744073709551615|9007199254740993|5", "=9007199254740993", "3"},
        {"U", "0|18446744073709551615|9007199254740993|5", ">9007199254740992", "2,3"},
        {"U", "0|18446744073709551615|9007199254740993|5", "<>5", "1,2,3"},
        // A fraction reads as its integer part in the plain where: the braced form agrees
        // where that changes nothing.
        {"U", "0|18446744073709551615|9007199254740993|5", ">5.5", "2,3"},
        {"U", "0|18446744073709551615|9007199254740993|5", "<=5.5", "1,4"},
        // A date against a text compares as dates (by the leading number: none, "1", all).
        {"D", kDates, "='01/01/2020'", "2"},
        {"D", kDates, "<'01/01/2020'", "1"},
        {"D", kDates, ">'01/01/2020'", "3,4"},
        {"D", kDates, "<>'01/01/2020'", "1,3,4"},
        {"D", kDates, "='1-1-20 12:00'", "3"},
        {"D", kDates, "<'01/01/2020 12:00'", "1,2"},
        {"D", kDates, "=''", "1"},
        {"D", kDates, "='abc'", "1"},  // no date: the empty date
        {"D", kDates, ">'abc'", "2,3,4"},
        {"D", kDates, "<>'abc'", "2,3,4"},
        {"D", kDates, "", "3,4", "'01/01/2020'<"},  // the text on the left
        {"D", kDates, "", "1,3,4", "'01/01/2020'<>"},
        // A formula column in its value's kind (by text: 2,3; a text formula against a number
        // is the one difference of the forms, ThePlainAndBracedFormsDifferWhereTheReadmeSays).
        {"L", "5|10|60", ">100", "3", "", "T.V*2"},
        {"L", "5|10|60", "<=20", "1,2", "", "T.V*2"},
        {"U", "5|10|60", ">100", "3", "", "T.V*0x2"},
        // A NaN through a formula column: <> held for it only in the braced form and the
        // row operations; the plain where, delete and update tested "less or greater".
        {"F", "NaN|7|-1", "<>7", "1,3", "", "T.V*1"},
        {"F", "NaN|7|-1", "=7", "2", "", "T.V*1"},
        {"F", "NaN|7|-1", "<=7", "2,3", "", "T.V*1"},
        {"S", "NaN|7|-1", "<>7", "1,3", "", "T.V*1"},
    };
    for (const Kind& kind : kinds) {
        const Condition condition = [&kind](const char* x) {
            return std::string(kind.before) + x + kind.condition;
        };
        for (const Publisher& publisher : Publishers()) {
            SCOPED_TRACE(std::string(kind.letter) + " " + condition("X") +
                         (kind.formula ? std::string(", X=") + kind.formula : "") + ", " +
                         publisher.name);
            queries::Archive db;
            const char* filled = kind.formula ? "V" : "X";
            const std::string fields =
                std::string("Id(+),") + filled + "(" + kind.letter + "),Sel(T)";
            std::vector<std::string> values;
            dorvbase::clsStrings split(kind.values, '|');
            for (int i = 0; i < split.Count(); ++i) values.push_back(split.GetString(i).c_str());
            db.Table("T", fields.c_str(), filled, values);
            for (std::size_t row = 0; row < values.size(); ++row)  // no text reads as NaN
                if (values[row] == "NaN")
                    db.Table("T").SetDoubleFieldByColumn(1, std::nan(""), static_cast<int>(row), 0);
            if (kind.formula) {
                ASSERT_EQ(db.Table("T").AddFormula("X", kind.formula, false), 3);
            }
            // A script publishes no formula column: q.X is no variable there.
            const bool none = kind.formula && publisher.name == std::string("script loop");
            EXPECT_EQ(publisher.select(db, condition), AsTold(publisher, none ? "" : kind.ids));
        }
    }
}

// A NaN in the second column of a comparison, or in both, orders with nothing as well: the
// plain where (which sorts NaN first) and the braced where select the same rows.
TEST(clsRowSetVariables, NaNOnEitherSideOfTwoColumnsOrdersWithNothing) {
    const double nan = std::nan("");
    const double pairs[][2] = {{nan, 1}, {1, nan}, {nan, nan}, {1, 2}, {2, 2}};
    struct Case {
        const char* op;
        const char* ids;
    };
    const Case cases[] = {{"<", "4"}, {"<=", "4,5"}, {"=", "5"}, {">=", "5"}, {"<>", "1,2,3,4"}};
    for (const Case& c : cases) {
        for (const bool braced : {false, true}) {
            SCOPED_TRACE(std::string(c.op) + (braced ? " braced" : " plain"));
            queries::Archive db;
            db.Table("T", "Id(+),F(F),G(S)", "F", std::vector<std::string>(5, "0"));
            for (int row = 0; row < 5; ++row) {
                db.Table("T").SetDoubleFieldByColumn(1, pairs[row][0], row, 0);
                db.Table("T").SetDoubleFieldByColumn(2, pairs[row][1], row, 0);
            }
            const std::string where =
                braced ? std::string("{T.F") + c.op + "T.G}=1" : std::string("F") + c.op + "G";
            db.Run(("select Id from T where " + where).c_str());
            EXPECT_EQ(ResultIds(db), c.ids);
        }
    }
}

// An array column in a condition is its current element (here the first), read as a value of
// its element type, in every form: the plain where compared the whole array with the constant
// as an array of one element (A>7 held for [7,100], A=7 did not), the braced form compared the
// element's text (100 was below 7), and a NaN element equalled every number.
TEST(clsRowSetVariables, AnArrayColumnIsItsCurrentElementInEveryForm) {
    struct Case {
        char letter;
        std::vector<std::vector<std::string>> rows;
        const char* condition;  // after X or T.X
        const char* ids;
    };
    const std::vector<std::vector<std::string>> ints = {{"100"}, {"7", "100"}, {"-1"}};
    const std::vector<std::vector<std::string>> doubles = {{"nan"}, {"7"}, {}};
    const std::vector<std::vector<std::string>> texts = {{"b"}, {"10", "x"}, {}};
    const Case cases[] = {
        {'l', ints, ">7", "1"},
        {'l', ints, "=7", "2"},
        {'l', ints, "<>7", "1,3"},
        {'l', ints, "<100", "2,3"},
        {'i', ints, ">7", "1"},
        {'u', {{"18446744073709551615"}, {"7", "1"}}, ">9007199254740992", "1"},
        // A NaN element meets nothing but <>; an empty array's missing element reads as 0.
        {'f', doubles, "=7", "2"},
        {'f', doubles, "<>7", "1,3"},
        {'f', doubles, "<7", "3"},
        {'f', doubles, ">=0", "2,3"},
        {'s', doubles, "<=7", "2,3"},
        {'c', {{"2.5"}, {"7", "1"}}, ">2", "1,2"},
        {'t', texts, ">'9'", "1"},  // texts as texts: "10" is below "9"
        {'t', texts, "=''", "3"},
        {'d', {{"01/01/2020"}, {"15/06/2021", "01/01/2020"}, {}}, ">'01/06/2021'", "2"},
        {'d', {{"01/01/2020"}, {"15/06/2021", "01/01/2020"}, {}}, "=''", "3"},
    };
    for (const Case& c : cases) {
        for (const Publisher& publisher : Publishers()) {
            SCOPED_TRACE(std::string(1, c.letter) + " X" + c.condition + ", " + publisher.name);
            queries::Archive db;
            FillX(db, c.letter, c.rows);
            const Condition condition = [&c](const char* x) {
                return x + std::string(c.condition);
            };
            EXPECT_EQ(publisher.select(db, condition), AsTold(publisher, c.ids));
        }
    }
}

// Two columns of different types compare by value in every form: the plain where read the
// right column's text into the left one's type, so that U=F and F=U held for 2^64-1 against
// 2^64, and L=G for 2 against 2.5 (L<G not).
TEST(clsRowSetVariables, TwoColumnsCompareByValueInEveryForm) {
    struct Case {
        const char* fields;     // of X and Y, after Id(+)
        const char* values[3];  // X,Y of rows 1 to 3, for insert statements
        const char* op;
        const char* ids;
    };
    const Case cases[] = {
        {"X(U),Y(F)", {"18446744073709551615,18446744073709551616", "5,5", "7,6.5"}, "=", "2"},
        {"X(U),Y(F)", {"18446744073709551615,18446744073709551616", "5,5", "7,6.5"}, "<", "1"},
        {"X(F),Y(U)", {"18446744073709551616,18446744073709551615", "5,5", "6.5,7"}, "=", "2"},
        {"X(F),Y(U)", {"18446744073709551616,18446744073709551615", "5,5", "6.5,7"}, ">", "1"},
        {"X(L),Y(F)", {"2,2.5", "2,2", "3,2.5"}, "=", "2"},
        {"X(L),Y(F)", {"2,2.5", "2,2", "3,2.5"}, "<", "1"},
        {"X(L),Y(F)", {"2,2.5", "2,2", "3,2.5"}, "<>", "1,3"},
        {"X(F),Y(L)", {"2.5,2", "2,2", "1.5,2"}, ">", "1"},
        {"X(L),Y(C)", {"2,2.5", "2,2", "3,2.5"}, "<", "1"},
        {"X(S),Y(F)",
         {"0.5,0.5", "0.1,0.1", "1,2"},
         "=",
         "1"},  // the float nearest 0.1 is above it
        {"X(L),Y(D)", {"737790,'02/01/2020'", "1,'02/01/2020'", "737791,''"}, "=", "1"},
        {"X(L),Y(D)", {"737790,'02/01/2020'", "1,'02/01/2020'", "737791,''"}, ">", "3"},
        {"X(L),Y(T)", {"7,'007'", "7,'7.0'", "7,'x'"}, "=", "1,2"},  // the text read as a number
        {"X(I),Y(U)", {"-1,18446744073709551615", "3,3", "0,0"}, "<", "1"},
    };
    for (const Case& c : cases) {
        for (const Publisher& publisher : Publishers()) {
            SCOPED_TRACE(std::string(c.fields) + " X" + c.op + "Y, " + publisher.name);
            queries::Archive db;
            db.Table("T", (std::string("Id(+),") + c.fields + ",Sel(T)").c_str(), "X,Y",
                     {c.values, c.values + 3});
            // x is X as the publisher names it: Y is named alike.
            const Condition condition = [&c](const char* x) {
                const std::string prefix(x, std::strlen(x) - 1);
                return prefix + "X" + c.op + prefix + "Y";
            };
            EXPECT_EQ(publisher.select(db, condition), AsTold(publisher, c.ids));
        }
    }
}

// Where the plain and the braced forms differ, as the rowsets README names it: a text (a text
// column, a text formula, a char) on the left of a number in a formula compares as texts, the
// number's printed form against it, while the plain where reads a text against a number as the
// number it holds; and a char column is a signed 8-bit character in the plain where, a
// one-character text in a formula. (The plain where reads its constant in the column's letter,
// so that X=1.0 for a text column is the text 1.0.)
TEST(clsRowSetVariables, ThePlainAndBracedFormsDifferWhereTheReadmeSays) {
    struct Case {
        const char* fields;
        std::vector<std::string> values;
        const char* where;
        const char* ids;
    };
    const std::vector<std::string> chars = {"'a'", "'A'", "'z'"};
    const std::vector<std::string> texts = {"'b','5'", "'10','5'", "'9','5'", "'007','7'"};
    const Case cases[] = {
        {"X(T),L(L)", texts, "X>L", "2,3"},
        {"X(T),L(L)", texts, "{T.X>T.L}=1", "1,3"},
        {"X(T),L(L)", texts, "X=L", "4"},
        {"X(T),L(L)", texts, "{T.X=T.L}=1", ""},
        {"X(T),L(L)", texts, "{T.L=T.X}=1", "4"},  // a number on the left reads the text
        {"X(T),L(L)", texts, "Fm>100", ""},
        {"X(T),L(L)", texts, "{T.Fm>100}=1", "1,3"},
        {"X(H)", chars, "X='a'", "1"},
        {"X(H)", chars, "{T.X='a'}=1", "1,2"},
        {"X(H)", chars, "X<'Z'", "2"},
        {"X(H)", chars, "{T.X<'Z'}=1", "1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " " + c.where);
        queries::Archive db;
        const std::string fields = c.fields;
        db.Table("T", ("Id(+)," + fields).c_str(),
                 fields.find(',') == std::string::npos ? "X" : "X,L", c.values);
        if (fields.find(',') != std::string::npos) {
            ASSERT_EQ(db.Table("T").AddFormula("Fm", "T.X&''", false), 3);
        }
        db.Run((std::string("select Id from T where ") + c.where).c_str());
        EXPECT_EQ(ResultIds(db), c.ids);
    }
    // A byte from 0x80 is below every ASCII character as a signed character, above as a text.
    queries::Archive db;
    db.Table("T", "Id(+),X(H)", "X", {"'a'"});
    db.Table("T").NewLocalDataRow()->SetCharFieldByColumn(1, '\x80', 0);
    db.Run("select Id from T where X<'a'");
    EXPECT_EQ(ResultIds(db), "2");
    db.Run("select Id from T where {T.X>'a'}=1");
    EXPECT_EQ(ResultIds(db), "2");
}

// Comparisons of two kinds once differed between the forms: a text column against the literal
// 1.0 held for "1.0" in the plain where (its constant read as the text 1.0) and for "1" in a
// formula (the literal printed as 1); a number against the empty date held for 0 only in a
// formula (which read the empty date's text), never in the plain where (the empty date below
// every number); a text read into an int met the int 2 with "2.5" in the plain where, and an
// unsigned 5 met "5.5" in a formula. Each has one answer in every form now: a literal meets a
// text as written, the empty date is day 0, a text meets a number as the number it holds.
TEST(clsRowSetVariables, KindsThatMeetHaveOneAnswerInEveryForm) {
    struct Case {
        const char* fields;  // after Id(+), before Sel(T)
        const char* columns;
        std::vector<std::string> values;
        const char* condition;  // "@" is the prefix of the publisher's names
        const char* ids;
    };
    const std::vector<std::string> ones = {"'1'", "'-1'", "'1.0'", "'abc'"};
    const std::vector<std::string> days = {"0,''", "1,'01/01/2020'", "-1,''",
                                           "737790,'02/01/2020'"};
    const std::vector<std::string> halves = {"2,'2.5'", "3,'2.5'", "2,'2'", "5,'5.5'"};
    const Case cases[] = {
        {"X(T)", "X", ones, "@X=1.0", "3"},
        {"X(T)", "X", ones, "@X<>1.0", "1,2,4"},
        {"X(T)", "X", ones, "@X>1.0", "4"},
        {"X(T)", "X", {"'7'", "'007'", "'7.0'"}, "@X=007", "2"},
        {"X(T)",
         "X",
         {"'18446744073709551615'", "'18446744073709551616'"},
         "@X=18446744073709551615",
         "1"},
        {"X(F),D(D)", "X,D", days, "@X=@D", "1,4"},
        {"X(F),D(D)", "X,D", days, "@X<>@D", "2,3"},
        {"X(F),D(D)", "X,D", days, "@D=@X", "1,4"},
        {"X(F),D(D)", "X,D", days, "@X<@D", "2,3"},
        {"X(L),D(D)", "X,D", days, "@D<=@X", "1,4"},
        {"X(F),D(D)", "X,D", days, "@D=0", "1,3"},
        {"X(L),Y(T)", "X,Y", halves, "@X=@Y", "3"},
        {"X(L),Y(T)", "X,Y", halves, "@X<@Y", "1,4"},
        {"X(U),Y(T)", "X,Y", halves, "@X=@Y", "3"},
        {"X(U),Y(T)", "X,Y", halves, "@X<@Y", "1,4"},
        {"X(L),Y(f)", "X,Y", {"2,2.5", "3,2.5", "2,2"}, "@X=@Y", "3"},
        {"X(U),Y(T)", "X,Y", {"18446744073709551615,'-1'", "1,'-1'"}, "@X>@Y", "1,2"},
    };
    for (const Case& c : cases) {
        for (const Publisher& publisher : Publishers()) {
            SCOPED_TRACE(std::string(c.fields) + " " + c.condition + ", " + publisher.name);
            queries::Archive db;
            db.Table("T", (std::string("Id(+),") + c.fields + ",Sel(T)").c_str(), c.columns,
                     c.values);
            const Condition condition = [&c](const char* x) {
                const std::string prefix(x, std::strlen(x) - 1);
                std::string text = c.condition;
                for (std::size_t at; (at = text.find('@')) != std::string::npos;)
                    text.replace(at, 1, prefix);
                return text;
            };
            EXPECT_EQ(publisher.select(db, condition), AsTold(publisher, c.ids));
        }
    }
}

// An array column is its current element in every form also when that is not the first: a view
// that selects element 1 of an array column compares that element, and an array without it
// reads as 0.
TEST(clsRowSetVariables, AnArrayColumnIsReadAtItsCurrentElement) {
    queries::Archive db;
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo("T", "Id(+),X(l)", "", "", ""), nullptr);
    for (const std::vector<int>& elements :
         std::vector<std::vector<int>>{{7, 100}, {100, 7}, {7}, {}}) {
        tavrile::clsRow* row = db.Table("T").NewLocalDataRow();
        for (int e = 0; e < static_cast<int>(elements.size()); ++e)
            row->SetIntFieldByColumn(1, elements[static_cast<std::size_t>(e)], e);
    }
    const int view = db.archive.SqlQuery("select Id,X[1] from T", "V", false);
    ASSERT_GE(view, 0);
    clsRowSet& v = *db.archive.GetRowSet(view);
    ASSERT_EQ(v.GetArrayIndex(1), 1);
    struct Case {
        const char* where;
        const char* ids;
    };
    const Case cases[] = {
        {"X=7", "2"},         {"{V.X=7}=1", "2"},   {"X=100", "1"},
        {"{V.X=100}=1", "1"}, {"X>50", "1"},        {"{V.X>50}=1", "1"},
        {"X=0", "3,4"},       {"{V.X=0}=1", "3,4"}, {"X<>7", "1,3,4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        db.Run((std::string("select Id from V where ") + c.where).c_str());
        EXPECT_EQ(ResultIds(db), c.ids);
    }
    EXPECT_EQ(v.CountRows("V.X=7", false), 1);
    EXPECT_EQ(v.CountRows("V.X=100", false), 1);
    EXPECT_EQ(v.GetIntFieldByName("X", 1, -1), 7);
    db.archive.SqlClose(view);
}
