// clsXML.cpp
// The XML tree: nodes and attributes, building, searches, copies and merges, the reader of
// text and files and the writer of indented text. The directives live in clsXMLDirectives.cpp.
#include "dorvbase/io/clsXML.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"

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

// The members go in reverse order: the children first, then value, attributes and tag.
clsXML::~clsXML() = default;

// ---------------------------------------------------------------- files

int clsXML::LoadFromFile(const clsString& fileName) {
    return LoadFromFile(fileName, true);
}

int clsXML::LoadFromFile(const clsString& fileName, bool bAllowDirectives, clsString* cutComment) {
    clsString text;
    if (text.LoadFromFile(fileName) <= 0) {
        sfout.Push(clsString("# file not found: ") + fileName, true);
        childs_.Clear(true);
        if (cutComment) *cutComment = clsString();
        return 0;  // not -1: nothing was read
    }
    PatchVS(text);
    return SetChildsFromXML(text, fileName.GetPath('/'), bAllowDirectives, cutComment);
}

bool clsXML::SaveToFile(const clsString& fileName, bool) const {
    return GetText(clsString(), false).SaveToFile(fileName, true);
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
    clsString path = tag_;
    for (const clsXML* node = parent_; node; node = node->parent_) path = node->tag_ + "/" + path;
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
    if (tag_ == tag) return this;
    for (int i = 0; i < childs_.Count(); ++i)
        if (clsXML* child = childs_.GetItem(i))
            if (clsXML* found = child->SearchByTag(tag)) return found;
    return nullptr;
}

clsXML* clsXML::GetItemByParameter(const clsString& name, const clsString& value) {
    if (GetParameter(name, false) == value) return this;
    for (int i = 0; i < childs_.Count(); ++i)
        if (clsXML* child = childs_.GetItem(i))
            if (clsXML* found = child->GetItemByParameter(name, value)) return found;
    return nullptr;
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
    if (tag_.Is(text, mode) != 0 && out.Add(this, -1) < 0) throw std::bad_alloc();
    for (int i = 0; i < childs_.Count(); ++i)
        if (clsXML* child = childs_.GetItem(i)) child->GetItemsByTag(text, out, mode);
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
    if (kind_ == xmlText) {
        clsString line = prefix + tag_;
        for (int i = 0; i < names.Count(); ++i) {
            line += ":";
            if (const clsString* name = names.GetItem(i)) line += GetParameter(*name, false);
        }
        line += "=";
        line += value_;
        if (out.cAdd(line, 1) < 0) throw std::bad_alloc();
    }
    for (int i = 0; i < childs_.Count(); ++i)
        if (const clsXML* child = childs_.GetItem(i)) child->GetValues(prefix, names, out);
    return out.Count();
}

clsXML* clsXML::Compare(clsXML* other) {
    if (!other || tag_ != other->tag_ || value_ != other->value_) return this;
    const clsString mine = attributes_.GetText("\n", true, false, 0, -1);
    const clsString theirs = other->attributes_.GetText("\n", true, false, 0, -1);
    if (mine != theirs) return this;
    for (int i = 0; i < childs_.Count(); ++i) {
        clsXML* child = childs_.GetItem(i);
        if (!child) continue;
        clsXML* counterpart = other->childs_.GetItem(i);
        if (!counterpart) return child;
        if (clsXML* differs = child->Compare(counterpart)) return differs;
    }
    return nullptr;
}

// ---------------------------------------------------------------- copies and merges

clsXML* clsXML::Clone(clsXML* parent) const {
    // Built as a document, then given the kind, which SetType may have left out of range.
    auto copy = std::make_unique<clsXML>(xmlDocument, parent);
    copy->kind_ = kind_;
    copy->tag_ = tag_;
    copy->attributes_ = attributes_;
    copy->value_ = value_;
    copy->MergeChilds(this);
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
    const int count = source->childs_.Count();
    for (int i = 0; i < count; ++i) {
        const clsXML* child = source->childs_.GetItem(i);
        if (!child) continue;
        const clsString key = child->GetParameter(keyName, false);
        clsXML* target = GetParameter(keyName, false) == key ? this : nullptr;
        for (int j = 0; !target && j < childs_.Count(); ++j)
            if (clsXML* mine = childs_.GetItem(j)) target = mine->GetItemByParameter(keyName, key);
        if (target) {
            target->attributes_.Merge(child->attributes_);
            target->value_ = child->value_;
            target->MergeChilds(child, keyName, false);
        } else if (!updateOnly) {
            if (!Attach(std::unique_ptr<clsXML>(child->Clone(this)))) throw std::bad_alloc();
        }
    }
    return this;
}

// ---------------------------------------------------------------- writing

clsString clsXML::GetText(const clsString& indent, bool flat) const {
    clsString out;
    AppendText(out, indent, flat);
    return out;
}

clsXML::operator clsString() const {
    if (kind_ == xmlDocument) return GetText(clsString(), false);
    if (kind_ == xmlText) return value_;
    return clsString();
}

