// Tests of the statement cleaning: needless blanks, line breaks and TABs go outside quoted
// texts and braced formulas, which pass unchanged.
#include "tavrile/rowsets/QueryClauses.h"

#include <gtest/gtest.h>

#include <string>

TEST(QueryClauses, CleaningKeepsQuotedAndBracedText) {
    struct Case {
        const char* statement;
        const char* cleaned;
    };
    const Case cases[] = {
        {"  select Name, Code\r\nfrom W where Code = 1  ", "select Name,Code from W where Code=1"},
        {"select\ta,\tb\tfrom\tT", "select a,b from T"},
        {"a \t b\r\n\r\nc\n", "a b c"},
        {"\t\n x", "x"},
        {"count(*) as N", "count(*)as N"},
        {"x = 'a  b'  or  y = \"c  d\"", "x='a  b'or y=\"c  d\""},
        {"'O''K  x' ,  \"say \"\"hi  there\"\"\"", "'O''K  x',\"say \"\"hi  there\"\"\""},
        {"Name = \"it's  a\"  and  b = 1", "Name=\"it's  a\"and b=1"},
        {"{T.Name='ab' or T.L=3} = '1'", "{T.Name='ab' or T.L=3}='1'"},
        {"{T.L and -1}\t=\t'1'", "{T.L and -1}='1'"},
        {"{ {a  b} 'x}y'  \"}\"  c }  d", "{ {a  b} 'x}y'  \"}\"  c }d"},
        {"a = {open  brace", "a={open  brace"},
        {"'\t'\t=\t\"\r\n\"", "'\t'=\"\r\n\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(std::string(tavrile::CleanStatement(c.statement).c_str()), c.cleaned);
    }
}

// A line break, a CR or a TAB cleans as a blank does: it stays (as one blank) only between two
// letters or digits, so that a cleaned statement cleans to itself.
TEST(QueryClauses, CleaningTreatsLineBreaksAsBlanks) {
    struct Case {
        const char* statement;
        const char* cleaned;
    };
    const Case cases[] = {
        {"where Qty\n>1", "where Qty>1"},
        {"where Qty\r\n>\r\n1", "where Qty>1"},
        {"where Qty\r>\t1", "where Qty>1"},
        {"select a\n,b\nfrom T", "select a,b from T"},
        {"x=\n'a'\nor\ny=\"b\"\n", "x='a'or y=\"b\""},
        {"{T.L}\n=\n'1'", "{T.L}='1'"},
        {"count(*)\nas N", "count(*)as N"},
        {"a\n \n\tb", "a b"},
        {"a\n-1", "a-1"},
        {"\n\r\t", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const dorvbase::clsString cleaned = tavrile::CleanStatement(c.statement);
        EXPECT_EQ(std::string(cleaned.c_str()), c.cleaned);
        EXPECT_EQ(std::string(tavrile::CleanStatement(cleaned).c_str()), c.cleaned);
    }
}

// The cleaning kept a blank only between two letters or digits, so "where _u=1" became
// "where_u=1" (an update then wrote its set list's value with "where_u=1" glued to it into every
// row) and "'a' 'b'" became "'a''b'", one text holding a quote. A blank now stays between two
// bytes that may stand in a name ("_", "@", "$", ".", a byte from 0x80 as well), and between two
// quoted texts; elsewhere it goes as before.
TEST(QueryClauses, CleaningKeepsTheBlankBetweenTwoNamesOrTwoQuotedTexts) {
    struct Case {
        const char* statement;
        const char* cleaned;
    };
    const Case cases[] = {
        {"update T set X='z' where _u=1", "update T set X='z'where _u=1"},
        {"select _u from _t order by _u", "select _u from _t order by _u"},
        {"insert into _t (Id) values (5)", "insert into _t(Id)values(5)"},
        {"select \xC3\x9Cnit from \xC3\x89t\xC3\xA9 where \xC3\x9Cnit = 1",
         "select \xC3\x9Cnit from \xC3\x89t\xC3\xA9 where \xC3\x9Cnit=1"},
        {"x\xC3\xA9 \xC3\xA9x", "x\xC3\xA9 \xC3\xA9x"},
        {"where @0 = 1 or $x = 2", "where @0=1 or $x=2"},
        {"where X = 1 .5", "where X=1 .5"},
        {"where X = 'a' 'b'", "where X='a' 'b'"},
        {"where X = 'a'  \"b\"", "where X='a' \"b\""},
        {"values(\"a\"\n'b')", "values(\"a\" 'b')"},
        {"where X = 'a''b'", "where X='a''b'"},
        {"where X = 'a' or Y = 1 'b'", "where X='a'or Y=1'b'"},
        {"where ( _u = 1 ) and {x} = 2", "where(_u=1)and{x}=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const dorvbase::clsString cleaned = tavrile::CleanStatement(c.statement);
        EXPECT_EQ(std::string(cleaned.c_str()), c.cleaned);
        EXPECT_EQ(std::string(tavrile::CleanStatement(cleaned).c_str()), c.cleaned);
    }
}

// The reader every statement calls: clauses at whole-word keywords outside quotes, braces and
// brackets, in their order, each once and none empty, and every quote, brace and bracket
// paired (inside braces only quotes and braces count: the formula's brackets are its own).
TEST(QueryClauses, ClausesAreReadWholeAtWholeWordKeywords) {
    struct Case {
        const char* statement;
        const char* clauses;  // keyword=text joined by "|"; or why it is refused
        bool read;
    };
    const Case cases[] = {
        {"select Id from Nowhere where Somewhere>1 order by Somewhere desc",
         "select =Id|from =Nowhere|where =Somewhere>1|order by =Somewhere desc", true},
        {"select Selection from Fromage where x='where' or y={from}",
         "select =Selection|from =Fromage|where =x='where' or y={from}", true},
        {"select count(*)from T where(x=1)", "select =count(*)|from =T|where =(x=1)", true},
        {"SELECT a FROM T ORDER BY a", "select =a|from =T|order by =a", true},
        {"select a from T.where", "select =a|from =T.where", true},
        {"select a from T where x=[where]", "select =a|from =T|where =x=[where]", true},
        {"select a from T where {(x}=1", "select =a|from =T|where ={(x}=1", true},
        {"select a from T where {x}}=1", "a quote, brace or bracket that does not pair: }=1",
         false},
        {"select a from T where x='1", "a quote, brace or bracket that does not pair: '1", false},
        {"select a from T where (x=1", "a quote, brace or bracket that does not pair: (x=1", false},
        {"select a from T where x=1]", "a quote, brace or bracket that does not pair: ]", false},
        {"select a from T where (x=1]", "a quote, brace or bracket that does not pair: ]", false},
        {"select a from T where", "where: an empty clause", false},
        {"select from T", "select: an empty clause", false},
        {"select a from T order by a where x=1", "where: a keyword out of its place", false},
        {"select a from T where x=1 where y=2", "where: a keyword out of its place", false},
        {"x select a from T", "text before select: x ", false},
        {"selection from T", "text before from: selection ", false},
        {"selection", "no select", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        dorvbase::clsStrings clauses;
        dorvbase::clsString why;
        EXPECT_EQ(tavrile::SplitClauses(c.statement, tavrile::kSelectKeywords, clauses, why),
                  c.read);
        std::string got;
        for (int i = 0; i < clauses.Count(); ++i) {
            dorvbase::clsString text = clauses.GetString(i);
            got += std::string(i ? "|" : "") + clauses.GetKeyAsString(i).c_str() + "=" +
                   text.Trim().c_str();
        }
        EXPECT_EQ(c.read ? got : std::string(why.c_str()), c.clauses);
    }
}

// An insert, a select item and an order item read whole or not at all.
TEST(QueryClauses, ListsAndItemsReadWhole) {
    struct Insert {
        const char* statement;
        const char* read;  // table|fields|values, or why not
    };
    const Insert inserts[] = {
        {"insert into Inserted(Values,b)values('(',1)", "Inserted|Values,b|'(',1"},
        {"INSERT INTO T()VALUES()", "T||"},
        {"insert into T(a)values(1)x", "text left over: x"},
        {"insert into T values(1)", "no table with its fields in brackets after insert into"},
        {"insert into T(a)(1)", "no values after the fields"},
        {"insert into T(a)values 1", "no values in brackets"},
        {"insert T(a)values(1)", "no insert into"},
    };
    for (const Insert& c : inserts) {
        SCOPED_TRACE(c.statement);
        dorvbase::clsStrings out;
        dorvbase::clsString why;
        const bool read = tavrile::SplitInsert(c.statement, out, why);
        const std::string got = read ? std::string(out.GetString(0).c_str()) + "|" +
                                           out.GetString(1).c_str() + "|" + out.GetString(2).c_str()
                                     : why.c_str();
        EXPECT_EQ(got, c.read);
    }
    struct Item {
        const char* text;
        bool read;
        const char* name;
        int element;
    };
    const Item items[] = {
        {"Name", true, "Name", 0},
        {"Tags[12]", true, "Tags", 12},
        {"COUNT(*)AS N", true, "N", 0},
        {"Tags[x]", false, "Tags", 0},
        {"Tags[1]x", false, "Tags", 0},
        {"Tags[]", false, "Tags", 0},
        {"", false, "", 0},
    };
    for (const Item& c : items) {
        SCOPED_TRACE(c.text);
        dorvbase::clsString name;
        int element = -1;
        EXPECT_EQ(tavrile::ReadSelectItem(c.text, name, element), c.read);
        EXPECT_EQ(std::string(name.c_str()), c.name);
        if (c.read) {
            EXPECT_EQ(element, c.element);
        }
    }
    struct Order {
        const char* text;
        bool read;
        bool descending;
    };
    const Order orders[] = {{"a", true, false},         {"a DESC", true, true},
                            {"a asc", true, false},     {"a x", false, false},
                            {"a desc x", false, false}, {" a", false, false}};
    for (const Order& c : orders) {
        SCOPED_TRACE(c.text);
        dorvbase::clsString name;
        bool descending = false;
        EXPECT_EQ(tavrile::ReadOrderItem(c.text, name, descending), c.read);
        EXPECT_EQ(descending, c.descending);
    }
}
