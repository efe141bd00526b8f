// clsXML.cpp
// The XML tree: nodes and attributes, building, searches, copies and merges, the reader of
// text and files and the writer of indented text (into a string, or in pieces into a file). The
// directives live in clsXMLDirectives.cpp.
#include "dorvbase/io/clsXML.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/Ascii.h"

namespace dorvbase {

namespace {

constexpr int kShownComment = 60;  // bytes of a cut comment's start that the reader shows

// The token at pos; the empty text beyond the list.
const clsString& TokenAt(const clsCStrings& tokens, int pos) {
    const clsString* token = tokens.GetItem(pos);
    return token ? *token : clsString::sEmpty;
}

// The token at pos is exactly the byte c.
bool IsMark(const clsCStrings& tokens, int pos, char c) {
    const clsString& token = TokenAt(tokens, pos);
    return token.Length() == 1 && token[0] == c;
}

bool IsDirectiveName(const clsString& name) {
    return name == "zt:include" || name == "zt:merge" || name == "zt:update";
}

// ---------------------------------------------------------------- walking without recursion

// A stack of walk frames: the first kInline in the object, deeper ones on the heap, so that a
// walk of an ordinary tree allocates nothing and a walk of any depth never recurses.
template <class Frame>
class FrameStack {
public:
    bool Empty() const { return size_ == 0; }
    // Valid until the next Push or Pop.
    Frame& Top() { return size_ <= kInline ? inline_[size_ - 1] : heap_.back(); }
    void Push(const Frame& frame) {
        if (size_ < kInline)
            inline_[size_] = frame;
        else
            heap_.push_back(frame);
        ++size_;
    }
    void Pop() {
        if (size_ > kInline) heap_.pop_back();
        --size_;
    }

private:
    static constexpr int kInline = 32;
    Frame inline_[kInline];    // frames 0 to kInline - 1
    std::vector<Frame> heap_;  // the frames from kInline on
    int size_ = 0;
};

// Walks root and its descendants in document order (a node, then each child's subtree in
// turn): enter(node) before the node's children, leave(node) after them. enter returning true
// ends the walk at once (no more leave): that node is the result; else null.
template <class Node, class Enter, class Leave>
Node* WalkTree(Node* root, Enter&& enter, Leave&& leave) {
    struct Frame {
        Node* node;
        int next;  // the child to enter next
    };
    if (enter(root)) return root;
    FrameStack<Frame> above;  // node's ancestors from root down, each with its next child
    Node* node = root;
    int next = 0;
    for (;;) {
        const auto& childs = node->GetChilds();
        if (next < childs.Count()) {
            Node* child = childs.GetItem(next++);
            if (!child) continue;
            if (enter(child)) return child;
            if (child->GetChilds().Count() == 0) {
                leave(child);  // a leaf needs no frame
                continue;
            }
            above.Push({node, next});
            node = child;
            next = 0;
            continue;
        }
        leave(node);
        if (above.Empty()) return nullptr;
        node = above.Top().node;
        next = above.Top().next;
        above.Pop();
    }
}

// The first node of root's subtree, in document order, that found(node) accepts; null when none.
template <class Node, class Found>
Node* FindInTree(Node* root, Found&& found) {
    return WalkTree(root, found, [](Node*) {});
}

// ---------------------------------------------------------------- entities

// The character whose entity starts at text (its "&" included) and the entity's length; 0 when
// none of the five starts there.
int NamedEntity(std::string_view text, char& c) {
    struct Entity {
        std::string_view name;
        char c;
    };
    static constexpr Entity kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const Entity& entity : kEntities)
        if (text.substr(0, entity.name.size()) == entity.name) {
            c = entity.c;
            return static_cast<int>(entity.name.size());
        }
    return 0;
}

// The character reference at text ("&#233;" or "&#xE9;") written in UTF-8 at out; its length,
// with n the bytes written, or 0 when it is malformed (no digit, a byte that is none, no ";"),
// names 0, a surrogate (U+D800 to U+DFFF) or lies beyond U+10FFFF. Never writes more bytes than
// the reference holds.
int CharacterReference(std::string_view text, char* out, int& n) {
    constexpr unsigned kLast = 0x10FFFF;
    const bool hex = text.size() > 2 && (text[2] == 'x' || text[2] == 'X');
    std::size_t pos = hex ? 3 : 2;
    const std::size_t digits = pos;
    unsigned value = 0;
    for (; pos < text.size() && text[pos] != ';'; ++pos) {
        const char c = text[pos];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + digit;
        if (value > kLast) value = kLast + 1;  // out of range however many digits follow
    }
    if (pos == digits || pos == text.size()) return 0;
    if (value == 0 || value > kLast || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    n = clsString::utf8Encode(value, out);
    return static_cast<int>(pos) + 1;
}

// Decodes in place, from byte from on, the five entities and the character references; an
// "&" that starts neither (an unknown entity, a malformed or refused reference) stays as it
// stands. Decoding never lengthens the text, so nothing is allocated.
void DecodeEntities(clsString& text, int from) {
    char* bytes = text.Buffer();
    const int length = text.Length();
    if (from >= length) return;
    const void* first = std::memchr(bytes + from, '&', static_cast<std::size_t>(length - from));
    if (!first) return;
    int w = static_cast<int>(static_cast<const char*>(first) - bytes);
    for (int r = w; r < length;) {
        if (bytes[r] == '&') {
            const std::string_view rest(bytes + r, static_cast<std::size_t>(length - r));
            char decoded[6];
            int n = 1;
            const int used = rest.size() > 1 && rest[1] == '#'
                                 ? CharacterReference(rest, decoded, n)
                                 : NamedEntity(rest, decoded[0]);
            if (used > 0) {
                assert(n <= used);
                std::memcpy(bytes + w, decoded, static_cast<std::size_t>(n));
                w += n;
                r += used;
                continue;
            }
        }
        bytes[w++] = bytes[r++];
    }
    text.Truncate(w);
}

// ---------------------------------------------------------------- the text's tokens

constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";
constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kSignature = "\xEF\xBB\xBF";  // UTF-8's, before a text

// Whether the quote at text[at], inside markup, opens a quoted section: the same quote follows
// before the next "<". Any other quote is an ordinary byte, as every quote in text is.
bool QuoteCloses(std::string_view text, std::size_t at) {
    const char quote = text[at];
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) return true;
        if (c == '<') return false;
    }
    return false;
}

