// Tests of the system tables of a new archive (their 19 definitions and fixed rows, created
// once and again only where missing), records and folders added by statements, the system
// variables and substitutions, and the options: the users' own, the archive's list and ZSYSOPTIONS,
// as set, stored, changed by statements, saved and loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/CoutCapture.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Sheets.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsRowSet;

namespace {

// The system tables written column by column, each a name and its type letter, with the
// autoincrement column named: a form other than the library's own table, so that a slip in
// either shows.
struct Definition {
    const char* name;
    const char* columns;  // "Name T, Value T"
    const char* keys;
    const char* orderBy;
    int folder;
    const char* autoInc;  // the autoincrement column, its counter from 0; "" for none
    std::string linked;
};

// A linked field with fixed values, coded from '0' on: "Bold=|'0':'normal'|'1':'bold'".
std::string Choices(const char* field, std::initializer_list<const char*> labels) {
    std::string text = std::string(field) + "=";
    int code = 0;
    for (const char* label : labels) text += "|'" + std::to_string(code++) + "':'" + label + "'";
    return text;
}

// The parts joined by ",".
std::string Joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

// The column names of "Name T, Value T" joined by "," ("Name,Value"), their letters ("TT"),
// and the place of one name among them (-1 when it is not there).
std::vector<std::pair<std::string, char>> Columns(const char* columns) {
    std::vector<std::pair<std::string, char>> list;
    std::istringstream in(columns);
    std::string name;
    std::string letter;
    while (in >> name >> letter) {
        if (letter.back() == ',') letter.pop_back();
        list.emplace_back(name, letter.at(0));
    }
    return list;
}

std::string Names(const char* columns) {
    std::string names;
    for (const auto& [name, letter] : Columns(columns)) names += (names.empty() ? "" : ",") + name;
    return names;
}

std::string Letters(const char* columns) {
    std::string letters;
    for (const auto& column : Columns(columns)) letters += column.second;
    return letters;
}

int Place(const char* columns, const std::string& name) {
    const auto list = Columns(columns);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == name) return static_cast<int>(i);
    return -1;
}

const std::string kModuloLink = "idModulo=ZSYSMODULI.idModulo:Nome";

