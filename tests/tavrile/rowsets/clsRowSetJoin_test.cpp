// Tests of joins: the sort-merge Join and the select with joins, with keys 1, 1, 2 against
// 1, 1, 3 on both sides of every join type, and random rows with duplicate keys of every key
// type joined as a nested loop over the stably sorted sides joins them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/OnThreads.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/FieldCompare.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/MixedLetters.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/SharedPrefixes.h"
#include "tavrile/helpers/Sqlite.h"
#include "tavrile/rowsets/clsWorkMemory.h"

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
        {"select * from A left join B on A.k=B.k",
         5,
         {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|2|1|b2", "3|1|a3|3|1|b3", "2|2|a2|0|0|"}},
        {"select * from A inner join B on A.k=B.k",
         4,
         {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|2|1|b2", "3|1|a3|3|1|b3"}},
        {"select * from A right join B on A.k=B.k",
         5,
         {"1|1|a1|2|1|b2", "3|1|a3|2|1|b2", "1|1|a1|3|1|b3", "3|1|a3|3|1|b3", "0|0||1|3|b1"}},
        // where and order by name prefixed columns, having the first table's own.
        {"select * from A left join B on A.k=B.k where B.b#'3' order by A.a desc",
         2,
         {"3|1|a3|3|1|b3", "1|1|a1|3|1|b3"}},
        {"select * from A inner B on A.k=B.k having a='a1'", 2, {"1|1|a1|2|1|b2", "1|1|a1|3|1|b3"}},
        // Refused before any row: no type, no on, fields or a table that do not exist.
        {"select * from A join B on A.k=B.k", -1, {}},
        {"select * from A left join B A.k=B.k", -3, {}},
        {"select A.x,B.y from A left join B on A.k=B.k", -1, {}},
        {"select * from A left join B on A.k=B.k and A.Id=B.Id", -1, {}},
        {"select * from A left join B on A.k=B.nope", -1, {}},
        {"select * from A left join Missing on A.k=Missing.k", -1, {}},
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

// A join read the joined table through a statement it built of the key names ("select * from B
// order by Where"), which the keyword in the name refused: on B.Where or B.Having it gave no row
// and success, with the last error set by that inner statement. The keys are now read by their
// names; a step of the join that fails refuses it, told.
TEST(clsRowSetJoin, KeysNamedAsKeywordsJoin) {
    queries::Archive db;
    db.Table("T", "Id(+),N(L)", "N", {"0", "1", "2", "3"});
    db.Table("B", "Where(L),Having(L),Order(T)", "Where,Having,Order",
             {"1,3,'w1'", "2,0,'w2'", "9,3,'w9'"});
    struct Case {
        const char* statement;
        Strings rows;
    };
    const Case cases[] = {
        {"select * from T inner join B on T.N=B.Where", {"2|1|1|3|w1", "3|2|2|0|w2"}},
        {"select * from T left join B on T.N=B.Having",
         {"1|0|2|0|w2", "2|1|0|0|", "3|2|0|0|", "4|3|1|3|w1", "4|3|9|3|w9"}},
        {"select T.N,B.Order from T right join B on T.N=B.Where order by B.Order desc",
         {"0|w9", "2|w2", "1|w1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        db.archive.TellError("");
        ASSERT_EQ(db.Run(c.statement), static_cast<int>(c.rows.size()));
        EXPECT_EQ(Lines(*db.result), c.rows);
        EXPECT_EQ(db.archive.GetLastError(), "");
    }
    // Called directly: a select of the joined table that fails refuses the join, told.
    ASSERT_EQ(db.Run("select * from T"), 4);
    db.archive.TellError("");
    EXPECT_EQ(db.result->Join(tavrile::clsRowSet::jInner, "Nope", "N", "B.Where", "B"), -1);
    EXPECT_EQ(db.result->GetRowsCount(), 0);
    EXPECT_EQ(db.archive.GetLastError(), "join B: B: no field Nope");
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

TEST(clsRowSetJoin, JoinedRowsCarryEveryKindOfArray) {
    // Arrays of every element type beside the key, none to four elements, texts past the room
    // of a row's block: each half of a joined row holds its source row's elements.
    queries::Archive db;
    const std::string arrays = "lufscdtbhi";
    const std::string fields = "Id(+),k(L),l(l),u(u),f(f),s(s),c(c),d(d),t(t),b(b),h(h),i(i)";
    const auto element = [](char letter, int row, int e) -> std::string {
        const int v = row * 7 + e;
        switch (letter) {
            case 'd':
                return "2024/05/" + std::to_string(10 + v % 18);
            case 't':
                return v % 3 ? "t" + std::to_string(v)
                             : "a text well past the room of a block " + std::to_string(v);
            case 'b':
                return std::to_string(v % 2);
            case 'h':
                return std::string(1, static_cast<char>('a' + v % 26));
            case 'c':
                return std::to_string(v) + ".25";
            default:
                return std::to_string(v % 100);
        }
    };
    const auto fill = [&](const char* name, const std::vector<int>& keys) {
        db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                       nullptr);
        for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
            tavrile::clsRow* row = db.Table(name).NewLocalDataRow();
            row->SetIntFieldByColumn(1, keys[i], 0);
            for (int a = 0; a < static_cast<int>(arrays.size()); ++a)
                for (int e = 0; e < (i + a) % 5; ++e)
                    row->SetTextFieldByColumn(2 + a, element(arrays[a], i, e).c_str(), e);
        }
    };
    fill("A", {3, 1, 2, 1, 5});
    fill("B", {1, 2, 2, 4, 3, 1});
    // A row's cells, each array's elements joined by ",".
    const auto line = [&](const tavrile::clsRowSet& rows, int slot, int first) {
        std::string text;
        for (int column = first; column < first + 2 + static_cast<int>(arrays.size()); ++column) {
            text += '|';
            for (int e = 0; e < rows.GetFieldArrayCount(column, slot); ++e)
                text +=
                    std::string(e ? "," : "") + rows.GetTextFieldByColumn(column, slot, e).c_str();
        }
        return text;
    };
    const int half = 2 + static_cast<int>(arrays.size());
    std::map<std::string, std::string> a;
    std::map<std::string, std::string> b;
    for (int slot = 0; slot < db.Table("A").GetRowsCount(); ++slot)
        a[db.Table("A").GetTextFieldByColumn(0, slot, 0).c_str()] = line(db.Table("A"), slot, 0);
    for (int slot = 0; slot < db.Table("B").GetRowsCount(); ++slot)
        b[db.Table("B").GetTextFieldByColumn(0, slot, 0).c_str()] = line(db.Table("B"), slot, 0);
    ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k"), 7);
    ASSERT_EQ(db.result->GetFieldTypes(), "LLlufscdtbhiLLlufscdtbhi");
    for (int slot = 0; slot < db.result->GetRowsCount(); ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        EXPECT_EQ(line(*db.result, slot, 0),
                  a[db.result->GetTextFieldByColumn(0, slot, 0).c_str()]);
        EXPECT_EQ(line(*db.result, slot, half),
                  b[db.result->GetTextFieldByColumn(half, slot, 0).c_str()]);
    }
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

namespace {

// A side of the random joins: Id, a key column of every scalar type with few values (some on
// one side only, texts equal but for letter case) and a text of its own.
constexpr const char* kKeyColumns =
    "Id(+),kL(L),kI(I),kH(H),kB(B),kU(U),kF(F),kS(S),kC(C),kD(D),kT(T),text(T)";
constexpr const char* kKeyNames[] = {"kL", "kI", "kH", "kB", "kU", "kF", "kS", "kC", "kD", "kT"};

// The rows made in name, in insertion order; seed picks the values.
std::vector<const tavrile::clsRow*> FillKeys(queries::Archive& db, const char* name, int rows,
                                             unsigned seed) {
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, kKeyColumns, "", "", ""), nullptr);
    tavrile::clsRowSet& table = db.Table(name);
    const int ints[] = {INT_MIN, -1, 0, 3, 3, 8, INT_MAX};
    const int shorts[] = {-5, 0, 5, 9};
    const char chars[] = {'a', 'B', 'z', '0'};
    const std::uint64_t bigs[] = {0, 1ull << 63, UINT64_MAX, 77, 78};
    const double reals[] = {-1.5, 0.0, 2.25, 1e300, 7};
    const float floats[] = {-0.5f, 0.0f, 3.75f};
    const double amounts[] = {-2.5, 0, 1.25, 9};
    const char* texts[] = {"a", "A", "b", "ab", "AB", "abcdefghij", "ABCDEFGHIJ", "zz", ""};
    std::mt19937 random(seed);
    const auto pick = [&random](const auto& values) {
        return values[random() % std::size(values)];
    };
    std::vector<const tavrile::clsRow*> made;
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        row->SetIntFieldByColumn(1, pick(ints), 0);
        row->SetIntFieldByColumn(2, pick(shorts), 0);
        row->SetCharFieldByColumn(3, pick(chars), 0);
        row->SetBoolFieldByColumn(4, random() % 3 == 0, 0);
        row->SetU64FieldByColumn(5, pick(bigs), 0);
        row->SetDoubleFieldByColumn(6, pick(reals), 0);
        row->SetDoubleFieldByColumn(7, pick(floats), 0);
        row->SetCurrFieldByColumn(8, dorvbase::clsCurrency(pick(amounts), 2), 0);
        dorvbase::clsDateTime day;
        day.SetFromDays(739000 + static_cast<int>(random() % 5));
        row->SetDateFieldByColumn(9, day, 0);
        row->SetTextFieldByColumn(10, pick(texts), 0);
        row->SetTextFieldByColumn(11, std::string("t").append(std::to_string(i)).c_str(), 0);
        made.push_back(row);
    }
    return made;
}

// A row's texts joined by "|", as queries::Lines writes a slot.
std::string Line(const tavrile::clsRow& row, int columns) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
        if (column > 0) line += '|';
        line += row.GetTextFieldByColumn(column, 0).c_str();
    }
    return line;
}

// The result's lines with a missing half ("0|..." Id) as "-".
Strings JoinedLines(const tavrile::clsRowSet& result, int leftColumns) {
    Strings got;
    for (std::string line : Lines(result)) {
        std::size_t half = 0;
        for (int c = 0; c < leftColumns; ++c) half = line.find('|', half) + 1;
        if (line.compare(0, 2, "0|") == 0)
            line = "-|" + line.substr(half);
        else if (line.compare(half, 2, "0|") == 0)
            line = line.substr(0, half) + "-";
        got.push_back(line);
    }
    return got;
}

}  // namespace

TEST(clsRowSetJoin, RandomRowsJoinAsANestedLoopOverTheStablySortedSides) {
    queries::Archive db;
    const std::vector<const tavrile::clsRow*> a = FillKeys(db, "A", 80, 1);
    const std::vector<const tavrile::clsRow*> b = FillKeys(db, "B", 60, 2);
    const int columns = db.Table("A").GetFieldsCount();
    std::map<const tavrile::clsRow*, std::string> lines;
    for (const auto* rows : {&a, &b})
        for (const tavrile::clsRow* row : *rows) lines[row] = Line(*row, columns);
    const char* types[] = {"inner", "left", "right"};
    for (int key = 0; key < static_cast<int>(std::size(kKeyNames)); ++key) {
        const int column = key + 1;
        // Each side in the stable order of its key, as the join sorts it.
        const auto sorted = [column](std::vector<const tavrile::clsRow*> rows) {
            std::stable_sort(rows.begin(), rows.end(), [column](const auto* x, const auto* y) {
                return x->CompareFields(column, y, column) < 0;
            });
            return rows;
        };
        const std::vector<const tavrile::clsRow*> left = sorted(a);
        const std::vector<const tavrile::clsRow*> right = sorted(b);
        const auto meet = [column](const tavrile::clsRow* x, const tavrile::clsRow* y) {
            return x->CompareFields(column, y, column) == 0;
        };
        for (const char* type : types) {
            const std::string statement = std::string("select * from A ") + type + " join B on A." +
                                          kKeyNames[key] + "=B." + kKeyNames[key];
            SCOPED_TRACE(statement);
            // The nested loop: each row of the leading side with each row of the other that
            // meets it, in the other's order; alone (its other half empty) where none does and
            // the type keeps it.
            const bool rightLeads = type[0] == 'r';
            const std::vector<const tavrile::clsRow*>& leading = rightLeads ? right : left;
            const std::vector<const tavrile::clsRow*>& other = rightLeads ? left : right;
            Strings expected;
            for (const tavrile::clsRow* l : leading) {
                bool met = false;
                for (const tavrile::clsRow* o : other) {
                    if (!meet(l, o)) continue;
                    met = true;
                    expected.push_back(rightLeads ? lines[o] + "|" + lines[l]
                                                  : lines[l] + "|" + lines[o]);
                }
                if (!met && type[0] != 'i')
                    expected.push_back(rightLeads ? "-|" + lines[l] : lines[l] + "|-");
            }
            ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
            // A row with an empty half: that half's Id is 0, and the half is not compared.
            EXPECT_EQ(JoinedLines(*db.result, columns), expected);
        }
    }
}

// A large join takes its arrays and its result's slots from work memory; run again, it takes
// the same blocks back instead of new pages, and gives them back when closed.
TEST(clsRowSetJoin, ALargeJoinRunAgainReusesItsWorkMemory) {
    queries::Archive db;
    constexpr int kRows = 140000;  // arrays past the work memory's large blocks
    for (const char* name : {"A", "B"}) {
        db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),k(L)", "", "", ""),
                                       nullptr);
        for (int i = 0; i < kRows; ++i)
            db.Table(name).NewLocalDataRow()->SetIntFieldByColumn(1, kRows - i, 0);
    }
    tavrile::clsWorkMemory::ReleaseCached();
    const auto run = [&] {
        const int handle =
            db.archive.SqlQuery("select * from A inner join B on A.k=B.k", "", false);
        const tavrile::clsRowSet* result = db.archive.GetRowSet(handle);
        EXPECT_EQ(result ? result->GetRowsCount() : 0, kRows);
        db.archive.SqlClose(handle);
        return tavrile::clsWorkMemory::CachedBytes();
    };
    const std::size_t first = run();
    EXPECT_GE(first, 8 * 5 * static_cast<std::size_t>(kRows));  // slots, rows, keys, starts
    EXPECT_EQ(run(), first);
}

