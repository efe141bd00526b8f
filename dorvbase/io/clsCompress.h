// clsCompress.h
// Self-describing compressed blocks: a 16-byte header, then the payload. clsCompress writes and
// reads the stored method (bytes copied as they are), clsCompressLZ the zlib method. Each
// compressor owns one output buffer that it reuses from call to call and never shrinks.
#pragma once

#include <cstdint>

namespace dorvbase {

// Block layout (little-endian):
//   offset  size  meaning
//        0     1  method: 0 stored, 2 zlib (1 is read as zlib too)
//        1     7  zero
//        8     8  uncompressed length in bytes
//       16  rest  payload: the bytes themselves (0) or a zlib stream from compress2 (1, 2)
struct cmpHeader {
    static constexpr std::uint64_t kSize = 16;

    // Decodes the first kSize bytes at p; the caller checks that they exist.
    static cmpHeader Read(const unsigned char* p);
    // Encodes the header into the kSize bytes at p.
    void Write(unsigned char* p) const;

    unsigned char method = 0;              // byte 0
    std::uint64_t uncompressedLength = 0;  // bytes 8 to 15
};

// A view of bytes; it owns nothing.
class clsBufferPointer {
public:
    clsBufferPointer() = default;
    clsBufferPointer(const void* data, std::uint64_t length)
        : data_(static_cast<const unsigned char*>(data)), length_(length) {}

    const unsigned char* Data() const { return data_; }
    std::uint64_t Length() const { return length_; }

protected:
    const unsigned char* data_ = nullptr;  // null when there is nothing
    std::uint64_t length_ = 0;             // bytes at data_
};

// An owned byte buffer that only grows: the view's data is the array, its length the bytes
// allocated.
class clsBuffer : private clsBufferPointer {
public:
    clsBuffer() = default;
    virtual ~clsBuffer();
    clsBuffer(const clsBuffer&) = delete;
    clsBuffer& operator=(const clsBuffer&) = delete;

    // Makes sure at least n bytes are allocated and returns them. A smaller buffer is freed and
    // one of exactly n bytes allocated; a larger one is kept. Throws std::bad_alloc when out of
    // memory.
    unsigned char* Alloc(std::uint64_t n);

    // The bytes (null before the first Alloc) and how many are allocated.
    unsigned char* Data() const { return const_cast<unsigned char*>(data_); }
    std::uint64_t Size() const { return length_; }
};

// Compressor of the stored method; the base of the other methods.
class clsCompress {
public:
    explicit clsCompress(int level) : level_(level) {}
    virtual ~clsCompress() = default;
    clsCompress(const clsCompress&) = delete;
    clsCompress& operator=(const clsCompress&) = delete;

    // Compressing and expanding
    // Compress builds the block of in's bytes in the output; false for a null data pointer.
    // Expand takes one whole block and writes its bytes to the output; false for a block that
    // is short, of another method, or whose lengths do not hold. After false the output length
    // is 0. Bad input never throws; only running out of memory does (std::bad_alloc). `in` must
    // not point into this object's own output.
    [[nodiscard]] virtual bool Compress(const clsBufferPointer& in);
    [[nodiscard]] virtual bool Expand(const clsBufferPointer& in);

    // Output: valid until the next operation on this object
    const unsigned char* Output() const { return buffer_.Data(); }
    std::uint64_t OutputLength() const { return outputLength_; }

    // Output room
    // Reserves the header and payloadLength bytes, writes the header and returns the block.
    unsigned char* AllocCompressed(std::uint64_t uncompressedLength, std::uint64_t payloadLength,
                                   int method);
    // Reserves the header's uncompressed length + 64 bytes and returns them.
    unsigned char* AllocExpanded(const cmpHeader& header);

protected:
    int level_;                       // as given; each method reads it its own way
    std::uint64_t outputLength_ = 0;  // valid bytes in buffer_
    clsBuffer buffer_;                // block or expanded bytes
};

// Compressor of the zlib method. Levels below 0 count as 0, above 9 as 9.
class clsCompressLZ : public clsCompress {
public:
    explicit clsCompressLZ(int level) : clsCompress(level) {}

    // As clsCompress; Expand also refuses an uncompressed length above INT_MAX or beyond what
    // deflate can reach from the payload's size.
    [[nodiscard]] bool Compress(const clsBufferPointer& in) override;
    [[nodiscard]] bool Expand(const clsBufferPointer& in) override;
};

}  // namespace dorvbase
