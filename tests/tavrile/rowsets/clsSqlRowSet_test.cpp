// Tests of the query language over local tables: normalisation, select lists, where clauses,
// first match, delete, update and insert, and a seeded loop of random where texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Sqlite.h"
#include "tavrile/rowsets/QueryClauses.h"
#include "tavrile/rowsets/clsSqlRowSet.h"

using dorvbase::clsString;
using queries::Column;
using queries::Lines;
using Strings = std::vector<std::string>;

namespace {

// W: five rows whose columns tell the where clauses apart.
struct WhereTable : queries::Archive {
    WhereTable() {
        Table("W", "Id(+),Name(T),Code(L),a(L),b(L),c(L),Day(D),Tags(l)", "Name,Code,a,b,c,Day",
              {"'Abc',1,1,0,3,'01/01/2020'", "'xaby',2,0,2,0,''", "'zz',3,1,2,3,''",
               "'ab ',4,0,0,3,''", "'q',5,1,0,0,''"});
    }
};

}  // namespace

TEST(clsSqlRowSet, NormalisesTheStatement) {
    WhereTable db;
    EXPECT_EQ(db.Run("SELECT*FROM W"), 5);
    EXPECT_EQ(db.result->GetQuery(), "SELECT * FROM W");
    EXPECT_EQ(db.Run("  select Name, Code\r\nfrom W where Code = 1  "), 1);
    EXPECT_EQ(db.result->GetQuery(), "select Name,Code from W where Code=1");
    EXPECT_EQ(Lines(*db.result), Strings{"Abc|1"});
    EXPECT_EQ(db.Run(""), -1);
    EXPECT_EQ(db.Run("explain select * from W"), -1);
    EXPECT_EQ(db.Run("select * from Nowhere"), -1);
    EXPECT_EQ(db.Run("select *"), -1);  // one clause only
}

TEST(clsSqlRowSet, ValueAliasAfterAKeywordKeepsItsBlank) {
    queries::Archive db;
    db.Table("R", "X(L),Valore(T)", "X,Valore", {"1,'a'", "2,'@b'"});
    EXPECT_EQ(db.Run("select @0,X from R where @0='a' or @0 = 'x @y'"), 1);
    EXPECT_EQ(db.result->GetQuery(), "select @0,X from R where @0='a'or @0='x @y'");
    EXPECT_EQ(Lines(*db.result), Strings{"a|1"});
    EXPECT_EQ(db.Run("select X from R where Valore='@b'"), 1);
}

TEST(clsSqlRowSet, SelectListsNameTheTableColumns) {
    WhereTable db;
    db.Run("insert into W(Name)values('t')");
    db.Table("W").SetTextFieldByName("Tags", "9", 5, 2);
    EXPECT_EQ(db.Run("select W.name,Tags[2] from W where Name='t'"), 1);
    EXPECT_EQ(db.result->GetFields(), "Name,Tags");
    EXPECT_EQ(db.result->GetFieldTypes(), "Tl");
    EXPECT_EQ(db.result->GetArrayIndex(1), 2);
    EXPECT_EQ(Lines(*db.result), Strings{"t|9"});

    EXPECT_EQ(db.Run("select count(*) as Code from W"), 6);
    EXPECT_EQ(db.result->GetFields(), "Code");

    EXPECT_EQ(db.Run("select Name,Nope from W"), -1);
    // The result is a view: writing through it writes the table.
    ASSERT_EQ(db.Run("select Code from W where Name='zz'"), 1);
    db.result->SetIntFieldByColumn(0, 33, 0, 0);
    EXPECT_EQ(Column(db.Table("W"), "Code")[2], "33");
}

TEST(clsSqlRowSet, WhereClausesReadLeftToRight) {
    struct Case {
        const char* where;
        int result;
        Strings ids;
    };
    const Case cases[] = {
        {"Code=1;2;3", 3, {"1", "2", "3"}},
        {"a=1 or b=2 and c=3", 2, {"1", "3"}},  // (a=1 or b=2) and c=3: not row 5
        {"a=1 xor b=2", 3, {"1", "2", "5"}},
        {"Name#'ab'", 3, {"1", "2", "4"}},  // contains, case ignored
        {"Name#<'ab'", 2, {"1", "4"}},      // starts with
        {"Name#>'BY'", 1, {"2"}},           // ends with
        {"Name#%/'a%'", 2, {"1", "4"}},     // Name matches the pattern
        {"Name%'a%'", 0, {}},               // a pattern is a text test
        {"Name/#'xabyz'", 2, {"2", "4"}},   // exchanged: 'xabyz' contains Name
        {"Code!=3", 4, {"1", "2", "4", "5"}},
        {"Code==1", 5, {"1", "2", "3", "4", "5"}},
        {"Code>=4", 2, {"4", "5"}},
        {"3<Code", 2, {"4", "5"}},  // the constant before its field: text against int
        {"a=c", 1, {"2"}},
        {"Day='01/01/2020'", 1, {"1"}},
        {"Id=2 or Code=3 or Name='q'", 3, {"2", "3", "5"}},
        {"a=", -1, {}},
        {"a=1 b=2", -1, {}},
        {"Day=01/01/2020", -1, {}},  // the slashes read as operators
        {"Nope=1", -1, {}},
        {"Name=#'a'", -1, {}},
        {"and", -1, {}},
    };
    WhereTable db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string select = std::string("select * from W where ") + c.where;
        ASSERT_EQ(db.Run(select.c_str()), c.result);
        if (c.result >= 0) {
            EXPECT_EQ(Column(*db.result, "Id"), c.ids);
        }
    }
}

