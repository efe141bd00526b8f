// Tests of joins: the sort-merge Join and the select with joins, with keys 1, 1, 2 against
// 1, 1, 3 on both sides of every join type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tavrile/helpers/Queries.h"

using queries::Lines;
using Strings = std::vector<std::string>;

namespace {

struct JoinTables : queries::Archive {
    JoinTables() {
        Table("A", "Id(+),k(L),a(T)", "k,a", {"1,'a1'", "2,'a2'", "1,'a3'"});
        Table("B", "Id(+),k(L),b(T)", "k,b", {"3,'b1'", "1,'b2'", "1,'b3'"});
    }
};

}  // namespace

TEST(clsRowSetJoin, EachJoinTypeMergesOnTheKeys) {
    struct Case {
        const char* statement;
        int result;
        Strings rows;
    };
    const Case cases[] = {
        {"select * from A left join B on A.k=B.k", 5,
         {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|2|1|b2", "3|1|a3|3|1|b3", "2|2|a2|0|0|"}},
        {"select * from A inner join B on A.k=B.k", 4,
         {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|2|1|b2", "3|1|a3|3|1|b3"}},
        {"select * from A right join B on A.k=B.k", 5,
         {"1|1|a1|2|1|b2", "3|1|a3|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|3|1|b3", "0|0||1|3|b1"}},
        // where and order by name prefixed columns, having the first table's own.
        {"select * from A left join B on A.k=B.k where B.b#'3' order by A.a desc", 2,
         {"3|1|a3|3|1|b3", "1|1|a1|3|1|b3"}},
        {"select * from A inner B on A.k=B.k having a='a1'", 2,
         {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3"}},
        {"select * from A join B on A.k=B.k", 3, {"1|1|a1", "2|2|a2", "3|1|a3"}},  // no type
        {"select * from A left join B A.k=B.k", -3, {"1|1|a1", "2|2|a2", "3|1|a3"}},
        {"select A.x,B.y from A left join B on A.k=B.k", 0, {}},
        {"select * from A left join B on A.k=B.k and A.Id=B.Id", -1, {}},
        {"select * from A left join B on A.k=B.nope", 0, {}},
        {"select * from A left join Missing on A.k=Missing.k", 0, {}},
    };
    JoinTables db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(db.Run(c.statement), c.result);
        EXPECT_EQ(Lines(*db.result), c.rows);
    }
    ASSERT_EQ(db.Run("select * from A left join B on A.k=B.k"), 5);
    EXPECT_EQ(db.result->GetFields(), "A.Id,A.k,A.a,B.Id,B.k,B.b");
    EXPECT_EQ(db.result->GetFieldTypes(), "LLTLLT");
    EXPECT_EQ(db.result->GetCurrentRow(), 0);

    // Result rows draw no autoincrement values: A's counter is where the inserts left it.
    EXPECT_EQ(db.Table("A").TableInfo().autoIncValue, 3);
    EXPECT_EQ(db.Run("insert into A(k)values(7)"), 1);
    EXPECT_EQ(Lines(db.Table("A")).back(), "4|7|");
}

TEST(clsRowSetJoin, JoinResultsOwnTheirRows) {
    JoinTables db;
    ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k"), 4);
    db.result->SetTextFieldByColumn(2, "changed", 0, 0);
    EXPECT_EQ(Lines(db.Table("A"))[0], "1|1|a1");  // the table stays
    // A third table joins the joined rows; keys of different types compare by value.
    db.Table("C", "k(T),c(T)", "k,c", {"'1','c1'", "'01','c2'"});
    ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k inner join C on B.k=C.k"), 8);
    EXPECT_EQ(db.result->GetFields(), "A.Id,A.k,A.a,B.Id,B.k,B.b,C.k,C.c");
}

TEST(clsRowSetJoin, JoinCalledDirectly) {
    JoinTables db;
    ASSERT_EQ(db.Run("select * from A"), 3);
    EXPECT_EQ(db.result->Join(tavrile::clsRowSet::jInner, "*", "k,a", "B.k", "B"), -1);
    EXPECT_EQ(db.result->GetRowsCount(), 0);
    ASSERT_EQ(db.Run("select * from A"), 3);
    EXPECT_EQ(db.result->Join(tavrile::clsRowSet::jLeft, "*", "k", "B.k", "B"), 5);
    // After the system tables and A and B: the joined table's handle is closed.
    EXPECT_EQ(db.archive.SqlQuery("", "", false), tavrile::clsArchivio::kSystemTableCount + 2);
}

TEST(clsRowSetJoin, JoinedRowsCarryEveryKindOfCell) {
    // Keys 1, 2, 1, 3 against 1, 1, 3, 4, 1: the result is every pair of equal keys, each
    // joined row the texts of its two source rows.
    queries::Archive db;
    const char* fields = "Id(+),k(L),d(D),f(F),m(C),u(U),b(B),t(T),s(I)";
    db.Table("A", fields, "k,f,m,u,b,t,s",
             {"1,1.5,2.25,7,1,'one',3", "2,0.25,1,8,0,'two',4", "1,-3,0.5,9,1,'',5",
              "3,1000,7.77,10,0,'three',6"});
    db.Table("B", fields, "k,f,m,u,b,t,s",
             {"1,2.5,1.25,1,0,'b1',1", "1,3.5,2,2,1,'b2',2", "3,4.5,3,3,0,'b3',3",
              "4,5.5,4,4,1,'b4',4", "1,6.5,5,5,0,'b5',5"});
    for (const char* table : {"A", "B"}) {
        tavrile::clsRowSet& rows = db.Table(table);
        for (int row = 0; row < rows.GetRowsCount(); ++row) {
            dorvbase::clsDateTime day;
            day.SetFromDays(739000 + row * 31 + (table[0] == 'B' ? 400 : 0));
            rows.SetDateFieldByColumn(2, day, row, 0);
        }
    }
    const Strings a = Lines(db.Table("A"));
    const Strings b = Lines(db.Table("B"));
    const auto key = [](const std::string& line) { return line.substr(line.find('|') + 1, 1); };
    Strings expected;
    for (const std::string& l : a)
        for (const std::string& r : b)
            if (key(l) == key(r)) expected.push_back(l + "|" + r);
    ASSERT_EQ(expected.size(), 7u);

    ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k"), 7);
    EXPECT_EQ(db.result->GetFieldTypes(), "LLDFCUBTILLDFCUBTI");
    Strings joined = Lines(*db.result);
    std::sort(joined.begin(), joined.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(joined, expected);
}

TEST(clsRowSetJoin, SecondJoinCopiesLongTextsAndKeepsUnmatchedRows) {
    // Texts past the room a row's block keeps for them, a second join whose left rows are
    // the first join's own rows, and a left join where most rows meet nothing.
    queries::Archive db;
    db.Table("A", "Id(+),k(L),a(T)", "k,a",
             {"1,'a text of more than twenty-four bytes'", "2,'a2'",
              "5,'another text well past the room of a block'"});
    db.Table("B", "Id(+),k(L),b(T),f(F)", "k,b,f",
             {"1,'b text that is longer than the block keeps',1.5", "2,'b2',2.5", "1,'b3',3.5"});
    db.Table("C", "Id(+),k(L),c(T)", "k,c",
             {"2,'c text long enough to leave the block'", "9,'c9'"});
    const Strings a = Lines(db.Table("A"));
    const Strings b = Lines(db.Table("B"));
    const Strings c = Lines(db.Table("C"));
    const auto key = [](const std::string& line) { return line.substr(line.find('|') + 1, 1); };
    Strings expected;
    for (const std::string& l : a)
        for (const std::string& m : b) {
            if (key(l) != key(m)) continue;
            bool met = false;
            for (const std::string& r : c)
                if (key(l) == key(r)) {
                    expected.push_back(l + "|" + m + "|" + r);
                    met = true;
                }
            if (!met) expected.push_back(l + "|" + m + "|0|0|");
        }
    ASSERT_EQ(expected.size(), 3u);

    ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k left join C on A.k=C.k"), 3);
    EXPECT_EQ(db.result->GetFieldTypes(), "LLTLLTFLLT");
    Strings joined = Lines(*db.result);
    std::sort(joined.begin(), joined.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(joined, expected);
}