// Archives on several threads, each its own, sort and join at once: their sort keys and join
// arrays come from the one work memory cache (large blocks at these sizes), never shared.
TEST(clsRowSetJoin, ArchivesOnSeveralThreadsJoinAtOnce) {
    constexpr int kThreads = 3;
    constexpr int kRows = 50000;
    const std::vector<int> wrong = OnThreads(kThreads, [](int t) {
        int faults = 0;
        queries::Archive db;
        for (const char* name : {"A", "B"}) {
            db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),k(L)", "", "", ""),
                                           nullptr);
            for (int i = 0; i < kRows; ++i)
                db.Table(name).NewLocalDataRow()->SetIntFieldByColumn(1, (i * 7 + t) % kRows, 0);
        }
        for (int round = 0; round < 2; ++round) {
            const int handle =
                db.archive.SqlQuery("select * from A inner join B on A.k=B.k", "", false);
            const tavrile::clsRowSet* result = db.archive.GetRowSet(handle);
            if (!result || result->GetRowsCount() != kRows) ++faults;
            for (int r = 0; result && r < result->GetRowsCount(); ++r)
                if (result->GetIntFieldByColumn(1, r, 0) != r ||
                    result->GetIntFieldByColumn(3, r, 0) != r)
                    ++faults;
            db.archive.SqlClose(handle);
        }
        return faults;
    });
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// A key of int joined with a key of text pairs the rows that the where comparison of the two
// columns pairs: the text read as an int, so "7" and "007" both meet 7.
TEST(clsRowSetJoin, KeysOfDifferentLettersPairAsTheWhereComparesThem) {
    queries::Archive db;
    db.Table("T", "Id(+),K(L)", "K", {"-3", "5", "7", "10"});
    db.Table("B", "Id(+),S(T)", "S", {"'7'", "'007'", "'10'", "'x'", "'5.0'", "'-3'"});
    // T's Ids 1-4 hold -3, 5, 7, 10; B's Ids 1-6 hold 7, 007, 10, x, 5.0, -3.
    const struct {
        const char* statement;
        Strings rows;
    } cases[] = {
        {"select * from T inner join B on T.K=B.S",
         {"1|-3|6|-3", "2|5|5|5.0", "3|7|2|007", "3|7|1|7", "4|10|3|10"}},
        // The text on the left, in its own order.
        {"select * from B inner join T on B.S=T.K",
         {"6|-3|1|-3", "2|007|3|7", "3|10|4|10", "5|5.0|2|5", "1|7|3|7"}},
        {"select * from T right join B on T.K=B.S",
         {"1|-3|6|-3", "3|7|2|007", "4|10|3|10", "2|5|5|5.0", "3|7|1|7", "0|0|4|x"}},
        {"select * from T left join B on T.K=B.S where B.Id=0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(db.Run(c.statement), static_cast<int>(c.rows.size()));
        EXPECT_EQ(Lines(*db.result), c.rows);
    }
}

// A text key met a number key read into the number's type, so "2.5" met the int 2 in the join
// and the plain where while a formula compared 2 with 2.5; and a formula key holding the text
// "007" met the int 7 in the join, while the plain where compared the texts "007" and "7". A
// text is read as the number it holds in every form, a formula key by its value as any cell is.
TEST(clsRowSetJoin, KeysMeetAsTheWhereComparesThemWhicheverSideTheyStandOn) {
    queries::Archive db;
    db.Table("N", "Id(+),K(L)", "K", {"2", "3", "7"});
    db.Table("S", "Id(+),K(T),F(f)", "K,F", {"'2.5'", "'2'", "'007'", "'7.5'"});
    db.Table("S").SetDoubleFieldByColumn(2, 2.5, 0, 0);
    db.Table("S").SetDoubleFieldByColumn(2, 2, 1, 0);
    ASSERT_EQ(db.Table("S").AddFormula("Fm", "S.K&''", false), 3);
    // N's Ids 1-3 hold 2, 3, 7; S's Ids 1-4 hold "2.5" [2.5], "2" [2], "007" and "7.5".
    const struct {
        const char* statement;
        Strings pairs;  // N's Id and S's Id
    } cases[] = {
        {"select * from N inner join S on N.K=S.K", {"1|2", "3|3"}},
        {"select * from S inner join N on S.K=N.K", {"1|2", "3|3"}},
        {"select * from N inner join S on N.K=S.Fm", {"1|2", "3|3"}},
        {"select * from S inner join N on S.Fm=N.K", {"1|2", "3|3"}},
        {"select * from N inner join S on N.K=S.F", {"1|2"}},
        {"select * from S inner join N on S.F=N.K", {"1|2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        db.Run(c.statement);
        Strings pairs;
        for (int slot = 0; slot < db.result->GetRowsCount(); ++slot)
            pairs.push_back(std::to_string(db.result->GetIntFieldByName("N.Id", slot, 0)) + "|" +
                            std::to_string(db.result->GetIntFieldByName("S.Id", slot, 0)));
        std::sort(pairs.begin(), pairs.end());
        EXPECT_EQ(pairs, c.pairs);
    }
    // The plain where pairs the same values, the formula on either side.
    db.Table("W", "Id(+),N(L),K(T)", "N,K", {"2,'2.5'", "2,'2'", "7,'007'", "7,'7.5'"});
    ASSERT_EQ(db.Table("W").AddFormula("Fm", "W.K&''", false), 3);
    for (const char* where : {"N=K", "K=N", "N=Fm", "Fm=N"}) {
        SCOPED_TRACE(where);
        db.Run((std::string("select Id from W where ") + where).c_str());
        EXPECT_EQ(Lines(*db.result), (Strings{"2", "3"}));
    }
}

namespace {

// A kind of value the forms meet: a column of a letter, or a formula over the column of the
// kind named by its letter.
struct Kind {
    const char* name;
    const char* letter;   // or, for a formula, the name of the kind it reads
    const char* formula;  // after the column it reads
};
constexpr Kind kKinds[] = {
    {"L", "L", nullptr}, {"U", "U", nullptr}, {"F", "F", nullptr}, {"C", "C", nullptr},
    {"B", "B", nullptr}, {"D", "D", nullptr}, {"T", "T", nullptr}, {"H", "H", nullptr},
    {"l", "l", nullptr}, {"f", "f", nullptr}, {"t", "t", nullptr}, {"FmF", "F", "*1"},
    {"FmT", "T", "&''"}, {"FmD", "D", ""},
};
// Values at the edges of every kind, each set as a text (a NaN and an infinity as doubles); an
// array holds one element.
constexpr const char* kEdgeValues[] = {
    "2",          "2.5", "-1", "0", "", "007", "abc", "9007199254740993", "18446744073709551615",
    "01/01/2020", "nan", "inf"};

void SetEdgeValue(tavrile::clsRow& row, int column, const char* value) {
    if (std::string(value) == "nan")
        row.SetDoubleFieldByColumn(column, std::nan(""), 0);
    else if (std::string(value) == "inf")
        row.SetDoubleFieldByColumn(column, INFINITY, 0);
    else
        row.SetTextFieldByColumn(column, value, 0);
}

// Table name with Id and a column prefix+kind per kind, a row per id of ids (value(id) in each
// column), the formulas added after.
void FillKinds(queries::Archive& db, const char* name, const std::vector<const char*>& prefixes,
               const std::vector<int>& ids, const std::function<const char*(int, int)>& value) {
    std::string fields = "Id(L)";
    for (const char* prefix : prefixes)
        for (const Kind& kind : kKinds)
            if (!kind.formula)
                fields += std::string(",") + prefix + kind.name + "(" + kind.letter + ")";
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                   nullptr);
    tavrile::clsRowSet& table = db.Table(name);
    for (const int id : ids) {
        tavrile::clsRow& row = *table.NewLocalDataRow();
        row.SetIntFieldByColumn(0, id, 0);
        for (int p = 0, column = 1; p < static_cast<int>(prefixes.size()); ++p)
            for (const Kind& kind : kKinds)
                if (!kind.formula) SetEdgeValue(row, column++, value(id, p));
    }
    for (const char* prefix : prefixes)
        for (const Kind& kind : kKinds)
            if (kind.formula) {
                const std::string formula =
                    std::string(name) + "." + prefix + kind.letter + kind.formula;
                ASSERT_GT(table.AddFormula((std::string(prefix) + kind.name).c_str(),
                                           formula.c_str(), false),
                          0);
            }
}

bool TextLike(const Kind& kind) {
    const std::string name = kind.name;
    return name == "T" || name == "H" || name == "t" || name == "FmT";
}
bool Numeric(const Kind& kind) {
    return !TextLike(kind) && std::string(kind.letter) != "D";
}

}  // namespace

// A model check of the comparison rule: for every pair of kinds (letters, arrays, formulas) and
// values at every edge (fractions, 2^53 + 1, 2^64 - 1, the empty date, texts, NaN, infinity),
// the plain where selects what the join pairs, and what the braced where selects, except where a
// text stands on the left of a number in a formula (the formula language compares the two as
// texts) and between two chars (a signed code in the plain where, a text in a formula).
TEST(clsRowSetJoin, EveryPairOfKindsMeetsAlikeInBothWhereFormsAndTheJoin) {
    const int n = static_cast<int>(std::size(kEdgeValues));
    queries::Archive db;
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) ids.push_back(i);
    std::vector<int> pairIds;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) pairIds.push_back(i * 100 + j);
    FillKinds(db, "X", {"K"}, ids, [](int id, int) { return kEdgeValues[id]; });
    FillKinds(db, "Y", {"K"}, ids, [](int id, int) { return kEdgeValues[id]; });
    FillKinds(db, "P", {"A", "B"}, pairIds,
              [](int id, int p) { return kEdgeValues[p == 0 ? id / 100 : id % 100]; });
    const auto selected = [&db](const std::string& where) {
        db.Run(("select Id from P where " + where).c_str());
        std::set<int> got;
        for (int slot = 0; slot < db.result->GetRowsCount(); ++slot)
            got.insert(db.result->GetIntFieldByColumn(0, slot, 0));
        return got;
    };
    for (const Kind& x : kKinds)
        for (const Kind& y : kKinds) {
            const std::string a = std::string("A") + x.name;
            const std::string b = std::string("B") + y.name;
            for (const char* op : {"=", "<"}) {
                SCOPED_TRACE(a + op + b);
                const std::set<int> plain = selected(a + op + b);
                const bool twoChars = x.name == std::string("H") && y.name == x.name;
                if (!(TextLike(x) && Numeric(y)) && !twoChars) {
                    EXPECT_EQ(selected("{P." + a + op + "P." + b + "}=1"), plain);
                }
                if (op != std::string("=")) continue;
                db.Run(
                    (std::string("select * from X inner join Y on X.K") + x.name + "=Y.K" + y.name)
                        .c_str());
                std::set<int> joined;
                for (int slot = 0; slot < db.result->GetRowsCount(); ++slot)
                    joined.insert(db.result->GetIntFieldByName("X.Id", slot, 0) * 100 +
                                  db.result->GetIntFieldByName("Y.Id", slot, 0));
                EXPECT_EQ(joined, plain);
            }
        }
}

