// BaseUtils.h
// Free functions of the base library: sleeping, the C-text comparisons under every string
// comparison, case conversion of byte ranges, file-system calls, physical memory, byte order,
// array resizing, a search in an ascending table, the vowel test and the index-based quicksort
// template.
#pragma once

#include <bit>
#include <cstdint>

namespace dorvbase {

// Sleeping
// Suspends the calling thread for ms milliseconds (us microseconds); a signal does not end the
// wait early. Negative counts do not wait. Sleep_us returns 0, or -1 if the system refused.
void Sleep_ms(int ms);
int Sleep_us(int us);

// C-text comparison
// Negative, zero or positive as a sorts before, equal to or after b. n == 0 gives 0 whatever
// a and b are; a null text sorts before any text and equals another null; n < 0 compares the
// whole texts, n > 0 at most the first n bytes. StrCmpI folds the ASCII letters only.
int StrCmp(const char* a, const char* b, int n);
int StrCmpI(const char* a, const char* b, int n);

// Case conversion
// Converts exactly the n bytes at p in place (ASCII letters only; a NUL does not stop it);
// returns p. A null p or n == 0 does nothing.
char* StrToUpper(char* p, std::uint64_t n);
char* StrToLower(char* p, std::uint64_t n);

// Files; each returns false (or -1) on failure, also for a null path
bool RemoveFile(const char* path);  // a file, or an empty directory
bool RenameFile(const char* from, const char* to);
bool MkDir(const char* path);       // one level, mode 0777 less the process mask
bool FileExists(const char* path);  // true when the path opens for binary reading
// Size in bytes; -1 when the file cannot be opened or positioned, or is no regular file (a
// directory, a named pipe, a device: never opened).
std::int64_t GetFileSize(const char* path);

// Bytes and memory
// Bytes of physical memory of the machine; 0 when the system does not say.
std::uint64_t GetPhysicalMemory();
constexpr bool LittleEndian() {
    return std::endian::native == std::endian::little;
}
// Reverses the order of the n bytes at p in place.
void ReverseBytes(void* p, std::uint64_t n);
// A new array of newCount * elemSize bytes holding the first min(oldCount, newCount) elements
// of old, the rest zero. The caller owns it (delete[]) and still owns old. Null when either
// byte size is 0 or negative, overflows, or cannot be allocated, or when old is null.
unsigned char* RidimensionaArray(const void* old, std::int64_t oldCount, std::int64_t elemSize,
                                 std::int64_t newCount);
// XORs each of the n bytes at p with objRandom.Rand(from, to + 1), one draw per byte in order.
void RandomFill(unsigned char* p, std::uint64_t n, unsigned char from, unsigned char to);

// Search and tests
// Position in table[lo..hi] (ascending, lo <= hi) of the last entry not greater than value;
// -1 when value is below table[lo].
int FindMax(int value, const int* table, int lo, int hi);
// The vowel text: "iuoaeIUOAE", twelve times the bytes EF BF BD, "yjYJ" (50 bytes).
extern const char* const vocali;
// True when c is a byte of vocali, its terminating NUL included.
bool Vocale(char c);

// Sorting over an array of ints, by position
int Compare(void* data, int i, int j);           // <0, 0, >0 as data[i] <, ==, > data[j]
void Exchange(void* data, int i, int j);         // swaps data[i] and data[j]
void CompareExchange(void* data, int i, int j);  // swaps them when data[i] > data[j]

// Sorts positions lo..hi of data into ascending order through the three operations only.
// The pivot is the middle position; elements equal to it are gathered and left out of the
// recursion, which takes the smaller side so the stack stays O(log n) deep.
template <int (*CompareFn)(void*, int, int), void (*ExchangeFn)(void*, int, int),
          void (*CompareExchangeFn)(void*, int, int)>
void TQuickSortT(void* data, int lo, int hi) {
    for (;;) {
        const int n = hi - lo + 1;
        if (n <= 1) return;
        if (n == 2) {
            CompareExchangeFn(data, lo, hi);
            return;
        }
        if (n == 3) {
            CompareExchangeFn(data, lo, lo + 1);
            CompareExchangeFn(data, lo, hi);
            CompareExchangeFn(data, lo + 1, hi);
            return;
        }

        // 1. Partition: lo..j-1 not greater than the pivot, j..hi greater; e counts the equal.
        int p = lo + n / 2;
        int i = lo;
        int j = hi + 1;
        int e = 0;
        while (i < j) {
            const int c = CompareFn(data, i, p);
            if (c == 0) {
                ++e;
                ++i;
            } else if (c < 0) {
                ++i;
            } else {
                --j;
                ExchangeFn(data, i, j);
                if (j == p) {
                    p = i;
                } else if (i == p) {
                    p = j;
                }
            }
        }

        // 2. Gather elements equal to the pivot into k..j-1.
        int k = j;
        if (lo < j && e > 0) {
            int m = lo;
            do {
                if (CompareFn(data, m, p) == 0) {
                    --k;
                    --e;
                    ExchangeFn(data, m, k);
                    if (p == m) {
                        p = k;
                    } else if (p == k) {
                        p = m;
                    }
                }
                ++m;
            } while (e > 0 && k > m);
        }

        // 3. Recurse into the smaller side, loop on the larger.
        if (k - lo < hi - j + 1) {
            TQuickSortT<CompareFn, ExchangeFn, CompareExchangeFn>(data, lo, k - 1);
            lo = j;
        } else {
            TQuickSortT<CompareFn, ExchangeFn, CompareExchangeFn>(data, j, hi);
            hi = k - 1;
        }
    }
}

// The library's one instance, over ints.
extern template void TQuickSortT<Compare, Exchange, CompareExchange>(void* data, int lo, int hi);

}  // namespace dorvbase