// The cleaning once joined "where" to a condition opening with a bracket, a quote, a sign
// or "!", and the clause was dropped: every row came back (as "T.Id"), updates and deletes
// failed.
TEST(clsSqlRowSet, WhereBeforeANonLetterKeepsItsCondition) {
    struct Case {
        const char* where;
        Strings ids;
    };
    const Case cases[] = {
        {"where (Qty>1)", {"2", "3"}},     {"where 'b'=Name", {"2"}},
        {"WHERE -1<Qty", {"1", "2", "3"}}, {"where !Qty=1", {"2", "3"}},
        {"where(Qty>1)", {"2", "3"}},      {"where  \"c\"=Name", {"3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        queries::Archive db;
        db.Table("T", "Id(+),Name(T),Qty(L)", "Name,Qty", {"'a',1", "'b',2", "'c',3"});
        const std::string where = c.where;
        const int count = static_cast<int>(c.ids.size());
        ASSERT_EQ(db.Run(("select Id from T " + where).c_str()), count);
        EXPECT_EQ(db.result->GetFields(), "Id");
        EXPECT_EQ(Lines(*db.result), c.ids);

        EXPECT_EQ(db.Run(("update T set Qty=Qty*10 " + where).c_str()), count);
        Strings tens;
        for (const std::string& id : c.ids) tens.push_back(std::to_string(std::stoi(id) * 10));
        EXPECT_EQ(db.Run("select Qty from T where Qty>=10"), count);
        EXPECT_EQ(Lines(*db.result), tens);

        EXPECT_EQ(db.Run(("delete from T " + where).c_str()), 0);
        EXPECT_EQ(db.Run("select Id from T"), 3 - count);
    }
    // Comparisons join left to right: a bracket group may open the clause or hold one
    // comparison; one that would read otherwise, a bracket inside a comparison or one that
    // does not match fails the statement. Brackets inside a formula operand are its own.
    struct Group {
        const char* where;
        int result;
        Strings ids;
    };
    const Group groups[] = {
        {"(Name='a' or Qty=3) and Qty>1", 1, {"3"}},
        {"((Name='a' or Qty=3) and Qty>1) or Name='b'", 2, {"2", "3"}},
        {"Qty=1 or (Qty=3)", 2, {"1", "3"}},
        {"( Qty = 2 )", 1, {"2"}},
        {"Qty=1 or (Qty=2 and Name='b')", -1, {}},
        {"(Qty>1", -1, {}},
        {"Qty>1)", -1, {}},
        {"Qty=(1)", -1, {}},
        {"!(Qty=1)", -1, {}},
        {"Qty={(1+1)*1}", 1, {"2"}},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.where);
        queries::Archive db;
        db.Table("T", "Id(+),Name(T),Qty(L)", "Name,Qty", {"'a',1", "'b',2", "'c',3"});
        EXPECT_EQ(db.Run((std::string("select Id from T where ") + g.where).c_str()), g.result);
        if (g.result >= 0) {
            EXPECT_EQ(Lines(*db.result), g.ids);
        }
    }
    // A word that only ends in "where", or a "where" inside quotes, stays as it is.
    queries::Archive db;
    db.Table("T", "Id(+),Somewhere(T)", "Somewhere", {"'where(x)'", "'b'"});
    EXPECT_EQ(db.Run("select Id from T where Somewhere='where(x)'"), 1);
    EXPECT_EQ(db.result->GetQuery(), "select Id from T where Somewhere='where(x)'");
    EXPECT_EQ(db.Run("select Id from T where(Somewhere='b')"), 1);
    EXPECT_EQ(db.result->GetQuery(), "select Id from T where (Somewhere='b')");
}

// The cleaning once protected single-quoted text only: it joined 'ab' to "or" inside a braced
// formula, "and" to "-1", and dropped blanks inside double quotes.
TEST(clsSqlRowSet, CleaningLeavesQuotesAndBracesAlone) {
    queries::Archive db;
    db.Table("T", "Id(+),Name(T),L(L)", "Name,L",
             {"'ab',1", "'a  b',2", "'a b',3", "' x',0", "'x',-1", "'}',4"});
    tavrile::clsRowSet& table = db.Table("T");
    tavrile::clsUser& user = *db.archive.GetCurrentUser();
    // A braced formula selects the rows where it gives 1, evaluated row by row.
    const char* const formulas[] = {
        "T.Name='ab' or T.L=3",  //
        "T.Name='}' or T.L=1",   // a brace inside quotes inside the braces
        "\"a  b\"=T.Name",       //
        "T.Name = \" x\"",       //
    };
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        Strings rowByRow;
        for (int row = 0; row < table.GetRowsCount(); ++row) {
            table.AddVariables("T", row);
            clsString value;
            user.Risolvi(formula, value, false, true);
            if (value == "1") rowByRow.push_back(std::to_string(row + 1));
        }
        const std::string select = std::string("select Id from T where {") + formula + "}='1'";
        EXPECT_EQ(db.Run(select.c_str()), static_cast<int>(rowByRow.size()));
        EXPECT_EQ(Lines(*db.result), rowByRow);
    }
    struct Case {
        const char* where;
        Strings ids;
    };
    const Case cases[] = {
        {"{T.Name='ab' or T.L=3}='1'", {"1", "3"}},
        {"{T.L and 0-1}='1'", {"1", "2", "3", "5", "6"}},
        {"Name=\"a  b\"", {"2"}},
        {"Name=\" x\"", {"4"}},
        {"Name='a  b' or Name=\"}\"", {"2", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(db.Run((std::string("select Id from T where ") + c.where).c_str()),
                  static_cast<int>(c.ids.size()));
        EXPECT_EQ(Lines(*db.result), c.ids);
    }
    // A minus right after an operator is binary: that formula cannot be read.
    EXPECT_EQ(db.Run("select Id from T where {T.L and -1}='1'"), -1);
    // Double-quoted values are stored as written.
    EXPECT_EQ(db.Run("update T set Name=\"p  q\" where L=0"), 1);
    EXPECT_EQ(db.Run("insert into T(Name,L)values(\"r  s\",7)"), 1);
    EXPECT_EQ(Column(table, "Name")[3], "p  q");
    EXPECT_EQ(Column(table, "Name")[6], "r  s");
    // A comma inside either quote does not end a value or an assignment.
    EXPECT_EQ(db.Run("insert into T(Name,L)values(\"t,u\",8)"), 1);
    EXPECT_EQ(db.Run("insert into T(Name,L)values('v,w',9)"), 1);
    EXPECT_EQ(Column(table, "Name")[7], "t,u");
    EXPECT_EQ(Column(table, "L")[7], "8");
    EXPECT_EQ(Column(table, "Name")[8], "v,w");
    EXPECT_EQ(db.Run("update T set Name=\"c,d\" , L=10 where L=8"), 1);
    EXPECT_EQ(db.Run("update T set Name='e,f',L=11 where L=9"), 1);
    EXPECT_EQ(Column(table, "Name")[7], "c,d");
    EXPECT_EQ(Column(table, "L")[7], "10");
    EXPECT_EQ(Column(table, "Name")[8], "e,f");
    EXPECT_EQ(Column(table, "L")[8], "11");
}

// A TAB, like a line break, reads as a blank: "where<TAB>(Qty>1)" once failed with -1.
TEST(clsSqlRowSet, TabsAndLineBreaksReadAsBlanks) {
    struct Case {
        const char* statement;
        int result;
        Strings rows;
    };
    const Case cases[] = {
        {"select Id from T where\t(Qty>1)", 2, {"2", "3"}},
        {"select Id from T where\tQty>1", 2, {"2", "3"}},
        {"select Id from T where\n(Qty>1)", 2, {"2", "3"}},
        {"select Id from T where\r\n{T.Qty>1}=1", 2, {"2", "3"}},
        {"select\tId\tfrom\tT\twhere\tName='b'\torder\tby\tId", 1, {"2"}},
        {"select\t*\tfrom\tT\twhere\t\t'c'=Name", 1, {"3|c|3"}},
        {"select Id,Qty from T where\tQty>1\norder by\tQty desc", 2, {"3|3", "2|2"}},
        {"select Id from T where Name='\t'", 0, {}},  // a TAB inside quotes stays
        // Inside braces the formula reader takes them as blanks too: a TAB once ended in a
        // variable's name, and the where selected nothing.
        {"select Id from T where {T.Qty\t>\t1}=1", 2, {"2", "3"}},
        {"select Id from T where {T.Qty\r\n>\r\n1}=1", 2, {"2", "3"}},
        {"select Id from T where {T.Qty\n>1\tand\tT.Name<>'c'}=1", 1, {"2"}},
        {"select Id from T where {0\t-\tT.Qty\t<\t0\t-\t1}=1", 2, {"2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        queries::Archive db;
        db.Table("T", "Id(+),Name(T),Qty(L)", "Name,Qty", {"'a',1", "'b',2", "'c',3"});
        ASSERT_EQ(db.Run(c.statement), c.result);
        EXPECT_EQ(Lines(*db.result), c.rows);
    }
    queries::Archive db;
    db.Table("T", "Id(+),Name(T),Qty(L)", "Name,Qty", {"'a',1", "'b',2", "'c',3"});
    EXPECT_EQ(db.Run("update\tT\tset\tQty=Qty\t*\t10\twhere\t(Qty>1)"), 2);
    EXPECT_EQ(db.Run("insert\tinto\tT(Name,\tQty)\tvalues('d',\t4)"), 1);
    EXPECT_EQ(Column(db.Table("T"), "Qty"), (Strings{"1", "20", "30", "4"}));
    EXPECT_EQ(db.Run("delete\tfrom\tT\twhere\n(Qty>10)"), 0);
    EXPECT_EQ(db.Run("select Id from T"), 2);
    EXPECT_EQ(db.Run("delete from T where {T.Qty\t<\t2}=1"), 0);
    EXPECT_EQ(db.Run("select Qty from T"), 1);
    EXPECT_EQ(Lines(*db.result), Strings{"4"});

    // The having clause of a join reads its condition as the where clause does.
    queries::Archive joins;
    joins.Table("A", "Id(+),k(L),a(T)", "k,a", {"1,'a1'", "2,'a2'"});
    joins.Table("B", "Id(+),k(L),b(T)", "k,b", {"1,'b1'", "1,'b2'"});
    for (const char* statement : {"select * from A inner B on A.k=B.k having(a='a1')",
                                  "select * from A inner B on A.k=B.k having\ta='a1'",
                                  "select * from A inner\tB\ton\tA.k=B.k\nhaving 'a1'=a"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(joins.Run(statement), 2);
        EXPECT_EQ(Lines(*joins.result), (Strings{"1|1|a1|1|1|b1", "1|1|a1|2|1|b2"}));
    }
}

// A braced formula naming a formula column once read that column's value in another row
// (every row passed T.Fm>0, none T.Fm=2); an update naming one could not read it at all.
TEST(clsSqlRowSet, FormulasReadTheFormulaColumnsOfTheirRow) {
    queries::Archive db;
    db.Table("T", "Id(+),L(L),X(L)", "L", {"-1", "0", "1", "2"});
    tavrile::clsRowSet& table = db.Table("T");
    ASSERT_EQ(table.AddFormula("Fm", "T.L*2", false), 3);  // -2, 0, 2, 4
    table.SetCurrentRow(3);                                // the cursor plays no part
    struct Case {
        const char* where;
        Strings ids;
    };
    const Case cases[] = {
        {"Fm>0", {"3", "4"}},    {"{T.Fm>0}=1", {"3", "4"}},
        {"{T.Fm=4}=1", {"4"}},   {"{T.Fm=2}=1", {"3"}},
        {"{T.Fm+T.L}=3", {"3"}}, {"{t.fm * 10}='-20' or {T.Fm}=0", {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(db.Run((std::string("select Id from T where ") + c.where).c_str()),
                  static_cast<int>(c.ids.size()));
        EXPECT_EQ(Lines(*db.result), c.ids);
    }
    EXPECT_EQ(db.Run("update T set X=Fm*10+L where Fm#'2'"), 2);
    EXPECT_EQ(Column(table, "X"), (Strings{"-21", "0", "21", "0"}));
}

// A comparison with a formula operand once compared the formula's text: Fm>100 held for Fm 20,
// {T.L}>20 for L 5, {T.D}='01/01/2020' for no date. Such a comparison now compares the values
// by the one rule of values, as a join compares them. A constant after a formula column is a
// formula too: a text is written in quotes inside the quotes.
TEST(clsSqlRowSet, FormulaOperandsCompareTheirValues) {
    queries::Archive db;
    db.Table("T", "Id(+),L(L),D(D)", "L,D", {"5,''", "10,'01/01/2020'", "60,'15/06/2100'"});
    tavrile::clsRowSet& table = db.Table("T");
    ASSERT_EQ(table.AddFormula("Fm", "T.L*2", false), 3);  // 10, 20, 120
    ASSERT_EQ(table.AddFormula("Fd", "T.D", false), 4);
    ASSERT_EQ(table.AddFormula("Ft", "T.L&''", false), 5);  // texts
    struct Case {
        const char* where;
        Strings ids;
    };
    const Case cases[] = {
        {"Fm>100", {"3"}},                 // by text: 2, 3
        {"Fm<{T.L+95}", {"1", "2", "3"}},  // by text: 1, 3
        {"{T.L}>20", {"3"}},               // by text: 1, 3
        {"{T.L*1}<9", {"1"}},              // by text: all
        {"{T.D}='01/01/2020'", {"2"}},     // by text: none
        {"Fd>'''01/01/2020'''", {"3"}},    // the text 01/01/2020
        {"Fd>'01/01/2020'", {"2", "3"}},   // the number 1/1/2020
        {"Ft>'''100'''", {"1", "3"}},      // a text formula against a text compares texts
        {"Ft>100", {}},                    // and against a number by the number it holds: 5, 10, 60
        {"Ft>7", {"2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(db.Run((std::string("select Id from T where ") + c.where).c_str()),
                  static_cast<int>(c.ids.size()));
        EXPECT_EQ(Lines(*db.result), c.ids);
    }
}

// A braced formula that cannot be read (a minus right after a comparison sign is binary, so
// {T.L<>-1} lacks an operand) gave no row and no word, as if no row passed. It now fails the
// statement, whatever the statement, and the archive tells the formula and the parser's error;
// no row is changed. An error of a value on one row (a division by zero) stays that row's.
TEST(clsSqlRowSet, AFormulaThatCannotBeReadFailsTheStatement) {
    struct Case {
        const char* formula;
        const char* error;
    };
    const Case cases[] = {
        {"T.L<>-1", "Too many or missing parameters"},
        {"(T.L", "Bad (((...)))"},
        {"T.L+", "Missing some parameter or bad )("},
        {"NOSUCHFUNCTION(T.L)", "Unknown function"},
        {"T.L*(2", "Bad (((...)))"},
        {"T.L 5", "Missing operator or too many parameters"},
    };
    const char* statements[] = {
        "select Id from T where {%}=1",  "select Id from T where L>0 or {%}=1",
        "select Id from T where Id#{%}", "delete from T where {%}=1",
        "update T set X=1 where {%}=1",  "select * from T inner join B on T.L=B.L where {%}=1",
    };
    for (const Case& c : cases)
        for (const char* form : statements) {
            std::string statement = form;
            statement.replace(statement.find('%'), 1, c.formula);
            SCOPED_TRACE(statement);
            queries::Archive db;
            db.Table("T", "Id(+),L(L),X(L)", "L", {"-1", "0", "2"});
            db.Table("B", "Id(+),L(L)", "L", {"2"});
            EXPECT_EQ(db.Run(statement.c_str()), -1);
            EXPECT_EQ(std::string(db.archive.GetLastError()),
                      statement + ": where {" + c.formula + "}: " + c.error);
            EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|-1|0", "2|0|0", "3|2|0"}));
        }
    // A value error, a name that is no variable: the row's own.
    queries::Archive db;
    db.Table("T", "Id(+),L(L)", "L", {"-1", "0", "2"});
    ASSERT_EQ(db.Run("select Id from T where {10/T.L}>0"), 1);
    EXPECT_EQ(Lines(*db.result), Strings{"3"});
    EXPECT_EQ(db.Run("select Id from T where {T.Nope}=1"), 0);
    EXPECT_EQ(std::string(db.archive.GetLastError()), "");
    // A value that a function refuses fails the statement on the first row that reaches it;
    // a formula that no row reaches refuses nothing.
    ASSERT_EQ(db.Run("select Id from T where Id>0 or {FSEARCH('x')}=1"), 3);
    EXPECT_EQ(std::string(db.archive.GetLastError()), "");
}

// A formula that cannot be read was found only when a row reached it: behind a comparison
// that decided the row first (Id>0 or ..., Id<0 and ...), over an empty table, in an update
// that met no row, the statement went on as if the formula were not there (the delete emptied
// the table); an unclosed quote failed untold, and in a join's where it was dropped and every
// joined row came back; AddFormula added a column of empty cells. A bad number (1x) or a
// function called with a count of arguments it does not take was still found only by a row.
// Every formula of a statement or a call is now read before any row: one that cannot be read
// fails it, whatever the rows, the archive tells the formula and the parser's error, and
// nothing changes.
TEST(clsSqlRowSet, EveryFormulaIsReadBeforeAnyRow) {
    struct Formula {
        const char* text;
        const char* braced;  // the formula as the where clause reads {text}=1
        const char* error;
        // Where the quote or bracket that does not pair begins in the statement: a quote
        // anywhere, a bracket outside braces (inside them it is the formula's own).
        const char* unpaired = nullptr;
    };
    const Formula formulas[] = {
        {"FOO(", "FOO(", "Unknown function", "("},
        {"1+", "1+", "Missing some parameter or bad )("},
        {"T.T='abc", "T.T='abc}=1", "Missing last \"", "'abc"},
        {"(T.L", "(T.L", "Bad (((...)))", "(T.L"},
        {"IF(1,2,NOSUCH(3))", "IF(1,2,NOSUCH(3))", "Unknown function"},  // a branch not taken
        {"1x", "1x", "Bad number"},
        {"1.2.3", "1.2.3", "Bad number"},
        {"2+1..5", "2+1..5", "Bad number"},
        {"IF(T.L>1,12abc,5)", "IF(T.L>1,12abc,5)", "Bad number"},  // a branch a row takes
        {"FLEN()", "FLEN()", "Too many or missing parameters"},
        {"IF(T.L<2,5 6)", "IF(T.L<2,5 6)", "Missing operator or too many parameters"},
        {"FS(T.L,,1)", "FS(T.L,,1)", "Missing some parameter or bad )("},
        {"T.L-", "T.L-", "Missing some parameter or bad )("},
    };
    // % stands for the formula; told is what the archive tells before ": " and the error, after
    // the statement as written for a statement (form).
    struct Call {
        const char* name;
        const char* form;  // a statement, run as written; null for a call of run
        std::function<int(queries::Archive&, const std::string&)> run;
        int failed;
        const char* told;
    };
    const Call calls[] = {
        {"decided before", "select Id from T where Id>0 or {%}=1", nullptr, -1, "where {%b}"},
        {"failed before", "select Id from T where Id<0 and {%}=1", nullptr, -1, "where {%b}"},
        {"empty table", "select Id from E where {%}=1", nullptr, -1, "where {%b}"},
        {"delete", "delete from T where Id>0 or {%}=1", nullptr, -1, "where {%b}"},
        {"update's where", "update T set X=1 where Id<0 and {%}=1", nullptr, -1, "where {%b}"},
        {"update of no row", "update E set X=%", nullptr, -1, "set X"},
        {"join's where", "select * from T inner join B on T.L=B.L where T.Id>0 or {%}=1", nullptr,
         -1, "where {%b}"},
        {"join's having", "select * from T inner join B on T.L=B.L having Id>0 or {%}=1", nullptr,
         -1, "where {%b}"},
        {"merged set", "select * from M where {%}=1", nullptr, -1, "where {%b}"},
        {"CountRows", nullptr,
         [](queries::Archive& db, const std::string& f) {
             return db.Table("E").CountRows(f.c_str(), false);
         },
         -1, "%"},
        {"FilterRows", nullptr,
         [](queries::Archive& db, const std::string& f) {
             return db.Table("E").FilterRows(f.c_str());
         },
         -1, "%"},
        {"UpdateField", nullptr,
         [](queries::Archive& db, const std::string& f) {
             return db.Table("E").UpdateField("X", f.c_str(), true, false, false, {});
         },
         0, "%"},
        {"AddFormula", nullptr,
         [](queries::Archive& db, const std::string& f) {
             return db.Table("T").AddFormula("Fb", f.c_str(), false);
         },
         -1, "Fb=%"},
        {"AddField", nullptr,
         [](queries::Archive& db, const std::string& f) {
             return db.Table("E").AddField("G", 'L', f.c_str(), false);
         },
         -1, "G=%"},
    };
    for (const Formula& f : formulas)
        for (const Call& c : calls) {
            SCOPED_TRACE(std::string(c.name) + ": " + f.text);
            queries::Archive db;
            db.Table("T", "Id(+),L(L),X(L),T(T)", "L,T", {"1,'a'", "2,'b'", "3,'c'"});
            db.Table("E", "Id(+),L(L),X(L),T(T)", "L", {});
            db.Table("B", "Id(+),L(L)", "L", {"2"});
            ASSERT_GE(db.archive.SqlMerge("M", "T,E"), 0);
            std::string statement = c.form ? c.form : "";
            if (c.form) statement.replace(statement.find('%'), 1, f.text);
            EXPECT_EQ(c.form ? db.Run(statement.c_str()) : c.run(db, f.text), c.failed);
            std::string told = c.form ? statement + ": " + c.told : c.told;
            const std::size_t braced = told.find("%b");
            if (braced != std::string::npos)
                told.replace(braced, 2, f.braced);
            else if (told.find('%') != std::string::npos)
                told.replace(told.find('%'), 1, f.text);
            // A quote or bracket that does not pair outside braces refuses the statement
            // before its formula is read.
            const std::string refused = ": a quote, brace or bracket that does not pair: ";
            const std::string error = db.archive.GetLastError().c_str();
            const std::string form = c.told;
            const bool inBraces = form.starts_with("where {");
            if (f.unpaired && (form.starts_with("set ") || (inBraces && *f.unpaired == '\'')))
                EXPECT_NE(error.find(refused + f.unpaired), std::string::npos) << error;
            else
                EXPECT_EQ(error, told + ": " + f.error);
            EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|1|0|a", "2|2|0|b", "3|3|0|c"}));
            EXPECT_EQ(std::string(db.Table("T").GetFields()), "Id,L,X,T");
            EXPECT_EQ(std::string(db.Table("E").GetFields()), "Id,L,X,T");
            if (db.result) {
                EXPECT_EQ(Lines(*db.result), Strings{});
            }
        }
}

// An update whose assignment cannot be read gave -1 without a word, after writing the earlier
// assignments of its first row. It now fails before any cell is written, and the archive tells
// the assignment and the parser's error.
TEST(clsSqlRowSet, AnAssignmentThatCannotBeReadFailsTheUpdate) {
    struct Case {
        const char* statement;
        const char* error;
    };
    const Case cases[] = {
        {"update T set X=5,L=T.L+ where L>0", "set L: Missing some parameter or bad )("},
        {"update T set L=(T.L,X=5", "a quote, brace or bracket that does not pair: (T.L,X=5"},
        {"update T set X=7,L=NOSUCHFUNCTION(1)", "set L: Unknown function"},
        {"update T set X=1,L=2,X=T.L 5 where Id=2",
         "set X: Missing operator or too many parameters"},
        {"update T set X=IF(T.L<2,5 6)", "set X: Missing operator or too many parameters"},
        {"update T set X=T.L-", "set X: Missing some parameter or bad )("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        queries::Archive db;
        db.Table("T", "Id(+),L(L),X(L)", "L", {"-1", "0", "2"});
        EXPECT_EQ(db.Run(c.statement), -1);
        EXPECT_EQ(std::string(db.archive.GetLastError()),
                  std::string(c.statement) + ": " + c.error);
        EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|-1|0", "2|0|0", "3|2|0"}));
    }
}

// A value that a function refuses on one row passed in a where clause: over N = 0 to 3,
// delete from T where {IF(T.N=2,FPARSE('X','a'),0)}=0 deleted the rows N = 0, 1 and 3, a select
// gave no row, CountRows counted 3 and FilterRows destroyed the row, all untold, as if the
// formula gave 0 there. It now fails the statement or the operation on every path, told with
// the function and what it refused, and nothing changes; a division by zero stays the row's.
TEST(clsSqlRowSet, AValueAFunctionRefusesOnARowFailsEveryPath) {
    struct Refused {
        const char* call;
        const char* reason;
    };
    const Refused refused[] = {
        {"FPARSE('X','a')", "Bad parameter 1 for Function (FPARSE: no mode 'X' (P or PARAMETERS))"},
        {"FHEX(1e20)",
         "Bad parameter 1 for Function (FHEX: 100000000000000000000 is outside -2^63 to 2^64)"},
        {"FFILL('a',2e9,'b')",
         "Bad parameter 2 for Function (FFILL: the width 2000000000 is beyond 2^30)"},
        {"FSEARCH('x')", "Bad parameter 1 for Function (FSEARCH: no kind 'x')"},
        {"FMIX('a','ab','b',',','=',',')",
         "Bad parameter 2 for Function (FMIX: the separator 'ab' is not one character)"},
        {"FANY('1',',','1,2','+')",
         "Bad parameter 3 for Function (FANY: the formula '1,2' cannot be read: Missing operator "
         "or too many parameters)"},
        {"FRCOUNT('Nope','')", "Bad parameter 1 for Function (FRCOUNT: no table 'Nope')"},
        {"FINT(1,5)", "Bad parameter 2 for Function (FINT: no mode 5 (0, 1 or -1))"},
        {"FCURR(1e17)",
         "Bad parameter 1 for Function (FCURR: 100000000000000000 is beyond "
         "92,233,720,368,547,758.07)"},
        {"FNOREP('18446744073709551615x a,1x a',',','x')",
         "Bad parameter 1 for Function (FNOREP: a count or a sum beyond 64 bits)"},
        {"FTRIM('a','')", "Bad parameter 2 for Function (FTRIM: '' is not one character)"},
        {"ROUND(1,11)", "Bad parameter 2 for Function (ROUND: 11 digits, not 0 to 10)"},
        {"FSQR(0-1)", "Value<0 in sqrt"},
        {"FMOD(1,0)", "Division by zero"},
    };
    // % stands for the call, which the row N = 2 reaches; what names the formula or the
    // assignment before the reason.
    struct Path {
        const char* form;  // a statement; null for a row operation on T
        std::function<int(tavrile::clsRowSet&, const std::string&)> run;
        const char* formula;  // of a row operation
        int failed;
        const char* what;
    };
    const Path paths[] = {
        {"select * from T where {IF(T.N=2,%,1)}=1", nullptr, nullptr, -1, "where {IF(T.N=2,%,1)}"},
        {"select * from T where N=9 or {IF(T.N=2,%,1)}=1", nullptr, nullptr, -1,
         "where {IF(T.N=2,%,1)}"},
        {"delete from T where {IF(T.N=2,%,0)}=0", nullptr, nullptr, -1, "where {IF(T.N=2,%,0)}"},
        {"update T set X='w' where {IF(T.N=2,%,1)}=1", nullptr, nullptr, -1,
         "where {IF(T.N=2,%,1)}"},
        {"update T set X=IF(T.N=2,%,'w')", nullptr, nullptr, -1, "set X"},
        {"select * from T inner join B on T.N=B.N where {IF(T.N=2,%,1)}=1", nullptr, nullptr, -1,
         "where {IF(T.N=2,%,1)}"},
        {"select * from T left join B on T.N=B.N having {IF(T.N=2,%,1)}=1", nullptr, nullptr, -1,
         "where {IF(T.N=2,%,1)}"},
        {nullptr,
         [](tavrile::clsRowSet& t, const std::string& f) { return t.CountRows(f.c_str(), false); },
         "IF(T.N=2,%,1)", -1, "IF(T.N=2,%,1)"},
        {nullptr,
         [](tavrile::clsRowSet& t, const std::string& f) { return t.FilterRows(f.c_str()); },
         "IF(T.N=2,%,1)", -1, "IF(T.N=2,%,1)"},
        {nullptr,
         [](tavrile::clsRowSet& t, const std::string& f) {
             return t.UpdateField("X", f.c_str(), true, false, false, {});
         },
         "IF(T.N=2,%,'w')", 0, "IF(T.N=2,%,'w')"},
    };
    const auto put = [](std::string text, const char* call) {
        if (const std::size_t at = text.find('%'); at != std::string::npos)
            text.replace(at, 1, call);
        return text;
    };
    for (const Refused& r : refused)
        for (const Path& p : paths) {
            const std::string text = put(p.form ? p.form : p.formula, r.call);
            SCOPED_TRACE(text);
            queries::Archive db;
            db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'", "2,'b'", "3,'x'"});
            db.Table("B", "Id(+),N(L)", "N", {"0", "1", "2", "3"});
            const int result = p.form ? db.Run(text.c_str()) : p.run(db.Table("T"), text);
            EXPECT_EQ(result, p.failed);
            const std::string what = put(p.what, r.call) + ": " + r.reason;
            EXPECT_EQ(std::string(db.archive.GetLastError()), p.form ? text + ": " + what : what);
            EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|0|a", "2|1|b", "3|2|b", "4|3|x"}));
            EXPECT_EQ(Column(db.Table("B"), "N"), (Strings{"0", "1", "2", "3"}));
            if (p.form) {
                EXPECT_EQ(Lines(*db.result), Strings{});
            }
        }
    // A division by zero is the row's own: its comparison fails, its count is 0.
    queries::Archive db;
    db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'", "2,'b'", "3,'x'"});
    EXPECT_EQ(db.Run("select * from T where {IF(T.N=2,1/0,1)}=1"), 3);
    EXPECT_EQ(db.Table("T").CountRows("IF(T.N=2,1/0,1)", false), 3);
    EXPECT_EQ(std::string(db.archive.GetLastError()), "");
}

// An update that failed on a row kept the rows written before it: update T set
// X=IF(T.N=2,FHEX(1e20),'w') gave -1 with X = w, w, b, x, and UpdateField with the same formula
// gave 1, untold, with w, w, '', w. Every row's values are now computed before any cell is
// written: an update or an UpdateField that fails on the last row it visits, of 10,000, leaves
// every cell of every kind as it was, whatever the failure, and a successful one writes them
// all.
TEST(clsSqlRowSet, AnUpdateThatFailsOnItsLastRowWritesNoRow) {
    constexpr int kRows = 10000;
    queries::Archive db;
    db.Table("T", "Id(+),N(L),X(T),F(F),C(C),D(D),A(l)", "N", {});
    tavrile::clsRowSet& table = db.Table("T");
    for (int i = 0; i < kRows; ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        ASSERT_NE(row, nullptr);
        row->SetIntFieldByColumn(1, i, 0);
        row->SetTextFieldByColumn(2, ("x" + std::to_string(i)).c_str(), 0);
        row->SetDoubleFieldByColumn(3, i / 7.0, 0);
        row->SetTextFieldByColumn(4, (std::to_string(i) + ".25").c_str(), 0);
        row->SetTextFieldByColumn(5, "03/02/2024 10:11:12.013", 0);
        row->SetIntFieldByColumn(6, i, 1);
    }
    const Strings before = Lines(table);
    const char* const statements[] = {
        // a value refused on the last row, after every other row's values
        "update T set X=FS(T.X,'!'),F=T.F*2,C=T.C+1,A=7,D='01/01/2000',"
        "N=IF(T.N=9999,FHEX(1e20),T.N+1)",
        // a division by zero, on the last row visited
        "update T set N=T.N+1,X='y',F=1/T.N order by N desc",
        // a variable that runs from row to row
        "update T set run=FVAR('run')+1,N=IF(run=10000,FSQR(0-1),run)",
        // a where that meets the refusal on its last row
        "update T set N=0 where N>0 and {IF(T.N=9999,FINT(1,5),1)}=1",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(db.Run(statement), -1);
        EXPECT_NE(std::string(db.archive.GetLastError()), "");
        EXPECT_EQ(Lines(table), before);
    }
    const char* const formulas[] = {"IF(T.N=9999,FHEX(1e20),FS(T.X,'!'))",
                                    "IF(T.N=9999,1/0,T.N*2)"};
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(table.UpdateField("X", formula, true, false, false, {}), 0);
        EXPECT_EQ(Lines(table), before);
        // Through a view, into the table's rows.
        ASSERT_EQ(db.Run("select * from T where N>=5000"), 5000);
        EXPECT_EQ(db.result->UpdateField("N", formula, true, false, false, {}), 0);
        EXPECT_EQ(Lines(table), before);
    }
    // Every row written when none fails.
    ASSERT_EQ(db.Run("update T set N=T.N+1,X=FS(T.X,'!')"), kRows);
    ASSERT_EQ(table.UpdateField("F", "T.N*2", true, false, false, {}), 1);
    const Strings n = Column(table, "N");
    const Strings x = Column(table, "X");
    const Strings f = Column(table, "F");
    for (int i = 0; i < kRows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_EQ(n[k], std::to_string(i + 1));
        ASSERT_EQ(x[k], "x" + std::to_string(i) + "!");
        ASSERT_EQ(f[k], std::to_string(2 * (i + 1)));
    }
}

// A double copied by a statement went through its ten-decimal text: update T set G=F and
// UpdateField("G", "T.F") wrote 1/3 as 0.3333333333, 0.30000000000000004 as 0.3, a denormal as 0
// and NaN and the infinities as 0, a column added from T.F the same, and a formula column T.F*1
// gave GetDouble its ten-decimal value; an integer literal past 2^53 reached a U cell rounded.
// Every path now passes the value itself into a number cell, while a text cell still takes the
// formula's text.
TEST(clsSqlRowSet, NumbersPassByValueOnEveryPath) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double doubles[] = {1.0 / 3, 0.30000000000000004,
                              5e-324,  2.2250738585072014e-308,
                              -1e300,  0x1p53 + 2,
                              nan,     inf,
                              -inf,    -0.0,
                              123.0};
    // Each path writes T.F (a double) into a double cell, read back with GetDouble.
    const auto column = [](queries::Archive& db, const char* name) {
        return db.Table("T").GetDoubleFieldByName(name, 0, -1);
    };
    struct Case {
        const char* name;
        std::function<double(queries::Archive&)> path;
    };
    const Case paths[] = {
        {"update",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Run("update T set G=F"), 1);
             return column(db, "G");
         }},
        {"update by the table's name",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Run("update T set G=T.F"), 1);
             return column(db, "G");
         }},
        {"an earlier assignment",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Run("update T set A=T.F,G=A"), 1);
             return column(db, "G");
         }},
        {"a formula column",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Run("update T set G=Fm"), 1);
             return column(db, "G");
         }},
        {"UpdateField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").UpdateField("G", "T.F", true, false, false, {}), 1);
             return column(db, "G");
         }},
        {"AddField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").AddField("H", 'F', "T.F", false), 5);
             return column(db, "H");
         }},
        {"a formula column's number", [&](queries::Archive& db) { return column(db, "Fm"); }},
    };
    for (const double value : doubles)
        for (const Case& c : paths) {
            SCOPED_TRACE(std::string(c.name) + ": " + std::to_string(value));
            queries::Archive db;
            db.Table("T", "Id(+),F(F),G(F),X(T)", "X", {"''"});
            db.Table("T").SetDoubleFieldByName("F", value, 0, -1);
            ASSERT_EQ(db.Table("T").AddFormula("Fm", "T.F*1", false), 4);
            const double got = c.path(db);
            if (std::isnan(value))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(value));
        }

    // 2^53 + 1, as a literal and from a U cell, into U cells and array elements; a text cell
    // still takes the formula's text, with its ten decimals.
    queries::Archive db;
    db.Table("T", "Id(+),U(U),V(U),W(u),F(F),X(T),C(C)", "U,F", {"9007199254740993,0"});
    tavrile::clsRowSet& t = db.Table("T");
    t.SetDoubleFieldByName("F", 1.0 / 3, 0, -1);
    ASSERT_EQ(db.Run("update T set V=9007199254740993,W=U,X=F,C=F"), 1);
    EXPECT_EQ(t.GetU64FieldByName("V", 0, -1), 9007199254740993u);
    EXPECT_EQ(t.GetU64FieldByName("W", 0, 0), 9007199254740993u);
    EXPECT_EQ(std::string(t.GetTextFieldByName("X", 0, -1)), "0.3333333333");
    EXPECT_EQ(std::string(t.GetTextFieldByName("C", 0, -1)), "0.33");
    ASSERT_EQ(db.Run("update T set V=18446744073709551615"), 1);
    EXPECT_EQ(t.GetU64FieldByName("V", 0, -1), 18446744073709551615u);
    ASSERT_EQ(t.UpdateField("V", "9007199254740995", true, false, false, {}), 1);
    EXPECT_EQ(t.GetU64FieldByName("V", 0, -1), 9007199254740995u);
    ASSERT_EQ(t.AddFormula("Um", "T.U", false), 7);
    EXPECT_EQ(t.GetU64FieldByName("Um", 0, -1), 9007199254740993u);
}