namespace {

// Table name of Id and one key column kL, kF ... per mixed letter, rows of random texts; the
// rows made, by their Id.
std::map<int, const tavrile::clsRow*> FillMixed(queries::Archive& db, const char* name, int rows,
                                                unsigned seed) {
    std::string fields = "Id(+)";
    for (const char letter : mixed::kLetters)
        fields += std::string(",k") + letter + "(" + letter + ")";
    std::map<int, const tavrile::clsRow*> made;
    for (const tavrile::clsRow* row : mixed::Fill(db, name, fields, rows, seed))
        made[row->GetIntFieldByColumn(0, 0)] = row;
    return made;
}

// The rows of a row set's slots, found by their Id among rows.
std::vector<const tavrile::clsRow*> Rows(const tavrile::clsRowSet& set,
                                         const std::map<int, const tavrile::clsRow*>& rows) {
    std::vector<const tavrile::clsRow*> found;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot)
        found.push_back(rows.at(set.GetIntFieldByColumn(0, slot, 0)));
    return found;
}

// Whether cell holds a NaN (a float or double cell, or one of its array's elements).
bool HoldsNaN(const tavrile::clsField& cell) {
    const auto any = [&cell](auto type) {
        using T = typename decltype(type)::type;
        if (const auto* scalar = dynamic_cast<const tavrile::clsTField<T>*>(&cell))
            return std::isnan(scalar->GetValue());
        if (const auto* array = dynamic_cast<const tavrile::clsFieldCollection<T>*>(&cell))
            for (int i = 0; i < array->Elements().Count(); ++i)
                if (std::isnan(*array->Elements().GetItem(i))) return true;
        return false;
    };
    return any(std::type_identity<double>{}) || any(std::type_identity<float>{});
}

// Whether left row x meets right row y on the key columns paired in order, as a join pairs
// them: each pair compares equal by value as a where compares two columns (FieldCompare.h;
// arrays element by element, a formula by its value), a missing cell equals only a missing
// one, and no key cell holds a NaN, which equals nothing.
using Meets = std::function<bool(const tavrile::clsRow& x, const tavrile::clsRow& y)>;
Meets KeysMeet(std::vector<int> leftKeys, std::vector<int> rightKeys) {
    return [leftKeys, rightKeys](const tavrile::clsRow& x, const tavrile::clsRow& y) {
        for (std::size_t k = 0; k < leftKeys.size(); ++k) {
            const tavrile::clsField* a = x.GetFieldByColumn(leftKeys[k]);
            const tavrile::clsField* b = y.GetFieldByColumn(rightKeys[k]);
            if (!a || !b) {
                if (a || b) return false;
                continue;
            }
            if (HoldsNaN(*a) || HoldsNaN(*b) || tavrile::CompareAcross(*a, *b) != 0) return false;
        }
        return true;
    };
}

