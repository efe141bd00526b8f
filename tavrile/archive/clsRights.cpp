// clsRights.cpp
// The legacy rights record in both directions.
#include "tavrile/archive/clsRights.h"

#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/text/SmartInt.h"

namespace tavrile {

// Writes a_ then b_; success rests only on the stream's error flag after both writes.
int clsRights::SaveToKzo(std::FILE* file, int) const {
    if (!file) return 0;
    dorvbase::SmartSaveInt(file, a_);
    dorvbase::SmartSaveInt(file, b_);
    return std::ferror(file) ? 0 : 1;
}

// The StreamHold lives across both reads; end of file or an error after the second read gives 0.
int clsRights::LoadFromKzo(std::FILE* file, int, int) {
    if (!file) return 0;
    const dorvbase::platform::StreamHold hold(file);
    a_ = dorvbase::SmartReadInt(file);
    b_ = dorvbase::SmartReadInt(file);
    return std::feof(file) || std::ferror(file) ? 0 : 1;
}

}  // namespace tavrile