// Money copied by a statement went through the formula's double: update T set C2=C and
// UpdateField("C2", "T.C") turned 92233720368547758.07 and -92233720368547758.08 into 0 and
// 9007199254740993.00 into 9007199254740994.00 (so that where C=C2 missed the row), a column
// filled from T.C the same, and a formula column T.C gave GetCurrFieldByName
// 9007199254740994.56. Every path passes the cents.
TEST(clsSqlRowSet, MoneyPassesAsItsCentsOnEveryPath) {
    const char* amounts[] = {"92233720368547758.07",
                             "-92233720368547758.08",
                             "9007199254740993.00",
                             "123456789012345.67",
                             "0.10",
                             "-0.01",
                             "0.00"};
    struct Case {
        const char* name;
        std::function<dorvbase::clsCurrency(queries::Archive&)> path;
    };
    const auto column = [](queries::Archive& db, const char* name) {
        return db.Table("T").GetCurrFieldByName(name, 0, -1);
    };
    const auto update = [&column](const char* statement, const char* name) {
        return [&column, statement, name](queries::Archive& db) {
            EXPECT_EQ(db.Run(statement), 1);
            return column(db, name);
        };
    };
    const Case paths[] = {
        {"update", update("update T set C2=C", "C2")},
        {"update by the table's name", update("update T set C2=T.C", "C2")},
        {"an earlier assignment", update("update T set A=T.C,C2=A", "C2")},
        {"a formula column", update("update T set C2=Fm", "C2")},
        {"into a text cell", update("update T set X=C", "X")},
        {"UpdateField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").UpdateField("C2", "T.C", true, false, false, {}), 1);
             return column(db, "C2");
         }},
        {"AddField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").AddField("H", 'C', "T.C", false), 5);
             return column(db, "H");
         }},
        {"a formula column's money", [&](queries::Archive& db) { return column(db, "Fm"); }},
    };
    for (const char* amount : amounts)
        for (const Case& c : paths) {
            SCOPED_TRACE(std::string(c.name) + ": " + amount);
            queries::Archive db;
            db.Table("T", "Id(+),C(C),C2(C),X(T)", "X", {"''"});
            db.Table("T").SetTextFieldByName("C", amount, 0, -1);
            ASSERT_EQ(db.Table("T").AddFormula("Fm", "T.C", false), 4);
            EXPECT_EQ(std::string(c.path(db).Format(false, false)), amount);
            if (std::string(c.name) == "update") {
                EXPECT_EQ(db.Run("select Id from T where C=C2"), 1);
            }
        }
}

