// Tests of sorting by order texts: directions, the blank that makes a direction ascending, a
// missing column, empty slots, sorting a view by its own columns, and many random rows of every
// key type sorted as a stable sort by the row order sorts them, in a table and in a query.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/DebugCheckTest.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/helpers/MixedLetters.h"
#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/SharedPrefixes.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"
#include "tavrile/rowsets/clsWorkMemory.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

// Rows (Id, Name): (1 b), (2 a), (3 b), (4 c), (5 a); deleting destroys at once.
struct Names : tables::Table {
    Names() : tables::Table("Id(+),Name(T)") {
        tavrile::clsTableInfo info;
        rowSet.GetTableInfo(info);
        info.deleteRowsAtOnce = true;
        rowSet.SetTableInfo(info);
        for (const char* name : {"b", "a", "b", "c", "a"}) {
            rows.push_back(rowSet.NewLocalDataRow());
            rows.back()->SetTextFieldByColumn(1, name, 0);
        }
    }

    std::vector<tavrile::clsRow*> rows;
};

// The slots as "Id Name" texts; "-" for an empty slot.
std::vector<std::string> Slots(const clsRowSet& set) {
    std::vector<std::string> out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot) {
        const int id = set.GetIntFieldByColumn(0, slot, 0);
        out.push_back(id ? std::to_string(id) + " " +
                               std::string(set.GetTextFieldByColumn(1, slot, 0))
                         : "-");
    }
    return out;
}

// The names alone, for orders that leave equal names in no particular order.
std::string NameOrder(const clsRowSet& set) {
    std::string out;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot)
        out += std::string(set.GetTextFieldByColumn(1, slot, 0));
    return out;
}

}  // namespace

TEST(clsRowSetSort, OrderTexts) {
    struct Case {
        const char* order;
        std::vector<std::string> slots;  // empty: compare the names only
        const char* names;
    };
    const Case cases[] = {
        {"Name desc,Id", {"4 c", "1 b", "3 b", "2 a", "5 a"}, "cbbaa"},
        {"name DESC,ID", {"4 c", "1 b", "3 b", "2 a", "5 a"}, "cbbaa"},
        {"Name,Id desc", {"5 a", "2 a", "3 b", "1 b", "4 c"}, "aabbc"},
        {"Name desc,,Id", {"4 c", "1 b", "3 b", "2 a", "5 a"}, "cbbaa"},  // an empty item
        {"Name  desc", {}, "aabbc"},  // the direction text starts with a blank: ascending
        {"Name descending", {}, "aabbc"},
        {"Id desc", {"5 a", "4 c", "3 b", "2 a", "1 b"}, "acbab"},
        {"", {"1 b", "2 a", "3 b", "4 c", "5 a"}, "babca"},  // nothing to order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Names names;
        names.rowSet.SetCurrentRow(3);
        EXPECT_TRUE(names.rowSet.Sort(c.order));
        EXPECT_EQ(names.rowSet.GetCurrentRow(), 0);
        EXPECT_EQ(NameOrder(names.rowSet), c.names);
        if (!c.slots.empty()) {
            EXPECT_EQ(Slots(names.rowSet), c.slots);
        }
    }
}

TEST(clsRowSetSort, MissingColumnLeavesTheRowsAndTheCursor) {
    Names names;
    clsRowSet& set = names.rowSet;
    set.SetCurrentRow(2);
    EXPECT_FALSE(set.Sort("Name,Missing desc"));
    EXPECT_EQ(Slots(set), (std::vector<std::string>{"1 b", "2 a", "3 b", "4 c", "5 a"}));
    EXPECT_EQ(set.GetCurrentRow(), 2);
    EXPECT_EQ(set.GetSortKeys().Count(), 1);  // the keys collected before it stay
    EXPECT_FALSE(set.Sort("'Name,Id'"));      // a quoted "," does not split the name
}

TEST(clsRowSetSort, EmptySlotsGoFirstAscendingAndLastDescending) {
    Names names;
    clsRowSet& set = names.rowSet;
    set.DeleteRow(1);
    set.DeleteRow(3);
    ASSERT_EQ(set.GetRowsCount(), 5);
    EXPECT_TRUE(set.Sort("Name"));
    EXPECT_EQ(Slots(set)[0], "-");
    EXPECT_EQ(Slots(set)[1], "-");
    EXPECT_EQ(NameOrder(set), "abb");
    EXPECT_TRUE(set.Sort("Name desc,Id"));
    EXPECT_EQ(Slots(set), (std::vector<std::string>{"1 b", "3 b", "5 a", "-", "-"}));
    EXPECT_EQ(set.First(), 0);

    // The row order itself: an empty slot against a row under the first key's direction.
    const tavrile::clsRow* row = set.NewLocalDataRow();
    EXPECT_GT(tavrile::TestRows(nullptr, row), 0);  // descending: the empty slot last
    EXPECT_LT(tavrile::TestRows(row, nullptr), 0);
    EXPECT_EQ(set.Test(row, row), 0);
    EXPECT_TRUE(set.Sort("Id"));
    EXPECT_LT(tavrile::TestRows(nullptr, row), 0);
}

TEST(clsRowSetSort, ViewSortsItsProxiesByItsOwnColumns) {
    Names names;
    tables::View view(names.rowSet, {1, 0}, "Name(T),Id(L)");
    for (tavrile::clsRow* row : names.rows) view.AddReference(row);
    EXPECT_TRUE(view.Sort("Name desc,Id desc"));
    std::string ids;
    for (int slot = 0; slot < view.GetRowsCount(); ++slot)
        ids += std::to_string(view.GetIntFieldByColumn(1, slot, 0));
    EXPECT_EQ(ids, "43152");
    EXPECT_EQ(Slots(names.rowSet)[0], "1 b");  // the table keeps its order
    EXPECT_FALSE(view.Sort("Id,Missing"));
}

