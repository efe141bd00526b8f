// clsRowData.cpp
// The data row: its cells, the cell factory, typed writes and the structural operations.
// The record forms are in clsRowDataRecords.cpp.
#include "tavrile/fields/clsRowData.h"

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "tavrile/archive/clsArchivio.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsRowLayouts.h"
#include "tavrile/fields/clsRowLetters.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

using dorvbase::clsString;

namespace {

// The bytes of a text cell's text in the row's block: a short text (names, codes) needs no
// heap block; a longer one moves to the heap. A multiple of the block alignment.
constexpr int kTextBytesInBlock = 24;
// Every text cell adds these bytes after its cell, so they must keep the alignment; otherwise the
// cell placed after a text cell in a layout or block would start misaligned.
static_assert(kTextBytesInBlock % clsRowStore::kAlignment == 0);

// The bytes of a scalar letter's cell (a text cell's text included), and that cell made at
// `at`.
std::size_t ScalarCellBytes(char letter) {
    // The cell's size is rounded up to the store alignment, so that the next cell stays aligned. A
    // text cell also gets its kTextBytesInBlock bytes of text. PlaceScalarCell must lay out the
    // same bytes as this count.
    return WithElementType(letter, [](auto type) {
        using T = typename decltype(type)::type;
        const std::size_t cell = clsRowStore::RoundUp(sizeof(clsTField<T>));
        return std::same_as<T, clsString> ? cell + kTextBytesInBlock : cell;
    });
}
// Builds the cell with placement new inside memory the caller owns, so its storage is never freed
// on its own; it is only destroyed (DestroyBlockCell, DestroyBlockCells).
clsField* PlaceScalarCell(char letter, void* at) {
    return WithElementType(letter, [at](auto type) -> clsField* {
        using T = typename decltype(type)::type;
        if constexpr (std::same_as<T, clsString>) {
            // The text starts right after the rounded cell, at the bytes ScalarCellBytes added for
            // it; of its 24 bytes, 22 are given as capacity.
            char* text = static_cast<char*>(at) + clsRowStore::RoundUp(sizeof(clsTField<T>));
            // The buffer's capacity leaves room for the text's NUL and one spare byte.
            return new (at) clsTField<T>(text, kTextBytesInBlock - 2);
        } else {
            return new (at) clsTField<T>;
        }
    });
}

// The bytes of an array letter's cell, its elements apart, and that cell made at `at`.
std::size_t ArrayCellBytes(char letter) {
    // Only the collection object itself; its elements get their bytes elsewhere, through the row
    // store's tail (CopyElementsInPlace, clsRowCellsReader::LoadCell) or the heap.
    return WithElementType(ElementLetter(letter), [](auto type) {
        return clsRowStore::RoundUp(sizeof(clsFieldCollection<typename decltype(type)::type>));
    });
}
clsField* PlaceArrayCell(char letter, void* at) {
    return WithElementType(ElementLetter(letter), [at](auto type) -> clsField* {
        return new (at) clsFieldCollection<typename decltype(type)::type>;
    });
}

// The standard layout of letters (all scalar) added to layouts: the row, then each column's
// cell. Returns its number.
std::uint32_t AddStandardLayout(clsRowLayouts& layouts, const clsString& letters) {
    // Offsets run from the end of the rounded row header. With a header of H bytes, column 0 sits
    // at H, column 1 at H + ScalarCellBytes(letter 0), and so on. The final running total becomes
    // the layout's block size.
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(letters.Length()));
    std::size_t at = clsRowStore::RoundUp(sizeof(clsRowData));
    for (int i = 0; i < letters.Length(); ++i) {
        offsets[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(at);
        at += ScalarCellBytes(letters.c_str()[i]);
    }
    // Offsets and the block size are stored as 32-bit values.
    assert(at <= UINT32_MAX);
    return layouts.Add(letters, std::move(offsets), at);
}

// The cell of a type letter for row (clsField.h).
clsField* NewCell(char letter, clsRow* row, const clsString& formula) {
    // Only '=' makes a formula cell, which is bound to this row and its formula. Every other
    // letter gets a plain cell with no reference to the row.
    if (letter == '=') return new clsTFormulaField<clsString>(row, formula);
    return NewPlainCell(letter);
}

}  // namespace

