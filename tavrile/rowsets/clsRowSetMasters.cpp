// clsRowSetMasters.cpp
// Master sources of a detail row set: the masters' current values fill the linking columns
// of new rows and restrict the detail's statement when it is reloaded.
#include "tavrile/rowsets/clsRowSet.h"

#include <memory>

namespace tavrile {

using dorvbase::clsString;

int clsRowSet::AddMasterSource(const clsMaster& master) {
    auto copy = std::make_unique<clsMaster>(master);
    copy->Bind(*archive_);
    const int index = masters_.Add(copy.get(), -1);
    if (index >= 0) copy.release();
    return index;
}

void clsRowSet::ClearMasterSources() {
    masters_.Clear(true, false);
}

int clsRowSet::GetMasterDestFields(dorvbase::clsCInts& out) const {
    for (int i = 0; i < masters_.Count(); ++i)
        out.cAdd(tableInfo_.GetFieldColumn(masters_[i]->GetDestField()), 1);
    return out.Count();
}

int clsRowSet::SetMasterFieldsValues(clsRow* row) {
    if (!row) return 1;
    // The column as the row's own row set numbers it: a new row of the base table in a merge.
    const clsRowSet* owner = row->GetRowSet() ? row->GetRowSet() : this;
    for (int i = 0; i < masters_.Count(); ++i) {
        const clsMaster& master = *masters_[i];
        const int column = owner->tableInfo_.GetFieldColumn(master.GetDestField());
        if (column >= 0) row->SetIntFieldByColumn(column, master.GetValue(*archive_), 0);
    }
    return 1;
}

}  // namespace tavrile