// The sort takes a row's keys from its row set: a row made for another row set is refused,
// so no sort reads that row set once it is gone.
TEST(clsRowSetSort, RowOfAnotherRowSetIsRefusedAndOutlivesNoSort) {
    Names names;
    clsRowSet& set = names.rowSet;
    {
        clsRowSet other(&names.archive, nullptr);
        other.SetTableInfo(set.TableInfo());
        const auto stranger = std::make_unique<tavrile::clsRowData>(&other, true);
        stranger->SetTextFieldByColumn(1, "0", 0);
        EXPECT_EQ(set.AddDataRow(stranger.get()), -1);  // still the caller's
    }
    EXPECT_EQ(set.GetRowsCount(), 5);
    EXPECT_TRUE(set.Sort("Name desc"));
    EXPECT_EQ(NameOrder(set), "cbbaa");
}

// Text keys are ordered first by their folded 8-byte prefixes: the order must stay the texts'
// own, for shared and short prefixes, letter case, blanks, bytes above 127 and NUL bytes.
TEST(clsRowSetSort, TextPrefixesKeepTheTextOrder) {
    const std::string texts[] = {"abcdefghZ",
                                 "ABCDEFGHa",
                                 "abcdefgh",
                                 "abc",
                                 "Abd",
                                 "",
                                 "b",
                                 std::string("ab\0z", 4),
                                 std::string("ab\0a", 4),
                                 "ab c",
                                 "\xC3\xA9t\xC3\xA9",
                                 "Zz",
                                 "zZ",
                                 "abcdefg"};
    tables::Table t("Id(L),Name(T)");
    for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
        tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(0, i, 0);
        row->SetTextFieldByColumn(1, clsString(texts[i].data(), static_cast<int>(texts[i].size())),
                                  0);
    }
    ASSERT_TRUE(t.rowSet.Sort("Name,Id"));
    for (int r = 1; r < t.rowSet.GetRowsCount(); ++r) {
        const clsString a = t.rowSet.GetTextFieldByColumn(1, r - 1, 0);
        const clsString b = t.rowSet.GetTextFieldByColumn(1, r, 0);
        SCOPED_TRACE(r);
        EXPECT_LE(a.Confronta(b), 0);
        if (a.Confronta(b) == 0) {
            EXPECT_LT(t.rowSet.GetIntFieldByColumn(0, r - 1, 0),
                      t.rowSet.GetIntFieldByColumn(0, r, 0));
        }
    }
}

// Every byte but 0 at each place of a text's first two 8-byte chunks, at its end or before more
// bytes, among bytes that agree: the sort's chunks fold letter case and order bytes as the text
// order does (the bytes around 'A', 'Z', 'a' and 'z', from 0x80 unfolded).
TEST(clsRowSetSort, EveryByteAtEachPlaceOfAChunkSortsAsTheTextOrder) {
    tables::Table t("Id(L),T(T)");
    std::vector<const tavrile::clsRow*> rows;
    for (const int place : {0, 3, 7, 8, 15})
        for (const int length : {place + 1, 16})
            for (int byte = 255; byte > 0; --byte) {
                std::string text(static_cast<std::size_t>(length), 'm');
                text[static_cast<std::size_t>(place)] = static_cast<char>(byte);
                tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
                row->SetIntFieldByColumn(0, static_cast<int>(rows.size()), 0);
                row->SetTextFieldByColumn(1, text.c_str(), 0);
                rows.push_back(row);
            }
    for (const char* order : {"T", "T desc"}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(t.rowSet.Sort("Id"));
        ASSERT_TRUE(t.rowSet.Sort(order));
        std::vector<int> ids;
        for (int slot = 0; slot < t.rowSet.GetRowsCount(); ++slot)
            ids.push_back(t.rowSet.GetIntFieldByColumn(0, slot, 0));
        std::vector<const tavrile::clsRow*> sorted = rows;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto* a, const auto* b) { return tavrile::TestRows(a, b) < 0; });
        std::vector<int> expected;
        for (const tavrile::clsRow* row : sorted)
            expected.push_back(row->GetIntFieldByColumn(0, 0));
        EXPECT_EQ(ids, expected);
    }
}

// The first key is ranked by a number made from its value (int, unsigned 64-bit, double, text
// prefix), then by the other keys within runs of equal numbers. The slots must come out as a
// stable sort by the row order (TestRows) puts them: many equal values (runs long and short),
// extremes, signed zeros, shared text prefixes, both directions, in a table and in a view.
TEST(clsRowSetSort, NumberedKeysSortAsTheRowOrder) {
    constexpr int kRows = 400;
    const int ints[] = {INT_MIN, -3, -1, 0, 0, 1, 2, INT_MAX};
    const std::uint64_t bigs[] = {0, 1, 1ull << 63, UINT64_MAX, 77};
    const double reals[] = {-1.5,  -0.0,   0.0, 2.25, -std::numeric_limits<double>::infinity(),
                            1e300, -1e-300};
    const char* names[] = {"abcdefghX", "abcdefghy", "ABCDEFGH", "abcdefgh", "",
                           "b",         "B",         "zz top",   "abcdefghX"};
    tables::Table t("Id(L),Int(L),Big(U),Real(F),Name(T)");
    std::vector<const tavrile::clsRow*> rows;
    for (int i = 0; i < kRows; ++i) {
        tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
        const unsigned h = static_cast<unsigned>(i) * 2654435761u >> 7;
        row->SetIntFieldByColumn(0, i, 0);
        row->SetIntFieldByColumn(1, ints[h % std::size(ints)], 0);
        row->SetU64FieldByColumn(2, bigs[h / 8 % std::size(bigs)], 0);
        row->SetDoubleFieldByColumn(3, reals[h / 64 % std::size(reals)], 0);
        row->SetTextFieldByColumn(4, names[h / 512 % std::size(names)], 0);
        rows.push_back(row);
    }
    const char* orders[] = {"Int",           "Int desc",          "Big,Id desc", "Big desc",
                            "Real",          "Real desc,Name",    "Name",        "Name desc,Int",
                            "Int,Name desc", "Name,Real desc,Big"};
    // The ids of a row set's slots, and of rows stably sorted by its keys.
    const auto ids = [](const clsRowSet& set, int idColumn) {
        std::vector<int> out;
        for (int slot = 0; slot < set.GetRowsCount(); ++slot)
            out.push_back(set.GetIntFieldByColumn(idColumn, slot, 0));
        return out;
    };
    const auto expected = [](std::vector<const tavrile::clsRow*> sorted, int idColumn) {
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto* a, const auto* b) { return tavrile::TestRows(a, b) < 0; });
        std::vector<int> out;
        for (const tavrile::clsRow* row : sorted)
            out.push_back(row->GetIntFieldByColumn(idColumn, 0));
        return out;
    };
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(t.rowSet.Sort("Id"));
        ASSERT_TRUE(t.rowSet.Sort(order));
        EXPECT_EQ(ids(t.rowSet, 0), expected(rows, 0));

        // The same through proxies, the view's columns in another order.
        tables::View view(t.rowSet, {4, 3, 2, 1, 0}, "Name(T),Real(F),Big(U),Int(L),Id(L)");
        ASSERT_TRUE(t.rowSet.Sort("Id"));
        std::vector<const tavrile::clsRow*> proxies;
        for (int slot = 0; slot < kRows; ++slot) {
            ASSERT_GE(view.AddReference(const_cast<tavrile::clsRow*>(rows[slot])), 0);
            proxies.push_back(view.Row(slot));
        }
        ASSERT_TRUE(view.Sort(order));
        EXPECT_EQ(ids(view, 4), expected(proxies, 4));
    }
}