// The layout number lies in the tail padding of the cell collection: it costs no bytes.
static_assert(sizeof(clsRowData) == sizeof(clsRow) + sizeof(dorvbase::clsPCollection<clsField>));

// createCells without an owner makes no cells. Flags are then set to kModified alone, overwriting
// whatever CreateFields' SetModified left.
clsRowData::clsRowData(clsRowSet* owner, bool createCells) : clsRow(owner) {
    if (createCells && owner) CreateFields(owner->TableInfo());
    flags_ = kModified;
    assert(CellsMatchLetters());
}

// Cells placed in the row's block are destroyed in place, because their memory belongs to the
// block and not the heap.
clsRowData::~clsRowData() {
    DestroyBlockCells();
}

// Three paths. A known layout for these letters is reused. If every column is scalar, a new
// standard layout is added. Otherwise a block with a cell pointer array is built. A layout number
// of 0 means there is none.
clsRowData* clsRowData::NewInStore(clsRowSet* owner) {
    assert(owner);
    const clsTableInfo& info = owner->TableInfo();
    const int n = info.fieldTypes.Length();
    const char* letters = info.fieldTypes.c_str();
    // 1. All columns scalar: a row of the row set's standard layout.
    std::uint32_t layout = owner->rowLayouts_.Last(info.fieldTypes);
    if (layout == 0 && std::all_of(letters, letters + n, IsScalarLetter))
        layout = AddStandardLayout(owner->rowLayouts_, info.fieldTypes);
    if (layout != 0) return NewInLayout(owner, layout, letters);
    // 2. Else the block: the row, its cell array, its scalar and array cells.
    const std::size_t head = clsRowStore::RoundUp(sizeof(clsRowData));
    // Block size is the header, one cell pointer per column, and the scalar and array cells. Any
    // other letter (a formula) takes no block bytes, because AddField puts it on the heap.
    std::size_t bytes = head + sizeof(clsField*) * static_cast<std::size_t>(n);
    for (int i = 0; i < n; ++i) {
        if (IsScalarLetter(letters[i])) bytes += ScalarCellBytes(letters[i]);
        if (IsArrayLetter(letters[i])) bytes += ArrayCellBytes(letters[i]);
    }
    assert(bytes <= UINT32_MAX);
    // The row is built with createCells false, so the constructor makes no cells. storeBytes_
    // records the block, which lets operator delete return it to the store and lets InBlock tell
    // block cells from heap cells.
    clsRowData* const row = owner->rowStore_.Construct<clsRowData>(bytes, owner, false);
    row->storeBytes_ = static_cast<std::uint32_t>(bytes);
    // 3. The cells as CreateFields makes them; formula cells on the heap.
    try {
        char* at = reinterpret_cast<char*>(row) + head;
        // The cell pointer array lives in the block right after the row header.
        if (n > 0) row->cells_.UseArray(reinterpret_cast<clsField**>(at), n);
        at += sizeof(clsField*) * static_cast<std::size_t>(n);
        for (int i = 0; i < n; ++i) {
            const char letter = letters[i];
            if (IsScalarLetter(letter)) {
                row->cells_.Add(PlaceScalarCell(letter, at), -1);
                at += ScalarCellBytes(letter);
            } else if (IsArrayLetter(letter)) {
                row->cells_.Add(PlaceArrayCell(letter, at), -1);
                at += ArrayCellBytes(letter);
            } else {
                // Allowed here: the new row is not yet held, so MayReshape lets AddField through.
                row->AddField(letter, letter == '=' ? info.GetFormula(i) : clsString::sEmpty);
            }
        }
    } catch (...) {
        // The destructor destroys the block cells added so far, and the destroying delete returns
        // the block to the store.
        delete row;
        throw;
    }
    // Resets every flag to kModified alone, as for a row built by the constructor.
    row->flags_ = kModified;
    assert(row->CellsMatchLetters());
    return row;
}

