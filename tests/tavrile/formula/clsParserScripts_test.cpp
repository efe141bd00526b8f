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

TEST_F(ParserScriptsTest, PrintSetAndEmptyLines) {
    int code = -1;
    EXPECT_EQ(Script({"print 1+1", "printl 2"}, &code), Strings{"22"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::string(parser_.ScriptFailure()), "");
    EXPECT_EQ(Script({"printl 'x'", "\tPRINT  ", "print 3"}), (Strings{"x", "", "3"}));
    EXPECT_EQ(Script({"set x = 1+1", "", "  \t ", "print x*2"}), Strings{"4"});
    EXPECT_EQ(Variable("x"), "2");
}

// A script passed over the lines that failed: "print 1+" then "print 2" ran as a success, a
// misspelt command word or a query of a missing table did nothing (the loop body then ran
// once), and FSCRIPT gave the last formula's error code as its value (16 + 1 was 17). A run
// now stops at its first failing line with that line's error, and tells the line.
TEST_F(ParserScriptsTest, ARunStopsAtItsFirstFailingLine) {
    struct Case {
        std::vector<const char*> lines;
        int code;
        Strings printed;
        const char* failure;
    };
    const int bad = clsParser::kBadScriptLine;
    const Case cases[] = {
        {{"print 1+", "print 2"}, 16, {}, "script line 1: print 1+"},
        {{"set a = 5", "print 1+", "print 2"}, 16, {}, "script line 2: print 1+"},
        {{"print 1", "print zz"}, 4, {"1"}, "script line 2: print zz"},
        {{"print 1", "", "pritn 1", "print 2"}, bad, {"1"}, "script line 3: pritn 1"},
        {{"1+1"}, bad, {}, "script line 1: 1+1"},
        {{"query q as 'select * from T'", "lop on q", "print q.Name", "next q"},
         bad,
         {},
         "script line 2: lop on q"},
        {{"query q as 'select * from Missing'", "loop on q", "print 'body'", "next q"},
         bad,
         {},
         "script line 1: query q as 'select * from Missing'"},
        {{"query q as 1+", "print 2"}, 16, {}, "script line 1: query q as 1+"},
        {{"query q as ''"}, bad, {}, "script line 1: query q as ''"},
        {{"query  q as 'select * from T'"},
         bad,
         {},
         "script line 1: query  q as 'select * from T'"},  // two blanks: no name
        {{"query q is 'select * from T'"}, bad, {}, "script line 1: query q is 'select * from T'"},
        // A name that no open query has.
        {{"query q as 'select * from T'", "loop on r"}, bad, {}, "script line 2: loop on r"},
        {{"query q as 'select * from T'", "loop q"}, bad, {}, "script line 2: loop q"},
        {{"query q as 'select * from T'", "loop on q", "next r"}, bad, {}, "script line 3: next r"},
        {{"seek q"}, bad, {}, "script line 1: seek q"},
        {{"query q as 'select * from T'", "copy r"}, bad, {}, "script line 2: copy r"},
        {{"close q"}, bad, {}, "script line 1: close q"},
        {{"query q as 'select * from T'", "close q", "close q"}, bad, {}, "script line 3: close q"},
        {{"set r.Name = 'x'"}, bad, {}, "script line 1: set r.Name = 'x'"},
        {{"set = 5"}, bad, {}, "script line 1: set = 5"},
        {{"query q as 'select * from T'", "next q 1+"}, 16, {}, "script line 2: next q 1+"},
    };
    const int handles = NextHandle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        int code = -1;
        EXPECT_EQ(Script(c.lines, &code), c.printed);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(std::string(parser_.ScriptFailure()), c.failure);
        EXPECT_EQ(NextHandle(), handles);  // the queries closed
    }
    // Over an empty result the loop body still runs once, as a success.
    int code = -1;
    EXPECT_EQ(Script({"query q as 'select * from E'", "loop on q", "copy q", "set q.Name = 'n'",
                      "print 'body'", "next q"},
                     &code),
              Strings{"body"});
    EXPECT_EQ(code, 0);

    // FSCRIPT fails with the line's error, which the error message tells.
    parser_.AggiungiVariabile("bad", clsOperando("set a = 5\rprint 1+\rprint 2"));
    EXPECT_EQ(Run("FSCRIPT(bad) + 1", &code), "");
    EXPECT_EQ(code, 16);
    clsString message;
    EXPECT_EQ(parser_.ErrorMessage(message), 16);
    EXPECT_EQ(std::string(message),
              "Missing some parameter or bad )(: FSCRIPT(bad) + 1 (script line 2: print 1+)");
    parser_.AggiungiVariabile("misspelt", clsOperando("print 1\r\npritn 2"));
    EXPECT_EQ(Run("FSCRIPT(misspelt)", &code), "");
    EXPECT_EQ(code, bad);
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Bad script line: FSCRIPT(misspelt) (script line 2: pritn 2)");
    // The next error at that level has no such detail.
    EXPECT_EQ(Run("1+", &code), "");
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Missing some parameter or bad )(: 1+");
    // A script whose line runs a failing script fails at that line.
    EXPECT_EQ(Script({"print 1", "print FSCRIPT(bad)"}, &code), Strings{"1"});
    EXPECT_EQ(code, 16);
    EXPECT_EQ(std::string(parser_.ScriptFailure()), "script line 2: print FSCRIPT(bad)");
    EXPECT_EQ(Run("FSCRIPT('print 1')"), "0");
}

