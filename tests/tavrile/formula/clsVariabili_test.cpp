// Tests of one variable scope: name order ignoring case, indices, replacement, listing, copying
// between scopes and the columns of a bound row set.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsVariabili.h"
#include "tavrile/rowsets/clsRowSet.h"

using dorvbase::clsString;
using tavrile::clsOperando;
using tavrile::clsVariabili;

namespace {

std::string Key(const clsVariabili& scope, int index) {
    return std::string(scope.GetKey(index));
}
std::string Value(const clsVariabili& scope, int index) {
    return std::string(scope.GetValue(index).c_str());
}

}  // namespace

TEST(clsVariabili, NamesAreKeptInOrderIgnoringCase) {
    clsVariabili scope;
    EXPECT_EQ(scope.AddVariable("beta", clsOperando("2")), 0);
    EXPECT_EQ(scope.AddVariable("Alpha", clsOperando("1")), 0);
    EXPECT_EQ(scope.AddVariable("gamma", clsOperando(3.0)), 2);
    EXPECT_EQ(scope.AddVariable("ALPHA", clsOperando("one")), 0);  // replaces
    ASSERT_EQ(scope.Count(), 3);
    EXPECT_EQ(Key(scope, 0), "Alpha");  // the spelling of the first definition
    EXPECT_EQ(Value(scope, 0), "one");
    EXPECT_EQ(Key(scope, 1), "beta");
    EXPECT_EQ(Key(scope, 2), "gamma");
    EXPECT_EQ(scope.GetValue(2).GetType(), clsOperando::kNumber);
    EXPECT_EQ(scope.Search("GAMMA", false), 2);
    EXPECT_EQ(scope.Search("delta", false), -1);
    EXPECT_EQ(scope.AddVariable("", clsOperando("empty name")), 0);  // callers filter
    EXPECT_EQ(scope.Search("", false), 0);
}

TEST(clsVariabili, BadIndicesGiveEmptyAnswers) {
    clsVariabili scope;
    scope.AddVariable("x", clsOperando(1.0));
    for (int index : {-1, 1, 99}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Key(scope, index), "");
        EXPECT_EQ(scope.GetValue(index).GetType(), clsOperando::kText);
        EXPECT_EQ(Value(scope, index), "");
    }
}

TEST(clsVariabili, ListingFiltersAndJoins) {
    clsVariabili scope;
    EXPECT_EQ(std::string(scope.GetVariables(",", "", true, true)), "");
    scope.AddVariable("Total", clsOperando(12.5));
    scope.AddVariable("subtotal", clsOperando("7"));
    scope.AddVariable("count", clsOperando(std::uint64_t{3}));
    EXPECT_EQ(std::string(scope.GetVariables(", ", "", false, true)), "count, subtotal, Total");
    EXPECT_EQ(std::string(scope.GetVariables(";", "TOTAL", true, false)), "subtotal=7;Total=12.5");
    EXPECT_EQ(std::string(scope.GetVariables(";", "TOTAL", false, true)), "count;subtotal;Total");
}

TEST(clsVariabili, AssignmentMergesAndClearUnbinds) {
    clsVariabili target;
    target.AddVariable("a", clsOperando("old"));
    target.AddVariable("mine", clsOperando("kept"));
    clsVariabili source;
    source.AddVariable("A", clsOperando("new"));
    source.AddVariable("b", clsOperando(2.0));
    target = source;
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(Value(target, target.Search("a", false)), "new");
    EXPECT_EQ(Value(target, target.Search("b", false)), "2");
    EXPECT_EQ(Value(target, target.Search("mine", false)), "kept");

    target.SetRow(4);
    EXPECT_EQ(target.GetRow(), 4);
    target.Clear();
    EXPECT_EQ(target.Count(), 0);
    EXPECT_EQ(target.GetRowSet(), nullptr);
    EXPECT_EQ(target.GetRow(), -1);
    EXPECT_TRUE(target.GetPrefix().IsEmpty());
}

