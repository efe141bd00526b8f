// Tables.h
// A table in a fresh archive, for the tests of rows and row sets that need an owner, and a
// table read back from the record it saves.
#pragma once

#include <cstdio>
#include <memory>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tables {

// A row set of its own archive with the definition given in the five-text form, every column
// declaring its type inline: Table t("Id(+),Name(T)").
struct Table {
    explicit Table(const char* fields, const char* name = "T") {
        rowSet.SetTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""));
    }

    tavrile::clsArchivio archive;
    tavrile::clsRowSet rowSet{&archive, nullptr};
};

// A new row set of rowSet's archive holding what rowSet's table record (as the archive saves
// it) reads back as; null when the record does not save or read back whole.
inline std::unique_ptr<tavrile::clsRowSet> Reloaded(const tavrile::clsRowSet& rowSet) {
    records::File f = records::NewFile();
    if (rowSet.SaveToKzo(f.get(), 0x5A17C3E9, false, false) != 1) return nullptr;
    std::rewind(f.get());
    auto back = std::make_unique<tavrile::clsRowSet>(rowSet.GetArchive(), nullptr);
    if (back->LoadFromKzo(f.get(), 0x5A17C3E9, tavrile::clsArchivio::kFormatVersion, false) !=
            tavrile::clsRowSet::kStartMarker ||
        back->IsCorrupted())
        return nullptr;
    return back;
}

}  // namespace tables
