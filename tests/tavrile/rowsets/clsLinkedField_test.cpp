// Tests of lookup columns: value lists, lookups into other tables with conditions whose
// parameters come quoted from the row, merged items overriding the table's, and failures.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/helpers/Tables.h"

using dorvbase::clsString;
using tavrile::clsRowSet;

namespace {

std::string Cache(const clsRowSet& set, const char* field) {
    dorvbase::clsStrings out;
    set.GetLinkedFieldValues(field, out);
    std::string text;
    for (int i = 0; i < out.Count(); ++i)
        text += std::string(out.GetKeyAsString(i)) + "=" + std::string(out.GetString(i)) + ";";
    return text;
}

}  // namespace

TEST(clsLinkedField, ValueListTranslatesBothWays) {
    tables::Table table("Id(+),Flag(L=|'0':'No'|'1':'Yes'),Name(T)");
    clsRowSet& set = table.rowSet;
    set.BuildLinkedFields();  // a table reads its own definition
    EXPECT_EQ(Cache(set, "Flag"), "");  // not loaded yet
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("flag", "1")), "Yes");
    EXPECT_EQ(std::string(set.GetLinkedFieldKey("Flag", "yes")), "1");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "2")), "");
    EXPECT_EQ(Cache(set, "Flag"), "0=No;1=Yes;");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Name", "1")), "");
    EXPECT_EQ(set.ReloadLinkedField("Name", 0), 0);
    EXPECT_EQ(Cache(set, "Name"), "");
}

TEST(clsLinkedField, MergedItemsWinUntilEmptied) {
    tables::Table table("Id(+),Flag(L=|'0':'No'|'1':'Yes'),Name(T)");
    clsRowSet& set = table.rowSet;
    EXPECT_EQ(set.MergeLinkedFields("Flag=|'1':'On',Name=|'a':'b'|x|'c'"), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "1")), "On");
    EXPECT_EQ(set.ReloadLinkedField("Name", -3), 3);  // a piece without quotes: an empty pair
    EXPECT_EQ(Cache(set, "Name"), "a=b;=;c=;");
    EXPECT_EQ(set.MergeLinkedFields(""), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Flag", "1")), "Yes");
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("Name", "a")), "");
}

TEST(clsLinkedField, UnknownLookupTableStaysUnloaded) {
    tables::Table table("Id(+),IdCity(L=Nosuch.IdCity:Name)");
    clsRowSet& set = table.rowSet;
    set.BuildLinkedFields();
    EXPECT_EQ(set.ReloadLinkedField("IdCity", -2), 0);
    EXPECT_EQ(std::string(set.GetLinkedFieldValue("IdCity", "1")), "");
    EXPECT_EQ(Cache(set, "IdCity"), "");
}
