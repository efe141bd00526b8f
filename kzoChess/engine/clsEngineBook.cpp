// clsEngineBook.cpp
// Book use by the engine: the book entries reachable by one legal move, the random choice of
// a book move before a search, and the listing of every legal move with its book statistics.
#include "kzoChess/engine/clsEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsRandom.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::objRandom;
using dorvbase::sfout;

std::uint64_t clsEngine::CompleteBookHash(const clsMove* move) {
    SetEnPassPawn(move);
    SwitchSides();
    return board_.GetBookHash();
}

int clsEngine::GetBookEntries(dorvbase::clsPCollection<clsBookEntryExt>& entries, bool generate) {
    // 1. The board to come back to, the moves.
    entries.Clear(true, false);
    if (generate) {
        InitNodes();
        SetPreviousMove();
        MakeMoves(-1);
    }
    const clsBoard saved = board_;
    const clsSimpleNode& node = *current_;

    // 2. Each legal move whose position the book knows.
    for (const clsMove* m = node.first_; m != node.first_ + node.count_; ++m) {
        ExecuteMove(m);
        const bool legal = !OwnKingAttacked();
        const std::uint64_t key = legal ? CompleteBookHash(m) : 0;
        board_ = saved;
        const clsBookEntry* entry = legal ? book_.Find(key) : nullptr;
        if (!entry) continue;
        dorvbase::HandOver(entries, std::make_unique<clsBookEntryExt>(*entry, FormatMove(m, true)),
                           -1);
    }

    // 3. Lowest expected score first.
    if (entries.Count() > 1)
        std::qsort(entries.Items(), static_cast<std::size_t>(entries.Count()),
                   sizeof(clsBookEntryExt*),
                   dorvbase::clsPCollection<clsBookEntryExt>::QSortCompare);
    return entries.Count();
}

bool clsEngine::QueryBook() {
    // 1. The book moves.
    const clsBoard saved = board_;
    dorvbase::clsPCollection<clsBookEntryExt> entries;
    if (GetBookEntries(entries, true) == 0) return false;

    // 2. Weights; a move under 2 % of the total leaves (every move, when nothing weighs).
    const auto weight = [](const clsBookEntry* entry) {
        return std::sqrt(static_cast<double>(std::max<std::int64_t>(entry->Games(), 0)));
    };
    double total = 0;
    for (int i = 0; i < entries.Count(); ++i) total += weight(entries[i]);
    for (int i = entries.Count() - 1; i >= 0; --i)
        if (!(weight(entries[i]) / total >= 0.02)) entries.Remove(i, true);

    // 3. A uniform draw among the others.
    const int count = entries.Count();
    const int r = objRandom.Rand(count);
    if (count == 0 || r < 0 || r >= count) return false;
    const clsBookEntryExt& chosen = *entries[r];

    // 4. The generated move of that text.
    const clsSimpleNode& node = *current_;
    const clsMove* move = nullptr;
    for (const clsMove* m = node.first_; m != node.first_ + node.count_ && !move; ++m)
        if (FormatMove(m, true) == chosen.move_) move = m;
    if (!move) return false;

    // 5. The record, the remark, a short pause.
    if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) StoreBestMove(*move);
    if (post_) sfout.Push("# book move " + chosen.move_, true);
    dorvbase::Sleep_ms(50);
    board_ = saved;
    return true;
}

int clsEngine::ListBook() {
    // 1. The legal moves flagged as the notation's conversion flags them.
    ConvertToCleanMove(clsString(), true);
    const clsBoard saved = board_;
    const clsSimpleNode& root = *root_;

    // 2. One line per legal move; the first of the best scores is remembered.
    clsString best;
    double bestScore = 0.0;
    for (const clsMove* m = root.first_; m != root.first_ + root.count_; ++m) {
        if (m->flags_ & kRemoved) continue;
        ExecuteMove(m);
        const std::uint64_t key = CompleteBookHash(m);
        board_ = saved;
        clsString line = "# " + clsString(key, 16, 16) + " " + FormatMove(m, true);
        if (const clsBookEntry* entry = book_.Find(key)) {
            const double score = entry->GetScore() / 10.0;
            line += " " + clsString(entry->wins_, 0) + " " + clsString(entry->draws_, 0) + " " +
                    clsString(entry->losses_, 0) + " " + clsString(score, 2, false) + "%";
            if (score > bestScore) {
                bestScore = score;
                best = line;
            }
        } else {
            line += " ???";
        }
        sfout.Push(line, true);
    }

    // 3. The best line again.
    sfout.Push(best + " <--- best entry", true);
    return 1;
}

}  // namespace kzoChess
