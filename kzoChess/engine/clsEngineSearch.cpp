// clsEngineSearch.cpp
// The search: fixed-depth alpha-beta walked over the node array without recursion, with the
// transposition table and lazy legality tests; one iteration over the root moves; a
// fixed-depth search of the position; the best-move record shared under its mutex.
#include "kzoChess/engine/clsEngine.h"

#include <cassert>
#include <cstdint>

#include "dorvbase/concurrency/clsMutexLock.h"
#include "kzoChess/engine/Bitboards.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

using clsMove = clsEngine::clsMove;

// Scores pass between plies as the moves' 16-bit scores.
inline std::int16_t Score16(int score) {
    return static_cast<std::int16_t>(score);
}

// The position key after the move on the board, with the other side to move: the key that
// the child's node probes once the move is made and the sides have switched.
std::uint64_t KeyAfterMove(const clsBoard& b, const clsMove& move) {
    const int piece = move.pieces_ & 0x0F;
    const int captured = move.pieces_ >> 4;
    const int promotion = move.promotion_ & 0x0F;
    const int toIndex = LowestIndex(move.to_);
    std::uint64_t hash = b.hash_ ^ b.GetZob(piece - kPawn, LowestIndex(move.from_)) ^
                         b.GetZob((promotion ? promotion : piece) - kPawn, toIndex);
    std::uint64_t all = b.all_ ^ move.from_ ^ move.to_;
    if (move.flags_ & clsEngine::kEnPassant) {
        hash ^= b.GetOtherZob(kPawn - kPawn, LowestIndex(move.extra_));
        all ^= move.extra_;
    } else if (move.flags_ & clsEngine::kCastling) {
        for (std::uint64_t r = move.extra_; r; r &= r - 1)
            hash ^= b.GetZob(kRook - kPawn, LowestIndex(r));
        all ^= move.extra_;
    } else if (captured) {
        hash ^= b.GetOtherZob(captured - kPawn, toIndex);
        all ^= move.to_;  // the target stays occupied
    }
    const std::uint64_t castling = b.castling_ & ~(move.from_ | move.to_);
    return (b.enPassant_ - castling) ^ hash ^ all ^ clsBoard::zobcol[b.side_ ^ 1];
}

// How many moves ahead of the one being searched a node starts loading its children's marks:
// each then has the search of the children before it to arrive.
constexpr int kPrefetchAhead = 8;

bool SameMove(const clsMove& a, const clsMove& b) {
    return a.from_ == b.from_ && a.to_ == b.to_ && (a.promotion_ & 0x0F) == (b.promotion_ & 0x0F);
}

}  // namespace

// ---------------------------------------------------------------- alpha-beta

// The table without reading it at every node. An entry's depth is 1 or more only when a
// store of a node with remaining depth left wrote it, or a played position did; a probe
// takes a score only when its iteration depth, at least 1, is at most the entry's depth, and
// a store overwrites an entry whose flags are not 0 only when the entry is deeper than the
// store. Every other entry (claimed at depth -1, or stored at the last ply at depth 0) can
// neither answer a probe nor be overwritten by a store: what matters of it is only whether
// its flags are 0 (no score or played position was ever written to it, and no node of the
// path holds kOnPath on it), which decides whether the next store writes it, and the key
// that store would keep (that of the last node entered on it). The share's marks say which
// entries are written and which are deep; kOnPath and the keys of the path's entries are
// followed on the path's nodes, whose entries a node below can share. Deep entries are read
// and written as they are; so every probe answer and every stored score are those of the
// table kept in full, while the table's memory is touched only at deep entries. An entry
// written and not deep stays so until the next Init (only a played position makes it deep
// again, between searches): a node on such an entry does no table work at all.

void clsEngine::EnterNode() {
    // 1. The board, the score to beat (the grandparent's, the same side's), an empty list.
    clsSimpleNode& node = *current_;
    node.board_ = board_;
    node.score_ = node.ply_ >= 2 ? (&node - 2)->score_ : -kInfinity;
    node.count_ = 0;
    node.phase_ = 0;
    node.cursor_ = nullptr;

    // 2. The table entry of the position, probed by ProbeEntry once the node's first moves
    // are generated; the parent has started loading its marks.
    node.hash_ = board_.GetHash();
    node.entry_ = share_ && share_->GetEntryCount() ? share_->GetEntry(node.hash_) : nullptr;
}

