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
#include <random>
#include <string>
#include <vector>

#include "support/OnThreads.h"
#include "tavrile/helpers/MixedLetters.h"
#include "tavrile/helpers/Queries.h"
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
        row->SetTextFieldByColumn(11, ("t" + std::to_string(i)).c_str(), 0);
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

// The lines a join of type ('i', 'l' or 'r') gives as a nested loop over the sides in their
// sorted orders, pairing the rows whose keys compare equal as a where compares the two
// columns; each half as its side's line gives it, a missing half "-".
using LineOf = std::function<std::string(const tavrile::clsRow&)>;
Strings NestedLoop(char type, const std::vector<const tavrile::clsRow*>& left, int leftKey,
                   const LineOf& leftLine, const std::vector<const tavrile::clsRow*>& right,
                   int rightKey, const LineOf& rightLine) {
    const bool rightLeads = type == 'r';
    const auto& leading = rightLeads ? right : left;
    const auto& other = rightLeads ? left : right;
    Strings expected;
    for (const tavrile::clsRow* l : leading) {
        bool met = false;
        for (const tavrile::clsRow* o : other) {
            const tavrile::clsRow* x = rightLeads ? o : l;
            const tavrile::clsRow* y = rightLeads ? l : o;
            if (x->CompareFields(leftKey, y, rightKey) != 0) continue;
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
                const Strings expected = NestedLoop(type[0], left, x + 1, line, right, y + 1, line);
                ASSERT_EQ(db.Run(statement.c_str()), static_cast<int>(expected.size()));
                EXPECT_EQ(JoinedLines(*db.result, columns), expected);
            }
        }
}

// A merged set of tables whose keys differ in letter, joined with a table of a third letter:
// its rows in the order of its sort across letters, each paired as the where compares it.
TEST(clsRowSetJoin, AMergedSetOnTheLeftJoinsAsANestedLoop) {
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        const auto letter = [&] { return mixed::kLetters[random() % std::size(mixed::kLetters)]; };
        // The first round an int and a text table against a text one, then any letters.
        const char a = round ? letter() : 'L';
        const char b = round ? letter() : 'T';
        const char r = round ? letter() : 'T';
        SCOPED_TRACE(std::string("A ") + a + ", B " + b + ", R " + r);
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
                type, mixed::SortedInLetters(merged.Rows(), {{1, false}}, letters), 1,
                [&letters](const tavrile::clsRow& row) { return LineIn(row, letters); },
                mixed::SortedInLetters(right.Rows(), {{1, false}}, std::string("L") + r), 1,
                [](const tavrile::clsRow& row) { return Line(row, 2); });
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