// Splits a text into the reader's tokens.
class Tokeniser {
public:
    explicit Tokeniser(clsCStrings& tokens) : tokens_(tokens) {}

    // "<" and ">" are tokens of their own, the text between them one token trimmed of blanks
    // (white space only gives an empty one); every TAB, LF and CR reads as a blank and runs of
    // blanks as one. Inside markup a quoted section never splits and keeps its blanks, a CR LF
    // in it being one blank; in text a quote is an ordinary byte, and so is ">", written into
    // the token as "&gt;" so that it is no markup sign and decodes to itself. A comment runs
    // from "<!--" to the next "-->" whatever it holds, and a CDATA section's content is one
    // token whose "&", "<" and ">" are entities. A UTF-8 signature that begins the text is no
    // part of it. The list ends with an empty token.
    void Split(std::string_view text) {
        tokens_.Clear(true, true);
        std::size_t i = text.substr(0, kSignature.size()) == kSignature ? kSignature.size() : 0;
        while (i < text.size()) {
            const char c = text[i];
            if (quote_ != 0) {
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    ++i;  // the LF that follows makes the blank
                    continue;
                }
                pending_.AddChar(IsAsciiBlank(c) ? ' ' : c);
                if (c == quote_) quote_ = 0;
                ++i;
            } else if (c == '<' && text.substr(i, kCDataOpen.size()) == kCDataOpen) {
                Flush();
                i = CData(text, i + kCDataOpen.size());
                inMarkup_ = false;
            } else if (c == '<' && text.substr(i, kCommentOpen.size()) == kCommentOpen) {
                Flush();
                i = Comment(text, i);
                inMarkup_ = false;
            } else if (c == '<' || (c == '>' && inMarkup_)) {
                Flush();
                Add(&c, 1);
                inMarkup_ = c == '<';
                ++i;
            } else if (c == '>') {
                pending_ += "&gt;";
                ++i;
            } else if (IsAsciiBlank(c)) {
                if (pending_.GetLast() != ' ') pending_.AddChar(' ');
                ++i;
            } else {
                if (inMarkup_ && (c == '"' || c == '\'') && QuoteCloses(text, i)) quote_ = c;
                pending_.AddChar(c);
                ++i;
            }
        }
        // White space at the end of the text makes no token.
        if (pending_.Length() != 1 || pending_[0] != ' ') Flush();
        Add("", 0);
    }

private:
    // Appends the n bytes at p as one new token.
    void Add(const char* p, int n) {
        if (HandOver(tokens_, std::make_unique<clsString>(p, n), -1) < 0) throw std::bad_alloc();
    }

    // The pending text, when there is any, as a token without leading and trailing blanks.
    void Flush() {
        if (pending_.Length() == 0) return;
        const char* p = pending_.c_str();
        int n = pending_.Length();
        if (*p == ' ') {
            ++p;
            --n;
        }
        if (n > 0 && p[n - 1] == ' ') --n;
        Add(p, n);
        pending_.Truncate(0);
    }

    // Appends text[from, to) to the pending text, white space folded.
    void Fold(std::string_view text, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const char c = text[i];
            if (!IsAsciiBlank(c))
                pending_.AddChar(c);
            else if (pending_.GetLast() != ' ')
                pending_.AddChar(' ');
        }
    }

    // The comment whose "<!--" is at from, as the tokens "<", its markup from "!--" up to and
    // with the "--" of the "-->" that ends it, and ">"; the position after it. A comment that
    // no "-->" ends runs to the end of the text (without the blank that ends the text) and
    // has no ">".
    std::size_t Comment(std::string_view text, std::size_t from) {
        Add("<", 1);
        const std::size_t close = text.find(kCommentClose, from + kCommentOpen.size());
        const bool closed = close != std::string_view::npos;
        Fold(text, from + 1, closed ? close + 2 : text.size());
        if (!closed && pending_.GetLast() == ' ') pending_.Truncate(pending_.Length() - 1);
        Add(pending_.c_str(), pending_.Length());
        pending_.Truncate(0);
        if (!closed) return text.size();
        Add(">", 1);
        return close + kCommentClose.size();
    }

    // The CDATA content that starts at from, up to "]]>" or the end of the text (without the
    // blank that ends the text), as one token; the position after it.
    std::size_t CData(std::string_view text, std::size_t from) {
        std::size_t end = text.find(kCDataClose, from);
        const bool closed = end != std::string_view::npos;
        if (!closed) end = text.size();
        for (std::size_t i = from; i < end; ++i) {
            const char c = text[i];
            if (IsAsciiBlank(c)) {
                if (pending_.GetLast() != ' ') pending_.AddChar(' ');
            } else if (c == '&') {
                pending_ += "&amp;";
            } else if (c == '<') {
                pending_ += "&lt;";
            } else if (c == '>') {
                pending_ += "&gt;";
            } else {
                pending_.AddChar(c);
            }
        }
        if (!closed && pending_.GetLast() == ' ') pending_.Truncate(pending_.Length() - 1);
        Add(pending_.c_str(), pending_.Length());
        pending_.Truncate(0);
        return closed ? end + kCDataClose.size() : end;
    }

    clsCStrings& tokens_;
    clsString pending_;      // the token being read, white space folded
    bool inMarkup_ = false;  // after a "<", before the next ">"
    char quote_ = 0;         // the quote of the section open in markup, 0 when none
};

