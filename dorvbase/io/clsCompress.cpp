// clsCompress.cpp
// The compressed block header, the growing output buffer, and the stored and zlib methods.
// Every length read from a block is checked before it sizes or bounds anything.
#include "dorvbase/io/clsCompress.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace dorvbase {

namespace {

static_assert(sizeof(uLong) >= sizeof(std::uint64_t), "zlib lengths must take 64-bit counts");

constexpr unsigned char kStored = 0;
constexpr unsigned char kZlibOld = 1;
constexpr unsigned char kZlib = 2;

// Expanded bytes reserved beyond the length a header states.
constexpr std::uint64_t kExpandSlack = 64;

// Deflate writes at best 258 bytes in two bits, so no stream expands more than 1032-fold.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

int ZlibLevel(int level) {
    return level < 0 ? 0 : level > 9 ? 9 : level;
}

}  // namespace

// ---------------------------------------------------------------- header

cmpHeader cmpHeader::Read(const unsigned char* p) {
    cmpHeader header;
    header.method = p[0];
    for (int i = 7; i >= 0; --i)
        header.uncompressedLength = header.uncompressedLength << 8 | p[8 + i];
    return header;
}

void cmpHeader::Write(unsigned char* p) const {
    p[0] = method;
    std::memset(p + 1, 0, 7);
    for (int i = 0; i < 8; ++i) p[8 + i] = static_cast<unsigned char>(uncompressedLength >> 8 * i);
}

// ---------------------------------------------------------------- buffer

clsBuffer::~clsBuffer() {
    delete[] data_;
}

unsigned char* clsBuffer::Alloc(std::uint64_t n) {
    if (n > length_) {
        delete[] data_;
        data_ = nullptr;
        length_ = 0;
        data_ = new unsigned char[n];
        length_ = n;
    }
    return Data();
}

// ---------------------------------------------------------------- stored method

unsigned char* clsCompress::AllocCompressed(std::uint64_t uncompressedLength,
                                            std::uint64_t payloadLength, int method) {
    unsigned char* block = buffer_.Alloc(cmpHeader::kSize + payloadLength);
    cmpHeader header;
    header.method = static_cast<unsigned char>(method);
    header.uncompressedLength = uncompressedLength;
    header.Write(block);
    return block;
}

unsigned char* clsCompress::AllocExpanded(const cmpHeader& header) {
    const std::uint64_t n = header.uncompressedLength;
    // A length at the top of the range asks for more than can exist rather than wrapping.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return buffer_.Alloc(n > max - kExpandSlack ? max : n + kExpandSlack);
}

bool clsCompress::Compress(const clsBufferPointer& in) {
    outputLength_ = 0;
    if (!in.Data()) return false;
    unsigned char* block = AllocCompressed(in.Length(), in.Length(), kStored);
    std::memcpy(block + cmpHeader::kSize, in.Data(), in.Length());
    outputLength_ = cmpHeader::kSize + in.Length();
    return true;
}

bool clsCompress::Expand(const clsBufferPointer& in) {
    outputLength_ = 0;
    if (!in.Data() || in.Length() < cmpHeader::kSize) return false;
    const cmpHeader header = cmpHeader::Read(in.Data());
    if (header.method != kStored) return false;
    if (header.uncompressedLength > in.Length() - cmpHeader::kSize) return false;
    unsigned char* out = AllocExpanded(header);
    std::memcpy(out, in.Data() + cmpHeader::kSize, header.uncompressedLength);
    outputLength_ = header.uncompressedLength;
    return true;
}

// ---------------------------------------------------------------- zlib method

bool clsCompressLZ::Compress(const clsBufferPointer& in) {
    outputLength_ = 0;
    if (!in.Data()) return false;
    // Room above zlib's compressBound for any n.
    const std::uint64_t n = in.Length();
    unsigned char* block = AllocCompressed(n, n * 105 / 100 + 48 - cmpHeader::kSize, kZlib);
    uLongf payload = buffer_.Size() - cmpHeader::kSize;
    if (compress2(block + cmpHeader::kSize, &payload, in.Data(), n, ZlibLevel(level_)) != Z_OK)
        return false;
    outputLength_ = cmpHeader::kSize + payload;
    return true;
}

bool clsCompressLZ::Expand(const clsBufferPointer& in) {
    outputLength_ = 0;
    if (!in.Data() || in.Length() < cmpHeader::kSize) return false;
    const cmpHeader header = cmpHeader::Read(in.Data());
    if (header.method != kZlib && header.method != kZlibOld) return false;
    // 1. The stated length must fit a string and be reachable from the payload, so a corrupt
    //    header cannot ask for memory the stream could never fill.
    const std::uint64_t payload = in.Length() - cmpHeader::kSize;
    if (header.uncompressedLength > INT_MAX) return false;
    if (payload < INT_MAX && header.uncompressedLength > payload * kMaxDeflateRatio) return false;
    // 2. zlib writes at most the room reserved for this header, whatever an earlier call left
    //    in the buffer, and checks the stream's Adler-32.
    unsigned char* out = AllocExpanded(header);
    uLongf produced = header.uncompressedLength + kExpandSlack;
    if (uncompress(out, &produced, in.Data() + cmpHeader::kSize, payload) != Z_OK) return false;
    outputLength_ = produced;
    return true;
}

}  // namespace dorvbase
