// clsRowCellsReader.h
// Reads the cell records of a row record (clsRowDataRecords.cpp) into a row of a standard
// layout (clsRowLayouts), whose cells are the plain scalar cells of its type letters: each cell
// by its letter, without a virtual call; under a code, a group of columns' records are read
// first and unscrambled together (dorvbase::TavrileDecodifica of pieces), so that the short
// walks of a row's numbers, dates and texts overlap instead of each taking its own set-up.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tavrile {

class clsRowCellsReader {
public:
    // The columns whose values are unscrambled together.
    static constexpr int kGroupColumns = 32;

    // Reads the records of n cells at the file's position: cell i is a clsTField of the
    // element type letters[i] names (ElementType.h) at offsets[i] bytes from row. The cells
    // end as each one's LoadFrom(code, file) in column order leaves them, also where the
    // records end early; when one of those throws (a text above its limit), the cells before
    // it are read and it is left as its LoadFrom leaves it. Takes no lock of file: the calling
    // thread holds it (dorvbase::platform::StreamHold).
    static void Load(std::uint64_t code, std::FILE* file, const char* letters, char* row,
                     const std::uint32_t* offsets, int n);

private:
    // Columns first to last - 1 (at most kGroupColumns) under a non-zero code.
    static void LoadScrambled(std::uint64_t code, std::FILE* file, const char* letters, char* row,
                              const std::uint32_t* offsets, int first, int last);
};

}  // namespace tavrile