// The lines a join of type ('i', 'l' or 'r') gives as a nested loop over the sides in their
// sorted orders, pairing the rows that meet; each half as its side's line gives it, a missing
// half "-".
using LineOf = std::function<std::string(const tavrile::clsRow&)>;
Strings NestedLoop(char type, const std::vector<const tavrile::clsRow*>& left,
                   const LineOf& leftLine, const std::vector<const tavrile::clsRow*>& right,
                   const LineOf& rightLine, const Meets& meets) {
    const bool rightLeads = type == 'r';
    const auto& leading = rightLeads ? right : left;
    const auto& other = rightLeads ? left : right;
    Strings expected;
    for (const tavrile::clsRow* l : leading) {
        bool met = false;
        for (const tavrile::clsRow* o : other) {
            const tavrile::clsRow* x = rightLeads ? o : l;
            const tavrile::clsRow* y = rightLeads ? l : o;
            if (!meets(*x, *y)) continue;
            met = true;
            expected.push_back(leftLine(*x) + "|" + rightLine(*y));
        }
        if (!met && type != 'i')
            expected.push_back(rightLeads ? "-|" + rightLine(*l) : leftLine(*l) + "|-");
    }
    return expected;
}

// A row's line as Line writes it, after its values are copied into cells of letters.
std::string LineIn(const tavrile::clsRow& row, const std::string& letters) {
    std::string line;
    for (std::size_t column = 0; column < letters.size(); ++column) {
        const tavrile::clsField& from = *row.GetFieldByColumn(static_cast<int>(column));
        std::unique_ptr<tavrile::clsField> cell(tavrile::NewPlainCell(letters[column]));
        std::unique_ptr<tavrile::clsField> grown(
            tavrile::CopyCellValue(from, tavrile::LetterOf(from), *cell, letters[column]));
        line += std::string(column ? "|" : "") + (grown ? grown : cell)->GetString(0).c_str();
    }
    return line;
}

}  // namespace

TEST(clsRowSetJoin, EachPairOfKeyLettersJoinsAsANestedLoopOfTheWhereComparison) {
    queries::Archive db;
    const auto a = FillMixed(db, "A", 40, 3);
    const auto b = FillMixed(db, "B", 30, 4);
    const int columns = db.Table("A").GetFieldsCount();
    for (int x = 0; x < static_cast<int>(std::size(mixed::kLetters)); ++x)
        for (int y = 0; y < static_cast<int>(std::size(mixed::kLetters)); ++y) {
            const std::string kx = std::string("k") + mixed::kLetters[x];
            const std::string ky = std::string("k") + mixed::kLetters[y];
            // Each side in the stable order of its own key, as the join sorts it.
            ASSERT_EQ(db.Run(("select * from A order by " + kx).c_str()), 40);
            const std::vector<const tavrile::clsRow*> left = Rows(*db.result, a);
            ASSERT_EQ(db.Run(("select * from B order by " + ky).c_str()), 30);
            const std::vector<const tavrile::clsRow*> right = Rows(*db.result, b);
            for (const char* type : {"inner", "left", "right"}) {
                const std::string statement =
                    std::string("select * from A ") + type + " join B on A." + kx + "=B." + ky;
                SCOPED_TRACE(statement);
                const LineOf line = [columns](const tavrile::clsRow& row) {
                    return Line(row, columns);
                };
                const Strings expected =
                    NestedLoop(type[0], left, line, right, line, KeysMeet({x + 1}, {y + 1}));
                ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
                EXPECT_EQ(JoinedLines(*db.result, columns), expected);
            }
        }
}

// A formula key joins by its value in its own kind, as the where compares it: a number by
// value, not read through its text into the other side's type (so that 2.5 met the int 2 and
// 3.75 the int 3), a text as a text, a date as a date; against every letter and formula, on
// either side.
TEST(clsRowSetJoin, FormulaKeysJoinByTheirValue) {
    {
        queries::Archive db;
        db.Table("A", "Id(+),V(F)", "V", {"2.5", "2", "3.75"});
        db.Table("B", "Id(+),K(L)", "K", {"2", "3"});
        ASSERT_EQ(db.Table("A").AddFormula("X", "A.V*1", false), 2);
        for (const char* statement : {"select * from A inner join B on A.X=B.K",
                                      "select * from A inner join B on A.V=B.K"}) {
            SCOPED_TRACE(statement);
            ASSERT_EQ(db.Run(statement), 1);
            EXPECT_EQ(Lines(*db.result)[0].substr(0, 4), "2|2|");
        }
        ASSERT_EQ(db.Run("select * from B inner join A on B.K=A.X"), 1);
        EXPECT_EQ(Lines(*db.result)[0].substr(0, 6), "1|2|2|");
        ASSERT_EQ(db.Run("select Id from A where X=2"), 1);
        EXPECT_EQ(Lines(*db.result), Strings{"2"});
    }
    // Each side: the mixed letters and three formulas, a number, a text and a date.
    const char* formulas[][2] = {{"fN", ".kF*1"}, {"fT", ".kT&''"}, {"fD", ".kD"}};
    queries::Archive db;
    std::map<int, const tavrile::clsRow*> rows[2] = {FillMixed(db, "A", 40, 7),
                                                     FillMixed(db, "B", 30, 8)};
    const char* names[] = {"A", "B"};
    for (const char* name : names)
        for (const auto& [field, formula] : formulas)
            ASSERT_GT(
                db.Table(name).AddFormula(field, (name + std::string(formula)).c_str(), false), 0);
    const int columns = db.Table("A").GetFieldsCount();
    std::vector<std::string> keys;
    for (const char letter : mixed::kLetters) keys.push_back(std::string("k") + letter);
    for (const auto& [field, formula] : formulas) keys.push_back(field);
    const auto column = [&db](const std::string& key) {
        return db.Table("A").GetLocalFieldColumn(key.c_str());
    };
    for (const std::string& kx : keys)
        for (const std::string& ky : keys) {
            if (kx[0] != 'f' && ky[0] != 'f') continue;  // no formula: the test above
            // Each side in the stable order of its own key, as the join sorts it.
            std::vector<const tavrile::clsRow*> sides[2];
            for (int side = 0; side < 2; ++side) {
                const std::string order =
                    std::string("select * from ") + names[side] + " order by " + (side ? ky : kx);
                ASSERT_EQ(db.Run(order.c_str()), side ? 30 : 40);
                sides[side] = Rows(*db.result, rows[side]);
            }
            for (const char* type : {"inner", "left", "right"}) {
                const std::string statement =
                    std::string("select * from A ") + type + " join B on A." + kx + "=B." + ky;
                SCOPED_TRACE(statement);
                // The rows by their Ids: a joined row's formula columns compute over it.
                const LineOf id = [](const tavrile::clsRow& row) { return Line(row, 1); };
                const Strings expected = NestedLoop(type[0], sides[0], id, sides[1], id,
                                                    KeysMeet({column(kx)}, {column(ky)}));
                ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
                Strings ids;
                for (int slot = 0; slot < db.result->GetRowsCount(); ++slot) {
                    const auto half = [&](int at) {
                        const int value = db.result->GetIntFieldByColumn(at, slot, 0);
                        return value ? std::to_string(value) : std::string("-");
                    };
                    ids.push_back(half(0) + "|" + half(columns));
                }
                EXPECT_EQ(ids, expected);
            }
        }
}

// A key read in another domain than its letter's (texts of dates met by dates) meets alike
// whether its side's own order is already that domain's order (the days of one month) or not
// (days of several years), on either side.
TEST(clsRowSetJoin, KeysReadInAnotherDomainMeetWhateverTheOrderOfTheirSide) {
    const auto dateText = [](int day) {
        const std::unique_ptr<tavrile::clsField> cell(tavrile::NewPlainCell('D'));
        cell->SetValueFromDouble(day, 0);
        return std::string(cell->GetString(0).c_str());
    };
    for (const std::vector<int>& days : {std::vector<int>{739005, 739001, 739009, 739003},
                                         std::vector<int>{739400, 739001, 738650, 739040}}) {
        queries::Archive db;
        db.archive.CreateFromTableInfo(tavrile::clsTableInfo("A", "Id(+),D(D)", "", "", ""),
                                       nullptr);
        db.archive.CreateFromTableInfo(tavrile::clsTableInfo("B", "Id(+),T(T)", "", "", ""),
                                       nullptr);
        for (const int day : days)
            db.Table("A").NewLocalDataRow()->SetDoubleFieldByColumn(1, day, 0);
        // B holds the same days' texts in the reverse order.
        for (auto day = days.rbegin(); day != days.rend(); ++day)
            db.Table("B").NewLocalDataRow()->SetTextFieldByColumn(1, dateText(*day).c_str(), 0);
        const int n = static_cast<int>(days.size());
        // A's Id i + 1 meets B's Id n - i; the dates in their order, the texts in theirs.
        std::vector<int> byDay(days.size());
        std::iota(byDay.begin(), byDay.end(), 0);
        std::vector<int> byText = byDay;
        std::sort(byDay.begin(), byDay.end(), [&](int x, int y) { return days[x] < days[y]; });
        std::sort(byText.begin(), byText.end(), [&](int x, int y) {
            return dorvbase::clsString(dateText(days[x]).c_str())
                       .Confronta(dateText(days[y]).c_str()) < 0;
        });
        Strings dateFirst;
        Strings textFirst;
        for (const int i : byDay)
            dateFirst.push_back(std::to_string(i + 1) + "|" + std::to_string(n - i));
        for (const int i : byText)
            textFirst.push_back(std::to_string(n - i) + "|" + std::to_string(i + 1));
        SCOPED_TRACE(dateText(days[0]));
        const auto ids = [&db] {
            Strings out;
            for (int slot = 0; slot < db.result->GetRowsCount(); ++slot)
                out.push_back(std::string(db.result->GetTextFieldByColumn(0, slot, 0).c_str()) +
                              "|" + db.result->GetTextFieldByColumn(2, slot, 0).c_str());
            return out;
        };
        ASSERT_EQ(db.Run("select * from A inner join B on A.D=B.T"), n);
        EXPECT_EQ(ids(), dateFirst);
        ASSERT_EQ(db.Run("select * from B inner join A on B.T=A.D"), n);
        EXPECT_EQ(ids(), textFirst);
    }
}

