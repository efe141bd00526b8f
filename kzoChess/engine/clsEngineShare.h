// clsEngineShare.h
// The transposition table: clsTT entries keyed by position, and clsEngineShare, the holder that
// one owner creates and lends by pointer to the engines that search one at a time, with the
// marks that let the search leave most entries untouched.
#pragma once

#include <algorithm>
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

    // Marks: what the search needs of an entry without reading the entry. A probe can take a
    // score only from an entry of depth 1 or more, and a store overwrites a written entry only
    // when it is deeper than the store: the search reads and writes the entries themselves
    // only while they are kDeep, and keeps what else matters on its path of nodes. Deep
    // entries are few at any time, so the marks are kept where a node's look-up costs least:
    // one kWritten bit an entry in a bit array half the size of two bits an entry, and the
    // kDeep bits in a second bit array that is read only where a small array of counts, one
    // for each group of entries (the index modulo the group count, at least 4096), says that
    // the entry's group has a deep entry.
    static constexpr unsigned kWritten = 1;  // a score or a played position was written: the
                                             // entry's flags are never 0 again
    static constexpr unsigned kDeep = 2;     // depth 1 or more; the entry holds its exact fields
    unsigned GetMarks(const clsTT* entry) const {
        const std::uint64_t i = Index(entry);
        const unsigned written = Bit(written_, i);
        return deepCounts_[i & deepMask_] ? written | Bit(deep_, i) << 1 : written;
    }
    void SetMarks(const clsTT* entry, unsigned marks) {
        const std::uint64_t i = Index(entry);
        SetBit(written_, i, marks & kWritten);
        const unsigned deep = (marks & kDeep) >> 1;
        std::uint16_t& count = deepCounts_[i & deepMask_];
        if (deep == (count ? Bit(deep_, i) : 0u)) return;
        SetBit(deep_, i, deep);
        count = static_cast<std::uint16_t>(deep ? count + 1 : count - 1);
    }
    // Starts loading the kWritten bit of a position key's entry into the cache; the table
    // must have entries.
    void PrefetchMarks(std::uint64_t key) const {
        __builtin_prefetch(&written_[(key & (entryCount_ - 1)) >> 3], 1);
    }
    // The groups of a table of count entries, a power of two as count is: at least 4096, and
    // never more than 32768 entries a group, so that a group's 16-bit count of deep entries
    // cannot overflow.
    static constexpr std::uint64_t DeepGroups(std::uint64_t count) {
        return std::max<std::uint64_t>(4096, count >> 15);
    }

private:
    // Returns the table's block to the system.
    struct clsRelease {
        std::size_t bytes;  // the block's size
        void operator()(clsTT* table) const;
    };

    // Bytes of the block of a table of count entries: the entries, then the marks.
    static std::size_t Bytes(std::uint64_t count);

    std::uint64_t Index(const clsTT* entry) const {
        return static_cast<std::uint64_t>(entry - table_.get());
    }
    static unsigned Bit(const std::uint8_t* bits, std::uint64_t i) {
        return (bits[i >> 3] >> (i & 7)) & 1u;
    }
    static void SetBit(std::uint8_t* bits, std::uint64_t i, unsigned value) {
        bits[i >> 3] =
            static_cast<std::uint8_t>((bits[i >> 3] & ~(1u << (i & 7))) | (value << (i & 7)));
    }

    std::uint64_t entryCount_ = 0;                // a power of two, 0 without a table
    std::uint64_t size_ = 0;                      // MiB * 2^20
    std::unique_ptr<clsTT[], clsRelease> table_;  // entryCount_ entries, then the marks
    std::uint64_t deepMask_ = 0;                  // the group count less 1
    std::uint16_t* deepCounts_ = nullptr;         // kDeep bits of each group, after table_
    std::uint8_t* written_ = nullptr;             // kWritten bits, eight entries a byte
    std::uint8_t* deep_ = nullptr;                // kDeep bits, eight entries a byte
};

}  // namespace kzoChess
