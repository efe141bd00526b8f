// clsHeapTrim.h
// When the C library's free heap pages go back to the system. A trim walks every free block of
// the heap, so its cost follows the heap the whole program holds, not what an archive freed: a
// program whose heap has many free gaps pays milliseconds for it. So the heap is trimmed only
// when the resident set stands kWorthBytes above its floor, the lowest figure seen since the
// last trim when the program began to use archives: making and destroying small archives seldom
// trims, while the memory a large table held, however it was held (rows, texts set later,
// grown arrays, formula values, indexes, query memory), still leaves the resident set. Measured
// from the floor, not from each start alone, memory left untrimmed by one round of archives
// counts in the next, so that it cannot pile up.
//
// Threads: none of its own; its keeper (clsCacheHolder) calls it under its lock, so that each
// figure is taken in the order of the archives made and destroyed.
//
//   clsHeapTrim rule;
//   rule.Started(ResidentBytes());                             // the first archive is made
//   if (rule.WorthTrimming(ResidentBytes())) TrimHeap();       // the last one has gone
#pragma once

#include <cstdint>
#include <limits>

namespace tavrile {

class clsHeapTrim {
public:
    // The growth of the resident set over its floor that makes a trim worth it: at most this
    // much of what the archives freed stays in the heap untrimmed.
    static constexpr std::uint64_t kWorthBytes = 16 * 1024 * 1024;

    // The program begins to use archives with resident bytes resident: the floor when lower.
    void Started(std::uint64_t resident);
    // The program is done with its archives, with resident bytes resident: true when they stand
    // kWorthBytes or more above the floor, or when the system does not tell them (0); the next
    // Started then sets the floor again.
    [[nodiscard]] bool WorthTrimming(std::uint64_t resident);

private:
    static constexpr std::uint64_t kNoFloor = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t floor_ = kNoFloor;  // the least resident bytes Started saw since the last trim
};

}  // namespace tavrile
