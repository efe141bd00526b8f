// BaseUtils.cpp
// The free functions of the base library; system calls go through platform.h.
#include "dorvbase/text/BaseUtils.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "dorvbase/platform/FilePtr.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/values/clsRandom.h"

namespace dorvbase {

namespace {

// The order of StrCmp and StrCmpI when n == 0 or a text is null; none when the bytes decide.
std::optional<int> OrderWithoutBytes(const char* a, const char* b, int n) {
    if (n == 0) return 0;
    // Nulls are settled here because std::strcmp and std::strncmp must not be given a null
    // pointer; for example StrCmp(nullptr, "x", 5) gives -1 and StrCmp(nullptr, nullptr, -1) gives
    // 0.
    if (a == nullptr) return b == nullptr ? 0 : -1;
    if (b == nullptr) return 1;
    return std::nullopt;
}

int* Ints(void* data) {
    return static_cast<int*>(data);
}

}  // namespace

// Sleeping

void Sleep_ms(int ms) {
    // The product is taken in 64 bits, so a count such as 3,000,000 ms (3,000,000,000 µs) does not
    // overflow int; zero and negative counts pass 0.
    platform::SleepMicroseconds(ms > 0 ? std::uint64_t(ms) * 1000 : 0);
}

int Sleep_us(int us) {
    return platform::SleepMicroseconds(us > 0 ? us : 0) ? 0 : -1;
}

// C-text comparison

int StrCmp(const char* a, const char* b, int n) {
    if (const auto order = OrderWithoutBytes(a, b, n)) return *order;
    // Both standard calls also stop at a NUL the texts share, so with n > 0 the comparison ends at
    // n bytes or at that NUL, whichever comes first.
    return n < 0 ? std::strcmp(a, b) : std::strncmp(a, b, static_cast<std::size_t>(n));
}

int StrCmpI(const char* a, const char* b, int n) {
    if (const auto order = OrderWithoutBytes(a, b, n)) return *order;
    return n < 0 ? platform::CaseCompare(a, b)
                 : platform::CaseCompareN(a, b, static_cast<std::size_t>(n));
}

// Case conversion (ASCII only, as the "C" locale does)

char* StrToUpper(char* p, std::uint64_t n) {
    if (p == nullptr) return p;
    for (std::uint64_t i = 0; i < n; ++i) {
        // Only the 26 letters move; bytes from 0x80 fall outside the range whether char is signed
        // or not, so they stay as they are.
        if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
    }
    return p;
}

char* StrToLower(char* p, std::uint64_t n) {
    if (p == nullptr) return p;
    for (std::uint64_t i = 0; i < n; ++i) {
        if (p[i] >= 'A' && p[i] <= 'Z') p[i] = static_cast<char>(p[i] - 'A' + 'a');
    }
    return p;
}

// Files

bool RemoveFile(const char* path) {
    return path != nullptr && std::remove(path) == 0;
}

bool RenameFile(const char* from, const char* to) {
    return from != nullptr && to != nullptr && std::rename(from, to) == 0;
}

bool MkDir(const char* path) {
    return path != nullptr && platform::MakeDirectory(path);
}

bool FileExists(const char* path) {
    if (path == nullptr) return false;
    // Existence is judged by a successful open, so a file that is present but unreadable counts as
    // absent.
    std::FILE* f = platform::OpenFile(path, "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

std::uint64_t GetPhysicalMemory() {
    return platform::PhysicalMemoryBytes();
}

std::int64_t GetFileSize(const char* path) {
    if (path == nullptr) return -1;
    try {
        // A directory opens on POSIX, but its end position is no size; a named pipe waits for
        // a writer.
        if (!platform::IsRegularFile(path)) return -1;
        const FilePtr file(platform::OpenFile(path, "rb"));
        if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
        // std::ftell gives -1L on failure, which the cast keeps as -1.
        return static_cast<std::int64_t>(std::ftell(file.get()));
    } catch (...) {
        // Any exception thrown by the checks or the open also yields -1, so callers see one
        // failure value.
        return -1;
    }
}

// Bytes and memory

void ReverseBytes(void* p, std::uint64_t n) {
    if (p == nullptr || n < 2) return;
    auto* bytes = static_cast<unsigned char*>(p);
    std::reverse(bytes, bytes + n);
}

unsigned char* RidimensionaArray(const void* old, std::int64_t oldCount, std::int64_t elemSize,
                                 std::int64_t newCount) {
    // Byte size of count elements, or 0 when it is not positive or does not fit.
    const auto bytes = [elemSize](std::int64_t count) -> std::size_t {
        if (count <= 0 || elemSize <= 0) return 0;
        // Division guards the product: with elemSize 8, any count above INT64_MAX / 8 would
        // overflow and so gives 0.
        if (count > std::numeric_limits<std::int64_t>::max() / elemSize) return 0;
        const std::int64_t total = count * elemSize;
        if (static_cast<std::uint64_t>(total) > std::numeric_limits<std::size_t>::max()) return 0;
        return static_cast<std::size_t>(total);
    };
    const std::size_t oldBytes = bytes(oldCount);
    const std::size_t newBytes = bytes(newCount);
    if (old == nullptr || oldBytes == 0 || newBytes == 0) return nullptr;

    auto* array = new (std::nothrow) unsigned char[newBytes];
    if (array == nullptr) return nullptr;
    // For example oldCount 3, newCount 5, elemSize 4: 12 bytes are copied and the remaining 8 are
    // zeroed; shrinking to newCount 2 copies 8 bytes and zeroes none.
    const std::size_t kept = std::min(oldBytes, newBytes);
    std::memcpy(array, old, kept);
    std::memset(array + kept, 0, newBytes - kept);
    return array;
}

void RandomFill(unsigned char* p, std::uint64_t n, unsigned char from, unsigned char to) {
    assert(p != nullptr || n == 0);
    for (std::uint64_t i = 0; i < n; ++i) {
        // to + 1 is computed in int, so to == 255 passes 256 rather than wrapping to 0; the bytes
        // are XORed, so their earlier contents shape the result.
        p[i] ^= static_cast<unsigned char>(objRandom.Rand(from, to + 1));
    }
}

// Search and tests

int FindMax(int value, const int* table, int lo, int hi) {
    assert(table != nullptr && lo <= hi);
    // Each pass keeps table[lo] <= value < table[hi]; for example table {1,3,5,7,9}, lo 0, hi 4,
    // value 6: mid 2 holds 5, so lo becomes 2, then hi - lo is 2 and table[3] = 7 exceeds 6,
    // giving 2.
    for (;;) {
        if (value < table[lo]) return -1;
        if (value == table[lo]) return lo;
        if (value >= table[hi]) return hi;
        if (hi - lo <= 1) return lo;
        if (hi - lo == 2) return value >= table[lo + 1] ? lo + 1 : lo;
        const int mid = static_cast<int>((std::int64_t{lo} + hi) / 2);
        if (mid == lo) return lo;
        if (value == table[mid]) return mid;
        if (value > table[mid]) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
}

const char* const vocali =
    "iuoaeIUOAE"
    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
    "yjYJ";

bool Vocale(char c) {
    return std::strchr(vocali, c) != nullptr;
}

// Sorting

int Compare(void* data, int i, int j) {
    const int a = Ints(data)[i];
    const int b = Ints(data)[j];
    // The difference of the two comparisons avoids the overflow that a - b could cause for values
    // far apart.
    return (a > b) - (a < b);
}

void Exchange(void* data, int i, int j) {
    std::swap(Ints(data)[i], Ints(data)[j]);
}

void CompareExchange(void* data, int i, int j) {
    if (Ints(data)[i] > Ints(data)[j]) Exchange(data, i, j);
}

// The explicit instantiation that the extern template in the header refers to, so other units do
// not instantiate it again.
template void TQuickSortT<Compare, Exchange, CompareExchange>(void* data, int lo, int hi);

}  // namespace dorvbase