// A first key without a number for some row (a NUL among a text's first bytes) sorts every row
// by the row order alone; no row is lost. A NaN comes before every number.
TEST(clsRowSetSort, KeysWithoutNumbersSortByTheRowOrder) {
    tables::Table t("Id(L),Real(F),Name(T)");
    const double reals[] = {2, std::numeric_limits<double>::quiet_NaN(), -1, 2, 0};
    const std::string names[] = {"b", std::string("a\0c", 3), "a", "", "b"};
    for (int i = 0; i < 5; ++i) {
        tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(0, i, 0);
        row->SetDoubleFieldByColumn(1, reals[i], 0);
        row->SetTextFieldByColumn(2, clsString(names[i].data(), static_cast<int>(names[i].size())),
                                  0);
    }
    ASSERT_TRUE(t.rowSet.Sort("Name desc,Id"));
    std::string order;
    for (int slot = 0; slot < 5; ++slot)
        order += std::to_string(t.rowSet.GetIntFieldByColumn(0, slot, 0));
    EXPECT_EQ(order, "04123");
    const auto ids = [&t] {
        std::string out;
        for (int slot = 0; slot < 5; ++slot)
            out += std::to_string(t.rowSet.GetIntFieldByColumn(0, slot, 0));
        return out;
    };
    ASSERT_TRUE(t.rowSet.Sort("Real,Id"));
    EXPECT_EQ(ids(), "12403");
    ASSERT_TRUE(t.rowSet.Sort("Real desc,Id"));
    EXPECT_EQ(ids(), "03421");
}

namespace {

// Rows of every scalar key type with few values each (long runs of equal keys), extremes,
// shared and long text prefixes, letter case, NaNs in a column of their own, and Shuffle, a
// distinct number per row whose order is a shuffle of the insertion order.
constexpr const char* kEveryType =
    "Id(L),Shuffle(L),L(L),I(I),H(H),B(B),U(U),F(F),N(F),S(S),C(C),D(D),T(T)";

// The rows made, in insertion order.
std::vector<const tavrile::clsRow*> FillEveryType(tavrile::clsRowSet& table, int rows) {
    const int ints[] = {INT_MIN, -7, -1, 0, 1, 7, INT_MAX};
    const int shorts[] = {-32768, -5, 0, 5, 32767};
    const char chars[] = {'a', 'B', 'z', '0', ' ', 'b'};
    const std::uint64_t bigs[] = {0, 1, 1ull << 63, UINT64_MAX, 77};
    const double reals[] = {-1.5,  -0.0,   0.0, 2.25, -std::numeric_limits<double>::infinity(),
                            1e300, -1e-300};
    const double withNaN[] = {1, std::numeric_limits<double>::quiet_NaN(), -2, 1};
    const float floats[] = {-0.5f, 0.0f, 3.75f, 1e30f};
    const double amounts[] = {-2.5, 0, 1.25, 1e6};
    const char* texts[] = {
        "",          "a",      "A", "abcdefgh",          "ABCDEFGHx", "abcdefghy",
        "abcdefghY", "zz top", "b", "\xC3\xA9t\xC3\xA9", "ab c",      "abcdefghijklmnop"};
    std::mt19937 random(55);
    std::vector<int> shuffle(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) shuffle[static_cast<std::size_t>(i)] = i;
    std::shuffle(shuffle.begin(), shuffle.end(), random);
    std::vector<const tavrile::clsRow*> made;
    const auto pick = [&random](const auto& values) {
        return values[random() % std::size(values)];
    };
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        row->SetIntFieldByColumn(0, i, 0);
        row->SetIntFieldByColumn(1, shuffle[static_cast<std::size_t>(i)], 0);
        row->SetIntFieldByColumn(2, pick(ints), 0);
        row->SetIntFieldByColumn(3, pick(shorts), 0);
        row->SetCharFieldByColumn(4, pick(chars), 0);
        row->SetBoolFieldByColumn(5, random() % 2 == 0, 0);
        row->SetU64FieldByColumn(6, pick(bigs), 0);
        row->SetDoubleFieldByColumn(7, pick(reals), 0);
        row->SetDoubleFieldByColumn(8, pick(withNaN), 0);
        row->SetDoubleFieldByColumn(9, pick(floats), 0);
        row->SetCurrFieldByColumn(10, dorvbase::clsCurrency(pick(amounts), 2), 0);
        dorvbase::clsDateTime day;
        day.SetFromDays(739000 + static_cast<int>(random() % 4));
        row->SetDateFieldByColumn(11, day, 0);
        row->SetTextFieldByColumn(12, pick(texts), 0);
        made.push_back(row);
    }
    return made;
}