bool clsEngine::ProbeEntry(int depth) {
    // Claims the entry for this position, or takes its score when deep enough. Only a deep
    // entry can answer; claiming it leaves it at depth -1.
    assert(depth >= 1);
    clsSimpleNode& node = *current_;
    clsTT* const entry = node.entry_;
    const unsigned marks = share_->GetMarks(entry);
    if (marks == clsEngineShare::kWritten) {
        // Written and not deep: no probe or store changes the entry again, so the node does
        // no table work at all.
        node.entry_ = nullptr;
        return false;
    }
    // The entry now holds this position's key; nodes of the path that share it learn so.
    node.entryKey_ = node.hash_;
    node.onPath_ = false;
    node.sharesEntry_ = false;
    for (clsSimpleNode* below = searchRoot_; below != &node; ++below) {
        if (below->entry_ == entry) {
            below->entryKey_ = node.hash_;
            node.sharesEntry_ = true;
        }
    }
    if (!(marks & clsEngineShare::kDeep)) return false;
    if (entry->key_ != node.hash_) {
        entry->key_ = node.hash_;
        entry->score_ = -kInfinity;
        entry->depth_ = -1;
        entry->move_ = 0;
        share_->SetMarks(entry, clsEngineShare::kWritten);
        return false;
    }
    ++tableHits_;
    if (depth <= entry->depth_ && (entry->flags_ & (clsTT::kScored | clsTT::kUsable))) {
        node.score_ = entry->score_;
        return true;
    }
    return false;
}

void clsEngine::StoreEntry(clsSimpleNode& node, int score, int remaining) {
    // The entry takes the score when its flags are 0 or it is deeper than the store.
    clsTT* const entry = node.entry_;
    const unsigned marks = share_->GetMarks(entry);
    if (marks & clsEngineShare::kDeep) {
        if (entry->depth_ <= remaining) return;
    } else if ((marks & clsEngineShare::kWritten) || EntryOnPath(node)) {
        return;
    } else if (remaining < 1) {
        // Written at no depth: it can answer no probe, only its flags matter from now on.
        share_->SetMarks(entry, clsEngineShare::kWritten);
        return;
    } else {
        entry->key_ = node.entryKey_;
        entry->move_ = 0;
    }
    entry->flags_ = clsTT::kScored;
    entry->score_ = score;
    entry->depth_ = remaining;
    share_->SetMarks(entry, remaining >= 1 ? clsEngineShare::kWritten | clsEngineShare::kDeep
                                           : clsEngineShare::kWritten);
}

bool clsEngine::EntryOnPath(const clsSimpleNode& node) const {
    if (node.onPath_) return true;
    if (!node.sharesEntry_) return false;
    for (const clsSimpleNode* below = searchRoot_; below != &node; ++below)
        if (below->entry_ == node.entry_ && below->onPath_) return true;
    return false;
}

void clsEngine::LeaveEntry(const clsSimpleNode& node) {
    if (!node.sharesEntry_) return;  // its own kOnPath matters no more
    for (clsSimpleNode* below = searchRoot_; below != &node; ++below)
        if (below->entry_ == node.entry_) below->onPath_ = false;
}

