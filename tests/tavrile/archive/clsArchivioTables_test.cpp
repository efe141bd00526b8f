// Tests of renaming and removing tables: the index entries follow a rename, a removed table
// leaves no name behind in any index, and its id joins the deleted objects; the main index stays
// sorted through making, renaming and removing many tables, so the listing is the sorted one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;
using tavrile::clsUser;

namespace {

int Create(clsArchivio& archive, const char* name, clsArchivio* owner = nullptr) {
    return archive.CreateFromTableInfo(tavrile::clsTableInfo(name, "Id(+),Name(T)", "", "", ""),
                                       owner);
}

std::vector<std::string> Listing(const clsArchivio& archive) {
    dorvbase::clsStrings list;
    archive.ListTables(list, -1, false, false);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.emplace_back(list.GetString(i));
    return names;
}

// The listing as it is, then after SortTables sorts the indexes: a sorted index lists alike.
void ExpectSortedListing(clsArchivio& archive) {
    const std::vector<std::string> listed = Listing(archive);
    archive.SortTables();
    EXPECT_EQ(listed, Listing(archive));
}

std::string Numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

}  // namespace

TEST(clsArchivioTables, RenameTableReKeysTheIndexThatHeldIt) {
    clsArchivio archive;
    archive.ClearArchive();
    EXPECT_FALSE(archive.RenameTable("Nosuch", "Other"));
    EXPECT_TRUE(archive.IsModified());  // also when nothing was renamed

    ASSERT_EQ(Create(archive, "Clients"), 1);
    ASSERT_EQ(Create(archive, "Orders"), 1);
    clsRowSet* clients = archive.GetRowSet("Clients");
    clsRowSet* orders = archive.GetRowSet("Orders");
    EXPECT_FALSE(archive.RenameTable("Clients", "orders"));  // taken
    EXPECT_EQ(archive.GetRowSet("Clients"), clients);
    EXPECT_EQ(archive.GetRowSet("Orders"), orders);
    EXPECT_EQ(std::string(clients->GetTableName()), "Clients");

    EXPECT_TRUE(archive.RenameTable("CLI\rENTS", "Customers"));
    EXPECT_EQ(archive.GetRowSet("Clients"), nullptr);
    EXPECT_EQ(archive.GetRowSet("customers"), clients);
    EXPECT_EQ(std::string(clients->GetTableName()), "Customers");
    EXPECT_EQ(archive.GetRowSet("Orders"), orders);
}

TEST(clsArchivioTables, RemoveTableOfNoTableOnlyMarksModified) {
    clsArchivio archive;
    archive.Initialize();
    ASSERT_FALSE(archive.IsModified());
    EXPECT_EQ(archive.RemoveTable("Nosuch", false), 1);
    EXPECT_TRUE(archive.IsModified());
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);
    EXPECT_NE(archive.GetRowSet(0), nullptr);  // the unlisted system tables stay
}

// Under ASan: a name left in any index would reach the deleted row set.
TEST(clsArchivioTables, RemovedTableLeavesNoEntryInAnyIndex) {
    clsArchivio archive;
    clsArchivio owner;
    tavrile::clsTableInfo info("T", "Id(+),Name(T)", "", "", "");
    info.deleteRowsAtOnce = true;
    ASSERT_EQ(archive.CreateFromTableInfo(info, &owner), 1);
    clsRowSet* table = archive.GetRowSet("T");
    archive.GetCurrentUser()->GetRowSetIndex().Add(clsString("Mine"), table, true);
    ASSERT_EQ(owner.GetRowSet("T"), table);

    EXPECT_EQ(archive.RemoveTable("Mine", true), 1);  // the current user's entry finds it
    EXPECT_EQ(archive.GetRowSet("T"), nullptr);
    EXPECT_EQ(archive.GetRowSet("Mine"), nullptr);
    EXPECT_EQ(owner.GetRowSet("T"), nullptr);
    EXPECT_EQ(archive.GetRowSet(clsArchivio::kSystemTableCount), nullptr);
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 0);  // its rows went at once
    dorvbase::clsStrings list;
    EXPECT_EQ(archive.ListTables(list, -1, false, false), clsArchivio::kSystemTableCount);
}

