// Tests of scripts, FSCRIPT, the macro functions and FEXECUTE: loops over query results,
// printing, setting variables and fields, copy and new rows, line ends, macro expansion and
// recursion, and FEXECUTE's lines and patch query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvbase/text/clsStrings.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tests/tavrile/helpers/Queries.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using tavrile::clsArchivio;
using tavrile::clsOperando;
using tavrile::clsParser;
using Strings = std::vector<std::string>;

namespace {

class ParserScriptsTest : public queries::ParserTest {
protected:
    ParserScriptsTest() {
        db_.Table("T", "Name(T),Qty(L)", "Name,Qty", {"'a',1", "'b',2", "'c',3"});
        db_.Table("E", "Name(T),Qty(L)", "Name,Qty", {});
    }
    // Runs the lines; the printed entries as "key=value" or "value".
    Strings Script(const std::vector<const char*>& lines, int* code = nullptr) {
        clsStrings script;
        for (const char* line : lines) script.AddString(line);
        clsStrings output;
        const int got = parser_.ExecuteScript(script, output);
        if (code) *code = got;
        Strings printed;
        for (int k = 0; k < output.Count(); ++k) {
            const clsString key = output.GetKeyAsString(k);
            printed.push_back(key.IsEmpty() ? std::string(output.GetString(k))
                                            : std::string(key) + "=" + output.GetString(k).c_str());
        }
        return printed;
    }
    std::string Run(const char* formula, int* code = nullptr) {
        clsString out;
        const int got = parser_.Risolvi(formula, out, false, false);
        if (code)
            *code = got;
        else
            EXPECT_EQ(got, 0) << formula;
        return std::string(out);
    }
    std::string Variable(const char* name) {
        clsString key(name);
        clsOperando value("<none>");
        parser_.CalcolaVariabile(key, value);
        return std::string(value.c_str());
    }
};

}  // namespace

TEST_F(ParserScriptsTest, LoopPrintsEveryRowAndClosesItsQueries) {
    const int before = NextHandle();
    int code = -1;
    EXPECT_EQ(
        Script({"query q as 'select * from T'", "loop on q", "print q.Name", "next q", "close q"},
               &code),
        (Strings{"a", "b", "c"}));
    EXPECT_EQ(code, 0);
    // Over an empty result the body runs once.
    EXPECT_EQ(Script({"query q as 'select * from E'", "loop on q", "print 'body'", "next q"}),
              Strings{"body"});
    EXPECT_EQ(NextHandle(), before);  // closed by close, or when the run ended
}

TEST_F(ParserScriptsTest, PrintSetAndLinesThatDoNothing) {
    EXPECT_EQ(Script({"print 1+1", "printl 2"}), Strings{"22"});
    EXPECT_EQ(Script({"printl 'x'", "\tPRINT  ", "print 3"}), (Strings{"x", "", "3"}));
    EXPECT_EQ(Script({"set x = 1+1", "1+1", "remark", "", "set = 5", "print x*2"}),
              (Strings{"x=2", "4"}));
    EXPECT_EQ(Variable("x"), "2");
    // Two blanks after "query" make its name empty: nothing opens, the loop does nothing.
    EXPECT_EQ(Script({"query  q as 'select * from T'", "loop on q", "print 'once'", "next q"}),
              Strings{"once"});
    int code = 0;
    EXPECT_EQ(Script({"print 1+", "print 2"}, &code), (Strings{"", "2"}));
    EXPECT_EQ(code, 0);
    Script({"print 2", "print 1+"}, &code);
    EXPECT_EQ(code, 16);
}

TEST_F(ParserScriptsTest, UpdateCopyAndNewWriteRows) {
    Script({"query q as 'select * from T'", "loop on q", "update q", "set q.Qty = q.Qty*10",
            "next q"});
    EXPECT_EQ(queries::Column(db_.Table("T"), "Qty"), (Strings{"10", "20", "30"}));
    const Strings printed =
        Script({"query q as 'select * from T where Qty=20'", "copy q", "set q.Name = q$.Name&'2'",
                "new q", "set q.Name = 'n'", "print q$.Name"});
    EXPECT_EQ(printed, (Strings{"b2", "n", "b2"}));
    EXPECT_EQ(queries::Column(db_.Table("T"), "Name"), (Strings{"a", "b", "c", "b2", "n"}));
}

