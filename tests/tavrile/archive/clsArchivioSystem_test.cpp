// Tests of the system tables of a new archive (their 19 definitions and fixed rows, created
// once and again only where missing), records and folders added by statements, the system
// variables and substitutions, and the options in the users' lists and in ZSYSOPTIONS.
#include <gtest/gtest.h>

#include <string>

#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

struct Definition {
    const char* name;
    const char* fields;
    const char* types;
    const char* keys;
    const char* orderBy;
    int folder;
    int autoInc;  // column and counter; -1 for none
    const char* linked;
};

const Definition kExpected[] = {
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
     "LLLLLLTLTLT", "idCellaModulo", "idModulo,Ordine,Y,X,idCellaModulo", 4, 0,
     "idModulo=Moduli.idModulo:Nome"},
    {"ZSYSPAGINEMODULO", "idPaginaModulo,idModulo,Pagina,W,H,DX,DY,Rotazione", "LLLLLLLF",
     "idPaginaModulo", "idModulo,Pagina", 4, 0, "idModulo=Moduli.idModulo:Nome"},
    {"ZSYSFILES", "idFile,Key,Name,Source,Data,Size,UserId,Note", "LTTTTLLT", "idFile", "Key,Name",
     4, 0, ""},
};

}  // namespace

TEST(clsArchivioSystem, NewArchiveHoldsTheNineteenSystemTables) {
    static_assert(std::size(kExpected) == clsArchivio::kSystemTableCount);
    clsArchivio archive;
    for (int i = 0; i < clsArchivio::kSystemTableCount; ++i) {
        const Definition& expected = kExpected[i];
        SCOPED_TRACE(expected.name);
        const clsRowSet* table = archive.GetRowSet(expected.name);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(archive.GetRowSet(i), table);  // created in this order
        EXPECT_EQ(std::string(table->GetTableName()), expected.name);
        EXPECT_EQ(std::string(table->GetFields()), expected.fields);
        EXPECT_EQ(std::string(table->GetFieldTypes()), expected.types);
        const tavrile::clsTableInfo& info = table->TableInfo();
        EXPECT_EQ(std::string(info.keyFields), expected.keys);
        EXPECT_EQ(std::string(info.orderBy), expected.orderBy);
        EXPECT_EQ(info.folderId, expected.folder);
        EXPECT_EQ(info.autoIncIndex, expected.autoInc);
        // The six fixed folders drew the counter of ZSYSFOLDERS up to 6.
        EXPECT_EQ(info.autoIncValue, i == 1 ? 6 : expected.autoInc);
        EXPECT_EQ(std::string(table->GetLinkedFields()), expected.linked);
        EXPECT_FALSE(info.deleteRowsAtOnce);
        EXPECT_FALSE(info.filterEnabled);
        EXPECT_TRUE(info.odbcDatabase.IsEmpty());
        EXPECT_EQ(info.colWidths.Count(), 0);
        EXPECT_EQ(table->GetOwnerArchive(), nullptr);
        EXPECT_EQ(table->GetFieldWidth(0), 80);
    }
    EXPECT_EQ(archive.GetRowSet(clsArchivio::kSystemTableCount), nullptr);
}

TEST(clsArchivioSystem, CreateSystemTablesMakesOnlyWhatIsMissing) {
    clsArchivio archive;
    const int count = clsArchivio::kSystemTableCount;
    archive.CreateSystemTables();  // complete: nothing added
    EXPECT_EQ(archive.GetRowSet(count), nullptr);

    ASSERT_EQ(archive.RemoveTable("ZSYSFILES", false), 1);
    EXPECT_EQ(archive.GetRowSet("ZSYSFILES"), nullptr);
    EXPECT_EQ(archive.GetRowSet(count - 1), nullptr);
    archive.CreateSystemTables();
    const clsRowSet* files = archive.GetRowSet("ZSYSFILES");
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(archive.GetRowSet(count - 1), files);  // the freed last handle again
    EXPECT_EQ(archive.GetRowSet(count), nullptr);
}

TEST(clsArchivioSystem, SystemVariablesWithoutZsysvars) {
    clsArchivio archive;
    ASSERT_EQ(archive.RemoveTable("ZSYSVARS", false), 1);
    archive.GetCurrentUser()->CancellaVariabili();
    EXPECT_EQ(archive.LoadSysVars(), 1);
    EXPECT_EQ(archive.GetCurrentUser()->RisolviStringa("'<' & CR & LF & CRLF & TAB & NULL & '>'",
                                                       false, false),
              "<\r\n\r\n\t>");
    EXPECT_FALSE(archive.SetUser(3));
    EXPECT_EQ(archive.LoadSysVars(), 0);
    EXPECT_EQ(archive.LoadSubsts(), 0);
}

