// clsTableInfo.h
// The definition of one table: its name, columns (names, type letters, widths, temporary
// columns, linked fields, formulas), sort order, key fields, autoincrement column, folder and
// the settings of a linked ODBC database. Every row set embeds one; callers also build
// free-standing ones to describe a table before it exists. The row set reads and writes the
// plain fields directly.
//
// Text forms (single texts with one-character separators):
//   1 field names    the names in column order joined by ","; read by splitting at every ","
//                    (no trimming, no quotes), each part the key and text of its entry
//   2 type letters   one letter per column, no separator (clsField.h)
//   3 linked fields  Field=definition items joined by ","; read by splitting at every ",",
//                    the key before the first "=". A definition is a lookup
//                    Table.KeyField:DescField or a value list |'value':'text'|'value':'text'
//   4 formulas       Field=formula items joined by CR
//   5 widths         the stored widths as decimal integers joined by ","
//   6 keys, order    comma-separated names; an order item may end in a blank and "desc"
//   7 inline columns (Set only) an item of the field names may read Name(X) or
//                    Name(X=definition): X is the type letter, or "+" for the autoincrement
//                    column (letter "L", counter 0); a definition adds the linked field
//                    Name=definition. Quotes protect "(" and ")" inside the declaration.
//
//   tavrile::clsTableInfo info("Items", "Id(+),Code(L=|'0':'no'|'1':'yes'),Name(T)", "Id",
//                              "Name desc", "");
//   info.GetFieldColumn("CODE");  // 1
#pragma once

#include <cstdint>

#include "dorvbase/collections/clsC.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace tavrile {

class clsRowSet;

class clsTableInfo {
public:
    static constexpr int kDefaultWidth = 80;  // the width of a column without one of 1 or more

    // Construction and assignment
    // The empty definition: no columns, no autoincrement column (-1), everything else 0 or
    // empty.
    explicit clsTableInfo(clsRowSet* owner = nullptr);
    // Set with the same arguments.
    clsTableInfo(clsRowSet* owner, const char* name, const char* fields, const char* types,
                 const char* keyFields, const char* orderBy,
                 const dorvbase::clsString& filterFormula, bool filterEnabled, const int* widths,
                 int folderId, int autoIncIndex, int autoIncValue, bool deleteRowsAtOnce,
                 const char* unused, const dorvbase::clsString& odbcDatabase, bool odbcPassThrough,
                 const char* tempFields, const char* linkedFields, const char* externalName,
                 const char* formulas);
    // A definition whose columns all declare their type inline (text form 7): Set without
    // owner or type letters, folder 2, no autoincrement column (counter -1), no widths.
    clsTableInfo(const dorvbase::clsString& name, const dorvbase::clsString& fields,
                 const dorvbase::clsString& keyFields, const dorvbase::clsString& orderBy,
                 const dorvbase::clsString& linkedFields);
    // Copies every field, the owner too. Throw "not enough memory" when the widths cannot be
    // copied.
    clsTableInfo(const clsTableInfo& other);
    clsTableInfo& operator=(const clsTableInfo& other);

    void Clear();  // the empty definition without owner

    // Raised by every change of fieldNames (an assignment included, which does not copy it),
    // so that a lookup cached under one value still answers for the same names.
    std::uint64_t NamesVersion() const { return namesVersion_; }

    // Fills the whole definition. The C texts may be null (empty); widths, when not null,
    // holds one width per column; unused has no effect. The columns come from the field names
    // (form 1, with the inline declarations of form 7), their letters from types followed by
    // the inline letters. When the letters do not match the columns one to one, the result is
    // the empty definition without owner.
    void Set(clsRowSet* owner, const char* name, const char* fields, const char* types,
             const char* keyFields, const char* orderBy, const dorvbase::clsString& filterFormula,
             bool filterEnabled, const int* widths, int folderId, int autoIncIndex,
             int autoIncValue, bool deleteRowsAtOnce, const char* unused,
             const dorvbase::clsString& odbcDatabase, bool odbcPassThrough, const char* tempFields,
             const char* linkedFields, const char* externalName, const char* formulas);

    // Columns
    int GetFieldsCount() const { return fieldNames.Count(); }
    dorvbase::clsString GetFieldName(int column) const;  // "" out of range
    // The formula listed under column's name, read in place; "" when none is.
    const dorvbase::clsString& GetFormula(int column) const;
    // The column of name, letter case ignored; -1 when absent. A name that begins with "@"
    // and names no column stands for "NuovoValore" when its second character is "1" and such
    // a column exists, else for "Valore".
    int GetFieldColumn(const dorvbase::clsString& name) const;
    char GetFieldTypeByColumn(int column) const;                     // 0 out of range
    char GetFieldTypeByName(const dorvbase::clsString& name) const;  // 0 when absent
    bool IsArray(int column) const;  // a lower-case array letter b c d f h i l s t u

