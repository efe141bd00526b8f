// SmartInt.cpp
// Seven-bit, counted and fixed-width integer codes on files and in buffers. The writers share
// one loop for writing and for counting (null file), so record sizes computed ahead match.
#include "dorvbase/text/SmartInt.h"

#include "dorvbase/platform/platform.h"

namespace dorvbase {

namespace {

// Writes the seven-bit code of value (or only counts it when f is null).
int SaveSevenBit(std::FILE* f, std::uint64_t value) {
    unsigned char code[kSevenBitMaxBytes];
    const int n = SmartWriteSevenBit(code, value);
    if (f) std::fwrite(code, 1, static_cast<std::size_t>(n), f);
    return n;
}

// Reads n bytes, low byte first, into the low end of a zeroed value; false on a short read.
bool ReadLittleEndian(std::FILE* f, int n, std::uint64_t& value) {
    if (!f) return false;
    unsigned char bytes[8];
    if (std::fread(bytes, 1, n, f) != static_cast<std::size_t>(n)) return false;
    value = 0;
    for (int i = n - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return true;
}

void SaveLittleEndian(std::FILE* f, std::uint64_t value, int n) {
    if (!f) return;
    unsigned char bytes[8];
    for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    std::fwrite(bytes, 1, n, f);
}

// Number of significant bytes of value (0 for 0).
int SignificantBytes(std::uint64_t value) {
    int n = 0;
    for (; value != 0; value >>= 8) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- seven-bit codes

int SmartWriteSevenBit(unsigned char* buf, std::uint64_t value) {
    int n = 0;
    do {
        unsigned char byte = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
        if (value != 0) byte |= 0x80;
        buf[n++] = byte;
    } while (value != 0);
    return n;
}

int SmartSaveInt(std::FILE* f, int value) {
    return SaveSevenBit(f, static_cast<std::uint32_t>(value));
}

int SmartReadInt(std::FILE* f) {
    if (!f) return 0;
    std::uint32_t value = 0;
    for (int shift = 0;; shift += 7) {
        const int byte = platform::ReadStreamByte(f);
        if (byte == EOF) return 0;
        // A code longer than five bytes is read to its end; its extra groups add nothing.
        if (shift < 32) value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
    }
    return static_cast<int>(value);
}

int SmartSaveU64(std::FILE* f, std::uint64_t value) {
    return SaveSevenBit(f, value);
}

std::uint64_t SmartReadU64(std::FILE* f) {
    if (!f) return 0;
    std::uint64_t value = 0;
    std::uint64_t multiplier = 1;  // becomes 0 after ten groups: later groups add nothing
    for (;;) {
        const int byte = std::fgetc(f);
        if (byte == EOF) return 0;
        value += static_cast<std::uint64_t>(byte & 0x7F) * multiplier;
        multiplier <<= 7;
        if ((byte & 0x80) == 0) return value;
    }
}

// ---------------------------------------------------------------- counted bytes

int SmartSaveBytes(std::FILE* f, std::uint64_t value) {
    const int n = SignificantBytes(value);
    if (f) {
        std::fputc(n, f);
        SaveLittleEndian(f, value, n);
    }
    return n + 1;
}

std::uint64_t SmartReadBytes(std::FILE* f) {
    if (!f) return 0;
    const int n = std::fgetc(f);
    if (n == EOF || n == 0 || n > 8) return 0;
    std::uint64_t value = 0;
    return ReadLittleEndian(f, n, value) ? value : 0;
}

int SmartWriteInt(unsigned char* buf, std::uint64_t value) {
    const bool negative = static_cast<std::int64_t>(value) < 0;
    const std::uint64_t magnitude = negative ? 0 - value : value;
    const int n = SignificantBytes(magnitude);
    buf[0] = static_cast<unsigned char>(negative ? -n : n);
    for (int i = 0; i < n; ++i) buf[1 + i] = static_cast<unsigned char>(magnitude >> (8 * i));
    return n + 1;
}

bool SmartReadInt(const unsigned char* buf, int avail, std::uint64_t& value, int& used) {
    if (!buf || avail < 1) return false;
    const int count = static_cast<signed char>(buf[0]);
    const int n = count < 0 ? -count : count;
    if (n > 8 || 1 + n > avail) return false;
    std::uint64_t magnitude = 0;
    for (int i = n; i >= 1; --i) magnitude = magnitude << 8 | buf[i];
    value = count < 0 ? 0 - magnitude : magnitude;
    used = 1 + n;
    return true;
}

// ---------------------------------------------------------------- fixed width

void SaveInt(std::FILE* f, int value, int n) {
    if (n >= 1 && n <= 4) SaveLittleEndian(f, static_cast<std::uint32_t>(value), n);
}

int ReadInt(std::FILE* f, int n) {
    if (n < 1 || n > 4) return 0;
    std::uint64_t raw = 0;
    if (!ReadLittleEndian(f, n, raw)) return 0;
    std::uint32_t value = static_cast<std::uint32_t>(raw);
    // Only a highest byte of exactly 0xFF extends; 0x80 to 0xFE do not.
    if (n < 4 && (value >> (8 * (n - 1))) == 0xFF) value |= ~std::uint32_t{0} << (8 * n);
    return static_cast<int>(value);
}

void SaveInt(std::FILE* f, int value) {
    SaveInt(f, value, 4);
}

int ReadInt(std::FILE* f) {
    return ReadInt(f, 4);
}

void SaveLongInt(std::FILE* f, std::int64_t value) {
    SaveLittleEndian(f, static_cast<std::uint64_t>(value), 8);
}

std::int64_t ReadLongInt(std::FILE* f) {
    std::uint64_t value = 0;
    return ReadLittleEndian(f, 8, value) ? static_cast<std::int64_t>(value) : 0;
}

}  // namespace dorvbase