TEST(clsArchivioTables, RemovedTableKeepingDeletedRowsIsRecorded) {
    clsArchivio archive;
    ASSERT_EQ(Create(archive, "A"), 1);
    ASSERT_EQ(Create(archive, "B"), 1);
    const unsigned int a = archive.GetRowSet("A")->GetIdObj();
    clsRowSet* b = archive.GetRowSet("B");
    EXPECT_EQ(archive.RemoveTable("A", false), 1);
    ASSERT_EQ(archive.GetDeletedObjects().Next(), 1);
    EXPECT_EQ(*archive.GetDeletedObjects().GetAt(0), a);
    // A's slot stays empty below B's, so B keeps its handle.
    const int first = clsArchivio::kSystemTableCount;
    EXPECT_EQ(archive.GetRowSet(first), nullptr);
    EXPECT_EQ(archive.GetRowSet(first + 1), b);
    EXPECT_EQ(archive.RemoveTable("A", true), 1);  // gone: nothing more
    EXPECT_EQ(archive.GetDeletedObjects().Next(), 1);
}

TEST(clsArchivioTables, NewTablesJoinTheMainIndexesInOrderWhateverTheOwner) {
    clsArchivio archive;
    clsArchivio other;
    const clsUser::RowSetIndex& index = archive.GetMainUser()->GetRowSetIndex();
    const clsUser::RowSetIndex& otherIndex = other.GetMainUser()->GetRowSetIndex();
    ASSERT_NE(other.GetRowSet("ZSYSVARS"), nullptr);  // the lookup sorted its index
    struct Case {
        const char* name;
        clsArchivio* owner;
    };
    const Case cases[] = {{"mmm", nullptr},  {"Bbb", &archive}, {"zzz", &other},
                          {"Aaa", &archive}, {"ppp", &other},   {"ccc", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Create(archive, c.name, c.owner), 1);
        EXPECT_TRUE(index.IsSorted());
        EXPECT_TRUE(otherIndex.IsSorted());
    }
    EXPECT_EQ(other.GetRowSet("ZZZ"), archive.GetRowSet("zzz"));
    EXPECT_EQ(other.GetRowSet("PPP"), archive.GetRowSet("ppp"));
    EXPECT_EQ(Create(archive, "AAA", &archive), 0);  // taken, in any case
    ExpectSortedListing(archive);
    ExpectSortedListing(other);
}

TEST(clsArchivioTables, RenamedTablesKeepTheIndexSorted) {
    clsArchivio archive;
    for (const char* name : {"Clients", "Orders", "Items"}) ASSERT_EQ(Create(archive, name), 1);
    const clsUser::RowSetIndex& index = archive.GetMainUser()->GetRowSetIndex();
    clsRowSet* clients = archive.GetRowSet("clients");
    ASSERT_TRUE(archive.RenameTable("Clients", "Zzz"));
    EXPECT_TRUE(index.IsSorted());
    EXPECT_EQ(Listing(archive).back(), "Zzz");
    ASSERT_TRUE(archive.RenameTable("zzz", "Accounts"));
    EXPECT_TRUE(index.IsSorted());
    EXPECT_EQ(Listing(archive).front(), "Accounts");
    EXPECT_EQ(archive.GetRowSet("ACCOUNTS"), clients);
    ExpectSortedListing(archive);
}

