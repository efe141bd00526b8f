// clsRowSetLinkedFields.cpp
// The row set's lookup columns: built from the base table's definition text and the merged
// items, and asked by local field name.
#include "tavrile/rowsets/clsRowSet.h"

#include <memory>

namespace tavrile {

using dorvbase::clsString;

void clsRowSet::BuildLinkedFields() {
    // The linked fields are built anew.
    linkedFieldObjects_.Clear(true);
    // A table reads its own definition, a view its base's.
    const clsString text = GetLinkedFields() + "," + mergedLinkedFields_;
    // A later item for the same column takes the earlier one's place.
    const dorvbase::clsCStrings items(text, ',');
    for (int i = 0; i < items.Count(); ++i) {
        const clsString& item = *items[i];
        if (item.IsEmpty()) continue;
        auto field = std::make_unique<clsLinkedField>(this, item);
        if (linkedFieldObjects_.AddOrReplace(field->GetLocalField(), field.get()) >= 0)
            field.release();
    }
}

int clsRowSet::MergeLinkedFields(const clsString& items) {
    mergedLinkedFields_ = items;
    BuildLinkedFields();
    return 0;
}

clsString clsRowSet::GetLinkedFieldValue(const clsString& field, const clsString& key) const {
    clsLinkedField* linked = linkedFieldObjects_.GetItemByKey(field);
    return linked ? linked->GetValue(key) : clsString();
}

clsString clsRowSet::GetLinkedFieldKey(const clsString& field, const clsString& description) const {
    clsLinkedField* linked = linkedFieldObjects_.GetItemByKey(field);
    return linked ? linked->GetKey(description) : clsString();
}

int clsRowSet::ReloadLinkedField(const clsString& field, int row) {
    clsLinkedField* linked = linkedFieldObjects_.GetItemByKey(field);
    return linked ? linked->Reload(row) : 0;
}

int clsRowSet::GetLinkedFieldValues(const clsString& field, dorvbase::clsStrings& out) const {
    out.Clear(true);
    const clsLinkedField* linked = linkedFieldObjects_.GetItemByKey(field);
    if (linked) out = linked->GetCache();
    return out.Count();
}

}  // namespace tavrile