int clsEngine::AlfaBrivo(int depth) {
    clsSimpleNode* const root = current_;
    clsSimpleNode* node = root;
    searchRoot_ = root;
    std::uint64_t nodes = nodeCount_.load(std::memory_order_relaxed);
    const bool table = share_ && share_->GetEntryCount();
    EnterNode();
    bool done = false;
    bool generate = true;  // the node's next phase is due

    for (;;) {
        int s = 0;  // the score of the node's cursor move, once it has one
        if (!done) {
            // 1. The next phase that has moves; past the last one the node is exhausted.
            if (generate) {
                const bool entered = !node->cursor_;  // no phase generated yet
                if (node->phase_ <= 5) {
                    MakeMoves(node->phase_);
                    while (node->count_ == 0 && node->phase_ <= 4) MakeMoves(++node->phase_);
                }
                // The table is probed (ProbeEntry) once the first moves are generated, which
                // gives the entry, prefetched by the parent, time to arrive. The order
                // changes nothing: the moves of a node that the table answers go unused.
                if (entered && node->entry_ && ProbeEntry(depth)) {
                    generate = false;
                    done = true;
                    continue;
                }
                // The batch's first children start loading their marks; each child entered
                // starts the one kPrefetchAhead moves after it (step 2).
                if (table && node->phase_ <= 5 && depth > node->ply_) {
                    const clsMove* const batchEnd = node->first_ + node->count_;
                    for (int k = 0; k < kPrefetchAhead && node->cursor_ + k != batchEnd; ++k)
                        share_->PrefetchMarks(KeyAfterMove(board_, node->cursor_[k]));
                }
                generate = false;
                if (node->phase_ > 5) {
                    // No legal move: mate or stalemate.
                    if (node->legal_ == 0) node->score_ = node->inCheck_ ? -kMated : kDrawScore;
                    done = true;
                }
            }
            // 2. The next legal move: scored here at the last ply, else searched below.
            if (!done) {
                clsMove* const end = node->first_ + node->count_;
                clsMove* m = node->cursor_;
                while (m != end) {
                    ExecuteMove(m);
                    if (NeedsLegalityTest(*node, *m) && OwnKingAttacked()) {
                        m->flags_ |= kRemoved;
                        board_ = node->board_;
                        node->cursor_ = ++m;
                        continue;
                    }
                    nodeCount_.store(++nodes, std::memory_order_relaxed);
                    ++node->legal_;
                    break;
                }
                if (m == end) {
                    ++node->phase_;
                    generate = true;
                    continue;
                }
                if (depth > node->ply_) {
                    node->onPath_ = true;  // kOnPath of its entry
                    // A later child starts loading its marks.
                    if (table && end - m > kPrefetchAhead)
                        share_->PrefetchMarks(KeyAfterMove(node->board_, m[kPrefetchAhead]));
                    SwitchSides();
                    // The key of the prefetch is the key the child probes.
                    assert(!table || KeyAfterMove(node->board_, *m) == board_.GetHash());
                    current_ = ++node;
                    EnterNode();
                    generate = true;
                    continue;
                }
                m->score_ = Score16(StaticScore());
                s = m->score_;
            }
        }

        if (done) {
            // 3. A finished node returns at the root of this search, or when stopped.
            // (Every node's kOnPath is cleared when the search returns: no later search
            // sees one.)
            if (node == root || stop_.load(std::memory_order_relaxed)) {
                board_ = root->board_;
                current_ = root;
                return root->score_;
            }
            // Its score goes to the parent's cursor move.
            if (node->entry_) LeaveEntry(*node);
            const int childScore = node->score_;
            current_ = --node;
            node->cursor_->score_ = Score16(-childScore);
            s = node->cursor_->score_;
            done = false;
        }

        // 4. The result of the node's cursor move.
        if (s > node->score_) {
            node->score_ = s;
            if (node->entry_) StoreEntry(*node, s, depth - node->ply_);
            const int parentScore = (node - 1)->score_;
            if (parentScore != -kInfinity && s >= -parentScore) {
                // Beta cut: the parent's move is refuted.
                board_ = node->board_;
                (node - 1)->cursor_->flags_ |= kRefuted;
                done = true;
                continue;
            }
            if (s > kMateBound) {
                done = true;
                continue;
            }
        }
        board_ = node->board_;
        ++node->cursor_;
    }
}

// ---------------------------------------------------------------- root

