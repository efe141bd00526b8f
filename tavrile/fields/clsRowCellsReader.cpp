// clsRowCellsReader.cpp
// The cells of a standard layout's row record, plain and scrambled.
#include "tavrile/fields/clsRowCellsReader.h"

#include <concepts>
#include <typeinfo>

#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/fields/CellLetters.h"
#include "tavrile/fields/ElementType.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsFieldValue.h"
#include "tavrile/fields/clsTField.h"

namespace tavrile {

using dorvbase::clsDateTime;
using dorvbase::clsString;

namespace {

constexpr int kPackedDate = 8;     // bytes of a set date's record after its length
constexpr int kLargestBlock = 16;  // a fixed-size record (money) or a date's packed bytes

// A column's record as read before its value is unscrambled.
struct Staged {
    unsigned char block[kLargestBlock];  // a fixed-size value's record, a date's packed bytes
    bool take;                           // the unscrambled block is the cell's value
};

// The cell of type T at row + offset, made there as a clsTField<T> (clsRowData::NewInLayout).
template <class T>
clsTField<T>& CellAt(char* row, std::uint32_t offset) {
    return *reinterpret_cast<clsTField<T>*>(row + offset);
}

}  // namespace

void clsRowCellsReader::Load(std::uint64_t code, std::FILE* file, const char* letters, char* row,
                             const std::uint32_t* offsets, int n, clsRowStore::Tail& tail) {
    if (code != 0) {
        for (int first = 0; first < n; first += kGroupColumns)
            LoadScrambled(code, file, letters, row, offsets, first,
                          first + kGroupColumns < n ? first + kGroupColumns : n, tail);
        return;
    }
    for (int column = 0; column < n; ++column)
        WithElementType(letters[column], [&](auto type) {
            using T = typename decltype(type)::type;
            T& value = CellAt<T>(row, offsets[column]).value_;
            if constexpr (std::same_as<T, clsString>)
                LoadData(0, file, value, tail);
            else
                clsFieldValue<T>::Load(0, file, value);
        });
}

void clsRowCellsReader::LoadCell(std::uint64_t code, std::FILE* file, char letter, clsField& cell,
                                 clsRowStore::Tail& tail) {
    const bool array = IsArrayLetter(letter);
    // The exact classes only: a derived cell (a formula) reads its own way.
    const auto read = [&](auto type) {
        using T = typename decltype(type)::type;
        if (array && typeid(cell) == typeid(clsFieldCollection<T>)) {
            static_cast<clsFieldCollection<T>&>(cell).LoadFrom(code, file, tail);
            return true;
        }
        if constexpr (std::same_as<T, clsString>) {
            if (!array && typeid(cell) == typeid(clsTField<T>)) {
                LoadData(code, file, static_cast<clsTField<T>&>(cell).value_, tail);
                return true;
            }
        }
        return false;
    };
    if (!WithElementType(ElementLetter(letter), read)) cell.LoadFrom(code, file);
}

void clsRowCellsReader::LoadScrambled(std::uint64_t code, std::FILE* file, const char* letters,
                                      char* row, const std::uint32_t* offsets, int first, int last,
                                      clsRowStore::Tail& tail) {
    Staged staged[kGroupColumns];
    dorvbase::TavrilePiece pieces[kGroupColumns];
    int count = 0;
    int column = first;
    // Finishing a group: the pieces unscrambled, then each staged block taken into its cell.
    const auto finish = [&] {
        if (count > 0)
            dorvbase::TavrileDecodifica(pieces, count,
                                        static_cast<int>(static_cast<std::uint32_t>(code)));
        for (int c = first; c < column; ++c) {
            const Staged& s = staged[c - first];
            if (!s.take) continue;
            WithElementType(letters[c], [&](auto type) {
                using T = typename decltype(type)::type;
                T& value = CellAt<T>(row, offsets[c]).value_;
                if constexpr (std::same_as<T, clsDateTime>) {
                    // SetU64 takes byte i from bits 8i to 8i + 7.
                    std::uint64_t packed = 0;
                    for (int i = kPackedDate; i-- > 0;) packed = packed << 8 | s.block[i];
                    value.SetU64(packed);
                } else if constexpr (clsFieldValue<T>::kFixedSize) {
                    value = clsFieldValue<T>::FromRecord(s.block);
                }
            });
        }
    };
    // Reading a column: its record as the cell's LoadFrom reads it, unscrambling left as a piece.
    const auto read = [&](auto type) {
        using T = typename decltype(type)::type;
        T& value = CellAt<T>(row, offsets[column]).value_;
        Staged& s = staged[column - first];
        s.take = false;
        if constexpr (std::same_as<T, clsString>) {
            LoadData(0, file, value, tail);
            if (value.Length() > 0) pieces[count++] = {value.Buffer(), value.Length()};
        } else if constexpr (std::same_as<T, clsDateTime>) {
            if (bOld_clsDate) {
                clsFieldValue<T>::Load(code, file, value);
                return;
            }
            const int length = dorvbase::SmartReadInt(file);
            if (length != kPackedDate) {
                LoadData(code, file, length, value);
            } else if (dorvbase::platform::ReadStream(s.block, kPackedDate, file) != kPackedDate) {
                value.Clear();
            } else {
                s.take = true;
                pieces[count++] = {reinterpret_cast<char*>(s.block), kPackedDate};
            }
        } else {
            clsFieldValue<T>::ReadRecord(file, value, s.block);
            s.take = true;
            pieces[count++] = {reinterpret_cast<char*>(s.block), clsFieldValue<T>::kRecordBytes};
        }
    };
    try {
        for (; column < last; ++column) WithElementType(letters[column], read);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

}  // namespace tavrile