TEST_F(ParserScriptsTest, ScriptFunctionRunsEveryLine) {
    // Each line end: CR LF, LF and CR.
    parser_.AggiungiVariabile("crlf", clsOperando("set a = 1\r\nset b = 2\r\nset c = 1+"));
    parser_.AggiungiVariabile("lf", clsOperando("set d = 3\nset e = 4"));
    parser_.AggiungiVariabile("cr", clsOperando("set f = 5\rset g = 6"));
    EXPECT_EQ(Run("FSCRIPT(crlf)"), "16");
    EXPECT_EQ(Run("FSCRIPT(lf) + FSCRIPT(cr)"), "0");
    EXPECT_EQ(Variable("a") + Variable("b") + Variable("d") + Variable("e") + Variable("f") +
                  Variable("g"),
              "123456");
    EXPECT_EQ(Run("FSCRIPT(lf, 1)"), "0");
}

// "seek" jumps back to the line after its loop line (line 0 without one), so a script could
// run for ever; a run now stops after SCRIPT_LINES lines as a failed formula would.
TEST_F(ParserScriptsTest, ARunStopsAfterItsLineLimit) {
    const int handles = NextHandle();
    const int variableLevel = parser_.GetVariableLevel();
    const int expressionLevel = parser_.GetExpressionLevel();
    parser_.SetOption("SCRIPT_LINES", "1000");
    int code = 0;
    EXPECT_EQ(Script({"query q as 'select * from T'", "seek q", "print 'never'"}, &code),
              Strings{});
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    // "next q 0" goes back to the first row, so the loop never ends.
    const Strings printed =
        Script({"query q as 'select * from T'", "loop on q", "print q.Name", "next q 0"}, &code);
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    EXPECT_EQ(printed.size(), 499u);  // two lines per row after the first two
    EXPECT_EQ(printed.back(), "b");
    EXPECT_EQ(NextHandle(), handles);  // every query closed

    // FSCRIPT fails with that error; the levels are back and the next formula is answered.
    parser_.AggiungiVariabile("forever", clsOperando("query q as 'select * from T'\rseek q"));
    EXPECT_EQ(Run("1 + FSCRIPT(forever)", &code), "");
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    clsString message;
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Script line limit reached: FSCRIPT(forever)");
    EXPECT_EQ(Run("1+1"), "2");
    EXPECT_EQ(parser_.GetVariableLevel(), variableLevel);
    EXPECT_EQ(parser_.GetExpressionLevel(), expressionLevel);
    EXPECT_EQ(NextHandle(), handles);

    // A nested run draws on the same lines: the run around it stops too.
    EXPECT_EQ(Script({"print FSCRIPT(forever)", "print 'after'"}, &code), Strings{""});
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    // Each run starts with the whole limit; one that is no positive number is the default.
    EXPECT_EQ(Script({"print 1", "print 2"}, &code), (Strings{"1", "2"}));
    EXPECT_EQ(code, 0);
    parser_.SetOption("SCRIPT_LINES", "-5");
    EXPECT_EQ(Script({"print 1", "print 2"}, &code), (Strings{"1", "2"}));
    EXPECT_EQ(NextHandle(), handles);
}

// A run left by an exception (a printed text longer than any string: an allocation failure,
// "Generic error" in FSCRIPT) once kept its depth, so every later run shared what was left of
// its lines and a new SCRIPT_LINES had no effect.
TEST_F(ParserScriptsTest, ARunEndedByAnExceptionLeavesTheNextItsLines) {
    const int handles = NextHandle();
    const int expressionLevel = parser_.GetExpressionLevel();
    parser_.SetOption("SCRIPT_LINES", "5");
    // Two texts of 2^30 + 1 bytes together pass the longest string.
    parser_.AggiungiVariabile("tooLong", clsOperando("query q as 'select * from T'\r"
                                                     "print FFILL('x', 1073741825, 'x') & "
                                                     "FFILL('x', 1073741825, 'x')"));
    int code = 0;
    EXPECT_EQ(Run("FSCRIPT(tooLong)", &code), "");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(parser_.GetExpressionLevel(), expressionLevel);
    EXPECT_EQ(NextHandle(), handles);  // the query closed on the way out

    // The next runs start with the whole limit, as FSETOPT sets it.
    const std::vector<const char*> forever = {"query q as 'select * from T'", "loop on q",
                                              "print q.Name", "next q 0"};
    EXPECT_EQ(Run("FSETOPT('SCRIPT_LINES', 1000)"), "1000");
    EXPECT_EQ(Script(forever, &code).size(), 499u);  // two lines per row after the first two
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    EXPECT_EQ(Run("FSETOPT('SCRIPT_LINES', 10)"), "10");
    EXPECT_EQ(Script(forever, &code).size(), 4u);
    EXPECT_EQ(Run("FSCRIPT('print 1')"), "0");
    EXPECT_EQ(Run("FSCRIPT('print 1')"), "0");
    EXPECT_EQ(NextHandle(), handles);
}