// Each definition of a new name moved every later variable, so that defining a sheet's cells
// cost the square of their number. The variables now lie in blocks: names defined in any
// order, replaced and removed, over many blocks' worth and back to none, answer as a plain
// sorted map does, index for index.
TEST(clsVariabili, ManyVariablesAnswerAsASortedMap) {
    std::mt19937 random(8);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    clsVariabili scope;
    struct Entry {
        std::string name;  // as first defined
        std::string value;
    };
    std::map<std::string, Entry> model;  // by the name in lower case
    const auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    const auto check = [&] {
        ASSERT_EQ(scope.Count(), static_cast<int>(model.size()));
        int index = 0;
        for (const auto& [key, entry] : model) {
            ASSERT_EQ(Key(scope, index), entry.name);
            ASSERT_EQ(Value(scope, index), entry.value);
            ASSERT_EQ(scope.Search(key.c_str(), false), index);
            ++index;
        }
    };
    for (int step = 0; step < 12000; ++step) {
        // Names of 1 to 4 letters and digits in either case: a few thousand of them.
        std::string name;
        for (int n = 1 + pick(4); n > 0; --n) name += "abcdeFGHIJ0123456789"[pick(20)];
        const std::string key = lower(name);
        // Defining, mostly, for the first 8,000 steps; then removing, mostly, down to none.
        const bool removing = pick(10) < (step < 8000 ? 3 : 9);
        SCOPED_TRACE(name);
        if (removing) {
            ASSERT_EQ(scope.RemoveVariable(name.c_str()), model.erase(key) == 1);
        } else {
            const std::string value = std::to_string(step);
            const auto [at, added] = model.try_emplace(key, Entry{name, value});
            at->second.value = value;
            ASSERT_EQ(scope.AddVariable(name.c_str(), clsOperando(value.c_str())),
                      static_cast<int>(std::distance(model.begin(), at)));
            ASSERT_NE(scope.FindVariable(key.c_str()), nullptr);
        }
        if (step % 1000 == 0) check();
    }
    check();
    for (auto it = model.begin(); it != model.end();) {
        ASSERT_TRUE(scope.RemoveVariable(it->first.c_str()));
        it = model.erase(it);
    }
    check();
    EXPECT_EQ(scope.AddVariable("again", clsOperando("1")), 0);
}

TEST(clsVariabili, ABoundRowSetAnswersWithItsCurrentRow) {
    tavrile::clsArchivio archive;
    tavrile::clsRowSet table(&archive, nullptr);
    ASSERT_TRUE(table.SetTableInfo(tavrile::clsTableInfo("T", "A(L),B(T)", "", "", "")));
    table.NewLocalDataRow()->SetTextFieldByColumn(1, "first", 0);
    table.NewLocalDataRow()->SetTextFieldByColumn(1, "second", 0);

    clsVariabili scope;
    scope.AddVariable("own", clsOperando("1"));
    scope.SetRowSet(&table, 0);
    EXPECT_EQ(std::string(scope.GetPrefix()), "T.");
    EXPECT_EQ(scope.Count(), 3);
    EXPECT_EQ(scope.Search("T.B", false), 2);
    EXPECT_EQ(scope.Search("t.b", false), 2);
    EXPECT_EQ(scope.Search("T.C", false), -1);
    EXPECT_EQ(scope.Search("B", false), -1);
    EXPECT_EQ(Key(scope, 2), "B");
    EXPECT_EQ(Value(scope, 2), "second");  // the row set's current row, not the bound one
    table.SetCurrentRow(0);
    EXPECT_EQ(Value(scope, 2), "first");
    table.SetCurrentRow(-2);
    EXPECT_EQ(Value(scope, 2), "");
    EXPECT_EQ(std::string(scope.GetVariables(",", "", false, true)), "own,A,B");

    // The parser reads them as variables.
    tavrile::clsUser& user = *archive.GetCurrentUser();
    table.SetCurrentRow(1);
    user.ImpostaRowSetVariabili(&table, 1);
    EXPECT_EQ(std::string(user.RisolviStringa("t.b", false, false)), "second");
}