void Tokenise(const clsString& text, clsCStrings& tokens) {
    Tokeniser(tokens).Split({text.c_str(), static_cast<std::size_t>(text.Length())});
}

// ---------------------------------------------------------------- names

// Whether "<" markup ">" reads back as one piece of markup that is markup itself, byte for byte.
bool ReadsBackAsItself(const clsString& markup) {
    clsCStrings tokens;
    Tokenise("<" + markup + ">", tokens);
    const clsString& read = TokenAt(tokens, 1);
    return tokens.Count() == 4 && IsMark(tokens, 0, '<') && IsMark(tokens, 2, '>') &&
           read.Length() == markup.Length() &&
           std::memcmp(read.c_str(), markup.c_str(), static_cast<std::size_t>(read.Length())) == 0;
}

// Whether a comment's tag can be written so that it reads back: markup that begins with "!" as
// it stands, or a comment's text that XML allows (no "--", no "-" at the end) between "<!--" and
// "-->".
bool CommentFits(const clsString& tag) {
    if (tag.GetFirst() == '!') return ReadsBackAsItself(tag);
    if (tag.GetLast() == '-' || tag.Contains("--")) return false;
    return ReadsBackAsItself("!--" + tag + "--");
}

// Whether a node of the kind can carry the tag: a document has none of its own, a comment
// CommentFits, every other kind needs an XML name.
bool TagFits(clsXML::xmlTypes kind, const clsString& tag) {
    if (kind == clsXML::xmlDocument) return true;
    return kind == clsXML::xmlComment ? CommentFits(tag) : tag.IsXmlName();
}

// ---------------------------------------------------------------- start tags

// One attribute of a start tag: its name as written and its value, unquoted.
struct AttributeText {
    clsString name;
    clsString value;
};

// Splits a start tag's text (without its "<", ">" and closing "/" or "?") into the tag and the
// attributes that follow it, each after a blank: a name, "=" (blanks on either side allowed)
// and a value in double or single quotes, a doubled quote inside standing for one, or without
// quotes a run of bytes that holds no blank, quote or "=". False, at once, for anything else
// (a name without "=" and value, a value that runs into the next, a quote left open).
bool SplitStartTag(std::string_view text, clsString& tag, std::vector<AttributeText>& attributes) {
    const auto blank = [&](std::size_t i) { return i < text.size() && text[i] == ' '; };
    std::size_t i = 0;
    while (blank(i)) ++i;
    const std::size_t tagStart = i;
    while (i < text.size() && text[i] != ' ') ++i;
    tag = clsString(text.data() + tagStart, static_cast<int>(i - tagStart));
    for (;;) {
        const std::size_t before = i;
        while (blank(i)) ++i;
        if (i == text.size()) return true;
        if (i == before) return false;  // no blank before the attribute
        // The name, up to a blank or "=".
        const std::size_t nameStart = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '=') ++i;
        AttributeText attribute{clsString(text.data() + nameStart, static_cast<int>(i - nameStart)),
                                clsString()};
        while (blank(i)) ++i;
        if (i == text.size() || text[i] != '=') return false;
        ++i;
        while (blank(i)) ++i;
        if (i == text.size()) return false;
        const char quote = text[i];
        if (quote == '"' || quote == '\'') {
            // Up to the closing quote; a doubled quote is one.
            for (++i;; ++i) {
                if (i == text.size()) return false;
                if (text[i] != quote) {
                    attribute.value.AddChar(text[i]);
                } else if (i + 1 < text.size() && text[i + 1] == quote) {
                    attribute.value.AddChar(quote);
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const std::size_t valueStart = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '"' && text[i] != '\'' &&
                   text[i] != '=')
                ++i;
            if (i < text.size() && text[i] != ' ') return false;
            attribute.value = clsString(text.data() + valueStart, static_cast<int>(i - valueStart));
        }
        attributes.push_back(std::move(attribute));
    }
}

// Where node is, for a fault's text: its parent's path, or "the document".
clsString PlaceOf(const clsXML& node) {
    const clsString path = node.GetParent() ? node.GetParent()->GetPath() : clsString();
    return path.IsEmpty() ? clsString("the document") : path;
}

