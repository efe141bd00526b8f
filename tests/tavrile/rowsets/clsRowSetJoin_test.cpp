// Tests of joins: the sort-merge Join and the select with joins, with keys 1, 1, 2 against
// 1, 1, 3 on both sides of every join type.
#include <gtest/gtest.h>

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
