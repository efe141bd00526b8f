// clsRowDataRecords.cpp
// The records of a data row: the row record of the archive file and the two legacy memory
// records of older loaders. The row text line is in clsRowDataLines.cpp.
//
// Row record:
//   field     size              content
//   kind      1 byte            'T' live row, 'E' deleted row (only the id follows), 'U' live row
//                               without id (read, never written)
//   id        SmartSaveInt      the object id; 'T' and 'E' only
//   status    1 byte            only when the reader is told so, never written: above 1 deleted
//   cells     variable          each cell's value record in column order, no tags or lengths;
//                               in a row set, one per letter of its columns, as the letter
//                               writes it
//   height    0xB0 + SmartInt   optional: the display height when above 0
//   end       1 byte            0xAA
//
// Fixed legacy record (the "Ottobre2002" form, unscrambled by the table reader): n signed
// 16-bit little-endian end offsets, one per column, counted from the record's start; field 0
// starts at 2n, field i at end offset i - 1.
#include "tavrile/fields/clsRowData.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/clsRowCellsReader.h"
#include "tavrile/fields/clsRowLayouts.h"
#include "tavrile/fields/clsRowStore.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace tavrile {

namespace {

constexpr int kLiveRow = 'T';
constexpr int kDeletedRow = 'E';
constexpr int kRowWithoutId = 'U';
constexpr int kHeightMarker = 0xB0;
constexpr int kRowEnd = 0xAA;

}  // namespace

bool clsRowData::SaveTo(std::uint64_t code, std::FILE* file, bool writeDeleted) const {
    if (!file) return false;
    try {
        // A deleted row: its deletion record or nothing.
        if (GetDeleted()) {
            if (writeDeleted) {
                std::fputc(kDeletedRow, file);
                dorvbase::SmartSaveInt(file, static_cast<int>(idObj_));
            }
            return std::ferror(file) == 0;
        }
        // Kind, id, cells, height and end.
        std::fputc(kLiveRow, file);
        dorvbase::SmartSaveInt(file, static_cast<int>(idObj_));
        if (owner_)
            SaveCellsByLetter(code, file);
        else
            for (int column = 0; column < CellCount(); ++column)
                if (const clsField* cell = Cell(column)) cell->SaveTo(code, file);
        if (height_ > 0) {
            std::fputc(kHeightMarker, file);
            dorvbase::SmartSaveInt(file, height_);
        }
        std::fputc(kRowEnd, file);
        // A failed write leaves the stream's error flag.
        return std::ferror(file) == 0;
    } catch (...) {
        return false;
    }
}

void clsRowData::SaveCellsByLetter(std::uint64_t code, std::FILE* file) const {
    const clsTableInfo& info = owner_->TableInfo();
    const int n = info.fieldTypes.Length();
    const char* letters = info.fieldTypes.c_str();
    // A row of a standard layout of the same letters holds their cells.
    const clsRowLayouts& layouts = owner_->rowLayouts_;
    const bool laidOut = layout_ != 0 && layouts.Count(layout_) == n &&
                         std::memcmp(layouts.Letters(layout_), letters, n) == 0;
    for (int column = 0; column < n; ++column) {
        const clsField* cell = Cell(column);
        const char letter = letters[column];
        if (cell && (laidOut || IsCellOf(*cell, letter))) {
            cell->SaveTo(code, file);
            continue;
        }
        // A cell of another class, or none: the record of a cell of the letter holding its
        // value, so that the loader reads what the letter says.
        std::unique_ptr<clsField> record(
            letter == '=' ? new clsTFormulaField<dorvbase::clsString>(const_cast<clsRowData*>(this),
                                                                      info.GetFormula(column))
                          : NewPlainCell(letter));
        if (cell)
            if (clsField* fresh = CopyCellValue(*cell, LetterOf(*cell), *record, letter))
                record.reset(fresh);
        record->SaveTo(code, file);
    }
}

bool clsRowData::LoadFrom(std::uint64_t code, std::FILE* file, bool statusByte) {
    if (!file) return false;
    SetModified();
    const int kind = dorvbase::platform::ReadStreamByte(file);
    // The kind and the id.
    if (kind == kLiveRow || kind == kDeletedRow) {
        SetIdObj(static_cast<unsigned int>(dorvbase::SmartReadInt(file)));
        if (kind == kDeletedRow) {
            SetDeleted();
            return true;
        }
    } else if (kind != kRowWithoutId) {
        return false;
    }
    // The status byte of older files.
    if (statusByte) {
        const int status = dorvbase::platform::ReadStreamByte(file);
        if (status != EOF && status > 1) SetDeleted();
    }
    // The cells: those of a standard layout by their letters. The long texts and the array
    // elements of the cells in a store's block go into bytes the block grows by while it can.
    if (layout_ != 0) {
        const clsRowLayouts& layouts = owner_->rowLayouts_;
        clsRowStore::Tail tail(owner_->rowStore_, this, storeBytes_);
        clsRowCellsReader::Load(code, file, layouts.Letters(layout_), reinterpret_cast<char*>(this),
                                layouts.Offsets(layout_), layouts.Count(layout_), tail);
    } else if (storeBytes_ != 0) {
        const dorvbase::clsString& letters = owner_->TableInfo().fieldTypes;
        clsRowStore::Tail tail(owner_->rowStore_, this, storeBytes_);
        for (int column = 0; column < CellCount(); ++column)
            if (clsField* cell = Cell(column); cell && InBlock(cell))
                clsRowCellsReader::LoadCell(code, file, letters[std::min(column, letters.Length())],
                                            *cell, tail);
            else if (cell)
                cell->LoadFrom(code, file);
    } else {
        for (int column = 0; column < CellCount(); ++column)
            if (clsField* cell = Cell(column)) cell->LoadFrom(code, file);
    }
    // The height and the end byte.
    int last = dorvbase::platform::ReadStreamByte(file);
    height_ = 0;
    if (last == kHeightMarker) {
        height_ = dorvbase::SmartReadInt(file);
        last = dorvbase::platform::ReadStreamByte(file);
    }
    return last == kRowEnd;
}

bool clsRowData::LoadFrom(std::uint64_t code, const char* data) {
    SetModified();
    height_ = 0;
    for (int column = 0; column < CellCount(); ++column)
        if (clsField* cell = Cell(column)) data += cell->LoadFrom(code, data, 0);
    return true;
}

const char* clsRowData::PosizioneCampo_Ottobre2002(const char* record, int i, int n) const {
    if (i == 0) return record + 2 * n;
    const auto* end = reinterpret_cast<const unsigned char*>(record) + 2 * (i - 1);
    return record + static_cast<std::int16_t>(end[0] | end[1] << 8);
}

bool clsRowData::LoadFrom_Ottobre2002(const char* record) {
    try {
        const int n = CellCount();
        for (int column = 0; column < n; ++column) {
            const char* start = PosizioneCampo_Ottobre2002(record, column, n);
            const char* end = PosizioneCampo_Ottobre2002(record, column + 1, n);
            clsField* cell = Cell(column);
            if (cell && start != end) cell->LoadFrom(0, start, static_cast<int>(end - start));
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace tavrile
