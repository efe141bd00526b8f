// clsHeapTrim.h
// When the C library's free heap pages go back to the system. A trim walks every free block of
// the heap, so its cost follows the heap the whole program holds, not what an archive freed: a
// program whose heap has many free gaps pays milliseconds for it. So the row stores and the
// work memory tally the bytes they give back to the heap, and the heap is trimmed only once
// they come to kWorthBytes since the last trim: making and destroying small archives seldom
// trims, while the memory of large tables and queries still leaves the resident set.
//
// Threads: any thread, at any time; the tally is atomic.
//
//   clsHeapTrim::Freed(bytes);     // after ::operator delete of bytes
//   clsHeapTrim::TrimIfWorthIt();  // where the program is done with its archives
#pragma once

#include <cstddef>

namespace tavrile {

class clsHeapTrim {
public:
    // The bytes of the tally that make a trim worth it: at most this much of what the stores
    // and the work memory freed stays in the heap untrimmed.
    static constexpr std::size_t kWorthBytes = 16 * 1024 * 1024;

    // Adds bytes given back to the heap to the tally.
    static void Freed(std::size_t bytes);
    // Trims the heap, and starts the tally again from zero, when it holds at least kWorthBytes;
    // true when it did.
    static bool TrimIfWorthIt();
};

}  // namespace tavrile
