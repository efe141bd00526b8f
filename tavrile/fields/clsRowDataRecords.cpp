// clsRowDataRecords.cpp
// The record forms of a data row: the row record of the archive file, the row text line and
// the legacy records. They come with the archive file; until then each reads and writes
// nothing and reports failure.
#include "tavrile/fields/clsRowData.h"

namespace tavrile {

using dorvbase::clsString;

bool clsRowData::LoadFrom(std::uint64_t, std::FILE*, bool) {
    return false;
}

bool clsRowData::LoadFrom(std::uint64_t, const char*) {
    return false;
}

bool clsRowData::LoadFrom(const clsString&, bool, const clsString&, bool, const dorvbase::clsCInts&,
                          int) {
    return false;
}

bool clsRowData::SaveTo(std::uint64_t, std::FILE*, bool) const {
    return false;
}

bool clsRowData::SaveTo(clsString&, bool, expFormat, const clsString&) const {
    return false;
}

const char* clsRowData::PosizioneCampo_Ottobre2002(const char*, int, int) const {
    return nullptr;
}

bool clsRowData::LoadFrom_Ottobre2002(const char*) {
    return false;
}

}  // namespace tavrile