const Definition kExpected[] = {
    {"ZSYSOPTIONS", "Name T, Value T", "Name", "Name", 4, "", ""},
    {"ZSYSFOLDERS", "Code L, Name T, Parent L, Type L", "Parent,Code", "Parent,Code", 4, "Code",
     ""},
    {"ZSYSARIANNA", "Table T, Fields T, KeyField T, DescField T", "Table", "Table", 4, "", ""},
    {"ZSYSSUBSTS", "Order L, Macro T, Value T", "Macro", "Order,Macro", 4, "", ""},
    {"ZSYSRULES", "idRule L, Name T, Entry T, Text T", "idRule", "Name,Entry", 4, "idRule", ""},
    {"ZSYSPARS", "idPar L, Key T, Order L, Name T, Values T, Note T", "idPar", "Key,Order,Name", 4,
     "idPar", ""},
    {"ZSYSVARS", "Name T, Value T", "Name", "Name", 4, "Name", ""},
    {"ZSYSUPDATES", "Batch T, Table T, Expression T, ExpField T, CopyField T", "Batch,Table",
     "Batch,Table", 4, "", ""},
    {"ZSYSODBC",
     "idODBC L, Name T, Driver T, Server T, Options T, DSN T, User T, Password T, Database T, "
     "Status L",
     "idODBC", "Name", 4, "idODBC", ""},
    {"ZSYSBLOBS", "idBlob L, Type L, FileName T, CryptCode L, BlobID U", "idBlob", "idBlob", 4,
     "idBlob", ""},
    {"ZSYSMAILS",
     "idMail L, idUser L, Type L, Date D, To T, CC T, CCN T, Subject T, Text T, Extra T", "idMail",
     "idMail", 4, "idMail", ""},
    {"ZSYSMAILATT", "idMailAtt L, idMail L, idBlob L", "idMailAtt", "idMailAtt", 4, "idMailAtt",
     ""},
    {"ZSYST_STYLES",
     "idStyle L, Name T, Font T, Size F, Color L, BackColor L, Bold L, Italic L, Strikethrough L, "
     "Underline L, Margins L, Align L, DrawFormula T",
     "idStyle", "Name", 4, "idStyle",
     Joined({Choices("Align", {"predefined", "left", "center", "right"}),
             Choices("Bold", {"normal", "bold"}), Choices("Italic", {"normal", "italic"}),
             Choices("Strikethrough", {"normal", "strikethrough"}),
             Choices("Underline", {"normal", "underline"})})},
    {"ZSYST_SHEETS", "idSheet L, idStyle L, Name T, Code T, Order L, ColumnWidths l, RowWidths l",
     "idSheet", "Order,Name", 4, "idSheet", "idStyle=ZSYST_STYLES.idStyle:Name"},
    {"ZSYST_CELLS",
     "idCell L, idSheet L, Row L, Column L, Protection L, Type L, Format L, idStyle T, Formula T, "
     "Value T, Validation T, Reference T, Error T, Width L, Height L",
     "idCell", "idSheet,Row,Column", 4, "idCell",
     Joined({"idSheet=ZSYST_SHEETS.idSheet:Name", "idStyle=ZSYST_STYLES.idStyle:Name",
             Choices("Protection", {"locked", "unlocked", "hidden"}),
             Choices("Type", {"text", "currency", "date", "decimal", "integer"})})},
    {"ZSYSMODULI",
     "idModulo L, idSubKey L, Nome T, Note T, Configurazione T, Sistema L, Sql T, Rotture T, "
     "Titolo T",
     "idModulo", "Nome", 3, "idModulo", ""},
    {"ZSYSCELLEMODULO",
     "idCellaModulo L, idModulo L, X L, Y L, W L, H L, Stile T, Ordine L, Testo T, Caratteri L, "
     "Sfondo T",
     "idCellaModulo", "idModulo,Ordine,Y,X,idCellaModulo", 4, "idCellaModulo", kModuloLink},
    {"ZSYSPAGINEMODULO",
     "idPaginaModulo L, idModulo L, Pagina L, W L, H L, DX L, DY L, Rotazione F", "idPaginaModulo",
     "idModulo,Pagina", 4, "idPaginaModulo", kModuloLink},
    {"ZSYSFILES", "idFile L, Key T, Name T, Source T, Data T, Size L, UserId L, Note T", "idFile",
     "Key,Name", 4, "idFile", ""},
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
        EXPECT_EQ(std::string(table->GetFields()), Names(expected.columns));
        EXPECT_EQ(std::string(table->GetFieldTypes()), Letters(expected.columns));
        const tavrile::clsTableInfo& info = table->TableInfo();
        EXPECT_EQ(std::string(info.keyFields), expected.keys);
        EXPECT_EQ(std::string(info.orderBy), expected.orderBy);
        EXPECT_EQ(info.folderId, expected.folder);
        EXPECT_EQ(info.autoIncIndex, Place(expected.columns, expected.autoInc));
        // The six fixed folders drew the counter of ZSYSFOLDERS up to 6.
        EXPECT_EQ(info.autoIncValue, i == 1 ? 6 : *expected.autoInc ? 0 : -1);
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
    EXPECT_EQ(OptionRows(archive), before);  // noStore: the parser and the user's own value
    EXPECT_EQ(archive.GetCurrentUser()->GetOption("UNITS"), "cm");
    EXPECT_EQ(archive.GetOption("UNITS"), "cm");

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

TEST(clsArchivioSystem, AFolderCodeNamesOneFolder) {
    clsArchivio archive;
    EXPECT_EQ(archive.AddFolder("Again", 3, 1), -1);
    EXPECT_TRUE(archive.GetLastError().Contains("folder code 3")) << archive.GetLastError();
    EXPECT_EQ(archive.AddFolder("Fresh", 9, 1), 9);
    EXPECT_EQ(archive.AddFolder("Fresh again", 9, 4), -1);
    EXPECT_EQ(Rows(archive, "ZSYSFOLDERS"), std::string(kFixedFolders) + ";9|Fresh|1|0");
    EXPECT_EQ(archive.GetFolderId("Application"), 3);
    // A folder whose row a statement deleted leaves its code free.
    ASSERT_EQ(archive.SqlExecute("delete from ZSYSFOLDERS where Code=9"), 1);
    EXPECT_EQ(archive.AddFolder("Later", 9, 1), 9);
}

// ---------------------------------------------------------------- options stored and read

namespace {

using ArchivioOptionsTest = TempFolderTest;

// archive saved to path and loaded again into a new archive.
std::unique_ptr<clsArchivio> SavedAndLoaded(clsArchivio& archive, const std::string& path) {
    EXPECT_EQ(
        archive.SaveToKzo(path.c_str(), 0, clsArchivio::kDefaultTableCode, false, false, false, ""),
        1);
    auto loaded = std::make_unique<clsArchivio>();
    EXPECT_EQ(loaded->LoadArchive(path.c_str()), 1);
    return loaded;
}

}  // namespace

// UpdateOptions writes back every option the table holds, whether the archive loaded them or
// not: the fixed option of a new archive, and the rows statements added or changed since.
TEST_F(ArchivioOptionsTest, UpdateOptionsKeepsWhatTheTableHolds) {
    for (const bool load : {false, true}) {
        SCOPED_TRACE(load ? "loaded" : "never loaded");
        clsArchivio made;
        made.SetOption("Kept", "1", false);
        std::unique_ptr<clsArchivio> loaded;
        if (load) loaded = SavedAndLoaded(made, Path("first.kzo"));
        clsArchivio& archive = load ? *loaded : made;
        ASSERT_EQ(archive.AddRecord("ZSYSOPTIONS", "Name,Value", "'Added','a'"), 1);
        ASSERT_EQ(archive.SqlExecute("update ZSYSOPTIONS set Value='false' where "
                                     "Name='BACKUP_ON_SAVING'"),
                  1);
        archive.UpdateOptions();
        for (const char* name : {"BACKUP_ON_SAVING", "Added", "Kept"})
            EXPECT_EQ(OptionRows(archive).find(name) != std::string::npos, true) << name;
        const std::unique_ptr<clsArchivio> again = SavedAndLoaded(archive, Path("again.kzo"));
        EXPECT_EQ(again->GetOption("BACKUP_ON_SAVING"), "false");
        EXPECT_EQ(again->GetOption("Added"), "a");
        EXPECT_EQ(again->GetOption("Kept"), "1");
    }
}

// GetOption answers what SetOption and statements wrote last: a row a statement deleted or
// added, a value the current user set for itself alone, and a stored value, which lands in the
// archive's own ZSYSOPTIONS even when the user has a copy of its own.
TEST_F(ArchivioOptionsTest, GetOptionReadsWhatWasWritten) {
    clsArchivio made;
    made.SetOption("Gone", "x", false);
    made.SetOption("Again", "y", false);
    const std::unique_ptr<clsArchivio> archive = SavedAndLoaded(made, Path("a.kzo"));
    ASSERT_EQ(archive->GetOption("Gone"), "x");
    ASSERT_EQ(archive->SqlExecute("delete from ZSYSOPTIONS where Name='Gone'"), 1);
    EXPECT_EQ(archive->GetOption("Gone"), "");
    ASSERT_EQ(archive->SqlExecute("delete from ZSYSOPTIONS where Name='Again'"), 1);
    archive->SetOption("Again", "z", false);  // a new row, not the deleted one
    EXPECT_EQ(archive->GetOption("Again"), "z");
    ASSERT_EQ(archive->AddRecord("ZSYSOPTIONS", "Name,Value", "'New','n'"), 1);
    EXPECT_EQ(archive->GetOption("New"), "n");

    // The current user's own value comes first, for it alone, and is not stored.
    archive->SetOption("New", "mine", true);
    EXPECT_EQ(archive->GetOption("New"), "mine");
    EXPECT_EQ(archive->GetCurrentUser()->GetOption("New"), "mine");  // the parser's too
    ASSERT_EQ(archive->AddUser(), 2);
    EXPECT_EQ(archive->GetOption("New"), "n");
    ASSERT_TRUE(archive->SetUser(1));
    archive->SetOption("New", "stored", false);  // stored: the user's own gives way
    EXPECT_EQ(archive->GetOption("New"), "stored");

    // A user with a copy of ZSYSOPTIONS stores into the archive's table, which a save writes.
    ASSERT_EQ(archive->CreateUserTables("ZSYSOPTIONS"), 1);
    archive->SetOption("Stored", "s", false);
    EXPECT_EQ(archive->GetOption("Stored"), "s");
    const std::unique_ptr<clsArchivio> again = SavedAndLoaded(*archive, Path("b.kzo"));
    EXPECT_EQ(again->GetOption("Stored"), "s");
    EXPECT_EQ(again->GetOption("New"), "stored");
    EXPECT_EQ(again->GetOption("Gone"), "");
    EXPECT_EQ(again->GetOption("Again"), "z");
}

// What the archive writes into its system tables goes to its own tables, which a save writes,
// even when the current user has copies of them all: options, folders, blobs, stored files,
// sheet sizes and cells, and the status of the ODBC links. The copies stay as they were.
TEST_F(ArchivioOptionsTest, TheArchiveWritesItsOwnSystemTablesPastAUsersCopies) {
    constexpr const char* kCopied =
        "ZSYSOPTIONS,ZSYSFOLDERS,ZSYSBLOBS,ZSYSFILES,ZSYST_SHEETS,ZSYST_CELLS,ZSYSODBC";
    clsArchivio archive;
    archive.SetBlobFolder(dir_.string().c_str());
    // A sheet, a table to move and a database that links to nothing, made before the copies.
    clsRowSet* sheets = archive.GetRowSet("ZSYST_SHEETS");
    sheets->NewLocalDataRow();
    sheets->SetTextFieldByName("Code", "S1", clsRowSet::kCurrentRow, -1);
    const int sheet = sheets->GetIntFieldByName("idSheet", clsRowSet::kCurrentRow, -1);
    ASSERT_EQ(archive.CreateFromTableInfo(tavrile::clsTableInfo("T", "a(L)", "", "", ""), nullptr),
              1);
    ASSERT_EQ(archive.AddRecord("ZSYSODBC", "Name,Driver,Status", "'Nowhere','no such driver',7"),
              1);
    ASSERT_EQ(archive.CreateUserTables(kCopied), 1);

    archive.SetOption("Stored", "s", false);
    EXPECT_EQ(archive.AddFolder("Reports", -1, 1), 7);
    EXPECT_TRUE(archive.MoveTable("T", "Reports"));
    EXPECT_EQ(std::string(archive.GetTablePath("T")), "Tables.Reports");
    const int blob = archive.AddBlobFile(Write("blob.bin", "blob bytes").c_str());
    EXPECT_EQ(blob, 1);
    std::filesystem::create_directory(dir_ / "files");
    Write("files/plain.txt", "plain");
    {
        CoutCapture listing;
        EXPECT_EQ(archive.LoadFiles(Path("files").c_str(), "plain.txt", "k", false), 1);
    }
    dorvbase::clsCInts widths;
    widths.cAdd(0, 1);
    widths.cAdd(30, 1);
    archive.SetSheetColRowDims(sheet, widths, true, false);
    EXPECT_EQ(archive.FillSheet(sheet, 2, 2), 4);
    archive.LinkODBC();
    // The copies took nothing.
    dorvbase::clsStrings copied;
    copied.SetText(kCopied, ',', dorvbase::clsStrings::ssValueAsKey, false, false, false, 0, false,
                   false);
    for (int i = 0; i < copied.Count(); ++i) {
        SCOPED_TRACE(copied.GetString(i).c_str());
        const clsRowSet* copy =
            archive.GetCurrentUser()->GetRowSetIndex().ItemByName(copied.GetString(i));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetRowsCount(), 0);
    }

    clsArchivio::clsLoadArchive options;
    options.blobFolder = dir_.string().c_str();
    ASSERT_EQ(
        archive.SaveToKzo(Path("a.kzo").c_str(), 0, options.tableCode, false, false, false, ""), 1);
    clsArchivio loaded;
    ASSERT_EQ(loaded.LoadArchive(Path("a.kzo").c_str(), options), 1);
    EXPECT_EQ(loaded.GetOption("Stored"), "s");
    EXPECT_EQ(loaded.GetFolderId("Reports"), 7);
    EXPECT_EQ(std::string(loaded.GetTablePath("T")), "Tables.Reports");
    const std::unique_ptr<dorvbase::clsTavrBlob> read(loaded.GetBlob(blob));
    ASSERT_NE(read, nullptr) << loaded.GetLastError();
    EXPECT_EQ(std::string(read->Data().Buffer(), read->Data().Length()), "blob bytes");
    clsString data;
    EXPECT_EQ(loaded.ExtractFileData("k", "plain.txt", data), 1);
    EXPECT_EQ(std::string(data), "plain");
    dorvbase::clsCInts dims;
    EXPECT_EQ(loaded.GetSheetColRowDims(sheet, dims, true, 5), 3);  // the fill reached column 2
    EXPECT_EQ(*dims.GetItem(1), 30);
    EXPECT_EQ(loaded.GetRowSet("ZSYST_CELLS")->GetRowsCount(), 4);
    // The link failed again on the load; before it the archive's own row had taken 0.
    const clsRowSet* links = archive.GetMainUser()->GetRowSetIndex().ItemByName("ZSYSODBC");
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->GetIntFieldByName("Status", 0, -1), 0);
}