// Thousands of tables made in a shuffled order, some removed, renamed or made again: every
// live name is found in any case, no removed one, and the listing stays the sorted one.
TEST(clsArchivioTables, ManyTablesAreFoundThroughCreatesRemovesAndRenames) {
    constexpr int kTables = 3000;
    clsArchivio archive;
    clsArchivio owner;
    std::vector<std::string> live(kTables);
    for (int k = 0; k < kTables; ++k) {
        const int i = (k * 1009) % kTables;
        live[i] = Numbered("Table", i);
        ASSERT_EQ(Create(archive, live[i].c_str(), i % 7 == 0 ? &owner : nullptr), 1);
    }
    std::vector<std::string> gone;
    for (int i = 0; i < kTables; i += 3) {
        ASSERT_EQ(archive.RemoveTable(clsString(live[i].c_str()).LCase(), false), 1);
        gone.push_back(live[i]);
        live[i] = Numbered("Again", i);  // a new table under another name
        ASSERT_EQ(Create(archive, live[i].c_str()), 1);
    }
    for (int i = 1; i < kTables; i += 5) {
        const std::string renamed = Numbered("Renamed", i);
        ASSERT_TRUE(archive.RenameTable(clsString(live[i].c_str()).UCase(), renamed.c_str()));
        gone.push_back(live[i]);
        live[i] = renamed;
    }
    ASSERT_EQ(Create(archive, "Table0"), 1);  // a removed name made again
    live.push_back("Table0");
    std::erase(gone, "Table0");

    for (const std::string& name : live) {
        SCOPED_TRACE(name);
        const clsRowSet* table = archive.GetRowSet(name.c_str());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(std::string(table->GetTableName()), name);
        EXPECT_EQ(archive.GetRowSet(clsString(name.c_str()).UCase()), table);
        EXPECT_EQ(archive.GetRowSet(clsString(name.c_str()).LCase()), table);
    }
    for (const std::string& name : gone) EXPECT_EQ(archive.GetRowSet(name.c_str()), nullptr);
    // The owner lists its tables until they are removed.
    for (int i = 0; i < kTables; i += 7) {
        const std::string made = Numbered("Table", i);
        if (i % 3 == 0) {
            EXPECT_EQ(owner.GetRowSet(made.c_str()), nullptr);
        } else if (i % 5 != 1) {
            EXPECT_EQ(owner.GetRowSet(made.c_str()), archive.GetRowSet(made.c_str()));
        }
    }
    EXPECT_EQ(Listing(archive).size(), live.size() + clsArchivio::kSystemTableCount);
    ExpectSortedListing(archive);
}

// Every table keeps its handle until it is removed, whatever was removed before it; handles
// freed at the end of the table are used again and removed again from the right slot.
TEST(clsArchivioTables, RemovedTablesEmptyTheirOwnHandles) {
    constexpr int kTables = 60;
    clsArchivio archive;
    std::vector<std::string> names;
    for (int i = 0; i < kTables; ++i) {
        names.push_back(Numbered("T", i));
        ASSERT_EQ(Create(archive, names.back().c_str()), 1);
    }
    const auto handleOf = [&archive](const std::string& name) {
        const clsRowSet* table = archive.GetRowSet(name.c_str());
        for (int handle = 0; table && handle < 1000; ++handle)
            if (archive.GetRowSet(handle) == table) return handle;
        return -1;
    };
    for (int k = 0; k < kTables; k += 2) {
        const std::string& name = names[static_cast<std::size_t>((k * 7) % kTables)];
        const int handle = handleOf(name);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(archive.RemoveTable(name.c_str(), false), 1);
        EXPECT_EQ(archive.GetRowSet(handle), nullptr);
        // Made again: at the end of the table, perhaps in the slot just freed.
        const std::string again = name + "b";
        ASSERT_EQ(Create(archive, again.c_str()), 1);
        const int newHandle = handleOf(again);
        ASSERT_GE(newHandle, 0);
        ASSERT_EQ(archive.RemoveTable(again.c_str(), false), 1);
        EXPECT_EQ(archive.GetRowSet(newHandle), nullptr);
    }
    for (int k = 1; k < kTables; k += 2) {
        const std::string& name = names[static_cast<std::size_t>((k * 7) % kTables)];
        EXPECT_NE(archive.GetRowSet(name.c_str()), nullptr) << name;
        EXPECT_GE(handleOf(name), 0) << name;
    }
}