// A join computes each formula key once and keeps it only while it runs: the next join reads
// the values the rows hold then, also as the first of a chain of joins. A NaN value meets
// nothing, a text value meets as a text.
TEST(clsRowSetJoin, FormulaKeysJoinByTheValuesOfTheirRowsAtEachJoin) {
    queries::Archive db;
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo("A", "Id(+),V(F)", "", "", ""), nullptr);
    for (const double v : {1.0, std::nan(""), 2.0, 3.0})
        db.Table("A").NewLocalDataRow()->SetDoubleFieldByColumn(1, v, 0);
    ASSERT_EQ(db.Table("A").AddFormula("X", "A.V*1", false), 2);
    ASSERT_EQ(db.Table("A").AddFormula("Y", "A.V&''", false), 3);
    db.Table("B", "Id(+),K(L),T(T)", "K,T", {"3,'3'", "1,'1'", "2,'2'", "2,'x'"});
    db.Table("C", "Id(+),K(F)", "K", {"2", "1"});
    const auto ids = [&db](int other) {
        Strings out;
        for (int slot = 0; slot < db.result->GetRowsCount(); ++slot) {
            std::string line = db.result->GetTextFieldByColumn(0, slot, 0).c_str();
            for (int at = other; at < db.result->GetFieldsCount(); at += 3)
                line += std::string("|") + db.result->GetTextFieldByColumn(at, slot, 0).c_str();
            out.push_back(line);
        }
        return out;
    };
    ASSERT_EQ(db.Run("select * from A inner join B on A.X=B.K"), 4);
    EXPECT_EQ(ids(4), (Strings{"1|2", "3|3", "3|4", "4|1"}));
    ASSERT_EQ(db.Run("select * from A inner join B on A.Y=B.T"), 3);
    EXPECT_EQ(ids(4), (Strings{"1|2", "3|3", "4|1"}));
    // The rows change between joins.
    db.Table("A").SetDoubleFieldByColumn(1, 3.0, 0, 0);
    db.Table("A").SetDoubleFieldByColumn(1, std::nan(""), 2, 0);
    db.Table("A").SetDoubleFieldByColumn(1, 1.0, 3, 0);
    ASSERT_EQ(db.Run("select * from A inner join B on A.X=B.K"), 2);
    EXPECT_EQ(ids(4), (Strings{"4|2", "1|1"}));
    ASSERT_EQ(db.Run("select * from A inner join B on A.Y=B.T"), 2);
    EXPECT_EQ(ids(4), (Strings{"4|2", "1|1"}));
    ASSERT_EQ(db.Run("select * from A inner join B on A.X=B.K inner join C on B.K=C.K"), 1);
    EXPECT_EQ(ids(4), (Strings{"4|2|2"}));
}

// A join result's formula columns were empty in every row: a select showed nothing, a where on
// them selected nothing, a second join keyed on them paired nothing and a sort by them kept the
// order, untold. They now compute the formula of the column they come from over the joined row,
// on either side, whatever name the result gets, and read as the side reads them.
TEST(clsRowSetJoin, AJoinResultsFormulaColumnsReadAsTheirSidesDo) {
    queries::Archive db;
    db.Table("A", "Id(+),N(L)", "N", {"1", "2", "3"});
    db.Table("B", "Id(+),K(L)", "K", {"2", "3", "1"});
    db.Table("C", "Id(+),K(L)", "K", {"4", "6", "9"});
    ASSERT_EQ(db.Table("A").AddFormula("X", "A.N*2", false), 2);
    ASSERT_EQ(db.Table("B").AddFormula("M", "B.K/4", false), 2);
    struct Case {
        const char* statement;
        Strings rows;
    };
    const Case cases[] = {
        {"select * from A inner join B on A.N=B.K",
         {"1|1|2|3|1|0.25", "2|2|4|1|2|0.5", "3|3|6|2|3|0.75"}},
        {"select * from A inner join B on A.N=B.K where A.X>3",
         {"2|2|4|1|2|0.5", "3|3|6|2|3|0.75"}},
        {"select * from A inner join B on A.N=B.K where {A.X+B.M>4}=1",
         {"2|2|4|1|2|0.5", "3|3|6|2|3|0.75"}},
        {"select * from A inner join B on A.N=B.K where B.M=0.75", {"3|3|6|2|3|0.75"}},
        {"select * from A inner join B on A.N=B.K order by A.X desc",
         {"3|3|6|2|3|0.75", "2|2|4|1|2|0.5", "1|1|2|3|1|0.25"}},
        {"select * from A inner join B on A.N=B.K order by B.M desc",
         {"3|3|6|2|3|0.75", "2|2|4|1|2|0.5", "1|1|2|3|1|0.25"}},
        // Keyed on a formula column of the joined rows, also when one row reaches the join.
        {"select * from A inner join B on A.N=B.K inner join C on A.X=C.K",
         {"2|2|4|1|2|0.5|1|4", "3|3|6|2|3|0.75|2|6"}},
        {"select * from A inner join B on A.N=B.K inner join C on A.X=C.K having N=3",
         {"3|3|6|2|3|0.75|2|6"}},
        // A list that leaves out the columns a formula column reads keeps its values.
        {"select A.X,B.M from A inner join B on A.N=B.K order by A.N",
         {"2|0.25", "4|0.5", "6|0.75"}},
        {"select B.M,A.X,A.Id,A.N,B.Id,B.K from A inner join B on A.N=B.K order by A.N",
         {"0.25|2|1|1|3|1", "0.5|4|2|2|1|2", "0.75|6|3|3|2|3"}},
        // The joined table's formula key and columns; a part no row fills computes over empties.
        {"select * from B right join A on B.K=A.X",
         {"1|2|0.5|1|1|2", "0|0|0|2|2|4", "0|0|0|3|3|6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(db.Run(c.statement), static_cast<int>(c.rows.size()));
        EXPECT_EQ(Lines(*db.result), c.rows);
    }
    // A named result reads the same, by its number getters too, and a select over it.
    const int handle =
        db.archive.SqlQuery("select * from A inner join B on A.N=B.K order by A.N", "Q", false);
    ASSERT_GE(handle, 0);
    const tavrile::clsRowSet* q = db.archive.GetRowSet(handle);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Lines(*q), (Strings{"1|1|2|3|1|0.25", "2|2|4|1|2|0.5", "3|3|6|2|3|0.75"}));
    EXPECT_EQ(q->GetDoubleFieldByName("B.M", 2, -1), 0.75);
    ASSERT_EQ(db.Run("select * from Q where A.X>=4 order by B.M desc"), 2);
    EXPECT_EQ(Lines(*db.result), (Strings{"3|3|6|2|3|0.75", "2|2|4|1|2|0.5"}));
    db.archive.SqlClose(handle);
}

// A merged set of two tables of one key letter, joined with a table of any letter: its rows in
// the order of its sort, each paired as the where compares it.
TEST(clsRowSetJoin, AMergedSetOnTheLeftJoinsAsANestedLoop) {
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        const auto letter = [&] { return mixed::kLetters[random() % std::size(mixed::kLetters)]; };
        // The first round int tables against a text one, then any letters.
        const char a = round ? letter() : 'L';
        const char b = a;
        const char r = round ? letter() : 'T';
        SCOPED_TRACE(std::string("A and B ") + a + ", R " + r);
        for (const char type : {'i', 'l', 'r'}) {
            queries::Archive db;
            const auto fields = [](char key) { return std::string("Id(+),k(") + key + ")"; };
            mixed::Fill(db, "A", fields(a), 12, static_cast<unsigned>(round));
            mixed::Fill(db, "B", fields(b), 10, static_cast<unsigned>(round) + 100);
            mixed::Fill(db, "R", fields(r), 15, static_cast<unsigned>(round) + 200);
            mixed::Merged merged(db.archive);
            ASSERT_EQ(merged.Merge("A,B"), 22);
            mixed::Merged right(db.archive);
            ASSERT_EQ(right.Merge("R"), 15);
            // The left half as the result's columns of A's letters hold it.
            const std::string letters = std::string("L") + a;
            const Strings expected = NestedLoop(
                type, mixed::SortedInLetters(merged.Rows(), {{1, false}}, letters),
                [&letters](const tavrile::clsRow& row) { return LineIn(row, letters); },
                mixed::SortedInLetters(right.Rows(), {{1, false}}, std::string("L") + r),
                [](const tavrile::clsRow& row) { return Line(row, 2); }, KeysMeet({1}, {1}));
            const auto jType = type == 'i'   ? tavrile::clsRowSet::jInner
                               : type == 'l' ? tavrile::clsRowSet::jLeft
                                             : tavrile::clsRowSet::jRight;
            ASSERT_EQ(merged.Join(jType, "*", "k", "R.k", "R"), static_cast<int>(expected.size()))
                << type;
            EXPECT_EQ(JoinedLines(merged, 2), expected) << type;
        }
    }
}

