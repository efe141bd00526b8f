// Tests of the table lookup and query functions: the statements they build (through the "?"
// suffix) byte for byte, keys quoted and bad names refused; their answers on an archive built
// here, null values and FINTER's interpolation; no handle left open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsTableInfo.h"
#include "tests/tavrile/helpers/Queries.h"
#include "tests/tavrile/helpers/SharedPrefixes.h"

using dorvbase::clsString;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsParser;

namespace {

class ParserTablesTest : public queries::ParserTest {
protected:
    ParserTablesTest() {
        db_.Table("Rates", "X(L),Y(L),Valore(T),Other(T)", "X,Y,Valore,Other",
                  {"1,1,'a','o1'", "3,1,'b','o3'", "3,2,'c',''", "5,1,'',''", "7,1,'e','o7'"});
        db_.Table("Users", "Name(T),Age(L),Code(T)", "Name,Age,Code",
                  {"'ann',30,'A1'", "'bob',40,''", "'cy',50,'C3'"});
        db_.Table("Tab", "Zone(T),Kind(T),Cost(T)", "Zone,Kind,Cost",
                  {"'N','A','1'", "'N','B','2'", "'S','B','3'"});
        db_.Table("Ranges", "Valore(T),X(T),Y(T)", "Valore,X,Y",
                  {"'G','A0','A9'", "'G','C0','C9'", "'H','B0','B9'"});
        // The condition list of Bands pairs FGETF's values with X<= and _<=Y.
        archive_.CreateFromTableInfo(
            tavrile::clsTableInfo(nullptr, "Bands", "X,Y,Rate", "LLT", "", "", "", false, nullptr,
                                  2, -1, -1, false, "", "", false, "", "", "X<=,_<=Y", ""),
            nullptr);
        db_.Run("insert into Bands(X,Y,Rate)values(0,9,'low')");
        db_.Run("insert into Bands(X,Y,Rate)values(10,99,'high')");
    }
};

}  // namespace

TEST_F(ParserTablesTest, StatementTextsThroughTheQuestionMark) {
    const Case cases[] = {
        {"FT('Rates?', 3)", "select @0,X from Rates where X='3'", 0},
        {"FT('Rates?', 3, 'b')", "select @0,X,Y from Rates where X='3' and Y='b'", 0},
        {"FTY('Rates?', 2, 3)", "select @0[2],X from Rates where X='3'", 0},
        {"FTY('Rates?', 2.7, 3, 4)", "select @0[2],X,Y from Rates where X='3' and Y='4'", 0},
        {"FMIN('Rates?', 3)", "select @0,X from Rates where X<='3' order by X desc", 0},
        {"FMIN('Rates?', 3, 2)",
         "select @0,X,Y from Rates where X<='3' and Y<='2' order by X desc,Y desc", 0},
        {"FMAX('Rates?', 2.5)", "select @0,X from Rates where X>='2.5' order by X asc", 0},
        {"FMAX('Rates?', 1, 2)",
         "select @0,X,Y from Rates where X>='1' and Y>='2' order by X asc,Y asc", 0},
        // A quote in a key is doubled inside the quotes: the key cannot end the literal.
        {"FT('Rates?', \"3' or X>'\")", "select @0,X from Rates where X='3'' or X>'''", 0},
        {"FGET('select Name from Users?')", "select Name from Users", 0},
        {"FGET('Users?', 'Name')", "", 0},
        {"FGET('Users?', 'Name', 'Age>3')", "select Name from Users where Age>3", 0},
        {"FGET('Users?', 'Name,Age', 'Age>3', 'x', 'Code')",
         "select Name,Age,Code from Users where Age>3", 0},
        {"FGETX('P?', 'Price', 'Code=', \"'A7'\", 'Year>=', 2020)",
         "select Price from P where Code='A7' and Year>=2020", 0},
        {"FGETX('T?', 'F', 'Age>', 30)", "select F from T where Age>30", 0},
        {"FGETX('T?', 'F', 'Age>', '-3.5')", "select F from T where Age>-3.5", 0},
        {"FGETX('P?', 'Price', 'Code=', 'A7')", "select Price from P where Code='A7'", 0},
        {"FGETX('P?', 'Price', 'Code=', \"'A' or 'B'\")",
         "select Price from P where Code='''A'' or ''B'''", 0},
        {"FGETF('Bands?', 'Rate', 5)", "select Rate from Bands where X<=5 and 5<=Y", 0},
        {"FGETV('Tab?', 'N', 'B')", "select Cost from Tab where Zone='N' and Kind='B'", 0},
        {"FGETV('Tab?', \"O'N\")", "select Kind from Tab where Zone='O''N'", 0},
        {"FLIST('Users?', 'Name,Age', 'Age>0', ';')", "select Name,Age from Users where Age>0", 0},
        {"FLIST('Users?', 'Name', 'Age>0', ';', 'Code', 'Ranges', 'G')",
         "select Name,Code from Users where Age>0", 0},
        // Null values: counts, an empty table name, null keys, names that are no names, more
        // conditions or keys than the table gives.
        {"FT('?', 3)", "", 14},
        {"FT('Rates?', 1, 2, 3)", "", 14},
        {"FTY('Rates?', 2)", "", 14},
        {"FT('Rates?', 1/0)", "", 14},
        {"FMIN('Rates?', 1, 1/0)", "", 14},
        {"FT('Rates where 1=1 or X?', 3)", "", 14},
        {"FGET('Users?', 'Name from Users;', 'Age>3')", "", 14},
        {"FGETX('P?', 'Price Code', 'a=', 1)", "", 14},
        {"FGETF('Bands?', 'Rate')", "", 14},
        {"FGETV('Tab?', 'N', 'B', 'C')", "", 14},
        {"FLIST('Users?', 'Name', 'Age>0', ';', 'Code', 'Ranges R', 'G')", "", 14},
        {"FLIST('Users?', 'Name', 'Age>0', ';', 'Code')", "", 14},
    };
    RunCases(cases, std::size(cases));
}