// Places each cell at its layout offset and leaves cells_ empty; Cell and CellCount read through
// the layout. letters must be the letters this layout was made for.
clsRowData* clsRowData::NewInLayout(clsRowSet* owner, std::uint32_t layout, const char* letters) {
    const clsRowLayouts& layouts = owner->rowLayouts_;
    const std::size_t bytes = layouts.Bytes(layout);
    clsRowData* const row = owner->rowStore_.Construct<clsRowData>(bytes, owner, false);
    row->storeBytes_ = static_cast<std::uint32_t>(bytes);
    // Scalar cells cannot throw on construction: the row is whole at once.
    char* const base = reinterpret_cast<char*>(row);
    for (int i = 0; i < layouts.Count(layout); ++i)
        PlaceScalarCell(letters[i], base + layouts.Offset(layout, i));
    // layout_ is set only after every cell is placed, so that Cell and CellCount read through the
    // layout only once it is complete.
    row->layout_ = layout;
    row->flags_ = kModified;
    assert(row->CellsMatchLetters());
    return row;
}

// Compares only the first min(cells, letters) columns; null cells pass, and a row without an owner
// always passes.
bool clsRowData::CellsMatchLetters() const {
    if (!owner_) return true;
    const clsString& letters = owner_->TableInfo().fieldTypes;
    const int n = std::min(CellCount(), letters.Length());
    for (int column = 0; column < n; ++column) {
        const clsField* cell = Cell(column);
        if (cell && !IsCellOf(*cell, letters.c_str()[column])) return false;
    }
    return true;
}

// A held row always has an owner, so owner_ is not null where it is read; the owner's
// changingColumns_ lets its own column changes through.
bool clsRowData::MayReshape() const {
    return !IsHeld() || owner_->changingColumns_;
}

// In a layout row the cell sits at a fixed offset from the row itself; a column out of the
// layout's range gives null.
clsField* clsRowData::Cell(int column) const {
    if (layout_ == 0) return cells_.GetItem(column);
    const clsRowLayouts& layouts = owner_->rowLayouts_;
    if (column < 0 || column >= layouts.Count(layout_)) return nullptr;
    const char* base = reinterpret_cast<const char*>(this);
    return reinterpret_cast<clsField*>(const_cast<char*>(base) + layouts.Offset(layout_, column));
}

int clsRowData::CellCount() const {
    return layout_ == 0 ? cells_.Count() : owner_->rowLayouts_.Count(layout_);
}

// Turns a layout row into one with a pointer array, so that cells can be replaced, added or moved;
// the cells stay where they are in the block. Example: a 3-column layout row gets 3 pointers to
// its offsets and layout_ 0. If the resize fails it returns false and the row keeps its layout.
bool clsRowData::UseCellArray() {
    if (layout_ == 0) return true;
    const int n = CellCount();
    if (n > 0 && !cells_.Resize(n)) return false;
    for (int column = 0; column < n; ++column) cells_.Add(Cell(column), -1);
    layout_ = 0;
    return true;
}

// The lower bound is strict because the row header itself starts the block; a heap row
// (storeBytes_ 0) has no block cells.
bool clsRowData::InBlock(const clsField* cell) const {
    const auto at = reinterpret_cast<std::uintptr_t>(cell);
    const auto start = reinterpret_cast<std::uintptr_t>(this);
    return storeBytes_ != 0 && at > start && at < start + storeBytes_;
}

// Runs the destructor but frees no memory, then nulls the slot so that the cell's block memory is
// not treated as a heap cell later; heap cells are left alone.
void clsRowData::DestroyBlockCell(int column) {
    clsField* cell = cells_.GetItem(column);
    if (!cell || !InBlock(cell)) return;
    cell->~clsField();
    cells_.Items()[column] = nullptr;
}

// A layout row destroys every cell and falls back to the empty pointer array; a heap row has
// nothing in a block.
void clsRowData::DestroyBlockCells() {
    if (layout_ != 0) {
        for (int column = 0; column < CellCount(); ++column) Cell(column)->~clsField();
        layout_ = 0;
        return;
    }
    if (storeBytes_ == 0) return;
    for (int column = 0; column < cells_.Count(); ++column) DestroyBlockCell(column);
}

clsField* clsRowData::GetFieldByName(const clsString&) const {
    throw "clsRowData: Error in GetField";
}

// The modified mark comes first and counts in the owner's changes; block cells are destroyed and
// their slots nulled before the collection is cleared.
void clsRowData::Clear() {
    SetModified();
    DestroyBlockCells();
    cells_.Clear(true, false);
}

