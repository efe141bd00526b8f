// clsRowSetIndex.h
// A user's row sets by name: the keyed collection (text keys, case ignored) that keeps its
// sorted order when a name is added, so that the archive never sorts it again for a new table,
// with two side tables that follow every addition and removal of the collection: a hash of the
// names, so that finding a table by name costs the same among 20 tables or 20,000, and the
// number of entries of each row set, so that withdrawing one finds its entries without a walk
// over every name and skips the indexes that do not hold it. The indexes of one archive's users
// may share a table of which of them hold each row set (Holders), so that withdrawing a row set
// visits those alone, however many users there are.
//
//   clsRowSetIndex index;                 // not owning, as a user's is
//   index.AddInOrder("Clients", table);   // in its sorted place
//   index.ItemByName("CLIENTS");          // table
//   index.Withdraw(table);                // 1 entry removed
#pragma once

#include <cstdint>
#include <unordered_map>

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"

namespace tavrile {

class clsRowSet;

class clsRowSetIndex : public dorvbase::clsCollection<clsRowSet> {
public:
    using clsCollection::Add;
    using clsCollection::AddOrReplace;
    using clsCollection::Remove;

    // The indexes that hold each row set, one pair per row set an index holds.
    using Holders = std::unordered_multimap<const clsRowSet*, clsRowSetIndex*>;

    clsRowSetIndex() { SetOwnsItems(false); }
    // Leaves the holders it shares.
    ~clsRowSetIndex() override;
    clsRowSetIndex(const clsRowSetIndex&) = delete;
    clsRowSetIndex& operator=(const clsRowSetIndex&) = delete;

    // The holders this index enters itself in from now on, for each row set it holds; null:
    // none. Given to an empty index.
    void ShareHolders(Holders* holders);

    // Adding in place: each goes where the sorted order puts it (after the entries of an equal
    // key), or at the end of an unsorted index, which stays unsorted.
    // The node of key when present; else adds item under key (not owned). The node's index,
    // or -1 when it cannot be added.
    int AddInOrder(const dorvbase::clsString& key, clsRowSet* item);
    // Adds item under key (not owned) even when the key is there; the new node's index, or -1
    // when it cannot be added.
    int InsertInOrder(const dorvbase::clsString& key, clsRowSet* item);

    // Finding by name, as Search finds: the item of the node of name (null when no node has
    // it, or the node has no item), and whether a node has it.
    clsRowSet* ItemByName(const dorvbase::clsString& name) const;
    bool HasName(const dorvbase::clsString& name) const;

    // Withdrawing
    // Removes every entry of item (not deleting it), closing the gaps, the entries under its
    // table name found by bisection; the number removed.
    int Withdraw(const clsRowSet* item);
    bool Holds(const clsRowSet* item) const { return entries_.contains(item); }

    // The additions and removals of the collection, keeping the side tables.
    int Add(const dorvbase::clsVariant* key, clsRowSet* item, bool borrow) override;
    int AddOrReplace(const dorvbase::clsVariant& key, clsRowSet* item) override;
    int Remove(int index, bool shift, bool detach, bool swap) override;
    int Compact() override;
    void Clear(bool deleteNodes) override;

private:
    using Node = dorvbase::clsNodo<clsRowSet>;

    // The node of name when exactly one node has it; else null, with ambiguous set when the
    // hash cannot tell (keys that are no text, or several nodes of the name).
    const Node* UniqueNode(const dorvbase::clsString& name, bool& ambiguous) const;
    // The index of an entry of item: under its table name first, then any.
    int Find(const clsRowSet* item) const;
    // Enters node in the side tables, or takes it out (delta -1).
    void Track(const Node* node, int delta);
    // Takes this index's pair for item out of the holders.
    void LeaveHolders(const clsRowSet* item);

    std::unordered_multimap<std::uint64_t, const Node*> names_;  // by the hash of the key text
    int otherKeys_ = 0;  // nodes whose key is no text: the hash does not decide for them
    std::unordered_map<const clsRowSet*, int> entries_;  // entries per item, none at 0
    Holders* holders_ = nullptr;  // shared; holds (item, this) for each item of entries_
};

}  // namespace tavrile
