// clsMaster.cpp
// The master's value, read through the archive's handle table.
#include "tavrile/rowsets/clsMaster.h"

#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

void clsMaster::Bind(clsArchivio& archive) {
    const clsRowSet* master = archive.GetRowSet(handle_);
    masterId_ = master ? master->GetIdObj() : 0;
}

int clsMaster::GetValue(clsArchivio& archive) const {
    const clsRowSet* master = archive.GetRowSet(handle_);
    if (!master || masterId_ == 0 || master->GetIdObj() != masterId_) return 0;
    return master->GetIntFieldByName(masterField_, clsRowSet::kCurrentRow, -1);
}

}  // namespace tavrile
