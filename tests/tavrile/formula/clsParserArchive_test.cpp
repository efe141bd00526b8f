// Tests of the archive search and row functions and of SUM over stored sheet cells: the kinds
// of FSEARCH with their argument counts, FTSEARCH through the field option, FRCOUNT with its
// failures, the row family and cell ranges with a missing cell.
#include <gtest/gtest.h>

#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/formula/errori.h"
#include "tests/tavrile/helpers/Queries.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsParser;

namespace {

class ParserArchiveTest : public queries::ParserTest {
protected:
    ParserArchiveTest() {
        db_.Table("Rates", "X(L),Valore(T),Other(T)", "X,Valore,Other",
                  {"1,'a','o1'", "3,'b','o3'", "5,'',''", "7,'e','o7'", "9,'f',''"});
        db_.Table("Users", "Name(T),Code(T)", "Name,Code", {"'ann','A1'", "'cy','C3'"});
    }
    std::string Run(const char* formula) {
        clsString out;
        EXPECT_EQ(parser_.Risolvi(clsString(formula), out, false, false), 0) << formula;
        return std::string(out);
    }
};

}  // namespace

TEST_F(ParserArchiveTest, RowCountsAndTheRowFamily) {
    const int before = archive_.SqlQuery("", "", false);
    archive_.SqlClose(before);
    const Case cases[] = {
        {"FRCOUNT('Rates', '')", "5", 0},
        {"FRCOUNT('Rates', 'X>3')", "3", 0},
        {"FRCOUNT('Rates', 'X>100')", "0", 0},
        {"FRCOUNT('Missing', '')", "", 11},
        {"FRCOUNT('Rates where X>3', '')", "", 11},  // not a name
        {"FRCOUNT('Rates', 'X>')", "", 12},
        {"FRCOUNT('Rates')", "", 8},
        {"FRMAX(3, 4, 5)", "3", 0},
        {"FRZERO('x')", "x", 0},
        {"FRADD(1) + FRADDM(2) + FRADDM2(3) + FRMIN(4) + FRMED(5) + FRNOZERO(6)", "21", 0},
    };
    RunCases(cases, std::size(cases));
    EXPECT_EQ(archive_.SqlQuery("", "", false), before);
}

TEST_F(ParserArchiveTest, SearchKinds) {
    const std::string tables = Run("FSEARCH('tables')");
    EXPECT_EQ(tables.rfind("Rates,Users,ZSYSARIANNA,", 0), 0u);
    EXPECT_NE(tables.find(",ZSYSOPTIONS,"), std::string::npos);
    EXPECT_EQ(Run("FSEARCH('TABLES', 'anything')"), tables);
    const Case cases[] = {
        {"FSEARCH('table', 'ZSYSOPTIONS')", "Tables.System", 0},
        {"FSEARCH('Folder')", "#Folder#", 0},
        {"FSEARCH('tables formula', 'Rates.X>8')", "Rates", 0},
        {"FSEARCH('tables formula', 'Rates.X>9')", "", 0},
        {"FSEARCH('tables formula', 'Rates.X<>-1')", "", 12},  // a condition that cannot be read
        {"FSEARCH('value', 'Code', 'c3', 'A1')", "Users", 0},
        {"FSEARCH('value', 'Code', 'none')", "", 0},
        {"FSEARCH('table')", "", 11},
        {"FSEARCH('tables formula')", "", 11},
        {"FSEARCH('value', 'Code')", "", 11},
        {"FSEARCH('other')", "", 11},
        {"FSEARCH()", "", 8},
        {"FTSEARCH('b')", "Rates", 0},
        {"FTSEARCH('zzz', 'yyy')", "", 0},
        {"FTSEARCH()", "", 8},
    };
    RunCases(cases, std::size(cases));
    parser_.SetOption("FT_FIELD", "Other");
    EXPECT_EQ(Run("FTSEARCH('O7')"), "Rates");
}

