// Tests of the XML tree: reading text into nodes (white space, quotes, comments, instructions,
// CDATA, entities, faults and the depth limit), writing it back byte for byte, searches by tag,
// path and attribute, building, copies and merges, trees of any depth, and whole files (pipes
// and devices refused).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/io/clsXML.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/SaveFaults.h"
#include "support/TempFolder.h"
#include "support/UnreadableFiles.h"
#include "tests/dorvbase/helpers/XmlShape.h"

using dorvbase::clsCStrings;
using dorvbase::clsFile;
using dorvbase::clsString;
using dorvbase::clsStrings;
using dorvbase::clsXML;
using dorvbase::clsXMLCollection;

namespace {

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

const char* const kExample = "<a x=\"1\" y='2'>\n\t<b>t</b>\n\t<c/>\n</a>";

}  // namespace

TEST(clsXML, ReadsAndWritesTheExample) {
    clsXML doc(kExample, nullptr, "");
    EXPECT_EQ(Shape(doc), "0: {3:a x=1 y=2 {5:b 't'; 4:c}}");
    EXPECT_EQ(std::string(doc.GetText("", false)),
              "<a x=\"1\" y=\"2\">\r\n\t<b>t</b>\r\n\t<c/>\r\n</a>\r\n");
    EXPECT_EQ(std::string(doc.GetText("", true)), "<a x=\"1\" y=\"2\"><b>t</b><c/></a>");
    EXPECT_EQ(std::string(static_cast<clsString>(doc)), std::string(doc.GetText("", false)));

    clsXML* b = doc.SearchByTag("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(b->GetPath()), "/a/b");
    EXPECT_EQ(b->GetParent(), doc.SearchByTag("a"));
    EXPECT_EQ(b->GetRoot(), &doc);
    EXPECT_EQ(std::string(static_cast<clsString>(*b)), "t");
    EXPECT_EQ(std::string(static_cast<clsString>(*doc.SearchByTag("a"))), "");

    // Written text reads back into an equal tree.
    clsXML again(doc.GetText("  ", false), nullptr, "");
    EXPECT_EQ(doc.Compare(&again), nullptr);
    EXPECT_EQ(Shape(again), Shape(doc));
}

TEST(clsXML, ReadsTextForgivingly) {
    struct Case {
        const char* name;
        const char* text;
        bool complete;  // the reader returns -1
        const char* shape;
    };
    const Case cases[] = {
        {"white space collapsed", "<v>\n\tline  one\r\n   two\t</v>", true,
         "0: {5:v 'line one two'}"},
        {"quotes in text fold their blanks too", "<v>say \"two  blanks\"</v>", true,
         "0: {5:v 'say \"two blanks\"'}"},
        {"mismatched end tag", "<a><b></c></a>", false, "0:"},
        {"completed nodes stay", "<k/><a><b></c></a>", false, "0: {4:k}"},
        {"unclosed elements", "<a><b>", true, "0: {3:a {3:b}}"},
        {"processing instruction", "<?xml version=\"1.0\"?><r/>", true,
         "0: {1:xml version=1.0; 4:r}"},
        {"entities decoded", "<a x=\"a&amp;b\">1 &lt; 2</a>", true, "0: {5:a x=a&b '1 < 2'}"},
        {"stray > is text", "<v>a > b</v>", true, "0: {5:v 'a > b'}"},
        {"comment keeps its markers", "<!-- note -->", true, "0: {2:!-- note --}"},
        {"CDATA is one token", "<v><![CDATA[ x  <y> ]]></v>", true, "0: {5:v ' x <y> '}"},
        {"CDATA that begins with <", "<v><![CDATA[<b>]]></v>", true, "0: {5:v '<b>'}"},
        {"CDATA left open", "<v><![CDATA[x  <y> \n", true, "0: {5:v 'x <y>'}"},
        {"doubled quotes", "<a x='it''s' y=\"\"\"q\"\"\"/>", true, "0: {4:a x=it's y=\"q\"}"},
        {"repeated attribute", "<a n=\"1\" n=\"2\"/>", true, "0: {4:a n=1 n=2}"},
        {"text pieces joined", "<p>one<i/>two</p>", true, "0: {5:p 'onetwo' {4:i}}"},
        {"end tag matches ignoring case", "<A><b/></a><c/>", true, "0: {3:A {4:b}; 4:c}"},
        {"start tag cut short", "<a><b x", false, "0:"},
        {"unterminated quote", "<a><b x=\"1/></a>", false, "0:"},
        {"empty text", "", true, "0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        const int result = doc.SetChildsFromXML(c.text, "");
        EXPECT_EQ(result == -1, c.complete) << result;
        EXPECT_EQ(Shape(doc), c.shape);
    }
}

// A raw quote in element text opened a quoted section that swallowed the markup after it:
// "<x><a>x\"y</a><b>5</b></x>" read a empty and lost b. Quotes delimit attribute values only;
// in text, and in a comment unless a quote closes before "-->", they are ordinary bytes.
TEST(clsXML, ReadsRawQuotesAsOtherToolsWriteThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* shape;
    };
    const Case cases[] = {
        {"a quote in text", "<x><a>x\"y</a><b>5</b></x>", "0: {3:x {5:a 'x\"y'; 5:b '5'}}"},
        {"quotes ending and starting texts", "<x><a>1\"</a><b>2</b><c>\"3</c></x>",
         "0: {3:x {5:a '1\"'; 5:b '2'; 5:c '\"3'}}"},
        {"apostrophes in text", "<p><q>it's</q><r>'tis</r><s>rock 'n' roll</s></p>",
         "0: {3:p {5:q 'it's'; 5:r ''tis'; 5:s 'rock 'n' roll'}}"},
        {"both quotes in one text", "<p><h>5' 11\" tall</h><w>6\"</w></p>",
         "0: {3:p {5:h '5' 11\" tall'; 5:w '6\"'}}"},
        {"a quote before a child", "<p>a \"b<i/>c\" d</p>", "0: {5:p 'a \"bc\" d' {4:i}}"},
        {"blanks fold beside quotes", "<v>it's   here,\n\t'there   too'</v>",
         "0: {5:v 'it's here, 'there too''}"},
        {"a quote alone", "<v>\"</v>", "0: {5:v '\"'}"},
        {"the other quote in a value", "<a t='say \"hi\"' u=\"it's\"/>",
         "0: {4:a t=say \"hi\" u=it's}"},
        {"markup signs in values", "<a t=\"1>0\" u='a>b' v=\"x/>\"/>",
         "0: {4:a t=1>0 u=a>b v=x/>}"},
        {"a value's blanks kept", "<a t='two  blanks'/>", "0: {4:a t=two  blanks}"},
        {"a lone quote in a comment", "<r><!-- 5\" screen --><b>x\"</b></r>",
         "0: {3:r {2:!-- 5\" screen --; 5:b 'x\"'}}"},
        {"an apostrophe in a comment", "<r><!-- don't --><b>it's</b></r>",
         "0: {3:r {2:!-- don't --; 5:b 'it's'}}"},
        {"paired quotes in a comment hold >", "<r><!-- say \"a > b\" --><b/></r>",
         "0: {3:r {2:!-- say \"a > b\" --; 4:b}}"},
        {"a comment's quote closed after it", "<r><!-- 5\" --><b c=\"1\"/></r>",
         "0: {3:r {2:!-- 5\" --; 4:b c=1}}"},
        {"an instruction's quotes", "<?xml version='1.0' encoding=\"UTF-8\"?><r>\"</r>",
         "0: {1:xml version=1.0 encoding=UTF-8; 5:r '\"'}"},
        {"a quote in CDATA", "<r><![CDATA[a\"b]]><c>it's</c></r>", "0: {5:r 'a\"b' {5:c 'it's'}}"},
        {"facts beside each other", "<a contextRef=\"c\">x\"y</a><b contextRef=\"c\">5</b>",
         "0: {5:a contextRef=c 'x\"y'; 5:b contextRef=c '5'}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        EXPECT_EQ(doc.SetChildsFromXML(c.text, ""), -1);
        EXPECT_EQ(Shape(doc), c.shape);
        // The writer's text reads back into the same tree.
        clsXML back(clsXML::xmlDocument, nullptr);
        EXPECT_EQ(back.SetChildsFromXML(doc.GetText("", false), ""), -1);
        EXPECT_EQ(Shape(back), c.shape);
    }
}

// What ElementTree and minidom write was read otherwise: a comment ended at a ">" it held, its
// tail becoming text; a raw ">" in text took the blanks beside it; a CR LF in an attribute value
// read as two blanks; a leading UTF-8 signature stopped the reader. Each reads as XML defines it.
TEST(clsXML, ReadsCommentsBlanksAndSignaturesAsXmlDefinesThem) {
    struct Case {
        const char* name;
        const char* text;
        bool whole;  // read to its end
        const char* shape;
    };
    const Case cases[] = {
        {"a comment holding >", "<x><!-- a > b --><a c=\"1\">1</a></x>", true,
         "0: {3:x {2:!-- a > b --; 5:a c=1 '1'}}"},
        {"a comment holding < and markup", "<x><!-- was <a c=\"1\">1</a> --><b/></x>", true,
         "0: {3:x {2:!-- was <a c=\"1\">1</a> --; 4:b}}"},
        {"a comment ending in ->", "<x><!-- a -> b--></x>", true, "0: {3:x {2:!-- a -> b--}}"},
        {"a comment left open holds what follows", "<x/><!-- <y/> -- >", false, "0: {4:x}"},
        {"a raw > in text", "<v>1 > 0</v>", true, "0: {5:v '1 > 0'}"},
        {"raw > without blanks and alone", "<r><v>a>b</v><w> > </w></r>", true,
         "0: {3:r {5:v 'a>b'; 5:w '>'}}"},
        {"line ends in a value",
         "<v a=\"x\r\ny\" b='x\ry' c=\"x\ny\" d=\"x\r\n\r\ny\" e=\"x\ty\"/>", true,
         "0: {4:v a=x y b=x y c=x y d=x  y e=x y}"},
        {"a signature first", "\xEF\xBB\xBF<?xml version=\"1.0\"?><r/>", true,
         "0: {1:xml version=1.0; 4:r}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        const int result = doc.SetChildsFromXML(c.text, "");
        EXPECT_EQ(Shape(doc), c.shape);
        if (c.whole) {
            EXPECT_EQ(result, -1);
            // The writer's text reads back into the same tree.
            clsXML back(clsXML::xmlDocument, nullptr);
            EXPECT_EQ(back.SetChildsFromXML(doc.GetText("", false), ""), -1);
            EXPECT_EQ(Shape(back), c.shape);
        } else {
            EXPECT_NE(result, -1);
        }
    }
}

// Random documents written as other tools (ElementTree, minidom) write them: raw quotes and
// apostrophes in texts, in comments and, inside the other quote, in attribute values; raw ">"
// in texts and values; comments holding "<" and ">"; instructions; line ends (CR LF among
// them) and TABs in attribute values, each one blank; a UTF-8 signature first. Each reads into
// the tree written by hand beside it, and so does the writer's text of each. ">" in a comment
// made its tail text, "1 > 0" read as "1>0", a CR LF in a value as two blanks, and the
// signature stopped the reader.
TEST(clsXML, RandomDocumentsReadAsOtherToolsWriteThem) {
    std::mt19937 random(94);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // A word of letters, quotes, ">" and other bytes that need no escaping.
    const auto word = [&] {
        static const char kBytes[] = "abcxyz019\"\"''=/?!-.,;:()>";
        std::string text;
        for (int n = 1 + pick(5); n > 0; --n) text += kBytes[pick(sizeof kBytes - 1)];
        return text;
    };
    const auto words = [&] {
        std::string text = word();
        for (int n = pick(4); n > 0; --n) {
            text += pick(4) == 0 ? " > " : " ";
            text += word();
        }
        return text;
    };
    // Appends to text, and to model under parent, an element (or a comment, or an
    // instruction) with depth levels below it at most.
    const std::function<void(std::string&, clsXML&, int)> element = [&](std::string& text,
                                                                        clsXML& parent, int depth) {
        const int kind = pick(6);
        if (kind == 0 && depth < 3) {
            // A comment: no "--" in its text, "<" and ">" as they come.
            std::string comment = " ";
            comment += words();
            if (pick(2) == 0) comment += " <b> <" + word() + ">";
            comment += ' ';
            for (std::size_t at; (at = comment.find("--")) != std::string::npos;)
                comment[at + 1] = '=';
            text += "<!--" + comment + "-->";
            parent.AddChild(clsXML::xmlComment, ("!--" + comment + "--").c_str());
            return;
        }
        if (kind == 5 && depth < 3) {
            const std::string target = "pi" + std::to_string(pick(9));
            clsXML* instruction = parent.AddChild(clsXML::xmlProcessing, target.c_str());
            text += "<?" + target;
            for (int n = pick(3); n > 0; --n) {
                const std::string name = "p" + std::to_string(n);
                const std::string value = std::to_string(pick(100));
                text += " " + name + "=\"" + value + "\"";
                instruction->SetParameter(name.c_str(), value.c_str());
            }
            text += "?>";
            return;
        }
        const std::string tag = "e" + std::to_string(pick(9));
        clsXML* node = parent.AddElement(tag.c_str());
        text += "<" + tag;
        for (int n = pick(3); n > 0; --n) {
            const std::string name = "a" + std::to_string(n);
            std::string value = words();
            if (pick(3) == 0) value += "  >  ";
            // The quote the value does not hold, else the double one, written as an entity;
            // a blank written as a line end or a TAB at times (a CR never just before an LF,
            // which would make the two one line end).
            const bool holdsDouble = value.find('"') != std::string::npos;
            const char quote = holdsDouble ? '\'' : pick(2) ? '"' : '\'';
            static const char* const kBlanks[] = {" ", " ", " ", "\r\n", "\n", "\r", "\t"};
            std::string written;
            for (const char b : value) {
                std::string blank = kBlanks[pick(std::size(kBlanks))];
                if (!written.empty() && written.back() == '\r' && blank[0] == '\n') blank = " ";
                written += b == ' '       ? blank
                           : b != quote   ? std::string(1, b)
                           : quote == '"' ? "&quot;"
                                          : "&apos;";
            }
            text += " " + name + "=" + quote + written + quote;
            node->SetParameter(name.c_str(), value.c_str());
        }
        if (kind == 4 && depth < 3) {
            text += "/>";
            node->SetType(clsXML::xmlEmpty);
            return;
        }
        text += ">";
        if (kind == 3 || depth == 0) {
            const std::string value = words();
            text += value;
            node->SetType(clsXML::xmlText)->SetValue(value.c_str());
        } else {
            for (int n = 1 + pick(3); n > 0; --n) element(text, *node, depth - 1);
        }
        text += "</" + tag + ">";
    };
    for (int round = 0; round < 300; ++round) {
        std::string text = pick(3) == 0 ? "\xEF\xBB\xBF" : "";
        clsXML model(clsXML::xmlDocument, nullptr);
        if (pick(2) == 0) {
            text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
            model.AddChild(clsXML::xmlProcessing, "xml")
                ->SetParameter("version", "1.0")
                ->SetParameter("encoding", "UTF-8");
        }
        element(text, model, 3);
        SCOPED_TRACE(text);
        clsXML doc(clsXML::xmlDocument, nullptr);
        ASSERT_EQ(doc.SetChildsFromXML(text.c_str(), ""), -1);
        ASSERT_EQ(Shape(doc), Shape(model));
        clsXML back(clsXML::xmlDocument, nullptr);
        ASSERT_EQ(back.SetChildsFromXML(doc.GetText("", round % 2 == 0), ""), -1);
        ASSERT_EQ(Shape(back), Shape(model));
    }
}

// A comment that no "-->" closes takes the rest of the text: the reading stops with only a
// token position, which a description's reader could only call badly formed. The comment is
// told, with the path of the node holding it.
TEST(clsXML, TellsTheCommentLeftOpen) {
    const std::string longer(70, 'n');
    struct Case {
        const char* name;
        std::string text;
        std::string told;  // what is told; empty: the reading was not stopped by a comment
    };
    const Case cases[] = {
        {"at the top", "<!-- replace <games> by the folder <r/>",
         "a comment not closed by \"-->\" in the document: <!-- replace <games> by the folder "
         "<r/>"},
        {"inside elements", "<t><o><!-- see <a> -- ><f>x</f></o></t>",
         "a comment not closed by \"-->\" in /t/o: <!-- see <a> -- ><f>x</f></o></t>"},
        {"a long comment's start is cut", "<t><!-- " + longer + " -- ></t>",
         "a comment not closed by \"-->\" in /t: <!-- " + longer.substr(0, 56) + "..."},
        {"a mismatched end tag", "<t><!-- fine --><a></b></t>", ""},
        {"closed comments holding < and >", "<t><!-- a <b> > c --><f/></t>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        clsString told("left from before");
        const int result = doc.SetChildsFromXML(c.text.c_str(), "", false, &told);
        EXPECT_EQ(std::string(told), c.told);
        if (!c.told.empty()) {
            EXPECT_NE(result, -1);
        }
    }
}

// A document cut short read as if it were whole: "<x><a>1</a><b>2" gave -1 with nothing to
// tell a caller that wants whole documents (the sheet import took both facts). The result
// stays -1, elements kept as read, and the end tag that is missing is told; an end tag that
// no ">" closes, and an instruction that ">" alone closes, stop the reading.
TEST(clsXML, TellsWhereATextCutShortEnds) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        const char* shape;
        const char* told;
    };
    const Case cases[] = {
        {"inside a text element", "<x><a c=\"1\">1</a><b c=\"1\">2", -1,
         "0: {3:x {5:a c=1 '1'; 5:b c=1 '2'}}", "the text ends before the end tag of /x/b"},
        {"after an element", "<x><a>1</a><b>2</b>", -1, "0: {3:x {5:a '1'; 5:b '2'}}",
         "the text ends before the end tag of /x"},
        {"in an end tag", "<x><a>1</a><b>2</b></x", 19, "0:", ""},
        {"in a deeper end tag", "<x><a>1</a", 9, "0:", ""},
        {"a second root left open", "<a/><b><c/>", -1, "0: {4:a; 3:b {4:c}}",
         "the text ends before the end tag of /b"},
        {"a dissolved element left open", "<x><n zt:null=\"true\"><a/>", -1, "0: {3:x {4:a}}",
         "the text ends before the end tag of /x/n"},
        {"an instruction closed by > alone", "<?pi a=\"1\"><r/>", 1, "0:", ""},
        {"a > after an instruction", "<?xml version=\"1.0\"?>><r/>", 3, "0: {1:xml version=1.0}",
         ""},
        {"whole", "<x><a>1</a><b>2</b></x>", -1, "0: {3:x {5:a '1'; 5:b '2'}}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        clsString told("left from before");
        EXPECT_EQ(doc.SetChildsFromXML(c.text, "", false, &told), c.result);
        EXPECT_EQ(Shape(doc), c.shape);
        EXPECT_EQ(std::string(told), c.told);
    }
}

TEST(clsXML, WritesEscapedTextAndComments) {
    clsXML doc("<a x=\"a&amp;b\"><!-- note --><v>x &lt; y</v></a>", nullptr, "");
    EXPECT_EQ(std::string(doc.GetText("", false)),
              "<a x=\"a&amp;b\">\r\n\t<!-- note -->\t<v>x &lt; y</v>\r\n</a>\r\n");

    clsXML built(clsXML::xmlDocument, nullptr);
    clsXML* e = built.AddElement("e");
    e->SetParameter("q", "say \"<hi>\"");
    e->AddValue("t", "a & b");
    built.AddChild(clsXML::xmlProcessing, "pi");
    EXPECT_EQ(std::string(built.GetText(">", false)),
              "><e q=\"say &quot;&lt;hi&gt;&quot;\">\r\n>\t<t>a &amp; b</t>\r\n></e>\r\n"
              "><?pi?>\r\n");
    // The escaped text reads back to the same values.
    clsXML back(built.GetText("", false), nullptr, "");
    EXPECT_EQ(std::string(back.SearchByTag("e")->GetParameter("q", false)), "say \"<hi>\"");
    EXPECT_EQ(std::string(back.SearchByTag("t")->GetValue()), "a & b");
}

// Entities grew by one "&amp;" at every save and load, and a TAB or LF in an attribute came
// back as a blank: every text now reads back byte for byte, however many rounds it makes.
TEST(clsXML, WrittenTextsReadBackByteForByte) {
    const std::string texts[] = {
        "AT&T <b> \"q\" it's",
        "&amp; &lt; &#65; &#x42; &unknown; & alone",
        "tab\there, line\nfeed, cr\r\nlf",
        "  leading and trailing  ",
        "runs  of   blanks",
        " ",
        "\xC3\xA9t\xC3\xA9 \xF0\x9D\x84\x9E",
        "]]> <![CDATA[ x ]]>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        clsXML doc(clsXML::xmlDocument, nullptr);
        clsXML* e = doc.AddElement("e");
        e->SetParameter("q", text.c_str());
        e->AddValue("v", text.c_str());
        for (const bool flat : {false, true}) {
            clsString written = doc.GetText("", flat);
            for (int round = 0; round < 3; ++round) {
                clsXML back(written, nullptr, "");
                const clsXML* readE = back.SearchByTag("e");
                ASSERT_NE(readE, nullptr);
                EXPECT_EQ(std::string(readE->GetParameter("q", false)), text);
                EXPECT_EQ(std::string(back.GetValueByPath("e/v", "missing")), text);
                // Written again, the text is the same: nothing grows.
                const clsString again = back.GetText("", flat);
                EXPECT_EQ(std::string(again), std::string(written));
                written = again;
            }
        }
    }
}

// Names were written so that the document read back otherwise: an attribute name "a>b" ended
// the start tag, "a\"b" and "a b" stopped the reading, a tag "-->" came back "==>" and a valid
// name "a--b" as "a==b". A name XML cannot hold is refused by the writer, which tells it; one
// it can hold is written as it stands.
TEST(clsXML, WritesOnlyNamesThatReadBack) {
    struct Case {
        const char* name;
        std::function<void(clsXML&)> build;  // under a document, in an element r
        const char* told;                    // what GetText throws; null: written
    };
    const Case cases[] = {
        {"tag a>b", [](clsXML& r) { r.AddValue("a>b", "v"); },
         "the tag \"a>b\" in /r cannot be written as XML"},
        {"attribute a>b", [](clsXML& r) { r.SetParameter("a>b", "x"); },
         "the attribute \"a>b\" of /r cannot be written as XML"},
        {"tag a\"b", [](clsXML& r) { r.AddSimpleElement("a\"b"); },
         "the tag \"a\"b\" in /r cannot be written as XML"},
        {"attribute a\"b", [](clsXML& r) { r.AddSimpleElement("e")->SetParameter("a\"b", "x"); },
         "the attribute \"a\"b\" of /r/e cannot be written as XML"},
        {"tag a b", [](clsXML& r) { r.AddElement("a b"); },
         "the tag \"a b\" in /r cannot be written as XML"},
        {"attribute a b", [](clsXML& r) { r.SetParameter("a b", "x"); },
         "the attribute \"a b\" of /r cannot be written as XML"},
        {"tag -->", [](clsXML& r) { r.AddValue("-->", "v"); },
         "the tag \"-->\" in /r cannot be written as XML"},
        {"tag a&b", [](clsXML& r) { r.AddSimpleElement("a&b"); },
         "the tag \"a&b\" in /r cannot be written as XML"},
        {"tag beginning with a digit", [](clsXML& r) { r.AddSimpleElement("1a"); },
         "the tag \"1a\" in /r cannot be written as XML"},
        {"empty tag", [](clsXML& r) { r.AddSimpleElement(""); },
         "the tag \"\" in /r cannot be written as XML"},
        {"empty attribute name", [](clsXML& r) { r.SetParameter("", "x"); },
         "the attribute \"\" of /r cannot be written as XML"},
        {"instruction x y", [](clsXML& r) { r.AddChild(clsXML::xmlProcessing, "x y"); },
         "the tag \"x y\" in /r cannot be written as XML"},
        {"comment a--b", [](clsXML& r) { r.AddChild(clsXML::xmlComment, "a--b"); },
         "the comment \"a--b\" in /r cannot be written as XML"},
        {"comment -->", [](clsXML& r) { r.AddChild(clsXML::xmlComment, "-->"); },
         "the comment \"-->\" in /r cannot be written as XML"},
        {"comment ending in -", [](clsXML& r) { r.AddChild(clsXML::xmlComment, "x -"); },
         "the comment \"x -\" in /r cannot be written as XML"},
        {"comment with a line break", [](clsXML& r) { r.AddChild(clsXML::xmlComment, "a\nb"); },
         "the comment \"a\nb\" in /r cannot be written as XML"},
        {"markup with >", [](clsXML& r) { r.AddChild(clsXML::xmlComment, "!x>y"); },
         "the comment \"!x>y\" in /r cannot be written as XML"},
        {"deep inside", [](clsXML& r) { r.AddElement("a")->AddElement("b")->AddValue("c d", ""); },
         "the tag \"c d\" in /r/a/b cannot be written as XML"},
        {"names XML holds",
         [](clsXML& r) {
             r.AddSimpleElement("a--b.c_d:e-1")->SetParameter("x.y-z_:1", "v");
             r.AddSimpleElement("\xC3\xA9t\xC3\xA9")->SetParameter("\xC3\xA0", "v");
             r.AddChild(clsXML::xmlProcessing, "pi-x");
         },
         nullptr},
        {"comments that read back",
         [](clsXML& r) {
             r.AddChild(clsXML::xmlComment, " note ");
             r.AddChild(clsXML::xmlComment, "");
             r.AddChild(clsXML::xmlComment, "say \"a > b\" - & 'q'");
             r.AddChild(clsXML::xmlComment, " a <b> > c ");
             r.AddChild(clsXML::xmlComment, " a lone \" and an ' ");
             r.AddChild(clsXML::xmlComment, "!-- read -- as it stood --");
             r.AddChild(clsXML::xmlComment, "!DOCTYPE r");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        c.build(*doc.AddElement("r"));
        for (const bool flat : {false, true}) {
            if (c.told) {
                try {
                    (void)doc.GetText("", flat);
                    ADD_FAILURE() << "written";
                } catch (const std::invalid_argument& refused) {
                    EXPECT_EQ(std::string(refused.what()), c.told);
                }
                continue;
            }
            // Read back, the tree writes the same text again.
            const clsString written = doc.GetText("", flat);
            clsXML back(clsXML::xmlDocument, nullptr);
            EXPECT_EQ(back.SetChildsFromXML(written, ""), -1);
            EXPECT_EQ(std::string(back.GetText("", flat)), std::string(written));
        }
    }

    // The names as they stand, the comment's text between its markers, markup as it stood.
    clsXML doc(clsXML::xmlDocument, nullptr);
    doc.AddSimpleElement("a--b")->SetParameter("x.y", "1");
    doc.AddChild(clsXML::xmlComment, " note ");
    doc.AddChild(clsXML::xmlComment, "!DOCTYPE r");
    EXPECT_EQ(std::string(doc.GetText("", true)), "<a--b x.y=\"1\"/><!-- note --><!DOCTYPE r>");
}

// The reader took names its writer could not write back ("<a&amp;b>" became the tag "a&b"),
// and comments grew with every save and load ("<!-- note -->" was written back as
// "<!--!== note ==-->", which read as "!--!== note ==--"). It stops at such a name as at bad
// text; comments and other "!" markup read back as they stood.
TEST(clsXML, ReadsOnlyWhatItWritesBack) {
    struct Case {
        const char* name;
        const char* text;
        const char* shape;  // what the reading kept before it stopped
    };
    const Case cases[] = {
        {"a tag decoded to a>b", "<k/><a&gt;b>v</a&gt;b>", "0: {4:k}"},
        {"a tag decoded to a&b", "<k/><a&amp;b/>", "0: {4:k}"},
        {"a tag beginning with a digit", "<k/><1a/>", "0: {4:k}"},
        {"an empty tag", "<k/><>v</>", "0: {4:k}"},
        {"an attribute name with &", "<k/><a b&amp;c=\"1\"/>", "0: {4:k}"},
        {"an attribute name in quotes", "<k/><a \"x\"/>", "0: {4:k}"},
        {"deeper down", "<r><k/><e><a b&c='1'/></e></r>", "0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        EXPECT_NE(doc.SetChildsFromXML(c.text, ""), -1);
        EXPECT_EQ(Shape(doc), c.shape);
        EXPECT_NO_THROW((void)doc.GetText("", false));
    }

    const char* const text =
        "<?xml version=\"1.0\"?><!DOCTYPE r><r><!-- note --><!----><!-- a -- b -->"
        "<!-- say \"a > b\" --><a--b x.y=\"1\"/></r>";
    clsString written(text);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        clsXML doc(clsXML::xmlDocument, nullptr);
        ASSERT_EQ(doc.SetChildsFromXML(written, ""), -1);
        written = doc.GetText("", true);
        EXPECT_EQ(std::string(written), text);
    }
}

// The reader took what its writer refused: text outside the root element ("<a/>tail", "abc",
// a second UTF-8 signature) made the document a text that GetText threw at, and malformed
// attributes read without a word ("<e a b=\"x\">" as two, "<e a=b=\"x\">" as one,
// "<e a'b=\"x\">" as none). It now stops at both with the token's position, as at other bad
// text, and whatever it reads its writer writes back as read.
TEST(clsXML, ReadsOnlyWhatItsWriterWritesBack) {
    struct Case {
        const char* name;
        const char* text;
        int stop;           // the token the reading stops at; -1 when it reads to the end
        const char* shape;  // what it kept
    };
    const Case cases[] = {
        {"text after the root", "<a/>tail", 3, "0: {4:a}"},
        {"text before the root", "tail<a/>", 0, "0:"},
        {"text alone", "abc", 0, "0:"},
        {"text between elements", "<a>x</a> y <b/>", 7, "0: {5:a 'x'}"},
        {"text after a comment", "<!-- c --> t <a/>", 3, "0: {2:!-- c --}"},
        {"a signature before the root", "\xEF\xBB\xBF<a/>", -1, "0: {4:a}"},
        {"a second signature", "\xEF\xBB\xBF\xEF\xBB\xBF<a/>", 0, "0:"},
        {"a signature after the root", "<a/>\xEF\xBB\xBF", 3, "0: {4:a}"},
        {"an attribute without a value", "<k/><e a b=\"x\"/>", 4, "0: {4:k}"},
        {"a value that runs into the next", "<e a=b=\"x\"/>", 1, "0:"},
        {"a quote in a name", "<e a'b=\"x\"/>", 1, "0:"},
        {"no blank between attributes", "<e a=\"1\"b=\"2\"/>", 1, "0:"},
        {"an empty value without quotes", "<e a=/>", 1, "0:"},
        {"no name before =", "<e =\"x\"/>", 1, "0:"},
        {"a quote left open", "<r><e a='x/></r>", 4, "0:"},
        {"a raw < in a value", "<r><e a=\"x<y\"/></r>", 5, "0:"},
        {"deeper down", "<r><k/><e a b='1'/></r>", 7, "0:"},
        {"blanks around =, either quote, no quotes", "<e a = \"x\" b='y' c=z/>", -1,
         "0: {4:e a=x b=y c=z}"},
        {"white space around the root", "  \n<a/>\r\n\t ", -1, "0: {4:a}"},
        {"an instruction and a comment before the root", "<?xml version=\"1.0\" ?><!-- c --><r/>",
         -1, "0: {1:xml version=1.0; 2:!-- c --; 4:r}"},
        {"text and elements in an element", "<a>x<b/>y</a>", -1, "0: {5:a 'xy' {4:b}}"},
        {"a signature inside an element's text", "<a>\xEF\xBB\xBFx</a>", -1,
         "0: {5:a '\xEF\xBB\xBFx'}"},
        {"doubled quotes and entities", "<e a='it''s' b=\"&quot;q&quot;\"/>", -1,
         "0: {4:e a=it's b=\"q\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        EXPECT_EQ(doc.SetChildsFromXML(c.text, ""), c.stop);
        EXPECT_EQ(Shape(doc), c.shape);
        EXPECT_EQ(doc.GetType(), clsXML::xmlDocument);
        // What was read is written, and the text read back is the same tree.
        for (const bool flat : {false, true}) {
            clsString written;
            ASSERT_NO_THROW(written = doc.GetText("", flat));
            clsXML back(clsXML::xmlDocument, nullptr);
            EXPECT_EQ(back.SetChildsFromXML(written, ""), -1);
            EXPECT_EQ(Shape(back), c.shape);
            EXPECT_EQ(std::string(back.GetText("", flat)), std::string(written));
        }
    }
}

TEST(clsXML, DecodesEntitiesAndCharacterReferences) {
    struct Case {
        const char* name;
        const char* text;     // read as an attribute value and as text
        const char* decoded;  // both read as
    };
    const Case cases[] = {
        {"the five entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"decoded once only", "&amp;lt; &amp;amp;", "&lt; &amp;"},
        {"decimal and hexadecimal", "&#65;&#x42;&#X43;&#x64;&#0065;", "ABCdA"},
        {"written in UTF-8", "&#233;&#x20AC;&#x1D11E;&#x10FFFF;",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF"},
        {"TAB, LF and CR", "a&#9;b&#10;c&#13;d", "a\tb\nc\rd"},
        {"out of range stays", "&#0; &#xD800; &#xDFFF; &#x110000; &#99999999999999999999;",
         "&#0; &#xD800; &#xDFFF; &#x110000; &#99999999999999999999;"},
        {"malformed stays", "&#; &#x; &#12a; &#x1G; &#-1; &#65",
         "&#; &#x; &#12a; &#x1G; &#-1; &#65"},
        {"unknown entities stay", "&nbsp; &AMP; &amp &", "&nbsp; &AMP; &amp &"},
        {"an ampersand alone", "R & D", "R & D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = std::string("<v a=\"") + c.text + "\">" + c.text + "</v>";
        clsXML doc(markup.c_str(), nullptr, "");
        const clsXML* v = doc.SearchByTag("v");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(std::string(v->GetParameter("a", false)), c.decoded);
        EXPECT_EQ(std::string(v->GetValue()), c.decoded);
    }

    // CDATA and comments are taken as they stand; tags are decoded, end tags too.
    clsXML doc(
        "<a&#98;c k=\"&lt;\"><v><![CDATA[x &amp; y &#65; <z>]]></v><!-- &amp; --></a&#x62;c>",
        nullptr, "");
    EXPECT_EQ(Shape(doc), "0: {3:abc k=< {5:v 'x &amp; y &#65; <z>'; 2:!-- &amp; --}}");
    EXPECT_EQ(std::string(doc.GetText("", true)),
              "<abc k=\"&lt;\"><v>x &amp;amp; y &amp;#65; &lt;z&gt;</v><!-- &amp; --></abc>");
}

TEST(clsXML, LimitsTheElementDepth) {
    clsXML doc(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(doc.SetChildsFromXML(Nested(clsXML::kMaxElementDepth).c_str(), ""), -1);
    int depth = 0;
    for (const clsXML* node = &doc; node->GetChilds().Count() > 0; ++depth)
        node = node->GetChilds().GetItem(0);
    EXPECT_EQ(depth, clsXML::kMaxElementDepth);

    // One level more, or far more, is refused like bad text: no stack overflow.
    EXPECT_NE(doc.SetChildsFromXML(Nested(clsXML::kMaxElementDepth + 1).c_str(), ""), -1);
    EXPECT_EQ(doc.GetChilds().Count(), 0);
    EXPECT_NE(doc.SetChildsFromXML(("<k/>" + Nested(200000)).c_str(), ""), -1);
    EXPECT_EQ(Shape(doc), "0: {4:k}");
}

// Trees built in code have no depth limit: writing, copying, merging, comparing, searching and
// deleting one of 50,000 levels crashed with a stack overflow. Every walk keeps its own path.
TEST(clsXML, WalksTreesOfAnyDepth) {
    constexpr int kDepth = 50000;
    // A chain of elements e, each with its level as "id", ending in a text element.
    const auto chain = [](clsXML& root, const char* bottomValue) {
        clsXML* node = &root;
        for (int i = 0; i < kDepth; ++i) {
            node = node->AddElement("e");
            node->SetParameter("id", clsString(i, 0));
        }
        return node->AddValue("bottom", bottomValue);
    };
    auto doc = std::make_unique<clsXML>(clsXML::xmlDocument, nullptr);
    clsXML* bottom = chain(*doc, "a<b");

    // Writing, flat (indented, the tabs alone of so deep a tree would pass 2^31 bytes).
    std::string expected;
    for (int i = 0; i < kDepth; ++i) expected += "<e id=\"" + std::to_string(i) + "\">";
    expected += "<bottom>a&lt;b</bottom>";
    for (int i = 0; i < kDepth; ++i) expected += "</e>";
    EXPECT_TRUE(std::string(doc->GetText("", true)) == expected);
    // Searching and the path.
    EXPECT_EQ(doc->SearchByTag("bottom"), bottom);
    EXPECT_EQ(doc->GetItemByParameter("id", clsString(kDepth - 1, 0)), bottom->GetParent());
    dorvbase::clsXMLCollection found;
    EXPECT_EQ(doc->GetItemsByTag("e", found, dorvbase::scEqual), kDepth);
    clsCStrings values;
    EXPECT_EQ(doc->GetValues("", clsCStrings(), values), 1);
    EXPECT_EQ(bottom->GetPath().Length(), 2 * kDepth + 7);

    // Copying and comparing.
    std::unique_ptr<clsXML> copy(doc->Clone(nullptr));
    EXPECT_EQ(doc->Compare(copy.get()), nullptr);
    copy->SearchByTag("bottom")->SetValue("changed");
    EXPECT_EQ(doc->Compare(copy.get()), bottom);

    // Merging by key: every level finds its counterpart, down to the bottom.
    clsXML source(clsXML::xmlDocument, nullptr);
    chain(source, "merged")->SetParameter("extra", "1");
    doc->MergeChilds(&source, "id", true);
    EXPECT_EQ(std::string(bottom->GetValue()), "merged");
    EXPECT_EQ(std::string(bottom->GetParameter("extra", false)), "1");
    EXPECT_EQ(bottom->GetChilds().Count(), 0);
    doc->MergeChilds(copy.get());  // a second chain beside the first
    EXPECT_EQ(doc->GetChilds().Count(), 2);

    // Deleting: a branch, then everything.
    clsXML* top = doc->GetChilds().GetItem(0);
    EXPECT_TRUE(top->RemoveElement(top->GetChilds().GetItem(0), true));
    doc.reset();
    copy.reset();
}

TEST(clsXML, KindConstructorRefusesUnknownKinds) {
    for (int kind : {6, -1, 1000}) {
        SCOPED_TRACE(kind);
        try {
            clsXML node(static_cast<clsXML::xmlTypes>(kind), nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const char* what) {
            EXPECT_STREQ(what, "invalid xml type");
        }
    }
    clsXML doc(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(doc.AddChild(static_cast<clsXML::xmlTypes>(6), "x"), nullptr);
    EXPECT_EQ(doc.GetChilds().Count(), 0);
    for (int kind = 0; kind <= 5; ++kind)
        EXPECT_NO_THROW(clsXML(static_cast<clsXML::xmlTypes>(kind), nullptr));
}

TEST(clsXML, WalksPaths) {
    clsXML doc(
        "<r><b id='outer'/><a id='a1'><x><b id='inner'>v</b></x></a><a><b id='second'/></a>"
        "<x><y/></x></r>",
        nullptr, "");
    struct Case {
        const char* path;
        const char* name;
        const char* value;
        const char* id;  // of the node found; null: none
    };
    const Case cases[] = {
        {"a/b", "", "", "inner"},  // the first b below the first a, not the earlier b
        {"r/a/b", "", "", "inner"},
        {"b", "", "", "outer"},
        {"a", "id", "inner", "inner"},   // the attribute filter searches below the node
        {"a", "id", "second", nullptr},  // not below the first a
        {"a/b", "id", "none", nullptr},
        {"a/nothing", "", "", nullptr},
        {"", "", "", nullptr},
        {"/a/b", "", "", nullptr},  // an empty first step ends the walk at once
        {"a//b", "", "", "a1"},     // the walk ends at the empty step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        clsXML* found = doc.GetItemByPath(c.path, c.name, c.value);
        if (!c.id) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found->GetParameter("id", false)), c.id);
    }
    EXPECT_EQ(std::string(doc.GetValueByPath("a/b", "def")), "v");
    EXPECT_EQ(std::string(doc.GetValueByPath("x/z", "def")), "def");
    EXPECT_EQ(std::string(doc.GetValueByPath("x/y", "def")), "def");  // the first x holds no y
    EXPECT_EQ(std::string(doc.GetValueByPath("r/y", "def")), "");     // found, without text
}

TEST(clsXML, SearchesByTagValueAndAttribute) {
    clsXML doc(
        "<list><engine name='Alpha'>a</engine><engine name='beta'>b</engine>"
        "<engines><engine name='gamma'>c</engine></engines></list>",
        nullptr, "");
    clsXMLCollection found;
    EXPECT_EQ(doc.GetItemsByTag("ENGINE", found, dorvbase::scEqual), 3);
    EXPECT_EQ(std::string(found[2]->GetValue()), "c");
    EXPECT_EQ(doc.GetItemsByTag("engine", found, dorvbase::scStartsWith), 7);  // appended
    EXPECT_EQ(std::string(found[3]->GetTag()), "engine");
    EXPECT_EQ(std::string(found[5]->GetTag()), "engines");
    EXPECT_EQ(std::string(found[6]->GetTag()), "engine");

    clsXMLCollection owning(true);
    EXPECT_EQ(doc.GetItemsByTag("engine", owning, dorvbase::scEqual), 0);

    clsXMLCollection below;
    EXPECT_EQ(doc.GetItemsByPathTag("engines", "engine", below, dorvbase::scEqual), 1);
    EXPECT_EQ(doc.GetItemsByPathTag("nothing", "engine", below, dorvbase::scEqual), 0);

    EXPECT_EQ(std::string(doc.GetItemByTagValue("engine", "B")->GetParameter("name", false)),
              "beta");
    EXPECT_EQ(doc.GetItemByTagValue("engine", "z"), nullptr);
    EXPECT_EQ(std::string(doc.GetItemByParameter("NAME", "GAMMA")->GetValue()), "c");
    EXPECT_EQ(doc.GetItemByParameter("name", ""), &doc);  // no attribute counts as empty
}

TEST(clsXML, HandlesAttributes) {
    clsXML doc("<p color='red' n='1'><c n='2' n='3'/></p>", nullptr, "");
    clsXML* c = doc.SearchByTag("c");
    EXPECT_EQ(std::string(c->GetParameter("N", false)), "2");
    EXPECT_EQ(std::string(c->GetParameter("color", false)), "");
    EXPECT_EQ(std::string(c->GetParameter("color", true)), "red");
    EXPECT_EQ(std::string(c->GetParameter("missing", true)), "");
    EXPECT_EQ(c->SetParameter("n", "9"), c);
    c->SetParameter("extra", "x");
    EXPECT_EQ(Shape(*c), "4:c n=9 n=3 extra=x");
    clsStrings copy;
    copy.AddString("old");
    EXPECT_EQ(c->GetParameters(copy), 3);
    EXPECT_EQ(copy.Count(), 3);
}

TEST(clsXML, GetValuesListsTextElements) {
    clsXML doc(
        "<xbrl><a contextRef='c1' unit='u'>10</a><g><b contextRef='c2'>x</b></g>"
        "<c unit='v'>y</c></xbrl>",
        nullptr, "");
    clsCStrings names;
    names.cAdd("contextRef", 1);
    names.cAdd("unit", 1);
    clsCStrings lines;
    lines.cAdd("before", 1);
    EXPECT_EQ(doc.GetValues("p.", names, lines), 4);
    EXPECT_EQ(std::string(lines.GetText("|", 0, 0, -1)), "before|p.a:c1:u=10|p.b:c2:=x|p.c::v=y");
}

TEST(clsXML, BuildsAndRemoves) {
    clsXML doc(clsXML::xmlDocument, nullptr);
    clsXML* root = doc.AddElement("root");
    clsXML* kept = root->AddSimpleElement("kept");
    clsXML* gone = root->AddValue("gone", "v");
    clsXML* taken = root->AddElement("taken");
    taken->AddSimpleElement("inside");
    EXPECT_EQ(root->GetChilds().GetItemByKey("GONE"), gone);

    EXPECT_TRUE(root->RemoveElement(gone, true));
    EXPECT_TRUE(root->RemoveElement(taken, false));
    EXPECT_TRUE(root->RemoveElement(nullptr, true));
    EXPECT_TRUE(root->RemoveElement(&doc, true));  // not a child: nothing happens
    EXPECT_EQ(Shape(doc), "0: {3:root {4:kept}}");
    EXPECT_EQ(root->GetChilds().GetItem(0), kept);
    // The detached node is the caller's now.
    EXPECT_EQ(Shape(*taken), "3:taken {4:inside}");
    delete taken;

    EXPECT_EQ(doc.SetChildsFromXML("<new/>", ""), -1);  // the old children are deleted
    EXPECT_EQ(Shape(doc), "0: {4:new}");
}

TEST(clsXML, ClonesAndMerges) {
    clsXML doc("<a k='1'>t<b><c/></b></a>", nullptr, "");
    clsXML* a = doc.SearchByTag("a");
    std::unique_ptr<clsXML> copy(a->Clone(nullptr));
    EXPECT_EQ(Shape(*copy), Shape(*a));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->SearchByTag("c")->GetRoot(), copy.get());
    a->SearchByTag("b")->SetTag("changed");
    EXPECT_NE(copy->SearchByTag("b"), nullptr);  // deep: the copy stands alone
    EXPECT_EQ(a->Compare(copy.get()), a->SearchByTag("changed"));

    clsXML target("<t k='0'>old<x/></t>", nullptr, "");
    clsXML* t = target.SearchByTag("t");
    t->Merge(copy.get());
    EXPECT_EQ(Shape(*t), "5:t k=0 k=1 't' {4:x; 3:b {4:c}}");
    t->MergeChilds(t);  // into itself: the children once more
    EXPECT_EQ(t->GetChilds().Count(), 4);
    EXPECT_EQ(t->MergeChilds(nullptr), t);
    EXPECT_EQ(t->MergeChilds(nullptr, "id", false), t);
}

TEST(clsXML, MergesByKey) {
    clsXML into("<engines><engine id='a'/><group><engine id='b' depth='1'/></group></engines>",
                nullptr, "");
    clsXML from("<engine id='B' depth='7'><opt id='o'/></engine><engine id='c'/>", nullptr, "");
    clsXML* engines = into.SearchByTag("engines");

    std::unique_ptr<clsXML> updated(engines->Clone(nullptr));
    updated->MergeChilds(&from, "id", true);
    EXPECT_EQ(Shape(*updated),
              "3:engines {4:engine id=a; 3:group {4:engine id=b depth=1 id=B depth=7 "
              "{4:opt id=o}}}");

    engines->MergeChilds(&from, "id", false);
    EXPECT_EQ(Shape(*engines),
              "3:engines {4:engine id=a; 3:group {4:engine id=b depth=1 id=B depth=7 "
              "{4:opt id=o}}; 4:engine id=c}");
}

TEST(clsXML, ComparesTrees) {
    clsXML a("<r x='1'><p>v</p><q/></r>", nullptr, "");
    struct Case {
        const char* other;
        const char* differs;  // tag of the first node without an equal; null: equal
    };
    const Case cases[] = {
        {"<R X='1'><P>V</P><q/></R>", nullptr},  // case is ignored, names are not compared
        {"<r y='1'><p>v</p><q/></r>", nullptr}, {"<r x='1'><p>v</p><q/><extra/></r>", nullptr},
        {"<r x='2'><p>v</p><q/></r>", "r"},     {"<r x='1'><p>w</p><q/></r>", "p"},
        {"<r x='1'><p>v</p></r>", "q"},         {"<r x='1'><p>v</p><z/></r>", "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        clsXML b(c.other, nullptr, "");
        const clsXML* found = a.Compare(&b);
        if (!c.differs)
            EXPECT_EQ(found, nullptr);
        else
            EXPECT_EQ(found, a.SearchByTag(c.differs));
    }
    EXPECT_EQ(a.Compare(nullptr), &a);
}

using clsXMLFile = TempFolderTest;

TEST_F(clsXMLFile, LoadsAndSavesFiles) {
    const clsString path(Write("doc.xml", "\xEF\xBB\xBF<r>\r\n<v>x</v></r>"));
    clsXML doc(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(doc.LoadFromFile(path), -1);
    EXPECT_EQ(Shape(doc), "0: {3:r {5:v 'x'}}");

    const clsString saved(Path("saved.xml"));
    EXPECT_TRUE(doc.SaveToFile(saved, false));
    clsXML back(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(back.LoadFromFile(saved), -1);
    EXPECT_EQ(doc.Compare(&back), nullptr);

    // A missing file says so on the output, leaves no children and is no success.
    const clsString missing(Path("missing.xml"));
    CoutCapture capture;
    EXPECT_EQ(back.LoadFromFile(missing), 0);
    EXPECT_EQ(capture.text(), "# file not found: " + std::string(missing) + "\n");
    EXPECT_EQ(back.GetChilds().Count(), 0);

    // A folder is no file to read either.
    CoutCapture folder;
    EXPECT_EQ(back.LoadFromFile(Path("")), 0);
    EXPECT_EQ(folder.text(), "# not a regular file: " + Path("") + "\n");

    clsString text("\xEF\xBB\xBFx");
    clsXML::PatchVS(text);
    EXPECT_EQ(std::string(text), "x");
    clsXML::PatchVS(text);
    EXPECT_EQ(std::string(text), "x");
}

// A file that was there and could not be read (no read access, links in a circle) was
// "# file not found"; it is told with the system's reason, as every reader tells it.
TEST_F(clsXMLFile, AFileThatCannotBeReadIsToldWhy) {
    for (const Unreadable& fault : kUnreadables) {
        SCOPED_TRACE(fault.name);
        const std::string path = Path(fault.name);
        MakeUnreadable(path, fault, "<r/>");
        const std::string said =
            std::string(clsFile::ErrorLine(fault.error)) + "\n# cannot read " + path + "\n";
        EXPECT_EQ(RunWithUnreadable(fault,
                                    [&] {
                                        clsXML doc("<old/>", nullptr, "");
                                        CoutCapture capture;
                                        const int read = doc.LoadFromFile(clsString(path));
                                        return read == 0 && capture.text() == said &&
                                                       doc.GetChilds().Count() == 0
                                                   ? 0
                                                   : 1;
                                    }),
                  0);
    }
}

// A file over 2 GiB was "# file not found": a string holds at most 2^31 - 3 bytes, so the file
// was not read and the reason was lost. Its size is now told against that limit. The files are
// sparse: they take no room on the disk and nothing of them is read.
TEST_F(clsXMLFile, AFileTooLargeForAStringIsToldSo) {
    const std::string limit = std::to_string(clsString::kMaxFileBytes);
    struct Case {
        const char* name;
        std::uintmax_t size;
    };
    const Case cases[] = {
        {"one byte past the limit", std::uintmax_t{clsString::kMaxFileBytes} + 1},
        {"2^31 bytes", std::uintmax_t{1} << 31},
        {"2.18 GB", 2'180'000'000},
        {"past 4 GiB", (std::uintmax_t{1} << 32) + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("big.xml", "<r/>");
        std::filesystem::resize_file(path, c.size);
        clsXML doc("<old/>", nullptr, "");
        clsString cut("before");
        CoutCapture capture;
        EXPECT_EQ(doc.LoadFromFile(path.c_str(), true, &cut), 0);
        EXPECT_EQ(capture.text(), "# file too large: " + path + " (" + std::to_string(c.size) +
                                      " bytes; at most " + limit + ")\n");
        EXPECT_EQ(doc.GetChilds().Count(), 0);
        EXPECT_EQ(std::string(cut), "");
    }
    // A directive's file is told the same way and read as missing; the rest is read.
    const std::string path = Write("doc.xml", "<r><a zt:include=\"big.xml\"/><b/></r>");
    clsXML doc(clsXML::xmlDocument, nullptr);
    CoutCapture capture;
    EXPECT_EQ(doc.LoadFromFile(path.c_str()), -1);
    EXPECT_EQ(capture.text(), "# file too large: " + Path("big.xml") + " (" +
                                  std::to_string((std::uintmax_t{1} << 32) + 7) +
                                  " bytes; at most " + limit + ")\n");
    EXPECT_EQ(Shape(doc), "0: {3:r {3:a; 4:b}}");
}

// Reading a named pipe waited for a writer for ever. A pipe or a device, named directly or
// through a link, is refused without being opened; a writer stands ready, so code that opens
// the pipe anyway gets a document and fails the test instead of hanging it.
TEST_F(clsXMLFile, RefusesPipesAndDevices) {
    for (const NodeTarget& node : kNodeTargets) {
        SCOPED_TRACE(node.name);
        const std::string path = MakeNodeTarget(dir_, node);
        if (path.empty()) continue;  // a device without root
        const auto writer = node.device ? nullptr : std::make_unique<FifoWriter>(path, "<r/>");
        clsXML doc("<old/>", nullptr, "");
        CoutCapture capture;
        clsString cut("before");
        EXPECT_EQ(doc.LoadFromFile(path.c_str(), false, &cut), 0);
        EXPECT_EQ(capture.text(), "# not a regular file: " + path + "\n");
        EXPECT_EQ(doc.GetChilds().Count(), 0);
        EXPECT_EQ(std::string(cut), "");
        if (writer) {
            EXPECT_FALSE(writer->Wrote());
        }
    }
}

// A save onto a named pipe waited for a reader, or, with one, wrote into it; a device node was
// written into. The save leaves what is not a regular file alone, named directly or through a
// link, and says so. A reader holds the pipe open, so that code that opens it anyway writes
// into it instead of hanging the test.
TEST_F(clsXMLFile, SaveLeavesPipesAndDevicesAlone) {
    clsXML doc("<r><v>x</v></r>", nullptr, "");
    for (const NodeTarget& node : kNodeTargets) {
        SCOPED_TRACE(node.name);
        if (node.device && !IsRoot()) continue;  // reported as skipped below
        const std::string path = MakeNodeTarget(dir_, node);
        ASSERT_FALSE(path.empty());
        const auto reader = node.device ? nullptr : std::make_unique<FifoReader>(path);
        CoutCapture capture;
        EXPECT_FALSE(doc.SaveToFile(path.c_str(), false));
        EXPECT_EQ(capture.text(), "# not a regular file: " + path + "\n");
        EXPECT_TRUE(NodeTargetIntact(dir_, node));
        if (reader) {
            EXPECT_EQ(reader->Take(), "");
        }
    }
    if (!IsRoot()) GTEST_SKIP() << "device nodes need root";
}

// The text went to the file only once whole in memory, and a save that failed part way (a full
// disk, a file-size limit) left the file cut short, as a success or without a word. The file is
// now the old one or the whole new text, and a failure tells its reason.
TEST_F(clsXMLFile, AFailedSaveLeavesTheFileAndTellsWhy) {
    clsXML doc(clsXML::xmlDocument, nullptr);
    clsXML* r = doc.AddElement("r");
    for (int i = 0; i < 20; ++i) r->AddValue("v", clsString(i, 0));
    bool skipped = false;
    for (const SaveFault& fault : kSaveFaults) {
        SCOPED_TRACE(fault.name);
        const int code = RunUnderSaveFault(dir_, fault, [&](const std::string& path) {
            const CoutCapture capture;
            if (doc.SaveToFile(path.c_str(), false)) return 1;
            const std::string told =
                std::string(clsFile::ErrorLine(fault.error)) + "\n# can't save " + path + "\n";
            return capture.text() == told ? 0 : 2;
        });
        if (code == kSaveFaultNotMade) {
            skipped = true;
            continue;
        }
        EXPECT_EQ(code, 0);
    }
    if (skipped) GTEST_SKIP() << "a full disk needs the right to mount";
}

// A tree whose names XML cannot hold is not saved: the file stays as it was, and the name is
// told.
TEST_F(clsXMLFile, ASaveRefusesNamesXmlCannotHold) {
    const std::string path = Write("doc.xml", "old");
    clsXML doc(clsXML::xmlDocument, nullptr);
    doc.AddElement("r")->AddSimpleElement("e")->SetParameter("a b", "x");
    CoutCapture capture;
    EXPECT_FALSE(doc.SaveToFile(path.c_str(), false));
    EXPECT_EQ(
        capture.text(),
        "# the attribute \"a b\" of /r/e cannot be written as XML\n# can't save " + path + "\n");
    EXPECT_EQ(Read("doc.xml"), "old");
    EXPECT_EQ(Names(), std::set<std::string>{"doc.xml"});
}

// The indented text of a deep tree is saved in pieces, without a copy of the whole text in
// memory: what the file holds is GetText's text byte for byte, across many pieces and with a
// value longer than a piece. (The tabs of a chain of 66,000 levels pass 2^31 bytes; that save
// is measured by hand, not here.)
TEST_F(clsXMLFile, SavesDeepTreesWhole) {
    constexpr int kDepth = 1200;  // about 1.5 MB of tabs
    clsXML doc(clsXML::xmlDocument, nullptr);
    clsXML* node = &doc;
    for (int i = 0; i < kDepth; ++i) node = node->AddElement("e");
    node->AddValue("v", clsString(std::string(200000, '<').c_str()));
    const std::string path = Path("deep.xml");
    ASSERT_TRUE(doc.SaveToFile(path.c_str(), false));
    const std::string expected(doc.GetText("", false));
    // Level i: "<e>" and "</e>", each with i tabs and CR LF; below them v with kDepth tabs.
    EXPECT_EQ(expected.size(),
              std::size_t{kDepth} * (kDepth - 1) + 11 * kDepth + (kDepth + 3 + 200000 * 4 + 6));
    EXPECT_TRUE(Read("deep.xml") == expected);
}
