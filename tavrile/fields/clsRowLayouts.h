// clsRowLayouts.h
// The standard layouts of a row set's store rows (clsRowData::NewInStore): for each list of
// scalar type letters that rows were made with, where each column's cell lies in a row's block.
// A row of a standard layout keeps only the layout's number and finds its cells here instead
// of in a cell array of its own. Layouts are never changed or dropped while the row set lives,
// so a row made before its row set's columns changed still finds its cells.
//
//   clsRowLayouts layouts;
//   const std::uint32_t layout = layouts.Add("LT", {64, 80}, 136);  // 1
//   layouts.Last("LT");        // 1: the letters of the last layout
//   layouts.Offset(layout, 1);  // 80: column 1's cell from the row's start
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dorvbase/text/clsString.h"

namespace tavrile {

class clsRowLayouts {
public:
    // The number (from 1) of the last layout added when it is the one of letters, else 0.
    std::uint32_t Last(const dorvbase::clsString& letters) const;
    // Adds the layout of letters, whose cells lie at offsets (one per letter) in a block of
    // bytes; returns its number. Throws std::bad_alloc.
    std::uint32_t Add(const dorvbase::clsString& letters, std::vector<std::uint32_t> offsets,
                      std::size_t bytes);

    // Reading a layout by its number (1 to the number of layouts added)
    int Count(std::uint32_t layout) const { return static_cast<int>(At(layout).offsets.size()); }
    std::uint32_t Offset(std::uint32_t layout, int column) const {
        return At(layout).offsets[static_cast<std::size_t>(column)];
    }
    std::size_t Bytes(std::uint32_t layout) const { return At(layout).bytes; }
    // The type letters and the offsets of all columns, Count(layout) each.
    const char* Letters(std::uint32_t layout) const { return At(layout).letters.c_str(); }
    const std::uint32_t* Offsets(std::uint32_t layout) const { return At(layout).offsets.data(); }

private:
    struct Layout {
        dorvbase::clsString letters;         // the type letters, one per column
        std::vector<std::uint32_t> offsets;  // column i's cell from the row's start
        std::size_t bytes;                   // the row's block
    };

    const Layout& At(std::uint32_t layout) const { return layouts_[layout - 1]; }

    std::vector<Layout> layouts_;  // in the order added; layout n at n - 1
};

}  // namespace tavrile
