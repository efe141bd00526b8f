// clsUser.h
// A user of an archive: a formula parser bound to the archive, with variables, macros,
// substitutions and options of its own, a number (0 for the main user), the index of the
// tables and named row sets it sees by name, and the query handles it holds open.
#pragma once

#include <unordered_map>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsStrings.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

class clsArchivio;

class clsUser : public clsParser {
public:
    // A user's row sets by name: a keyed collection that keeps its sorted order when a name
    // is added, so lookups bisect without sorting again, and that counts the entries of each
    // row set, so that withdrawing one finds its entries without a walk over every name.
    class RowSetIndex : public dorvbase::clsCollection<clsRowSet> {
    public:
        using clsCollection::Add;
        using clsCollection::AddOrReplace;
        using clsCollection::Remove;

        // Adding in place: each goes where the sorted order puts it (after the entries of an
        // equal key), or at the end of an unsorted index, which stays unsorted.
        // The node of key when present; else adds item under key (not owned). The node's
        // index, or -1 when it cannot be added.
        int AddInOrder(const dorvbase::clsString& key, clsRowSet* item);
        // Adds item under key (not owned) even when the key is there; the new node's index, or
        // -1 when it cannot be added.
        int InsertInOrder(const dorvbase::clsString& key, clsRowSet* item);

        // Withdrawing
        // Removes every entry of item (not deleting it), closing the gaps, the entries under
        // its table name found by bisection; the number removed.
        int Withdraw(const clsRowSet* item);
        bool Holds(const clsRowSet* item) const { return entries_.contains(item); }

        // The additions and removals of the collection, counting the entries of each item.
        int Add(const dorvbase::clsVariant* key, clsRowSet* item, bool borrow) override;
        int AddOrReplace(const dorvbase::clsVariant& key, clsRowSet* item) override;
        int Remove(int index, bool shift, bool detach, bool swap) override;
        void Clear(bool deleteNodes) override;

    private:
        // The index of an entry of item: under its table name first, then any.
        int Find(const clsRowSet* item) const;
        void Tally(const clsRowSet* item, int delta);

        std::unordered_map<const clsRowSet*, int> entries_;  // entries per item, none at 0
    };

    clsUser(clsArchivio* archive, int id);
    // Closes every query the user still holds, through the archive; the row sets of its index
    // stay with the archive.
    ~clsUser() override;

    int GetId() const { return id_; }
    // The row sets by name (text keys, case ignored); the archive owns them, not the index.
    RowSetIndex& GetRowSetIndex() { return rowSets_; }
    const RowSetIndex& GetRowSetIndex() const { return rowSets_; }
    dorvbase::clsCInts& GetOpenHandles() { return openHandles_; }
    // Drops the first entry equal to handle from the open handles: 1, or 0 when none is.
    int RemoveQuery(int handle);
    // Options by name (key) and value (text); only the main user's list is filled.
    dorvbase::clsStrings& GetOptions() { return options_; }
    const dorvbase::clsStrings& GetOptions() const { return options_; }

private:
    clsArchivio* archive_;            // the archive that made the user, also the parser's
    int id_;                          // 0 for the main user, else the user count when it was added
    RowSetIndex rowSets_;             // tables and named row sets; not owned
    dorvbase::clsCInts openHandles_;  // queries opened and not closed
    dorvbase::clsStrings options_;    // the archive's options, in the main user
};

}  // namespace tavrile