const char* const kEveryTypeOrders[] = {
    "L",      "L desc",   "I",           "I desc",   "H",        "H desc",    "B",
    "B desc", "U",        "U desc",      "F",        "F desc",   "N",         "N desc",
    "S",      "S desc",   "C",           "C desc",   "D",        "D desc",    "T",
    "T desc", "T,F desc", "D desc,T,Id", "U,L desc", "T desc,C", "B,H,I desc"};

// The ids of the slots' rows, column 0.
std::vector<int> Ids(const clsRowSet& set) {
    std::vector<int> ids;
    for (int slot = 0; slot < set.GetRowsCount(); ++slot)
        ids.push_back(set.GetIntFieldByColumn(0, slot, 0));
    return ids;
}

// The ids of rows stably sorted by the row order of their row set's current keys.
std::vector<int> StablySorted(std::vector<const tavrile::clsRow*> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto* a, const auto* b) { return tavrile::TestRows(a, b) < 0; });
    std::vector<int> ids;
    for (const tavrile::clsRow* row : rows) ids.push_back(row->GetIntFieldByColumn(0, 0));
    return ids;
}

// A view of table (columns map, of fields) holding proxies of rows, in that order, sorted by
// order: its rows come in the stable order of the row order.
void ExpectViewSortsStably(clsRowSet& table, const std::vector<const tavrile::clsRow*>& rows,
                           const std::vector<int>& map, const char* fields, const char* order) {
    tables::View view(table, map, fields);
    std::vector<const tavrile::clsRow*> proxies;
    for (const tavrile::clsRow* row : rows) {
        const int slot = view.AddReference(const_cast<tavrile::clsRow*>(row));
        ASSERT_GE(slot, 0);
        proxies.push_back(view.Row(slot));
    }
    ASSERT_TRUE(view.Sort(order));
    EXPECT_EQ(Ids(view), StablySorted(proxies));
}

}  // namespace

TEST(clsRowSetSort, RandomRowsOfEveryKeyTypeSortAsAStableSort) {
    tables::Table t(kEveryType);
    // The rows in the order of Shuffle, where each sort starts.
    std::vector<const tavrile::clsRow*> shuffled = FillEveryType(t.rowSet, 6000);
    std::sort(shuffled.begin(), shuffled.end(), [](const auto* a, const auto* b) {
        return a->GetIntFieldByColumn(1, 0) < b->GetIntFieldByColumn(1, 0);
    });
    for (const char* order : kEveryTypeOrders) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(t.rowSet.Sort("Shuffle"));
        ASSERT_TRUE(t.rowSet.Sort(order));
        EXPECT_EQ(Ids(t.rowSet), StablySorted(shuffled));
    }
}

namespace {

// Texts longer than their 8-byte prefix go on by their next 8 bytes where the prefixes agree:
// the order must stay the texts' own (letter case folded, bytes above 127, a proper prefix
// first, a NUL after the first 8 bytes, texts agreeing past 72 bytes) in runs short and long,
// with ties to the next key, in both directions, in a table and through proxies.
TEST(clsRowSetSort, LongTextsSharingTheirPrefixesSortAsAStableSort) {
    const std::string heads[] = {"abcdefgh", "ABCDEFGH", "01/05/19",
                                 "abcdefgh" + std::string(80, 'q')};
    const std::string tails[] = {"",          "i",         "I",         "ijklmnop",
                                 "IJKLMNOP",  "ijklmnopq", "ijklmnoP7", "ijklmnop\xC3\xA9",
                                 "ijklmnop~", "17",        "18",        "ijklmnopqrstuvwxyz"};
    tables::Table t("Id(L),Shuffle(L),T(T),N(L)");
    std::mt19937 random(91);
    constexpr int kRows = 3000;
    std::vector<int> shuffle(kRows);
    for (int i = 0; i < kRows; ++i) shuffle[static_cast<std::size_t>(i)] = i;
    std::shuffle(shuffle.begin(), shuffle.end(), random);
    std::vector<const tavrile::clsRow*> rows;
    for (int i = 0; i < kRows; ++i) {
        std::string text = heads[random() % std::size(heads)] + tails[random() % std::size(tails)];
        // Texts with a NUL past their prefix, in runs of their own.
        if (random() % 8 == 0) text = std::string("nul head ijk\0", 13) + tails[random() % 3];
        tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(0, i, 0);
        row->SetIntFieldByColumn(1, shuffle[static_cast<std::size_t>(i)], 0);
        row->SetTextFieldByColumn(2, clsString(text.data(), static_cast<int>(text.size())), 0);
        row->SetIntFieldByColumn(3, static_cast<int>(random() % 3), 0);
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return a->GetIntFieldByColumn(1, 0) < b->GetIntFieldByColumn(1, 0);
    });
    for (const char* order : {"T", "T desc", "T,N desc", "T desc,N", "T,Id desc"}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(t.rowSet.Sort("Shuffle"));
        ASSERT_TRUE(t.rowSet.Sort(order));
        EXPECT_EQ(Ids(t.rowSet), StablySorted(rows));

        // The same through proxies.
        ExpectViewSortsStably(t.rowSet, rows, {0, 1, 2, 3}, "Id(L),Shuffle(L),T(T),N(L)", order);
    }
}

// Array columns of every element type, 0 to 4 elements each from few values (long runs of equal
// prefixes), extremes, doubles apart in their last bit, NaNs, texts of shared prefixes and of
// every length, empty dates; and a formula column.
constexpr const char* kEveryArray =
    "Id(L),Shuffle(L),l(l),i(i),h(h),b(b),u(u),f(f),s(s),c(c),d(d),t(t)";

