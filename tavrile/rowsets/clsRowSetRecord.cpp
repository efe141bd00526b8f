// clsRowSetRecord.cpp
// The table record of the archive file (format versions 7 to 35): a row set's definition
// and rows, with the reader's damage handling and the recovery scan for the end marker; and
// the legacy record of versions 1 to 6, which is read and never written.
//
// An int is a SmartSaveInt code; a text is SmartSaveInt(length) and the bytes, scrambled with
// clsString::Encode(code) whatever the code (readers of versions up to 26 leave all but the
// formulas as read). A skipped table is the int kSkipMarker alone. A full record:
//   #   field         form       content
//   1   start         int        kStartMarker (87 AD 8D 92 01)
//   2   flags         int        the bits below
//   3   name          text
//   4   field count   int
//   5   row count     int        the row records of field 8
//   6   field names   text       joined by ","
//   7   type letters  text       one per column
//   8   rows          records    row records (clsRowDataRecords.cpp), in slot order
//   9   folder id     int
//   10  order by      text       flag 0x001
//   11  widths        int each   flag 0x002 (always written); above 700 stands for 80
//   12  autoinc       two ints   flag 0x008: column, counter (versions 7 and 8: counter only)
//   --  rights        int + n*2  flag 0x010 (never written): a count and legacy rights records
//   13  key fields    text       flag 0x020
//   14  filter        text       flag 0x040 (versions 14 to 16 hold it whatever the flag)
//   15  ODBC database text       flag 0x080; flag 0x100: pass-through, no payload
//   16  linked fields text       flag 0x200
//   17  external name text       flag 0x400
//   18  formulas      text       flag 0x800
//   19  end           int        kEndMarker (80 FC B7 D6 0B)
// Flag 0x004 (never written) gives every row record a status byte.
//
// Legacy record (versions 1 to 6). A raw int is 4 bytes little-endian; a text as above but
// never scrambled; a raw text a raw int length and the bytes.
//   field          versions  form
//   magic          all       raw int kLegacyMagic
//   flags          5, 6      raw int, not negative
//   name           all       text (4 to 6), raw text (1 to 3)
//   field count    all       raw int
//   row count      all       raw int
//   field names    all       text (4 to 6), raw text (2, 3); version 1: raw int n and n bytes,
//                            NULs for "," and a terminator
//   type letters   all       field-count bytes; up to version 5 I means L and F means S;
//                            version 1 then one byte more
//   rows           4 to 6    row records (status bytes with flag 0x004 from version 5)
//                  1 to 3    raw int length L, a raw int L ^ 0x5651 (2, 3), then the fixed
//                            legacy row record (clsRowDataRecords.cpp), scrambled with a code
//   folder id      all       raw int
//   two raw ints   1 to 3    ignored
//   flags          1 to 4    raw int, not negative
//   order by       flag 0x1  raw text (1 to 3), text (4 to 6)
//   widths         flag 0x2  per column six raw ints, the first the width (1 to 3), or one
//   counter        flag 0x8  raw int, the autoincrement counter when -1 or more
#include "tavrile/rowsets/clsRowSet.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "dorvbase/io/clsFile.h"
#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/archive/clsRights.h"
#include "tavrile/fields/CellLetters.h"