// Money at the edge of its range through a number became 0: update T set C2=FN(C),C3=C*1 turned
// 92233720368547758.07, -92233720368547758.08 and 92233720368547757.00 into 0, their doubles
// lying past the cents 64 bits hold. A number, a text of one or an infinity beyond money's
// range gives the nearest money; NaN, no money at all, 0.
TEST(clsSqlRowSet, MoneyPastItsRangeIsTheNearestMoney) {
    const std::string largest = "92233720368547758.07";
    const std::string least = "-92233720368547758.08";
    struct Case {
        const char* amount;
        std::string nearest;
    };
    const Case throughNumbers[] = {
        {"92233720368547758.07", largest}, {"-92233720368547758.08", least},
        {"92233720368547757.00", largest},  // its double lies past the largest money
        {"-92233720368547757.00", least},  {"123.45", "123.45"},
    };
    for (const Case& c : throughNumbers) {
        SCOPED_TRACE(c.amount);
        queries::Archive db;
        db.Table("T", "Id(+),C(C),C2(C),C3(C),X(T)", "X", {"''"});
        tavrile::clsRowSet& t = db.Table("T");
        t.SetTextFieldByName("C", c.amount, 0, -1);
        ASSERT_EQ(db.Run("update T set C2=FN(C),C3=C*1"), 1);
        for (const char* column : {"C2", "C3"})
            EXPECT_EQ(std::string(t.GetCurrFieldByName(column, 0, -1).Format(false, false)),
                      c.nearest)
                << column;
    }
    const Case past[] = {{"1e30", largest}, {"-1e30", least},   {"inf", largest},
                         {"-inf", least},   {"1e400", largest}, {"nan", "0.00"}};
    queries::Archive db;
    db.Table("T", "Id(+),C(C),F(F),X(T)", "X", {"''"});
    tavrile::clsRowSet& t = db.Table("T");
    for (const Case& c : past) {
        SCOPED_TRACE(c.amount);
        const auto money = [&t] {
            return std::string(t.GetCurrFieldByName("C", 0, -1).Format(false, false));
        };
        t.SetTextFieldByName("C", c.amount, 0, -1);
        EXPECT_EQ(money(), c.nearest) << "a text";
        t.SetTextFieldByName("X", c.amount, 0, -1);
        EXPECT_EQ(std::string(t.GetCurrFieldByName("X", 0, -1).Format(false, false)), c.nearest)
            << "a text cell's money";
        t.SetTextFieldByName("F", c.amount, 0, -1);
        ASSERT_EQ(db.Run("update T set C=F"), 1);
        EXPECT_EQ(money(), c.nearest) << "a double";
    }
}

// Money that a double does not hold was compared by that double in formulas: with C and C2
// 9007199254740991.99 and 9007199254740992.01 (one double, 2^53), {T.C=T.C2}=1 and
// {T.Fx=T.C2}=1 (Fx = T.C) selected every row while C=C2 selected the equal pair alone;
// {T.C=9007199254740991.99}=1 and CountRows gave every row, order by Fx desc kept the rows in
// their order, FindRowByName named the first row, and a join on Fx met every row. Money meets
// money and a number literal by its cents on every path, as the plain where does.
TEST(clsSqlRowSet, MoneyWithinOneDoubleComparesByItsCentsOnEveryPath) {
    queries::Archive db;
    const char* low = "9007199254740991.99";
    const char* high = "9007199254740992.01";
    db.Table("T", "Id(+),C(C),C2(C)", "C,C2",
             {std::string(low) + "," + high, std::string(high) + "," + low,
              std::string(low) + "," + low});
    db.Table("U", "Id(+),C(C)", "C", {high});
    tavrile::clsRowSet& t = db.Table("T");
    ASSERT_EQ(t.AddFormula("Fx", "T.C", false), 3);
    struct Case {
        const char* where;
        Strings ids;
    };
    const Case cases[] = {
        {"C=C2", {"3"}},
        {"{T.C=T.C2}=1", {"3"}},
        {"{T.Fx=T.C2}=1", {"3"}},
        {"{T.C<T.C2}=1", {"1"}},
        {"{T.Fx>T.C2}=1", {"2"}},
        {"C=9007199254740991.99", {"1", "3"}},
        {"{T.C=9007199254740991.99}=1", {"1", "3"}},
        {"{T.Fx=9007199254740992.01}=1", {"2"}},
        {"{T.C>9007199254740992}=1", {"2"}},
        {"{T.C<9007199254740992.00}=1", {"1", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(db.Run((std::string("select Id from T where ") + c.where).c_str()),
                  static_cast<int>(c.ids.size()));
        EXPECT_EQ(Lines(*db.result), c.ids);
    }
    EXPECT_EQ(t.CountRows("T.C=9007199254740991.99", false), 2);
    EXPECT_EQ(t.CountRows("T.Fx<T.C2", false), 1);
    EXPECT_EQ(t.CountRows("T.C=T.C2", false), 1);
    for (const auto& [order, ids] : {std::pair{"Fx desc,Id", Strings{"2", "1", "3"}},
                                     std::pair{"Fx,Id", Strings{"1", "3", "2"}}}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(t.Sort(order));
        EXPECT_EQ(Column(t, "Id"), ids);
        ASSERT_TRUE(t.Sort("Id"));
        ASSERT_EQ(db.Run((std::string("select * from T order by ") + order).c_str()), 3);
        EXPECT_EQ(Column(*db.result, "Id"), ids);
    }
    EXPECT_EQ(t.FindRowByName("C", high, false, false), 1);
    EXPECT_EQ(t.FindRowByName("Fx", high, false, false), 1);
    EXPECT_EQ(t.FindRowByName("C2", high, false, false), 0);
    t.SetCurrentRow(tavrile::clsRowSet::kBof);
    EXPECT_EQ(t.FindRowByColumn(1, clsString(low), true, true), 0);
    EXPECT_EQ(t.FindRowByColumn(1, clsString(low), true, true), 2);
    EXPECT_EQ(db.Run("select * from T inner join U on T.Fx=U.C"), 1);
    EXPECT_EQ(Column(*db.result, "T.Id"), Strings{"2"});
    // The two rows of one amount collapse into one.
    EXPECT_EQ(t.DistinctRows("Fx", "", "", true, {}), 3);
    int live = 0;
    for (int slot = 0; slot < t.GetRowsCount(); ++slot) live += !t.GetDeleted(slot);
    EXPECT_EQ(live, 2);
}

// A date with a time copied by a statement lost a millisecond through its day number:
// update T set D2=D and UpdateField made 23:59:59 23:59:58.999, 12:34:56.789 12:34:56.788 and
// 00:00:00.001 00:00:00 (where D=D2 then missed the row); a formula column T.D read by
// GetDateFieldByName gave the day without its time, in the table and in a join result. Every path
// passes the day and its milliseconds.
TEST(clsSqlRowSet, ADatePassesWithItsTimeOnEveryPath) {
    const char* dates[] = {"01/01/0001 00:00:00.001",
                           "31/12/9999 23:59:59.999",
                           "15/06/2024 12:34:56.789",
                           "01/01/2000 23:59:59",
                           "29/02/2024",
                           ""};
    struct Case {
        const char* name;
        std::function<dorvbase::clsDateTime(queries::Archive&)> path;
    };
    const auto column = [](queries::Archive& db, const char* name) {
        return db.Table("T").GetDateFieldByName(name, 0, -1);
    };
    const auto update = [&column](const char* statement, const char* name) {
        return [&column, statement, name](queries::Archive& db) {
            EXPECT_EQ(db.Run(statement), 1);
            return column(db, name);
        };
    };
    const Case paths[] = {
        {"update", update("update T set D2=D", "D2")},
        {"update by the table's name", update("update T set D2=T.D", "D2")},
        {"an earlier assignment", update("update T set A=T.D,D2=A", "D2")},
        {"a formula column", update("update T set D2=Fd", "D2")},
        {"UpdateField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").UpdateField("D2", "T.D", true, false, false, {}), 1);
             return column(db, "D2");
         }},
        {"AddField",
         [&](queries::Archive& db) {
             EXPECT_EQ(db.Table("T").AddField("H", 'D', "T.D", false), 4);
             return column(db, "H");
         }},
        {"a formula column's date", [&](queries::Archive& db) { return column(db, "Fd"); }},
        {"a join result's formula column",
         [&](queries::Archive& db) {
             db.Table("K", "Id(+),N(L)", "N", {"1"});
             EXPECT_EQ(db.Run("select * from T inner join K on T.Id=K.Id"), 1);
             return db.result->GetDateFieldByName("T.Fd", 0, -1);
         }},
    };
    for (const char* date : dates)
        for (const Case& c : paths) {
            SCOPED_TRACE(std::string(c.name) + ": " + date);
            queries::Archive db;
            db.Table("T", "Id(+),D(D),D2(D)", "D2", {"''"});
            db.Table("T").SetTextFieldByName("D", date, 0, -1);
            ASSERT_EQ(std::string(db.Table("T").GetTextFieldByName("D", 0, -1)), date);
            ASSERT_EQ(db.Table("T").AddFormula("Fd", "T.D", false), 3);
            EXPECT_EQ(std::string(c.path(db).GetDateTime()), date);
            if (std::string(c.name) == "update") {
                EXPECT_EQ(db.Run("select Id from T where D=D2"), 1);
            }
        }
}

// The plain where read a number constant against a double column as a double, the braced form
// exactly: over f = 2^53, where f='9007199254740993' (bare, and 0x20000000000001 too) selected
// the row and f<'9007199254740993' none, while {W.f=9007199254740993}=1, where f=t (t a text of
// those digits) and U columns compared exactly. Both forms give the exact answer.
TEST(clsSqlRowSet, APlainWhereReadsANumberConstantAgainstADoubleExactly) {
    queries::Archive db;
    db.Table("W", "Id(+),f(F),a(f),t(T)", "f,a,t",
             {"9007199254740992,9007199254740992,'9007199254740993'",
              "9007199254740994,9007199254740994,'9007199254740994'", "0.5,0.5,'0.5'"});
    struct Case {
        const char* op;
        const char* constant;  // as the plain where writes it; the braced form unquoted
        Strings ids;
    };
    const Case cases[] = {
        {"=", "'9007199254740993'", {}},
        {"=", "9007199254740993", {}},
        {"=", "0x20000000000001", {}},
        {"<", "'9007199254740993'", {"1", "3"}},
        {"<=", "9007199254740993", {"1", "3"}},
        {">", "9007199254740993", {"2"}},
        {"<>", "9007199254740993", {"1", "2", "3"}},
        {"=", "9007199254740992", {"1"}},
        {"=", "'18446744073709551615'", {}},
        {"<", "18446744073709551615", {"1", "2", "3"}},
        {"=", "0.5", {"3"}},
    };
    for (const Case& c : cases)
        for (const char* column : {"f", "a"}) {
            std::string bare = c.constant;
            if (bare[0] == '\'') bare = bare.substr(1, bare.size() - 2);
            for (const std::string& where : {std::string(column) + c.op + c.constant,
                                             std::string("{W.") + column + c.op + bare + "}=1"}) {
                SCOPED_TRACE(where);
                EXPECT_EQ(db.Run(("select Id from W where " + where).c_str()),
                          static_cast<int>(c.ids.size()));
                EXPECT_EQ(Lines(*db.result), c.ids);
            }
        }
    // The text column meets the double by the same rule, on either side.
    EXPECT_EQ(db.Run("select Id from W where f=t"), 2);
    EXPECT_EQ(Lines(*db.result), (Strings{"2", "3"}));
    EXPECT_EQ(db.Run("select Id from W where f<-9007199254740993"), 0);
}

TEST(clsSqlRowSet, FirstMatchOnlyWithoutOrder) {
    WhereTable db;
    EXPECT_EQ(db.Run("select * from W where c=3", true), 1);
    EXPECT_EQ(Column(*db.result, "Id"), Strings{"1"});
    EXPECT_EQ(db.Run("select * from W where c=3 order by Name desc", true), 3);
    EXPECT_EQ(Column(*db.result, "Name"), (Strings{"zz", "Abc", "ab "}));
    EXPECT_EQ(db.result->GetCurrentRow(), 0);
    EXPECT_EQ(db.Run("select * from W", true), 5);  // no where clause: every row
    EXPECT_EQ(db.Run("select * from W where c=7"), 0);
    EXPECT_EQ(db.result->GetCurrentRow(), tavrile::clsRowSet::kBof);
    EXPECT_EQ(db.Run("select Code from W order by Name"), -1);  // the order is no result column
}

