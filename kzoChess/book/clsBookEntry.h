// clsBookEntry.h
// One position of the opening book: the book hash of the position and the results of the games
// that reached it, seen from the side that made the move into it. clsBookEntryExt adds the move
// text and orders entries by expected score, for the engine's choice among book moves.
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/text/clsString.h"

namespace kzoChess {

class clsBookEntry {
public:
    // Construction
    clsBookEntry() = default;
    clsBookEntry(std::uint64_t key, int wins, int losses, int draws)
        : wins_(wins), losses_(losses), draws_(draws), key_(key) {}
    clsBookEntry(const clsBookEntry&) = default;
    clsBookEntry& operator=(const clsBookEntry&) = default;
    virtual ~clsBookEntry() = default;

    // Ordering: by key only, as unsigned 64-bit numbers
    virtual bool operator==(const clsBookEntry& other) const { return key_ == other.key_; }
    virtual bool operator>(const clsBookEntry& other) const { return key_ > other.key_; }

    // Counters
    // Takes the other entry's key and adds its three counters to this entry's; a sum beyond
    // the 32-bit range stops at its limit.
    void Merge(const clsBookEntry* other);
    // Games counted: wins + losses + draws, in 64 bits.
    std::int64_t Games() const { return static_cast<std::int64_t>(wins_) + losses_ + draws_; }
    // Whether the entry passes a book limit: Games() / 2 is at least the limit (0 keeps all).
    bool Passes(int limit) const { return Games() / 2 >= limit; }
    // Expected score of the side that moved, per mille: (1000 wins + 500 draws) / games,
    // truncated; 0 when the counters sum to 0 (possible only in a damaged file).
    int GetScore() const;

    // File form: wins, losses, draws as seven-bit codes, then the key as 8 bytes little-endian.
    // Each returns whether the 8 key bytes were written or read whole.
    bool Save(std::FILE* f) const;
    bool Load(std::FILE* f);

    int wins_ = 0;           // games won by the side that moved into the position
    int losses_ = 0;         // games lost by that side
    int draws_ = 0;          // drawn games and games without a known result
    std::uint64_t key_ = 0;  // book hash of the position
};

// A book entry with the move that leads to it, compared by expected score.
class clsBookEntryExt : public clsBookEntry {
public:
    clsBookEntryExt() = default;
    clsBookEntryExt(const clsBookEntry& entry, const dorvbase::clsString& move)
        : clsBookEntry(entry), move_(move) {}

    // Ordering: by GetScore()
    bool operator==(const clsBookEntry& other) const override {
        return GetScore() == other.GetScore();
    }
    bool operator>(const clsBookEntry& other) const override {
        return GetScore() > other.GetScore();
    }
    // The same between two extended entries, which C++20 otherwise finds ambiguous between the
    // override and its reversed form.
    bool operator==(const clsBookEntryExt& other) const { return GetScore() == other.GetScore(); }

    dorvbase::clsString move_;  // long move text: Pe2-e4, Pe7xRd8=q
};

}  // namespace kzoChess
