// Tests of the chess program's one word splitter: the words of a line whatever gap (blanks,
// TABs, any run) stands between them, the rest of a line from a word on, quoted words and the
// command word of a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kzoChess/engine/CommandWords.h"
#include "support/Texts.h"

namespace {

using dorvbase::clsString;

// Every word of the text, then where the rest begins after each.
std::vector<std::string> Words(const std::string& text, bool quoted = false) {
    const clsString line(text.c_str(), static_cast<int>(text.size()));
    std::vector<std::string> words;
    int pos = 0;
    while (pos >= 0) {
        const clsString word =
            quoted ? kzoChess::NextQuotedWord(line, pos) : kzoChess::NextWord(line, pos);
        words.push_back(Text(word) + "|" + Text(kzoChess::RestOfWords(line, pos)));
    }
    return words;
}

TEST(CommandWords, AnyGapSetsWordsApart) {
    struct Case {
        const char* text;
        std::vector<std::string> words;  // each word, "|", the rest after it
    };
    const Case cases[] = {
        {"g.vlk 2", {"g.vlk|2", "2|"}},
        {"g.vlk  2", {"g.vlk|2", "2|"}},
        {"g.vlk\t2", {"g.vlk|2", "2|"}},
        {" \t g.vlk \t 2 \t", {"g.vlk|2 \t", "2|"}},
        {"r.txt 1 souls of mine.txt ",
         {"r.txt|1 souls of mine.txt ", "1|souls of mine.txt ", "souls|of mine.txt ",
          "of|mine.txt ", "mine.txt|"}},
        {"", {"|"}},
        {" \t ", {"|"}},
        {"\\", {"\\|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Words(c.text), c.words);
    }
}

// A part in double quotes holds its gaps; the quotes around the whole word go.
TEST(CommandWords, QuotedWordsHoldTheirGaps) {
    EXPECT_EQ(Words("\"my games\"\t10", true), (std::vector<std::string>{"my games|10", "10|"}));
    EXPECT_EQ(Words("a\"b \tc\"d 1", true), (std::vector<std::string>{"a\"b \tc\"d|1", "1|"}));
    EXPECT_EQ(Words("\"open  end", true), (std::vector<std::string>{"\"open  end|"}));
    EXPECT_EQ(Words("\"\" x", true), (std::vector<std::string>{"|x", "x|"}));
}

TEST(CommandWords, SplitsACommandLine) {
    struct Case {
        const char* line;
        const char* command;
        const char* arguments;
    };
    const Case cases[] = {
        {"perft 2", "perft", "2"},
        {"perft  2", "perft", "2"},
        {"\\loadbook\tg.vlk\t2", "\\loadbook", "g.vlk\t2"},
        {"\t new \r", "new", ""},
        {"usermove e2e4\r", "usermove", "e2e4"},
        {"result 1-0 {White mates}", "result", "1-0 {White mates}"},
        {"\r", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clsString command, arguments;
        kzoChess::SplitCommand(c.line, command, arguments);
        EXPECT_EQ(Text(command), c.command);
        EXPECT_EQ(Text(arguments), c.arguments);
    }
}

}  // namespace