// Succeeds only for the same array letter into an empty array cell of an owned row; the elements
// then take bytes from this row's block through a tail. False makes CopyCell fall back to
// CopyCellValue.
bool clsRowData::CopyElementsInPlace(const clsField& from, char fromLetter, clsField& cell,
                                     char letter) {
    if (!owner_ || fromLetter != letter || !IsArrayLetter(letter) || cell.GetCount() != 0)
        return false;
    clsRowStore::Tail tail(owner_->rowStore_, this, storeBytes_);
    WithElementType(ElementLetter(letter), [&](auto type) {
        using Array = clsFieldCollection<typename decltype(type)::type>;
        static_cast<Array&>(cell).CopyElements(static_cast<const Array&>(from), tail);
    });
    return true;
}

// A deleted source copies only the deleted state, not its values; source column j goes to column
// startColumn + j, and columns past this row's end are skipped, because GetFieldByColumn gives
// null there.
bool clsRowData::CopyFrom(const clsRow* source, int startColumn, bool copyId) {
    if (!source) return false;
    assert(CellsMatchLetters());  // the copies below read the cells by these letters
    SetModified();
    // The values, or the deleted state alone. Each cell takes the value by its own column's
    // letter and the source's, so that it stays of its class.
    if (source->GetDeleted()) {
        SetDeleted();
    } else {
        for (int j = 0; j < source->GetFieldsCount(); ++j)
            CopyCell(source->GetFieldByColumn(j), clsRowLetters::Letter(*source, j),
                     startColumn + j);
    }
    assert(CellsMatchLetters());
    // The id as it is; the archive's counter stays.
    if (copyId) idObj_ = source->GetIdObj();
    return true;
}

// A missing source cell empties the target cell from empty text. The target's letter comes from
// the owner's table, else from the cell's own class.
void clsRowData::CopyCell(const clsField* from, char fromLetter, int column) {
    clsField* cell = GetFieldByColumn(column);
    if (!cell) return;
    if (!from) {
        cell->SetValueFromText(clsString(), 0);
        return;
    }
    const clsString* letters = owner_ ? &owner_->TableInfo().fieldTypes : nullptr;
    char letter = letters && column < letters->Length() ? letters->c_str()[column] : 0;
    if (!letter) letter = LetterOf(*cell);
    if (!fromLetter) fromLetter = LetterOf(*from);
    if (CopyElementsInPlace(*from, fromLetter, *cell, letter)) return;
    // A null result leaves the cell as CopyCellValue left it; a new cell replaces the old one.
    std::unique_ptr<clsField> copy(CopyCellValue(*from, fromLetter, *cell, letter));
    if (!copy) return;
    // A layout row has no slot to replace, so it first gets a pointer array. The copy is held in a
    // unique_ptr, which frees it if bad_alloc is thrown.
    if (!UseCellArray()) throw std::bad_alloc();
    // The old cell, if it lies in the block, is destroyed in place before its slot takes the copy.
    DestroyBlockCell(column);
    cells_.SetItem(column, copy.release(), false);
}

int clsRowData::AddUpdateField(clsArchivio* archive, clsRowSet*, const clsString&, char type,
                               const clsString& formula, bool add, bool flag, int column) {
    // Adding is refused on a held row unless the row set is changing its columns; updating an
    // existing cell is never refused here.
    if (add && !MayReshape()) return -1;
    // A new formula cell keeps the formula, so that it shows its value as later rows do.
    clsField* cell =
        add ? AddField(type, type == '=' ? formula : clsString()) : GetFieldByColumn(column);
    if (!cell) return -1;
    clsString text;
    clsOperando value;  // the empty text when the formula fails
    clsUser* user = archive ? archive->GetCurrentUser() : nullptr;
    // The formula is evaluated only when flag is false, the formula is non-empty and the archive
    // has a current user. Otherwise text stays empty, so an update with flag true clears the cell
    // from empty text.
    const bool computed = !flag && !formula.IsEmpty() && user;
    if (computed) user->Risolvi(formula, text, false, false, &value);
    SetModified();
    // A new cell that no formula fills stays as a new row's: an array cell without elements.
    if (computed)
        SetFormulaValueByColumn(column, clsRowLetters::Letter(*this, column), value, 0);
    else if (!add)
        cell->SetValueFromText(text, 0);
    assert(CellsMatchLetters());
    return column;
}