// ---------------------------------------------------------------- writing

// Where the writer's text goes: all of it into a string (a text longer than a string holds
// throws std::bad_alloc), or one piece at a time through the string into a file, so that a
// save holds no copy of the whole text and its length is bounded only by the file.
class TextSink {
public:
    TextSink(clsString& out, std::FILE* file) : out_(out), file_(file) {}

    void Add(const char* bytes, int n) {
        if (file_ && n >= kPiece) {
            Flush();
            Write(bytes, n);
            return;
        }
        out_.Add(bytes, n);
        if (file_ && out_.Length() >= kPiece) Flush();
    }
    void Add(const char* text) { Add(text, static_cast<int>(std::strlen(text))); }
    void Add(const clsString& text) { Add(text.c_str(), text.Length()); }
    // n copies of c.
    void AddChars(char c, std::int64_t n) {
        while (n > 0) {
            const std::int64_t take = file_ ? std::min<std::int64_t>(n, kPiece) : n;
            const std::int64_t length = out_.Length() + take;
            if (length > INT_MAX) throw std::bad_alloc();  // no string holds it
            out_.FillRight(c, static_cast<int>(length));
            n -= take;
            if (file_ && out_.Length() >= kPiece) Flush();
        }
    }
    // Hands the bytes held to the file.
    void Flush() {
        if (!file_ || out_.Length() == 0) return;
        Write(out_.c_str(), out_.Length());
        out_.Truncate(0);
    }
    // A write to the file failed; what comes after is dropped.
    bool Failed() const { return failed_; }

private:
    static constexpr int kPiece = 64 * 1024;  // bytes held before they go to the file

    void Write(const char* bytes, int n) {
        const auto length = static_cast<std::size_t>(n);
        if (!failed_ && std::fwrite(bytes, 1, length, file_) != length) failed_ = true;
    }

    clsString& out_;       // the text, or the piece not yet in the file
    std::FILE* file_;      // null: the text stays in out_
    bool failed_ = false;  // a write to file_ failed
};

// Writes text with "&", "<", ">", the double quote and the apostrophe as their entities, and
// TAB, LF and CR as character references, which the reader's white space folding leaves alone.
// In a text value (inValue) the blanks that folding would drop (the first, the last, and one
// after another) are written as references too.
void AppendEscaped(TextSink& out, const clsString& text, bool inValue) {
    const char* bytes = text.c_str();
    const int length = text.Length();
    int plain = 0;  // bytes[plain, i) are still to copy as they stand
    for (int i = 0; i < length; ++i) {
        const char* entity;
        switch (bytes[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                entity = "&apos;";
                break;
            case '\t':
                entity = "&#9;";
                break;
            case '\n':
                entity = "&#10;";
                break;
            case '\r':
                entity = "&#13;";
                break;
            case ' ':
                if (!inValue || (i > 0 && i + 1 < length && bytes[i - 1] != ' ')) continue;
                entity = "&#32;";
                break;
            default:
                continue;
        }
        out.Add(bytes + plain, i - plain);
        out.Add(entity);
        plain = i + 1;
    }
    out.Add(bytes + plain, length - plain);
}

// Writes a comment's tag: markup that begins with "!" as it stands, a comment's text between
// the comment's markers.
void AppendComment(TextSink& out, const clsString& tag) {
    if (tag.GetFirst() == '!') {
        out.Add("<");
        out.Add(tag);
        out.Add(">");
        return;
    }
    out.Add("<!--");
    out.Add(tag);
    out.Add("-->");
}

}  // namespace

// ---------------------------------------------------------------- construction

clsXML::clsXML(xmlTypes kind, clsXML* parent) : parent_(parent), kind_(kind) {
    if (static_cast<unsigned>(kind) > xmlText) throw "invalid xml type";
}

clsXML::clsXML(const clsString& text, clsXML* parent, const clsString& basePath,
               bool bAllowDirectives)
    : parent_(parent), kind_(xmlDocument) {
    SetChildsFromXML(text, basePath, bAllowDirectives);
}

// The subtree goes from the bottom up: the last child of the deepest last node, again and
// again, so that each node deleted has no children and no destructor call recurses however
// deep the tree. Then the members go in reverse order.
clsXML::~clsXML() {
    clsXML* node = this;
    for (;;) {
        const int count = node->childs_.Count();
        if (count == 0) {
            if (node == this) break;
            node = node->parent_;  // emptied: its parent deletes it next
            continue;
        }
        clsXML* last = node->childs_.GetItem(count - 1);
        if (last && last->childs_.Count() > 0) {
            assert(last->parent_ == node);
            node = last;
        } else {
            node->childs_.Remove(count - 1, true, false, false);
        }
    }
}

// ---------------------------------------------------------------- files

int clsXML::LoadFromFile(const clsString& fileName) {
    return LoadFromFile(fileName, true);
}

