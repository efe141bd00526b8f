// clsStringCompress.cpp
// The string's own bytes compressed into a block in place and expanded back, through any
// compressor of clsCompress.h. A failure never changes the text.
#include "dorvbase/text/clsString.h"

#include <climits>
#include <cstdint>

#include "dorvbase/io/clsCompress.h"

namespace dorvbase {

namespace {

constexpr int kStringLevel = 9;
constexpr std::uint64_t kMaxCapacity = INT_MAX - 2;  // as the string's own growth limit

}  // namespace

clsString clsString::Compress(bool bOnlyIfSmaller) {
    clsCompressLZ compressor(kStringLevel);
    return Compress(&compressor, bOnlyIfSmaller);
}

clsString clsString::Compress(clsCompress* compressor, bool bOnlyIfSmaller) {
    if (compressor && compressor->Compress(clsBufferPointer(buffer_, length_))) {
        const std::uint64_t n = compressor->OutputLength();
        const bool bTake = !bOnlyIfSmaller || n < static_cast<std::uint64_t>(length_);
        if (bTake && n <= kMaxCapacity)
            GetCharsFrom(reinterpret_cast<const char*>(compressor->Output()), static_cast<int>(n));
    }
    return *this;
}

bool clsString::SmartCompress(clsCompress* compressor) {
    const int before = length_;
    if (compressor) {
        Compress(compressor, true);
    } else {
        Compress(true);
    }
    return length_ < before;
}

bool clsString::Expand() {
    clsCompressLZ compressor(kStringLevel);
    return Expand(&compressor);
}

bool clsString::Expand(clsCompress* compressor) {
    if (!compressor || !compressor->Expand(clsBufferPointer(buffer_, length_))) return false;
    const std::uint64_t n = compressor->OutputLength();
    if (n > kMaxCapacity) return false;
    GetCharsFrom(reinterpret_cast<const char*>(compressor->Output()), static_cast<int>(n));
    return true;
}

}  // namespace dorvbase
