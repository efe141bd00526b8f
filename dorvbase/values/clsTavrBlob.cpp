// clsTavrBlob.cpp
// The blob value: copies of its bytes, comparison with texts and other blobs, and loading
// from a file.
#include "dorvbase/values/clsTavrBlob.h"

#include <algorithm>
#include <cstring>

namespace dorvbase {

clsTavrBlob::clsTavrBlob(const clsString& data) : data_(data) {}

char* clsTavrBlob::GetData() const {
    const int size = data_.Length();
    if (size < 1) return nullptr;
    // The copy carries every byte, NULs included, plus two zero bytes after them, so a caller can
    // also read it as a C string that ends at the first NUL.
    char* copy = new char[static_cast<std::size_t>(size) + 2];
    std::memcpy(copy, data_.Buffer(), size);
    copy[size] = 0;
    copy[size + 1] = 0;
    return copy;
}

void clsTavrBlob::SetData(const clsString& data, bool bReset) {
    if (bReset) {
        id_ = -1;
        type_ = 0;
        state_ = 1;
    }
    data_ = data;
}

int clsTavrBlob::Compare(const clsString& text) const {
    // operator== relies on Is with scExact giving exactly 1 for equal bytes.
    return data_.Is(text, scExact);
}

bool clsTavrBlob::operator==(const clsTavrBlob& other) const {
    return Compare(other.data_) == 1;
}

bool clsTavrBlob::operator<(const clsTavrBlob& other) const {
    // memcmp orders bytes as unsigned, so 0x80 sorts after 0x7F; on a shared prefix the shorter
    // blob comes first: "ab" < "abc".
    const int common = std::min(data_.Length(), other.data_.Length());
    const int order = common > 0 ? std::memcmp(data_.Buffer(), other.data_.Buffer(), common) : 0;
    return order < 0 || (order == 0 && data_.Length() < other.data_.Length());
}

bool clsTavrBlob::LoadFromFile(const clsString& fileName) {
    // Type and name are set before reading, so a failed load still leaves type 1 and the name.
    type_ = 1;
    fileName_ = fileName;
    return data_.LoadFromFile(fileName) > 0;
}

}  // namespace dorvbase
