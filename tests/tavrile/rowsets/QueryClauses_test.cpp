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