// The sheet operations, a blob's removal and the options' rewrite keep to the archive's own
// tables too when the current user has copies of them: cells merged, computed, moved down by an
// inserted row and imported, a row hidden, a style read, a blob deleted, the options rewritten,
// all saved and loaded; the copies stay empty.
TEST_F(ArchivioOptionsTest, SheetsBlobsAndOptionsKeepToTheArchivesTablesPastAUsersCopies) {
    constexpr const char* kCopied = "ZSYST_SHEETS,ZSYST_CELLS,ZSYST_STYLES,ZSYSBLOBS,ZSYSOPTIONS";
    sheets::Book book;
    clsArchivio& archive = book.archive;
    archive.SetBlobFolder(dir_.string().c_str());
    const int sheet = book.AddSheet("S1", {10, 10}, {10, 10});
    book.AddCell(sheet, 5, 1, "", "old", "FV('a:d')");
    ASSERT_EQ(archive.AddRecord("ZSYST_STYLES", "Name,Bold", "'Heavy',1"), 1);
    for (const char* bytes : {"kept", "dropped"}) {
        dorvbase::clsTavrBlob blob{clsString(bytes)};
        ASSERT_GT(archive.SetBlob(&blob), 0);
    }
    ASSERT_EQ(archive.CreateUserTables(kCopied), 1);

    dorvbase::clsCStrings lines;
    lines.cAdd("1;=$S1.A1*2", 1);
    EXPECT_EQ(archive.MergeSheetFromCSV(sheet, 1, 1, lines, ';', 0), 1);
    EXPECT_EQ(archive.ComputeSheets(), 1);
    EXPECT_TRUE(archive.InsertSheetElements(sheet, 1, 1, 0, 0, 15, 0));
    EXPECT_EQ(archive.HideShowSheetElements(sheet, 1, 1, 0, 0), 1);
    EXPECT_EQ(archive.SheetImportXML("<x><a contextRef=\"d\">new</a></x>"), 1);
    EXPECT_EQ(archive.GetSheetFontStyles(1) & 0x10000, 0x10000);
    EXPECT_EQ(archive.DeleteBlob(2), 1);
    archive.SetOption("Kept", "k", false);
    archive.UpdateOptions();
    dorvbase::clsStrings copied;
    copied.SetText(kCopied, ',', dorvbase::clsStrings::ssValueAsKey, false, false, false, 0, false,
                   false);
    for (int i = 0; i < copied.Count(); ++i) {
        SCOPED_TRACE(copied.GetString(i).c_str());
        const clsRowSet* copy =
            archive.GetCurrentUser()->GetRowSetIndex().ItemByName(copied.GetString(i));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetRowsCount(), 0);
    }

    clsArchivio::clsLoadArchive options;
    options.blobFolder = dir_.string().c_str();
    ASSERT_EQ(
        archive.SaveToKzo(Path("a.kzo").c_str(), 0, options.tableCode, false, false, false, ""), 1)
        << archive.GetLastError();
    sheets::Book loaded;
    ASSERT_EQ(loaded.archive.LoadArchive(Path("a.kzo").c_str(), options), 1);
    loaded.sheetTable = loaded.archive.GetRowSet("ZSYST_SHEETS");
    loaded.cellTable = loaded.archive.GetRowSet("ZSYST_CELLS");
    EXPECT_EQ(loaded.Cell(sheet, 2, 1), "1");
    EXPECT_EQ(loaded.Cell(sheet, 2, 2), "2");
    EXPECT_EQ(loaded.Cell(sheet, 2, 2, "Formula"), "=$S1.A2*2");
    EXPECT_EQ(loaded.Cell(sheet, 6, 1), "new");
    EXPECT_EQ(loaded.Dims(sheet, false), (std::vector<int>{10, -15, 10}));
    EXPECT_EQ(loaded.archive.GetSheetFontStyles(1) & 0x10000, 0x10000);
    const std::unique_ptr<dorvbase::clsTavrBlob> kept(loaded.archive.GetBlob(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::string(kept->Data().Buffer(), kept->Data().Length()), "kept");
    EXPECT_EQ(loaded.archive.GetBlob(2), nullptr);
    EXPECT_EQ(loaded.archive.GetOption("Kept"), "k");
}

