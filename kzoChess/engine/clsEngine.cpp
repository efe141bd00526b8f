// clsEngine.cpp
// Construction and initialisation with the settings, and the node stack: zeroing, resetting
// for a new search or perft, and the previous move rebuilt from the en-passant square.
#include "kzoChess/engine/clsEngine.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/platform/platform.h"
#include "kzoChess/engine/Bitboards.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::clsStrings;
using dorvbase::sfout;

clsEngine::clsEngine(clsEngineShare* share, const clsStrings& args, bool quick, int fixedDepth)
    : clsThread("engine"),
      startText_("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
      timer_("engine", true, "") {
    Initialize(share, args, quick, fixedDepth);
    (void)SetSoul("Simple5");  // built in
}

clsEngine::~clsEngine() {
    // The search uses the members that go before the base's destructor could wait for it.
    Stop();
}

bool clsEngine::Initialize(clsEngineShare* share, const clsStrings& args, bool quick,
                           int fixedDepth) {
    // 1. Settings.
    share_ = share;
    quick_ = quick;
    fixedDepth_ = fixedDepth;
    args_ = args;

    // 2. Bit counts.
    if (args_.Search(clsString("-nopopcnt")) >= 0) {
        sfout.Push("# PopCount disabled by user", true);
        SetPopCount(false);
    }

    // 3. Tables, an invalid best move, empty nodes.
    if (!bStaticInitialized) bStaticInitialized = FillSlides();
    if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) best_.flags_ = kRemoved;
    AllocNodes();

    // 4. The book named on the command line, else "velmora.vlk", when an entry of that name is
    // there: one that cannot be read (a pipe or a device, which is not opened since a pipe
    // would wait for a writer; links in a circle; no access) is told by LoadBook. A book
    // named on the command line is read also when it is missing, so that it is told.
    const clsString named = args_.GetString(clsString("book"));
    const clsString book = named.IsEmpty() ? clsString("velmora.vlk") : named;
    dorvbase::platform::FileStatus status;
    std::string target;
    namedBookFailed_ = false;
    if (!named.IsEmpty() || dorvbase::platform::GetFileStatus(book.GetForAPI().c_str(), status) ||
        dorvbase::platform::ReadLink(book.GetForAPI().c_str(), target)) {
        if (!book_.LoadBook(book, 0) && !named.IsEmpty()) namedBookFailed_ = true;
    }

    // 5. The start position.
    SetFEN(startText_);
    return share != nullptr;
}

void clsEngine::AllocNodes() {
    std::fill(std::begin(stack_), std::end(stack_), clsMove{});
    std::fill(std::begin(node_), std::end(node_), clsSimpleNode{});
    current_ = root_ = &node_[1];
    write_ = &stack_[1];
}

void clsEngine::InitNodes() {
    // Rank 2 goes into the first mask of even nodes when white is to move, of odd ones else.
    const bool whiteToMove = board_.side_ == 0;
    for (int k = 0; k < kNodes; ++k) {
        clsSimpleNode& node = node_[k];
        node.ply_ = k;
        const bool rank2First = (k % 2 == 0) == whiteToMove;
        node.firstRankMask_ = rank2First ? kRank2 : kRank7;
        node.secondRankMask_ = rank2First ? kRank7 : kRank2;
        node.pawnKey_ = 1;  // no cached pawn score survives a new position
    }
    // The placeholder before the root stands for no score: it is the root's parent and the
    // grandparent of its first child.
    node_[0].first_ = node_[0].cursor_ = &stack_[0];
    node_[0].score_ = -kInfinity;
    root_ = current_ = &node_[1];
    root_->first_ = root_->cursor_ = &stack_[1];
    root_->count_ = root_->legal_ = root_->phase_ = 0;
    write_ = &stack_[1];
}

void clsEngine::SetPreviousMove() {
    assert(current_ > node_);
    clsMove& previous = stack_[0];
    previous = clsMove{};
    const std::uint64_t square = board_.enPassant_;
    if (square) {
        // The double step passed the square: from behind it to ahead of it, seen from the
        // side that made it (white when black is to move).
        previous.flags_ = kDoubleStep;
        previous.extra_ = square;
        const bool whiteMoved = board_.side_ == 1;
        previous.from_ = whiteMoved ? square >> 8 : square << 8;
        previous.to_ = whiteMoved ? square << 8 : square >> 8;
    }
    (current_ - 1)->cursor_ = &stack_[0];
    current_->castling_ = board_.castling_;
    current_->board_ = board_;
}

}  // namespace kzoChess