TEST_F(ParserScriptsTest, Macros) {
    parser_.AggiungiMacro("M", "#1#*2");
    EXPECT_EQ(Run("FMACRO('M', 3)"), "6");
    EXPECT_EQ(Run("FMACROGET('M', 3)"), "3*2");
    EXPECT_EQ(Run("FMACRO('N')"), "N");
    EXPECT_EQ(Run("FMACROADD('Q', '^^x^^ \xC2\xB0y\xC2\xB0')"), "Q");
    EXPECT_EQ(std::string(parser_.LeggiMacro("Q")), "\"x\" 'y'");
    EXPECT_EQ(Run("FMACROADD('', 'body')"), "");
    EXPECT_EQ(Run("FMACRODEL('Q')"), "Q");
    EXPECT_TRUE(parser_.LeggiMacro("Q").IsEmpty());
    int code = 0;
    parser_.AggiungiMacro("Bad", "1+");
    EXPECT_EQ(Run("FMACRO('Bad') & 'x'", &code), "");  // the macro's error is the caller's
    EXPECT_EQ(code, 16);
    parser_.AggiungiMacro("Self", "FMACRO('Self')");
    EXPECT_EQ(Run("FMACRO('Self')", &code), "");  // too deep at last: no crash
    EXPECT_EQ(code, 1);
    for (const char* formula : {"FMACRO()", "FMACROGET()", "FMACROADD('a')", "FMACRODEL()",
                                "FMACROCLEAR(1)", "FEXECUTE()"}) {
        Run(formula, &code);
        EXPECT_EQ(code, 18) << formula;
    }
    Run("FMACROCLEAR()", &code);
    EXPECT_TRUE(parser_.LeggiMacro("M").IsEmpty());
}

TEST_F(ParserScriptsTest, ExecuteJoinsTheLinesAndAppliesItsPatch) {
    parser_.AggiungiVariabile("good", clsOperando("1+1\n2+2"));
    parser_.AggiungiVariabile("lastBad", clsOperando("1+1\n2+"));
    parser_.AggiungiVariabile("firstBad", clsOperando("1+\n2+2"));
    EXPECT_EQ(Run("FEXECUTE(good)"), "2\n4");
    EXPECT_EQ(Run("FEXECUTE(firstBad)"), "4");
    EXPECT_EQ(Run("FEXECUTE('')"), "");
    int code = 0;
    Run("FEXECUTE(lastBad)", &code);
    EXPECT_EQ(code, 18);

    db_.Table("Patches", "Step(L),Tipo(L),Testo(T)", "Step,Tipo,Testo",
              {"1,2,'x'", "2,2,'x'", "2,0,'new'", "3,2,'x'", "3,0,'new'", "3,1,''", "3,2,'z'",
               "3,7,'ignored'"});
    const int before = NextHandle();
    EXPECT_EQ(Run("FEXECUTE(good, 'patch', 'select * from Patches where Step=1')"), "2\n4\xA6x");
    EXPECT_EQ(Run("FEXECUTE(good, 'PATCH', 'select * from Patches where Step=2')"), "new");
    EXPECT_EQ(Run("FEXECUTE(good, 'PATCH', 'select * from Patches where Step=3')"), "2\n4\xA6z");
    // A patch clears the error of the last line; a failing patch query changes nothing.
    EXPECT_EQ(Run("FEXECUTE(lastBad, 'PATCH', 'select * from Patches where Step=9')"), "2");
    Run("FEXECUTE(lastBad, 'PATCH', 'select * from Nowhere')", &code);
    EXPECT_EQ(code, 18);
    EXPECT_EQ(NextHandle(), before);
}