// The rows made, in insertion order; Fm = T.Id % 7 & '' (a text) is added after.
std::vector<const tavrile::clsRow*> FillEveryArray(tavrile::clsRowSet& table, int rows) {
    const int ints[] = {INT_MIN, -70000, -1, 0, 1, 100000, INT_MAX};
    const int shorts[] = {-32768, -5, 0, 5, 32767};
    const char chars[] = {'a', 'B', '\x80', '\xFF', '0', 'b'};
    const std::uint64_t bigs[] = {0, 1, 96, 1ull << 63, UINT64_MAX};
    const double reals[] = {-1.5,
                            -0.0,
                            1.0,
                            1.0000000000000002,
                            1e300,
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    const double floats[] = {-0.5, 0.0, 3.75, 1e30, std::numeric_limits<double>::quiet_NaN()};
    const double amounts[] = {-2.5, 0, 1.25, 1e6, -1e12};
    const char* texts[] = {"",          "a",  "A", "abcdefgh", "ABCDEFGHx",
                           "abcdefghy", "ab", "b", "Zz",       "\xC3\xA9t\xC3\xA9"};
    std::mt19937 random(77);
    std::vector<int> shuffle(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) shuffle[static_cast<std::size_t>(i)] = i;
    std::shuffle(shuffle.begin(), shuffle.end(), random);
    const auto pick = [&random](const auto& values) {
        return values[random() % std::size(values)];
    };
    std::vector<const tavrile::clsRow*> made;
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        row->SetIntFieldByColumn(0, i, 0);
        row->SetIntFieldByColumn(1, shuffle[static_cast<std::size_t>(i)], 0);
        for (int column = 2; column < 12; ++column) {
            const int count = static_cast<int>(random() % 5);
            for (int e = 0; e < count; ++e) switch (column) {
                    case 2:
                        row->SetIntFieldByColumn(column, pick(ints), e);
                        break;
                    case 3:
                        row->SetIntFieldByColumn(column, pick(shorts), e);
                        break;
                    case 4:
                        row->SetCharFieldByColumn(column, pick(chars), e);
                        break;
                    case 5:
                        row->SetBoolFieldByColumn(column, random() % 2 == 0, e);
                        break;
                    case 6:
                        row->SetU64FieldByColumn(column, pick(bigs), e);
                        break;
                    case 7:
                        row->SetDoubleFieldByColumn(column, pick(reals), e);
                        break;
                    case 8:
                        row->SetDoubleFieldByColumn(column, pick(floats), e);
                        break;
                    case 9:
                        row->SetCurrFieldByColumn(column, dorvbase::clsCurrency(pick(amounts), 2),
                                                  e);
                        break;
                    case 10: {
                        dorvbase::clsDateTime day;  // empty one time in five
                        if (random() % 5) day.SetFromDays(739000 + static_cast<int>(random() % 3));
                        if (random() % 2) day.SetHour(static_cast<int>(random() % 24));
                        row->SetDateFieldByColumn(column, day, e);
                        break;
                    }
                    default:
                        row->SetTextFieldByColumn(column, pick(texts), e);
                        break;
                }
        }
        made.push_back(row);
    }
    return made;
}

}  // namespace

// A sort ranks texts by every byte, whatever part of them its numbers hold: texts of 23 'a's
// and a tail keep no insertion order.
TEST(clsRowSetSort, TextsSharingTheirFirst24BytesSortByEveryByte) {
    queries::Archive db;
    const std::string a(23, 'a');
    db.Table("T", "Id(+),K(T)", "K",
             {"'" + a + "0'", "'" + a + "0zbzycxxczaax1a'", "'" + a + "0\"'", "'" + a + "0A'",
              "'" + a + "0!'"});
    const std::vector<std::string> sorted = {a + "0", a + "0!", a + "0\"", a + "0A",
                                             a + "0zbzycxxczaax1a"};
    ASSERT_EQ(db.Run("select * from T order by K"), 5);
    EXPECT_EQ(queries::Column(*db.result, "K"), sorted);
    ASSERT_TRUE(db.Table("T").Sort("K"));
    EXPECT_EQ(queries::Column(db.Table("T"), "K"), sorted);
}

// Texts sharing prefixes of every length around the numbers the sort ranks them by (8-byte
// chunks up to 72 bytes, an array's 64 bits), equal and unequal after them, in letter case
// too: a scalar text, a text array and a formula of a text sort as the row order does, in both
// directions, alone and with a second key, in a table, through proxies and in a merged set.
// The rows start in the texts' order, in reverse, or led by the texts of one prefix's length
// alone, which then start every run of texts sharing that prefix.
TEST(clsRowSetSort, TextsSharingPrefixesOfEveryLengthSortByEveryByte) {
    std::vector<std::string> texts = prefixes::Texts();
    const std::vector<std::string> mixed = prefixes::Texts(prefixes::kTails, true);
    texts.insert(texts.end(), mixed.begin(), mixed.end());
    const int n = static_cast<int>(texts.size());
    queries::Archive db;
    for (const char* name : {"T", "U"})
        db.archive.CreateFromTableInfo(
            tavrile::clsTableInfo(name, "Id(L),Start(L),N(L),K(T),A(t)", "", "", ""), nullptr);
    clsRowSet& t = db.Table("T");
    clsRowSet& u = db.Table("U");
    std::vector<const tavrile::clsRow*> rows;
    for (int i = 0; i < 2 * n; ++i) {
        tavrile::clsRow* row = (i < n ? t : u).NewLocalDataRow();
        const std::string& text = texts[static_cast<std::size_t>(i % n)];
        const std::string& next = texts[static_cast<std::size_t>((i + 1) % n)];
        row->SetIntFieldByColumn(0, i, 0);
        row->SetIntFieldByColumn(2, i % 3, 0);
        row->SetTextFieldByColumn(3, text.c_str(), 0);
        // Arrays of one text, of two, or of the next text and this one.
        row->SetTextFieldByColumn(4, (i % 3 == 2 ? next : text).c_str(), 0);
        if (i % 3) row->SetTextFieldByColumn(4, (i % 3 == 1 ? next : text).c_str(), 1);
        if (i < n) rows.push_back(row);
    }
    ASSERT_GE(t.AddFormula("F", "T.K & ''", false), 0);
    // The leading prefix lengths: none (the texts' order), -1 (the reverse), one of each width.
    for (const int lead : {0, -1, 16, 24, 32, 64, 72}) {
        SCOPED_TRACE("led by " + std::to_string(lead));
        // Start: the texts' order, its reverse, or the texts of the leading length first (the
        // tables are in Id order here).
        for (clsRowSet* table : {&t, &u})
            for (int i = 0; i < n; ++i) {
                const bool leads = prefixes::Leads(texts[static_cast<std::size_t>(i)], lead);
                table->SetIntFieldByColumn(1, leads ? i - n : lead < 0 ? n - i : i, i, 0);
            }
        std::vector<const tavrile::clsRow*> start = rows;
        std::stable_sort(start.begin(), start.end(), [](const auto* a, const auto* b) {
            return a->GetIntFieldByColumn(1, 0) < b->GetIntFieldByColumn(1, 0);
        });
        std::vector<const char*> orders = {"K", "K desc", "K,N desc", "K desc,N"};
        if (lead <= 24) orders.insert(orders.end(), {"A", "A desc", "A,N", "F", "F desc,N"});
        for (const char* order : orders) {
            SCOPED_TRACE(order);
            ASSERT_TRUE(t.Sort("Start"));
            ASSERT_TRUE(t.Sort(order));
            EXPECT_EQ(Ids(t), StablySorted(start));
            if (order[0] != 'K') continue;
            // Through proxies, and in a merged set of U and T (U's rows first).
            ASSERT_TRUE(t.Sort("Start"));
            ASSERT_TRUE(u.Sort("Start"));
            ExpectViewSortsStably(t, start, {0, 1, 2, 3}, "Id(L),Start(L),N(L),K(T)", order);
            mixed::Merged merged(db.archive);
            ASSERT_EQ(merged.Merge("U,T"), 2 * n);
            const std::vector<const tavrile::clsRow*> before = merged.Rows();
            ASSERT_TRUE(merged.Sort(order));
            EXPECT_EQ(Ids(merged), StablySorted(before));
        }
        ASSERT_TRUE(t.Sort("Id"));
        ASSERT_TRUE(u.Sort("Id"));
    }
}

