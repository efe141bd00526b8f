// clsStringEncodings.cpp
// Character encodings of a string's bytes: UTF-8 read and written character by character, its
// validation, Latin-1 to and from UTF-8, the BOM-free file load, the wide-character form and
// the bridges to std::string and to system calls.
#include "dorvbase/text/clsString.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "dorvbase/platform/platform.h"

namespace dorvbase {

namespace {

constexpr std::int64_t kMaxBytes = INT_MAX - 2;  // the most text bytes a buffer holds
constexpr std::size_t kConversionFailed = static_cast<std::size_t>(-1);

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

// ---------------------------------------------------------------- UTF-8 characters

unsigned int clsString::utf8Get(int pos) const {
    if (pos < 0 || pos >= length_) return 0;
    const auto lead = static_cast<unsigned char>(buffer_[pos]);
    if (lead < 0x80) return lead;
    if (lead < 0xC0 || lead >= 0xF8) return 0;
    unsigned int value;
    int expected;
    if (lead < 0xE0) {
        value = lead & 0x1F;
        expected = 1;
    } else if (lead < 0xF0) {
        value = lead & 0x0F;
        expected = 2;
    } else {
        value = lead & 0x07;
        expected = 3;
    }
    // A byte with bit 6 set ends a short sequence; the value keeps the bits gathered.
    for (int i = pos + 1; expected > 0 && i < length_; ++i, --expected) {
        const auto b = static_cast<unsigned char>(buffer_[i]);
        if (b & 0x40) break;
        value = value << 6 | (b & 0x3F);
    }
    return value;
}

int clsString::utf8Move(int pos, int count) const {
    const int step = count > 0 ? 1 : -1;
    if (length_ == 0 || pos < 0 || pos > length_) return pos + step;
    if (pos == length_ || count == 0) return pos;
    // Each turn moves at least one byte, so the walk ends within length + 1 turns.
    for (std::int64_t turns = count > 0 ? count : -std::int64_t(count); turns > 0; --turns) {
        pos += step;
        if (pos >= length_) return length_;
        if (pos < 0) return -1;
        while (pos > 0 && pos < length_ && IsContinuation(buffer_[pos])) pos += step;
    }
    return pos;
}

unsigned int clsString::utf8Pop(int& pos) const {
    const unsigned int value = utf8Get(pos);
    pos = utf8Move(pos, 1);
    return value;
}

int clsString::utf8Encode(unsigned int codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint >= 0x80000000u) return 0;
    // Lead bytes by sequence length, as UTF-8 was first defined (up to six bytes).
    static constexpr unsigned char kLeads[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    const int n = codePoint < 0x800       ? 2
                  : codePoint < 0x10000   ? 3
                  : codePoint < 0x200000  ? 4
                  : codePoint < 0x4000000 ? 5
                                          : 6;
    out[0] = static_cast<char>(kLeads[n] | codePoint >> (6 * (n - 1)));
    for (int i = 1, shift = 6 * (n - 2); shift >= 0; ++i, shift -= 6)
        out[i] = static_cast<char>(0x80 | ((codePoint >> shift) & 0x3F));
    return n;
}

int clsString::utf8Push(unsigned int codePoint) {
    char bytes[6];
    const int n = utf8Encode(codePoint, bytes);
    for (int i = 0; i < n; ++i) PushChar(bytes[i]);
    return n;
}

int clsString::ValidateUTF8() const {
    int expected = 0;  // continuation bytes still due
    for (int i = 0; i < length_; ++i) {
        const auto b = static_cast<unsigned char>(buffer_[i]);
        if (expected > 0) {
            if (!IsContinuation(b)) return i;
            --expected;
        } else if (b >= 0x80) {
            if (IsContinuation(b)) return i;
            const int ones = std::countl_one(b);
            if (ones > 4) return i;
            expected = ones - 1;
        }
    }
    return expected > 0 ? length_ : -1;
}

clsString clsString::utf8Left(int bytes) const {
    if (length_ <= bytes || length_ == 0) return *this;
    int cut = std::max(bytes, 0);
    if (!IsContinuation(buffer_[cut])) return xLeft(cut);
    // The lead byte of the character the cut falls in lies at most three bytes before it.
    for (int lead = cut - 1; lead >= 0 && lead >= cut - 3; --lead) {
        const auto b = static_cast<unsigned char>(buffer_[lead]);
        if (IsContinuation(b)) continue;
        const int ones = std::countl_one(b);  // the character's bytes
        if (ones >= 2 && ones <= 4 && lead + ones > cut) cut = lead;
        break;
    }
    return xLeft(cut);
}

// ---------------------------------------------------------------- Latin-1 and UTF-8

clsString clsString::GetUTF8(int codePage) const {
    clsString result;
    if (2 * std::int64_t(length_) + 2 > kMaxBytes) throw std::bad_alloc();
    result.Realloc(2 * length_ + 2, false, false);
    if (codePage != 1252) return result;
    int w = 0;
    for (int i = 0; i < length_; ++i) {
        const auto b = static_cast<unsigned char>(buffer_[i]);
        if (b < 0x80) {
            result.buffer_[w++] = static_cast<char>(b);
        } else {
            result.buffer_[w++] = static_cast<char>(0xC0 | b >> 6);
            result.buffer_[w++] = static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    result.length_ = w;
    result.buffer_[w] = 0;
    return result;
}

clsString& clsString::ConvertToUTF8(int codePage) {
    clsString converted = GetUTF8(codePage);
    std::swap(buffer_, converted.buffer_);
    std::swap(length_, converted.length_);
    std::swap(capacity_, converted.capacity_);
    return *this;
}

clsString clsString::UTF8toCP(int /*codePage*/) const {
    clsString result;
    if (length_ == 0) return result;
    result.Realloc(length_, false, false);
    int w = 0;
    for (int pos = 0; pos < length_;) {
        const unsigned int value = utf8Pop(pos);
        if (value == 0) continue;
        result.buffer_[w++] = value < 0x100 ? static_cast<char>(value) : '?';
    }
    result.length_ = w;
    result.buffer_[w] = 0;
    return result;
}

clsString& clsString::utf8LoadFromFile(const clsString& fileName) {
    LoadFromFile(fileName);
    if (length_ >= 3 && std::memcmp(buffer_, bom, 3) == 0) TruncateLeft(3);
    return *this;
}

// ---------------------------------------------------------------- wide characters

clsString& clsString::ConvertMbsToWcs() {
    if (length_ == 0) return *this;
    const std::size_t chars = static_cast<std::size_t>(length_) + 1;
    if (chars * sizeof(wchar_t) > kMaxBytes) throw std::bad_alloc();
    // Sized capacity + 2 bytes like every buffer; the capacity is set from the converted count.
    char* wide = new char[chars * sizeof(wchar_t) + 2];
    const std::size_t converted =
        platform::MultiByteToWide(reinterpret_cast<wchar_t*>(wide), buffer_, chars);
    if (converted == kConversionFailed) {
        delete[] wide;
        ClearExt(true, false);
        return *this;
    }
    FreeBuffer();
    buffer_ = wide;
    length_ = static_cast<int>((converted + 1) * sizeof(wchar_t));
    capacity_ = length_;
    buffer_[length_] = 0;
    return *this;
}

clsString& clsString::ConvertToWcs() {
    return ConvertToUTF8(1252).ConvertMbsToWcs();
}

clsString& clsString::ConvertWcsToMbs() {
    if (!buffer_) return *this;
    // Only the allocation's whole wchar_t values are read, even when no zero one ends them.
    std::wstring wide((static_cast<std::size_t>(Capacity()) + 2) / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), buffer_, wide.size() * sizeof(wchar_t));
    clsString converted(wide.c_str());
    std::swap(buffer_, converted.buffer_);
    std::swap(length_, converted.length_);
    std::swap(capacity_, converted.capacity_);
    return *this;
}

clsString::clsString(const wchar_t* text) {
    if (!text) return;
    const std::size_t n = platform::WideToMultiByte(nullptr, text, 0);
    if (n == kConversionFailed) return;
    if (std::int64_t(n) + 1 > kMaxBytes) throw std::bad_alloc();
    Realloc(static_cast<int>(n) + 1, false, true);
    platform::WideToMultiByte(buffer_, text, n + 1);
    length_ = static_cast<int>(n);
    buffer_[length_] = 0;
}

clsString::operator wchar_t*() {
    return reinterpret_cast<wchar_t*>(buffer_);
}

// ---------------------------------------------------------------- std::string and system calls

clsString::clsString(const std::string& text) {
    if (std::int64_t(text.size()) > kMaxBytes) throw std::bad_alloc();
    if (!text.empty()) AssignBytes(text.data(), static_cast<int>(text.size()));
}

clsString::operator std::string() const {
    return buffer_ ? std::string(buffer_, length_) : std::string();
}

clsString clsString::GetForAPI() const {
    return clsString(*this);
}

}  // namespace dorvbase