TEST_F(ParserTablesTest, LookupsOnTheArchive) {
    const Case cases[] = {
        {"FT('Rates', 3)", "b", 0},
        {"FT('Rates', 3, 2)", "c", 0},
        {"FT('Rates', 5)", "", 0},  // the row exists, its value is empty
        {"FT('Rates', 4)", "", 14},
        {"FT('Missing', 4)", "", 14},
        {"FMIN('Rates', 4)", "b", 0},
        {"FMIN('Rates', 3, 2)", "c", 0},
        {"FMIN('Rates', 0)", "", 14},
        {"FMAX('Rates', 4)", "", 0},
        {"FMAX('Rates', 6)", "e", 0},
        {"FMAX('Rates', 8)", "", 14},
        {"FGET('select Name from Users')", "ann", 0},
        {"FGET('Users', 'Name', 'Age>35')", "bob", 0},
        {"FGET('Users', 'Code', 'Age=40')", "", 0},
        {"FGET('Users', 'Name', 'Age>99')", "", 14},
        {"FGET('Users', 'Name')", "", 14},
        {"FGETX('Users', 'Name', 'Age>', 35)", "bob", 0},
        {"FGETX('Users', 'Name', 'Code=', 'C3')", "cy", 0},
        {"FGETF('Bands', 'Rate', 15)", "high", 0},
        {"FGETF('Bands', 'Rate', 100)", "", 14},
        {"FGETV('Tab', 'N', 'B')", "2", 0},
        {"FGETV('Tab', 'S')", "B", 0},
        {"FLIST('Users', 'Name,Age', 'Age>0', ';')", "ann;30;bob;40;cy;50", 0},
        {"FLIST('Users', 'Name,Age', 'Age>35', ', ')", "bob, 40, cy, 50", 0},
        {"FLIST('Users', 'Nope', 'Age>0', ';')", "", 14},  // the select refuses the column
        {"FLIST('Users', 'Name', 'Age>99', ';')", "", 14},
        // Ranges of group G hold A1 and C3; the empty key of bob is listed.
        {"FLIST('Users', 'Name', 'Age>0', ',', 'Code', 'Ranges', 'G')", "ann,bob,cy", 0},
        {"FLIST('Users', 'Name', 'Age>0', ',', 'Code', 'Ranges', 'H')", "bob", 0},
        {"FLIST('Users', 'Name', 'Age>0', ',', 'Code', 'Missing', 'H')", "ann,bob,cy", 0},
    };
    const int before = NextHandle();
    RunCases(cases, std::size(cases));
    EXPECT_EQ(NextHandle(), before);
}

TEST_F(ParserTablesTest, NullValueFailsAtTheFunction) {
    clsString out;
    ASSERT_EQ(parser_.Risolvi("1 + FT('Rates', 4)", out, false, false), 14);
    EXPECT_EQ(parser_.ErrorMessage(out), 14);
    EXPECT_EQ(std::string(out), "Error in Function: FT('Rates', 4)");
}

TEST_F(ParserTablesTest, TheFieldOptionNamesTheValueColumn) {
    parser_.SetOption("FT_FIELD", "Other");
    const Case cases[] = {
        {"FT('Rates?', 3)", "select Other,X from Rates where X='3'", 0},
        {"FT('Rates', 3)", "o3", 0},
        {"FMIN('Rates', 4)", "o3", 0},
        {"FMAX('Rates', 6)", "o7", 0},
    };
    RunCases(cases, std::size(cases));
    parser_.SetOption("FT_FIELD", "Other from Users;");
    const Case refused[] = {{"FT('Rates?', 3)", "", 14}, {"FINTER('Rates', 3)", "", 15}};
    RunCases(refused, std::size(refused));
}

