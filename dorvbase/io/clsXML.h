// clsXML.h
// The XML tree: every node (document, element, processing instruction, comment) owns its
// children. A small forgiving reader with the "zt:" directives that compose one description
// from several files, a writer of indented text, path and tag searches, copies and merges.
#pragma once

#include <cstdio>
#include <memory>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace dorvbase {

class clsXML;

// Pointers to nodes that stay owned by their tree, filled by the tag searches. Built not
// owning; an owning one (bOwn) deletes its nodes and is refused by the searches.
class clsXMLCollection : public clsPCollection<clsXML> {
public:
    explicit clsXMLCollection(bool bOwn = false) : clsPCollection<clsXML>(bOwn) {}
};

// Names: element and instruction tags and attribute names are XML names (clsString::IsXmlName:
// a letter, "_", ":" or a byte of 128 and above, then also digits, "-" and "."). A comment's
// tag that begins with "!" is the markup as the reader keeps it ("!-- note --", "!DOCTYPE r")
// and is written as it stands between "<" and ">"; any other is the comment's text, written
// between "<!--" and "-->", which may hold no "--" and not end in "-". Either must read back as
// itself, which a TAB, LF or CR, a second blank in a row outside quotes and, in markup other
// than a comment, a "<" or ">" outside quotes prevent. The reader stops at a name it could not
// write back, as at bad text; the writer refuses a tree that holds one (GetText throws,
// SaveToFile tells), the kind constructor's empty tag included.
// Quotes: inside markup a quote opens a quoted section, which may hold ">" and keeps its
// blanks (a CR LF in it is one blank), when the same quote follows before the next "<"; any
// other quote, and every quote in text, is an ordinary byte ("<a>5\" x</a>"), and so is ">" in
// text ("1 > 0" keeps its blanks). A comment runs from "<!--" to the next "-->" and may hold
// anything else ("<!-- a > b, <c> -->"); an instruction ends with "?>" (one that ">" alone
// closes stops the reader).
// Attributes: each follows a blank and is a name, "=" (blanks around it allowed) and a value
// in double or single quotes (a doubled quote inside stands for one) or, without quotes, a
// run of bytes with no blank, quote or "="; the reader stops at any other (a name without a
// value, "a=b=\"x\"", a quote in a name, no blank between two). A document holds no text:
// text outside the root element (a UTF-8 signature past the text's first bytes included; the
// one that begins a text is no part of it) stops the reader too. So whatever the reader takes,
// the writer writes back as it was read.
// Entities: the reader decodes "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" and character
// references ("&#233;", "&#xE9;", written in UTF-8) in tags, attribute values and text (not in
// CDATA sections or comments); an unknown entity, a malformed reference and one to 0, to a
// surrogate or beyond U+10FFFF stay as they stand. The writer escapes those five characters
// and writes TAB, LF and CR as references, and in text the blanks that the reader's white
// space folding would drop, so that what it writes reads back byte for byte.
// Reading is recursive, one level per element; its limits:
//   element depth   kMaxElementDepth levels below the node being filled, included files
//                   counted; deeper markup stops the reading as bad text does.
//   includes        kMaxIncludeDepth nested directive files and kMaxIncludedFiles files per
//                   reading; beyond them a file reads as missing (so a file that includes
//                   itself ends cleanly).
// Directives ("zt:include", "zt:merge", "zt:update") read files, so they act only where the
// text is the user's own description: LoadFromFile(name) allows them; the text forms, and
// LoadFromFile(name, false) for files of outside origin, do not. Not allowed, the three names
// are ordinary attributes. "zt:null" reads no file and always dissolves its element. The
// files of one "zt:include" accumulate in its element, in the order they are listed. A
// directive file that is a pipe, a device or a folder is not read: "# not a regular file: "
// and its path through sfout.
// Every other walk (writing, copies, merges, searches, comparisons, deletion) keeps its path
// in a stack of its own instead of recursing: a tree built in code may be of any depth.
class clsXML {
public:
    enum xmlTypes : int {
        xmlDocument = 0,    // no markup of its own; written as its children
        xmlProcessing = 1,  // <?tag attributes?>
        xmlComment = 2,     // <!--tag-->, the tag holding the comment's markers
        xmlElement = 3,     // <tag attributes>children</tag>
        xmlEmpty = 4,       // <tag attributes/>
        xmlText = 5,        // <tag attributes>value children</tag>
    };

    static constexpr int kMaxElementDepth = 1000;
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int kMaxIncludedFiles = 1024;

    // Construction. The parent's children are not changed; the caller attaches the node.
    // A kind outside 0 to 5 throws the C text "invalid xml type".
    clsXML(xmlTypes kind, clsXML* parent);
    // A document node whose children are read from text (SetChildsFromXML; the result is
    // dropped).
    clsXML(const clsString& text, clsXML* parent, const clsString& basePath,
           bool bAllowDirectives = false);
    virtual ~clsXML();  // deletes the children and their subtrees
    clsXML(const clsXML&) = delete;
    clsXML& operator=(const clsXML&) = delete;

