// clsArchivioUpgrade.cpp
// What a load does to files of older format versions: the per-table changes made as each
// table is read, and the archive steps run once the tables and system tables are in place.
#include "tavrile/archive/clsArchivio.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dorvbase/text/clsString.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

constexpr int kSystemFolder = 4;

// Columns of the product tables that files up to version 13 carry and nothing reads.
constexpr const char* kRetiredColumns[] = {
    "p_Controllo", "p_Proponi", "p_Codice",  "p_Quantita", "p_Anarif",  "p_Prezzo",
    "p_Italiano",  "p_Inglese", "p_Francese", "p_Tedesco", "upsize_ts", "HIDE_LEVEL"};

// A size of 1/96 inch in tenths of a millimetre: value * 254 / 96, truncated toward zero,
// held in an int.
int PixelsToDmm(int value) {
    const std::int64_t scaled = static_cast<std::int64_t>(value) * 254 / 96;
    return static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, INT_MAX));
}

// Every element of the int array column name, in every row, rescaled.
void RescaleSizes(clsRowSet& sheets, const char* name) {
    const int column = sheets.GetLocalFieldColumn(name);
    if (column < 0) return;
    for (int row = 0; row < sheets.GetRowsCount(); ++row) {
        const int count = sheets.GetFieldArrayCount(column, row);
        for (int element = 0; element < count; ++element)
            sheets.SetIntFieldByColumn(
                column, PixelsToDmm(sheets.GetIntFieldByColumn(column, row, element)), row,
                element);
    }
}

}  // namespace

void clsArchivio::UpgradeTable(clsRowSet& table, int version) {
    if (version <= 13)
        for (const char* name : kRetiredColumns) table.RemoveField(name);
    if (version <= 17) table.RemoveField("GrelkCheck");
    if (table.GetTableName() == "ZSYST_STYLES" && !table.HasField("DrawFormula"))
        table.AddField("DrawFormula", 'T', clsString(), false);
}

void clsArchivio::UpgradeArchive(clsString& told) {
    const OwnSystemTables own(*this);
    const int version = version_;
    if (version <= 13) AddField("ZSYSFOLDERS", "Type", 'L', "0", false);
    if (version <= 19) {
        AddField("ZSYSUSERS", "idUser", 'L', "0", false);
        if (clsRowSet* users = GetRowSet("ZSYSUSERS"))
            users->SetAutoInc(users->GetLocalFieldColumn("idUser"), users->TableInfo().rowCount);
    }
    if (version <= 20) AddField("ZSYSBLOBS", "FileName", 'T', clsString(), false);
    if (version <= 21) AddField("ZSYSMAILS", "Extra", 'T', clsString(), false);
    if (version <= 22) {
        RemoveTable("ZSYSBLOBS", false);
        RemoveTable("ZSYSMAILATT", false);
        CreateSystemTables();
    }
    if (version <= 23) AddField("ZSYSBLOBS", "CryptCode", 'L', clsString(), false);
    if (version <= 24) {
        ReleaseFolderID(kTrashFolder);
        AddFolder("ZSYSTRASH", kTrashFolder, kSystemFolder);
    }
    if (version <= 27) AddField("ZSYSODBC", "Server", 'T', clsString(), false);
    if (version <= 29) AddField("ZSYSBLOBS", "BlobID", 'U', clsString(), false);
    if (version <= 31) {
        if (GetOption("UNITS").IsEmpty()) SetOption("UNITS", "dmm", false);
        if (clsRowSet* sheets = GetRowSet("ZSYST_SHEETS")) {
            RescaleSizes(*sheets, "ColumnWidths");
            RescaleSizes(*sheets, "RowWidths");
        }
    }
    // Pagina and Flags, which files of versions 33 and 34 may hold, are no columns of the form
    // cells' definition: a file that holds them keeps them, no other gains them.
    if (version <= 34) AddField("ZSYSCELLEMODULO", "Sfondo", 'T', clsString(), false);
    if (!GetRowSet("ZSYSFILES")) CreateSystemTable("ZSYSFILES");
    ConformSystemTables(told);
    modified_ = true;
}

// ---------------------------------------------------------------- tables by name

int clsArchivio::AddField(const clsString& table, const clsString& name, char type,
                          const clsString& formula, bool temporary) {
    clsRowSet* rowSet = GetRowSet(table);
    return rowSet ? rowSet->AddField(name, type, formula, temporary) : -1;
}

void clsArchivio::ReleaseFolderID(int folder) {
    // 1. The new id; the folder table's codes count too, or two folders could share one.
    clsRowSet* folders = SystemTable("ZSYSFOLDERS");
    const int code = folders ? folders->GetLocalFieldColumn("Code") : -1;
    const int parent = folders ? folders->GetLocalFieldColumn("Parent") : -1;
    bool any = false;
    int highest = INT_MIN;
    for (int h = 0; h < handles_.Count(); ++h)
        if (const clsRowSet* rowSet = handles_.GetItem(h)) {
            any = true;
            highest = std::max(highest, rowSet->GetFolderId());
        }
    if (!any) return;
    if (code >= 0)
        for (int row = 0; row < folders->GetRowsCount(); ++row)
            if (!folders->GetDeleted(row))
                highest = std::max(highest, folders->GetIntFieldByColumn(code, row, 0));
    if (highest == INT_MAX) return;  // no id is left above them
    const int fresh = highest + 1;
    // 2. The tables.
    for (int h = 0; h < handles_.Count(); ++h) {
        clsRowSet* rowSet = handles_.GetItem(h);
        if (!rowSet || rowSet->GetFolderId() != folder) continue;
        clsTableInfo info;
        rowSet->GetTableInfo(info);
        info.folderId = fresh;
        rowSet->SetTableInfo(info);
    }
    // 3. The folder rows.
    if (!folders) return;
    for (int row = 0; row < folders->GetRowsCount(); ++row) {
        if (code >= 0 && folders->GetIntFieldByColumn(code, row, 0) == folder)
            folders->SetIntFieldByColumn(code, fresh, row, 0);
        if (parent >= 0 && folders->GetIntFieldByColumn(parent, row, 0) == folder)
            folders->SetIntFieldByColumn(parent, fresh, row, 0);
    }
}

}  // namespace tavrile