// FMIN and FMAX over texts sharing prefixes of every length around the numbers a sort ranks
// them by, the texts of one length first: the greatest key at most the argument, the least at
// least it, as the texts' comparison says (of equal keys the first row).
TEST_F(ParserTablesTest, LookupsOfTextsSharingLongPrefixesFindTheNearestKey) {
    const std::vector<std::string> tails = {"", "0", "0!", "0A", "0a", "0zbzycxxczaax1a", "zz"};
    for (const int lead : {0, 16, 24, 32, 72}) {
        SCOPED_TRACE("led by " + std::to_string(lead));
        const std::vector<std::string> keys = prefixes::Led(prefixes::Texts(tails), lead);
        const std::string name = "Long" + std::to_string(lead);
        archive_.CreateFromTableInfo(
            tavrile::clsTableInfo(name.c_str(), "X(T),Valore(T)", "", "", ""), nullptr);
        tavrile::clsRowSet& table = *archive_.GetRowSet(name.c_str());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            tavrile::clsRow* row = table.NewLocalDataRow();
            row->SetTextFieldByColumn(0, keys[i].c_str(), 0);
            row->SetTextFieldByColumn(1, ("v" + std::to_string(i)).c_str(), 0);
        }
        // The value of the first row whose key is the nearest to probe on side: -1 the greatest
        // at most probe, 1 the least at least probe.
        const auto nearest = [&keys](const std::string& probe, int side) {
            std::size_t found = keys.size();
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const clsString key = keys[i].c_str();
                if (key.Confronta(probe.c_str()) * side < 0) continue;  // on the other side
                if (found < keys.size() && key.Confronta(keys[found].c_str()) * side >= 0)
                    continue;  // not nearer
                found = i;
            }
            return "v" + std::to_string(found);
        };
        for (const int n : prefixes::kLengths) {
            const std::string probe = prefixes::Prefix(n) + "0B";
            SCOPED_TRACE(probe);
            for (const int side : {-1, 1}) {
                const std::string formula =
                    std::string(side < 0 ? "FMIN" : "FMAX") + "('" + name + "', '" + probe + "')";
                clsString out;
                ASSERT_EQ(parser_.Risolvi(formula.c_str(), out, false, false), 0);
                EXPECT_EQ(std::string(out), nearest(probe, side)) << formula;
            }
        }
    }
}

TEST_F(ParserTablesTest, InterpolationBetweenNeighbours) {
    db_.Table("Curve", "X(F),Valore(F)", "X,Valore", {"1,10", "3,30"});
    db_.Table("Flat", "X(F),Valore(F)", "X,Valore", {"1,10", "3,11"});
    db_.Table("Empty", "X(F),Valore(F)", "X,Valore", {});
    db_.Table("Origin", "X(F),Valore(F)", "X,Valore", {"0,5", "2,7"});
    const Case cases[] = {
        {"FINTER('Curve', 0.5)", "5", 0},  // from the origin toward the first row
        {"FINTER('Curve', 1)", "10", 0},
        {"FINTER('Curve', 2)", "20", 0},
        {"FINTER('Curve', 2.5)", "25", 0},
        {"FINTER('Curve', 5)", "30", 0},
        {"FINTER('Flat', 2)", "10", 0},  // 10.5 truncated
        {"FINTER('Empty', 2)", "0", 0},
        {"FINTER('Origin', -1)", "", 15},  // the origin and the first row share the key 0
        {"FINTER('Missing', 1)", "", 15},
        {"FINTER('Curve where 1', 1)", "", 15},
        {"FINTER('Curve', 1, 2)", "", 8},
        {"FINTER('Curve')", "", 8},
    };
    const int before = NextHandle();
    RunCases(cases, std::size(cases));
    EXPECT_EQ(NextHandle(), before);
}

// An interpolated value outside the 32-bit range came back as -2147483648; it is now the
// whole number toward zero, however large, and -0 is 0.
TEST_F(ParserTablesTest, InterpolationBeyondThirtyTwoBitsStaysWhole) {
    db_.Table("Steep", "X(F),Valore(F)", "X,Valore", {"1,0", "3,10000000001"});
    db_.Table("Down", "X(F),Valore(F)", "X,Valore", {"1,-1", "3,1"});
    const Case cases[] = {
        {"FINTER('Steep', 2)", "5000000000", 0},  // 5000000000.5 cut
        {"FINTER('Steep', 3)", "10000000001", 0},
        {"FINTER('Down', 1.5)", "0", 0},  // -0.5 cut toward zero
    };
    RunCases(cases, std::size(cases));
}