TEST(clsSqlRowSet, DeleteMarksOrDestroysTheRows) {
    WhereTable db;
    EXPECT_EQ(db.Run("delete from W where Code=2;4"), 0);
    EXPECT_EQ(db.Run("select * from W"), 3);
    EXPECT_EQ(db.Table("W").GetRowsCount(), 5);  // marked deleted
    EXPECT_TRUE(db.Table("W").GetDeleted(1));
    EXPECT_EQ(db.Run("DELETE FROM W"), 0);
    EXPECT_EQ(db.Run("select * from W"), 0);
    EXPECT_EQ(db.Run("delete from W where Nope=1"), -1);
    EXPECT_EQ(db.Run("delete from Nowhere"), -1);
    // A join text would delete more than the where clause selects.
    EXPECT_EQ(db.Run("delete from W left join W on W.Id=W.Id where W.Code=1"), -1);

    queries::Archive now;
    now.archive.CreateFromTableInfo(
        tavrile::clsTableInfo(nullptr, "N", "Id,Name", "LT", "", "", "", false, nullptr, 0, -1, 0,
                              true, "", "", false, "", "", "", ""),
        nullptr);
    now.Run("insert into N(Id,Name)values(1,'a')");
    now.Run("insert into N(Id,Name)values(2,'b')");
    EXPECT_EQ(now.Run("delete from N where Id=2"), 0);
    EXPECT_EQ(now.Table("N").GetRowsCount(), 1);  // destroyed, the empty end slot dropped
}

TEST(clsSqlRowSet, UpdateAssignsRowByRow) {
    queries::Archive db;
    db.Table("P", "Id(+),Price(F),Qty(L),Total(F),Seq(L)", "Price,Qty",
             {"10,3", "5,0", "2,1", "4,2"});
    EXPECT_EQ(db.Run("update P set Total=Price*Qty,Price=0 where Qty>0"), 3);
    EXPECT_EQ(Lines(db.Table("P")), (Strings{"1|0|3|30|0", "2|5|0|0|0", "3|0|1|2|0", "4|0|2|8|0"}));
    EXPECT_EQ(db.result->GetCurrentRow(), tavrile::clsRowSet::kEof);

    // Rows in Qty order: a variable that is no column runs on from row to row.
    db.archive.GetCurrentUser()->AggiungiVariabile("Run=0");
    EXPECT_EQ(db.Run("update P set Run=Run+Qty,Seq=Run order by Qty where Qty>0"), 3);
    EXPECT_EQ(Column(db.Table("P"), "Seq"), (Strings{"6", "0", "1", "3"}));

    // An expression that cannot be read fails the statement before anything is written.
    EXPECT_EQ(db.Run("update P set Total=7,Seq=(Qty+ where Id=1"), -1);
    EXPECT_EQ(Lines(db.Table("P"))[0], "1|0|3|30|6");
    EXPECT_EQ(db.Run("update Nowhere set Total=1"), -1);
    EXPECT_EQ(db.Run("update P"), -1);
    EXPECT_EQ(db.Run("update P set Total=1 where Nope=2"), -1);
}

TEST(clsSqlRowSet, InsertAddsOneRow) {
    queries::Archive db;
    db.Table("T", "Id(+),Name(T),Qty(L)", "Name,Qty", {"'x',5"});
    EXPECT_EQ(db.Run("insert into T(Name,Qty)values('O''K',NULL)"), 1);
    EXPECT_EQ(db.Run("insert into T(Name , Qty) values ('a, b' , 3)"), 1);
    EXPECT_EQ(db.Run("insert into T()values(9,'all',4)"), 1);
    EXPECT_EQ(db.Run("insert into T()values(10,'all',4,'extra')"), -1);  // a value too many
    EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|x|5", "2|O'K|0", "3|a, b|3", "9|all|4"}));
    EXPECT_EQ(db.Run("insert into Nowhere(Name)values('x')"), -1);
    EXPECT_EQ(db.Run("insert into T"), -1);

    // DummyROWID sets the row's object id; 0 leaves its own.
    EXPECT_EQ(db.Run("insert into T(DummyROWID,Name)values(0,'own')"), 1);
    tavrile::clsRowSet& table = db.Table("T");
    EXPECT_NE(table.GetRowIdObj(4), 0u);
    EXPECT_EQ(db.Run("insert into T(DummyROWID,Name)values(50000,'set')"), 1);
    EXPECT_EQ(table.GetRowIdObj(5), 50000u);
    EXPECT_GT(db.archive.GetNewIdObj(), 50000u);
}

namespace {

// A statement as a list of tokens, each written as ours reads it and as SQL does (a name in
// double quotes there: Values is a keyword of SQL).
struct Token {
    std::string ours;
    std::string sql;
};
using Tokens = std::vector<Token>;

// The random statements' tables, whose names hold keywords or open with "_" or a byte from 0x80
// (UTF-8 letters): Id, an int column and a text column each, and the int columns Where and
// Having (AddKeywordKeys).
struct RandomTable {
    const char* name;
    const char* number;
    const char* text;
};
constexpr RandomTable kRandomTables[] = {{"Nowhere", "Somewhere", "Dataset"},
                                         {"Reorder", "Onset", "Values"},
                                         {"_Nowhere", "_u", "\xC3\xA9tat"},
                                         {"\xC3\x89tage", "Seton", "_from"}};

// Every random table gains the int columns Where and Having, named as keywords are, that hold
// its int column's values: a join's keys, named only with their table's name (T.Where). A row
// inserted without them holds 0 in both databases.
void AddKeywordKeys(queries::Archive& ours, queries::Sqlite& sqlite) {
    for (const RandomTable& t : kRandomTables) {
        tavrile::clsRowSet& table = ours.Table(t.name);
        const std::string quoted = "\"" + std::string(t.name) + "\"";
        for (const char* key : {"Where", "Having"}) {
            const int column = table.AddField(key, 'L', "", false);
            ASSERT_GE(column, 0);
            for (int row = 0; row < table.GetRowsCount(); ++row)
                table.SetIntFieldByColumn(column, table.GetIntFieldByName(t.number, row, -1), row,
                                          0);
            ASSERT_TRUE(sqlite.Run("ALTER TABLE " + quoted + " ADD COLUMN \"" + key +
                                   "\" INTEGER DEFAULT 0"));
            ASSERT_TRUE(
                sqlite.Run("UPDATE " + quoted + " SET \"" + key + "\"=\"" + t.number + "\""));
        }
    }
}

Token Word(const std::string& word) {
    return {word, word};
}
Token Name(const std::string& name) {
    return {name, "\"" + name + "\""};
}
Token Field(const RandomTable& t, const std::string& field, bool prefixed) {
    if (!prefixed) return Name(field);
    return {std::string(t.name) + "." + field, "\"" + std::string(t.name) + "\".\"" + field + "\""};
}

std::string Written(const Tokens& tokens, bool sql) {
    std::string text;
    for (const Token& token : tokens) {
        if (!text.empty()) text += ' ';
        text += sql ? token.sql : token.ours;
    }
    return text;
}

// Random statements of every kind over kRandomTables, in the part of the language that SQL
// reads alike: comparisons of a column with a constant of its kind joined by one connector (ours
// has no precedence), brackets that open the condition, order by ending with the Ids.
class StatementMaker {
public:
    explicit StatementMaker(unsigned seed) : random_(seed) {}

    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    Tokens Make() {
        switch (Pick(6)) {
            case 0:
                return Join();
            case 1:
                return Update();
            case 2:
                return Delete();
            case 3:
                return Insert();
            default:
                return Select();
        }
    }

    // A stray brace, quote, bracket or comma put in, or a token left out (not a join's
    // optional "join", nor one of an insert's lists: ours reads those where SQL does not).
    // Whether the stray is one that ours must refuse whatever SQL does.
    bool Mutate(Tokens& tokens) {
        if (Pick(4) == 0 && GlueQuotes(tokens)) return true;
        static const char* const kStrays[] = {"{", "}", "'", "\"", "(", ")", "[", "]", ","};
        if (Pick(3) > 0) {
            const char* stray = kStrays[Pick(static_cast<int>(std::size(kStrays)))];
            tokens.insert(tokens.begin() + Pick(static_cast<int>(tokens.size()) + 1), Word(stray));
            return *stray != ',';
        }
        const std::size_t at = static_cast<std::size_t>(Pick(static_cast<int>(tokens.size())));
        if (tokens[at].ours != "join" && tokens[0].ours != "insert")
            tokens.erase(tokens.begin() + at);
        return false;
    }

private:
    const RandomTable& Table() {
        return kRandomTables[Pick(static_cast<int>(std::size(kRandomTables)))];
    }

    // A second quoted text put right after a quoted one ('a' 'b', 'a' "b") or a word glued to
    // it ('a'b): a word left over after a value, which ours must refuse. False when the
    // statement holds no quoted text.
    bool GlueQuotes(Tokens& tokens) {
        std::vector<std::size_t> quoted;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].ours.front() == '\'') quoted.push_back(i);
        if (quoted.empty()) return false;
        const std::size_t at =
            quoted[static_cast<std::size_t>(Pick(static_cast<int>(quoted.size())))];
        static const char* const kGlued[] = {"'b'", "\"b\"", "b", "\xC3\xA9", "_b"};
        const char* glued = kGlued[Pick(static_cast<int>(std::size(kGlued)))];
        if (*glued == '\'' || *glued == '"') {
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at) + 1, Word(glued));
        } else {
            tokens[at].ours += glued;
            tokens[at].sql += glued;
        }
        return true;
    }

    // The keys of a join of a to b: their int columns, or the columns named Where and Having.
    void JoinKeys(Tokens& out, const RandomTable& a, const RandomTable& b) {
        static const char* const kKeys[][2] = {
            {nullptr, nullptr}, {"Where", "Having"}, {"Having", nullptr}, {nullptr, "Where"}};
        const auto& keys = kKeys[Pick(4)];
        out.insert(out.end(), {Field(a, keys[0] ? keys[0] : a.number, true), Word("="),
                               Field(b, keys[1] ? keys[1] : b.number, true)});
    }

    Token Constant(bool text) {
        static const char* const kTexts[] = {"'a'", "'b'", "'where'", "'set x'", "'values(1)'"};
        return Word(text ? kTexts[Pick(5)] : std::to_string(Pick(5)));
    }

    // field op constant, over t's columns (prefixed in a join).
    void Comparison(Tokens& out, const RandomTable& t, bool prefixed) {
        static const char* const kNumberOps[] = {"=", "<", ">", "<=", ">=", "<>", "!="};
        const int column = Pick(3);
        out.push_back(Field(t, column == 0 ? "Id" : column == 1 ? t.number : t.text, prefixed));
        out.push_back(Word(column == 2 ? (Pick(2) ? "=" : "<>") : kNumberOps[Pick(7)]));
        out.push_back(Constant(column == 2));
    }

    // where c [connector c ...], maybe (c or c) and c.
    void Where(Tokens& out, const RandomTable& t, bool prefixed) {
        out.push_back(Word("where"));
        if (Pick(4) == 0) {
            out.push_back(Word("("));
            Comparison(out, t, prefixed);
            out.push_back(Word("or"));
            Comparison(out, t, prefixed);
            out.push_back(Word(")"));
            out.push_back(Word("and"));
            Comparison(out, t, prefixed);
            return;
        }
        const char* connector = Pick(2) ? "and" : "or";
        for (int n = 1 + Pick(3); n > 0; --n) {
            Comparison(out, t, prefixed);
            if (n > 1) out.push_back(Word(connector));
        }
    }

    Tokens Select() {
        const RandomTable& t = Table();
        Tokens out{Word("select")};
        const bool ordered = Pick(2) == 0;
        if (Pick(3) == 0) {
            out.push_back(Word("*"));
        } else {
            // The columns in a random order, Id among them when the rows are ordered (ours
            // orders by the columns of the result).
            std::vector<std::string> columns{"Id", t.number, t.text};
            std::shuffle(columns.begin(), columns.end(), random_);
            columns.resize(static_cast<std::size_t>(1 + Pick(3)));
            if (ordered && std::find(columns.begin(), columns.end(), "Id") == columns.end())
                columns.push_back("Id");
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (i > 0) out.push_back(Word(","));
                out.push_back(Name(columns[i]));
            }
        }
        out.push_back(Word("from"));
        out.push_back(Name(t.name));
        if (Pick(3) > 0) Where(out, t, false);
        if (ordered) {
            out.push_back(Word("order by"));
            out.push_back(Name("Id"));
            if (Pick(2)) out.push_back(Word("desc"));
        }
        return out;
    }

    Tokens Join() {
        static const char* const kTypes[] = {"left", "right", "inner"};
        const int type = Pick(3);
        const RandomTable& a = Table();
        const RandomTable* other = &Table();
        while (other == &a) other = &Table();
        const RandomTable& b = *other;
        Tokens out{Word("select")};
        if (Pick(3) == 0) {
            out.push_back(Word("*"));
        } else {
            for (int n = 1 + Pick(3); n > 0; --n) {
                const RandomTable& t = Pick(2) ? a : b;
                const int column = Pick(3);
                out.push_back(Field(t, column == 0 ? "Id" : column == 1 ? t.number : t.text, true));
                if (n > 1) out.push_back(Word(","));
            }
        }
        out.insert(out.end(), {Word("from"), Name(a.name), Word(kTypes[type]), Word("join"),
                               Name(b.name), Word("on")});
        JoinKeys(out, a, b);
        // A condition on a side that every row has: ours fills the other side's cells of a row
        // without a partner with empty values, SQL with NULL.
        if (Pick(2)) Where(out, type == 1 ? b : type == 0 ? a : (Pick(2) ? a : b), true);
        if (Pick(2)) {
            out.insert(out.end(),
                       {Word("order by"), Field(a, "Id", true), Word(","), Field(b, "Id", true)});
        }
        return out;
    }

    Tokens Update() {
        const RandomTable& t = Table();
        Tokens out{Word("update"), Name(t.name), Word("set")};
        if (Pick(2)) {
            out.insert(out.end(),
                       {Name(t.number), Word("="), Name(t.number), Word("+"), Constant(false)});
        } else {
            out.insert(out.end(), {Name(t.text), Word("="), Constant(true)});
            if (Pick(2))
                out.insert(out.end(), {Word(","), Name(t.number), Word("="), Constant(false)});
        }
        if (Pick(3) > 0) Where(out, t, false);
        return out;
    }

    Tokens Delete() {
        const RandomTable& t = Table();
        Tokens out{Word("delete from"), Name(t.name)};
        if (Pick(4) > 0) Where(out, t, false);
        return out;
    }

    // Every column, in a random order, the Id a new one: a column left empty would read as 0
    // or the empty text in ours, NULL in SQL.
    Tokens Insert() {
        const RandomTable& t = Table();
        std::vector<int> columns{0, 1, 2};
        std::shuffle(columns.begin(), columns.end(), random_);
        Tokens out{Word("insert into"), Name(t.name), Word("(")};
        Tokens values{Word("values"), Word("(")};
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                out.push_back(Word(","));
                values.push_back(Word(","));
            }
            const int column = columns[i];
            out.push_back(Name(column == 0 ? "Id" : column == 1 ? t.number : t.text));
            values.push_back(column == 0 ? Word(std::to_string(nextId_++)) : Constant(column == 2));
        }
        out.push_back(Word(")"));
        values.push_back(Word(")"));
        out.insert(out.end(), values.begin(), values.end());
        return out;
    }

    std::mt19937 random_;
    int nextId_ = 7;  // of the next row inserted: Ids stay unique, so that orders are total
};

