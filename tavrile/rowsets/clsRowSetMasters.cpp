// clsRowSetMasters.cpp
// Master sources of a detail row set: the masters' current values fill the linking columns
// of new rows and restrict the detail's statement when it is reloaded.
#include "tavrile/rowsets/clsRowSet.h"

#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/rowsets/QueryClauses.h"

namespace tavrile {

using dorvbase::clsString;

int clsRowSet::AddMasterSource(const clsMaster& master) {
    auto copy = std::make_unique<clsMaster>(master);
    copy->Bind(*archive_);
    return dorvbase::HandOver(masters_, std::move(copy), -1);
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

int clsRowSet::ReloadFromMasterSources(const clsString& statement, const clsString& where) {
    try {
        // The clauses, read whole; a statement that is no select runs nothing.
        query_ = clsString();
        queryWhere_ = clsString();
        dorvbase::clsStrings clauses;
        clsString why;
        if (!SplitClauses(CleanStatement(statement), kSelectKeywords, clauses, why))
            return Refuse(statement + ": " + why);
        // The caller's condition and each master's value.
        queryWhere_ = where;
        for (int i = 0; i < masters_.Count(); ++i) {
            const clsMaster& master = *masters_[i];
            if (!queryWhere_.IsEmpty()) queryWhere_ += " and ";
            queryWhere_ += master.GetDestField() + "=" + clsString(master.GetValue(*archive_), 0);
        }
        // The statement's own where clause is dropped.
        query_ = "select " + Clause(clauses, "select ") + " from " + Clause(clauses, "from ");
        if (!queryWhere_.IsEmpty()) query_ += " where " + queryWhere_;
        for (const char* keyword : {"order by ", "having "})
            if (const clsString clause = Clause(clauses, keyword); !clause.IsEmpty())
                query_ += " " + clsString(keyword) + clause;
        // Before the first row; the rows again.
        currentRow_ = kBof;
        return ExecuteSelect(query_, false, false);
    } catch (const char*) {
        // A failure the libraries throw as a message; other exceptions are not hidden.
        return -1;
    }
}

}  // namespace tavrile
