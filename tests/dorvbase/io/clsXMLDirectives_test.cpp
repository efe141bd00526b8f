// Tests of the XML directives over files in a temporary folder: include (with and without an
// XML declaration), update, merge, null and .dfm tables, a tournament-like description read
// whole, self-including files, readings that do not allow directives, names that would
// leave the base folder, and pipes, devices and folders inside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dorvbase/io/clsXML.h"
#include "support/CoutCapture.h"
#include "support/FileNodes.h"
#include "support/TempFolder.h"
#include "tests/dorvbase/helpers/XmlShape.h"

using dorvbase::clsString;
using dorvbase::clsStrings;
using dorvbase::clsXML;

namespace {

const char* const kEngines = "<list>\n  <engine id=\"a\"/>\n  <engine id=\"b\"/>\n</list>\n";

// A Delphi form with two tables; the import takes the fields of one.
const char* const kForm =
    "object CustomersForm: TForm\r\n"
    "  Caption = 'Customers'\r\n"
    "  object Customers: TTable\r\n"
    "    TableName = 'customers.db'\r\n"
    "    object CustomersID: TAutoIncField\r\n"
    "      FieldName = 'ID'\r\n"
    "    end\r\n"
    "    object CustomersName: TStringField\r\n"
    "      FieldName = 'Name'\r\n"
    "      FieldName = 'Second'\r\n"
    "      Size = 40\r\n"
    "    end\r\n"
    "    object CustomersLabel: TStringField\r\n"
    "      FieldKind = fkCalculated\r\n"
    "      FieldName = 'Label'\r\n"
    "    end\r\n"
    "    object CustomersIdCliente: TIntegerField\r\n"
    "      FieldKind = FKDATA\r\n"
    "      FieldName = 'IdCliente'\r\n"
    "    end\r\n"
    "    object CustomersCredit: TBCDField\r\n"
    "      FieldName = 'Credit'\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Orders: TTable\r\n"
    "    object OrdersNumber: TIntegerField\r\n"
    "      FieldName = 'Number'\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

const char* const kCustomerFields =
    "4:field id=ID type=integer; 4:field id=Name type=string; "
    "4:field id=idCliente type=integer; 4:field id=Credit type=currency";

// A fresh folder for one test, with a forms sub-folder.
class clsXMLDirectives : public TempFolderTest {
protected:
    // Runs the base SetUp first, then makes the forms folder inside dir_. The forms folder holds
    // the .dfm files that cases name as "forms/...", and it is the base folder in
    // FilesOutsideTheBaseAreRefused.
    void SetUp() override {
        TempFolderTest::SetUp();
        std::filesystem::create_directories(dir_ / "forms");
    }

    // The temporary folder, given as the base folder that directive file names are resolved
    // against. PathOf gives the full path of a file inside it, for LoadFromFile.
    clsString Base() const { return clsString(dir_.string()); }
    clsString PathOf(const std::string& name) const { return clsString(Path(name)); }
};

}  // namespace