// ---------------------------------------------------------------- typed writes

clsField* clsRowData::CellToWrite(int column) {
    // A missing cell leaves the row unmarked; otherwise it is marked before the write.
    clsField* cell = GetFieldByColumn(column);
    if (cell) SetModified();
    return cell;
}

void clsRowData::SetTextFieldByColumn(int column, const clsString& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromText(value, idx);
}

void clsRowData::SetIntFieldByColumn(int column, int value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromInt(value, idx);
}

void clsRowData::SetCharFieldByColumn(int column, char value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromChar(value, idx);
}

void clsRowData::SetBoolFieldByColumn(int column, bool value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromBool(value, idx);
}

void clsRowData::SetU64FieldByColumn(int column, std::uint64_t value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromU64(value, idx);
}

void clsRowData::SetDoubleFieldByColumn(int column, double value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromDouble(value, idx);
}

void clsRowData::SetCurrFieldByColumn(int column, const dorvbase::clsCurrency& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromCurrency(value, idx);
}

void clsRowData::SetDateFieldByColumn(int column, const dorvbase::clsDateTime& value, int idx) {
    if (clsField* cell = CellToWrite(column)) cell->SetValueFromDateTime(value, idx);
}

// ---------------------------------------------------------------- structure

int clsRowData::AddField(clsField* cell) {
    // On -1 the row has not taken the cell.
    if (!MayReshape()) return -1;
    SetModified();
    if (!UseCellArray()) return -1;
    return cells_.Add(cell, -1);
}

clsField* clsRowData::AddField(char letter, const clsString& formula) {
    if (!MayReshape()) return nullptr;
    SetModified();
    if (!UseCellArray()) return nullptr;
    // HandOver takes the unique_ptr; a negative index is reported as a null cell.
    const int index =
        dorvbase::HandOver(cells_, std::unique_ptr<clsField>(NewCell(letter, this, formula)), -1);
    return index < 0 ? nullptr : cells_.GetItem(index);
}

bool clsRowData::RemoveField(int column) {
    // DropCell itself skips the held check, so MatchLetters can drop cells during a column change.
    return MayReshape() && DropCell(column);
}

bool clsRowData::DropCell(int column) {
    SetModified();
    if (!UseCellArray()) return false;
    DestroyBlockCell(column);
    return cells_.Remove(column, true);
}

bool clsRowData::ExchangeFields(int a, int b) {
    if (!MayReshape()) return false;
    // The row is marked modified even when the indices are out of range and the call returns
    // false.
    SetModified();
    if (!UseCellArray()) return false;
    const int n = cells_.Count();
    if (a < 0 || b < 0 || a >= n || b >= n) return false;
    std::swap(cells_.Items()[a], cells_.Items()[b]);
    return true;
}

bool clsRowData::MoveField(int from, int to) {
    if (!MayReshape()) return false;
    SetModified();
    if (!UseCellArray()) return false;
    const int n = cells_.Count();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
    clsField** cells = cells_.Items();
    // Example with cells a b c d: moving 1 to 3 gives a c d b; moving 3 to 1 gives a d b c.
    if (from < to)
        std::rotate(cells + from, cells + from + 1, cells + to + 1);
    else
        std::rotate(cells + to, cells + from, cells + from + 1);
    return true;
}

int clsRowData::CreateFields(const clsTableInfo& info) {
    // 1. Refused on a held row; else modified, no cells.
    if (!MayReshape()) return -1;
    SetModified();
    DestroyBlockCells();
    cells_.Clear(true, false);
    // 2. No letters: no cells; else room for all of them at once.
    const int n = info.fieldTypes.Length();
    if (n == 0) return 0;
    // Room is reserved up front; each AddField below still passes MayReshape, because step 1
    // already checked it.
    cells_.Resize(n);
    // 3. One cell per letter.
    for (int i = 0; i < n; ++i) {
        const char letter = info.fieldTypes.c_str()[i];
        AddField(letter, letter == '=' ? info.GetFormula(i) : clsString::sEmpty);
    }
    return cells_.Count();
}

