// clsFENTally.cpp
// Merging a game's FEN records into the positions held, and handing the positions over.
#include "kzoChess/book/clsFENTally.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/CaseOrder.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// Whether FEN text a sorts before b: as clsString compares them (dorvbase::CompareNoCase), then
// byte order.
bool Before(const std::string& a, const std::string& b) {
    // CompareNoCase's sign decides only when the texts differ beyond ASCII case; texts equal but
    // for case fall through to byte order, so no two distinct texts compare equal and the sort
    // order is fixed.
    if (const int order = dorvbase::CompareNoCase(a, b)) return order < 0;
    return a < b;
}

}  // namespace

void clsFENTally::AddGame(dorvbase::clsCollection<clsFENResult>& records) {
    for (int i = 0; i < records.Count(); ++i) {
        const clsFENResult* const record = records.GetItem(i);
        if (!record) continue;
        const clsString text = records.GetKeyAsString(i);
        // The reused buffer takes the text, so a lookup allocates only when a longer text than any
        // before arrives.
        key_.assign(text.c_str(), static_cast<std::size_t>(text.Length()));
        // try_emplace copies the record only when the text is new; the copy keeps the record's
        // aborted count.
        const auto [position, added] = positions_.try_emplace(key_, *record);
        if (added) continue;
        position->second.whiteWins_ += record->whiteWins_;
        position->second.draws_ += record->draws_;
        position->second.blackWins_ += record->blackWins_;
    }
    // Every record has been copied or summed by now, so the game's collection can be emptied.
    records.Clear(true);
}

void clsFENTally::MoveTo(dorvbase::clsCollection<clsFENResult>& fens) {
    // The map's iterators are sorted instead of copies of the texts.
    std::vector<Positions::iterator> order;
    order.reserve(positions_.size());
    for (auto position = positions_.begin(); position != positions_.end(); ++position)
        order.push_back(position);
    std::sort(order.begin(), order.end(), [](Positions::iterator a, Positions::iterator b) {
        return Before(a->first, b->first);
    });
    for (const Positions::iterator position : order) {
        const clsString text(position->first.data(), static_cast<int>(position->first.size()));
        dorvbase::HandOver(fens, text, std::make_unique<clsFENResult>(position->second), false);
        // Erasing one element of an unordered_map leaves the other iterators in order valid.
        positions_.erase(position);
    }
}

}  // namespace kzoChess
