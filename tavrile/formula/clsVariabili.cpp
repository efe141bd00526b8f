// clsVariabili.cpp
// A variable scope: the own variables in a name-ordered array searched by bisection, so that
// an index is a position in name order and a lookup allocates nothing.
#include "tavrile/formula/clsVariabili.h"

#include <cstring>

namespace tavrile {

using dorvbase::clsString;

clsVariabili& clsVariabili::operator=(const clsVariabili& other) {
    if (this == &other) return *this;
    for (int i = 0; i < other.Count(); ++i) AddVariable(other.GetKey(i), other.GetValue(i));
    rowSet_ = other.rowSet_;
    row_ = other.row_;
    prefix_ = other.prefix_;
    return *this;
}

int clsVariabili::Find(const char* name, int length) const {
    int low = 0;
    int high = static_cast<int>(variables_.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        const int c = variables_[middle]->name.Is(name, dorvbase::scThreeWay, length);
        if (c == 0) return middle;
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -low - 1;
}

int clsVariabili::AddVariable(const clsString& name, const clsOperando& value) {
    const int found = Find(name.c_str(), name.Length());
    if (found >= 0) {
        variables_[found]->value = value;
        return found;
    }
    const int at = -found - 1;
    variables_.insert(variables_.begin() + at, std::make_unique<Variable>(Variable{name, value}));
    return at;
}

const clsOperando* clsVariabili::FindVariable(const clsString& name) const {
    const int found = Find(name.c_str(), name.Length());
    return found >= 0 ? &variables_[found]->value : nullptr;
}

bool clsVariabili::RemoveVariable(const clsString& name) {
    const int found = Find(name.c_str(), name.Length());
    if (found < 0) return false;
    variables_.erase(variables_.begin() + found);
    return true;
}

int clsVariabili::Search(const clsString& name, bool) const {
    const int own = static_cast<int>(variables_.size());
    if (rowSet_ && !prefix_.IsEmpty() && name.Is(prefix_, dorvbase::scStartsWith)) {
        const int column =
            FieldColumn(name.c_str() + prefix_.Length(), name.Length() - prefix_.Length());
        if (column >= 0) return own + column;
    }
    const int found = Find(name.c_str(), name.Length());
    return found >= 0 ? found : -1;
}

bool clsVariabili::CopyValue(int index, clsOperando& out) const {
    const int own = static_cast<int>(variables_.size());
    if (index < 0 || index >= Count()) return false;
    if (index < own)
        out = variables_[index]->value;
    else
        FieldValue(index - own, out);
    return true;
}

clsOperando clsVariabili::GetValue(int index) const {
    clsOperando value;
    CopyValue(index, value);
    return value;
}

clsString clsVariabili::GetKey(int index) const {
    const int own = static_cast<int>(variables_.size());
    if (index < 0 || index >= Count()) return clsString();
    return index < own ? variables_[index]->name : FieldName(index - own);
}

int clsVariabili::Count() const {
    return static_cast<int>(variables_.size()) + FieldCount();
}

void clsVariabili::Clear() {
    variables_.clear();
    rowSet_ = nullptr;
    row_ = -1;
    prefix_.ClearExt(true, false);
}

clsString clsVariabili::GetVariables(const clsString& separator, const clsString& filter,
                                     bool withValues, bool all) const {
    clsString listing;
    bool first = true;
    for (int i = 0; i < Count(); ++i) {
        const clsString name = GetKey(i);
        if (name.IsEmpty()) continue;
        if (!all && !name.Is(filter, dorvbase::scContains)) continue;
        if (!first) listing += separator;
        first = false;
        listing += name;
        if (withValues) {
            listing += "=";
            GetValue(i).AppendTo(listing);
        }
    }
    return listing;
}

void clsVariabili::SetRowSet(clsRowSet* rowSet, int row) {
    rowSet_ = rowSet;
    row_ = row;
    if (rowSet_) prefix_ = TableName() + ".";
}

}  // namespace tavrile
