// clsScriptQuery.h
// One query a script holds open: a reading result and a second result of the same statement
// for writing, both by archive handle, closed when the query goes.
#pragma once

#include "dorvbase/text/clsString.h"

namespace tavrile {

class clsArchivio;

class clsScriptQuery {
public:
    // Runs sql for the reading handle and, with withWriter, once more for the writing handle
    // (else -1). A refused statement leaves -1. The archive is borrowed and may be null.
    clsScriptQuery(clsArchivio* archive, const dorvbase::clsString& sql, bool withWriter);
    ~clsScriptQuery();  // closes both handles
    clsScriptQuery(const clsScriptQuery&) = delete;
    clsScriptQuery& operator=(const clsScriptQuery&) = delete;

    int GetReader() const { return reader_; }
    int GetWriter() const { return writer_; }

private:
    clsArchivio* archive_;  // borrowed
    int reader_ = -1;       // the first result of the statement
    int writer_ = -1;       // the second result, or -1
};

}  // namespace tavrile