int clsXML::LoadFromFile(const clsString& fileName, bool bAllowDirectives, clsString* unfinished) {
    // A pipe or a device is never opened: the reading would wait for a writer.
    const bool regular = !clsFile::IsNotRegularFile(fileName);
    const bool fits = regular && FitsInAString(fileName);  // told when it does not
    clsString text;
    if (!fits || text.LoadFromFile(fileName) <= 0) {
        // Why, as every reader tells it; a file that opens and gives nothing is empty.
        if (!regular || fits) {
            const clsString fault = clsFile::ReadFault(fileName);
            sfout.Push(fault.IsEmpty() ? "# file not found: " + fileName : fault, true);
        }
        childs_.Clear(true);
        if (unfinished) *unfinished = clsString();
        return 0;  // not -1: nothing was read
    }
    // The reader drops a leading UTF-8 signature itself.
    return SetChildsFromXML(text, fileName.GetPath('/'), bAllowDirectives, unfinished);
}

bool clsXML::FitsInAString(const clsString& path) {
    platform::FileStatus status;
    if (!platform::GetFileStatus(path.c_str(), status) || status.size <= clsString::kMaxFileBytes)
        return true;
    sfout.Push("# file too large: " + path + " (" + clsString(std::to_string(status.size)) +
                   " bytes; at most " + clsString(std::to_string(clsString::kMaxFileBytes)) + ")",
               true);
    return false;
}

bool clsXML::SaveToFile(const clsString& fileName, bool) const {
    clsString fault;
    const bool saved = clsFile::ReplaceContent(fileName, [&](std::FILE* f) {
        clsString piece;
        return WriteText(piece, f, clsString(), false, fault);
    });
    if (!saved) {
        const clsString failed = "# can't save " + fileName;
        sfout.Push(
            fault.IsEmpty() ? clsFile::SaveFailure(fileName, failed) : "# " + fault + "\n" + failed,
            true);
    }
    return saved;
}

void clsXML::PatchVS(clsString& text) {
    if (text.Length() >= 3 && std::memcmp(text.Buffer(), clsString::bom, 3) == 0) text.Remove(0, 3);
}

// ---------------------------------------------------------------- fields and attributes

clsXML* clsXML::SetType(xmlTypes kind) {
    kind_ = kind;
    return this;
}

clsXML* clsXML::SetTag(const clsString& tag) {
    tag_ = tag;
    return this;
}

clsXML* clsXML::SetValue(const clsString& value) {
    value_ = value;
    return this;
}

clsString clsXML::GetParameter(const clsString& name, bool inherit) const {
    const int found = attributes_.Search(name);
    if (found >= 0) return attributes_.GetString(found);
    if (inherit && parent_) return parent_->GetParameter(name, false);
    return clsString();
}

clsXML* clsXML::SetParameter(const clsString& name, const clsString& value) {
    const int found = attributes_.Search(name);
    if (found >= 0)
        attributes_.SetString(found, value);
    else
        attributes_.AddString(name, value, false, false);
    return this;
}

int clsXML::GetParameters(clsStrings& out) const {
    out = attributes_;
    return attributes_.Count();
}

clsXML* clsXML::GetRoot() {
    clsXML* node = this;
    while (node->parent_) node = node->parent_;
    return node;
}

clsString clsXML::GetPath() const {
    // Sized first and filled from the end, so a deep node costs no more than its path's length.
    std::int64_t length = tag_.Length();
    for (const clsXML* node = parent_; node; node = node->parent_)
        length += node->tag_.Length() + 1;
    if (length > INT_MAX - 2) throw std::bad_alloc();
    clsString path;
    char* end = path.ChangeLength(static_cast<int>(length), false);
    if (!end) return path;
    end += length;
    for (const clsXML* node = this; node; node = node->parent_) {
        end -= node->tag_.Length();
        if (node->tag_.Length() > 0) std::memcpy(end, node->tag_.Buffer(), node->tag_.Length());
        if (node->parent_) *--end = '/';
    }
    return path;
}

// ---------------------------------------------------------------- building

clsXML* clsXML::Attach(std::unique_ptr<clsXML> child) {
    clsXML* node = child.get();
    return HandOver(childs_, node->tag_, std::move(child), false) >= 0 ? node : nullptr;
}

clsXML* clsXML::AddChild(xmlTypes kind, const clsString& tag) {
    if (static_cast<unsigned>(kind) > xmlText) return nullptr;
    auto child = std::make_unique<clsXML>(kind, this);
    child->tag_ = tag;
    return Attach(std::move(child));
}

clsXML* clsXML::AddElement(const clsString& tag) {
    return AddChild(xmlElement, tag);
}

clsXML* clsXML::AddSimpleElement(const clsString& tag) {
    return AddChild(xmlEmpty, tag);
}

clsXML* clsXML::AddValue(const clsString& tag, const clsString& value) {
    clsXML* child = AddChild(xmlText, tag);
    if (child) child->value_ = value;
    return child;
}

bool clsXML::RemoveElement(clsXML* child, bool deleteIt) {
    if (child) childs_.RemoveItem(child, true, !deleteIt, false);
    return true;
}

// ---------------------------------------------------------------- searching

clsXML* clsXML::SearchByTag(const clsString& tag) {
    return FindInTree(this, [&](const clsXML* node) { return node->tag_ == tag; });
}

clsXML* clsXML::GetItemByParameter(const clsString& name, const clsString& value) {
    return FindInTree(this,
                      [&](const clsXML* node) { return node->GetParameter(name, false) == value; });
}