namespace tavrile {

using dorvbase::clsString;
using dorvbase::SmartReadInt;
using dorvbase::SmartSaveInt;

namespace {

// The most slots a table record's row count reserves ahead of its rows.
constexpr int kMaxSlotsAhead = 1 << 24;

// Flag bits
constexpr int kHasOrderBy = 0x001;
constexpr int kHasWidths = 0x002;
constexpr int kStatusBytes = 0x004;
constexpr int kHasAutoInc = 0x008;
constexpr int kHasRights = 0x010;
constexpr int kHasKeyFields = 0x020;
constexpr int kHasFilter = 0x040;
constexpr int kHasOdbcDatabase = 0x080;
constexpr int kPassThrough = 0x100;
constexpr int kHasLinkedFields = 0x200;
constexpr int kHasExternalName = 0x400;
constexpr int kHasFormulas = 0x800;

constexpr int kMaxStoredWidth = 700;         // a wider column is stored and read as 80
constexpr int kLastPlainVersion = 26;        // up to here texts but the formulas are stored plain
constexpr int kLastBlobsRescueVersion = 22;  // up to here ZSYSBLOBS is always recovered
constexpr int kOldDatesBelow = 26;           // below here dates are stored in the old form

// Parts of a record named by GetDamage; a row is named by its slot.
constexpr const char* kStartPart = "its start";
constexpr const char* kRowPart = "row";

// The type letters as the reader takes them: a letter outside the table makes a text cell, so
// it is written as "T".
clsString StoredLetters(const clsString& letters) {
    clsString stored(letters);
    for (int i = 0; i < stored.Length(); ++i)
        if (!IsTypeLetter(stored[i])) stored.Buffer()[i] = 'T';
    return stored;
}

// No reader takes a text above clsString::kMaxStoredLength bytes: it is not written.
void WriteText(std::FILE* file, std::uint64_t code, const clsString& text) {
    if (!text.FitsStoredLength()) throw "clsString: length overflow!";
    clsString scrambled(text);
    scrambled.Encode(code);
    scrambled.SaveToFile(file, true);
}

// Gives this thread's bOld_clsDate the date form of a record's version while a table record
// is read, and the value it had back afterwards: each load, on each thread, reads its own
// version's dates.
class DateFormOfVersion {
public:
    explicit DateFormOfVersion(int version) : before_(bOld_clsDate) {
        bOld_clsDate = version < kOldDatesBelow;
    }
    ~DateFormOfVersion() { bOld_clsDate = before_; }
    DateFormOfVersion(const DateFormOfVersion&) = delete;
    DateFormOfVersion& operator=(const DateFormOfVersion&) = delete;

private:
    bool before_;  // the flag as the caller had it
};

// A text as stored; unscrambled with decode. A short record gives the empty text.
clsString ReadText(std::FILE* file, std::uint64_t code, bool decode) {
    clsString text;
    text.GetFromFile(file);
    if (decode) text.Decode(code);
    return text;
}

// 1 when everything written reached the file, else 0: the flush makes a failure of the bytes
// still buffered show too.
int Written(std::FILE* file) {
    return std::fflush(file) == 0 && std::ferror(file) == 0 ? 1 : 0;
}

// Whether row goes into the record: modified rows with modifiedOnly, else every row (a
// deleted one then writes nothing); temporary rows never.
bool IsWritten(const clsRow* row, bool modifiedOnly) {
    return row && !row->GetTemporary() && (!modifiedOnly || row->GetModified());
}

// Whether a written row counts as a record: every one with modifiedOnly (deleted rows write
// their deletion record), else the live ones.
bool IsCounted(const clsRow* row, bool modifiedOnly) {
    return IsWritten(row, modifiedOnly) && (modifiedOnly || !row->GetDeleted());
}

// Whether the SmartReadInt code at bytes[i] reads as kEndMarker: 80 FC B7 D6, then a byte
// whose low four bits are B (its higher bits fall outside 32 bits). Needs i + 5 <= n.
bool EndMarkerStartsAt(const unsigned char* bytes, std::size_t i) {
    return bytes[i] == 0x80 && bytes[i + 1] == 0xFC && bytes[i + 2] == 0xB7 &&
           bytes[i + 3] == 0xD6 && (bytes[i + 4] & 0x0F) == 0x0B;
}

// Moves the file to just after the first end marker that a byte-by-byte walk from the
// current position would read with SmartReadInt; true when there is one. Otherwise the file
// is left at its end, with the end-of-file flag set.
bool SeekPastEndMarker(std::FILE* file) {
    constexpr std::size_t kChunk = 64 * 1024;
    constexpr std::size_t kWindow = 5;  // the marker's first five bytes
    std::vector<unsigned char> bytes(kChunk);
    std::int64_t base = dorvbase::clsFile::Tell(file);
    while (base >= 0 && dorvbase::clsFile::Seek(file, base)) {
        const std::size_t got = std::fread(bytes.data(), 1, kChunk, file);
        for (std::size_t i = 0; i + kWindow <= got; ++i) {
            if (!EndMarkerStartsAt(bytes.data(), i)) continue;
            // A fifth byte with bit 7 set goes on until a byte below 0x80; the end of the
            // file inside the code reads 0, and so does every later candidate.
            const std::int64_t fifth = base + static_cast<std::int64_t>(i) + 4;
            if (!dorvbase::clsFile::Seek(file, fifth)) return false;
            for (int c; (c = std::fgetc(file)) != EOF;)
                if ((c & 0x80) == 0) return true;
            return false;
        }
        if (got < kChunk) break;
        base += static_cast<std::int64_t>(got - (kWindow - 1));
    }
    dorvbase::clsFile::SeekEnd(file);
    std::fgetc(file);
    return false;
}

}  // namespace

// ---------------------------------------------------------------- writing

int clsRowSet::SaveToKzo(std::FILE* file, std::uint64_t code, bool structureOnly,
                         bool modifiedOnly) const {
    const clsTableInfo& info = tableInfo_;
    // A nameless table or no file writes nothing.
    if (info.name.IsEmpty() || !file) return 0;
    try {
        // The row count heads the record, so count the rows first.
        int rowCount = 0;
        if (!structureOnly)
            for (int slot = 0; slot < rows_.Count(); ++slot)
                if (IsCounted(rows_.GetItem(slot), modifiedOnly)) ++rowCount;
        // A modified-only save of an unchanged table writes the skip marker alone.
        if (modifiedOnly && rowCount == 0) {
            SmartSaveInt(file, kSkipMarker);
            return Written(file);
        }
        // Fields 1 to 7 of the table above.
        const clsString linkedFields = info.GetLinkedFields();
        const clsString formulas = info.GetFormulas();
        int flags = kHasWidths;
        if (!info.orderBy.IsEmpty()) flags |= kHasOrderBy;
        if (info.autoIncIndex >= 0) flags |= kHasAutoInc;
        if (!info.keyFields.IsEmpty()) flags |= kHasKeyFields;
        if (info.filterEnabled) flags |= kHasFilter;
        if (!info.odbcDatabase.IsEmpty()) flags |= kHasOdbcDatabase;
        if (info.odbcPassThrough) flags |= kPassThrough;
        if (!linkedFields.IsEmpty()) flags |= kHasLinkedFields;
        if (!info.externalName.IsEmpty()) flags |= kHasExternalName;
        if (!formulas.IsEmpty()) flags |= kHasFormulas;
        SmartSaveInt(file, kStartMarker);
        SmartSaveInt(file, flags);
        WriteText(file, code, info.name);
        SmartSaveInt(file, info.GetFieldsCount());
        SmartSaveInt(file, rowCount);
        WriteText(file, code, info.GetFieldNames());
        WriteText(file, code, StoredLetters(info.fieldTypes));
        // Field 8: the rows.
        if (!structureOnly)
            for (int slot = 0; slot < rows_.Count(); ++slot) {
                const clsRow* row = rows_.GetItem(slot);
                if (IsWritten(row, modifiedOnly) && !row->SaveTo(code, file, modifiedOnly))
                    return 0;
            }
        // Fields 9 to 19.
        SmartSaveInt(file, info.folderId);
        if (flags & kHasOrderBy) WriteText(file, code, info.orderBy);
        for (int column = 0; column < info.GetFieldsCount(); ++column) {
            const int width = info.GetColWidth(column);
            SmartSaveInt(file, width > kMaxStoredWidth ? clsTableInfo::kDefaultWidth : width);
        }
        if (flags & kHasAutoInc) {
            SmartSaveInt(file, info.autoIncIndex);
            SmartSaveInt(file, info.autoIncValue);
        }
        if (flags & kHasKeyFields) WriteText(file, code, info.keyFields);
        if (flags & kHasFilter) WriteText(file, code, info.filterFormula);
        if (flags & kHasOdbcDatabase) WriteText(file, code, info.odbcDatabase);
        if (flags & kHasLinkedFields) WriteText(file, code, linkedFields);
        if (flags & kHasExternalName) WriteText(file, code, info.externalName);
        if (flags & kHasFormulas) WriteText(file, code, formulas);
        SmartSaveInt(file, kEndMarker);
        return Written(file);
    } catch (...) {
        return 0;
    }
}

clsString clsRowSet::OverlongText(bool structureOnly, bool modifiedOnly) const {
    const clsTableInfo& info = tableInfo_;
    // The table's name as told: its start, when it is itself the long text.
    constexpr int kNameShown = 64;
    const auto told = [&](const clsString& what, int length) {
        return "table " + info.name.xLeft(kNameShown) + ", " + what + ": a text of " +
               clsString(length, 0) + " bytes, more than the " +
               clsString(clsString::kMaxStoredLength, 0) + " an archive file holds";
    };
    // The texts of the definition, fields 3 to 18.
    const std::pair<const char*, clsString> texts[] = {
        {"its name", info.name},
        {"its field names", info.GetFieldNames()},
        {"its order", info.orderBy},
        {"its key fields", info.keyFields},
        {"its filter", info.filterFormula},
        {"its ODBC database", info.odbcDatabase},
        {"its linked fields", info.GetLinkedFields()},
        {"its external name", info.externalName},
        {"its formulas", info.GetFormulas()},
    };
    for (const auto& [what, text] : texts)
        if (!text.FitsStoredLength()) return told(what, text.Length());
    if (structureOnly) return clsString();
    // The cells of the rows written, by their columns' letters.
    const int columns = info.fieldTypes.Length();
    for (int slot = 0; slot < rows_.Count(); ++slot) {
        const clsRow* row = rows_.GetItem(slot);
        if (!IsWritten(row, modifiedOnly) || row->GetDeleted()) continue;
        for (int column = 0; column < columns; ++column) {
            const clsField* cell = row->GetFieldByColumn(column);
            const int length = cell ? LongestStoredText(*cell, info.fieldTypes[column]) : 0;
            if (length > clsString::kMaxStoredLength)
                return told("column " + info.GetFieldName(column) + ", row " + clsString(slot, 0),
                            length);
        }
    }
    return clsString();
}

bool clsRowSet::SameColumnsRecord(const clsRowSet& other) const {
    // Fields 4, 6, 7 and 18 of the record above.
    const clsTableInfo& mine = tableInfo_;
    const clsTableInfo& theirs = other.tableInfo_;
    return mine.GetFieldsCount() == theirs.GetFieldsCount() &&
           mine.GetFieldNames().Is(theirs.GetFieldNames(), dorvbase::scExact) &&
           StoredLetters(mine.fieldTypes).Is(StoredLetters(theirs.fieldTypes), dorvbase::scExact) &&
           mine.GetFormulas().Is(theirs.GetFormulas(), dorvbase::scExact);
}

// ---------------------------------------------------------------- reading

void clsRowSet::DropColumnsRead() {
    tableInfo_.SetFieldNames(clsString());
    tableInfo_.fieldTypes = clsString();
    tableInfo_.damaged = 1;
}

bool clsRowSet::InstallFieldNames(const clsString& names, int fieldCount) {
    tableInfo_.SetFieldNames(names);
    if (tableInfo_.GetFieldsCount() == fieldCount) return true;
    DropColumnsRead();
    return false;
}

bool clsRowSet::InstallTypeLetters(const clsString& letters) {
    const int n = tableInfo_.GetFieldsCount();
    if (letters.Length() != n) {
        DropColumnsRead();
        return false;
    }
    tableInfo_.fieldTypes = letters;
    if (std::all_of(letters.c_str(), letters.c_str() + n, IsTypeLetter)) return true;
    tableInfo_.damaged = 1;
    return false;
}

bool clsRowSet::ReadRowRecords(std::FILE* file, std::uint64_t code, int count, bool statusByte) {
    tableInfo_.rowCount = 0;
    // The slots for all the rows at once instead of growing them row by row; a damaged count
    // reserves at most kMaxSlotsAhead, and a failed reservation leaves them to grow.
    rows_.Resize(rows_.Count() + std::min(count, kMaxSlotsAhead));
    for (int i = 0; i < count; ++i) {
        readingRow_ = rows_.Count();
        clsRow* row = NewLocalDataRow();
        if (!row) return false;
        tableInfo_.rowCount = rows_.Count();
        if (!row->LoadFrom(code, file, statusByte)) {
            tableInfo_.damaged = 1;
            return false;
        }
        row->ResetModified();
    }
    return true;
}

int clsRowSet::LoadFromKzoRecovered(std::FILE* file, std::uint64_t code, int version, bool) {
    const DateFormOfVersion dates(version);
    // Start empty: a failed read leaves no rows of an earlier load.
    ClearRowsAndSource();
    tableInfo_.damaged = 0;
    readingPart_ = kStartPart;
    if (!file) return 0;
    // The record's many small fields are read unlocked, under one hold of the file.
    const dorvbase::platform::StreamHold hold(file);
    // Versions 1 to 6 hold the legacy record.
    if (version <= 6) {
        readingPart_ = "its legacy record";
        return LoadFromKzoLuglio2003(file, code, version);
    }
    clsTableInfo& info = tableInfo_;
    try {
        // Anything but the start marker goes back to the caller: the skip marker, or damage.
        const int first = SmartReadInt(file);
        if (first != kStartMarker) return first;
        // Repeated start markers are one.
        int flags = SmartReadInt(file);
        while (flags == kStartMarker) flags = SmartReadInt(file);
        if (flags < 0) return 0;
        // Field 3: the name; versions up to kLastPlainVersion hold plain text.
        readingPart_ = "its name";
        const bool decode = version > kLastPlainVersion;
        info.name = ReadText(file, code, decode);
        // Fields 4 to 6: a name count other than the field count is damage.
        readingPart_ = "its column names";
        const int fieldCount = SmartReadInt(file);
        const int rowCount = SmartReadInt(file);
        if (!InstallFieldNames(ReadText(file, code, decode), fieldCount)) return 0;
        // Field 7: a letter count other than the field count is damage too.
        readingPart_ = "its type letters";
        clsString letters = ReadText(file, code, decode);
        if (version <= 15) letters.ReplaceThis("D", "F");
        if (!InstallTypeLetters(letters)) return 0;
        // Field 8: the rows.
        readingPart_ = kRowPart;
        if (!ReadRowRecords(file, code, rowCount, (flags & kStatusBytes) != 0)) return 0;
        // Field 9: the folder, 1 at the least.
        readingPart_ = "its definition";
        info.folderId = std::max(1, SmartReadInt(file));
        // Field 10: order by.
        info.orderBy = (flags & kHasOrderBy) ? ReadText(file, code, decode) : clsString();
        // Field 11, widths: taken unsigned, a negative width is above 700 too.
        info.colWidths.Clear(true, false);
        for (int column = 0; column < fieldCount; ++column) {
            int width = (flags & kHasWidths) ? SmartReadInt(file) : clsTableInfo::kDefaultWidth;
            if (static_cast<unsigned int>(width) > kMaxStoredWidth)
                width = clsTableInfo::kDefaultWidth;
            info.colWidths.cAdd(width, 1);
        }
        // Field 12: the counter rises to the highest value in the rows.
        if (flags & kHasAutoInc) {
            const int column = version > 8 ? SmartReadInt(file) : 0;
            int counter = SmartReadInt(file);
            for (int slot = 0; slot < rows_.Count(); ++slot)
                if (const clsRow* row = rows_.GetItem(slot))
                    counter = std::max(counter, row->GetIntFieldByColumn(column, 0));
            SetAutoInc(column, counter);
        }
        // The legacy rights records: the end of the file ends a wrong count.
        if (flags & kHasRights) {
            readingPart_ = "its rights records";
            const int count = SmartReadInt(file);
            clsRights rights;
            for (int i = 0; i < count; ++i)
                if (!rights.LoadFromKzo(file, 0, 0)) return 0;
            readingPart_ = "its definition";
        }
        // Field 13: key fields.
        if (flags & kHasKeyFields) info.keyFields = ReadText(file, code, decode);
        // Field 14: versions up to 13 have no filter.
        if (version > 13) {
            const bool filter = (flags & kHasFilter) != 0;
            if (filter || version <= 16) info.filterFormula = ReadText(file, code, decode);
            info.filterEnabled = filter && !info.filterFormula.IsEmpty();
        }
        // Field 15: the ODBC database and the pass-through flag.
        if (flags & kHasOdbcDatabase) info.odbcDatabase = ReadText(file, code, decode);
        info.odbcPassThrough = (flags & kPassThrough) != 0;
        // Fields 16 to 18: the formulas are scrambled in every version.
        if (flags & kHasLinkedFields) info.SetLinkedFields(ReadText(file, code, decode));
        if (flags & kHasExternalName) info.externalName = ReadText(file, code, decode);
        if (flags & kHasFormulas) info.SetFormulas(ReadText(file, code, true));
        // Field 19: without the end marker the record is damaged.
        readingPart_ = "its end marker";
        if (SmartReadInt(file) == kEndMarker) return kStartMarker;
        info.damaged = 1;
        return 0;
    } catch (...) {
        return 0;
    }
}

int clsRowSet::LoadFromKzo(std::FILE* file, std::uint64_t code, int version, bool recover) {
    // No file reads as nothing.
    int result = LoadFromKzoRecovered(file, code, version, recover);
    if (!file) return 0;
    // A legacy record read whole is no damage: it has no end marker to look for.
    const bool legacyRead = version <= 6 && result == 1;
    tableInfo_.damaged = result != kStartMarker && result != kSkipMarker && !legacyRead;
    if (!tableInfo_.damaged) readingPart_ = nullptr;
    // After damage, recovery skips to the next end marker (old files' blobs table always does).
    const bool rescueBlobs = version <= kLastBlobsRescueVersion && GetTableName() == "ZSYSBLOBS";
    if (tableInfo_.damaged && (recover || rescueBlobs) && SeekPastEndMarker(file))
        result = kEndMarker;
    // At the end of the file there is no further record to read.
    return std::feof(file) ? 0 : result;
}

clsString clsRowSet::GetDamage() const {
    if (!readingPart_) return clsString();
    return readingPart_ == kRowPart ? "row " + clsString(readingRow_, 0) : clsString(readingPart_);
}

// ---------------------------------------------------------------- legacy record

namespace {

constexpr int kLegacyMagic = 0x02011965;
constexpr int kLengthCheckMask = 0x5651;  // the check word of a row is its length XOR this
constexpr int kLegacyWidthInts = 6;       // versions 1 to 3 store six ints per column
constexpr int kLastFixedRowVersion = 3;   // up to here rows are fixed legacy records
constexpr int kLargestFixedCell = 16;     // the most bytes a fixed-size cell reads (money)

// The reads of a legacy record. Each is false on a short read or, for a length, when the
// length is negative or beyond the bytes left in the file.
class LegacyInput {
public:
    explicit LegacyInput(std::FILE* file) : file_(file) {
        const std::int64_t here = dorvbase::clsFile::Tell(file);
        if (here >= 0 && dorvbase::clsFile::SeekEnd(file)) {
            end_ = dorvbase::clsFile::Tell(file);
            if (!dorvbase::clsFile::Seek(file, here)) end_ = -1;
        }
    }