// A NaN key, double or float, meets no row, and the rows around it still meet theirs.
TEST(clsRowSetJoin, NaNKeysMeetNothingAndHideNoOtherPair) {
    for (const char* fields : {"Id(+),k(F)", "Id(+),k(S)"}) {
        SCOPED_TRACE(fields);
        queries::Archive db;
        for (const char* name : {"A", "B"}) {
            db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""),
                                           nullptr);
            for (const double k : {2.0, std::nan(""), 1.0, std::nan(""), 3.0})
                db.Table(name).NewLocalDataRow()->SetDoubleFieldByColumn(1, k, 0);
        }
        ASSERT_EQ(db.Run("select * from A inner join B on A.k=B.k"), 3);
        Strings joined = Lines(*db.result);
        std::sort(joined.begin(), joined.end());
        EXPECT_EQ(joined, (Strings{"1|2|1|2", "3|1|3|1", "5|3|5|3"}));
    }
}

namespace {

// Table name of Id(+), k of letter and j(L) in db, one row per key (set as a double, j 1); the
// rows made, by their Id.
std::map<int, const tavrile::clsRow*> FillKeys(queries::Archive& db, const char* name, char letter,
                                               const std::vector<double>& keys) {
    const std::string fields = std::string("Id(+),k(") + letter + "),j(L)";
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                   nullptr);
    std::map<int, const tavrile::clsRow*> made;
    for (const double k : keys) {
        tavrile::clsRow* row = db.Table(name).NewLocalDataRow();
        row->SetDoubleFieldByColumn(1, k, 0);
        row->SetIntFieldByColumn(2, 1, 0);
        made[row->GetIntFieldByColumn(0, 0)] = row;
    }
    return made;
}

}  // namespace

// A NaN key, double or float, meets no key of any letter whichever side comes first: not the 0
// a NaN reads as into an integer, money or date, nor another NaN; with two key columns as with
// one. A left or right join keeps a NaN row of its leading side alone, as any row that meets
// nothing.
TEST(clsRowSetJoin, NaNKeysMeetNothingInEitherOrderAgainstEveryLetter) {
    const double nan = std::nan("");
    for (const char nanLetter : {'F', 'S'})
        for (const char other : {'L', 'U', 'I', 'C', 'D', 'T', 'F', 'S'}) {
            SCOPED_TRACE(std::string("T.k ") + nanLetter + ", B.k " + other);
            queries::Archive db;
            const std::map<int, const tavrile::clsRow*> rows[] = {
                FillKeys(db, "T", nanLetter, {5, nan, 0, nan}),
                FillKeys(db, "B", other,
                         other == 'F' || other == 'S' ? std::vector<double>{nan, 0, 5}
                                                      : std::vector<double>{0, 5})};
            const char* names[] = {"T", "B"};
            for (const int first : {0, 1}) {
                const char* x = names[first];
                const char* y = names[1 - first];
                for (const std::string on : {"k", "k,j"}) {
                    const bool two = on.size() > 1;
                    // Each side in the order of its keys, as the join sorts it.
                    const auto sorted = [&](int side) {
                        const std::string order =
                            std::string("select * from ") + names[side] + " order by " + on;
                        EXPECT_GT(db.Run(order.c_str()), 0);
                        return Rows(*db.result, rows[side]);
                    };
                    const std::vector<const tavrile::clsRow*> left = sorted(first);
                    const std::vector<const tavrile::clsRow*> right = sorted(1 - first);
                    const LineOf line = [](const tavrile::clsRow& row) { return Line(row, 3); };
                    for (const char* type : {"inner", "left", "right"}) {
                        std::string statement = std::string("select * from ") + x + " " + type +
                                                " join " + y + " on " + x + ".k=" + y + ".k";
                        if (two) statement += std::string(" ") + x + ".j=" + y + ".j";
                        SCOPED_TRACE(statement);
                        const Strings expected =
                            NestedLoop(type[0], left, line, right, line,
                                       two ? KeysMeet({1, 2}, {1, 2}) : KeysMeet({1}, {1}));
                        ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
                        EXPECT_EQ(JoinedLines(*db.result, 3), expected);
                    }
                }
            }
            // Against integers and money the keys 0 and 5 meet in both orders, the NaNs nothing.
            if (std::string("LUIC").find(other) == std::string::npos) continue;
            EXPECT_EQ(db.Run("select * from T inner join B on T.k=B.k"), 2);
            EXPECT_EQ(db.Run("select * from B inner join T on B.k=T.k"), 2);
        }
}

// A merged set holding a NaN key, its table first or after another table of doubles, joined
// with a table of integers: the NaN row meets nothing, the others as the where compares them.
TEST(clsRowSetJoin, ANaNKeyInAMergedSetMeetsNothing) {
    const double nan = std::nan("");
    for (const char* tables : {"N,I", "I,N"})
        for (const char type : {'i', 'l', 'r'}) {
            SCOPED_TRACE(std::string(tables) + " " + type);
            queries::Archive db;
            FillKeys(db, "N", 'F', {5, nan, 0});
            FillKeys(db, "I", 'F', {0, 7});
            const auto b = FillKeys(db, "B", 'L', {0, 5, 7});
            mixed::Merged merged(db.archive);
            ASSERT_EQ(merged.Merge(tables), 5);
            ASSERT_TRUE(merged.Sort("k"));  // as the join sorts it
            const std::string letters = "LFL";
            ASSERT_EQ(db.Run("select * from B order by k"), 3);
            const Strings expected = NestedLoop(
                type, merged.Rows(),
                [&letters](const tavrile::clsRow& row) { return LineIn(row, letters); },
                Rows(*db.result, b), [](const tavrile::clsRow& row) { return Line(row, 3); },
                KeysMeet({1}, {1}));
            const auto jType = type == 'i'   ? tavrile::clsRowSet::jInner
                               : type == 'l' ? tavrile::clsRowSet::jLeft
                                             : tavrile::clsRowSet::jRight;
            ASSERT_EQ(merged.Join(jType, "*", "k", "B.k", "B"), static_cast<int>(expected.size()));
            EXPECT_EQ(JoinedLines(merged, 3), expected);
        }
}

namespace {

// Texts of a few that read alike in several types.
const std::vector<std::string> kAlikeTexts = {"1", "2", "01", "2.5", "x", "X", "2024/05/01", "nan"};

// Table name of Id(+) and k of letter in db, rows rows: an array takes 0 to most elements, a
// scalar one, each one of texts, "nan" a NaN set as a double; seed picks them. The rows made, by
// their Id.
std::map<int, const tavrile::clsRow*> FillArrays(
    queries::Archive& db, const char* name, char letter, int rows, unsigned seed,
    const std::vector<std::string>& texts = kAlikeTexts, int most = 3) {
    const std::string fields = std::string("Id(+),k(") + letter + ")";
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                   nullptr);
    std::mt19937 random(seed);
    std::map<int, const tavrile::clsRow*> made;
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = db.Table(name).NewLocalDataRow();
        const int count =
            tavrile::IsArrayLetter(letter) ? static_cast<int>(random() % (most + 1)) : 1;
        for (int e = 0; e < count; ++e) {
            const std::string& text = texts[random() % texts.size()];
            if (text == "nan")
                row->SetDoubleFieldByColumn(1, std::nan(""), e);
            else
                row->SetTextFieldByColumn(1, text.c_str(), e);
        }
        made[row->GetIntFieldByColumn(0, 0)] = row;
    }
    return made;
}

// A row's Id and its key's elements, "Id|e0,e1".
std::string ArrayLine(const tavrile::clsRow& row) {
    std::string line = std::string(row.GetTextFieldByColumn(0, 0).c_str()) + "|";
    const tavrile::clsField* key = row.GetFieldByColumn(1);
    for (int e = 0; key && e < key->GetCount(); ++e)
        line += std::string(e ? "," : "") + key->GetString(e).c_str();
    return line;
}

// The result's lines as ArrayLine writes each half, a missing half "-".
Strings JoinedArrayLines(const tavrile::clsRowSet& result) {
    Strings lines;
    for (int slot = 0; slot < result.GetRowsCount(); ++slot) {
        std::string halves[2];
        for (int half = 0; half < 2; ++half) {
            const int id = result.GetIntFieldByColumn(2 * half, slot, 0);
            std::string& text = halves[half];
            text = id ? std::to_string(id) + "|" : "-";
            const int key = 2 * half + 1;
            for (int e = 0; id && e < result.GetFieldArrayCount(key, slot); ++e)
                text +=
                    std::string(e ? "," : "") + result.GetTextFieldByColumn(key, slot, e).c_str();
        }
        lines.push_back(halves[0] + "|" + halves[1]);
    }
    return lines;
}