TEST(clsArchivioSystem, OptionsWithoutAUser) {
    clsArchivio archive;
    dorvbase::clsStrings list;
    list.AddString("stale");
    EXPECT_EQ(archive.GetOptions(list), 0);  // the current user's list is empty
    EXPECT_EQ(list.Count(), 0);
    list.AddString("stale");
    EXPECT_FALSE(archive.SetUser(4));
    EXPECT_EQ(archive.GetOptions(list), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(archive.GetOption("BACKUP_ON_SAVING"), "");
}

TEST(clsArchivioSystem, AddFolderWithoutZsysfoldersFails) {
    clsArchivio archive;
    archive.ClearArchive();
    EXPECT_EQ(archive.AddFolder("Reports", 7, 1), -1);
    EXPECT_EQ(archive.AddFolder("Reports", -1, 1), -1);
    EXPECT_EQ(archive.AddRecord("ZSYSFOLDERS", "Name", "'x'"), 0);
    EXPECT_TRUE(archive.IsModified());
}

namespace {

// The rows of ZSYSOPTIONS that are not deleted, as "Name=Value" joined by ";".
std::string OptionRows(clsArchivio& archive) {
    clsRowSet* table = archive.GetRowSet("ZSYSOPTIONS");
    std::string rows;
    for (int row = 0; row < table->GetRowsCount(); ++row) {
        if (table->GetDeleted(row)) continue;
        if (!rows.empty()) rows += ";";
        rows += std::string(table->GetTextFieldByName("Name", row, -1)) + "=" +
                std::string(table->GetTextFieldByName("Value", row, -1));
    }
    return rows;
}

}  // namespace

TEST(clsArchivioSystem, SetOptionStoresUnlessNoStore) {
    clsArchivio archive;
    const std::string before = OptionRows(archive);
    archive.SetOption("UNITS", "cm", true);
    EXPECT_EQ(OptionRows(archive), before);  // noStore: the parser only
    EXPECT_EQ(archive.GetCurrentUser()->GetOption("UNITS"), "cm");
    EXPECT_EQ(archive.GetOption("UNITS"), "");

    archive.SetOption("UNITS", "mm", false);  // a new row
    const std::string added = before.empty() ? "UNITS=mm" : before + ";UNITS=mm";
    EXPECT_EQ(OptionRows(archive), added);
    archive.SetOption("units", "dmm", false);  // the row replaced
    EXPECT_EQ(OptionRows(archive), before.empty() ? "units=dmm" : before + ";units=dmm");
    EXPECT_EQ(archive.GetOption("UNITS"), "dmm");
    EXPECT_EQ(archive.GetMainUser()->GetOptions().GetString(clsString("UNITS")), "dmm");
}

// ---------------------------------------------------------------- rows through statements

namespace {

// Every live row of a table, its column texts joined by "|", rows by ";".
std::string Rows(clsArchivio& archive, const char* name) {
    const clsRowSet* table = archive.GetRowSet(name);
    std::string rows;
    for (int row = 0; row < table->GetRowsCount(); ++row) {
        if (table->GetDeleted(row)) continue;
        if (!rows.empty()) rows += ";";
        for (int column = 0; column < table->GetFieldsCount(); ++column) {
            if (column) rows += "|";
            rows += std::string(table->GetTextFieldByColumn(column, row, -1));
        }
    }
    return rows;
}

constexpr const char* kFixedFolders =
    "1|Tables|0|0;2|User|1|0;3|Application|1|0;4|System|1|0;5|ZSYSCOPY|4|0;6|ZSYSTRASH|4|0";

}  // namespace

TEST(clsArchivioSystem, NewArchiveHasTheFixedRows) {
    clsArchivio archive;
    EXPECT_EQ(Rows(archive, "ZSYSOPTIONS"), "BACKUP_ON_SAVING|true");
    EXPECT_EQ(Rows(archive, "ZSYSFOLDERS"), kFixedFolders);

    // Re-created alone, ZSYSFILES brings no fixed rows again.
    ASSERT_EQ(archive.RemoveTable("ZSYSFILES", false), 1);
    archive.CreateSystemTables();
    EXPECT_NE(archive.GetRowSet("ZSYSFILES"), nullptr);
    EXPECT_EQ(Rows(archive, "ZSYSOPTIONS"), "BACKUP_ON_SAVING|true");
    EXPECT_EQ(Rows(archive, "ZSYSFOLDERS"), kFixedFolders);
}

using ArchivioSystemLogTest = WorkingFolderTest;

TEST_F(ArchivioSystemLogTest, AddRecordRunsOneInsertStatement) {
    clsArchivio archive;
    ASSERT_EQ(
        archive.CreateFromTableInfo(tavrile::clsTableInfo("T", "a(L),b(T)", "", "", ""), nullptr),
        1);
    archive.SetLogFlags(clsArchivio::kLogStatements);
    EXPECT_EQ(archive.AddRecord("T", "a,b", "1,'x'"), 1);
    ASSERT_GE(archive.GetLog().Count(), 1);
    EXPECT_EQ(*archive.GetLog()[archive.GetLog().Count() - 1], "insert into T(a,b) values(1,'x')");
    EXPECT_EQ(Rows(archive, "T"), "1|x");
    EXPECT_EQ(archive.AddRecord("Nosuch", "a", "1"), 0);
    EXPECT_EQ(archive.GetCurrentUser()->GetOpenHandles().Count(), 0);  // each closed at once
}

TEST(clsArchivioSystem, AddFolderTakesTheNextCodeAndKeepsQuotes) {
    clsArchivio archive;
    EXPECT_EQ(archive.AddFolder("Reports", -1, 1), 7);
    EXPECT_EQ(archive.AddFolder("Year's end", -1, 7), 8);
    EXPECT_EQ(archive.AddFolder("Given", 20, 1), 20);
    EXPECT_EQ(Rows(archive, "ZSYSFOLDERS"),
              std::string(kFixedFolders) + ";7|Reports|1|0;8|Year's end|7|0;20|Given|1|0");
}

TEST(clsArchivioSystem, LoadOptionsSeedsTheFormulaFields) {
    clsArchivio archive;
    archive.LoadOptions();
    EXPECT_EQ(archive.GetOption("FT_FIELD"), "@0");
    EXPECT_EQ(archive.GetOption("ft_fields"), "Valore,NuovoValore");
    EXPECT_EQ(archive.GetOption("BACKUP_ON_SAVING"), "true");
    EXPECT_TRUE(archive.GetMainUser()->GetOptions().IsSorted());

    clsArchivio other;
    ASSERT_EQ(other.AddRecord("ZSYSOPTIONS", "Name,Value", "'FT_FIELD','x'"), 1);
    other.LoadOptions();
    EXPECT_EQ(other.GetOption("FT_FIELD"), "x");
}

TEST(clsArchivioSystem, UpdateOptionsRewritesTheTableInListOrder) {
    clsArchivio archive;
    archive.LoadOptions();                   // BACKUP_ON_SAVING, FT_FIELD, FT_FIELDS, sorted
    archive.SetOption("Units", "cm", true);  // the parser only
    archive.SetOption("Note", "it's, here", false);  // appended to the list
    archive.SetOption("ft_field", "y", false);       // replaced in the list
    archive.UpdateOptions();
    EXPECT_EQ(Rows(archive, "ZSYSOPTIONS"),
              "BACKUP_ON_SAVING|true;ft_field|y;FT_FIELDS|Valore,NuovoValore;Note|it's, here");
    EXPECT_EQ(archive.GetOption("FT_FIELD"), "y");
}

TEST(clsArchivioSystem, SystemVariablesAndSubstitutionsFromTheirTables) {
    clsArchivio archive;
    ASSERT_EQ(archive.AddRecord("ZSYSVARS", "Name,Value", "'Rate','21'"), 1);
    ASSERT_EQ(archive.AddRecord("ZSYSSUBSTS", "Order,Macro,Value", "5,'five','v'"), 1);
    tavrile::clsUser& user = *archive.GetCurrentUser();
    EXPECT_EQ(archive.LoadSysVars(), 1);
    EXPECT_EQ(user.RisolviStringa("Rate * 2", false, false), "42");
    EXPECT_EQ(archive.LoadSubsts(), 1);
    EXPECT_EQ(user.LeggiSubst("5"), "five");
}
