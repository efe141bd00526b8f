// Tests of lookup columns: value lists, lookups into other tables with conditions whose
// parameters come quoted from the row, merged items overriding the table's, and failures.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/helpers/Queries.h"
#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

// Joins a lookup column's loaded items as "key=value;" in the order GetLinkedFieldValues lists
// them, so a column with nothing loaded gives an empty string.
std::string Cache(const clsRowSet& set, const char* field) {
    dorvbase::clsStrings out;
    set.GetLinkedFieldValues(field, out);
    std::string text;
    for (int i = 0; i < out.Count(); ++i)
        text += std::string(out.GetKeyAsString(i)) + "=" + std::string(out.GetString(i)) + ";";
    return text;
}

}  // namespace

// A value list declared in the column's own definition: keys give descriptions and descriptions
// give keys, with names and descriptions matched in any letter case.
TEST(clsLinkedField, ValueListTranslatesBothWays) {
    tables::Table table("Id(+),Flag(L=|'0':'No'|'1':'Yes'),Name(T)");
    clsRowSet& set = table.rowSet;
    set.BuildLinkedFields();            // a table reads its own definition
    EXPECT_EQ(Cache(set, "Flag"), "");  // not loaded yet
    // The field named in lower case still finds Flag, and this first lookup loads the whole list,
    // so the cache then holds both pairs.
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("flag", "1")), "Yes");
    EXPECT_EQ(std::string(set.GetLinkedFieldKey("Flag", "yes")), "1");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "2")), "");
    EXPECT_EQ(Cache(set, "Flag"), "0=No;1=Yes;");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Name", "1")), "");
    // A plain text column has no lookup items, so reloading it counts 0 and loads nothing.
    EXPECT_EQ(set.ReloadLinkedField("Name", 0), 0);
    EXPECT_EQ(Cache(set, "Name"), "");
}

TEST(clsLinkedField, MergedItemsWinUntilEmptied) {
    tables::Table table("Id(+),Flag(L=|'0':'No'|'1':'Yes'),Name(T)");
    clsRowSet& set = table.rowSet;
    // Merged items replace the definition's list for Flag and give Name a list of its own.
    EXPECT_EQ(set.MergeLinkedFields("Flag=|'1':'On',Name=|'a':'b'|x|'c'"), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "1")), "On");
    EXPECT_EQ(set.ReloadLinkedField("Name", -3), 3);  // a piece without quotes: an empty pair
    EXPECT_EQ(Cache(set, "Name"), "a=b;=;c=;");
    // Merging an empty string drops every merged item: Flag falls back to its declared list and
    // Name has none again.
    EXPECT_EQ(set.MergeLinkedFields(""), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "1")), "Yes");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Name", "a")), "");
}

// A lookup into a table the archive lacks loads nothing, so every key translates to an empty
// string.
TEST(clsLinkedField, UnknownLookupTableStaysUnloaded) {
    tables::Table table("Id(+),IdCity(L=Nosuch.IdCity:Name)");
    clsRowSet& set = table.rowSet;
    set.BuildLinkedFields();
    EXPECT_EQ(set.ReloadLinkedField("IdCity", -2), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("IdCity", "1")), "");
    EXPECT_EQ(Cache(set, "IdCity"), "");
}

namespace {

// Cities of two regions, and people whose rows carry the lookup keys.
struct Lookups : queries::Archive {
    // Rome and Bari lie in region 1, Milan and Turin in region 2; the people's Region texts hold a
    // condition-like text, braces and a doubled quote, to test how row values are quoted.
    Lookups() {
        Table("Cities", "IdCity(+),Name(T),IdRegion(L),Region(T)", "Name,IdRegion,Region",
              {"'Rome',1,'South'", "'Milan',2,'North'", "'Bari',1,'N''orth'", "'Turin',2,'x'"});
        Table("People", "Id(+),IdCity(L),IdRegion(L),Region(T)", "IdCity,IdRegion,Region",
              {"1,1,'South'", "2,2,'0 or Region==0'", "3,0,'{1}'", "4,2,'N''orth'"});
    }

    // A select of every person, its handle open; the lookup items merged into the result.
    clsRowSet& People(const char* items) {
        // The handle stays open, because the returned set is the query's result.
        const int handle = archive.SqlQuery("select * from People", "", false);
        clsRowSet& people = *archive.GetRowSet(handle);
        people.MergeLinkedFields(items);
        return people;
    }
};

}  // namespace

TEST(clsLinkedField, LookupLoadsTheTableOrderedByDescription) {
    Lookups db;
    db.Table("People").SetLinkedFields("IdCity=Cities.IdCity:Name");
    const int handle = db.archive.SqlQuery("select * from People", "", false);
    clsRowSet& people = *db.archive.GetRowSet(handle);  // a select builds the lookups
    EXPECT_EQ(std::string(people.GetLinkedFieldValue("IdCity", "2")), "Milan");
    // Items are ordered by description: Bari, Milan, Rome, Turin give the keys 3, 2, 1, 4.
    EXPECT_EQ(Cache(people, "IdCity"), "3=Bari;2=Milan;1=Rome;4=Turin;");
    EXPECT_EQ(std::string(people.GetLinkedFieldKey("IdCity", "TURIN")), "4");
    EXPECT_EQ(db.archive.SqlClose(handle), 1);
}

TEST(clsLinkedField, ConditionTakesTheRowsValues) {
    Lookups db;
    clsRowSet& people = db.People("IdCity=Cities.IdCity?IdRegion=#IdRegion#:Name");
    // Row 1 has IdRegion 2, so only Milan and Turin match.
    EXPECT_EQ(people.ReloadLinkedField("IdCity", 1), 2);  // region 2
    EXPECT_EQ(Cache(people, "IdCity"), "2=Milan;4=Turin;");
    EXPECT_EQ(people.ReloadLinkedField("IdCity", -2), 4);  // IdRegion==0: every city
    EXPECT_EQ(people.ReloadLinkedField("IdCity", 2), 0);   // region 0
    people.SetCurrentRow(0);
    // The cursor's row 0 has IdRegion 1, which leaves Bari and Rome in name order.
    EXPECT_EQ(people.ReloadLinkedField("IdCity", clsRowSet::kCurrentRow), 2);
    EXPECT_EQ(Cache(people, "IdCity"), "3=Bari;1=Rome;");
    // A formula parameter.
    people.MergeLinkedFields("IdCity=Cities.IdCity?IdRegion=#@1+1#:Name");
    // For row 0 the parameter comes to 2, giving region 2's cities.
    EXPECT_EQ(people.ReloadLinkedField("IdCity", 0), 2);
    EXPECT_EQ(Cache(people, "IdCity"), "2=Milan;4=Turin;");
}

TEST(clsLinkedField, StoredKeysCannotWidenTheCondition) {
    Lookups db;
    // Bare and already-quoted parameters behave alike: the row's text is compared as one quoted
    // value.
    for (const char* items : {"IdCity=Cities.IdCity?Region=#Region#:Name",
                              "IdCity=Cities.IdCity?Region='#Region#':Name"}) {
        SCOPED_TRACE(items);
        clsRowSet& people = db.People(items);
        EXPECT_EQ(people.ReloadLinkedField("IdCity", 1), 0);  // 0 or Region==0
        EXPECT_EQ(people.ReloadLinkedField("IdCity", 2), 0);  // {1}
        // Only Bari's region is stored as N'orth, so the doubled quote matches exactly one city.
        EXPECT_EQ(people.ReloadLinkedField("IdCity", 3), 1);  // N'orth
        EXPECT_EQ(Cache(people, "IdCity"), "3=Bari;");
    }
}
