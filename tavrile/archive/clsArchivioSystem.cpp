// clsArchivioSystem.cpp
// The 19 system tables every archive carries, as one table of definitions, with the fixed
// rows of ZSYSOPTIONS and ZSYSFOLDERS; the records added through insert statements; the
// folders; the system variables and substitutions of the users' parsers; and the options,
// kept in the users' lists and in ZSYSOPTIONS.
#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// One system table: its texts go to clsTableInfo as they stand; autoInc is the
// autoincrement column and its counter (-1 for none; every such column is column 0).
struct SystemDefinition {
    const char* name;
    const char* fields;
    const char* types;
    const char* keyFields;
    const char* orderBy;
    int folder;
    int autoInc;
    const char* linkedFields;
};

constexpr const char* kModuloLink = "idModulo=ZSYSMODULI.idModulo:Nome";
// The forms' lookup as archives saved before held it, naming a table no archive has.
constexpr const char* kRetiredModuloLink = "idModulo=Moduli.idModulo:Nome";
// Up to this version the letters meant other kinds (D today's F, and no date letter).
constexpr int kLastOtherLettersVersion = 15;
// The version up to which the upgrade makes these tables anew, whatever their columns.
constexpr int kLastBlobsRemadeVersion = 22;
constexpr const char* kOptionsTable = "ZSYSOPTIONS";

// In the order of creation.
constexpr SystemDefinition kSystemTables[clsArchivio::kSystemTableCount] = {
    {"ZSYSOPTIONS", "Name,Value", "TT", "Name", "Name", 4, -1, ""},
    {"ZSYSFOLDERS", "Code,Name,Parent,Type", "LTLL", "Parent,Code", "Parent,Code", 4, 0, ""},
    {"ZSYSARIANNA", "Table,Fields,KeyField,DescField", "TTTT", "Table", "Table", 4, -1, ""},
    {"ZSYSSUBSTS", "Order,Macro,Value", "LTT", "Macro", "Order,Macro", 4, -1, ""},
    {"ZSYSRULES", "idRule,Name,Entry,Text", "LTTT", "idRule", "Name,Entry", 4, 0, ""},
    {"ZSYSPARS", "idPar,Key,Order,Name,Values,Note", "LTLTTT", "idPar", "Key,Order,Name", 4, 0, ""},
    {"ZSYSVARS", "Name,Value", "TT", "Name", "Name", 4, 0, ""},
    {"ZSYSUPDATES", "Batch,Table,Expression,ExpField,CopyField", "TTTTT", "Batch,Table",
     "Batch,Table", 4, -1, ""},
    {"ZSYSODBC", "idODBC,Name,Driver,Server,Options,DSN,User,Password,Database,Status",
     "LTTTTTTTTL", "idODBC", "Name", 4, 0, ""},
    {"ZSYSBLOBS", "idBlob,Type,FileName,CryptCode,BlobID", "LLTLU", "idBlob", "idBlob", 4, 0, ""},
    {"ZSYSMAILS", "idMail,idUser,Type,Date,To,CC,CCN,Subject,Text,Extra", "LLLDTTTTTT", "idMail",
     "idMail", 4, 0, ""},
    {"ZSYSMAILATT", "idMailAtt,idMail,idBlob", "LLL", "idMailAtt", "idMailAtt", 4, 0, ""},
    {"ZSYST_STYLES",
     "idStyle,Name,Font,Size,Color,BackColor,Bold,Italic,Strikethrough,Underline,Margins,Align,"
     "DrawFormula",
     "LTTFLLLLLLLLT", "idStyle", "Name", 4, 0,
     "Align=|'0':'predefined'|'1':'left'|'2':'center'|'3':'right',Bold=|'0':'normal'|'1':'bold',"
     "Italic=|'0':'normal'|'1':'italic',Strikethrough=|'0':'normal'|'1':'strikethrough',"
     "Underline=|'0':'normal'|'1':'underline'"},
    {"ZSYST_SHEETS", "idSheet,idStyle,Name,Code,Order,ColumnWidths,RowWidths", "LLTTLll", "idSheet",
     "Order,Name", 4, 0, "idStyle=ZSYST_STYLES.idStyle:Name"},
    {"ZSYST_CELLS",
     "idCell,idSheet,Row,Column,Protection,Type,Format,idStyle,Formula,Value,Validation,"
     "Reference,Error,Width,Height",
     "LLLLLLLTTTTTTLL", "idCell", "idSheet,Row,Column", 4, 0,
     "idSheet=ZSYST_SHEETS.idSheet:Name,idStyle=ZSYST_STYLES.idStyle:Name,"
     "Protection=|'0':'locked'|'1':'unlocked'|'2':'hidden',"
     "Type=|'0':'text'|'1':'currency'|'2':'date'|'3':'decimal'|'4':'integer'"},
    {"ZSYSMODULI", "idModulo,idSubKey,Nome,Note,Configurazione,Sistema,Sql,Rotture,Titolo",
     "LLTTTLTTT", "idModulo", "Nome", 3, 0, ""},
    {"ZSYSCELLEMODULO", "idCellaModulo,idModulo,X,Y,W,H,Stile,Ordine,Testo,Caratteri,Sfondo",
     "LLLLLLTLTLT", "idCellaModulo", "idModulo,Ordine,Y,X,idCellaModulo", 4, 0, kModuloLink},
    {"ZSYSPAGINEMODULO", "idPaginaModulo,idModulo,Pagina,W,H,DX,DY,Rotazione", "LLLLLLLF",
     "idPaginaModulo", "idModulo,Pagina", 4, 0, kModuloLink},
    {"ZSYSFILES", "idFile,Key,Name,Source,Data,Size,UserId,Note", "LTTTTLLT", "idFile", "Key,Name",
     4, 0, ""},
};