clsXML* clsXML::GetItemByPath(const clsString& path, clsString name, clsString value) {
    clsXML* current = this;
    clsXML* result = nullptr;
    for (int pos = 0; pos >= 0;) {
        const clsString step = path.Token('/', pos);
        if (step.IsEmpty()) break;
        if (current->tag_ == step) {
            result = current;
            continue;
        }
        clsXML* found = nullptr;
        for (int i = 0; !found && i < current->childs_.Count(); ++i)
            if (clsXML* child = current->childs_.GetItem(i)) found = child->SearchByTag(step);
        if (!found) return nullptr;
        current = result = found;
    }
    if (result && !name.IsEmpty()) return result->GetItemByParameter(name, value);
    return result;
}

clsString clsXML::GetValueByPath(const clsString& path, const clsString& defaultText) {
    const clsXML* node = GetItemByPath(path, clsString(), clsString());
    return node ? node->value_ : defaultText;
}

int clsXML::GetItemsByTag(const clsString& text, clsXMLCollection& out, tagStringCompare mode) {
    if (out.IsOwner()) return out.Count();
    FindInTree(this, [&](clsXML* node) {
        if (node->tag_.Is(text, mode) != 0 && out.Add(node, -1) < 0) throw std::bad_alloc();
        return false;
    });
    return out.Count();
}

int clsXML::GetItemsByPathTag(const clsString& path, const clsString& text, clsXMLCollection& out,
                              tagStringCompare mode) {
    clsXML* node = GetItemByPath(path, clsString(), clsString());
    return node ? node->GetItemsByTag(text, out, mode) : 0;
}

clsXML* clsXML::GetItemByTagValue(const clsString& tag, const clsString& value) {
    clsXMLCollection found;
    GetItemsByTag(tag, found, scEqual);
    for (int i = 0; i < found.Count(); ++i)
        if (found[i]->value_ == value) return found[i];
    return nullptr;
}

int clsXML::GetValues(const clsString& prefix, const clsCStrings& names, clsCStrings& out) const {
    FindInTree(this, [&](const clsXML* node) {
        if (node->kind_ != xmlText) return false;
        clsString line = prefix + node->tag_;
        for (int i = 0; i < names.Count(); ++i) {
            line += ":";
            if (const clsString* name = names.GetItem(i)) line += node->GetParameter(*name, false);
        }
        line += "=";
        line += node->value_;
        if (out.cAdd(line, 1) < 0) throw std::bad_alloc();
        return false;
    });
    return out.Count();
}

bool clsXML::EqualNode(const clsXML& other) const {
    if (tag_ != other.tag_ || value_ != other.value_) return false;
    const clsString mine = attributes_.GetText("\n", true, false, 0, -1);
    const clsString theirs = other.attributes_.GetText("\n", true, false, 0, -1);
    return mine == theirs;
}

clsXML* clsXML::Compare(clsXML* other) {
    if (!other || !EqualNode(*other)) return this;
    // The two trees side by side: each frame a node of this tree, its counterpart and the
    // child to compare next.
    struct Frame {
        clsXML* mine;
        clsXML* theirs;
        int next;
    };
    FrameStack<Frame> path;
    path.Push({this, other, 0});
    while (!path.Empty()) {
        Frame& top = path.Top();
        if (top.next >= top.mine->childs_.Count()) {
            path.Pop();
            continue;
        }
        const int i = top.next++;
        clsXML* child = top.mine->childs_.GetItem(i);
        if (!child) continue;
        clsXML* counterpart = top.theirs->childs_.GetItem(i);
        if (!counterpart || !child->EqualNode(*counterpart)) return child;
        path.Push({child, counterpart, 0});
    }
    return nullptr;
}

// ---------------------------------------------------------------- copies and merges

std::unique_ptr<clsXML> clsXML::CopyNode(clsXML* parent) const {
    // Built as a document, then given the kind, which SetType may have left out of range.
    auto copy = std::make_unique<clsXML>(xmlDocument, parent);
    copy->kind_ = kind_;
    copy->tag_ = tag_;
    copy->attributes_ = attributes_;
    copy->value_ = value_;
    return copy;
}

clsXML* clsXML::Clone(clsXML* parent) const {
    std::unique_ptr<clsXML> copy = CopyNode(parent);
    // The copy grows beside the walk: current is the copy of the node being walked.
    clsXML* current = copy.get();
    WalkTree(
        this,
        [&](const clsXML* node) {
            if (node != this) {
                current = current->Attach(node->CopyNode(current));
                if (!current) throw std::bad_alloc();
            }
            return false;
        },
        [&](const clsXML* node) {
            if (node != this) current = current->parent_;
        });
    return copy.release();
}

clsXML* clsXML::MergeChilds(const clsXML* source) {
    if (!source) return this;
    // The count is taken first, so a node merged into itself doubles its children once.
    const int count = source->childs_.Count();
    for (int i = 0; i < count; ++i) {
        const clsXML* child = source->childs_.GetItem(i);
        if (!child) continue;
        if (!Attach(std::unique_ptr<clsXML>(child->Clone(this)))) throw std::bad_alloc();
    }
    return this;
}

clsXML* clsXML::Merge(const clsXML* source) {
    if (!source) return this;
    attributes_.Merge(source->attributes_);
    value_ = source->value_;
    return MergeChilds(source);
}