    // Files
    // Reads the whole file (a leading UTF-8 signature dropped) with directives allowed and
    // their names taken below the file's folder. A missing or empty file writes "# file not
    // found: " and the name through sfout, one that is there and cannot be read the lines of
    // clsFile::ReadFault ("# error 13: Permission denied", "# cannot read " and the name), a
    // pipe, a device or a folder (links followed; never opened) "# not a regular file: " and
    // the name, a file longer than a string holds (clsString::kMaxFileBytes, 2^31 - 3 bytes)
    // "# file too large: NAME (SIZE bytes; at most 2147483645)"; each leaves no children and
    // returns 0. Otherwise the result of SetChildsFromXML. A directive file that is too large
    // is told the same way and read as missing.
    virtual int LoadFromFile(const clsString& fileName);
    // The same, or without directives; unfinished as for SetChildsFromXML.
    int LoadFromFile(const clsString& fileName, bool bAllowDirectives,
                     clsString* unfinished = nullptr);
    // Writes GetText("", false) over the file in pieces, without holding the whole text, by
    // way of a temporary file (clsFile::ReplaceContent): the file is either the old one or
    // the whole new text. A path that is not a regular file (a folder, a pipe, a device, a link
    // to one) is left alone. On failure, false and the reason through sfout: a name that XML
    // cannot hold ("# " + what GetText would throw), else clsFile::SaveFailure; each followed
    // by "# can't save " + fileName. The flag is not used.
    virtual bool SaveToFile(const clsString& fileName, bool) const;
    static void PatchVS(clsString& text);  // removes a leading UTF-8 signature

    // Fields; setters store without checking and return the node
    xmlTypes GetType() const { return kind_; }
    clsXML* SetType(xmlTypes kind);
    clsString GetTag() const { return tag_; }
    clsXML* SetTag(const clsString& tag);
    clsString GetValue() const { return value_; }
    clsXML* SetValue(const clsString& value);
    clsXML* GetParent() const { return parent_; }
    // The children in document order, each keyed by its tag.
    const clsCollection<clsXML>& GetChilds() const { return childs_; }

    // Attributes: names compare ignoring case; a name may occur twice, lookups find the first
    // The first value under name; else, with inherit, the parent's own (one level); else "".
    clsString GetParameter(const clsString& name, bool inherit) const;
    // Replaces the first value under name, or appends the attribute.
    clsXML* SetParameter(const clsString& name, const clsString& value);
    int GetParameters(clsStrings& out) const;  // out becomes a copy; the count

    // Position in the tree
    clsXML* GetRoot();
    // The tags from the root down joined by "/" (a document root makes it begin with "/").
    clsString GetPath() const;

    // Building: the new node is appended under its tag and returned; null when it cannot be
    clsXML* AddChild(xmlTypes kind, const clsString& tag);
    clsXML* AddElement(const clsString& tag);                        // kind 3
    clsXML* AddSimpleElement(const clsString& tag);                  // kind 4
    clsXML* AddValue(const clsString& tag, const clsString& value);  // kind 5
    // Takes child out of the direct children (by address), deleting it with deleteIt, else
    // handing it to the caller. Null or absent: nothing. Always true.
    bool RemoveElement(clsXML* child, bool deleteIt);

    // Searching, in document order (a node, then each child's subtree in turn). Found nodes
    // are borrowed and stay valid while the tree is not changed; null when none.
    clsXML* SearchByTag(const clsString& tag);  // ignoring case
    // A node whose attribute name (absent: "") equals value, ignoring case.
    clsXML* GetItemByParameter(const clsString& name, const clsString& value);
    // Walks the tags of path ("a/b": the first b below the first a); then, when name is not
    // empty, GetItemByParameter(name, value) on the node reached. An empty step ends the walk.
    clsXML* GetItemByPath(const clsString& path, clsString name, clsString value);
    // The value of GetItemByPath(path, "", ""), or defaultText when there is no such node.
    clsString GetValueByPath(const clsString& path, const clsString& defaultText);
    // Appends this node and its descendants whose tag satisfies Is(text, mode); out's count.
    // An owning out receives nothing.
    int GetItemsByTag(const clsString& text, clsXMLCollection& out, tagStringCompare mode);
    int GetItemsByPathTag(const clsString& path, const clsString& text, clsXMLCollection& out,
                          tagStringCompare mode);  // 0 when the path finds nothing
    // Among the nodes tagged tag, the first whose value equals value (ignoring case).
    clsXML* GetItemByTagValue(const clsString& tag, const clsString& value);
    // One line per text node (kind 5) of the subtree: prefix, tag, ":" and the value of each
    // listed attribute, "=", the value. out's count.
    int GetValues(const clsString& prefix, const clsCStrings& names, clsCStrings& out) const;
    // The first node of this tree without an equal (tag, value, attribute values, ignoring
    // case) at the same place in other; null when every node matches.
    clsXML* Compare(clsXML* other);