clsTableInfo Definition(const SystemDefinition& table) {
    return clsTableInfo(nullptr, table.name, table.fields, table.types, table.keyFields,
                        table.orderBy, clsString(), false, nullptr, table.folder, table.autoInc,
                        table.autoInc, false, nullptr, clsString(), false, nullptr,
                        table.linkedFields, nullptr, nullptr);
}

// The fixed folders of a new ZSYSFOLDERS: code, name, parent.
struct Folder {
    int code;
    const char* name;
    int parent;
};

constexpr Folder kFolders[] = {{1, "Tables", 0}, {2, "User", 1},     {3, "Application", 1},
                               {4, "System", 1}, {5, "ZSYSCOPY", 4}, {6, "ZSYSTRASH", 4}};

// Runs statement and calls visit(handle) on each row of its result in order, then closes it.
// A failed statement (a system table the archive lacks) visits nothing and is no failure of
// the caller's: the last error stays as it was.
template <class Visit>
void ForEachRow(clsArchivio& archive, const char* statement, Visit visit) {
    const clsString lastError = archive.GetLastError();
    const int handle = archive.SqlQuery(statement, clsString(), false);
    if (handle < 0) archive.TellError(lastError);
    for (archive.SqlFirst(handle); !archive.SqlEof(handle); archive.SqlNext(handle)) visit(handle);
    archive.SqlClose(handle);
}

}  // namespace

bool clsArchivio::IsSystemTable(const clsString& name) {
    for (const SystemDefinition& table : kSystemTables)
        if (name == table.name) return true;
    return false;
}

clsRowSet* clsArchivio::SystemTable(const char* name) const {
    return mainUser_ ? mainUser_->GetRowSetIndex().ItemByName(name) : nullptr;
}

void clsArchivio::CreateSystemTables() {
    const OwnSystemTables own(*this);
    for (const SystemDefinition& table : kSystemTables) {
        if (!CreateFromTableInfo(Definition(table), nullptr)) continue;
        if (&table == &kSystemTables[0]) {
            AddRecord("ZSYSOPTIONS", "Name,Value", "'BACKUP_ON_SAVING', 'true'");
        } else if (&table == &kSystemTables[1]) {
            for (const Folder& folder : kFolders)
                AddFolder(folder.name, folder.code, folder.parent);
        }
    }
}

namespace {

// The definition of the system table name; null for another name.
const SystemDefinition* DefinitionOf(const clsString& name) {
    for (const SystemDefinition& table : kSystemTables)
        if (name == table.name) return &table;
    return nullptr;
}

// visit(name, letter, i) for each column i of the definition, in order.
template <class Visit>
void ForEachColumn(const SystemDefinition& definition, Visit visit) {
    const clsString names(definition.fields);
    int i = 0;
    for (int pos = 0; pos >= 0; ++i) visit(names.Token(',', pos), definition.types[i], i);
}

}  // namespace

clsString clsArchivio::SystemColumnsFault(const clsRowSet& table, int version) {
    const SystemDefinition* definition = DefinitionOf(table.GetTableName());
    if (!definition || version <= kLastOtherLettersVersion) return clsString();
    const clsString& name = table.GetTableName();
    if (version <= kLastBlobsRemadeVersion && (name == "ZSYSBLOBS" || name == "ZSYSMAILATT"))
        return clsString();
    clsString fault;
    ForEachColumn(*definition, [&](const clsString& column, char letter, int) {
        const int held = table.GetLocalFieldColumn(column);
        const char found = held >= 0 ? table.TableInfo().GetFieldTypeByColumn(held) : letter;
        if (!fault.IsEmpty() || found == letter) return;
        fault = "its column " + column + " is of letter " + clsString(found) + ", not " +
                clsString(letter);
    });
    return fault;
}

