// clsMaster.h
// A master source of a detail row set: the query handle of the master row set, the master's
// field whose value links the two and the detail's field that holds the same value. The detail
// keeps heap copies in its list (clsRowSet::AddMasterSource), which also records the master
// row set's object id, so that a closed or reused handle reads 0 instead of another query's
// values.
#pragma once

#include "dorvbase/text/clsString.h"

namespace tavrile {

class clsArchivio;

class clsMaster {
public:
    clsMaster(int handle, const dorvbase::clsString& masterField,
              const dorvbase::clsString& destField)
        : handle_(handle), masterField_(masterField), destField_(destField) {}

    int GetHandle() const { return handle_; }
    const dorvbase::clsString& GetMasterField() const { return masterField_; }
    const dorvbase::clsString& GetDestField() const { return destField_; }

    // Remembers the row set the handle holds now in archive (0 for a bad handle).
    void Bind(clsArchivio& archive);
    // The master field's int in the master's current row, current element; 0 when the handle
    // no longer holds the row set bound, or the field is not there.
    int GetValue(clsArchivio& archive) const;

private:
    int handle_;                       // the master's query handle
    dorvbase::clsString masterField_;  // read in the master's current row
    dorvbase::clsString destField_;    // the detail's column that receives or matches it
    unsigned int masterId_ = 0;        // the master row set's object id when bound
};

}  // namespace tavrile
