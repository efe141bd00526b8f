// clsComputeCell.h
// One formula cell while ComputeSheets runs: what it needs to evaluate the cell pass after
// pass and to write the value back. A plain record, owned by the computation's list.
#pragma once

#include <cstdint>

#include "dorvbase/text/clsString.h"

namespace tavrile {

class clsComputeCell {
public:
    clsComputeCell(std::int32_t idCell, const dorvbase::clsString& name,
                   const dorvbase::clsString& formula, const dorvbase::clsString& value);

    std::int32_t idCell;        // the cell's idCell
    dorvbase::clsString name;     // sheet prefix + cell name without locks: the variable
    dorvbase::clsString formula;  // the cell's Formula without a leading "="
    dorvbase::clsString value;    // the stored Value, then the latest result
    dorvbase::clsString error;    // written back: empty, the last error, or kNotSettled
    bool changed = false;         // value differs from the stored Value
};

}  // namespace tavrile