void clsArchivio::ConformSystemTables(clsString& told) {
    for (const SystemDefinition& definition : kSystemTables) {
        clsRowSet* table = SystemTable(definition.name);
        if (!table) continue;
        clsString added;
        ForEachColumn(definition, [&](const clsString& column, char letter, int place) {
            int held = table->GetLocalFieldColumn(column);
            if (held < 0) {
                held = table->AddField(column, letter, clsString(), false);
                if (held < 0) return;
                added += (added.IsEmpty() ? "" : ", ") + column;
            }
            if (held != place) table->MoveField(held, place);
        });
        if (!added.IsEmpty())
            told += clsString(told.IsEmpty() ? "" : "\n") + "table " + definition.name +
                    ": missing columns added: " + added;
        if (table->GetLinkedFields().Is(kRetiredModuloLink, dorvbase::scExact))
            table->SetLinkedFields(kModuloLink);
    }
}

int clsArchivio::CreateSystemTable(const clsString& name) {
    for (const SystemDefinition& table : kSystemTables)
        if (name == table.name) return CreateFromTableInfo(Definition(table), nullptr);
    return 0;
}

int clsArchivio::AddRecord(const clsString& table, const clsString& fields,
                           const clsString& values) {
    modified_ = true;
    try {
        const int handle = SqlQuery(
            "insert into " + table + "(" + fields + ") values(" + values + ")", clsString(), false);
        SqlClose(handle);
        return handle >= 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int clsArchivio::AddFolder(const clsString& name, int code, int parent) {
    const OwnSystemTables own(*this);
    modified_ = true;
    if (code < 0) {
        const int handle =
            SqlQuery("select Code from ZSYSFOLDERS order by Code desc", clsString(), false);
        code = 1;
        if (SqlFirst(handle) >= 0) code = SqlGetIntFieldByColumn(handle, 0, -1) + 1;
        SqlClose(handle);
    } else if (const clsRowSet* folders = GetRowSet("ZSYSFOLDERS")) {
        // A code names one folder: a live row of ZSYSFOLDERS, where the insert goes, has it.
        for (int row = 0; row < folders->GetRowsCount(); ++row) {
            if (folders->GetDeleted(row) || folders->GetIntFieldByName("Code", row, -1) != code)
                continue;
            lastError_ = "folder code " + clsString(code, 0) + " is taken by " +
                         folders->GetTextFieldByName("Name", row, -1);
            return -1;
        }
    }
    const clsString values =
        name.Quote('\'') + "," + clsString(code, 0) + "," + clsString(parent, 0);
    return AddRecord("ZSYSFOLDERS", "Name,Code,Parent", values) ? code : -1;
}

// ---------------------------------------------------------------- parser variables

int clsArchivio::LoadSysVars() {
    if (!currentUser_) return 0;
    currentUser_->AggiungiSysVar("CR", "\r");
    currentUser_->AggiungiSysVar("LF", "\n");
    currentUser_->AggiungiSysVar("CRLF", "\r\n");
    currentUser_->AggiungiSysVar("TAB", "\t");
    currentUser_->AggiungiSysVar("NULL", clsString());
    ForEachRow(*this, "select * from ZSYSVARS order by Name", [this](int handle) {
        currentUser_->AggiungiSysVar(SqlGetTextFieldByColumn(handle, 0, -1),
                                     SqlGetTextFieldByColumn(handle, 1, -1));
    });
    return 1;
}

int clsArchivio::LoadSubsts() {
    if (!currentUser_) return 0;
    ForEachRow(*this, "select * from ZSYSSUBSTS order by Order", [this](int handle) {
        currentUser_->AggiungiSubst(SqlGetTextFieldByColumn(handle, 0, -1),
                                    SqlGetTextFieldByColumn(handle, 1, -1));
    });
    return 1;
}

// ---------------------------------------------------------------- options

namespace {

// Removes every entry of list under name.
void RemoveEntries(dorvbase::clsStrings& list, const clsString& name) {
    for (int entry; (entry = list.Search(name)) >= 0;) list.Remove(entry, true, false, false);
}

// The first live row of ZSYSOPTIONS named name, or -1.
int OptionRow(const clsRowSet& table, const clsString& name) {
    for (int row = 0; row < table.GetRowsCount(); ++row)
        if (!table.GetDeleted(row) && table.GetTextFieldByName("Name", row, -1) == name) return row;
    return -1;
}

}  // namespace

void clsArchivio::FollowOptionRows() const {
    if (!mainUser_) return;
    // The live rows now, the first of each name, sorted for the lookups below.
    dorvbase::clsStrings rows;
    if (const clsRowSet* table = SystemTable(kOptionsTable))
        for (int row = 0; row < table->GetRowsCount(); ++row)
            if (!table->GetDeleted(row))
                rows.AddString(table->GetTextFieldByName("Name", row, -1),
                               table->GetTextFieldByName("Value", row, -1), false, true);
    rows.Sort(false);
    // A row new or changed since sets its entry; a row gone takes its entry away.
    dorvbase::clsStrings& options = mainUser_->GetOptions();
    for (int i = 0; i < rows.Count(); ++i) {
        const clsString name = rows.GetKeyAsString(i);
        const int before = optionRows_.Search(name);
        if (before < 0 || !optionRows_.GetString(before).Is(rows.GetString(i), dorvbase::scExact))
            options.SetString(name, rows.GetString(i));
    }
    for (int i = 0; i < optionRows_.Count(); ++i) {
        const clsString name = optionRows_.GetKeyAsString(i);
        if (rows.Search(name) < 0) RemoveEntries(options, name);
    }
    optionRows_ = rows;
    optionRows_.Sort(false);  // the copy is no longer marked sorted
}

void clsArchivio::LoadOptions() {
    if (!mainUser_) return;
    FollowOptionRows();
    dorvbase::clsStrings& options = mainUser_->GetOptions();
    if (GetOption("FT_FIELD").IsEmpty()) options.AddString("FT_FIELD", "@0", false, false);
    if (GetOption("FT_FIELDS").IsEmpty())
        options.AddString("FT_FIELDS", "Valore,NuovoValore", false, false);
    options.Sort(false);
}

clsString clsArchivio::GetOption(const clsString& name) {
    if (!mainUser_ || !currentUser_) return clsString();
    FollowOptionRows();
    for (const clsUser* user : {currentUser_, mainUser_}) {
        const int entry = user->GetOptions().Search(name);
        if (entry >= 0) return user->GetOptions().GetString(entry);
    }
    return clsString();
}

void clsArchivio::SetOption(const clsString& name, const clsString& value, bool noStore) {
    if (currentUser_) currentUser_->SetOption(name, value);
    // Not stored: the current user's own value (the main user's own is the archive's list).
    if (noStore) {
        if (currentUser_) currentUser_->GetOptions().SetString(name, value);
        return;
    }
    // Stored: the row of the archive's own ZSYSOPTIONS, a new one unless a live row has the
    // name, which the list then follows; a value of the user's own gives way to it.
    if (currentUser_ && currentUser_ != mainUser_) RemoveEntries(currentUser_->GetOptions(), name);
    if (clsRowSet* table = SystemTable(kOptionsTable)) {
        int row = OptionRow(*table, name);
        if (row < 0) row = table->GetNewDataRow(false);
        if (row >= 0) {
            modified_ = true;
            table->SetTextFieldByName("Name", name, row, -1);
            table->SetTextFieldByName("Value", value, row, -1);
        }
        FollowOptionRows();
    }
    // The list's entry too: a row left as it was changes nothing there, and without a table
    // the list alone holds the value.
    if (mainUser_) mainUser_->GetOptions().SetString(name, value);
}

void clsArchivio::UpdateOptions() {
    modified_ = true;
    // The list first takes what the rows hold, so that the rewrite loses none of them.
    FollowOptionRows();
    clsRowSet* table = SystemTable(kOptionsTable);
    if (!table || !mainUser_) return;
    for (int row = table->GetRowsCount() - 1; row >= 0; --row)
        if (!table->GetDeleted(row)) table->DeleteRow(row);
    const dorvbase::clsStrings& options = mainUser_->GetOptions();
    for (int i = 0; i < options.Count(); ++i) {
        const int row = table->GetNewDataRow(false);
        if (row < 0) break;
        table->SetTextFieldByName("Name", options.GetKeyAsString(i), row, -1);
        table->SetTextFieldByName("Value", options.GetString(i), row, -1);
    }
    FollowOptionRows();
}

int clsArchivio::GetOptions(dorvbase::clsStrings& list) const {
    if (!currentUser_) {
        list.Clear(true);
        return 0;
    }
    FollowOptionRows();
    list = currentUser_->GetOptions();
    return list.Count();
}

}  // namespace tavrile