// Every lookup of the system tables finds its descriptions after a save and a load: the forms'
// cells and pages name their form from ZSYSMODULI, whatever user table is called Moduli.
TEST_F(ArchivioOptionsTest, SystemTableLookupsReadTheirDescriptionsAfterALoad) {
    clsArchivio made;
    const struct {
        const char* table;
        const char* fields;
        const char* values;
    } rows[] = {
        {"ZSYST_STYLES", "Name,Bold,Italic,Strikethrough,Underline,Align", "'Plain',1,0,1,0,2"},
        {"ZSYST_SHEETS", "idStyle,Name,Code", "1,'Sheet one','S1'"},
        {"ZSYST_CELLS", "idSheet,idStyle,Protection,Type", "1,'1',2,4"},
        {"ZSYSMODULI", "Nome", "'Invoice'"},
        {"ZSYSCELLEMODULO", "idModulo", "1"},
        {"ZSYSPAGINEMODULO", "idModulo", "1"},
        {"Moduli", "idModulo,Nome", "1,'Not a form'"},
    };
    ASSERT_EQ(made.CreateFromTableInfo(
                  tavrile::clsTableInfo("Moduli", "idModulo(L),Nome(T)", "", "", ""), nullptr),
              1);
    for (const auto& row : rows) ASSERT_EQ(made.AddRecord(row.table, row.fields, row.values), 1);
    const std::unique_ptr<clsArchivio> loaded = SavedAndLoaded(made, Path("a.kzo"));

    const struct {
        const char* table;
        const char* field;
        const char* key;
        const char* description;
    } cases[] = {
        {"ZSYST_STYLES", "Bold", "1", "bold"},
        {"ZSYST_STYLES", "Italic", "0", "normal"},
        {"ZSYST_STYLES", "Strikethrough", "1", "strikethrough"},
        {"ZSYST_STYLES", "Underline", "0", "normal"},
        {"ZSYST_STYLES", "Align", "2", "center"},
        {"ZSYST_SHEETS", "idStyle", "1", "Plain"},
        {"ZSYST_CELLS", "idSheet", "1", "Sheet one"},
        {"ZSYST_CELLS", "idStyle", "1", "Plain"},
        {"ZSYST_CELLS", "Protection", "2", "hidden"},
        {"ZSYST_CELLS", "Type", "4", "integer"},
        {"ZSYSCELLEMODULO", "idModulo", "1", "Invoice"},
        {"ZSYSPAGINEMODULO", "idModulo", "1", "Invoice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const int handle =
            loaded->SqlQuery(clsString("select * from ") + c.table, clsString(), false);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(std::string(loaded->SqlGetLinkedFieldValue(handle, c.field, c.key)),
                  c.description);
        loaded->SqlClose(handle);
    }
}