    // Column type letters (CellLetters.h): every call that defines columns refuses a letter
    // that is none, told by LetterFault. Column name + ": no column type letter 'M' (the
    // letters: = B C D F H I L S T U b c d f h i l s t u)"; empty for a type letter.
    static dorvbase::clsString LetterFault(const dorvbase::clsString& column, char letter);
    // The LetterFault of the first column whose letter is no type letter; empty when there is
    // none.
    dorvbase::clsString LetterFault() const;

    // Column operations
    // Appends a column with a width of 80, listed among the temporary ones with temporary;
    // its index, or -1 when a column of that name exists or the letter is no type letter.
    int AddField(const dorvbase::clsString& name, char type, bool temporary);
    // False unless oldName is a column and no column is named newName. Items of the order and
    // the key fields that name the column (the text before their first blank, case ignored)
    // take the new name and keep the rest (" desc"); so do its formula, its linked field and
    // its temporary name.
    bool RenameField(const dorvbase::clsString& oldName, const dorvbase::clsString& newName);
    // Removes the column with all that names it: its letter and width, its formula, its linked
    // field, its order and key items and its temporary name; the autoincrement column follows
    // (none when it is the one removed). Nothing when the column does not exist.
    void RemoveField(const dorvbase::clsString& name);
    // Swaps two columns (names, letters, widths; the autoincrement column follows). 1, or 0
    // with nothing changed unless both are columns.
    int ExchangeFields(int a, int b);
    // Moves a column to position to, the ones between shifting towards from; the
    // autoincrement column follows. 1, or 0 with nothing changed unless both are columns and
    // differ.
    int MoveField(int from, int to);
    // Every field and temporary name, key field and order item becomes prefix + name.
    void AddPrefix(const dorvbase::clsString& prefix);

    // Widths
    // 80 for a column out of range, without an entry or with a width below 1.
    int GetColWidth(int column) const;
    // Stores the width when the column has an entry; returns width in every case.
    int SetColWidth(int column, int width);

    // Text forms
    dorvbase::clsString GetFieldNames() const;  // 1
    void SetFieldNames(const dorvbase::clsString& text);
    dorvbase::clsString GetTempFieldNames() const;  // 1
    void SetTempFieldNames(const dorvbase::clsString& text);
    dorvbase::clsString GetLinkedFields() const;  // 3
    void SetLinkedFields(const dorvbase::clsString& text);
    dorvbase::clsString GetFormulas() const;  // 4
    void SetFormulas(const dorvbase::clsString& text);
    dorvbase::clsString GetColWidths() const;  // 5, widths below 1 as stored
    // False, changing nothing, unless text has one item per width entry; an item that is no
    // number stores 0.
    bool SetColWidths(const dorvbase::clsString& text);

    // The definition's fields. Invariant: one type letter per field name.
    clsRowSet* owner = nullptr;           // the row set embedding it; null when free-standing
    int rowCount = 0;                     // the row set's slot count as its loaders keep it
    int folderId = 0;                     // the folder the table lies in
    int autoIncValue = 0;                 // the last autoincrement value handed out
    int autoIncIndex = -1;                // the autoincrement column, -1 for none
    int damaged = 0;                      // nonzero: the stored table was found damaged
    dorvbase::clsString name;             // table name
    dorvbase::clsString filterFormula;    // joined in front of the where clause of selects
    bool filterEnabled = false;           // switches filterFormula on
    bool deleteRowsAtOnce = false;        // deleting destroys the row, else only marks it
    dorvbase::clsString odbcDatabase;     // a linked database the rows come from
    bool odbcPassThrough = false;         // the row set's own statement goes there unchanged
    dorvbase::clsStrings linkedFields;    // key: field, text: lookup or value list
    dorvbase::clsStrings formulas;        // key: field, text: formula
    dorvbase::clsStrings fieldNames;      // one entry per column, key and text the name
    dorvbase::clsStrings tempFieldNames;  // columns added as temporary, never stored
    dorvbase::clsString fieldTypes;       // one type letter per column
    dorvbase::clsString orderBy;          // form 6
    dorvbase::clsCInts colWidths;         // one width per column (or none at all)
    dorvbase::clsString keyFields;        // form 6
    dorvbase::clsString externalName;     // the table's name in its linked database

private:
    std::uint64_t namesVersion_ = 0;  // see NamesVersion
};

}  // namespace tavrile
