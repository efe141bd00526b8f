// clsVariabiliRowSet.cpp
// The bound row set's side of a variable scope: its fields as variables. Row sets belong to
// the table layer, which this library does not hold yet, so a bound scope has no fields.
#include "tavrile/formula/clsVariabili.h"

namespace tavrile {

using dorvbase::clsString;

int clsVariabili::FieldCount() const {
    return 0;
}

int clsVariabili::FieldColumn(const char*, int) const {
    return -1;
}

clsString clsVariabili::FieldName(int) const {
    return clsString();
}

clsString clsVariabili::FieldText(int) const {
    return clsString();
}

clsString clsVariabili::TableName() const {
    return clsString();
}

}  // namespace tavrile