// The inner, left and right joins of db's A (rows x) and B (rows y) on k give the lines the
// nested loop pairs, each side in its key order.
void ExpectArrayJoinsAsANestedLoop(queries::Archive& db,
                                   const std::map<int, const tavrile::clsRow*>& x,
                                   const std::map<int, const tavrile::clsRow*>& y) {
    ASSERT_EQ(db.Run("select * from A order by k"), static_cast<int>(x.size()));
    const std::vector<const tavrile::clsRow*> left = Rows(*db.result, x);
    ASSERT_EQ(db.Run("select * from B order by k"), static_cast<int>(y.size()));
    const std::vector<const tavrile::clsRow*> right = Rows(*db.result, y);
    for (const char* type : {"inner", "left", "right"}) {
        const std::string statement = std::string("select * from A ") + type + " join B on A.k=B.k";
        SCOPED_TRACE(statement);
        const Strings expected =
            NestedLoop(type[0], left, ArrayLine, right, ArrayLine, KeysMeet({1}, {1}));
        ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
        EXPECT_EQ(JoinedArrayLines(*db.result), expected);
    }
}

}  // namespace

// Array keys, against arrays of their own letter or another and against scalars, join as the
// nested loop of the where comparison pairs them: element by element, a proper prefix apart,
// each element of a text read into the other side's type; a key holding a NaN meets nothing.
TEST(clsRowSetJoin, ArrayKeysJoinAsANestedLoop) {
    const char pairs[][2] = {{'l', 'l'}, {'l', 'L'}, {'L', 'l'}, {'l', 'i'}, {'f', 'l'}, {'l', 'f'},
                             {'F', 'f'}, {'f', 'F'}, {'t', 'l'}, {'l', 't'}, {'t', 'T'}, {'T', 't'},
                             {'t', 't'}, {'d', 'T'}, {'u', 'c'}, {'f', 'f'}, {'s', 'f'}};
    for (const auto& [a, b] : pairs)
        for (unsigned seed = 0; seed < 4; ++seed) {
            SCOPED_TRACE(std::string("A.k ") + a + ", B.k " + b + ", seed " + std::to_string(seed));
            queries::Archive db;
            ExpectArrayJoinsAsANestedLoop(db, FillArrays(db, "A", a, 30, seed),
                                          FillArrays(db, "B", b, 25, seed + 50));
        }
    // Integers that one double holds apart, signed zeros and texts read as no number, in
    // arrays of several elements against arrays of another letter.
    const std::vector<std::string> wide = {"18446744073709551615",
                                           "18446744073709551614",
                                           "9007199254740993",
                                           "9007199254740992",
                                           "-9223372036854775808",
                                           "-9223372036854775807",
                                           "-0",
                                           "0",
                                           "x"};
    const char widePairs[][2] = {{'u', 'f'}, {'f', 'u'}, {'l', 'u'}, {'u', 'l'},
                                 {'t', 'u'}, {'l', 'f'}, {'t', 'f'}};
    for (const auto& [a, b] : widePairs)
        for (unsigned seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE(std::string("wide: A.k ") + a + ", B.k " + b + ", seed " +
                         std::to_string(seed));
            queries::Archive db;
            ExpectArrayJoinsAsANestedLoop(db, FillArrays(db, "A", a, 40, seed, wide, 3),
                                          FillArrays(db, "B", b, 40, seed + 50, wide, 3));
        }
}

// Array keys of one letter on both sides merge by their order numbers and compare cell by cell
// only where those are equal but cut short: arrays around the numbers' 64 and 128 bits join as
// the nested loop pairs them. Texts equal but for letter case, of bytes from 0x80, sharing long
// prefixes (equal numbers), proper prefixes, empty arrays and texts; doubles of 34-bit codes,
// signed zeros, NaN.
TEST(clsRowSetJoin, ArrayKeysAroundTheirOrderNumbersJoinAsANestedLoop) {
    const struct {
        char letter;
        std::vector<std::string> texts;
        int most;
    } cases[] = {
        {'t',
         {"45", "12345", "1234", "AB", "ab", "Ab", "\xc3\xa9", "\xc3\x89", "\x80", "",
          "abcdefghijklmnopq", "ABCDEFGHIJKLMNOPr", "abcdefghijklmnop", "abcdefghijklmn"},
         3},
        {'f', {"0.5", "0.25", "-0", "0", "1", "1.0000000001", "2", "nan"}, 5},
        {'l', {"0"}, 18},  // 16 zeros fill the number: 16 and 17 of them differ
    };
    for (const auto& c : cases)
        for (unsigned seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE(std::string("letter ") + c.letter + ", seed " + std::to_string(seed));
            queries::Archive db;
            ExpectArrayJoinsAsANestedLoop(
                db, FillArrays(db, "A", c.letter, 60, seed, c.texts, c.most),
                FillArrays(db, "B", c.letter, 60, seed + 50, c.texts, c.most));
        }
}

// A merged set whose second table lacks a key column joins as the nested loop pairs its rows:
// a missing key cell meets no cell; with two keys, a row missing one meets nothing, and one key
// that both sides lack leaves the other to decide.
TEST(clsRowSetJoin, MissingKeyCellsJoinAsANestedLoop) {
    queries::Archive db;
    db.Table("A", "Id(L),k(L),j(l)", "Id,k", {"1,1", "2,2", "3,3", "4,2"});
    db.Table("M", "Id(L),k(L)", "Id,k", {"11,2", "12,3", "13,9"});
    db.Table("N", "Id(L)", "Id", {"21", "22"});
    db.Table("B", "Id(L),k(L),j(l)", "Id,k", {"31,2", "32,3", "33,2", "34,4"});
    for (const char* table : {"A", "B"}) {
        tavrile::clsRowSet& set = db.Table(table);
        for (int slot = 0; slot < set.GetRowsCount(); ++slot)
            set.SetIntFieldByColumn(2, slot % 2, slot, 0);
    }
    mixed::Merged all(db.archive);  // B's rows, by their Id
    ASSERT_EQ(all.Merge("B"), 4);
    std::map<int, const tavrile::clsRow*> b;
    for (const tavrile::clsRow* proxy : all.Rows())
        b[proxy->GetIntFieldByColumn(0, 0)] = proxy->GetKey();
    const LineOf id = [](const tavrile::clsRow& row) { return Line(row, 1); };
    for (const char* on : {"k", "k,j", "j,k"})
        for (const char type : {'i', 'l', 'r'}) {
            SCOPED_TRACE(std::string(on) + " " + type);
            mixed::Merged merged(db.archive);
            ASSERT_EQ(merged.Merge("A,M,N"), 9);
            ASSERT_TRUE(merged.Sort(on));  // as the join sorts it
            const std::string rightOn =
                on[1] ? std::string("B.") + on[0] + ",B." + on[2] : std::string("B.") + on;
            ASSERT_EQ(db.Run((std::string("select * from B order by ") + on).c_str()), 4);
            const std::vector<int> keys =
                on[1] ? std::vector<int>{on[0] == 'k' ? 1 : 2, on[0] == 'k' ? 2 : 1}
                      : std::vector<int>{1};
            const Strings expected =
                NestedLoop(type, merged.Rows(), id, Rows(*db.result, b), id, KeysMeet(keys, keys));
            const auto jType = type == 'i'   ? tavrile::clsRowSet::jInner
                               : type == 'l' ? tavrile::clsRowSet::jLeft
                                             : tavrile::clsRowSet::jRight;
            ASSERT_EQ(merged.Join(jType, "*", on, rightOn.c_str(), "B"),
                      static_cast<int>(expected.size()));
            Strings ids;  // each half's Id, a missing half "-"
            for (int slot = 0; slot < merged.GetRowsCount(); ++slot) {
                const auto half = [&](int column) {
                    const int value = merged.GetIntFieldByColumn(column, slot, 0);
                    return value ? std::to_string(value) : std::string("-");
                };
                ids.push_back(half(0) + "|" + half(3));
            }
            EXPECT_EQ(ids, expected);
        }
}

// Texts of 23 'A's and a 'Z' and tails, on both sides, lose no pair.
TEST(clsRowSetJoin, TextKeysSharingTheirFirst24BytesLoseNoPair) {
    const std::string p = std::string(23, 'A') + "Z";
    const auto quoted = [&p](const std::vector<std::string>& tails) {
        std::vector<std::string> values;
        for (const std::string& tail : tails) values.push_back("'" + p + tail + "'");
        return values;
    };
    queries::Archive db;
    db.Table("X", "Id(+),K(T)", "K", quoted({"", "zz", "", "a", "zz", ""}));
    db.Table("Y", "Id(+),K(T)", "K", quoted({"zz", "", "a", "", "b"}));
    EXPECT_EQ(db.Run("select * from X inner join Y on X.K=Y.K"), 9);
    EXPECT_EQ(db.Run("select * from X left join Y on X.K=Y.K"), 9);
    EXPECT_EQ(db.Run("select * from X right join Y on X.K=Y.K"), 10);
}

namespace {

// Table name of Id(+) and k of letter in db, row i's key from texts[i]: a scalar that text; an
// array [texts[i]], [texts[i], texts[i + 1]] or [texts[i + 1], texts[i]] as i % 3 says; a
// formula ('=') k = name.V & '' over V(T) holding the text. The rows made, by their Id.
std::map<int, const tavrile::clsRow*> FillTexts(queries::Archive& db, const char* name, char letter,
                                                const std::vector<std::string>& texts) {
    const std::string fields =
        letter == '=' ? std::string("Id(+),V(T)") : std::string("Id(+),k(") + letter + ")";
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                   nullptr);
    tavrile::clsRowSet& table = db.Table(name);
    std::map<int, const tavrile::clsRow*> made;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        const std::string& next = texts[(i + 1) % texts.size()];
        row->SetTextFieldByColumn(1, (i % 3 == 2 ? next : texts[i]).c_str(), 0);
        if (tavrile::IsArrayLetter(letter) && i % 3)
            row->SetTextFieldByColumn(1, (i % 3 == 1 ? next : texts[i]).c_str(), 1);
        made[row->GetIntFieldByColumn(0, 0)] = row;
    }
    if (letter == '=') {
        EXPECT_EQ(table.AddFormula("k", (std::string(name) + ".V & ''").c_str(), false), 2);
    }
    return made;
}