// The first key of an array (or a formula) is ranked by a number made from its elements (its
// value), then by the row order where the numbers are equal: the slots come out as a stable sort
// by the row order puts them.
TEST(clsRowSetSort, RandomArraysAndFormulasSortAsAStableSort) {
    for (const int rows : {2000, 300}) {
        tables::Table t(kEveryArray);
        std::vector<const tavrile::clsRow*> shuffled = FillEveryArray(t.rowSet, rows);
        std::sort(shuffled.begin(), shuffled.end(), [](const auto* a, const auto* b) {
            return a->GetIntFieldByColumn(1, 0) < b->GetIntFieldByColumn(1, 0);
        });
        std::vector<const char*> orders = {
            "l", "l desc", "i",      "h", "h desc", "b", "u",      "u desc",   "f",        "f desc",
            "s", "c",      "c desc", "d", "d desc", "t", "t desc", "t,l desc", "f,Id desc"};
        if (rows == 300) {  // a formula computes its value at each comparison of the model
            ASSERT_GE(t.rowSet.AddFormula("Fm", "FMOD(T.Id,7) & ''", false), 0);
            orders = {"Fm", "Fm desc", "Fm,d"};
        }
        for (const char* order : orders) {
            SCOPED_TRACE(order);
            ASSERT_TRUE(t.rowSet.Sort("Shuffle"));
            ASSERT_TRUE(t.rowSet.Sort(order));
            EXPECT_EQ(Ids(t.rowSet), StablySorted(shuffled));
        }
    }
}

// A sort by a number formula column ranked its values' texts: N = T.F*1 over 7, 1000, 16, 2.5,
// -1, 0, -0, 1e3 and 100 came out as -0, -1, 0, 100, 1000, 1000, 16, 2.5, 7, while N<16 and a
// join on N go by value. A formula's value ranks in its own kind: a NaN first, then numbers by
// value, then texts.
TEST(clsRowSetSort, AFormulaColumnSortsByItsValueInItsOwnKind) {
    queries::Archive db;
    db.Table("T", "Id(+),F(F)", "F", {"7", "1000", "16", "2.5", "-1", "0", "-0", "1e3", "100"});
    clsRowSet& t = db.Table("T");
    ASSERT_EQ(t.AddFormula("N", "T.F*1", false), 2);
    ASSERT_EQ(t.AddFormula("M", "IF(T.F>50,'x'&T.F,T.F)", false), 3);
    using Ids = std::vector<std::string>;
    const Ids up = {"5", "6", "7", "4", "1", "3", "9", "2", "8"};
    const Ids down = {"2", "8", "9", "3", "1", "4", "6", "7", "5"};
    struct Case {
        const char* order;
        Ids ids;
    };
    const Case cases[] = {{"N", up}, {"N desc", down}, {"M", up}, {"M desc", down}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_TRUE(t.Sort("Id"));
        ASSERT_TRUE(t.Sort(c.order));
        EXPECT_EQ(queries::Column(t, "Id"), c.ids);
        ASSERT_TRUE(t.Sort("Id"));
        ASSERT_EQ(db.Run((std::string("select Id,N,M from T order by ") + c.order).c_str()), 9);
        EXPECT_EQ(queries::Column(*db.result, "Id"), c.ids);
    }
    EXPECT_EQ(db.Run("select Id from T where N<16"), 5);
    // A NaN ranks first, before every number and text.
    ASSERT_TRUE(t.Sort("Id"));
    t.SetDoubleFieldByColumn(1, std::numeric_limits<double>::quiet_NaN(), 8, -1);
    ASSERT_TRUE(t.Sort("N"));
    EXPECT_EQ(queries::Column(t, "Id")[0], "9");
    ASSERT_TRUE(t.Sort("N desc"));
    EXPECT_EQ(queries::Column(t, "Id")[8], "9");
}

