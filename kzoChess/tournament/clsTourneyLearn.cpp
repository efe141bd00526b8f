// clsTourneyLearn.cpp
// The learning of a "learning" tournament: generated players with random soul values, each
// scored by the rounds of the description's games, logged, and merged towards the first.
#include "kzoChess/tournament/clsTourney.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

bool clsTourney::Learn() {
    // A pipe or a device (links followed) in place of the soul file would swallow the values
    // and hold up the engines that load it: refused before any game.
    if (dorvbase::clsFile::IsPipeOrDevice(kSoulFile)) {
        dorvbase::sfout.Push(clsString("# not a regular file: ") + kSoulFile, true);
        return true;
    }

    // The description's players stay: the games play with them. The learners are a list
    // of their own.
    learners_.Clear(true);

    // GetValues ends every value with a tab: the tabs count the values.
    (void)engine_.SetSoul(clsString());  // no settings: the default soul
    const int count = engine_.GetValues().CountChar('\t', clsString::ccAll);

    // The learners start from random weights.
    for (int i = 0; i < kLearners; ++i) {
        auto learner = std::make_unique<clsPlayer>("Player " + DecimalText(i), &engine_);
        learner->SetRandomValues(count);
        dorvbase::HandOver(learners_, std::move(learner), false);
    }

    // A cancelled tournament starts no further generation, nor does a failed one.
    for (int g = 0; g < kGenerations && !Aborting(); ++g)
        if (!LearnGeneration(g)) break;
    return true;
}

bool clsTourney::LearnGeneration(int g) {
    PushLog(g, 2, "# learning generation " + DecimalText(g));

    // A cancelled tournament learns no further.
    for (int i = 0; i < learners_.Count() && !Aborting(); ++i)
        if (!LearnStep(g, i)) return false;
    if (Aborting()) return true;

    // The first learner is the parent of the generation (and merges with itself).
    dorvbase::sfout.Push("# sort by content missing!", true);
    const clsPlayer* parent = learners_.GetItem(0);
    for (int j = 0; j < learners_.Count(); ++j) {
        clsPlayer* learner = learners_.GetItem(j);
        PushLog(g, 2, "#" + DecimalText(learner->GetScore()) + "\t" + learner->GetValues());
        learner->MergeValues(parent, 8, 105, 0, 105);
        SaveLog();
    }
    return true;
}

bool clsTourney::LearnStep(int g, int i) {
    // Each text ends its line: appended texts would run together. Rounds played without it
    // would score the soul of the line before.
    clsPlayer* learner = learners_.GetItem(i);
    errno = 0;
    if (!(learner->GetValues() + "\r\n").SaveToFile(kSoulFile, false)) {
        dorvbase::sfout.Push(clsTourneyGame::CannotWrite(kSoulFile), true);
        return false;
    }
    PlayTourney();
    if (Aborting()) return true;  // rounds cut short score nothing
    learner->SetScore(GetScore(0));
    PushLog(g, 2, "player " + DecimalText(i) + " score\t" + DecimalText(learner->GetScore()));
    return true;
}

}  // namespace kzoChess
