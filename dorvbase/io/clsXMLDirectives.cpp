// clsXMLDirectives.cpp
// The reader's directives: "zt:include" fills an element with the content of other files,
// "zt:merge" and "zt:update" merge it in by the "id" attribute, and an entry naming a .dfm
// text form file with "|table=T" adds the field list of the table object T. Directive files
// stay below the base folder: names with ".." and links leading out of it are refused.
#include "dorvbase/io/clsXML.h"

#include <new>
#include <string>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/platform.h"

namespace dorvbase {

namespace {

// The text without the start tag of its outermost element (up to its first ">") and without
// its end tag (from its last "<"). A text without "<" has no content.
clsString WithoutOuterTags(const clsString& text) {
    const int open = text.FindChar('>');
    const clsString inner = open < 0 ? text : text.xMid(open + 1);
    return inner.TokenLastLeft('<', true);
}

// The field type of a .dfm class name: "TStringField" is "string", "TAutoIncField" "integer".
clsString FieldType(const clsString& objectLine) {
    clsString type = objectLine.TokenRight(':');
    type.Trim(' ');
    type = type.xMid(1);
    type.TruncateRight(5);  // "Field"
    type = type.LCase();
    if (type == "autoinc") return clsString("integer");
    if (type == "bcd") return clsString("currency");
    return type;
}

// Whether the name has a ".." component (either separator).
bool ClimbsUp(const clsString& name) {
    const char* p = name.c_str();
    const int n = name.Length();
    for (int start = 0; start <= n;) {
        int end = start;
        while (end < n && p[end] != '/' && p[end] != '\\') ++end;
        if (end - start == 2 && p[start] == '.' && p[start + 1] == '.') return true;
        start = end + 1;
    }
    return false;
}

// Whether the existing file at path, links followed, lies below the base folder (the working
// folder when the base is empty), links followed too. A path that cannot be resolved (a
// missing file) is not outside: it reads as missing.
bool LeavesBase(const clsString& path, const clsString& basePath) {
    std::string file, base;
    if (!platform::ResolvePath(path.c_str(), file)) return false;
    if (!platform::ResolvePath(basePath.IsEmpty() ? "." : basePath.c_str(), base)) return true;
    if (base.back() != '/') base += '/';
    return file.compare(0, base.size(), base) != 0;
}

}  // namespace

clsString clsXML::ReadDirectiveFile(const clsString& path, ReadContext& context) {
    clsString text;
    if (context.includeDepth >= kMaxIncludeDepth || context.filesRead >= kMaxIncludedFiles)
        return text;  // read as a missing file
    ++context.filesRead;
    // A pipe or a device is never opened: the reading would wait for a writer.
    if (clsFile::IsNotRegularFile(path)) {
        sfout.Push("# not a regular file: " + path, true);
        return text;
    }
    if (!FitsInAString(path)) return text;
    text.LoadFromFile(path);
    PatchVS(text);
    return text;
}

void clsXML::ApplyDirective(Directive directive, const clsString& value, ReadContext& context) {
    // The files of one include accumulate: the element is emptied once, before the first.
    if (directive == Directive::Include) childs_.Clear(true);
    const clsCStrings entries(value, ',');
    for (int i = 0; i < entries.Count(); ++i) {
        const clsString* entry = entries.GetItem(i);
        if (!entry) continue;
        // 1. "name" or "name|option", the name below the base path and kept there.
        clsString name = entry->TokenLeft('|');
        name.Trim(' ');
        clsString path = clsString::MergePaths(context.basePath, name);
        if (ClimbsUp(name) || LeavesBase(path, context.basePath)) {
            sfout.Push("# directive file outside the base folder: " + name, true);
            continue;
        }
        const clsString text = ReadDirectiveFile(path, context);

        // 2. A .dfm file gives only the fields of its "table" option.
        if (path.GetFileExtension() == "dfm") {
            const clsString option = entry->TokenRight('|');
            if (option.TokenLeft('=') == "table") ImportDfmTable(text, option.TokenRight('='));
            continue;
        }

        // 3. Any other file: the content of its outermost element (or of its declaration).
        const clsString inner = WithoutOuterTags(text);
        ++context.includeDepth;
        if (directive == Directive::Include) {
            ReadText(inner, context);
        } else {
            clsXML document(xmlDocument, nullptr);
            document.ReadText(inner, context);
            MergeChilds(&document, "id", directive == Directive::Update);
        }
        --context.includeDepth;
    }
}

void clsXML::ImportDfmTable(const clsString& text, const clsString& table) {
    enum class State { SeekTable, InTable, InField };
    const clsString tableLine = clsString("object ") + table + ": TTable";
    State state = State::SeekTable;
    int tableIndent = 0;
    clsStrings properties;  // of the field object being read; the first value of a name counts

    for (int pos = 0; pos >= 0;) {
        clsString line = text.Token('\n', pos);
        if (line.GetLast() == '\r') line.Truncate(line.Length() - 1);
        const int indent = line.CountChar(' ', clsString::ccLeading);
        line.Trim(' ');
        switch (state) {
            case State::SeekTable:
                if (line == tableLine) {
                    tableIndent = indent;
                    state = State::InTable;
                }
                break;
            case State::InTable:
                if (line.TokenLeft(' ') != "object") break;
                if (indent <= tableIndent) return;  // the next object beside the table
                properties.Clear(true);
                properties.AddString("FieldType", FieldType(line), false, false);
                state = State::InField;
                break;
            case State::InField: {
                const int equals = line.FindChar('=');
                clsString name = equals < 0 ? line : line.xLeft(equals);
                name.Trim(' ');
                if (name == "end") {
                    const int kind = properties.Search(clsString("FieldKind"));
                    if (kind < 0 || properties.GetString(kind) == "fkData") {
                        clsXML* field = AddSimpleElement("field");
                        if (!field) throw std::bad_alloc();
                        field->attributes_.AddString("id", properties.GetString("FieldName"), false,
                                                     false);
                        field->attributes_.AddString("type", properties.GetString("FieldType"),
                                                     false, false);
                    }
                    properties.Clear(true);
                    state = State::InTable;
                    break;
                }
                clsString property;
                if (equals >= 0 && name == "FieldName") {
                    int at = equals + 1;
                    property = line.TokenDelimited('\'', at);
                    if (property.Length() >= 2 && property[0] == 'I' && property[1] == 'd')
                        property.Buffer()[0] = 'i';
                } else if (equals >= 0) {
                    property = line.xMid(equals + 1);
                    property.Trim(' ');
                }
                properties.AddString(name, property, false, true);
                break;
            }
        }
    }
}

}  // namespace dorvbase
