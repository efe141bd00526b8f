// clsTableInfo.cpp
// Table definitions: the inline column declarations of Set, the column operations that keep
// names, letters, widths and the autoincrement column in step, and the text forms.
#include "tavrile/rowsets/clsTableInfo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "tavrile/fields/CellLetters.h"

namespace tavrile {

using dorvbase::clsCStrings;
using dorvbase::clsString;
using dorvbase::clsStrings;

namespace {

// The type letters IsArray counts as array columns; strchr compares them case-sensitively.
constexpr char kArrayLetters[] = "bcdfhilstu";

// Appends the entries of text: repeatedly the key up to the next "=" and the value up to the
// next separator, where quotes protect the separator. An entry needs a key and, with
// needValue, a value.
void AddEntries(clsStrings& list, const clsString& text, char separator, bool needValue) {
    // Each pass reads one key and then one value, with Token advancing pos, and the loop ends only
    // once pos goes negative.
    for (int pos = 0; pos >= 0;) {
        const clsString key = text.Token('=', pos);
        const clsString value = text.Token(separator, pos, true);
        // "a=1" is always kept and "=1" never is; "a=" is kept only without needValue, as for
        // formulas, whose value may be empty.
        if (!key.IsEmpty() && (!needValue || !value.IsEmpty()))
            list.AddString(key, value, false, false);
    }
}

// The comma-separated items of list whose name (the text before the first blank) is field,
// ignoring case, take newName in its place and keep the rest of the item; with a null newName
// they are dropped. Other items stay as they are.
clsString EditItems(const clsString& list, const clsString& field, const clsString* newName) {
    // An empty list comes back as it is rather than being rebuilt from one empty item.
    if (list.IsEmpty()) return list;
    const clsCStrings items(list, ',');
    clsCStrings kept;
    for (int i = 0; i < items.Count(); ++i) {
        const clsString& item = *items.GetItem(i);
        const int blank = item.FindChar(' ');
        // Renaming "Code" to "Id" turns "Code DESC" into "Id DESC". An item with no blank is
        // compared whole, and a renamed one is then just newName.
        if (item.xLeft(blank) != field)
            kept.cAdd(item, 1);
        else if (newName)
            kept.cAdd(*newName + (blank < 0 ? clsString() : item.xMid(blank)), 1);
    }
    // Dropped items leave no empty slot, so "A,Code,B" without Code gives "A,B".
    return kept.GetText(",", 0, 0, -1);
}

// The list read from text split at every separator, without trimming or quotes.
void SetList(clsStrings& list, const clsString& text, char separator, clsStrings::ssSetVars mode) {
    list.SetText(text, separator, mode, false, false, false, 0, false, false);
}

// Removes every entry of list keyed by field (case ignored).
void RemoveKey(clsStrings& list, const clsString& field) {
    // The search restarts after every removal because removing shifts the indices; it stops once
    // no entry has the key.
    for (int i = list.Search(field); i >= 0; i = list.Search(field))
        list.Remove(i, true, false, false);
}

// The entry of list keyed by field, if any, goes under newName in place of any entry of that
// name; the other entries keyed by field go.
void MoveKey(clsStrings& list, const clsString& field, const clsString& newName) {
    const int found = list.Search(field);
    if (found < 0) return;
    // The text is read before both removals, which may include the found entry itself.
    const clsString text = list.GetString(found);
    RemoveKey(list, field);
    // Clearing newName first keeps one entry per key after the move.
    RemoveKey(list, newName);
    list.AddString(newName, text, false, false);
}

// Every entry of list becomes prefix + entry, key and text.
void Prefix(clsStrings& list, const clsString& prefix) {
    for (int i = 0; i < list.Count(); ++i) list.SetString(i, prefix + list.GetString(i));
    // The keys are rebuilt from the rewritten texts, so searches then find the prefixed names.
    list.SetKeys();
}

}  // namespace

// ---------------------------------------------------------------- construction

clsTableInfo::clsTableInfo(clsRowSet* ownerRowSet) : owner(ownerRowSet) {}

clsTableInfo::clsTableInfo(clsRowSet* ownerRowSet, const char* tableName, const char* fields,
                           const char* types, const char* keys, const char* order,
                           const clsString& filter, bool filterOn, const int* widths, int folder,
                           int autoIndex, int autoValue, bool deleteAtOnce, const char* unused,
                           const clsString& database, bool passThrough, const char* tempFields,
                           const char* linked, const char* external, const char* formulaText) {
    Set(ownerRowSet, tableName, fields, types, keys, order, filter, filterOn, widths, folder,
        autoIndex, autoValue, deleteAtOnce, unused, database, passThrough, tempFields, linked,
        external, formulaText);
}

clsTableInfo::clsTableInfo(const clsString& tableName, const clsString& fields,
                           const clsString& keys, const clsString& order, const clsString& linked) {
    // The short form gives no types apart, so every column needs an inline letter such as
    // "Qty(N)"; otherwise Set finds the counts unequal and clears everything.
    Set(nullptr, tableName.c_str(), fields.c_str(), "", keys.c_str(), order.c_str(), clsString(),
        false, nullptr, 2, -1, -1, false, "", clsString(), false, "", linked.c_str(), "", "");
}

clsTableInfo::clsTableInfo(const clsTableInfo& other) {
    *this = other;
}

clsTableInfo& clsTableInfo::operator=(const clsTableInfo& other) {
    if (this == &other) return *this;
    // If this copy throws, nothing else has been changed yet.
    colWidths = other.colWidths;  // first: the one copy that may throw
    // namesVersion_ is bumped rather than copied, so this object's version changes whenever its
    // names may have.
    ++namesVersion_;
    owner = other.owner;
    rowCount = other.rowCount;
    folderId = other.folderId;
    autoIncValue = other.autoIncValue;
    autoIncIndex = other.autoIncIndex;
    damaged = other.damaged;
    name = other.name;
    filterFormula = other.filterFormula;
    filterEnabled = other.filterEnabled;
    deleteRowsAtOnce = other.deleteRowsAtOnce;
    odbcDatabase = other.odbcDatabase;
    odbcPassThrough = other.odbcPassThrough;
    linkedFields = other.linkedFields;
    formulas = other.formulas;
    fieldNames = other.fieldNames;
    tempFieldNames = other.tempFieldNames;
    fieldTypes = other.fieldTypes;
    orderBy = other.orderBy;
    keyFields = other.keyFields;
    externalName = other.externalName;
    return *this;
}

void clsTableInfo::Clear() {
    *this = clsTableInfo();
}

void clsTableInfo::Set(clsRowSet* ownerRowSet, const char* tableName, const char* fields,
                       const char* types, const char* keys, const char* order,
                       const clsString& filter, bool filterOn, const int* widths, int folder,
                       int autoIndex, int autoValue, bool deleteAtOnce, const char*,
                       const clsString& database, bool passThrough, const char* tempFields,
                       const char* linked, const char* external, const char* formulaText) {
    // 1. Start from the empty definition.
    Clear();
    owner = ownerRowSet;
    name = tableName;
    folderId = folder;
    externalName = external;

    // 2. Columns and the letters given apart.
    SetFieldNames(fields);
    SetTempFieldNames(tempFields);
    // Inline letters are appended after these, so the string matches column by column only when
    // the columns typed here precede every declared one.
    fieldTypes = types;

    // 3. Inline declarations: Name(X) or Name(X=definition).
    clsString working(linked);
    // "Qty(N)" becomes column Qty with letter N. "Id(+)" becomes letter L and the autoincrement
    // column, starting at 0. "Tot(F=Qty*2)" gives letter F and adds "Tot=Qty*2" to the linked
    // fields.
    for (int j = 0; j < fieldNames.Count(); ++j) {
        const clsString entry = fieldNames.GetString(j);
        // A bracket inside quotes does not open a declaration.
        const int open = entry.FindStringQ("(", 0, '\'', '"');
        if (open < 0) continue;
        const int close = entry.FindStringQ(")", open + 1, '\'', '"');
        const clsString inside =
            close < 0 ? entry.xMid(open + 1) : entry.xMid(open + 1, close - open - 1);
        // "Name()" stays as written, brackets included, and adds no letter.
        if (inside.IsEmpty()) continue;
        const clsString bare = entry.xLeft(open);
        clsString letter = inside.TokenLeft('=');
        const clsString definition = inside.TokenRight('=');
        if (letter == "+") {
            letter = "L";
            // A "+" declaration overrides the autoIndex and autoValue passed in.
            autoIndex = j;
            autoValue = 0;
        }
        fieldNames.SetString(j, bare);
        fieldTypes += letter;
        if (definition.IsEmpty()) continue;
        // Definitions are comma-joined after the linked text given.
        if (!working.IsEmpty()) working.AddChar(',');
        working += bare + "=" + definition;
    }
    // SetString changed the texts, so the keys are rebuilt from the bare names.
    fieldNames.SetKeys();
    ++namesVersion_;

    // 4. Linked fields and formulas.
    AddEntries(linkedFields, working, ',', true);
    // Formulas are separated by carriage returns and need no value.
    AddEntries(formulas, clsString(formulaText), '\r', false);

    // 5. One letter per column, or nothing at all.
    if (fieldTypes.Length() != fieldNames.Count()) {
        Clear();
        return;
    }

    // 6. The rest.
    keyFields = keys;
    orderBy = order;
    autoIncValue = autoValue;
    autoIncIndex = autoIndex;
    // widths must hold at least one value per column, since it is read without a bound.
    if (widths)
        for (int j = 0; j < fieldNames.Count(); ++j) colWidths.cAdd(widths[j], 1);
    filterFormula = filter;
    filterEnabled = filterOn;
    deleteRowsAtOnce = deleteAtOnce;
    odbcDatabase = database;
    odbcPassThrough = passThrough;
}

// ---------------------------------------------------------------- columns

clsString clsTableInfo::GetFieldName(int column) const {
    return fieldNames.GetString(column);
}

const clsString& clsTableInfo::GetFormula(int column) const {
    const clsString* name = fieldNames.GetItem(column);
    // Formulas are keyed by column name; a column out of range searches the empty name.
    const int found = formulas.Search(name ? *name : clsString::sEmpty);
    const clsString* formula = found >= 0 ? formulas.GetItem(found) : nullptr;
    return formula ? *formula : clsString::sEmpty;
}

int clsTableInfo::GetFieldColumn(const clsString& field) const {
    const int found = fieldNames.Search(field);
    // A name that is found, or that does not start with "@", returns the search result, which may
    // be -1.
    if (found >= 0 || field.GetFirst() != '@') return found;
    // "@1…" prefers NuovoValore when it exists; any other unknown "@" name, or "@1" without it,
    // maps to Valore.
    if (field.Length() > 1 && field.c_str()[1] == '1') {
        const int newValue = fieldNames.Search(clsString("NuovoValore"));
        if (newValue >= 0) return newValue;
    }
    return fieldNames.Search(clsString("Valore"));
}

char clsTableInfo::GetFieldTypeByColumn(int column) const {
    // Columns without a letter give 0, as do negative ones.
    return column < 0 || column >= fieldTypes.Length() ? 0 : fieldTypes.c_str()[column];
}

char clsTableInfo::GetFieldTypeByName(const clsString& field) const {
    return GetFieldTypeByColumn(GetFieldColumn(field));
}

bool clsTableInfo::IsArray(int column) const {
    const char letter = GetFieldTypeByColumn(column);
    // The zero check matters because strchr also matches the string's terminating NUL.
    return letter != 0 && std::strchr(kArrayLetters, letter);
}

clsString clsTableInfo::LetterFault(const clsString& column, char letter) {
    if (IsTypeLetter(letter)) return clsString();
    clsString listed;
    for (const char* p = kTypeLetters; *p != 0; ++p) listed.Append(clsString(*p), " ");
    const unsigned char code = static_cast<unsigned char>(letter);
    // A printable letter is shown quoted and anything else by its decimal code, so a tab reads "of
    // code 9".
    const clsString shown = code > ' ' && code < 0x7F ? "'" + clsString(letter) + "'"
                                                      : "of code " + clsString(int{code}, 0);
    return column + ": no column type letter " + shown + " (the letters: " + listed + ")";
}

clsString clsTableInfo::LetterFault() const {
    // Only the first bad letter is reported; an empty string means every letter is valid.
    for (int column = 0; column < fieldTypes.Length(); ++column)
        if (!IsTypeLetter(fieldTypes[column]))
            return LetterFault(GetFieldName(column), fieldTypes[column]);
    return clsString();
}

int clsTableInfo::AddField(const clsString& field, char type, bool temporary) {
    // A duplicate name or an invalid letter returns -1 and changes nothing.
    if (fieldNames.Search(field) >= 0 || !IsTypeLetter(type)) return -1;
    fieldNames.AddString(field, field, false, false);
    ++namesVersion_;
    fieldTypes.AddChar(type);
    if (temporary) tempFieldNames.AddString(field, field, false, false);
    // A width goes in with each column so colWidths stays one per column.
    colWidths.cAdd(kDefaultWidth, 1);
    return fieldNames.Count() - 1;
}

bool clsTableInfo::RenameField(const clsString& oldName, const clsString& newName) {
    const int column = fieldNames.Search(oldName);
    // Renaming to the current name fails as well, because the search for newName finds the column
    // itself.
    if (column < 0 || fieldNames.Search(newName) >= 0) return false;
    // A copy is taken because oldName may refer to the stored entry that the next line overwrites.
    const clsString old(oldName);  // oldName may be the entry renamed here
    fieldNames.SetString(column, newName);
    fieldNames.SetKeys();
    ++namesVersion_;
    orderBy = EditItems(orderBy, old, &newName);
    keyFields = EditItems(keyFields, old, &newName);
    MoveKey(formulas, old, newName);
    MoveKey(linkedFields, old, newName);
    // The new name is listed as temporary only if the old one was.
    if (tempFieldNames.RemoveStrings(old, true) > 0)
        tempFieldNames.AddString(newName, newName, false, false);
    return true;
}

void clsTableInfo::RemoveField(const clsString& field) {
    const int column = fieldNames.Search(field);
    if (column < 0) return;
    // A copy is taken because field may refer to the entry removed next.
    const clsString removed(field);  // field may be the entry removed here
    fieldNames.Remove(column, true, false, false);
    ++namesVersion_;
    fieldTypes.Remove(column, 1);
    colWidths.Remove(column, true);
    orderBy = EditItems(orderBy, removed, nullptr);
    keyFields = EditItems(keyFields, removed, nullptr);
    RemoveKey(formulas, removed);
    RemoveKey(linkedFields, removed);
    // With the autoincrement at column 3, removing column 1 moves it to 2; removing column 3
    // itself turns it off.
    if (column == autoIncIndex) {
        autoIncIndex = -1;
        autoIncValue = -1;
    } else if (column < autoIncIndex) {
        --autoIncIndex;
    }
    tempFieldNames.RemoveStrings(removed, true);
}

int clsTableInfo::ExchangeFields(int a, int b) {
    const int n = GetFieldsCount();
    // Out-of-range indices return 0, while a == b returns 1 and changes nothing.
    if (a < 0 || b < 0 || a >= n || b >= n) return 0;
    std::swap(fieldTypes.Buffer()[a], fieldTypes.Buffer()[b]);
    if (a < colWidths.Count() && b < colWidths.Count())
        std::swap(colWidths.Items()[a], colWidths.Items()[b]);
    if (a != b) {
        const int low = std::min(a, b);
        const int high = std::max(a, b);
        // For a=1, b=3, [A,B,C,D] becomes [A,D,B,C] and then [A,D,C,B]: the two names trade
        // places.
        fieldNames.Move(high, low);
        fieldNames.Move(low + 1, high);
        ++namesVersion_;
    }
    if (autoIncIndex == a)
        autoIncIndex = b;
    else if (autoIncIndex == b)
        autoIncIndex = a;
    return 1;
}

int clsTableInfo::MoveField(int from, int to) {
    const int n = GetFieldsCount();
    // Unlike ExchangeFields, moving a column onto itself returns 0.
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return 0;
    fieldNames.Move(from, to);
    ++namesVersion_;
    fieldTypes.MoveChar(from, to);
    if (from < colWidths.Count() && to < colWidths.Count()) {
        int** widths = colWidths.Items();
        // Moving 1 to 3 turns widths [w0,w1,w2,w3] into [w0,w2,w3,w1], matching the names' move.
        if (from < to)
            std::rotate(widths + from, widths + from + 1, widths + to + 1);
        else
            std::rotate(widths + to, widths + from, widths + from + 1);
    }
    // After moving 1 to 3, an autoincrement at 2 shifts down to 1; one at 1 follows the moved
    // column to 3.
    if (autoIncIndex == from)
        autoIncIndex = to;
    else if (from < to && autoIncIndex > from && autoIncIndex <= to)
        --autoIncIndex;
    else if (from > to && autoIncIndex >= to && autoIncIndex < from)
        ++autoIncIndex;
    return 1;
}

void clsTableInfo::AddPrefix(const clsString& prefix) {
    Prefix(fieldNames, prefix);
    ++namesVersion_;
    Prefix(tempFieldNames, prefix);
    // With prefix "T.", keys "A,B" become "T.A,T.B" and order "A DESC,B" becomes "T.A DESC,T.B";
    // formulas and linked fields keep their keys.
    const clsString separator = "," + prefix;
    if (!keyFields.IsEmpty()) keyFields = prefix + keyFields.Replace(",", separator);
    if (!orderBy.IsEmpty()) orderBy = prefix + orderBy.Replace(",", separator);
}

// ---------------------------------------------------------------- widths

int clsTableInfo::GetColWidth(int column) const {
    const int* width = column < GetFieldsCount() ? colWidths.GetItem(column) : nullptr;
    // A missing width, or one below 1, reads as kDefaultWidth.
    return width && *width >= 1 ? *width : kDefaultWidth;
}

int clsTableInfo::SetColWidth(int column, int width) {
    // Only an existing column stores the width, but the width is returned either way.
    if (int* stored = column < GetFieldsCount() ? colWidths.GetItem(column) : nullptr)
        *stored = width;
    return width;
}

// ---------------------------------------------------------------- text forms

clsString clsTableInfo::GetFieldNames() const {
    return fieldNames.GetText(",", true, false, 0, -1);
}

void clsTableInfo::SetFieldNames(const clsString& text) {
    // Each name is its own key, which Search relies on.
    SetList(fieldNames, text, ',', clsStrings::ssValueAsKey);
    ++namesVersion_;
}

clsString clsTableInfo::GetTempFieldNames() const {
    return tempFieldNames.GetText(",", true, false, 0, -1);
}

void clsTableInfo::SetTempFieldNames(const clsString& text) {
    // Temporary names do not bump namesVersion_.
    SetList(tempFieldNames, text, ',', clsStrings::ssValueAsKey);
}

clsString clsTableInfo::GetLinkedFields() const {
    return linkedFields.GetText(",", true, true, 0, -1);
}

void clsTableInfo::SetLinkedFields(const clsString& text) {
    SetList(linkedFields, text, ',', clsStrings::ssKeyEqualsValue);
}

clsString clsTableInfo::GetFormulas() const {
    return formulas.GetText("\r", true, true, 0, -1);
}

void clsTableInfo::SetFormulas(const clsString& text) {
    SetList(formulas, text, '\r', clsStrings::ssKeyEqualsValue);
}

clsString clsTableInfo::GetColWidths() const {
    return colWidths.GetText(",", 0, 0, -1);
}

bool clsTableInfo::SetColWidths(const clsString& text) {
    dorvbase::clsCInts items;
    // The count must match the stored widths; otherwise none of them change.
    if (items.SetText(text, ',', false) != colWidths.Count()) return false;
    for (int i = 0; i < items.Count(); ++i) *colWidths.GetItem(i) = *items.GetItem(i);
    return true;
}

}  // namespace tavrile