// The result's rows as their halves' Ids, "l|r" (Line(row, 1) of each half), the left half's
// in column 0 and the right half's in rightColumn; a missing half "-".
Strings JoinedIds(const tavrile::clsRowSet& result, int rightColumn) {
    Strings ids;
    for (int slot = 0; slot < result.GetRowsCount(); ++slot) {
        const auto half = [&](int column) {
            const int value = result.GetIntFieldByColumn(column, slot, 0);
            return value ? std::to_string(value) : std::string("-");
        };
        ids.push_back(half(0) + "|" + half(rightColumn));
    }
    return ids;
}

// rows in the stable order of their key cells in column, by the where's comparison of two
// columns (FieldCompare.h), from their Id order.
std::vector<const tavrile::clsRow*> SortedByKey(const std::map<int, const tavrile::clsRow*>& rows,
                                                int column) {
    std::vector<const tavrile::clsRow*> sorted;
    for (const auto& [id, row] : rows) sorted.push_back(row);
    std::stable_sort(sorted.begin(), sorted.end(), [column](const auto* a, const auto* b) {
        return tavrile::CompareAcross(*a->GetFieldByColumn(column), *b->GetFieldByColumn(column)) <
               0;
    });
    return sorted;
}

}  // namespace

// Text keys sharing prefixes of every length around the numbers that order them (a sort's
// 8-byte chunks up to 72 bytes, an array's 64 and 128 bits), equal and unequal after them, the
// right side's in other letter case and in reverse: scalar texts, text arrays, formulas of a
// text and mixed shapes join as the nested loop of the where comparison pairs them, each side
// sorted as the join sorts it. Scalar texts also with the texts of one prefix's length first,
// which then start every run of texts sharing it.
TEST(clsRowSetJoin, TextKeysSharingPrefixesOfEveryLengthJoinAsANestedLoop) {
    const std::vector<std::string> tails = {"", "0", "0!", "0A", "0zbzycxxczaax1a", "zz"};
    const char pairs[][2] = {{'T', 'T'}, {'t', 't'}, {'T', 't'}, {'t', 'T'},
                             {'=', 'T'}, {'T', '='}, {'=', '='}};
    for (const auto& [a, b] : pairs)
        for (const int lead : {0, 16, 24, 32, 72}) {
            if (lead && (a != 'T' || b != 'T')) continue;  // only the sort's runs start so
            SCOPED_TRACE(std::string("A.k ") + a + ", B.k " + b + ", led by " +
                         std::to_string(lead));
            std::vector<std::string> right = prefixes::Texts(tails, true);
            std::reverse(right.begin(), right.end());
            queries::Archive db;
            const auto x = FillTexts(db, "A", a, prefixes::Led(prefixes::Texts(tails), lead));
            const auto y = FillTexts(db, "B", b, prefixes::Led(right, lead));
            const int key = a == '=' ? 2 : 1;
            const int theirKey = b == '=' ? 2 : 1;
            const std::vector<const tavrile::clsRow*> left = SortedByKey(x, key);
            const std::vector<const tavrile::clsRow*> others = SortedByKey(y, theirKey);
            // The sorts the join relies on give these orders.
            ASSERT_EQ(db.Run("select * from A order by k"), static_cast<int>(x.size()));
            EXPECT_EQ(Rows(*db.result, x), left);
            ASSERT_EQ(db.Run("select * from B order by k"), static_cast<int>(y.size()));
            EXPECT_EQ(Rows(*db.result, y), others);
            const int columns = db.Table("A").GetFieldsCount();
            for (const char* type : {"inner", "left", "right"}) {
                const std::string statement =
                    std::string("select * from A ") + type + " join B on A.k=B.k";
                SCOPED_TRACE(statement);
                const LineOf id = [](const tavrile::clsRow& row) { return Line(row, 1); };
                const Strings expected =
                    NestedLoop(type[0], left, id, others, id, KeysMeet({key}, {theirKey}));
                ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
                EXPECT_EQ(JoinedIds(*db.result, columns), expected);
            }
        }
}

// A join's select list served every table it joins, each without its prefix, so that one naming
// the first table's columns gave no row (select A.Id from A left join B ... gave 0 rows, told
// "B: no field A.Id", while select * gave the rows); a key field the joined table lacks, a join
// word without left, right or inner and an order by or where that failed left the rows as they
// were, untold. A join's select list now names the columns of every table it joins, and each
// statement returns SQLite's rows; every part that does not read refuses the statement.
TEST(clsRowSetJoin, ASelectListNamesTheColumnsOfEveryTableJoined) {
    struct Sides {
        Strings a;  // k,a values of A's rows
        Strings b;  // k,b values of B's rows
    };
    const Sides sides[] = {
        {{"1,'a1'", "2,'a2'", "1,'a3'"}, {"3,'b1'", "1,'b2'", "1,'b3'"}},
        {{}, {"3,'b1'", "1,'b2'"}},  // no row on the left: a right join still has B's rows
        {{"1,'a1'"}, {}},
    };
    const char* const statements[] = {
        "select A.Id from A left join B on A.k=B.k",
        "select A.a,B.b from A inner join B on A.k=B.k",
        "select B.b,A.Id,B.Id from A right join B on A.k=B.k",
        "select a,B.k from A left join B on A.k=B.k where B.Id>0",
        "select B.b from A left join B on A.k=B.k where A.a<>'a2' order by A.Id,B.Id",
        "select A.Id,B.Id from A inner join B on A.k=B.k order by B.b desc,A.Id",
        "select b,a from A right join B on A.k=B.k order by B.Id,A.Id",
    };
    for (const Sides& s : sides) {
        queries::Archive db;
        queries::Sqlite sqlite;
        db.Table("A", "Id(+),k(L),a(T)", "k,a", s.a);
        db.Table("B", "Id(+),k(L),b(T)", "k,b", s.b);
        sqlite.Run("CREATE TABLE A(Id INTEGER PRIMARY KEY,k INTEGER,a TEXT COLLATE NOCASE)");
        sqlite.Run("CREATE TABLE B(Id INTEGER PRIMARY KEY,k INTEGER,b TEXT COLLATE NOCASE)");
        for (const std::string& values : s.a)
            sqlite.Run("INSERT INTO A(k,a) VALUES(" + values + ")");
        for (const std::string& values : s.b)
            sqlite.Run("INSERT INTO B(k,b) VALUES(" + values + ")");
        for (const char* statement : statements) {
            SCOPED_TRACE(statement);
            std::optional<Strings> expected = sqlite.Run(statement);
            ASSERT_TRUE(expected);
            ASSERT_EQ(db.Run(statement), static_cast<int>(expected->size()))
                << db.archive.GetLastError();
            Strings ours = Lines(*db.result);
            if (std::string(statement).find("order by") == std::string::npos) {
                std::sort(ours.begin(), ours.end());
                std::sort(expected->begin(), expected->end());
            }
            EXPECT_EQ(ours, *expected);
        }
    }
    // Every part is read before any row, and one that does not read refuses the statement.
    struct Refused {
        const char* statement;
        int result;
        const char* told;
    };
    const Refused refused[] = {
        {"select * from A join B on A.k=B.k", -1, "join where left, right or inner belongs"},
        {"select * from A left join B on A.k=B.Nope", -1, "no field B.Nope"},
        {"select * from A left join B on A.Nope=B.k", -1, "no field A.Nope before the join"},
        {"select * from A left join B on B.k=A.k", -1, "no field B.k before the join"},
        {"select * from A left join B on A.k=B.k and A.Id=B.Id", -1, "and: no key pair"},
        {"select * from A left join B on", -1, "join B on: no key pair"},
        {"select * from A left join B on A.k=", -1, "A.k=: no key pair"},
        {"select * from A left join Missing on A.k=Missing.k", -1, "Missing: no such table"},
        {"select A.x from A left join B on A.k=B.k", -1, "no field A.x"},
        {"select x from A left join B on A.k=B.k", -1, "no field x"},
        {"select * from A left join B on A.k=B.k where Nope=1", -1, "where Nope=1: no field Nope"},
        {"select * from A left join B on A.k=B.k order by Nope", -1,
         "order by Nope: no field Nope"},
        {"select * from A left join B on A.k=B.k order by k", -1, "order by k: no field k"},
        {"select * from A left join B A.k=B.k", -3, "join B: no on after the table"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.statement);
        queries::Archive db;
        db.Table("A", "Id(+),k(L),a(T)", "k,a", {"1,'a1'", "2,'a2'", "1,'a3'"});
        db.Table("B", "Id(+),k(L),b(T)", "k,b", {"1,'b2'"});
        db.archive.TellError("");
        EXPECT_EQ(db.Run(r.statement), r.result);
        const std::string told = db.archive.GetLastError().c_str();
        EXPECT_NE(told.find(r.told), std::string::npos) << told;
    }
}