int clsEngine::IterativeDeepening(int) {
    // 1. The root moves best first, all unscored.
    clsSimpleNode& root = *root_;
    current_ = root_;
    SortMovesDescAlfa();
    nodeCount_.store(nodeCount_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    root.score_ = -kInfinity;
    root.board_ = board_;
    clsMove* const end = root.first_ + root.count_;
    for (clsMove* m = root.first_; m != end; ++m) {
        m->score_ = Score16(-kInfinity);
        m->flags_ &= ~kRefuted;
    }

    // 2. Each root move in turn.
    if (stop_.load(std::memory_order_relaxed)) return root.score_;
    const int depth = depth_.load(std::memory_order_relaxed);
    for (clsMove* m = root.first_; m != end; ++m) {
        root.cursor_ = m;
        // a. Taking the king ends the search; the move carries the score it is worth.
        if ((m->pieces_ >> 4) == kKing) {
            m->flags_ |= kWinning;
            m->score_ = Score16(kKingTaken);
            if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) best_ = *m;
            return kKingTaken;
        }
        // b. A move found losing is not searched again.
        if (m->flags_ & kLosing) continue;
        ++root.legal_;
        ExecuteMove(m);
        SwitchSides();
        current_ = root_ + 1;
        const int s = stop_.load(std::memory_order_relaxed) ? -kInfinity : -AlfaBrivo(depth);
        current_ = root_;
        board_ = root.board_;
        if (stop_.load(std::memory_order_relaxed)) return root.score_;
        // c. A refuted move only has a bound: it cannot be the best.
        if (m->flags_ & kRefuted) continue;
        // d. Its score; the best move so far goes into the record.
        m->score_ = Score16(s);
        if (s < -kMateBound) m->flags_ |= kLosing;
        if (const dorvbase::clsMutexLock lock(bestMutex_); lock.Locked()) {
            if (SameMove(*m, best_)) {
                root.score_ = s;
                StoreBestMove(*m);
            } else if (s > root.score_) {
                root.score_ = s;
                if (m->score_ > best_.score_) StoreBestMove(*m);
            }
        }
        // e. A mate ends the iteration.
        if (root.score_ > kMateBound || stop_.load(std::memory_order_relaxed)) return root.score_;
    }
    return root.score_;
}

int clsEngine::Compute(int depth, std::uint64_t& nodes) {
    InitNodes();
    SetPreviousMove();
    nodeCount_ = 0;
    tableHits_ = repetitionHits_ = 0;
    if (depth < 1) {
        nodes = 0;
        return 0;
    }
    if (depth > kMaxSearchDepth) depth = kMaxSearchDepth;
    SetMaxDepth(depth);
    const int score = AlfaBrivo(depth);
    nodes = GetNodes();
    return score;
}

// ---------------------------------------------------------------- best-move record

void clsEngine::StoreBestMove(const clsMove& move) {
    if (move.flags_ & kRemoved)
        best_.flags_ |= kRemoved;
    else
        best_ = move;
}

void clsEngine::UserSetBestMove(const clsMove* move) {
    const dorvbase::clsMutexLock lock(bestMutex_);
    if (!lock.Locked()) return;
    if (move)
        best_ = *move;
    else
        best_.flags_ |= kRemoved;
}

clsString clsEngine::UserGetBestMove(bool take, int& score) {
    clsString text;
    const dorvbase::clsMutexLock lock(bestMutex_);
    if (!lock.Locked()) return text;
    if (!(best_.flags_ & kRemoved)) {
        text = FormatMove(&best_, false);
        score = best_.score_;
        if (take) best_.flags_ |= kRemoved;
    }
    return text;
}

clsString clsEngine::GetPV() {
    clsString text;
    const dorvbase::clsMutexLock lock(bestMutex_);
    if (!lock.Locked()) return text;
    if (!(best_.flags_ & kRemoved)) {
        int shown = best_.score_ * 100 / 105;
        if (best_.flags_ & kWinning)
            shown = 100000 + best_.mateDistance_;
        else if (best_.flags_ & kLosing)
            shown = best_.mateDistance_ - 100000;
        text = DecimalText(depth_.load(std::memory_order_relaxed)) + " " + DecimalText(shown) +
               " " + UnsignedText(timer_.Elapsed() / 10) + " " + UnsignedText(GetNodes()) + " " +
               FormatMove(&best_, true);
    }
    return text;
}

}  // namespace kzoChess