    std::FILE* File() const { return file_; }

    bool Int(int& value) {
        unsigned char bytes[4];
        if (std::fread(bytes, 1, sizeof bytes, file_) != sizeof bytes) return false;
        value = static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                 static_cast<std::uint32_t>(bytes[3]) << 24);
        return true;
    }

    bool FitsLength(int n) const {
        const std::int64_t here = dorvbase::clsFile::Tell(file_);
        return n >= 0 && end_ >= 0 && here >= 0 && n <= end_ - here;
    }

    bool Bytes(int n, clsString& out) { return FitsLength(n) && out.GetFromFile(file_, n); }
    bool Bytes(int n, char* out) {
        return FitsLength(n) && std::fread(out, 1, n, file_) == static_cast<std::size_t>(n);
    }

    bool RawText(clsString& out) {
        int n = 0;
        return Int(n) && Bytes(n, out);
    }

    // The text form; throws as clsString::GetFromFile does for a length above its limit.
    bool Text(clsString& out) { return out.GetFromFile(file_); }

    // A text for versions 4 and up, a raw text below.
    bool TextOf(int version, clsString& out) { return version >= 4 ? Text(out) : RawText(out); }

private:
    std::FILE* file_;
    std::int64_t end_ = -1;  // the file's size; -1 when it cannot be told
};

// Version 1's field names: n bytes with NUL for "," and a terminator.
bool FieldNamesOfVersion1(LegacyInput& in, clsString& names) {
    int n = 0;
    if (!in.Int(n) || !in.Bytes(n, names)) return false;
    names.Truncate(n - 1);
    for (int i = 0; i < names.Length(); ++i)
        if (names.Buffer()[i] == 0) names.Buffer()[i] = ',';
    return true;
}

// Whether the n end offsets of a fixed legacy record of length bytes lie, in order, between
// the end of the offsets and the end of the record.
bool OffsetsFit(const char* record, int length, int n) {
    int previous = 2 * n;
    if (previous > length) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    for (int i = 0; i < n; ++i) {
        const int end = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (end < previous || end > length) return false;
        previous = end;
    }
    return true;
}

// Reads count fixed legacy row records into new rows of rowSet, each then not modified. False
// at the first record that fails: a wrong check word, a length beyond the file or end
// offsets that leave the record.
bool ReadFixedRows(clsRowSet& rowSet, LegacyInput& in, std::uint64_t code, int version, int count) {
    const int n = rowSet.TableInfo().GetFieldsCount();
    std::vector<char> record;
    for (int i = 0; i < count; ++i) {
        int length = 0;
        int check = 0;
        if (!in.Int(length)) return false;
        if (version >= 2 && (!in.Int(check) || check != (length ^ kLengthCheckMask))) return false;
        if (!in.FitsLength(length)) return false;
        // Zeros after the record keep a fixed-size cell of the last field inside the buffer.
        record.assign(static_cast<std::size_t>(length) + kLargestFixedCell, 0);
        if (!in.Bytes(length, record.data())) return false;
        if (code != 0) dorvbase::TavrileDecodifica(record.data(), length, static_cast<int>(code));
        if (!OffsetsFit(record.data(), length, n)) return false;
        clsRow* row = rowSet.NewLocalDataRow();
        if (!row) return false;
        if (!row->LoadFrom_Ottobre2002(record.data())) return false;
        row->ResetModified();
    }
    return true;
}

}  // namespace

