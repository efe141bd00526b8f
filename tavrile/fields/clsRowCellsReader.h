// clsRowCellsReader.h
// Reads the cell records of a row record (clsRowDataRecords.cpp) into a row of a standard
// layout (clsRowLayouts), whose cells are the plain scalar cells of its type letters: each cell
// by its letter, without a virtual call; under a code, a group of columns' records are read
// first and unscrambled together (dorvbase::TavrileDecodifica of pieces), so that the short
// walks of a row's numbers, dates and texts overlap instead of each taking its own set-up.
// A text longer than its cell's room takes its bytes from the row's block where it can grow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tavrile/fields/clsRowStore.h"

namespace tavrile {

class clsField;

class clsRowCellsReader {
public:
    // The columns whose values are unscrambled together.
    static constexpr int kGroupColumns = 32;

    // Reads the records of n cells at the file's position: cell i is a clsTField of the
    // element type letters[i] names (ElementType.h) at offsets[i] bytes from row, whose block
    // is grown through tail for the bytes of long texts (the heap's when it cannot). The cells
    // end as each one's LoadFrom(code, file) in column order leaves them, also where the
    // records end early; when one of those throws (a text above its limit), the cells before
    // it are read and it is left as its LoadFrom leaves it. Takes no lock of file: the calling
    // thread holds it (dorvbase::platform::StreamHold).
    static void Load(std::uint64_t code, std::FILE* file, const char* letters, char* row,
                     const std::uint32_t* offsets, int n, clsRowStore::Tail& tail);

    // Reads the record of one cell of a row in a store's block: a plain text cell and the array
    // cell of letter take their long values' bytes through tail as Load does, any other cell
    // reads as its LoadFrom(code, file).
    static void LoadCell(std::uint64_t code, std::FILE* file, char letter, clsField& cell,
                         clsRowStore::Tail& tail);

private:
    // Columns first to last - 1 (at most kGroupColumns) under a non-zero code.
    static void LoadScrambled(std::uint64_t code, std::FILE* file, const char* letters, char* row,
                              const std::uint32_t* offsets, int first, int last,
                              clsRowStore::Tail& tail);
};

}  // namespace tavrile
