// clsLinkedField.h
// A lookup attached to a key column of a row set: for every key the description to show,
// taken from another table of the archive (query form) or from a fixed list of pairs (list
// form). The pairs are cached, loaded on first use or on demand. Built and owned by the row
// set (clsRowSet::BuildLinkedFields) from definition items:
//
//   IdCity=Cities.IdCity:Name                       query form
//   IdCity=Cities.IdCity?IdRegion=#IdRegion#:Name   with a condition; #Col# is a column of the
//                                                   row set, #@formula# a formula's value
//   Flag=|'0':'No'|'1':'Yes'                        list form
//
// A parameter's value enters the condition as a quoted constant, so that stored data can never
// change what the condition asks.
#pragma once

#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

class clsRowSet;

class clsLinkedField {
public:
    // Parses one definition item; the cache is empty and not loaded.
    clsLinkedField(clsRowSet* rowSet, const dorvbase::clsString& item);
    // The query form without condition.
    clsLinkedField(clsRowSet* rowSet, const dorvbase::clsString& local,
                   const dorvbase::clsString& table, const dorvbase::clsString& keyField,
                   const dorvbase::clsString& descField);
    clsLinkedField(const clsLinkedField&) = delete;
    clsLinkedField& operator=(const clsLinkedField&) = delete;

    // Refills the cache: the list's pairs, or the lookup table's key and description of the
    // rows passing the condition with the parameters of row (-3 the cursor's row; -2 makes
    // each parameter "=0", which the where clause takes as true, so every pair loads). A
    // failed query leaves the cache empty and not loaded. The number of pairs.
    int Reload(int row);
    // The description of key, or the key of the first description equal to description
    // (case ignored); "" when there is none. An unloaded cache is loaded with every pair first.
    dorvbase::clsString GetValue(const dorvbase::clsString& key);
    dorvbase::clsString GetKey(const dorvbase::clsString& description);

    const dorvbase::clsString& GetLocalField() const { return localField_; }
    const dorvbase::clsStrings& GetCache() const { return cache_; }  // key: key, text: description
    bool IsLoaded() const { return loaded_; }

private:
    // The condition with each parameter replaced by its quoted value for row.
    dorvbase::clsString WhereText(int row) const;
    void ReloadList();
    void ReloadQuery(int row);

    clsRowSet* rowSet_;               // the row set of the key column; not owned
    bool loaded_ = false;             // the cache was filled by a reload
    dorvbase::clsString localField_;  // the key column; the collection's key
    dorvbase::clsString table_;       // query form: the lookup table
    dorvbase::clsString keyField_;    // its key column
    dorvbase::clsString condition_;   // its filter, with #parameters#
    dorvbase::clsString descField_;   // its description column
    dorvbase::clsString valueList_;   // list form: 'key':'text'|'key':'text'...
    dorvbase::clsStrings cache_;      // the pairs in load order
};

}  // namespace tavrile