// A letter that is no column type used to make a text column without a word, so that
// "Price(M)" compared its numbers as texts. Every call that defines columns refuses it, names
// the letter and lists the letters there are; nothing is made or changed.
TEST(clsArchivioTables, EveryCallThatDefinesColumnsRefusesALetterThatIsNoType) {
    const std::string letters = " (the letters: = B C D F H I L S T U b c d f h i l s t u)";
    struct Case {
        const char* name;
        std::function<bool(clsArchivio&)> call;  // true when it was refused
        std::string error;
    };
    const auto goods = [](const char* fields) {
        return tavrile::clsTableInfo("Goods", fields, "", "", "");
    };
    const Case cases[] = {
        {"a new table, inline letters",
         [&](clsArchivio& a) {
             return a.CreateFromTableInfo(goods("Id(L),Name(T),Price(M)"), nullptr) == 0 &&
                    !a.GetRowSet("Goods");
         },
         "Goods: Price: no column type letter 'M'" + letters},
        {"a new table, letters apart",
         [&](clsArchivio& a) {
             const char* texts[] = {"Goods", "Id,Price", "Lm", "", "", "", "+"};
             a.CreateTables(texts, 7);
             return !a.GetRowSet("Goods");
         },
         "Goods: Price: no column type letter 'm'" + letters},
        {"a linked table",
         [&](clsArchivio& a) {
             tavrile::clsTableInfo info = goods("Id(L),Price(P)");
             info.odbcDatabase = "shop";
             return a.CreateFromTableInfo(info, nullptr) == 0 && !a.GetRowSet("Goods");
         },
         "Goods: Price: no column type letter 'P'" + letters},
        {"a column added by name",
         [&](clsArchivio& a) {
             return a.AddField("Goods", "Price", 'M', clsString(), false) == -1 &&
                    a.GetRowSet("Goods")->GetFieldsCount() == 2;
         },
         "Goods: Price: no column type letter 'M'" + letters},
        {"a column added by handle",
         [&](clsArchivio& a) {
             const int handle = a.SqlQuery("select * from Goods", clsString(), false);
             const bool refused = a.SqlAddField(handle, "Price", '\t', clsString(), false) == -1;
             a.SqlClose(handle);
             return refused && a.GetRowSet("Goods")->GetFieldsCount() == 2;
         },
         "Price: no column type letter of code 9" + letters},  // a result has no name
        {"a retype",
         [&](clsArchivio& a) {
             tavrile::clsTableInfo info;
             a.GetTableInfo("Goods", info);
             info.fieldTypes = "LX";
             return a.SetTableInfo(info) == 0 &&
                    a.GetRowSet("Goods")->GetFieldTypes() == clsString("LT");
         },
         "Goods: Name: no column type letter 'X'" + letters},
        {"a definition by handle",
         [&](clsArchivio& a) {
             const int handle = a.SqlQuery("select * from Goods", clsString(), false);
             tavrile::clsTableInfo info;
             a.GetTableInfo("Goods", info);
             info.fieldTypes = "?T";
             const bool refused = a.SqlSetSourceTableInfo(handle, info) == 0;
             a.SqlClose(handle);
             return refused && a.GetRowSet("Goods")->GetFieldTypes() == clsString("LT");
         },
         "Goods: Id: no column type letter '?'" + letters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsArchivio archive;
        const bool made = std::string(c.name).find("new") != std::string::npos ||
                          std::string(c.name).find("linked") != std::string::npos;
        if (!made) {
            ASSERT_EQ(archive.CreateFromTableInfo(goods("Id(L),Name(T)"), nullptr), 1);
        }
        EXPECT_TRUE(c.call(archive));
        EXPECT_EQ(std::string(archive.GetLastError().c_str()), c.error);
    }

    // A free-standing definition refuses the column too; the letters that are types pass.
    tavrile::clsTableInfo info = goods("Id(L)");
    EXPECT_EQ(info.AddField("Price", 'M', false), -1);
    EXPECT_EQ(info.GetFieldsCount(), 1);
    for (const char* p = tavrile::kTypeLetters; *p != 0; ++p) {
        SCOPED_TRACE(*p);
        const int next = info.GetFieldsCount();
        EXPECT_EQ(info.AddField(("C" + std::to_string(next)).c_str(), *p, false), next);
    }
    EXPECT_EQ(info.LetterFault(), clsString());
}