clsXML* clsXML::MergeChilds(const clsXML* source, const clsString& keyName, bool updateOnly) {
    if (!source) return this;
    // Each frame merges the children of from into into; a child merged into a node of into
    // then has its own children merged there (never update only), before the next child.
    struct Frame {
        clsXML* into;
        const clsXML* from;
        int next;
        int count;  // from's children when the frame began: a node merged into itself
        bool updateOnly;
    };
    FrameStack<Frame> path;
    path.Push({this, source, 0, source->childs_.Count(), updateOnly});
    while (!path.Empty()) {
        Frame& top = path.Top();
        if (top.next >= top.count) {
            path.Pop();
            continue;
        }
        clsXML* into = top.into;
        const bool onlyUpdate = top.updateOnly;
        const clsXML* child = top.from->childs_.GetItem(top.next++);
        if (!child) continue;
        const clsString key = child->GetParameter(keyName, false);
        clsXML* target = into->GetParameter(keyName, false) == key ? into : nullptr;
        for (int j = 0; !target && j < into->childs_.Count(); ++j)
            if (clsXML* mine = into->childs_.GetItem(j))
                target = mine->GetItemByParameter(keyName, key);
        if (target) {
            target->attributes_.Merge(child->attributes_);
            target->value_ = child->value_;
            path.Push({target, child, 0, child->childs_.Count(), false});
        } else if (!onlyUpdate) {
            if (!into->Attach(std::unique_ptr<clsXML>(child->Clone(into)))) throw std::bad_alloc();
        }
    }
    return this;
}

// ---------------------------------------------------------------- writing

clsString clsXML::GetText(const clsString& indent, bool flat) const {
    clsString out;
    clsString fault;
    if (!WriteText(out, nullptr, indent, flat, fault)) throw std::invalid_argument(fault.c_str());
    return out;
}

clsXML::operator clsString() const {
    if (kind_ == xmlDocument) return GetText(clsString(), false);
    if (kind_ == xmlText) return value_;
    return clsString();
}

bool clsXML::WriteText(clsString& text, std::FILE* file, const clsString& indent, bool flat,
                       clsString& fault) const {
    TextSink out(text, file);
    const char* lineEnd = flat ? "" : "\r\n";
    std::int64_t tabs = 0;  // levels below this node's: one tab each after indent
    const auto appendIndent = [&] {
        if (flat) return;
        out.Add(indent);
        out.AddChars('\t', tabs);
    };
    const clsXML* stopped = WalkTree(
        this,
        [&](const clsXML* node) {
            // 1. A name that would not read back stops the writing, and so does a failed write.
            if (out.Failed()) return true;
            if (!TagFits(node->kind_, node->tag_)) {
                fault = (node->kind_ == xmlComment ? "the comment \"" : "the tag \"") + node->tag_ +
                        "\" in " + PlaceOf(*node) + " cannot be written as XML";
                return true;
            }
            // A document writes only its children, at its own indentation.
            if (node->kind_ == xmlDocument) return false;
            // 2. The start: marker, tag and attributes; a comment is its tag alone.
            appendIndent();
            if (node->kind_ == xmlComment) {
                AppendComment(out, node->tag_);
            } else {
                out.Add(node->kind_ == xmlProcessing ? "<?" : "<");
                out.Add(node->tag_);
            }
            for (int i = 0; i < node->attributes_.Count(); ++i) {
                const clsString name = node->attributes_.GetKeyAsString(i);
                if (!name.IsXmlName()) {
                    fault = "the attribute \"" + name + "\" of " + node->GetPath() +
                            " cannot be written as XML";
                    return true;
                }
                out.Add(" ");
                out.Add(name);
                out.Add("=\"");
                if (const clsString* value = node->attributes_.GetItem(i))
                    AppendEscaped(out, *value, false);
                out.Add("\"");
            }
            // 3. Its close.
            switch (node->kind_) {
                case xmlProcessing:
                    out.Add("?>");
                    out.Add(lineEnd);
                    break;
                case xmlComment:
                    break;
                case xmlElement:
                    out.Add(">");
                    out.Add(lineEnd);
                    break;
                case xmlText:
                    out.Add(">");
                    AppendEscaped(out, node->value_, true);
                    break;
                default:
                    out.Add("/>");
                    out.Add(lineEnd);
                    break;
            }
            // 4. The children follow, one level deeper.
            ++tabs;
            return false;
        },
        [&](const clsXML* node) {
            if (node->kind_ == xmlDocument) return;
            --tabs;
            // 5. The end tag.
            if (node->kind_ == xmlElement) appendIndent();
            if (node->kind_ == xmlElement || node->kind_ == xmlText) {
                out.Add("</");
                out.Add(node->tag_);
                out.Add(">");
                out.Add(lineEnd);
            }
        });
    out.Flush();
    return !stopped && !out.Failed();
}

// ---------------------------------------------------------------- reading

int clsXML::SetChildsFromXML(const clsString& text, const clsString& basePath,
                             bool bAllowDirectives, clsString* unfinished) {
    ReadContext context{basePath, bAllowDirectives};
    childs_.Clear(true);
    const int result = ReadText(text, context);
    // An open comment inside a dissolved element ("zt:null") does not stop the reading.
    if (unfinished) {
        if (result == -1)
            *unfinished = context.unclosed;
        else
            *unfinished = result == context.cutAt ? context.cutComment : clsString();
    }
    return result;
}

int clsXML::ReadText(const clsString& text, ReadContext& context) {
    clsCStrings tokens;
    Tokenise(text, tokens);
    int pos = 0;
    return ReadContent(tokens, pos, context);
}