// A sort by a formula column computes each row's formula once, ties included, and gives the
// values it held back when it ends: 72 bytes a row stayed with the parser after a sort of a
// million rows. The formula counts its computations in an option.
TEST(clsRowSetSort, AFormulaKeyComputesOncePerRowAndKeepsNothing) {
    constexpr int kRows = 300;
    queries::Archive db;
    db.Table("T", "Id(+),L(L)", "L", {});
    clsRowSet& t = db.Table("T");
    for (int i = 0; i < kRows; ++i) t.NewLocalDataRow()->SetIntFieldByColumn(1, i % 7, 0);
    ASSERT_EQ(t.AddFormula("Fx", "T.L+0*FSETOPT('n',FGETOPT('n')+1)", false), 2);
    tavrile::clsUser& user = *db.archive.GetCurrentUser();
    struct Case {
        const char* order;
        int computed;  // rows whose formula the sort reads: every row, or none where no key ties
    };
    const Case cases[] = {{"Fx", kRows}, {"Fx desc,Id", kRows}, {"L,Fx desc", kRows}, {"Id,Fx", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        ASSERT_TRUE(t.Sort("Id"));
        user.SetOption("n", "0");
        ASSERT_TRUE(t.Sort(c.order));
        EXPECT_EQ(std::string(user.GetOption("n").c_str()), std::to_string(c.computed));
        EXPECT_EQ(user.HeldRoom(), 0u);
        user.SetOption("n", "0");
        ASSERT_EQ(db.Run((std::string("select * from T order by ") + c.order).c_str()), kRows);
        EXPECT_EQ(std::string(user.GetOption("n").c_str()), std::to_string(c.computed));
        EXPECT_EQ(user.HeldRoom(), 0u);
    }
    // Sorted by value, each tie by Id.
    ASSERT_TRUE(t.Sort("Fx desc,Id"));
    const std::vector<std::string> ids = queries::Column(t, "Id");
    EXPECT_EQ(ids.front(), "7");
    EXPECT_EQ(ids[1], "14");
    EXPECT_EQ(ids.back(), std::to_string(kRows - kRows % 7 + 1));
}

TEST(clsRowSetSort, QueryOrderByOfRandomRowsIsTheTablesStableOrderFiltered) {
    queries::Archive db;
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo("T", kEveryType, "", "", ""), nullptr);
    clsRowSet& table = db.Table("T");
    FillEveryType(table, 6000);
    for (const char* order : kEveryTypeOrders) {
        SCOPED_TRACE(order);
        // The query's rows come in the table's slot order, then are sorted.
        ASSERT_TRUE(table.Sort("Shuffle"));
        const std::string statement = std::string("select * from T where L>-7 order by ") + order;
        ASSERT_GT(db.Run(statement.c_str()), 0);
        const std::vector<int> got = Ids(*db.result);
        // The table's own stable order, filtered as the where clause filters.
        ASSERT_TRUE(table.Sort(order));
        std::vector<int> expected;
        for (int slot = 0; slot < table.GetRowsCount(); ++slot)
            if (table.GetIntFieldByColumn(2, slot, 0) > -7)
                expected.push_back(table.GetIntFieldByColumn(0, slot, 0));
        EXPECT_EQ(got, expected);
    }
}

// A large sorted query takes its slots and its sort keys from work memory; run again, it takes
// the same blocks back instead of new pages, and gives them back when closed.
TEST(clsRowSetSort, ALargeQueryRunAgainReusesItsWorkMemory) {
    queries::Archive db;
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo("T", "Id(+),k(L)", "", "", ""), nullptr);
    clsRowSet& table = db.Table("T");
    constexpr int kRows = 200000;  // slots past the work memory's large blocks
    for (int i = 0; i < kRows; ++i)
        table.NewLocalDataRow()->SetIntFieldByColumn(1, (i * 7919) % 1000, 0);
    tavrile::clsWorkMemory::ReleaseCached();
    const auto run = [&] {
        const int handle = db.archive.SqlQuery("select * from T order by k", "", false);
        const clsRowSet* result = db.archive.GetRowSet(handle);
        EXPECT_EQ(result ? result->GetRowsCount() : 0, kRows);
        const std::size_t whileOpen = tavrile::clsWorkMemory::CachedBytes();  // the keys' block
        db.archive.SqlClose(handle);
        return whileOpen;
    };
    const std::size_t keys = run();
    EXPECT_GE(keys, 2 * 12 * static_cast<std::size_t>(kRows));
    const std::size_t both = tavrile::clsWorkMemory::CachedBytes();
    EXPECT_GE(both, keys + 8 * static_cast<std::size_t>(kRows));  // and the slots' block
    EXPECT_EQ(run(), keys);
    EXPECT_EQ(tavrile::clsWorkMemory::CachedBytes(), both);
}

// Random tables of two key columns of random letters, the same in each table, merged and sorted
// by one or two keys, against the model order in the merged set's letters.
TEST(clsRowSetSort, MergedSetsOfRandomLettersSortAsTheModel) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        queries::Archive db;
        std::string names;
        const char k1 = mixed::kLetters[random() % std::size(mixed::kLetters)];
        const char k2 = mixed::kLetters[random() % std::size(mixed::kLetters)];
        for (int t = 0; t < 3; ++t) {
            const char* name[] = {"A", "B", "C"};
            mixed::Fill(db, name[t], std::string("Id(+),k1(") + k1 + "),k2(" + k2 + ")",
                        static_cast<int>(random() % 40), static_cast<unsigned>(random()));
            names += std::string(t ? "," : "") + name[t];
        }
        mixed::Merged merged(db.archive);
        ASSERT_GE(merged.Merge(names.c_str()), 0);
        const std::string letters = merged.GetFieldTypes().c_str();
        SCOPED_TRACE("round " + std::to_string(round) + ", letters of A " + letters);
        for (const auto& [order, keys] :
             {std::pair<const char*, std::vector<mixed::Key>>{"k1", {{1, false}}},
              {"k2 desc", {{2, true}}},
              {"k1,k2 desc", {{1, false}, {2, true}}},
              {"k2,k1", {{2, false}, {1, false}}}}) {
            SCOPED_TRACE(order);
            // From the merged order each time, so that the model starts where the sort does.
            ASSERT_GE(merged.Merge(names.c_str()), 0);
            const std::vector<const tavrile::clsRow*> expected =
                mixed::SortedInLetters(merged.Rows(), keys, letters);
            ASSERT_TRUE(merged.Sort(order));
            const std::vector<const tavrile::clsRow*> sorted = merged.Rows();
            const auto texts = [](const std::vector<const tavrile::clsRow*>& list) {
                std::vector<std::string> out;
                for (const tavrile::clsRow* row : list)
                    out.push_back(std::string(row->GetTextFieldByColumn(0, 0)) + "|" +
                                  row->GetTextFieldByColumn(1, 0).c_str() + "|" +
                                  row->GetTextFieldByColumn(2, 0).c_str());
                return out;
            };
            EXPECT_EQ(texts(sorted), texts(expected));
        }
    }
}

