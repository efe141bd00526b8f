// NumberTexts_test.cpp
// The number table: each text read by every reader of number texts the libraries have (a
// formula's literal, FN, a list item, a sheet cell, an XML fact, an option, a cell of each
// number letter, a linked database's text into cells of each number letter), with what each
// gives. One reader (dorvbase::clsNumberText) serves them all, so a row reads the same across.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "qvodbc/clsOdbcDatabase.h"
#include "support/OdbcEnvironment.h"
#include "support/TempFolder.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/helpers/Sheets.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsRowSet;
using tavrile::clsTableInfo;

namespace {

// The readers, the columns of the table.
enum Reader {
    kLiteral,  // the text as a formula
    kFN,       // FN('text')
    kItem,     // FSUM(';', 'text')
    kSheet,    // a sheet cell's value, read by $S1.A1+0
    kFact,     // an XML fact, read by FV('n:c')+0
    kOption,   // SCRIPT_LINES: the lines a script of kScriptLines prints run
    kF,        // SetTextFieldByColumn into a cell of each letter
    kS,
    kC,
    kL,
    kI,
    kU,
    kLinkedF,  // a linked select of the text into a cell of each letter
    kLinkedS,
    kLinkedC,
    kLinkedL,
    kLinkedU,
    kReaders
};

constexpr const char* kCellLetters = "FSCLIU";
constexpr const char* kLinkedLetters = "FSCLU";
constexpr int kScriptLines = 40;

// The shortest text of a double that reads back as it.
std::string Shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string ShortestFloat(double value) {
    char text[64];
    return std::string(text,
                       std::to_chars(text, text + sizeof text, static_cast<float>(value)).ptr);
}

class NumberTexts : public TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        options_ = "DRIVER={SQLite3};Database=" + Path("x.db") + ";";
        ASSERT_TRUE(Run("create table texts(id integer, t varchar(200))"));
        for (const char* letter = kLinkedLetters; *letter; ++letter)
            ASSERT_TRUE(Run(std::string("create view as_") + *letter + " as select * from texts"));
        ASSERT_EQ(archive().AddRecord("ZSYSODBC", "Name,Driver,Options",
                                      ("'ext','','" + options_ + "'").c_str()),
                  1);
        ASSERT_TRUE(archive().LinkODBC()) << archive().GetLastError();
        for (const char* letter = kLinkedLetters; *letter; ++letter) {
            const std::string type(1, *letter);
            clsTableInfo info(("as_" + type).c_str(), ("id(L),t(" + type + ")").c_str(), "", "",
                              "");
            info.odbcDatabase = "ext";
            ASSERT_EQ(archive().CreateFromTableInfo(info, nullptr), 1);
        }
        ASSERT_EQ(
            archive().CreateFromTableInfo(
                clsTableInfo("Cells", "Id(+),F(F),S(S),C(C),L(L),I(I),U(U)", "", "", ""), nullptr),
            1);
        sheet_ = book_.AddSheet("S1");
        book_.AddCell(sheet_, 1, 1, "", "");
    }

    clsArchivio& archive() { return book_.archive; }

    bool Run(const std::string& sql) const {
        qvodbc::clsOdbcDatabase db(16);
        return db.Connect(options_.c_str()) && db.SqlExecute(sql.c_str(), true);
    }

    // The formula's value as its double, "err N" when it fails.
    std::string Evaluate(const std::string& formula) {
        clsString out;
        clsOperando value;
        const int code =
            archive().GetCurrentUser()->Risolvi(formula.c_str(), out, false, false, &value);
        return code ? "err " + std::to_string(code) : Shortest(value.GetDouble());
    }

    // What each reader makes of text.
    std::vector<std::string> Read(const std::string& text) {
        std::vector<std::string> got(kReaders);
        got[kLiteral] = Evaluate(text);
        got[kFN] = Evaluate("FN('" + text + "')");
        got[kItem] = Evaluate("FSUM(';', '" + text + "')");
        clsRowSet& cells = book_.Cells();
        cells.SetTextFieldByColumn(cells.GetLocalFieldColumn("Value"), text.c_str(),
                                   book_.Slot(sheet_, 1, 1), -1);
        archive().ComputeSheets();
        got[kSheet] = Evaluate("$S1.A1+0");
        EXPECT_EQ(archive().SheetImportXML(("<x><n contextRef=\"c\">" + text + "</n></x>").c_str()),
                  1);
        got[kFact] = Evaluate("FV('n:c')+0");
        got[kOption] = Option(text);

        clsRowSet& table = *archive().GetRowSet("Cells");
        const int slot = table.GetNewDataRow(false);
        for (int k = 0; kCellLetters[k]; ++k) {
            const int column = k + 1;
            table.SetTextFieldByColumn(column, text.c_str(), slot, -1);
            std::string& cell = got[kF + k];
            if (kCellLetters[k] == 'F')
                cell = Shortest(table.GetDoubleFieldByColumn(column, slot, -1));
            else if (kCellLetters[k] == 'S')
                cell = ShortestFloat(table.GetDoubleFieldByColumn(column, slot, -1));
            else
                cell = table.GetTextFieldByColumn(column, slot, -1).c_str();
        }

        ++id_;
        EXPECT_TRUE(Run("insert into texts values(" + std::to_string(id_) + ", '" + text + "')"));
        for (int k = 0; kLinkedLetters[k]; ++k) {
            const char letter = kLinkedLetters[k];
            const std::string statement =
                std::string("select t from as_") + letter + " where id = " + std::to_string(id_);
            const int handle = archive().SqlQuery(statement.c_str(), "", false);
            std::string& cell = got[kLinkedF + k];
            if (handle < 0) {
                const std::string why = archive().GetLastError().c_str();
                cell = why == "ext: a value of t does not fit its column" ? "fit"
                       : why == "ext: a value of t is not a number"       ? "number"
                                                                          : why;
                continue;
            }
            const clsRowSet& result = *archive().GetRowSet(handle);
            if (letter == 'F')
                cell = Shortest(result.GetDoubleFieldByColumn(0, 0, 0));
            else if (letter == 'S')
                cell = ShortestFloat(result.GetDoubleFieldByColumn(0, 0, 0));
            else
                cell = result.GetTextFieldByColumn(0, 0, 0).c_str();
            archive().SqlClose(handle);
        }
        return got;
    }

    // The lines a script of kScriptLines prints run with SCRIPT_LINES set to text.
    std::string Option(const std::string& text) {
        tavrile::clsParser& parser = *archive().GetCurrentUser();
        Evaluate("FSETOPT('SCRIPT_LINES', '" + text + "')");
        dorvbase::clsStrings lines;
        for (int i = 0; i < kScriptLines; ++i) lines.AddString("print 1");
        dorvbase::clsStrings output;
        parser.ExecuteScript(lines, output);
        return std::to_string(output.Count());
    }

    sheets::Book book_;
    int sheet_ = 0;
    std::string options_;
    int id_ = 0;
};

