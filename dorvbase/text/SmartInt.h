// SmartInt.h
// Compact and fixed-width integer codes on an open C FILE and in byte buffers: the bricks of
// every byte format of the program (opening books, archive records, compact list files).
// All multi-byte fields are little-endian.
#pragma once

#include <cstdint>
#include <cstdio>

namespace dorvbase {

// Byte forms, in file order:
//
//   seven-bit code   groups of 7 bits, lowest first; bit 7 set on every byte but the last.
//                    300 -> AC 02; int -1 -> FF FF FF FF 0F; 2^64 - 1 -> FF x9 01
//   counted bytes    count n (1..8), then n bytes of the unsigned value; 0 -> 00.
//                    300 -> 02 2C 01
//   signed counted   0 -> 00; else count n (positive) or -n (negative, as a byte), then the n
//                    bytes of the magnitude. -300 -> FE 2C 01; INT64_MIN -> F8 00 .. 00 80
//   fixed width      the low n bytes of the value.

// Seven-bit codes on a file
// Each writer returns the bytes of the code; with a null f it writes nothing and only counts.
// The readers return 0 at end of file inside a code, and for a null f.
int SmartSaveInt(std::FILE* f, int value);  // the int as unsigned 32 bits: 1 to 5 bytes
// Groups beyond the 32 bits of an int are read and ignored. Reads without taking f's lock: the
// calling thread holds f (platform::StreamHold), which debug builds check.
int SmartReadInt(std::FILE* f);
int SmartSaveU64(std::FILE* f, std::uint64_t value);  // 1 to 10 bytes
std::uint64_t SmartReadU64(std::FILE* f);

// Counted bytes on a file
int SmartSaveBytes(std::FILE* f, std::uint64_t value);  // count + 1 bytes; null f only counts
// 0 at end of file, for a count of 0 and for a refused count above 8 (nothing more is read).
std::uint64_t SmartReadBytes(std::FILE* f);

// Seven-bit codes in a buffer
constexpr int kSevenBitMaxBytes = 10;
// Writes the seven-bit code of value at buf (room for kSevenBitMaxBytes); returns the bytes
// written. The file writers write the same bytes.
int SmartWriteSevenBit(unsigned char* buf, std::uint64_t value);

// Signed counted bytes in a buffer
constexpr int kSmartIntMaxBytes = 9;
// Writes value, taken as a signed 64-bit number, at buf (room for kSmartIntMaxBytes); returns
// the bytes written.
int SmartWriteInt(unsigned char* buf, std::uint64_t value);
// Reads the code at buf, where avail bytes are readable. False, with value and used untouched,
// when the count byte is outside -8..8 or the code is longer than avail; else sets value (the
// signed number's 64 bits) and used (the code's bytes).
[[nodiscard]] bool SmartReadInt(const unsigned char* buf, int avail, std::uint64_t& value,
                                int& used);

// Fixed-width integers on a file
void SaveInt(std::FILE* f, int value, int n);  // the low n bytes, n 1 to 4; else nothing
// n bytes (1 to 4) into a zeroed int; when n < 4 and the highest byte read is exactly 0xFF the
// upper bytes become 0xFF too. 0 for any other n and when fewer than n bytes can be read.
int ReadInt(std::FILE* f, int n);
void SaveInt(std::FILE* f, int value);               // four bytes
int ReadInt(std::FILE* f);                           // four bytes; 0 on a short read
void SaveLongInt(std::FILE* f, std::int64_t value);  // eight bytes
std::int64_t ReadLongInt(std::FILE* f);              // eight bytes; 0 on a short read

}  // namespace dorvbase
