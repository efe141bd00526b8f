// clsRowVariablesGuard.cpp
// The published names' former values, noted once per operation and put back at its end.
#include "tavrile/rowsets/clsRowVariablesGuard.h"

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"

namespace tavrile {

clsRowVariablesGuard::clsRowVariablesGuard(const clsRowSet& rowSet,
                                           const dorvbase::clsString& prefix,
                                           const dorvbase::clsString& formula)
    : user_(rowSet.GetArchive()->GetCurrentUser()) {
    Add(rowSet, prefix, formula);
}

void clsRowVariablesGuard::Add(const clsRowSet& rowSet, const dorvbase::clsString& prefix,
                               const dorvbase::clsString& formula) {
    if (!user_) return;
    std::vector<dorvbase::clsString> names;
    rowSet.ListVariables(prefix, formula, names);
    const clsVariabili* scope = user_->CurrentScope();
    for (dorvbase::clsString& name : names) {
        const clsOperando* value = scope->FindVariable(name);
        saved_.emplace_back(std::move(name), value ? std::optional(*value) : std::nullopt);
    }
}

clsRowVariablesGuard::~clsRowVariablesGuard() {
    if (!user_) return;
    // Latest first, so that a name listed twice ends with the value it had first.
    clsVariabili* scope = user_->CurrentScope();
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            scope->AddVariable(it->first, *it->second);
        else
            scope->RemoveVariable(it->first);
    }
}

}  // namespace tavrile
