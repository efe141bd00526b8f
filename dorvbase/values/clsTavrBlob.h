// clsTavrBlob.h
// A binary large object as the archive handles it: a block of bytes (any bytes, NUL
// included) with the archive's id for it, a type and the name of the file it came from.
// The value knows nothing of archives.
#pragma once

#include "dorvbase/text/clsString.h"

namespace dorvbase {

class clsTavrBlob {
public:
    // Construction: id -1, type 0, state 1, no file name.
    clsTavrBlob() = default;
    explicit clsTavrBlob(const clsString& data);
    virtual ~clsTavrBlob() = default;

    // Data
    // A new array (delete[] by the caller) of size + 2 bytes: the data and two zero bytes;
    // null when there is no data.
    char* GetData() const;
    // Takes a copy of the bytes; bReset first sets id -1, type 0 and state 1. The file name
    // is kept.
    void SetData(const clsString& data, bool bReset);
    // Takes the bytes of data without copying them; data gets the blob's former bytes.
    void SwapData(clsString& data) { data_.Swap(data); }
    const clsString& Data() const { return data_; }
    explicit operator clsString() const { return data_; }

    // Comparison of the data bytes, case included
    int Compare(const clsString& text) const;  // 1 when equal, else 0
    bool operator==(const clsTavrBlob& other) const;
    // Byte-wise order; a prefix sorts first.
    bool operator<(const clsTavrBlob& other) const;
    bool operator>(const clsTavrBlob& other) const { return other < *this; }

    // Replaces the data with the file's content and records the name; the type becomes 1.
    // True when at least one byte was read; otherwise the data is empty.
    bool LoadFromFile(const clsString& fileName);

    // The archive's bookkeeping
    int GetId() const { return id_; }
    void SetId(int id) { id_ = id; }
    int GetType() const { return type_; }
    void SetType(int type) { type_ = type; }
    const clsString& GetFileName() const { return fileName_; }
    void SetFileName(const clsString& fileName) { fileName_ = fileName; }

private:
    int id_ = -1;         // the archive's number for the blob; -1 while it has none
    int type_ = 0;        // 0 new, 1 loaded from a file, else the archive's
    int state_ = 1;       // set by construction and reset; nothing reads it
    clsString data_;      // the bytes; its length is the blob's size
    clsString fileName_;  // the file the data was loaded from, or the archive's record of it
};

}  // namespace dorvbase
