// clsArchivioShortcuts.cpp
// Archive members over the query facade: statements run and closed in one call, one-value
// queries, bulk updates of a column, queries built by a row-set operation, the search over
// every table, formula evaluation, statistics and the XML description of the tables.
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The "type" of a column in the structure description; "" for the array letters.
const char* StructureType(char letter) {
    switch (letter) {
        case '=':
        case 'B':
        case 'H':
        case 'T':
            return "string";
        case 'C':
            return "currency";
        case 'D':
            return "datetime";
        case 'F':
        case 'S':
            return "numeric";
        case 'I':
        case 'L':
        case 'U':
            return "integer";
        default:
            return "";
    }
}

}  // namespace

clsString clsArchivio::Compute(const clsString& formula, bool b1, bool b2) {
    return currentUser_ ? currentUser_->RisolviStringa(formula, b1, b2) : clsString();
}

int clsArchivio::GetStatistic(int kind) const {
    if (!mainUser_) return 0;
    const dorvbase::clsCollection<clsRowSet>& tables = mainUser_->GetRowSetIndex();
    if (kind == 0) return tables.Count();
    if (kind != 1) return 0;
    int rows = 0;
    for (int i = 0; i < tables.Count(); ++i)
        if (const clsRowSet* table = tables.GetItem(i)) rows += table->GetRowsCount();
    return rows;
}

bool clsArchivio::ExternalTable(const clsRowSet* rowSet) const {
    return rowSet && rowSet->GetOwnerArchive() && rowSet->GetOwnerArchive() != this;
}

int clsArchivio::GetStructure(dorvbase::clsXML& xml) const {
    dorvbase::clsXML* root = xml.AddElement("tables");
    if (!root || !mainUser_) return 1;
    const dorvbase::clsCollection<clsRowSet>& tables = mainUser_->GetRowSetIndex();
    for (int i = 0; i < tables.Count(); ++i) {
        const clsRowSet* table = tables.GetItem(i);
        if (!table || table->GetTableName().IsEmpty()) continue;
        dorvbase::clsXML* element = root->AddElement("table");
        if (!element) continue;
        element->SetParameter("id", table->GetTableName());
        dorvbase::clsXML* fields = element->AddElement("fields");
        if (!fields) continue;
        const clsString& types = table->GetFieldTypes();
        for (int col = 0; col < table->GetFieldsCount(); ++col) {
            dorvbase::clsXML* field = fields->AddSimpleElement("field");
            if (!field) continue;
            field->SetParameter("id", table->GetFieldName(col));
            field->SetParameter("type", StructureType(types[col]));
        }
    }
    return 1;
}

}  // namespace tavrile