// Each case reads a text with directives allowed and checks the tree's shape. The expected shapes
// show how the directives behave. An include drops the root element of the file it reads and adds
// that root's children, unless an XML declaration comes first, in which case the root is kept. An
// update adds attributes to elements whose id matches and adds nothing new. A merge also appends
// the elements it has no match for.
TEST_F(clsXMLDirectives, CarriesOutEachDirective) {
    Write("e.xml", kEngines);
    Write("decl.xml", std::string("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n") + kEngines);
    Write("more.xml", "<list><engine id='b' depth='7'/><engine id='c'/></list>");
    Write("nested.xml", "<x><inner zt:include='e.xml'/></x>");
    Write("forms/main.dfm", kForm);
    struct Case {
        const char* name;
        const char* text;
        std::string shape;
    };
    // In the shapes, the number before each tag is the node's kind, ";" separates siblings and
    // braces hold children. Entries of one directive are separated by commas, and blanks around
    // them are ignored. A missing file or an unmatched .dfm table adds nothing and still lets the
    // reading end with -1.
    const Case cases[] = {
        {"include", "<engines zt:include=\"e.xml\"/>",
         "0: {3:engines {4:engine id=a; 4:engine id=b}}"},
        {"include after a declaration", "<engines zt:include=\"decl.xml\"/>",
         "0: {3:engines {3:list {4:engine id=a; 4:engine id=b}}}"},
        {"include, then update", "<engines zt:include=\"e.xml\" zt:update=\"more.xml\"/>",
         "0: {3:engines {4:engine id=a; 4:engine id=b id=b depth=7}}"},
        {"include, then merge", "<engines zt:include=\"e.xml\" zt:merge=\"more.xml\"/>",
         "0: {3:engines {4:engine id=a; 4:engine id=b id=b depth=7; 4:engine id=c}}"},
        {"attributes around directives", "<e a='1' zt:include='e.xml' b='2'/>",
         "0: {3:e a=1 b=2 {4:engine id=a; 4:engine id=b}}"},
        {"null dissolves", "<P><x zt:null=\"TRUE\" k='v'>text<y/></x><z/></P>",
         "0: {3:P {4:y; 4:z}}"},
        {"null false keeps", "<P><x zt:null=\"no\"/></P>", "0: {3:P {4:x zt:null=no}}"},
        {"null with include", "<P><x zt:null=\"true\" zt:include=\"e.xml\"/></P>",
         "0: {3:P {4:engine id=a; 4:engine id=b}}"},
        {"null after a fault inside", "<P><x zt:null='true'><y/></bad><z/></P>",
         "0: {3:P {4:y; 4:z}}"},
        {"dfm table", "<fields zt:include=\"forms/main.dfm|table=customers\"/>",
         std::string("0: {3:fields {") + kCustomerFields + "}}"},
        {"dfm without table, missing file", "<f zt:include=\"forms/main.dfm,missing.xml\"/>",
         "0: {3:f}"},
        {"dfm with an unknown option", "<f zt:include=\"forms/main.dfm|tab=Customers\"/>",
         "0: {3:f}"},
        {"dfm without the table", "<f zt:include=\"forms/main.dfm|table=Nothing\"/>", "0: {3:f}"},
        {"entries accumulate", "<e zt:include=\"e.xml, forms/main.dfm|table=Orders, more.xml\"/>",
         "0: {3:e {4:engine id=a; 4:engine id=b; 4:field id=Number type=integer; "
         "4:engine id=b depth=7; 4:engine id=c}}"},
        {"names stay below the base", "<e zt:include=\"/e.xml\"/>",
         "0: {3:e {4:engine id=a; 4:engine id=b}}"},
        {"names ignore case", "<e ZT:Include=\"e.xml\"/>",
         "0: {3:e {4:engine id=a; 4:engine id=b}}"},
        {"nested directives", "<e zt:include=\"nested.xml\"/>",
         "0: {3:e {3:inner {4:engine id=a; 4:engine id=b}}}"},
        {"update of nothing", "<e zt:update=\"more.xml\"/>", "0: {3:e}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so that no case's children show up in another case's
        // shape.
        clsXML doc(clsXML::xmlDocument, nullptr);
        // The third argument allows directives. -1 means the text was read to its end, even in the
        // case with the mismatched end tag inside a dissolved element.
        EXPECT_EQ(doc.SetChildsFromXML(c.text, Base(), true), -1);
        EXPECT_EQ(Shape(doc), c.shape);
    }
}

// LoadFromFile reads directives without being asked: ReadsNoFileWhenNotAllowed has to pass false
// to stop it. This description uses every kind of directive at once, and the expected text shows
// how they combine.
TEST_F(clsXMLDirectives, ReadsATournamentDescription) {
    Write("tourney.xml",
          "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<tourney name=\"Gauntlet\" threads=\"2\">\n"
          "    <engines zt:include=\"players/engines.xml\" zt:update=\"players/depths.xml\"/>\n"
          "    <extra zt:null=\"true\" zt:include=\"settings.xml\"/>\n"
          "    <openings zt:include=\"openings.xml\" zt:merge=\"more-openings.xml\"/>\n"
          "    <table zt:include=\"forms/results.dfm|table=Results\"/>\n"
          "    <pgn>\n"
          "        <header>Velmora  test</header>\n"
          "    </pgn>\n"
          "</tourney>\n");
    // All the files are written before the load below reads them, so their order among themselves
    // does not matter. Only the players folder has to exist before its files are written.
    std::filesystem::create_directories(dir_ / "players");
    Write("players/engines.xml",
          "<engines>\n"
          "    <engine id=\"alpha\" protocol=\"xboard\"><command>./alpha -x</command></engine>\n"
          "    <engine id=\"beta\" protocol=\"uci\"/>\n"
          "</engines>\n");
    Write("players/depths.xml", "<list><engine id='beta' depth='12'/><engine id='gamma'/></list>");
    Write("settings.xml",
          "<?xml version=\"1.0\"?>\n<settings>\n\t<time base=\"60\" inc=\"1\"/>\n"
          "\t<rounds>4</rounds>\n</settings>\n");
    Write("openings.xml", "<openings><opening id=\"e4\" moves=\"e2e4\"/></openings>");
    Write("more-openings.xml",
          "<openings><opening id=\"d4\" moves=\"d2d4\"/><opening id=\"E4\" weight=\"2\"/>"
          "</openings>");
    Write("forms/results.dfm",
          "object ResultsForm: TForm\n"
          "  object Results: TTable\n"
          "    TableName = 'results.db'\n"
          "    object ResultsIdGame: TAutoIncField\n"
          "      FieldName = 'IdGame'\n"
          "    end\n"
          "    object ResultsWhite: TStringField\n"
          "      FieldName = 'White'\n"
          "    end\n"
          "  end\n"
          "end\n");

    clsXML description(clsXML::xmlDocument, nullptr);
    ASSERT_EQ(description.LoadFromFile(PathOf("tourney.xml")), -1);
    // The written text indents with tabs, ends lines with CR LF and drops the leading UTF-8
    // signature. Other points from the expected text: extra dissolves, so the settings root (kept
    // because of its declaration) sits directly under tourney. The E4 of the merge matches e4
    // regardless of case and appends its attributes. The double blank in the header is folded into
    // one.
    EXPECT_EQ(std::string(description.GetText("", false)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<tourney name=\"Gauntlet\" threads=\"2\">\r\n"
              "\t<engines>\r\n"
              "\t\t<engine id=\"alpha\" protocol=\"xboard\">\r\n"
              "\t\t\t<command>./alpha -x</command>\r\n"
              "\t\t</engine>\r\n"
              "\t\t<engine id=\"beta\" protocol=\"uci\" id=\"beta\" depth=\"12\"/>\r\n"
              "\t</engines>\r\n"
              "\t<settings>\r\n"
              "\t\t<time base=\"60\" inc=\"1\"/>\r\n"
              "\t\t<rounds>4</rounds>\r\n"
              "\t</settings>\r\n"
              "\t<openings>\r\n"
              "\t\t<opening id=\"e4\" moves=\"e2e4\" id=\"E4\" weight=\"2\"/>\r\n"
              "\t\t<opening id=\"d4\" moves=\"d2d4\"/>\r\n"
              "\t</openings>\r\n"
              "\t<table>\r\n"
              "\t\t<field id=\"idGame\" type=\"integer\"/>\r\n"
              "\t\t<field id=\"White\" type=\"string\"/>\r\n"
              "\t</table>\r\n"
              "\t<pgn>\r\n"
              "\t\t<header>Velmora test</header>\r\n"
              "\t</pgn>\r\n"
              "</tourney>\r\n");

    // The lookups of a tournament.
    dorvbase::clsXMLCollection engines;
    // Both engine elements under tourney/engines are counted; the id attribute repeated by the
    // update adds no element.
    EXPECT_EQ(
        description.GetItemsByPathTag("tourney/engines", "engine", engines, dorvbase::scEqual), 2);
    // A path step searches below the node, not only its direct children, so rounds is found inside
    // settings.
    EXPECT_EQ(std::string(description.GetValueByPath("tourney/rounds", "1")), "4");
    // The first step also searches below the document, so the path need not start at tourney.
    EXPECT_EQ(std::string(description.GetValueByPath("pgn/header", "")), "Velmora test");
    // With an attribute filter, the path finds the engine whose id is beta, which carries the
    // depth that the update added.
    EXPECT_EQ(std::string(description.GetItemByPath("tourney/engines", "id", "beta")
                              ->GetParameter("depth", false)),
              "12");
}

TEST_F(clsXMLDirectives, SelfInclusionEndsCleanly) {
    // Each file read holds one more element; the reading stops at the include depth.
    Write("self.xml", "<loop><again zt:include=\"self.xml\"/></loop>");
    clsXML doc(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(doc.LoadFromFile(PathOf("self.xml")), -1);
    int depth = 0;
    // An include drops the included loop root, so the first child of each again is the next again.
    // The count therefore has one level for the top file plus one per include level.
    for (const clsXML* node = doc.SearchByTag("again"); node; ++depth)
        node = node->GetChilds().GetItem(0);
    EXPECT_EQ(depth, clsXML::kMaxIncludeDepth + 1);

    // Two entries per file would read 2^32 files: the reading stops at the file limit.
    Write("twice.xml", "<r><a zt:include=\"twice.xml,twice.xml\"/></r>");
    // The count of a is one for the top file plus one for each included file the limit lets
    // through.
    EXPECT_EQ(doc.LoadFromFile(PathOf("twice.xml")), -1);
    dorvbase::clsXMLCollection nodes;
    EXPECT_EQ(doc.GetItemsByTag("a", nodes, dorvbase::scEqual), clsXML::kMaxIncludedFiles + 1);

    // The same for merges, which copy what they read.
    Write("merge.xml", "<r><a id='x' zt:merge=\"merge.xml,merge.xml\"/></r>");
    EXPECT_EQ(doc.LoadFromFile(PathOf("merge.xml")), -1);
    // Only checked to end with -1 and some children, without a count.
    EXPECT_GT(doc.GetChilds().Count(), 0);

    // Included elements count toward the element depth: the second copy of 600 levels does
    // not fit below the first and is dropped.
    std::string open, close;
    for (int i = 0; i < 600; ++i) {
        open += "<d>";
        close += "</d>";
    }
    // deep.xml includes itself from inside its 600 levels, so any copy would add 600 more levels
    // below the first.
    Write("deep.xml", "<r>" + open + "<inc zt:include=\"deep.xml\"/>" + close + "</r>");
    EXPECT_EQ(doc.LoadFromFile(PathOf("deep.xml")), -1);
    dorvbase::clsXMLCollection levels;
    EXPECT_EQ(doc.GetItemsByTag("d", levels, dorvbase::scEqual), 600);
    // The include is dropped without ending the reading: inc stays empty and the load still
    // returns -1.
    EXPECT_EQ(doc.SearchByTag("inc")->GetChilds().Count(), 0);
}

TEST_F(clsXMLDirectives, ReadsNoFileWhenNotAllowed) {
    Write("e.xml", kEngines);
    Write("forms/main.dfm", kForm);
    // The text uses every directive. The expected plain shape shows that without permission,
    // include, merge and update stay as ordinary attributes, while zt:null still dissolves n and
    // lifts k into r.
    const char* const text =
        "<r><engines zt:include=\"e.xml\" zt:merge='e.xml'/>"
        "<f zt:update=\"forms/main.dfm|table=Customers\"/><n zt:null='true'><k/></n></r>";
    const char* const plain =
        "0: {3:r {4:engines zt:include=e.xml zt:merge=e.xml; "
        "4:f zt:update=forms/main.dfm|table=Customers; 4:k}}";

    // Without the fourth argument, the text constructor does not read files. The same holds below
    // for SetChildsFromXML without its third argument and for LoadFromFile with false.
    clsXML fromText(text, nullptr, Base());
    EXPECT_EQ(Shape(fromText), plain);
    clsXML doc(clsXML::xmlDocument, nullptr);
    EXPECT_EQ(doc.SetChildsFromXML(text, Base()), -1);
    EXPECT_EQ(Shape(doc), plain);

    Write("outside.xml", text);
    EXPECT_EQ(doc.LoadFromFile(PathOf("outside.xml"), false), -1);
    EXPECT_EQ(Shape(doc), plain);

    // The same text with directives allowed reads the files.
    clsXML allowed(text, nullptr, Base(), true);
    // The include and the merge read the same file, so the merge matches each engine by id and
    // appends its attributes once more. That is why id appears twice.
    EXPECT_EQ(Shape(allowed),
              std::string("0: {3:r {3:engines {4:engine id=a id=a; 4:engine id=b id=b}; 3:f {") +
                  kCustomerFields + "}; 4:k}}");
}

// Directive names used to reach files above the base folder through ".." and links.
TEST_F(clsXMLDirectives, FilesOutsideTheBaseAreRefused) {
    namespace fs = std::filesystem;
    // The base folder is forms, so e.xml in dir_ lies one level above it.
    Write("e.xml", kEngines);  // above the base folder "forms"
    Write("forms/inside.xml", kEngines);
    // out.xml is a link inside the base that points above it, and in.xml is a link that stays
    // inside. The expected results show that a link is judged by its target, not by where it
    // stands.
    fs::create_symlink(dir_ / "e.xml", dir_ / "forms" / "out.xml");
    fs::create_symlink(dir_ / "forms" / "inside.xml", dir_ / "forms" / "in.xml");
    fs::create_directories(dir_ / "forms" / "sub");
    const clsString base(Path("forms"));
    struct Case {
        const char* name;
        const char* text;
        const char* shape;
        const char* refused;  // the name in the message, or "" when none is written
    };
    // As the cases show, any name with a ".." step is refused, even one that would come back
    // inside the base, and the name is told as it was written. A refused entry does not stop the
    // entries after it. A name that only begins with dots is an ordinary, missing file, and
    // nothing is told for it.
    const Case cases[] = {
        {"parent folder", "<e zt:include=\"../e.xml\"/>", "0: {3:e}", "../e.xml"},
        {"back slashes", "<e zt:merge=\"sub\\..\\..\\e.xml\"/>", "0: {3:e}", "sub\\..\\..\\e.xml"},
        {"down and up again", "<e zt:include=\"sub/../inside.xml\"/>", "0: {3:e}",
         "sub/../inside.xml"},
        {"link out of the base", "<e zt:include=\"out.xml\"/>", "0: {3:e}", "out.xml"},
        {"link inside the base", "<e zt:include=\"in.xml\"/>",
         "0: {3:e {4:engine id=a; 4:engine id=b}}", ""},
        {"refused entry among others", "<e zt:include=\"../e.xml, inside.xml\"/>",
         "0: {3:e {4:engine id=a; 4:engine id=b}}", "../e.xml"},
        {"dotted names are names", "<e zt:include=\"..e.xml\"/>", "0: {3:e}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsXML doc(clsXML::xmlDocument, nullptr);
        // Captures standard output for this case only, so that each case's message is compared on
        // its own.
        CoutCapture capture;
        EXPECT_EQ(doc.SetChildsFromXML(c.text, base, true), -1);
        EXPECT_EQ(Shape(doc), c.shape);
        const std::string message =
            *c.refused
                ? std::string("# directive file outside the base folder: ") + c.refused + "\n"
                : "";
        EXPECT_EQ(capture.text(), message);
    }
}

// An include naming a pipe inside the base folder waited for a writer for ever. A pipe, a
// device (named directly or through a link) or a folder is not read: it is named, and the
// other entries of the directive are read. A writer stands ready, so a reading that opens the
// pipe anyway fails the test instead of hanging it.
TEST_F(clsXMLDirectives, PipesDevicesAndFoldersAreNotRead) {
    Write("inside.xml", kEngines);
    std::filesystem::create_directories(dir_ / "folder");
    const clsString base(dir_.c_str());
    // The folder, plus each pipe or device node that MakeNodeTarget could make; an empty path
    // means it was not made. Only the file name is kept, because the directive names files
    // relative to the base.
    std::vector<std::pair<std::string, const NodeTarget*>> targets = {{"folder", nullptr}};
    for (const NodeTarget& node : kNodeTargets)
        if (const std::string path = MakeNodeTarget(dir_, node); !path.empty())
            targets.emplace_back(std::filesystem::path(path).filename().string(), &node);
    for (const auto& [name, node] : targets) {
        SCOPED_TRACE(name);
        // Devices get no writer; only pipes do.
        const auto writer = node && !node->device
                                ? std::make_unique<FifoWriter>(Path(name), "<list><x/></list>")
                                : nullptr;
        clsXML doc(clsXML::xmlDocument, nullptr);
        CoutCapture capture;
        const std::string text = "<e zt:include=\"" + name + ", inside.xml\"/>";
        EXPECT_EQ(doc.SetChildsFromXML(text.c_str(), base, true), -1);
        EXPECT_EQ(Shape(doc), "0: {3:e {4:engine id=a; 4:engine id=b}}");
        // Unlike the message for names outside the base, this message gives the full path rather
        // than the name as the directive wrote it.
        EXPECT_EQ(capture.text(), "# not a regular file: " + Path(name) + "\n");
        if (writer) {
            // The writer wrote nothing, so the reading never opened the pipe.
            EXPECT_FALSE(writer->Wrote());
        }
    }
}
