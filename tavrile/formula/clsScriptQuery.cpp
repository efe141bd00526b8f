// clsScriptQuery.cpp
// A script's open query: two results of one statement through the archive's handles.
#include "tavrile/formula/clsScriptQuery.h"

#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

using dorvbase::clsString;

clsScriptQuery::clsScriptQuery(clsArchivio* archive, const clsString& sql, bool withWriter)
    : archive_(archive) {
    if (!archive_) return;
    reader_ = archive_->SqlQuery(sql, clsString(), false);
    if (withWriter) writer_ = archive_->SqlQuery(sql, clsString(), false);
}

clsScriptQuery::~clsScriptQuery() {
    if (!archive_) return;
    archive_->SqlClose(reader_);  // -1 does nothing
    archive_->SqlClose(writer_);
}

}  // namespace tavrile