// ExecuteScript kept an entry for every set line (5 million for an endless set loop, 985 MiB)
// and printl glued the first printed text to the last set's result ("77a10"). It now keeps
// what the script prints, each print as written, so a loop of set lines keeps nothing.
TEST_F(ParserScriptsTest, ExecuteScriptKeepsOnlyWhatItPrints) {
    struct Case {
        const char* name;
        std::vector<const char*> lines;
        Strings printed;
    };
    const Case cases[] = {
        {"printl after a set",
         {"set n = 77", "printl 'a' & 10", "print 'b'", "printl 20"},
         {"a10", "b20"}},
        {"set between print and printl", {"print 'a'", "set n = 5", "printl n"}, {"a5"}},
        {"a field set", {"query q as 'select * from T'", "update q", "set q.Qty = 9"}, {}},
        {"a print alone prints an empty line", {"print", "printl 'x'"}, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        EXPECT_EQ(Script(c.lines, &code), c.printed);
        EXPECT_EQ(code, 0);
    }
    // A loop of set lines until the line limit leaves the output empty.
    parser_.SetOption("SCRIPT_LINES", "3000");
    int code = 0;
    clsStrings script;
    for (const char* line : {"query q as 'select * from T'", "loop on q", "set x = q.Name",
                             "update q", "set q.Qty = q.Qty+1", "next q 0"})
        script.AddString(line);
    clsStrings output;
    code = parser_.ExecuteScript(script, output);
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    EXPECT_EQ(output.Count(), 0);
    EXPECT_EQ(Variable("x"), "b");  // "next q 0" goes back to the first row, then on
}

// The row a "next" or "seek" line names is read as every number text is: "0.2e1" is row 2, so
// the next row is past the last and the loop ends.
TEST_F(ParserScriptsTest, NextReadsItsRowAsANumber) {
    parser_.SetOption("SCRIPT_LINES", "50");
    int code = 0;
    EXPECT_EQ(Script({"query q as 'select * from T'", "loop on q", "print q.Name",
                      "next q '0.2e1'"},
                     &code),
              Strings{"a"});
    EXPECT_EQ(code, 0);
}

// Lines that did nothing ran as a success: "set x 5" made a variable named "x 5", "set x"
// emptied x, "set q.Nofield = 1" wrote nothing, "update q junk" updated q. Each now fails
// with error 27 and is told.
TEST_F(ParserScriptsTest, ALineThatCannotActIsBad) {
    struct Case {
        std::vector<const char*> lines;
        const char* failure;
    };
    const Case cases[] = {
        {{"set x 5"}, "script line 1: set x 5"},
        {{"set x"}, "script line 1: set x"},
        {{"set x y = 5"}, "script line 1: set x y = 5"},
        {{"set 5 = 1"}, "script line 1: set 5 = 1"},
        {{"set a-b = 1"}, "script line 1: set a-b = 1"},
        {{"set a:b = 1"}, "script line 1: set a:b = 1"},
        {{"set and = 1"}, "script line 1: set and = 1"},  // the word operators, in any case
        {{"set oR = 1"}, "script line 1: set oR = 1"},
        {{"set NOT = 1"}, "script line 1: set NOT = 1"},
        {{"set Neg = 1"}, "script line 1: set Neg = 1"},
        {{"set 'x' = 1"}, "script line 1: set 'x' = 1"},
        {{"query q as 'select * from T'", "set q. = 1"}, "script line 2: set q. = 1"},
        {{"query q as 'select * from T'", "update q", "set q.Nofield = 1"},
         "script line 3: set q.Nofield = 1"},
        {{"query q as 'select * from E'", "loop on q", "set q.Nofield = 1"},
         "script line 3: set q.Nofield = 1"},
        {{"query q as 'select * from T'", "update q junk"}, "script line 2: update q junk"},
        {{"query q as 'select * from T'", "copy q junk"}, "script line 2: copy q junk"},
        {{"query q as 'select * from T'", "new q junk"}, "script line 2: new q junk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        int code = -1;
        EXPECT_EQ(Script(c.lines, &code), Strings{});
        EXPECT_EQ(code, clsParser::kBadScriptLine);
        EXPECT_EQ(std::string(parser_.ScriptFailure()), c.failure);
    }
    EXPECT_EQ(queries::Column(db_.Table("T"), "Qty"), (Strings{"1", "2", "3"}));
    EXPECT_EQ(queries::Column(db_.Table("T"), "Name"), (Strings{"a", "b", "c"}));

    // Names a formula reads, and a formula left empty, still set their variable.
    int code = -1;
    EXPECT_EQ(Script({"set _u = 1", "set $v = 2", "set w2 = ", "set  Qty  =  3", "set nota = 4",
                      "print _u & $v & w2 & Qty & nota"},
                     &code),
              Strings{"1234"});
    EXPECT_EQ(code, 0);
}

// A query line for a name already open left the first one open and found: the loop over the
// second one read the first. It now replaces it, so a query run again in a loop reads anew and
// holds one pair of handles.
TEST_F(ParserScriptsTest, AQueryLineReplacesTheOpenQueryOfItsName) {
    const int handles = NextHandle();
    EXPECT_EQ(
        Script({"query q as 'select * from T where Qty=1'",
                "query q as 'select * from T where Qty=3'", "loop on q", "print q.Name", "next q"}),
        Strings{"c"});
    // An inner query made again for every row of the outer one.
    EXPECT_EQ(Script({"query a as 'select * from T'", "loop on a",
                      "query b as 'select * from T where Qty>=' & a.Qty", "loop on b",
                      "printl b.Name", "next b", "print ''", "next a"}),
              (Strings{"abc", "bc", "c", ""}));
    EXPECT_EQ(NextHandle(), handles);
}

TEST_F(ParserScriptsTest, UpdateCopyAndNewWriteRows) {
    Script({"query q as 'select * from T'", "loop on q", "update q", "set q.Qty = q.Qty*10",
            "next q"});
    EXPECT_EQ(queries::Column(db_.Table("T"), "Qty"), (Strings{"10", "20", "30"}));
    const Strings printed =
        Script({"query q as 'select * from T where Qty=20'", "copy q", "set q.Name = q$.Name&'2'",
                "new q", "set q.Name = 'n'", "print q$.Name"});
    EXPECT_EQ(printed, Strings{"b2"});
    EXPECT_EQ(queries::Column(db_.Table("T"), "Name"), (Strings{"a", "b", "c", "b2", "n"}));
}

TEST_F(ParserScriptsTest, ScriptFunctionRunsEveryLine) {
    // Each line end: CR LF, LF and CR.
    parser_.AggiungiVariabile("crlf", clsOperando("set a = 1\r\nset b = 2\r\nset c = 1+"));
    parser_.AggiungiVariabile("lf", clsOperando("set d = 3\nset e = 4"));
    parser_.AggiungiVariabile("cr", clsOperando("set f = 5\rset g = 6"));
    int code = 0;
    EXPECT_EQ(Run("FSCRIPT(crlf)", &code), "");  // its third line fails
    EXPECT_EQ(code, 16);
    EXPECT_EQ(Run("FSCRIPT(lf) + FSCRIPT(cr)"), "0");
    EXPECT_EQ(Variable("a") + Variable("b") + Variable("d") + Variable("e") + Variable("f") +
                  Variable("g"),
              "123456");
    // One argument: two were a success of 0.
    EXPECT_EQ(Run("FSCRIPT(lf, 1)", &code), "");
    EXPECT_EQ(code, 8);
    EXPECT_EQ(Run("FSCRIPT()", &code), "");
    EXPECT_EQ(code, 8);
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
    EXPECT_EQ(std::string(message),
              "Script line limit reached: FSCRIPT(forever) (script line 2: seek q)");
    EXPECT_EQ(Run("1+1"), "2");
    EXPECT_EQ(parser_.GetVariableLevel(), variableLevel);
    EXPECT_EQ(parser_.GetExpressionLevel(), expressionLevel);
    EXPECT_EQ(NextHandle(), handles);

    // A nested run draws on the same lines: the run around it stops too.
    EXPECT_EQ(Script({"print FSCRIPT(forever)", "print 'after'"}, &code), Strings{});
    EXPECT_EQ(code, clsParser::kScriptLinesError);
    EXPECT_EQ(std::string(parser_.ScriptFailure()), "script line 1: print FSCRIPT(forever)");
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
    // Two texts of 2^30 bytes, FFILL's widest, together pass the longest string.
    parser_.AggiungiVariabile("tooLong", clsOperando("query q as 'select * from T'\r"
                                                     "print FFILL('x', 1073741824, 'x') & "
                                                     "FFILL('x', 1073741824, 'x')"));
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

// Past the deepest evaluation level the message said only "Generic error: FMACRO('f', 1000))".
// It now names the limit, through every macro call and FANY item on the way up; the code
// stays 1.
TEST_F(ParserScriptsTest, TooDeepANestingIsToldWithItsLimit) {
    parser_.AggiungiMacro("f", "IF(#1# <= 0, 0, #1# + FMACRO('f', #1# - 1))");
    parser_.AggiungiMacro("Self", "FMACRO('Self')");
    parser_.AggiungiMacro("Any", "FANY('1', ',', 'FMACRO(|Any|)', '')");
    struct Case {
        const char* formula;
        const char* message;
    };
    const Case cases[] = {
        {"FMACRO('f', 1000))",
         "Generic error: FMACRO('f', 1000)) (evaluations nested deeper than 127 levels)"},
        {"1 + FMACRO('Self')",
         "Generic error: FMACRO('Self') (evaluations nested deeper than 127 levels)"},
        {"FMACRO('Any') & 'x'",
         "Generic error: FMACRO('Any') & 'x' (evaluations nested deeper than 127 levels)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        int code = 0;
        EXPECT_EQ(Run(c.formula, &code), "");
        EXPECT_EQ(code, 1);
        clsString message;
        EXPECT_EQ(parser_.ErrorMessage(message), 1);
        EXPECT_EQ(std::string(message), c.message);
    }
    // Within the limit the macro computes, and other errors tell no such detail.
    EXPECT_EQ(Run("FMACRO('f', 100)"), "5050");
    int code = 0;
    parser_.AggiungiMacro("Bad", "1+");
    Run("FMACRO('Bad')", &code);
    clsString message;
    parser_.ErrorMessage(message);
    EXPECT_EQ(std::string(message), "Missing some parameter or bad )(: FMACRO('Bad')");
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

// The example of the formula README, as it stands there.
TEST_F(ParserScriptsTest, TheReadmeExampleRestocks) {
    db_.Table("Items", "Name(T),Qty(L),Price(F)", "Name,Qty,Price",
              {"'a',2,1.5", "'b',0,10", "'c',1,2.25"});
    parser_.AggiungiVariabile("restock",
                              clsOperando("query q as 'select * from Items where Qty>0'\n"
                                          "set total = 0\n"
                                          "loop on q\n"
                                          "update q\n"
                                          "set q.Qty = q.Qty-1\n"
                                          "set total = total+q.Price\n"
                                          "next q\n"
                                          "close q\n"));
    EXPECT_EQ(Run("FSCRIPT(restock)"), "0");
    EXPECT_EQ(Variable("total"), "3.75");
    EXPECT_EQ(queries::Column(db_.Table("Items"), "Qty"), (Strings{"1", "0", "0"}));
}