// A value refused on one row, put into a random statement by PutRefusal: ours fails the
// statement when a row reaches it, SQL reads in its place what leaves the statement as it was.
struct Refusal {
    std::string reached;  // SQL counting the rows that reach it; empty when none was put in
    std::string told;     // what the failure names
};

// The SQL of tokens[from, to).
std::string SqlOf(const Tokens& tokens, std::size_t from, std::size_t to) {
    return Written(Tokens(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                          tokens.begin() + static_cast<std::ptrdiff_t>(to)),
                   true);
}

// Puts into about one statement in three of tokens (a select, a join, an update or a delete,
// as made) a value refused on the last row of its first table, the row with the greatest Id,
// where sqlite holds that table as ours does: a braced comparison joined to the where by and
// (true on every other row) or by or (false on every other row), or in an update's set list an
// assignment to a variable that refuses the value or divides by zero there. Ours reads the
// where left to right, SQL the where in brackets before it, so both read it alike.
Refusal PutRefusal(Tokens& tokens, std::mt19937& random, queries::Sqlite& sqlite) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const std::string kind = tokens[0].ours;
    if (kind == "insert into" || pick(3) > 0) return {};
    const auto at = [&](const char* word, std::size_t otherwise) {
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i].ours == word) return i;
        return otherwise;
    };
    // The first table, the SQL it reads from and its Id.
    const bool select = kind == "select";
    const std::size_t from = select ? at("from", 0) + 1 : 1;
    const std::size_t where = at("where", tokens.size());
    const std::size_t end = at("order by", tokens.size());
    const std::size_t reads = select ? std::min(where, end) : from + 1;  // the from clause
    const std::string table = tokens[from].ours;
    const bool joined = select && reads > from + 1;
    const std::string sqlId = joined ? "\"" + table + "\".Id" : "Id";
    // An empty table has no last row (and a row a join leaves without its part reads Id 0).
    const std::optional<Strings> last = sqlite.Run("SELECT max(Id) FROM \"" + table + "\"");
    if (!last || last->empty() || (*last)[0].empty()) return {};
    const std::string k = (*last)[0];
    std::string reached =
        "SELECT count(*) FROM " + SqlOf(tokens, from, reads) + " WHERE " + sqlId + "=" + k;
    static const char* const kRefused[][2] = {{"FHEX(1e20)", "FHEX: "},
                                              {"FPARSE('X','a')", "FPARSE: "},
                                              {"FFILL('a',2e9,'b')", "FFILL: "},
                                              {"FSEARCH('x')", "FSEARCH: "},
                                              {"FINT(1,5)", "FINT: "}};
    const auto& refused = kRefused[pick(5)];
    // An assignment to a variable in an update's set list.
    if (kind == "update" && pick(2) == 0) {
        const bool divides = pick(2) == 0;
        const std::string value =
            divides ? "1/(Id-" + k + ")" : "IF(Id=" + k + "," + refused[0] + ",0)";
        if (where < tokens.size()) reached += " AND (" + SqlOf(tokens, where + 1, end) + ")";
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(where), {",v=" + value, ""});
        return {reached, divides ? "Error in Function" : refused[1]};
    }
    // A braced comparison at the end of the where.
    // and: reached where the where holds (every row without one); or: where it fails.
    const bool both = where == tokens.size() || pick(2) == 0;
    const std::string comparison =
        "{IF(" + table + ".Id=" + k + "," + refused[0] + "," + (both ? "1" : "0") + ")}=1";
    if (where == tokens.size()) {
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(end),
                      {{"where", "WHERE"}, {comparison, "1=1"}});
        return {reached, refused[1]};
    }
    reached += std::string(both ? " AND (" : " AND NOT (") + SqlOf(tokens, where + 1, end) + ")";
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(end),
                  {{"", ")"}, Word(both ? "and" : "or"), {comparison, both ? "1=1" : "1=0"}});
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(where) + 1, {"", "("});
    return {reached, refused[1]};
}

}  // namespace

// Random where texts of pieces never crash, and each that fails tells why; random statements of
// every kind over tables whose names hold keywords, some with a stray brace, quote, bracket or
// comma or a token left out, are each refused (nothing changed, the last error set) or run with
// the rows SQLite gives, where SQLite reads them. A stray brace, quote or bracket is refused
// whatever SQLite does, and a statement as made, SQL's as well as ours, runs. A value that a
// function refuses on the last row, put into a where or a set list (PutRefusal), refuses the
// statement exactly when a row reaches it, told with the function.
TEST(clsSqlRowSet, RandomStatementsAreRefusedOrRunAsSqliteRunsThem) {
    const char* pieces[] = {
        "Code",     "Name", "a", "b",          "Day", "Tags", "Nope",   "=",     "==",  "!",
        "<",        ">",    "#", "%",          "/",   ":",    ";",      "^",     "and", "or",
        "xor",      " ",    "1", "-2",         "3.5", "'ab'", "'a''b'", "\"q\"", "{",   "}",
        "{Code+1}", "|",    "'", "2020/01/01", "@1",  "_x",   ","};
    WhereTable w;
    std::mt19937 random(20240531);
    std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(pieces)) - 1);
    std::uniform_int_distribution<int> length(1, 9);
    for (int i = 0; i < 3000; ++i) {
        std::string where;
        for (int n = length(random); n > 0; --n) where += pieces[piece(random)];
        SCOPED_TRACE(where);
        const std::string select = "select * from W where " + where;
        w.archive.TellError("");
        const int result = w.Run(select.c_str());
        ASSERT_GE(result, -1);
        ASSERT_LE(result, 5);
        if (result < 0) {
            ASSERT_NE(std::string(w.archive.GetLastError()), "");
        }
    }
    EXPECT_EQ(w.Run("select * from W"), 5);  // the table is untouched

    // Both databases with the same rows, made again when ours ran a statement SQL does not
    // read (a form of ours only).
    std::unique_ptr<queries::Archive> ours;
    std::unique_ptr<queries::Sqlite> sqlite;
    const auto make = [&] {
        ours = std::make_unique<queries::Archive>();
        sqlite = std::make_unique<queries::Sqlite>();
        for (const RandomTable& t : kRandomTables) {
            const std::string n = t.number;
            const std::string x = t.text;
            ours->Table(t.name, ("Id(L)," + n + "(L)," + x + "(T)").c_str(),
                        ("Id," + n + "," + x).c_str(),
                        {"1,0,'a'", "2,1,'b'", "3,1,'where'", "4,2,'a'", "5,3,'set x'", "6,0,'b'"});
            sqlite->Run("CREATE TABLE \"" + std::string(t.name) + "\"(Id INTEGER,\"" + n +
                        "\" INTEGER,\"" + x + "\" TEXT COLLATE NOCASE)");
            sqlite->Run(
                "INSERT INTO \"" + std::string(t.name) +
                "\" VALUES(1,0,'a'),(2,1,'b'),(3,1,'where'),(4,2,'a'),(5,3,'set x'),(6,0,'b')");
        }
        AddKeywordKeys(*ours, *sqlite);
    };
    // Every table's rows, each line after its table's name, in order.
    const auto rows = [&](bool sql) {
        Strings all;
        for (const RandomTable& t : kRandomTables) {
            const std::string select =
                std::string("select * from ") + (sql ? "\"" : "") + t.name + (sql ? "\"" : "");
            Strings lines;
            if (sql) {
                lines = *sqlite->Run(select);
            } else {
                ours->Run(select.c_str());
                lines = Lines(*ours->result);
            }
            for (const std::string& line : lines) all.push_back(std::string(t.name) + "|" + line);
        }
        std::sort(all.begin(), all.end());
        return all;
    };
    make();
    StatementMaker maker(7);
    std::mt19937 refusals(11);
    int compared = 0;
    int refusedOnARow = 0;
    for (int i = 0; i < 3000; ++i) {
        Tokens tokens = maker.Make();
        const bool mutated = maker.Pick(2) == 0;
        const bool refuse = mutated && maker.Mutate(tokens);
        const Refusal refusal = mutated ? Refusal{} : PutRefusal(tokens, refusals, *sqlite);
        const std::optional<Strings> reaching =
            refusal.reached.empty() ? std::nullopt : sqlite->Run(refusal.reached);
        const bool reached = reaching && (*reaching)[0] != "0";
        const std::string statement = Written(tokens, false);
        SCOPED_TRACE(statement);
        const Strings before = rows(false);
        sqlite->Run("SAVEPOINT s");
        std::optional<Strings> expected = sqlite->Run(Written(tokens, true));
        ours->archive.TellError("");
        const int result = ours->Run(statement.c_str());
        if (result < 0) {
            // Refused: told, nothing changed; SQL's change taken back.
            ASSERT_TRUE(mutated || reached) << ours->archive.GetLastError();
            ASSERT_NE(std::string(ours->archive.GetLastError()), "");
            if (reached) {
                ASSERT_NE(std::string(ours->archive.GetLastError()).find(refusal.told),
                          std::string::npos)
                    << ours->archive.GetLastError();
                ++refusedOnARow;
            }
            ASSERT_EQ(rows(false), before);
            sqlite->Run("ROLLBACK TO s");
            sqlite->Run("RELEASE s");
            continue;
        }
        sqlite->Run("RELEASE s");
        ASSERT_FALSE(refuse) << "a stray brace, quote or bracket passed over";
        ASSERT_FALSE(reached) << "a value refused on a row passed over";
        if (!expected) {
            // A form of ours that SQL does not read: a token left out.
            ASSERT_TRUE(mutated);
            make();
            continue;
        }
        ++compared;
        if (tokens[0].ours == "select") {
            Strings got = Lines(*ours->result);
            ASSERT_EQ(result, static_cast<int>(got.size()));
            if (statement.find("order by") == std::string::npos) {
                std::sort(got.begin(), got.end());
                std::sort(expected->begin(), expected->end());
            }
            ASSERT_EQ(got, *expected);
        }
        ASSERT_EQ(rows(false), rows(true));
    }
    EXPECT_GT(compared, 1200);
    EXPECT_GT(refusedOnARow, 100);
}

TEST(clsSqlRowSet, BracedOperandIsAFormulaCellInsideAVariableLevel) {
    WhereTable db;
    tavrile::clsUser& user = *db.archive.GetCurrentUser();
    const int level = user.GetVariableLevel();
    EXPECT_GE(db.Run("select * from W where Name#{'a' & 'b'}"), 0);
    EXPECT_GE(db.Run("select * from W where Code={Code+1} or a=1"), 3);
    EXPECT_EQ(db.Run("select * from W where Code={Nope"), -1);  // no "}"
    EXPECT_EQ(user.GetVariableLevel(), level);
}

// UpdateField with a formula whose branch taken by later rows held a bad number wrote the
// first row and then failed (X ended 5 2 3), and AddField added the column (Y = 5 0 0) without
// a word. Both now fail before any row, and the archive tells why.
TEST(clsSqlRowSet, AFormulaOneRowCannotReadChangesNoRow) {
    const char* const formula = "IF(T.X>1,12abc,5)";
    queries::Archive db;
    db.Table("T", "Id(+),X(L)", "X", {"1", "2", "3"});
    EXPECT_EQ(db.Table("T").UpdateField("X", formula, true, false, false, {}), 0);
    EXPECT_EQ(Column(db.Table("T"), "X"), (Strings{"1", "2", "3"}));
    EXPECT_EQ(std::string(db.archive.GetLastError()), std::string(formula) + ": Bad number");
    db.archive.TellError("");
    EXPECT_EQ(db.Table("T").AddField("Y", 'L', formula, false), -1);
    EXPECT_EQ(std::string(db.Table("T").GetFields()), "Id,X");
    EXPECT_EQ(std::string(db.archive.GetLastError()), std::string("Y=") + formula + ": Bad number");
    EXPECT_EQ(db.Table("T").CountRows("1x", false), -1);
    EXPECT_EQ(std::string(db.archive.GetLastError()), "1x: Bad number");
    EXPECT_EQ(db.Run("update T set X=1x where X<0"), -1);
    EXPECT_EQ(std::string(db.archive.GetLastError()),
              "update T set X=1x where X<0: set X: Bad number");
}