int clsRowSet::LoadFromKzoLuglio2003(std::FILE* file, std::uint64_t code, int version) {
    const dorvbase::platform::StreamHold hold(file);
    clsTableInfo& info = tableInfo_;
    LegacyInput in(file);
    try {
        // Magic and, from version 5, the flags.
        int magic = 0;
        if (!in.Int(magic) || magic != kLegacyMagic) return 0;
        int flags = 0;
        if (version >= 5 && (!in.Int(flags) || flags < 0)) return 0;
        // Name, field count and row count.
        int fieldCount = 0;
        int rowCount = 0;
        if (!in.TextOf(version, info.name) || !in.Int(fieldCount) || !in.Int(rowCount)) return 0;
        // Field names; version 1 has its own form.
        clsString names;
        if (!(version == 1 ? FieldNamesOfVersion1(in, names) : in.TextOf(version, names)) ||
            !InstallFieldNames(names, fieldCount))
            return 0;
        // Type letters; up to version 5 I means L and F means S, version 1 has one byte more.
        clsString letters;
        if (!in.Bytes(fieldCount, letters)) return 0;
        if (version <= 5) {
            letters.ReplaceThis("I", "L");
            letters.ReplaceThis("F", "S");
        }
        if (version == 1 && std::fgetc(file) == EOF) return 0;
        if (!InstallTypeLetters(letters)) return 0;
        // Rows. Version 4 reads its flags later: no status bytes.
        if (version > kLastFixedRowVersion) {
            if (!ReadRowRecords(file, code, rowCount, (flags & kStatusBytes) != 0)) return 0;
        } else {
            const bool read = ReadFixedRows(*this, in, code, version, rowCount);
            info.rowCount = rows_.Count();
            if (!read) {
                info.damaged = 1;
                return 0;
            }
        }
        // Folder id, two ignored ints up to version 3, the flags up to version 4.
        int folder = 0;
        if (!in.Int(folder)) return 0;
        info.folderId = std::max(1, folder);
        int ignored = 0;
        if (version <= kLastFixedRowVersion && !(in.Int(ignored) && in.Int(ignored))) return 0;
        if (version <= 4 && (!in.Int(flags) || flags < 0)) return 0;
        // Order by.
        info.orderBy = clsString();
        if ((flags & kHasOrderBy) && !in.TextOf(version, info.orderBy)) return 0;
        // Widths: six ints a column up to version 3, the first the width.
        info.colWidths.Clear(true, false);
        for (int column = 0; column < fieldCount; ++column) {
            int width = clsTableInfo::kDefaultWidth;
            if (flags & kHasWidths) {
                if (!in.Int(width)) return 0;
                for (int k = 1; version <= kLastFixedRowVersion && k < kLegacyWidthInts; ++k)
                    if (!in.Int(ignored)) return 0;
            }
            info.colWidths.cAdd(width, 1);
        }
        // The autoincrement counter.
        int counter = 0;
        if ((flags & kHasAutoInc) && !in.Int(counter)) return 0;
        if (flags & kHasAutoInc) SetAutoIncValue(counter);
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // namespace tavrile