int clsXML::ReadContent(const clsCStrings& tokens, int& pos, ReadContext& context) {
    const int count = tokens.Count();
    while (pos < count) {
        const int markup = pos;
        const clsString& token = TokenAt(tokens, pos++);
        if (token.IsEmpty()) continue;
        // Only the separator token opens markup: a CDATA section that begins with "<" is text.
        if (!IsMark(tokens, markup, '<')) {
            // A document holds no text of its own: text outside the root element (a second
            // UTF-8 signature included) stops the reading, as the writer could not write it.
            if (kind_ == xmlDocument) return markup;
            const int from = value_.Length();
            value_ += token;
            DecodeEntities(value_, from);
            kind_ = xmlText;
            continue;
        }
        const clsString& next = TokenAt(tokens, pos);
        if (next.GetFirst() == '/') {
            // An end tag: this node's own (or "</>") ends it, any other ends every reading, and
            // so does one that no ">" closes.
            clsString name = next.xMid(1);
            DecodeEntities(name, 0);
            const int close = pos + 1;
            if (!IsMark(tokens, close, '>')) return close;
            pos = close + 1;
            return name.IsEmpty() || name == tag_ ? -1 : pos;
        }
        const xmlTypes kind = next.GetFirst() == '?' ? xmlProcessing : xmlElement;
        if (context.elementDepth >= kMaxElementDepth) return markup;

        auto child = std::make_unique<clsXML>(kind, this);
        ++context.elementDepth;
        const int result = child->ReadElement(tokens, pos, context);
        --context.elementDepth;
        if (child->tag_.GetFirst() == '?') child->tag_.Remove(0, 1);
        if (child->GetParameter("zt:null", false) == "true") {
            MergeChilds(child.get());  // dissolved into this node, even after a fault
            continue;
        }
        if (result != -1) return result;
        if (!Attach(std::move(child))) throw std::bad_alloc();
    }
    // The tokens ran out inside an element of the text's own: its end tag is missing. The
    // innermost such element is told.
    if (context.elementDepth > 0 && context.includeDepth == 0 && context.unclosed.IsEmpty())
        context.unclosed = "the text ends before the end tag of " + GetPath();
    return -1;
}

void clsXML::NoteOpenComment(const clsString& comment, int cut, ReadContext& context) const {
    const clsString start = comment.utf8Left(kShownComment);
    const clsString where = parent_ ? parent_->GetPath() : clsString();
    context.cutAt = cut;
    context.cutComment = "a comment not closed by \"-->\" in " +
                         (where.IsEmpty() ? clsString("the document") : where) + ": <" + start +
                         (start.Length() < comment.Length() ? "..." : "");
}

int clsXML::ReadElement(const clsCStrings& tokens, int& pos, ReadContext& context) {
    // 1. The start tag is one name token followed by ">".
    clsString name = TokenAt(tokens, pos);
    name.Trim(' ');
    const int following = pos + 1;
    pos += 2;
    if (!IsMark(tokens, following, '>')) {
        // A comment that no "-->" closes ran to the end of the text: it is told where it is,
        // when it is the text's own (an included file's reading stops without a word).
        if (name.Is("!--", scStartsWith) && context.includeDepth == 0)
            NoteOpenComment(name, following, context);
        return following;
    }
    // A name that could not be written back stops the reading at it, as bad text does.
    const int nameToken = following - 1;
    if (name.GetFirst() == '!') {
        kind_ = xmlComment;
        tag_ = name;
        return CommentFits(tag_) ? -1 : nameToken;
    }
    // An instruction ends with "?>": one that ">" alone closes is cut short.
    if (kind_ == xmlProcessing && name.GetLast() != '?') return nameToken;
    bool readsContent = true;
    const char last = name.GetLast();
    if (last == '?' || last == '/') {
        name.Truncate(name.Length() - 1);
        kind_ = last == '?' ? xmlProcessing : xmlEmpty;
        readsContent = false;
    }

    // 2. The tag, then attributes and directives in order; a malformed attribute stops the
    //    reading at the tag, as a name that could not be written back does.
    std::vector<AttributeText> attributes;
    if (!SplitStartTag({name.c_str(), static_cast<std::size_t>(name.Length())}, tag_, attributes))
        return nameToken;
    DecodeEntities(tag_, 0);
    // An instruction's "?" goes after the reading.
    if (!(tag_.GetFirst() == '?' ? tag_.xMid(1).IsXmlName() : tag_.IsXmlName())) return nameToken;
    for (AttributeText& read : attributes) {
        const clsString& attribute = read.name;
        if (!attribute.IsXmlName()) return nameToken;
        clsString& value = read.value;
        DecodeEntities(value, 0);
        if (!context.allowDirectives || !IsDirectiveName(attribute)) {
            attributes_.AddString(attribute, value, false, false);
            continue;
        }
        kind_ = xmlElement;
        readsContent = false;
        const Directive directive = attribute == "zt:include" ? Directive::Include
                                    : attribute == "zt:merge" ? Directive::Merge
                                                              : Directive::Update;
        ApplyDirective(directive, value, context);
    }

    // 3. The content, up to the matching end tag.
    return readsContent ? ReadContent(tokens, pos, context) : -1;
}

}  // namespace dorvbase
