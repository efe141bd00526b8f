// clsBookEntry.cpp
// Counters, expected score and the file form of one book entry.
#include "kzoChess/book/clsBookEntry.h"

#include <algorithm>
#include <limits>

#include "dorvbase/platform/StreamHold.h"
#include "dorvbase/text/SmartInt.h"

namespace kzoChess {

namespace {

int SaturatedSum(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

void clsBookEntry::Merge(const clsBookEntry* other) {
    key_ = other->key_;
    wins_ = SaturatedSum(wins_, other->wins_);
    losses_ = SaturatedSum(losses_, other->losses_);
    draws_ = SaturatedSum(draws_, other->draws_);
}

int clsBookEntry::GetScore() const {
    const std::int64_t games = Games();
    if (games == 0) return 0;
    const std::int64_t score =
        (1000 * static_cast<std::int64_t>(wins_) + 500 * static_cast<std::int64_t>(draws_)) / games;
    // Only negative counters, from a damaged file, leave the range 0..1000.
    return static_cast<int>(std::clamp<std::int64_t>(score, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool clsBookEntry::Save(std::FILE* f) const {
    // The record is put together first and written at once: a book has many small records.
    unsigned char record[3 * dorvbase::kSevenBitMaxBytes + 8];
    int n = 0;
    for (const int counter : {wins_, losses_, draws_})
        n += dorvbase::SmartWriteSevenBit(record + n, static_cast<std::uint32_t>(counter));
    for (int i = 0; i < 8; ++i) record[n + i] = static_cast<unsigned char>(key_ >> (8 * i));
    const std::size_t counters = static_cast<std::size_t>(n);
    return std::fwrite(record, 1, counters + 8, f) == counters + 8;
}

bool clsBookEntry::Load(std::FILE* f) {
    const dorvbase::platform::StreamHold hold(f);
    wins_ = dorvbase::SmartReadInt(f);
    losses_ = dorvbase::SmartReadInt(f);
    draws_ = dorvbase::SmartReadInt(f);
    unsigned char bytes[8];
    if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
    key_ = 0;
    for (int i = 7; i >= 0; --i) key_ = key_ << 8 | bytes[i];
    return true;
}

}  // namespace kzoChess
