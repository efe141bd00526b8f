// clsPlayer.cpp
// Scores under the player's lock, random values, blending, and the value and debug lines.
#include "kzoChess/tournament/clsPlayer.h"

#include <cstdint>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/values/clsRandom.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

using dorvbase::clsString;

clsPlayer::clsPlayer(const clsString& name, clsEngine* engine) : name_(name), engine_(engine) {}

clsPlayer::clsPlayer(const clsString& name, const clsString& protocol, const clsString& program,
                     const clsString& arguments)
    : name_(name), protocol_(protocol), program_(program), arguments_(arguments) {}

// The lock lives only for the if statement; when it is not taken, the score stays as it was.
void clsPlayer::SetScore(int score) {
    if (const dorvbase::clsMutexLock lock(lock_); lock.Locked()) score_ = score;
}

int clsPlayer::GetScore() {
    const dorvbase::clsMutexLock lock(lock_);
    return lock.Locked() ? score_ : 0;
}

// The new score is read inside the same lock as the change, so it matches this update even while
// other game threads add their own; a failed lock changes nothing and reports 0.
int clsPlayer::UpdateScore(int delta) {
    const dorvbase::clsMutexLock lock(lock_);
    return lock.Locked() ? score_ += delta : 0;
}

void clsPlayer::SetRandomValues(int count) {
    values_.Clear(true, false);
    for (int i = 0; i < count; ++i) values_.cAdd(dorvbase::objRandom.Rand(0, 100), 1);
}

void clsPlayer::MergeValues(const clsPlayer* other, int chance, int divisor, int low, int high) {
    // Returns before any random draw when other is null or divisor is 0.
    if (!other || divisor == 0) return;
    for (int i = 0; i < other->values_.Count(); ++i) {
        if (dorvbase::objRandom.Rand(chance) != 1) continue;
        int* base = values_.GetItem(i);
        const int* target = other->values_.GetItem(i);
        if (!base || !target) continue;
        // 64 bits: the step of far-apart values must not overflow.
        const std::int64_t step = (static_cast<std::int64_t>(*target) - *base) * 100 / divisor;
        // Example: base 40, target 60, divisor 400 gives step 20 * 100 / 400 = 5, so 45; target 41
        // gives 100 / 400 = 0 and is skipped.
        if (step == 0) continue;
        // Clamped while still 64 bits, so the cast to int only sees a value within low..high.
        const std::int64_t value = *base + step;
        *base = static_cast<int>(value >= high ? high : value < low ? low : value);
    }
}

clsString clsPlayer::GetValues() const {
    // The address tells apart players alive together; a player created later may reuse it.
    return UnsignedText(reinterpret_cast<std::uintptr_t>(this)) + "=" +
           values_.GetText("\t", 0, 0, -1);
}

clsString clsPlayer::Debug() const {
    // score_ is read here without lock_, unlike GetScore.
    return "'" + name_ + "'\t" + DecimalText(score_) + "\t" +
           (engine_ ? engine_->GetValues() : clsString());
}

}  // namespace kzoChess