    // Text
    // The subtree as XML: lines indented with indent plus one tab per level and ended with
    // CR LF, or neither when flat. The whole text or an exception: std::bad_alloc for a text
    // longer than a clsString holds (the indentation of a tree tens of thousands of levels
    // deep reaches it; flat does not indent; SaveToFile has no such limit), and
    // std::invalid_argument, telling the name and the node's path, for a name that XML cannot
    // hold (see Names above).
    clsString GetText(const clsString& indent, bool flat) const;
    // A document: GetText("", false); a text element: its value; other kinds: "".
    explicit operator clsString() const;
    // Deletes the children, then reads text into new ones. Directive files are named below
    // basePath. Returns -1 when the text was read to its end, else the index of the token at
    // which reading stopped (the nodes completed before it stay). Elements whose end tags the
    // text lacks are kept as read, and the result is -1. unfinished (when given) tells what
    // the text itself (not a directive file) left undone, and is emptied when it left nothing:
    //   a comment that no "-->" closes, which stops the reading: 'a comment not closed by
    //   "-->" in ' + the path of the node that holds it ("the document" for this node's own
    //   level when its path is empty) + ": " + the comment's start ("<!-- replace <games>...");
    //   end tags missing (the result -1): "the text ends before the end tag of " + the path of
    //   the innermost element left open ("/x/b").
    // A caller that takes only whole documents refuses a result other than -1 and a non-empty
    // unfinished alike.
    int SetChildsFromXML(const clsString& text, const clsString& basePath,
                         bool bAllowDirectives = false, clsString* unfinished = nullptr);

    // Copies and merges
    // A deep copy under parent, not attached to it.
    clsXML* Clone(clsXML* parent) const;
    // Appends a clone of each child of source; returns this node.
    clsXML* MergeChilds(const clsXML* source);
    // Appends source's attributes, takes its value, then MergeChilds(source); returns this.
    clsXML* Merge(const clsXML* source);
    // Merges each child of source into the node of this subtree that has the same keyName
    // attribute (attributes appended, value taken, children merged the same way); a child
    // without such a node is appended as a clone unless updateOnly. Returns this node.
    clsXML* MergeChilds(const clsXML* source, const clsString& keyName, bool updateOnly);

private:
    // Shared by the nested readings of one SetChildsFromXML or LoadFromFile.
    struct ReadContext {
        clsString basePath;      // directive files are named below it
        bool allowDirectives;    // "zt:include", "zt:merge" and "zt:update" act
        int elementDepth = 0;    // elements being read, included files counted
        int includeDepth = 0;    // directive files being read
        int filesRead = 0;       // directive files read so far
        int cutAt = -1;          // token where a comment left open stopped the text's reading
        clsString cutComment{};  // what tells that comment, for SetChildsFromXML's caller
        clsString unclosed{};    // what tells the innermost element the text left open
    };
    enum class Directive { Include, Merge, Update };

    // Reading (clsXML.cpp). Each returns -1 or the token position of the fault; pos moves.
    int ReadText(const clsString& text, ReadContext& context);  // appends to the children
    int ReadContent(const clsCStrings& tokens, int& pos, ReadContext& context);
    int ReadElement(const clsCStrings& tokens, int& pos, ReadContext& context);
    // Keeps in context what tells the comment (this node, its markup comment) that no "-->"
    // closes, which stopped the reading at the token cut.
    void NoteOpenComment(const clsString& comment, int cut, ReadContext& context) const;
    // Appends the subtree's text to out, or, with file, passes it through out one piece at a
    // time into file. False when a name cannot be written, with fault telling which, or when a
    // write to file failed (fault empty).
    bool WriteText(clsString& out, std::FILE* file, const clsString& indent, bool flat,
                   clsString& fault) const;
    // Tag, value and attribute values equal, ignoring case (Compare's test of one node).
    bool EqualNode(const clsXML& other) const;
    // This node alone (no children) under parent, not attached to it.
    std::unique_ptr<clsXML> CopyNode(clsXML* parent) const;
    // Appends child under its tag and returns it; null, with child freed, when the array
    // cannot grow.
    clsXML* Attach(std::unique_ptr<clsXML> child);

    // Directives (clsXMLDirectives.cpp)
    void ApplyDirective(Directive directive, const clsString& value, ReadContext& context);
    // The file of one directive entry, or "" beyond the limits.
    static clsString ReadDirectiveFile(const clsString& path, ReadContext& context);
    // Whether the file at path, when it is there, is no longer than a string holds
    // (clsString::kMaxFileBytes); when it is longer, "# file too large: " tells its name and
    // size against the limit through sfout.
    static bool FitsInAString(const clsString& path);
    void ImportDfmTable(const clsString& text, const clsString& table);

    clsXML* parent_;                // owner of this node; null for a root
    xmlTypes kind_;                 // one of the six kinds
    clsString tag_;                 // element name, instruction target or comment text
    clsStrings attributes_;         // name-value pairs in document order, the name as key
    clsString value_;               // text of a text element
    clsCollection<clsXML> childs_;  // owned, in document order, keyed by tag
};

}  // namespace dorvbase
