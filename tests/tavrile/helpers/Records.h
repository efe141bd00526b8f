// Records.h
// Value records through real temporary files: the bytes a cell writes as hexadecimal text,
// and a file holding given bytes for a cell to read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "dorvbase/platform/StreamHold.h"
#include "tavrile/fields/clsField.h"

namespace records {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A new temporary file, removed when closed.
inline File NewFile() {
    return File(std::tmpfile());
}

// Every byte of the file, which is left at its end.
inline std::string Bytes(std::FILE* f) {
    std::rewind(f);
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
}

// "03 61 62 63": the bytes as upper-case hexadecimal pairs.
inline std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        if (!text.empty()) text += ' ';
        text += pair;
    }
    return text;
}

// The record the cell writes under code.
inline std::string RecordOf(const tavrile::clsField& cell, std::uint64_t code) {
    File f = NewFile();
    cell.SaveTo(code, f.get());
    return Bytes(f.get());
}

// A file holding bytes, positioned at its start.
inline File FileWith(const std::string& bytes) {
    File f = NewFile();
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
    return f;
}

// A file holding bytes as FileWith makes it, held by the calling thread for the readers that
// take no lock of it. Holds end in the reverse order: make it a local.
class HeldFile {
public:
    explicit HeldFile(const std::string& bytes) : file_(FileWith(bytes)), hold_(file_.get()) {}
    std::FILE* get() const { return file_.get(); }

private:
    File file_;
    dorvbase::platform::StreamHold hold_;  // ends before file_ closes
};

// Reads cell's record from bytes under code; returns the bytes left unread.
inline std::size_t ReadInto(tavrile::clsField& cell, const std::string& bytes, std::uint64_t code) {
    const HeldFile f(bytes);
    cell.LoadFrom(code, f.get());
    std::size_t left = 0;
    while (std::fgetc(f.get()) != EOF) ++left;
    return left;
}

// Record builders, the oracles of the record tests
// SmartSaveInt's bytes: seven-bit groups, lowest first, bit 7 on all but the last.
inline std::string Int(int value) {
    std::string bytes;
    auto rest = static_cast<std::uint32_t>(value);
    for (; rest >= 0x80; rest >>= 7) bytes += static_cast<char>((rest & 0x7F) | 0x80);
    return bytes + static_cast<char>(rest);
}

// A text record: the length, then the bytes, scrambled with clsString::Encode(code) with
// scramble (as the table record stores its texts).
inline std::string Text(const std::string& text, bool scramble = false, std::uint64_t code = 0) {
    dorvbase::clsString bytes(text.data(), static_cast<int>(text.size()));
    if (scramble) bytes.Encode(code);
    return Int(static_cast<int>(text.size())) + std::string(bytes.c_str(), text.size());
}

// Four bytes, little-endian.
inline std::string RawInt(int value) {
    const auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// Sets the old-date flag while it lives.
class OldDates {
public:
    OldDates() { tavrile::bOld_clsDate = true; }
    ~OldDates() { tavrile::bOld_clsDate = false; }
    OldDates(const OldDates&) = delete;
    OldDates& operator=(const OldDates&) = delete;
};

}  // namespace records
