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