// "number": a linked select refuses a text that is no number, told; "fit": one beyond the
// cell's range. A cell that cannot tell holds 0 for a text that is no number, and takes one
// beyond its range as it takes every number: an int clamped, a short the low 16 bits of that,
// an unsigned a negative as its two's complement, money the nearest money, a double or float
// an infinity.
TEST_F(NumberTexts, EveryReaderReadsATextAsTheOthersDo) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;  // by Reader
    };
    // clang-format off
    const Case cases[] = {
        //                 literal   FN        item      sheet     fact      option F         S         C         L         I         U         linked F  S         C         L         U
        {"1e3",           {"1000",   "1000",   "1000",   "1000",   "1000",   "40",  "1000",   "1000",   "1000",   "1000",   "1000",   "1000",   "1000",   "1000",   "1000",   "1000",   "1000"}},
        {"2.5e+3",        {"2500",   "2500",   "2500",   "2500",   "2500",   "40",  "2500",   "2500",   "2500",   "2500",   "2500",   "2500",   "2500",   "2500",   "2500",   "2500",   "2500"}},
        {".5e1",          {"5",      "5",      "5",      "5",      "5",      "5",   "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5"}},
        {"0x1F",          {"31",     "31",     "31",     "31",     "31",     "31",  "31",     "31",     "31",     "31",     "31",     "31",     "31",     "31",     "31",     "31",     "31"}},
        {"+5",            {"5",      "5",      "5",      "5",      "5",      "5",   "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5",      "5"}},
        {"-1e3",          {"-1000",  "-1000",  "-1000",  "-1000",  "-1000",  "40",  "-1000",  "-1000",  "-1000",  "-1000",  "-1000",  "18446744073709550616", "-1000",  "-1000",  "-1000",  "-1000",  "fit"}},
        {"1e400",         {"inf",    "inf",    "inf",    "inf",    "inf",    "40",  "inf",    "inf",    "92233720368547758.07", "2147483647", "-1", "18446744073709551615", "fit", "fit", "fit", "fit", "fit"}},
        {"1e-400",        {"0",      "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "0",      "0",      "0",      "0",      "0"}},
        {"5e125",         {"5e+125", "5e+125", "5e+125", "5e+125", "5e+125", "40",  "5e+125", "inf",    "92233720368547758.07", "2147483647", "-1", "18446744073709551615", "5e+125", "fit", "fit", "fit", "fit"}},
        {"3.4028235e38",  {"3.4028235e+38", "3.4028235e+38", "3.4028235e+38", "3.4028235e+38", "3.4028235e+38", "40",
                           "3.4028235e+38", "3.4028235e+38", "92233720368547758.07", "2147483647", "-1",
                           "18446744073709551615",
                           "3.4028235e+38", "3.4028235e+38", "fit", "fit", "fit"}},
        {"12345678.12",   {"12345678.12", "12345678.12", "12345678.12", "12345678.12", "12345678.12", "40",
                           "12345678.12", "12345678", "12345678.12", "12345678", "24910", "12345678",
                           "12345678.12", "12345678", "12345678.12", "12345678", "12345678"}},
        {"92233720368547758.07", {"92233720368547760", "92233720368547760", "92233720368547760", "92233720368547760", "92233720368547760", "40",
                           "92233720368547760", "9.223372e+16", "92233720368547758.07", "2147483647", "-1",
                           "92233720368547758",
                           "92233720368547760", "9.223372e+16", "92233720368547758.07", "fit", "92233720368547758"}},
        // No numbers: an exponent that is no run of digits, punctuation, words.
        {"1e+-3",         {"err 28", "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "number", "number", "number", "number", "number"}},
        {"1e1.5",         {"err 28", "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "number", "number", "number", "number", "number"}},
        {"1e0x10",        {"err 28", "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "number", "number", "number", "number", "number"}},
        {"1e1e1",         {"err 28", "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "number", "number", "number", "number", "number"}},
        {"12abc",         {"err 28", "0",      "0",      "0",      "0",      "40",  "0",      "0",      "0",      "0",      "0",      "0",      "number", "number", "number", "number", "number"}},
    };
    // clang-format on
    const char* const names[kReaders] = {
        "literal", "FN", "item", "sheet",    "fact",     "option",   "F",        "S",       "C",
        "L",       "I",  "U",    "linked F", "linked S", "linked C", "linked L", "linked U"};
    for (const Case& c : cases) {
        ASSERT_EQ(c.expected.size(), static_cast<std::size_t>(kReaders)) << c.text;
        const std::vector<std::string> got = Read(c.text);
        for (int r = 0; r < kReaders; ++r)
            EXPECT_EQ(got[r], c.expected[r]) << c.text << " by " << names[r];
    }
}

// The where reads its constant in the column's letter by the same reader: "f=+1000" once
// selected the rows where f is 0.
TEST_F(NumberTexts, AWhereReadsItsConstantAsACellDoes) {
    clsRowSet& table = *archive().GetRowSet("Cells");
    for (const char* value : {"0", "1000", "31"}) {
        const int slot = table.GetNewDataRow(false);
        for (int column = 1; column <= 6; ++column)
            table.SetTextFieldByColumn(column, value, slot, -1);
    }
    struct Case {
        const char* where;
        int rows;
    };
    const Case cases[] = {{"F=+1000", 1}, {"L=+1000", 1}, {"F=1e3", 1}, {"L=1e3", 1},
                          {"U=0x1F", 1},  {"F=0", 1},     {"C=1e3", 1}, {"S=.31e2", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int handle = archive().SqlQuery(
            (std::string("select * from Cells where ") + c.where).c_str(), "", false);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(archive().GetRowSet(handle)->GetRowsCount(), c.rows);
        archive().SqlClose(handle);
    }
}

}  // namespace