// Fixes up the cells for the owner's current letters. Each missing or wrong-class cell is replaced
// by a fresh one: a listed column takes its text from shown at the same position, and another
// column converts its old value where CopyCellValue can. Extra cells past the letters are dropped
// without the held check.
void clsRowData::MatchLetters(std::span<const int> columns, const std::string_view* shown) {
    if (!owner_) return;
    const clsTableInfo& info = owner_->TableInfo();
    const int n = info.fieldTypes.Length();
    for (int column = 0; column < n; ++column) {
        const char letter = info.fieldTypes.c_str()[column];
        clsField* cell = Cell(column);
        if (cell && IsCellOf(*cell, letter)) continue;
        std::unique_ptr<clsField> fresh(NewCell(letter, this, info.GetFormula(column)));
        // A listed column's cell gives its text as CopyCellValue gives a text cell's value.
        const auto listed = std::find(columns.begin(), columns.end(), column);
        if (cell && listed != columns.end()) {
            const std::string_view text = shown[listed - columns.begin()];
            fresh->SetValueFromText(clsString(text.data(), static_cast<int>(text.size())), 0);
        } else if (cell) {
            if (clsField* copy = CopyCellValue(*cell, LetterOf(*cell), *fresh, letter))
                fresh.reset(copy);
        }
        if (!UseCellArray()) throw std::bad_alloc();
        // Existing columns are replaced in place and new ones appended; a failed append throws,
        // and fresh frees the cell.
        if (column < cells_.Count()) {
            DestroyBlockCell(column);
            cells_.SetItem(column, fresh.release(), false);
        } else if (dorvbase::HandOver(cells_, std::move(fresh), -1) < 0) {
            throw std::bad_alloc();
        }
    }
    while (CellCount() > n) DropCell(CellCount() - 1);
    assert(CellsMatchLetters());
}

// Trims only trailing spaces of element 0 of each text cell, including derived text cells that
// dynamic_cast matches. The row is marked and true returned even when no cell is text.
bool clsRowData::TrimAll() {
    SetModified();
    for (int i = 0; i < CellCount(); ++i) {
        auto* cell = dynamic_cast<clsTField<clsString>*>(Cell(i));
        if (!cell) continue;
        clsString text = cell->GetString(0);
        cell->SetValueFromText(text.RTrim(), 0);
    }
    return true;
}

// ---------------------------------------------------------------- values as a whole

void clsRowData::SetAllFieldValues(const dorvbase::clsCStrings& values,
                                   const dorvbase::clsCInts& skip) {
    // Column i takes entry i, with a null entry giving the empty text; a column listed in skip
    // keeps its value. The row is not marked modified.
    for (int i = 0; i < CellCount(); ++i) {
        clsField* cell = Cell(i);
        if (!cell) continue;
        bool skipped = false;
        for (int k = 0; k < skip.Count() && !skipped; ++k)
            skipped = skip.GetItem(k) && *skip.GetItem(k) == i;
        if (skipped) continue;
        const clsString* value = values.GetItem(i);
        cell->SetValueFromText(value ? *value : clsString::sEmpty, 0);
    }
}

// Appends to out without clearing it; null cells are skipped, so positions in out can differ from
// column numbers.
void clsRowData::GetAllFieldValues(dorvbase::clsCStrings& out) const {
    for (int i = 0; i < CellCount(); ++i)
        if (const clsField* cell = Cell(i)) out.cAdd(cell->GetString(0), 1);
}

// Without an owner the default width is used.
int clsRowData::GetFieldWidth(int column) const {
    return owner_ ? owner_->TableInfo().GetColWidth(column) : clsTableInfo::kDefaultWidth;
}

// The width is stored in the owner's table info, so it applies to every row of that row set.
int clsRowData::SetFieldWidth(int column, int width) {
    return owner_ ? owner_->tableInfo_.SetColWidth(column, width) : 0;
}

// Hashes element 0's text with both ends trimmed; a missing cell gives 0.
std::uint32_t clsRowData::GetHash(int column) const {
    const clsField* cell = GetFieldByColumn(column);
    if (!cell) return 0;
    clsString text = cell->GetString(0);
    return text.Trim().GetHash();
}

}  // namespace tavrile