void clsXML::AppendText(clsString& out, const clsString& indent, bool flat) const {
    if (kind_ == xmlDocument) {
        for (int i = 0; i < childs_.Count(); ++i)
            if (const clsXML* child = childs_.GetItem(i)) child->AppendText(out, indent, flat);
        return;
    }
    const clsString& lineIndent = flat ? clsString::sEmpty : indent;
    const char* lineEnd = flat ? "" : "\r\n";
    // "--" would end a comment early.
    const clsString tag = tag_.EscapeXML(false, false).Replace("--", "==", false, true, false);

    // 1. The start: marker, tag and attributes.
    out += lineIndent;
    out += kind_ == xmlComment ? "<!--" : kind_ == xmlProcessing ? "<?" : "<";
    out += tag;
    for (int i = 0; i < attributes_.Count(); ++i) {
        out += " ";
        out += attributes_.GetKeyAsString(i);
        out += "=\"";
        out += attributes_.GetString(i).EscapeXML(false, false);
        out += "\"";
    }
    // 2. Its close.
    switch (kind_) {
        case xmlProcessing:
            out += "?>";
            out += lineEnd;
            break;
        case xmlComment:
            out += "-->";
            break;
        case xmlElement:
            out += ">";
            out += lineEnd;
            break;
        case xmlText:
            out += ">";
            out += value_.EscapeXML(false, false);
            break;
        default:
            out += "/>";
            out += lineEnd;
            break;
    }
    // 3. The children, one level deeper.
    const clsString childIndent = flat ? clsString() : indent + "\t";
    for (int i = 0; i < childs_.Count(); ++i)
        if (const clsXML* child = childs_.GetItem(i)) child->AppendText(out, childIndent, flat);
    // 4. The end tag.
    if (kind_ == xmlElement) out += lineIndent;
    if (kind_ == xmlElement || kind_ == xmlText) {
        out += "</";
        out += tag;
        out += ">";
        out += lineEnd;
    }
}

// ---------------------------------------------------------------- reading

int clsXML::SetChildsFromXML(const clsString& text, const clsString& basePath,
                             bool bAllowDirectives, clsString* cutComment) {
    ReadContext context{basePath, bAllowDirectives};
    childs_.Clear(true);
    const int result = ReadText(text, context);
    // A cut comment inside a dissolved element ("zt:null") does not stop the reading.
    if (cutComment)
        *cutComment = result >= 0 && result == context.cutAt ? context.cutComment : clsString();
    return result;
}

int clsXML::ReadText(const clsString& text, ReadContext& context) {
    // 1. Every line break and tab becomes a blank; runs of blanks outside quotes become one.
    clsString normal(text);
    char* bytes = normal.Buffer();
    for (int i = 0; i < normal.Length(); ++i)
        if (bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r') bytes[i] = ' ';
    normal.RemoveDoubleSpaces(false);
    // 2. "<" and ">" become tokens of their own, the text between them one trimmed token.
    clsCStrings tokens;
    normal.TokenParser("<>", tokens, false, '"', '"', clsString("<![CDATA["), clsString("]]>"));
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
            value_ += token;
            kind_ = xmlText;
            continue;
        }
        const clsString& next = TokenAt(tokens, pos);
        if (next.GetFirst() == '/') {
            // An end tag: this node's own (or "</>") ends it, any other ends every reading.
            const clsString name = next.xMid(1);
            pos = std::min(pos + 2, count);  // the name and the ">" after it
            return name.IsEmpty() || name == tag_ ? -1 : pos;
        }
        xmlTypes kind = xmlElement;
        if (next.GetFirst() == '?') {
            kind = xmlProcessing;
            if (IsMark(tokens, pos + 1, '>') && IsMark(tokens, pos + 2, '>')) return -1;
        }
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
    return -1;
}

void clsXML::NoteCutComment(const clsCStrings& tokens, int cut, ReadContext& context) const {
    clsString name = TokenAt(tokens, cut - 1);
    name.Trim(' ');
    const clsString start = name.utf8Left(kShownComment);
    clsString shown = "<" + start + (start.Length() < name.Length() ? "... <" : " <");
    if (!IsMark(tokens, cut + 1, '<') && !IsMark(tokens, cut + 1, '>'))
        shown += TokenAt(tokens, cut + 1);
    const clsString where = parent_ ? parent_->GetPath() : clsString();
    context.cutAt = cut;
    context.cutComment = "a comment cut short by \"<\" in " +
                         (where.IsEmpty() ? clsString("the document") : where) + ": " + shown;
}

int clsXML::ReadElement(const clsCStrings& tokens, int& pos, ReadContext& context) {
    // 1. The start tag is one name token followed by ">".
    clsString name = TokenAt(tokens, pos);
    name.Trim(' ');
    const int following = pos + 1;
    pos += 2;
    if (!IsMark(tokens, following, '>')) {
        // A comment cut short by a "<" inside it is told where it is, when it is the text's own
        // (an included file's reading stops without a word).
        if (name.GetFirst() == '!' && IsMark(tokens, following, '<') && context.includeDepth == 0)
            NoteCutComment(tokens, following, context);
        return following;
    }
    if (name.GetFirst() == '!') {
        kind_ = xmlComment;
        tag_ = name;
        return -1;
    }
    bool readsContent = true;
    const char last = name.GetLast();
    if (last == '?' || last == '/') {
        name.Truncate(name.Length() - 1);
        kind_ = last == '?' ? xmlProcessing : xmlEmpty;
        readsContent = false;
    }

    // 2. The tag, then attributes and directives in order.
    clsCStrings words;
    name.TokenParser(" ", words, false, '\'', '"', clsString(), clsString());
    tag_ = TokenAt(words, 0);
    for (int i = 1; i < words.Count(); ++i) {
        clsString word = TokenAt(words, i);
        word.Trim(' ');
        if (word.IsEmpty() || word == "?") continue;
        const int equals = word.FindChar('=');
        const clsString attribute = equals < 0 ? word : word.xLeft(equals);
        clsString value = equals < 0 ? clsString() : word.xMid(equals + 1);
        value.StripQuotes(true, 0);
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