// A function that refused the value of an argument failed with 8 "Too many or missing
// parameters", the code of a count, and told nothing more. It now fails with the code of the
// argument's place (11 to 13, 1 past the third) and the message names the function and what it
// refused: a formula of FANY that cannot be read (it gave 6, the formula's code) and a condition
// of FSEARCH that cannot be run (1) too.
TEST_F(ParserArchiveTest, ARefusedValueHasAValuesCodeAndTellsIt) {
    struct Refusal {
        const char* formula;
        int code;
        const char* detail;
    };
    const Refusal cases[] = {
        {"FSEARCH(1)", 11, "FSEARCH: no kind '1'"},
        {"FSEARCH('table')", 11, "FSEARCH: the kind 'table' takes 2 arguments"},
        {"FSEARCH('value', 'Code')", 11, "FSEARCH: the kind 'value' takes 3 arguments or more"},
        {"FPARSE(2, 'a+b')", 11, "FPARSE: no mode '2' (P or PARAMETERS)"},
        {"FRCOUNT(1, 1)", 11, "FRCOUNT: no table '1'"},
        {"FRCOUNT('a b', '')", 11, "FRCOUNT: 'a b' is no table name"},
        {"FRCOUNT('Rates', 'X>')", 12, "FRCOUNT: the condition 'X>' cannot be run"},
        {"FANY(2, '1,2', 2, ',')", 12, "FANY: the separator '1,2' is not one character"},
        {"FANY(1, 'a', '1,2', 0)", 13,
         "FANY: the formula '1,2' cannot be read: Missing operator or too many parameters"},
        {"FANY('1', ',', '1+', 0)", 13,
         "FANY: the formula '1+' cannot be read: Missing some parameter or bad )("},
        {"FSEARCH('tables formula', 'Rates.X<>-1')", 12,
         "FSEARCH: the condition 'Rates.X<>-1' cannot be run"},
        {"FMIX('a', '', 'b', ',', '=', ',')", 12, "FMIX: the separator '' is not one character"},
        {"FMIX(2, 0, 2, '1,2', 2, ',')", 1, "FMIX: the separator '1,2' is not one character"},
        {"FNOREP('a', ',;')", 12, "FNOREP: the separator ',;' is not one character"},
        {"FNOREP('a', ',', 'xy')", 13, "FNOREP: the separator 'xy' is not one character"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.formula);
        clsString out;
        EXPECT_EQ(parser_.Parse(clsString(c.formula)), 0);
        EXPECT_EQ(parser_.Risolvi(clsString(c.formula), out, false, false), c.code);
        clsString message;
        EXPECT_EQ(parser_.ErrorMessage(message), c.code);
        EXPECT_EQ(std::string(message),
                  std::string(tavrile::errori[c.code]) + ": " + c.formula + " (" + c.detail + ")");
    }
}

TEST_F(ParserArchiveTest, SumOverStoredCells) {
    // Sheet S holds A1 = 1, B1 = 2, B2 = x and no A2; sheet T holds A1 = 100.
    for (const char* insert :
         {"insert into ZSYST_SHEETS(idSheet,Code)values(1,'S')",
          "insert into ZSYST_SHEETS(idSheet,Code)values(2,'T')",
          "insert into ZSYST_CELLS(idSheet,Row,Column,Value)values(1,1,1,'1')",
          "insert into ZSYST_CELLS(idSheet,Row,Column,Value)values(1,1,2,'2')",
          "insert into ZSYST_CELLS(idSheet,Row,Column,Value)values(1,2,2,'x')",
          "insert into ZSYST_CELLS(idSheet,Row,Column,Value)values(2,1,1,'100')",
          "insert into ZSYST_CELLS(idSheet,Row,Column,Value)values(1,3,1,'1000')"})
        ASSERT_GE(db_.Run(insert), 0) << insert;
    const Case cases[] = {
        {"SUM(S.A1:B2)", "3", 0},
        {"SUM(S.A1:B2, 1, '2.5')", "6.5", 0},
        {"SUM(T.A1:A1)", "100", 0},
        {"SUM(S.B1:A1)", "3", 0},  // the corners in either order (it gave 0)
        {"SUM(S.B2:A1)", "3", 0},
        {"SUM(U.A1:B9)", "0", 0},  // no such sheet
        {"SUM(S.A1:A3)", "1001", 0},
    };
    RunCases(cases, std::size(cases));
}
