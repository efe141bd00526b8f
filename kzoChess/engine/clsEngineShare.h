// clsEngineShare.h
// The transposition table: clsTT entries keyed by position, and clsEngineShare, the holder that
// one owner creates and lends by pointer to the engines that search one at a time, with the
// marks that let the search leave most entries untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kzoChess {

// One table entry, 32 bytes: two to a cache line, never across two.
struct alignas(32) clsTT {
    // Flags
    // Flags; either of the first two makes the stored score usable
    static constexpr std::uint64_t kUsable = 0x01;
    static constexpr std::uint64_t kScored = 0x04;  // written with every stored score
    static constexpr std::uint64_t kPlayed = 0x08;  // with kGame: a position of the game
    static constexpr std::uint64_t kOnPath = 0x10;  // its node is being expanded
    static constexpr std::uint64_t kGame = 0x20;

    std::uint64_t key_;    // position key of the position the entry belongs to
    std::uint64_t move_;   // 0 whenever the entry is claimed; not otherwise used
    std::int32_t depth_;   // remaining depth of the score (-1 claimed, 1000 played move)
    std::int32_t score_;   // stored score (-15000 when claimed)
    std::uint64_t flags_;  // kUsable ... kGame
};
static_assert(sizeof(clsTT) == 32);

class clsEngineShare {
public:
    // Construction: no table. The destructor releases the table.
    clsEngineShare() = default;
    virtual ~clsEngineShare() = default;
    clsEngineShare(const clsEngineShare&) = delete;
    clsEngineShare& operator=(const clsEngineShare&) = delete;

    // Replaces the table by one of about MiB mebibytes, all entries zero: the entry count is
    // the largest power of two that fits, halved while the memory cannot be had. 0 (or less)
    // leaves no table. A new table comes zeroed from the system with no page touched, so even
    // a large one costs nothing until the search uses it; a table of the same entry count is
    // kept and cleared. Must not run while an engine borrowing the holder searches.
    void Init(int MiB);

    // Table
    std::uint64_t GetEntryCount() const { return entryCount_; }  // 0 without a table
    std::uint64_t GetSize() const { return size_; }              // bytes asked for
    // The entry of a position key; the table must have entries.
    clsTT* GetEntry(std::uint64_t key) const { return &table_[key & (entryCount_ - 1)]; }

    // Marks: two bits an entry, in an array small enough to stay in the cache, that tell the
    // search what it needs of an entry without reading the entry. A probe can take a score
    // only from an entry of depth 1 or more, and a store overwrites a written entry only when
    // it is deeper than the store: the search reads and writes the entries themselves only
    // while they are kDeep, and keeps what else matters on its path of nodes.
    static constexpr unsigned kWritten = 1;  // a score or a played position was written: the
                                             // entry's flags are never 0 again
    static constexpr unsigned kDeep = 2;     // depth 1 or more; the entry holds its exact fields
    unsigned GetMarks(const clsTT* entry) const {
        const std::uint64_t i = Index(entry);
        return (marks_[i >> 2] >> ((i & 3) * 2)) & 3u;
    }
    void SetMarks(const clsTT* entry, unsigned marks) {
        const std::uint64_t i = Index(entry);
        const unsigned shift = (i & 3) * 2;
        marks_[i >> 2] = static_cast<std::uint8_t>((marks_[i >> 2] & ~(3u << shift)) |
                                                   (marks << shift));
    }
    // Starts loading the marks of a position key's entry into the cache; the table must have
    // entries.
    void PrefetchMarks(std::uint64_t key) const {
        __builtin_prefetch(&marks_[(key & (entryCount_ - 1)) >> 2], 1);
    }

private:
    // Returns the table's block to the system.
    struct clsRelease {
        std::size_t bytes;  // the block's size
        void operator()(clsTT* table) const;
    };

    std::uint64_t Index(const clsTT* entry) const {
        return static_cast<std::uint64_t>(entry - table_.get());
    }

    std::uint64_t entryCount_ = 0;                // a power of two, 0 without a table
    std::uint64_t size_ = 0;                      // MiB * 2^20
    std::unique_ptr<clsTT[], clsRelease> table_;  // entryCount_ entries, then the marks
    std::uint8_t* marks_ = nullptr;               // four entries' marks a byte, after table_
};

}  // namespace kzoChess