// An assignment was cut at every comma outside quotes, so no function of two arguments could
// be called: set X=MIN(X,2) failed with "set X=MIN(X: Bad (((...)))". A comma inside brackets
// or braces belongs to its expression, an expression in braces is the formula inside them,
// and every assignment list that read before reads as before.
TEST(clsSqlRowSet, AnAssignmentCallsFunctionsOfSeveralArguments) {
    struct Case {
        const char* set;
        Strings lines;  // Id|X|T after the update
    };
    const Case cases[] = {
        {"X=MIN(X,2)", {"1|1|a", "2|2|b", "3|2|c"}},
        {"X=IF(X>1,5,6)", {"1|6|a", "2|5|b", "3|5|c"}},
        {"X={MIN(X,2)}", {"1|1|a", "2|2|b", "3|2|c"}},
        {"X=FINT(X*2)", {"1|2|a", "2|4|b", "3|6|c"}},
        {"T=FS(T,',',X),X=MAX(X,FLEN(T))", {"1|3|a,1", "2|3|b,2", "3|3|c,3"}},
        {"T='x,y',X=X+1", {"1|2|x,y", "2|3|x,y", "3|4|x,y"}},
        {"T=\"p(q\",X=(X+1)*2", {"1|4|p(q", "2|6|p(q", "3|8|p(q"}},
        {"X=7 , T='z'", {"1|7|z", "2|7|z", "3|7|z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        queries::Archive db;
        db.Table("T", "Id(+),X(L),T(T)", "X,T", {"1,'a'", "2,'b'", "3,'c'"});
        EXPECT_EQ(db.Run((std::string("update T set ") + c.set).c_str()), 3)
            << db.archive.GetLastError();
        EXPECT_EQ(Lines(db.Table("T")), c.lines);
    }
    // An insert's values split as before, quotes and braces kept whole.
    queries::Archive db;
    db.Table("T", "Id(+),X(L),T(T)", "X,T", {"1,'a,(b'", "2,'{c,d}'"});
    EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|1|a,(b", "2|2|{c,d}"}));
}

// A statement that failed on an unpaired quote ("where {W.Name=''abc'}=1") left the archive's
// last error empty, as did a missing table, an unknown field, a where clause that did not
// compile, a join without on and the other refusals of the statement reader. Every failed
// statement now tells why, after the statement as written: it was told as cleaned ("where
// Nope=1" for "where Nope = 1", "explain select*from W"), a delete as the select it runs, and a
// value a function refused without the function's reason.
TEST(clsSqlRowSet, EveryFailedStatementTellsWhy) {
    struct Case {
        const char* statement;
        int result;
        const char* why;  // told after the statement and ": "
    };
    const Case cases[] = {
        {"explain select * from W", -1, "no select, update, delete or insert"},
        {"select *", -1, "no from clause"},
        {"select * from Nowhere", -1, "Nowhere: no such table"},
        {"select Nope from W", -1, "W: no field Nope"},
        {"select Id from W where {W.Name=''abc'}=1", -1,
         "a quote, brace or bracket that does not pair: '}=1"},
        {"select Id from W where Nope = 1", -1, "no field Nope"},
        {"select Id from W where Name = #'a'", -1, "\"=\" with \"#\" or \"%\""},
        {"select Id from W where Code=1 Code=2", -1, "no and, or, xor before Code"},
        {"select Id from W where (Code=1", -1,
         "a quote, brace or bracket that does not pair: (Code=1"},
        {"select Id from W where Code=1)", -1, "a quote, brace or bracket that does not pair: )"},
        {"select Id from W where Code=1 or (Code=2 and Code=3)", -1,
         "a bracket group that reads otherwise than left to right: )"},
        {"select Id from W order by Nope", -1, "order by Nope: no field Nope"},
        {"select * from W left join B W.Code=B.Code", -3, "join B: no on after the table"},
        {"select * from W left join B on W.Nope=B.Code", -1,
         "join B on W.Nope=B.Code: no field W.Nope before the join"},
        {"delete from W x where Code=1", -1, "a delete names one table"},
        {"delete  from W where Nope=1", -1, "no field Nope"},
        {"update Nowhere set Code=1", -1, "Nowhere: no such table"},
        {"update W", -1, "no set clause"},
        {"update W set Code=1 where Nope = 2", -1, "no field Nope"},
        {"update W set Code = 10/(Code-1)", -1, "set Code: Error in Function"},
        {"update W set Name = FFILL(Name, 2e9, 'x')", -1,
         "set Name: Bad parameter 2 for Function (FFILL: the width 2000000000 is beyond 2^30)"},
        {"select Id from W where {FSEARCH('x')} = 1", -1,
         "where {FSEARCH('x')}: Bad parameter 1 for Function (FSEARCH: no kind 'x')"},
        {"insert into Nowhere(Code)values(1)", -1, "Nowhere: no such table"},
        {"insert into W", -1, "no table with its fields in brackets after insert into"},
        {"insert into W(Nope) values(1)", -1, "no field Nope"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        WhereTable db;
        db.Table("B", "Id(+),Code(L)", "Code", {"1"});
        db.archive.TellError("stale");
        EXPECT_EQ(db.Run(c.statement), c.result);
        EXPECT_EQ(std::string(db.archive.GetLastError()), std::string(c.statement) + ": " + c.why);
        EXPECT_EQ(Column(db.Table("W"), "Code"), (Strings{"1", "2", "3", "4", "5"}));
    }
    // No statement, nothing to tell it after.
    WhereTable db;
    EXPECT_EQ(db.Run(""), -1);
    EXPECT_EQ(std::string(db.archive.GetLastError()), "an empty statement");
    // An insert made by the archive's AddRecords is told as the insert it stands for.
    EXPECT_EQ(db.Table("W").AddRecord("W", "Nope", "1"), -1);
    EXPECT_EQ(std::string(db.archive.GetLastError()),
              "insert into W(Nope)values(1): no field Nope");
}

// A closing brace too many after a braced where ({T.N=1}}=1) read as a comparison with the text
// "}": over N = 0, 1, 2 the delete took the rows N=0 and N=2, {0=1}}=1 every row, and the update
// and the select the same wrong rows, untold. So did every other text the reader passed over:
// an empty where (every row), a word or an operator left over, a bare word that is no number.
// A statement is now read whole before any row: anything it does not read refuses it, nothing
// changes, and the archive tells the text.
TEST(clsSqlRowSet, AStatementNotReadWholeChangesNoRow) {
    const char* const wheres[] = {
        "{T.N=1}}=1", "{0=1}}=1",    "{}0}=1",        "{T.N=1}=1}", "{T.N=1=1", "(N=1",
        "N=1)",       "N=[1",        "N=1]",          "N='1",       "N=\"1",    "N=1 2",
        "N=1 and",    "N=1 N=2 and", "N=1 or N=2 =",  ";N=1",       "N=1;",     "=1",
        "N",          "N=1x",        "N=1 or or N=2", "N!1",        "N=1 !",
    };
    const char* const forms[] = {
        "delete from T where ", "update T set X='z' where ", "select Id from T where ",
        "select Id from T order by Id where ",  // an update's order: a keyword out of place too
    };
    const Strings rows = {"1|0|a", "2|1|b", "3|2|c"};
    for (const char* form : forms)
        for (const char* where : wheres) {
            const std::string statement = std::string(form) + where;
            SCOPED_TRACE(statement);
            queries::Archive db;
            db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'", "2,'c'"});
            EXPECT_EQ(db.Run(statement.c_str()), -1);
            const std::string told = db.archive.GetLastError().c_str();
            EXPECT_TRUE(told.starts_with(statement + ": ")) << told;
            EXPECT_EQ(Lines(db.Table("T")), rows);
        }
    // Every clause is read to its end: an empty one, a keyword twice or out of its order, a
    // select list with an empty or unread item, an order by with a word left over (also when
    // one row or none would be sorted), a having without a join.
    const char* const statements[] = {
        "delete from T where",
        "delete from T where N=1 where N=2",
        "delete T where N=1",
        "select Id from T where N=1 order by",
        "select Id from T order by Id where N=1",
        "select from T",
        "select Id, from T",
        "select Id,,N from T",
        "select Id[x] from T",
        "select Id from T where N=1 order by Id x",
        "select Id from T where N=9 order by Nope",
        "select Id from T where N=1 order by Id,",
        "select Id from T having N=1",
        "select Id from T from T",
        "update T set X='z' where",
        "update T set X='z' where N=1 order by Id",
        "update T set X='z' where N=1 where N=2",
        "update T set where N=1",
        "insert into T(N)values(7) x",
        "insert into T values(7)",
        "insert into T(N)(7)",
        "insert into T(N)values(7),(8)",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        queries::Archive db;
        db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'", "2,'c'"});
        db.archive.TellError("");
        EXPECT_EQ(db.Run(statement), -1);
        EXPECT_NE(std::string(db.archive.GetLastError()), "");
        EXPECT_EQ(Lines(db.Table("T")), rows);
    }
}

namespace {

// The names that hold a keyword of the language, some opening with "_" or a byte from 0x80
// (UTF-8 letters), each a table with an Id, an int column and a text column named by the next
// two names.
constexpr const char* kKeywordNames[] = {
    "Nowhere", "Dataset",       "Reorder",  "Joined",       "Fromage",      "Inserted",
    "_u",      "Selection",     "Values",   "Onset",        "\xC3\x9Cpset", "_Having",
    "Grouped", "\xC3\x89toile", "_fromage", "\xC3\xA9where"};

// Our archive and SQLite holding those tables with the same rows; besides, each table has two
// int columns named as keywords are, Where and Having, that hold its int column's values and
// are named only with their table's name (T.Where).
struct KeywordTables {
    // Table t's name and its columns' names.
    static std::string Name(std::size_t t, int column) {
        return column == 0 ? "Id"
                           : kKeywordNames[(t + static_cast<std::size_t>(column)) %
                                           std::size(kKeywordNames)];
    }

    KeywordTables() {
        for (std::size_t t = 0; t < std::size(kKeywordNames); ++t) {
            const std::string table = kKeywordNames[t];
            const std::string k = Name(t, 1);
            const std::string w = Name(t, 2);
            ours.Table(
                table.c_str(), ("Id(L)," + k + "(L)," + w + "(T),Where(L),Having(L)").c_str(),
                ("Id," + k + "," + w + ",Where,Having").c_str(),
                {"1,10,'a',10,10", "2,20,'b',20,20", "3,20,'where',20,20", "4,30,'set x',30,30"});
            sqlite.Run("CREATE TABLE \"" + table + "\"(Id INTEGER,\"" + k + "\" INTEGER,\"" + w +
                       "\" TEXT COLLATE NOCASE,\"Where\" INTEGER DEFAULT 0,\"Having\" INTEGER "
                       "DEFAULT 0)");
            sqlite.Run("insert into \"" + table +
                       "\" values(1,10,'a',10,10),(2,20,'b',20,20),(3,20,'where',20,20),"
                       "(4,30,'set x',30,30)");
        }
    }

    queries::Archive ours;
    queries::Sqlite sqlite;
};

// statement with %T, %K, %W and %U, %V (the next table and its int column), %Q and %H (Where
// and Having) written as ours reads them (bare) or, with quoted, as SQL does (in double quotes:
// Values is a keyword of SQL); %F is %K in a formula, which names a field that opens with a
// byte from 0x80 by its table's name (T.X: the formula language's words open with a
// letter, "_" or "$").
std::string Written(std::string statement, std::size_t t, bool quoted) {
    const std::size_t u = (t + 1) % std::size(kKeywordNames);
    const std::string k = KeywordTables::Name(t, 1);
    const bool wide = static_cast<unsigned char>(k[0]) >= 0x80;
    const std::pair<const char*, std::string> names[] = {
        {"%T", kKeywordNames[t]},
        {"%K", k},
        {"%W", KeywordTables::Name(t, 2)},
        {"%U", kKeywordNames[u]},
        {"%V", KeywordTables::Name(u, 1)},
        {"%Q", "Where"},
        {"%H", "Having"},
        {"%F", wide && !quoted ? std::string(kKeywordNames[t]) + "." + k : k},
    };
    for (const auto& [mark, name] : names)
        for (std::size_t at; (at = statement.find(mark)) != std::string::npos;)
            statement.replace(at, 2, quoted ? "\"" + name + "\"" : name);
    return statement;
}

}  // namespace

// A keyword was found inside a name: over a table Nowhere with a field Somewhere the select,
// its order by, the update and the delete each failed "No: no such table" (the clause cut at
// the "where" of the name), and a table Dataset met "set" the same way. A keyword now counts
// only as a whole word outside quotes, braces and brackets, in every statement: each runs over
// tables and fields whose names hold every keyword as SQLite runs it on the same rows. So do
// names opening with "_" or a byte from 0x80, which the cleaning glued to the keyword before
// them ("where_u=1": an update wrote its value into every row), and join keys named Where or
// Having, whose join found no row.
TEST(clsSqlRowSet, KeywordsInsideNamesAreNames) {
    const char* const selects[] = {
        "select Id,%K from %T where Id>1",
        "select Id from %T where %K=20 order by Id desc",
        "select %W,%K,Id from %T where %W='where' or %K=10 order by %K desc,Id",
        "select * from %T order by %K desc,Id",
        ("select %T.Id,%U.%W from %T inner join %U on %T.%K=%U.%V where %T.Id>1 order by "
         "%T.Id,%U.Id"),
        "select %U.Id,%T.%W from %T left join %U on %T.%K=%U.%V order by %T.Id,%U.Id",
        "select %T.Id,%U.Id from %T inner join %U on %T.%K=%U.%Q order by %T.Id,%U.Id",
        "select %T.Id,%U.Id from %T left join %U on %T.%Q=%U.%H order by %T.Id,%U.Id",
        "select %T.Id,%U.Id from %T right join %U on %T.%H=%U.%V order by %U.Id,%T.Id",
    };
    const char* const changes[] = {
        "update %T set %K=5 where Id=1",
        "update %T set %W='from',%K=%F+1 where %K=20",
        "delete from %T where %K=20",
        "insert into %T(Id,%K,%W)values(9,99,'values')",
    };
    for (std::size_t t = 0; t < std::size(kKeywordNames); ++t) {
        KeywordTables db;
        // The rows of a select on both sides.
        const auto same = [&](const char* select) {
            const std::string ours = Written(select, t, false);
            SCOPED_TRACE(ours);
            const auto expected = db.sqlite.Run(Written(select, t, true));
            ASSERT_TRUE(expected);
            ASSERT_EQ(db.ours.Run(ours.c_str()), static_cast<int>(expected->size()))
                << db.ours.archive.GetLastError();
            EXPECT_EQ(Lines(*db.ours.result), *expected);
        };
        for (const char* select : selects) same(select);
        for (const char* change : changes) {
            const std::string ours = Written(change, t, false);
            SCOPED_TRACE(ours);
            ASSERT_TRUE(db.sqlite.Run(Written(change, t, true)));
            ASSERT_GE(db.ours.Run(ours.c_str()), 0) << db.ours.archive.GetLastError();
            same("select * from %T order by Id");
        }
    }
}

// The cleaning kept a blank only between two letters or digits, so a name opening with "_" or a
// byte from 0x80 was glued to the keyword before it: update T set X='z' where _u=1 became the
// assignment X='z'where_u=1 and wrote 0 into X on every row, untold; the select list, the where,
// the order by, the set list, the delete's and the insert's table, count(*)as and a join's key
// were refused or joined no row. Each clause now reads such a name as a name.
TEST(clsSqlRowSet, NamesOpeningWithUnderscoreOrAHighByteAreNamesInEveryClause) {
    struct Case {
        const char* statement;
        int result;
        const char* table;  // the table whose rows follow (selected); none: the select's rows
        Strings rows;
    };
    const Case cases[] = {
        {"update T set X='z' where _u=1", 1, "T", {"1|z|1|3", "2|b|2|2", "3|c|3|1"}},
        {"update T set X='z' where \xC3\xA9u=2", 1, "T", {"1|a|1|3", "2|z|2|2", "3|c|3|1"}},
        {"update T set _u=7,\xC3\xA9u=8 where Id=3", 1, "T", {"1|a|1|3", "2|b|2|2", "3|c|7|8"}},
        {"update T set X='q' where _u=1 or \xC3\xA9u=1", 2, "T", {"1|q|1|3", "2|b|2|2", "3|q|3|1"}},
        {"select _u,\xC3\xA9u from T where _u>1 order by _u desc", 2, nullptr, {"3|1", "2|2"}},
        {"select Id,\xC3\xA9u from T order by \xC3\xA9u", 3, nullptr, {"3|1", "2|2", "1|3"}},
        {"select count(*) as _u from T where Id<3", 2, nullptr, {"1", "2"}},
        {"delete from _t where _k=2", 0, "_t", {"2|3|1"}},
        {"delete from _t where \xC3\xA9k=1", 0, "_t", {"1|2|3"}},
        {"insert into _t(Id,_k,\xC3\xA9k)values(5,6,7)", 1, "_t", {"1|2|3", "2|3|1", "5|6|7"}},
        {"select T.Id,_t.Id from T inner join _t on T.Id=_t._k", 2, nullptr, {"2|1", "3|2"}},
        {"select T.Id,_t.Id from T left join _t on T._u=_t.\xC3\xA9k",
         3,
         nullptr,
         {"1|2", "2|0", "3|1"}},
        {"select _t.Id,T.X from _t inner join T on _t._k=T.\xC3\xA9u", 2, nullptr, {"1|b", "2|a"}},
        // A formula reads such a name as a name too, braced or as a set value.
        {"select Id from T where {T.\xC3\xA9u+T._u}=4", 3, nullptr, {"1", "2", "3"}},
        {"select Id from T where {T.\xC3\xA9u}=2", 1, nullptr, {"2"}},
        {"update T set _u=\xC3\xA9u*10 where Id=1", 1, "T", {"1|a|30|3", "2|b|2|2", "3|c|3|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        queries::Archive db;
        db.Table("T", "Id(L),X(T),_u(L),\xC3\xA9u(L)", "Id,X,_u,\xC3\xA9u",
                 {"1,'a',1,3", "2,'b',2,2", "3,'c',3,1"});
        db.Table("_t", "Id(L),_k(L),\xC3\xA9k(L)", "Id,_k,\xC3\xA9k", {"1,2,3", "2,3,1"});
        db.archive.TellError("");
        ASSERT_EQ(db.Run(c.statement), c.result) << db.archive.GetLastError();
        EXPECT_EQ(db.archive.GetLastError(), "");
        if (c.table) db.Run(("select * from " + std::string(c.table)).c_str());
        EXPECT_EQ(Lines(*db.result), c.rows);
    }
}

// An insert naming a field the table lacks, or giving more values than fields, added a row and
// returned 1 with the last error untouched: the value was lost or went nowhere. Such an insert
// is now refused before the row is made, and told; fewer values than fields leave the rest
// empty, as before.
TEST(clsSqlRowSet, AnInsertNamesFieldsOfItsTableAndNoMoreValues) {
    struct Case {
        const char* statement;
        const char* told;  // empty: the insert is done
    };
    const Case cases[] = {
        {"insert into A(Nope)values(1)", "no field Nope"},
        {"insert into A(Id)values(1,2)", "2 values for 1 fields"},
        {"insert into A()values(1,'x',3)", "3 values for 2 fields"},
        {"insert into A(Id,Name,Nope)values(1,'x')", "no field Nope"},
        {"insert into A(Id,,Name)values(1,'x')", "no field "},
        {"insert into A(Id,Name)values(1,,'x')", "3 values for 2 fields"},
        {"insert into A(Id,Name)values(1,)", "an empty value"},
        {"insert into A(Id,Name)values(1 'x')", "no value: 1'x'"},
        {"insert into A(Id,Name)values(1,'x'y)", "no value: 'x'y"},
        {"insert into A(Id,Name)values(1,'x''y')", ""},
        {"insert into A(Id,Name)values(5)", ""},
        {"insert into A(Name,DummyROWID)values('y',0)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        queries::Archive db;
        db.Table("A", "Id(L),Name(T)", "Id,Name", {"1,'a'"});
        db.archive.TellError("");
        const bool done = *c.told == 0;
        EXPECT_EQ(db.Run(c.statement), done ? 1 : -1);
        const std::string told = db.archive.GetLastError().c_str();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(db.Table("A").GetRowsCount(), done ? 2 : 1);
    }
    // The archive's own record adders read the fields the same way.
    queries::Archive db;
    db.Table("A", "Id(L),Name(T)", "Id,Name", {"1,'a'"});
    EXPECT_EQ(db.archive.AddRecord("A", "Id,Nope", "2,'b'"), 0);
    EXPECT_EQ(db.archive.AddRecord("A", "Id", "2,'b'"), 0);
    EXPECT_EQ(db.archive.AddRecord("A", "Id,Name", "2"), 1);
    EXPECT_EQ(Lines(db.Table("A")), (Strings{"1|a", "2|"}));
}

// An insert wrote what its cells could not take: values(12abc) and values(1+2) wrote 0 into an
// integer cell, values() added an empty row, (Id,Id) kept the second value and a formula
// column's value was dropped, each untold. Such an insert is now refused before the row is made,
// and told; a quoted text still goes into a number cell by the cell's rule.
TEST(clsSqlRowSet, AnInsertRefusesWhatItsCellsCannotTake) {
    struct Case {
        const char* fields;
        const char* values;
        const char* told;  // empty: the insert is done
    };
    const Case cases[] = {
        {"Id", "12abc", "12abc is no number for Id"},
        {"Id", "1+2", "1+2 is no number for Id"},
        {"Id,I", "1,x", "x is no number for I"},
        {"U", "-", "- is no number for U"},
        {"F", "1e", "1e is no number for F"},
        {"S", "abc", "abc is no number for S"},
        {"C", "12.5x", "12.5x is no number for C"},
        {"Ls", "7q", "7q is no number for Ls"},
        {"DummyROWID", "abc", "abc is no number for DummyROWID"},
        {"", "", "no values"},
        {"Id", "", "no values"},
        {"Id,Id", "8,9", "Id named twice"},
        {"Id,id", "8,9", "id named twice"},
        {"Id,T,Id", "8", "Id named twice"},
        {"DummyROWID,DummyROWID", "8,9", "DummyROWID named twice"},
        {"Id,Fx", "8,'zz'", "Fx is a formula column and takes no value"},
        {"Id,Fx", "8,NULL", "Fx is a formula column and takes no value"},
        {"", "1,2,3,4,5,6,7,'t','',1,9", "Fx is a formula column and takes no value"},
        {"Id,I,U,F,S,C,Ls", "1,-2,3,1.5e3,0.25,12.34,7", ""},
        {"Id,F,C", "1,'12abc','x'", ""},
        {"T,D,B", "abc,'01/01/2020',true", ""},
        {"Id,I", "NULL,null", ""},
        {"Id,Fx", "8", ""},
        {"", "1,2,3,4,5,6,7,'t','',1", ""},
    };
    for (const Case& c : cases) {
        const std::string statement =
            std::string("insert into N(") + c.fields + ")values(" + c.values + ")";
        SCOPED_TRACE(statement);
        queries::Archive db;
        db.Table("N", "Id(L),I(I),U(U),F(F),S(S),C(C),Ls(l),T(T),D(D),B(B)", "Id", {"5"});
        ASSERT_EQ(db.Table("N").AddFormula("Fx", "N.Id*2", false), 10);
        db.archive.TellError("");
        const bool done = *c.told == 0;
        EXPECT_EQ(db.Run(statement.c_str()), done ? 1 : -1);
        const std::string told = db.archive.GetLastError().c_str();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(db.Table("N").GetRowsCount(), done ? 2 : 1);
    }
    queries::Archive db;
    db.Table("N", "Id(L),F(F),C(C)", "Id", {});
    ASSERT_EQ(db.Run("insert into N(Id,F,C)values(-7,1.5e3,'12.345')"), 1);
    EXPECT_EQ(Lines(db.Table("N")), Strings{"-7|1500|12.35"});
    // The archive's record adder goes through the same insert; AddRecords quotes a value that
    // is no number, so that the cell reads it by its rule.
    EXPECT_EQ(db.archive.AddRecord("N", "Id", "12abc"), 0);
    dorvbase::clsCStrings values;
    values.cAdd("12abc", 1);
    EXPECT_EQ(db.archive.AddRecords("N", "Id", values), 1);
    EXPECT_EQ(db.Table("N").GetRowsCount(), 2);
}

// Two quoted texts side by side were cleaned into one text holding a quote ('a' 'b' read as
// 'a''b'): a delete deleted the row a'b, an insert and an update wrote p'q. The blank between
// them now stays, and the second text, a word left over after a value, refuses the statement
// with either quote; a quote doubled inside one text is that quote as before. A set list passed
// over a word glued to a quoted text (set X='p' q wrote p into every row), as the formula reads
// it; it is refused there too, as the where and the insert refuse it.
TEST(clsSqlRowSet, TwoQuotedTextsSideBySideAreRefused) {
    const char* const statements[] = {
        "delete from T where X='a' 'b'",
        "delete from T where X=\"a\" \"b\"",
        "delete from T where X='a' \"b\"",
        "select * from T where X='a'\n'b'",
        "select * from T where X='p' 'q' or Id=1",
        "insert into T(Id,X)values(9,'p' 'q')",
        "insert into T(Id,X)values(9,\"p\"  \"q\")",
        "update T set X='p' 'q' where Id=1",
        "update T set X=\"p\" \"q\"",
        "update T set X='p' \"q\",Id=3",
        "delete from T where X='a'b",
        "delete from T where X='a' b",
        "insert into T(Id,X)values(9,'p'q)",
        "update T set X='p'q",
        "update T set X='p' q where Id=1",
        "update T set X='p'1",
        "update T set X=\"p\"'q'",
        "update T set X='p'{1}",
        "update T set X='p'.5,Id=3",
        "update T set X=IF(Id=1,'a'b,'c')",
    };
    const Strings rows{"1|a'b", "2|a\"b"};
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        queries::Archive db;
        db.Table("T", "Id(L),X(T)", "Id,X", {"1,'a''b'", "2,'a\"b'"});
        ASSERT_EQ(Lines(db.Table("T")), rows);
        db.archive.TellError("");
        EXPECT_EQ(db.Run(statement), -1);
        EXPECT_NE(std::string(db.archive.GetLastError()), "");
        EXPECT_EQ(Lines(db.Table("T")), rows);
    }
    queries::Archive db;
    db.Table("T", "Id(L),X(T)", "Id,X", {"1,'a''b'", "2,'a\"b'"});
    EXPECT_EQ(db.Run("delete from T where X='a''b' or X=\"a\"\"b\""), 0);
    EXPECT_EQ(db.Run("select * from T"), 0);
    db.Table("U", "Id(L),X(T)", "Id,X", {"1,'a'", "2,'b'"});
    EXPECT_EQ(db.Run("update U set X='p''q' where Id=1"), 1);
    EXPECT_EQ(db.Run("update U set X=\"p\"\"q\" where Id=2"), 1);
    EXPECT_EQ(Lines(db.Table("U")), (Strings{"1|p'q", "2|p\"q"}));
}

// An item of a set list without "=" was passed over: update T set X='q',2 wrote X and returned
// normally. Every item is now an assignment Name=value, the name a field of the table or a
// variable (which the update defines, as before), else the update is refused before any row,
// and told.
TEST(clsSqlRowSet, EveryItemOfASetListIsAnAssignment) {
    struct Case {
        const char* set;
        const char* told;
    };
    const Case cases[] = {
        {"X='q',2", "2 is no assignment"},       {"2,X='q'", "2 is no assignment"},
        {"X='q',", " is no assignment"},         {"X='q',,N=1", " is no assignment"},
        {"='q'", "='q' is no assignment"},       {"X=", "X= is no assignment"},
        {"X Y='q'", "X Y='q' is no assignment"}, {"2X='q'", "2X='q' is no assignment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        queries::Archive db;
        db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'"});
        db.archive.TellError("");
        EXPECT_EQ(db.Run((std::string("update T set ") + c.set).c_str()), -1);
        const std::string told = db.archive.GetLastError().c_str();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|0|a", "2|1|b"}));
    }
    // A name that is no field defines a variable: one defined before runs on from row to row.
    queries::Archive db;
    db.Table("T", "Id(+),N(L),X(T)", "N,X", {"0,'a'", "1,'b'"});
    db.archive.GetCurrentUser()->AggiungiVariabile("Run=5");
    EXPECT_EQ(db.Run("update T set Run=Run+1,N=Run"), 2);
    EXPECT_EQ(Lines(db.Table("T")), (Strings{"1|6|a", "2|7|b"}));
}

// An update's T.X was a variable: update A set A.X='z' where Id=1 returned 1 and wrote nothing,
// untold, while select lists, joins and their wheres read A.X as the column. A name qualified by
// the table's name now names that column, as the bare name does; one qualified by another name,
// or naming no field, refuses the update before any row, told. A bare name that no field has
// stays a variable.
TEST(clsSqlRowSet, AQualifiedNameInASetListNamesItsColumn) {
    struct Case {
        const char* statement;
        int result;
        Strings rows;  // A's rows after it
        const char* told;
    };
    const Strings before{"1|a|10", "2|b|20"};
    const Case cases[] = {
        {"update A set A.X='z' where Id=1", 1, {"1|z|10", "2|b|20"}, ""},
        {"update A set a.x='z',A.N=A.N+1", 2, {"1|z|11", "2|z|21"}, ""},
        {"update A set X='y',A.N=N*2 where A.Id=2", -1, before, "no field A.Id"},
        {"update A set X='y',A.N=N*2 where Id=2", 1, {"1|a|10", "2|y|40"}, ""},
        {"update A set B.X='z'", -1, before, "B.X is no field of A"},
        {"update A set A.Nope=1", -1, before, "A.Nope is no field of A"},
        {"update A set A.=1", -1, before, "A. is no field of A"},
        {"update A set .X=1", -1, before, ".X is no field of A"},
        {"update A set Run=N,X=Run", 2, {"1|10|10", "2|20|20"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        queries::Archive db;
        db.Table("A", "Id(L),X(T),N(L)", "Id,X,N", {"1,'a',10", "2,'b',20"});
        db.Table("B", "X(T)", "X", {"'q'"});
        db.archive.TellError("");
        EXPECT_EQ(db.Run(c.statement), c.result);
        EXPECT_EQ(Lines(db.Table("A")), c.rows);
        const std::string told = db.archive.GetLastError().c_str();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.empty(), *c.told == 0) << told;
        EXPECT_EQ(Lines(db.Table("B")), Strings{"q"});
    }
}
