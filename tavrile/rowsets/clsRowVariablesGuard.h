// clsRowVariablesGuard.h
// Takes back the variables an operation over a row set's rows publishes (AddVariables): made
// before the first row is published, it notes what the names held in the current user's
// innermost scope; when it goes, each name gets that value back, or goes when it had none.
// So no row's values outlive the operation to be read by a later formula as its own.
//
//   const clsRowVariablesGuard published(rowSet, rowSet.GetTableName(), formula);
//   for (int slot = 0; slot < rowSet.GetRowsCount(); ++slot)
//       rowSet.AddVariables(rowSet.GetTableName(), slot, formula);
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "dorvbase/text/clsString.h"
#include "tavrile/formula/clsOperando.h"

namespace tavrile {

class clsParser;
class clsRowSet;

class clsRowVariablesGuard {
public:
    // The names AddVariables(prefix, row, formula) defines; nothing without a current user.
    clsRowVariablesGuard(const clsRowSet& rowSet, const dorvbase::clsString& prefix,
                         const dorvbase::clsString& formula);
    ~clsRowVariablesGuard();
    clsRowVariablesGuard(const clsRowVariablesGuard&) = delete;
    clsRowVariablesGuard& operator=(const clsRowVariablesGuard&) = delete;

    // The names AddVariables(prefix, row, formula) defines too, for a second prefix.
    void Add(const clsRowSet& rowSet, const dorvbase::clsString& prefix,
             const dorvbase::clsString& formula);

private:
    using Saved = std::pair<dorvbase::clsString, std::optional<clsOperando>>;

    clsParser* user_;           // the current user when made; not owned
    std::vector<Saved> saved_;  // each name and the value it had, none when it had none
};

}  // namespace tavrile