// A NaN keeps one place in a sort, before every other value, whatever the letter of the column
// it is read in (a merged set's row of a table of doubles or floats): the other rows keep the
// order they have without it, wherever it stood.
TEST(clsRowSetSort, ANaNComesFirstAndMovesNoOtherRow) {
    struct Case {
        const char* letters;  // the first table's key letter, the second's
        std::vector<const char*> first, second;
        std::vector<std::string> sorted;  // the keys in order, without the NaN
    };
    const Case cases[] = {
        {"FF", {"5", "2030", "800000"}, {"2100"}, {"5", "2030", "2100", "800000"}},
        {"SS", {"5", "2030", "800000"}, {"2100"}, {"5", "2030", "2100", "800000"}},
        {"FF", {"0.5"}, {"-1", "2030", "5"}, {"-1", "0.5", "5", "2030"}},
        {"ff", {"7", "0", "-3"}, {"2.5"}, {"-3", "0", "2.5", "7"}},
    };
    const auto keys = [](const clsRowSet& set) {
        std::vector<std::string> out;
        for (int slot = 0; slot < set.GetRowsCount(); ++slot)
            out.push_back(set.GetTextFieldByColumn(1, slot, 0).c_str());
        return out;
    };
    for (const Case& c : cases) {
        // The NaN goes into the table of doubles or floats, at each place in turn.
        const int nanTable = c.letters[0] == 'F' || c.letters[0] == 'S' ? 0 : 1;
        const std::vector<const char*>& withNaN = nanTable ? c.second : c.first;
        for (std::size_t at = 0; at <= withNaN.size(); ++at) {
            SCOPED_TRACE(std::string(c.letters) + ", the NaN at " + std::to_string(at));
            queries::Archive db;
            const char* names[] = {"A", "B"};
            for (int t = 0; t < 2; ++t) {
                const std::string fields = std::string("Id(+),K(") + c.letters[t] + ")";
                db.archive.CreateFromTableInfo(
                    tavrile::clsTableInfo(names[t], fields.c_str(), "", "", ""), nullptr);
                const std::vector<const char*>& texts = t ? c.second : c.first;
                for (std::size_t i = 0; i <= texts.size(); ++i) {
                    if (t == nanTable && i == at)
                        db.Table(names[t]).NewLocalDataRow()->SetDoubleFieldByColumn(
                            1, std::numeric_limits<double>::quiet_NaN(), 0);
                    if (i < texts.size())
                        db.Table(names[t]).NewLocalDataRow()->SetTextFieldByColumn(1, texts[i], 0);
                }
            }
            mixed::Merged merged(db.archive);
            ASSERT_EQ(merged.Merge("A,B"), static_cast<int>(c.sorted.size()) + 1);
            std::vector<std::string> expected = c.sorted;
            expected.insert(expected.begin(), "nan");  // the NaN's text
            ASSERT_TRUE(merged.Sort("K"));
            EXPECT_EQ(keys(merged), expected);
            ASSERT_TRUE(merged.Sort("K desc"));
            std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(keys(merged), expected);
        }
    }
}

// In arrays of doubles or floats a NaN element comes before every other element too, so that a
// row holding one moves no other row, whatever order the rows come in.
TEST(clsRowSetSort, ANaNElementComesFirstInArraysOfDoublesOrFloats) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Named arrays, in their sorted order.
    const std::vector<std::pair<const char*, std::vector<double>>> sorted = {
        {"empty", {}},   {"nan", {nan}},           {"0", {0}},
        {"1", {1}},      {"1 nan", {1, nan}},      {"1 2", {1, 2}},
        {"1 3", {1, 3}}, {"2 nan 0", {2, nan, 0}}, {"2 nan 1", {2, nan, 1}}};
    std::mt19937 random(3);
    for (const char* fields : {"Name(T),k(f)", "Name(T),k(s)"})
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(fields) + ", round " + std::to_string(round));
            std::vector<std::size_t> order(sorted.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::shuffle(order.begin(), order.end(), random);
            tables::Table t(fields);
            for (const std::size_t i : order) {
                tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
                row->SetTextFieldByColumn(0, sorted[i].first, 0);
                for (std::size_t e = 0; e < sorted[i].second.size(); ++e)
                    row->SetDoubleFieldByColumn(1, sorted[i].second[e], static_cast<int>(e));
            }
            std::vector<std::string> expected;
            for (const auto& named : sorted) expected.push_back(named.first);
            for (const char* key : {"k", "k desc"}) {
                ASSERT_TRUE(t.rowSet.Sort(key));
                std::vector<std::string> names;
                for (int slot = 0; slot < t.rowSet.GetRowsCount(); ++slot)
                    names.push_back(t.rowSet.GetTextFieldByColumn(0, slot, 0).c_str());
                EXPECT_EQ(names, expected) << key;
                std::reverse(expected.begin(), expected.end());
            }
        }
}

using clsRowSetSortDeathTest = DebugCheckTest;

// A data row whose cell is not of its column's letter (put in by hand) stops the sort, which
// reads the cells of the rows it orders by their letters.
TEST_F(clsRowSetSortDeathTest, ACellOfAnotherLetterStops) {
    tables::Table t("Id(L),k(F)");
    t.rowSet.NewLocalDataRow()->SetDoubleFieldByColumn(1, 2, 0);
    tavrile::clsRow* row = t.rowSet.NewLocalDataRow();
    row->SetDoubleFieldByColumn(1, 1, 0);
    static_assert(sizeof(tavrile::clsTField<double>) == sizeof(tavrile::clsTField<std::uint64_t>));
    EXPECT_DEATH(
        {
            tavrile::clsField* cell = row->GetFieldByColumn(1);
            cell->~clsField();
            new (cell) tavrile::clsTField<std::uint64_t>;
            EXPECT_TRUE(t.rowSet.Sort("k"));
        },
        "CellsMatchLetters");
}
