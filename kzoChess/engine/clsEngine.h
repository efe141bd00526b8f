// clsEngine.h
// One complete chess engine: the current position, the process-wide attack tables, the move
// stack with one node per ply, move generation in phases, making moves, move notation, hashing,
// evaluation with a soul, the search with its best-move record and its thread, and perft. Its
// code is split by concern into clsEngine*.cpp files.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsOutBuffer.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/concurrency/clsThread.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/clsBoard.h"
#include "kzoChess/book/clsBook.h"
#include "kzoChess/engine/clsEngineShare.h"
#include "kzoChess/engine/clsMove.h"
#include "kzoChess/engine/clsSimpleNode.h"

namespace kzoChess {

// True when bit counts may use the processor's population-count instruction. Set at start-up
// where the processor has it; clsEngine::SetPopCount(false) (the "-nopopcnt" key) clears it.
// Written only while no engine computes.
extern bool bPopCntOk;

// The piece numbering of GetPieceAt(row, col, ...).
enum enPieceTypes : int { ptNone, ptPawn, ptKnight, ptBishop, ptRook, ptQueen, ptKing };
enum enPieceColors : int { pcBlack = 0, pcWhite = 1, pcNone = 2 };

// Settings, keys compared without regard to case. Command line: "-nopopcnt" (bit counts
// without the processor instruction), "-soul" (the soul when the option list names none),
// "-random" (a random root move after each search; alone, the search stops after depth 2),
// "-timed" (with "-random": search until stopped first), "-proportional=p" (with "-random":
// each root move, best first, taken with p percent, default 60). Option list: "soul".
//
// Threads: RunJob runs Execute, one search, on the engine's own thread. While it runs, other
// threads may only call Stop, Cancel, UserGetBestMove, UserSetBestMove and GetPV.
class clsEngine : public dorvbase::clsThread, public dorvbase::clsOutBuffer {
public:
    // Sizes
    static constexpr int kMoveStack = 12801;            // move records; slot 0 is the previous move
    static constexpr int kNodes = 128;                  // node 0 a placeholder, node 1 the root
    static constexpr int kMaxPerftDepth = 126;          // the deepest perft the nodes can hold
    static constexpr int kMaxDepth = 128;               // the cap of SetMaxDepth
    static constexpr int kMaxSearchDepth = kNodes - 1;  // the deepest search the nodes hold

    // Scores, in units of a pawn = 105
    static constexpr int kInfinity = 15000;  // -kInfinity: no score yet
    static constexpr int kMated = 10000;     // -kMated: the side to move is mated
    static constexpr int kDrawScore = -52;   // drawn or stalemate, for the side to move
    static constexpr int kMateBound = 4999;  // beyond +-kMateBound a mate is forced
    static constexpr int kKingTaken = 9999;  // a root move takes the king

    // Game results (flags of a game's result)
    static constexpr int kResultOpen = 0x0001;
    static constexpr int kResultWhiteMates = 0x0016;  // decisive, white wins, mate
    static constexpr int kResultBlackMates = 0x001A;  // decisive, black wins, mate
    static constexpr int kResultStalemate = 0x1200;   // draw, stalemate
    static constexpr int kResultMaterial = 0x2200;    // draw, insufficient material

    // Move flags
    static constexpr std::uint8_t kCastling = 0x01;
    static constexpr std::uint8_t kRemoved = 0x02;  // illegal, end of list, or taken
    static constexpr std::uint8_t kLosing = 0x04;
    static constexpr std::uint8_t kWinning = 0x08;
    static constexpr std::uint8_t kRefuted = 0x10;
    static constexpr std::uint8_t kDoubleStep = 0x20;
    static constexpr std::uint8_t kEnPassant = 0x40;

    // One move, and one ply of the node stack (clsMove.h, clsSimpleNode.h).
    using clsMove = kzoChess::clsMove;
    using clsSimpleNode = kzoChess::clsSimpleNode;

    // Construction
    // A new engine on the start position with the soul "Simple5", borrowing the table holder
    // (null: no table) and copying the command-line list. quick skips the book and stops
    // after the first iteration; a fixed depth other than 0 is the only iteration depth.
    // Engines are large: create them on the heap.
    clsEngine(clsEngineShare* share, const dorvbase::clsStrings& args, bool quick, int fixedDepth);
    clsEngine() : clsEngine(nullptr, dorvbase::clsStrings::ssEmpty, false, 0) {}
    // Stops a running search and waits for it first.
    ~clsEngine() override;
    clsEngine(const clsEngine&) = delete;
    clsEngine& operator=(const clsEngine&) = delete;

    // ---------------------------------------------------------------- position
    // Sets the position from FEN text (empty: the start position); always true. Lenient: see
    // clsEnginePosition.cpp for what it accepts.
    bool SetFEN(const dorvbase::clsString& fen);
    // Why the FEN text gives no position that can be played, empty when it gives one: the
    // fields must be as FEN writes them (counters and EPD operations after them are not
    // looked at; S and M name bishop and queen), each side must have one king, no pawn on
    // the first or last rank, at most eight pawns and sixteen pieces in all, and the side
    // that has just moved must not be in check. The position is not changed.
    dorvbase::clsString FENFault(const dorvbase::clsString& fen) const;
    // The position as four FEN fields (no counters).
    dorvbase::clsString GetFEN() const;
    // The board as eight lines of eight characters ('.' empty), each ended by CR LF.
    dorvbase::clsString GetBoard() const;
    dorvbase::clsString GetUserBoard() const { return GetBoard(); }
    // Letter of the piece on a single-bit square ('.' empty); GetPieceChar gives '-' instead.
    int GetPieceAt(std::uint64_t square) const;
    int GetPieceChar(std::uint64_t square) const;
    // Piece on row 0..7 (rank 1..8), column 0..7 (file a..h); true when there is one.
    bool GetPieceAt(int row, int col, enPieceTypes& type, enPieceColors& colour) const;
    bool IsWhite() const { return board_.side_ == 0; }
    // Square texts: two characters ("e4"); a text that names no square gives 0.
    void GetSquare(std::uint64_t square, char* out) const;
    dorvbase::clsString GetSquare(std::uint64_t square) const;
    std::uint64_t GetSquare(const dorvbase::clsString& text) const;
    // Single-bit word of row and column (0 when out of range), and back.
    std::uint64_t GetUserSquare(int row, int col) const;
    int GetUserCol(std::uint64_t square) const;
    int GetUserRow(std::uint64_t square) const;
    dorvbase::clsString UserGetActualMove() const { return dorvbase::clsString(); }
    // FEN counters as last read, and the EPD operations that followed them: "bm e4; id x"
    // gives the keys bm and id with the values e4 and x.
    int GetHalfmoveClock() const { return halfmoveClock_; }
    int GetFullmoveNumber() const { return fullmoveNumber_; }
    void SetFullmoveNumber(int number) { fullmoveNumber_ = number; }
    const dorvbase::clsStrings& GetEPDOperations() const { return epdOperations_; }
    const clsBoard& GetCurrentBoard() const { return board_; }

    // ---------------------------------------------------------------- attack tables
    // Process-wide tables, filled once before main by FillSlides (always true).
    static bool FillSlides();
    static std::uint64_t slides[11 * 64];  // group * 64 + square; see FillSlides
    static std::uint64_t kingSquares[64];
    static std::uint64_t knightSquares[64];
    static std::uint64_t pawnAttacks[2][64];  // [0] white pawn attacks, [1] black
    static std::uint64_t pyramids[64];        // 5x5 block without corners, cut at the edge
    static bool bStaticInitialized;

    // Bit counting: the processor instruction while bPopCntOk, else the byte table.
    static int BitsCount(const std::uint64_t& word);
    // Index of the single set bit (the lowest with several); -1 for 0.
    static int GetSquareIndex(const std::uint64_t& square);
    // Whether the processor offers the population-count instruction.
    static bool PopCntOk();
    // Turns the instruction on (where the processor has it) or off.
    static void SetPopCount(bool enabled);

    // Whether the single-bit square is attacked by the opponent (reversed: by the side to
    // move). A zero square (a missing king) is never attacked.
    bool IsInCheck(std::uint64_t square, bool reversed = false) const {
        return IsAttacked(board_, square, reversed);
    }
    // The same on any board.
    static bool IsAttacked(const clsBoard& board, std::uint64_t square, bool reversed);
    // Whether on ray groups firstGroup..firstGroup+3 of the square the nearest occupied square
    // holds one of the attackers.
    bool CheckSlide(int square, int firstGroup, std::uint64_t attackers) const;

    // ---------------------------------------------------------------- move generation
    // Generates one phase into the current node (-1 all at once, 0..5 the search's batches);
    // returns the number of moves in the node's list.
    int MakeMoves(int phase);
    int MakeAllMoves() { return MakeMoves(-1); }
    // Keeps the moves after which the own king is not attacked; returns how many remain.
    int RemoveIllegalMoves();
    // At the root only: every move of the root list, formatted, each followed by a blank.
    dorvbase::clsString GetRootMoves(bool longForm);
    // Rebuilds slot 0 from the en-passant square and saves the board into the current node.
    void SetPreviousMove();
    // Descending sorts of the current node's list (not stable).
    void SortMovesDesc();       // by order value
    void SortPhaseMovesDesc();  // by order value, from the cursor on
    void SortMovesDescAlfa();   // by score
    static int CompareMovesDesc(const void* a, const void* b);
    static int CompareMovesDescAlfa(const void* a, const void* b);

    // Node stack
    // Zeroes the move stack and the nodes.
    void AllocNodes();
    // Makes node 1 the root and current node for the current position.
    void InitNodes();
    const clsSimpleNode* GetCurrentNode() const { return current_; }
    const clsSimpleNode* GetRootNode() const { return root_; }

    // ---------------------------------------------------------------- making moves
    // Applies a pseudo-legal move of the side to move in place; side, colour roles and the
    // en-passant square are left as they were.
    void ExecuteMove(const clsMove* move);
    // Plays a legal move (promotion letter NBRQ, S/M for bishop/queen, any case); 1 when
    // played, 0 when no legal move matches (the position is then unchanged).
    int Move(std::uint64_t from, std::uint64_t to, char promotion);
    // Plays coordinate text: e2e4, e7e8q, e7e8=q, nothing after it. Returns what Move returns
    // (0 also for a text that is not exactly a move); a played move also writes the new
    // position into the table.
    int UserMove(const dorvbase::clsString& text);
    // En-passant square after a move just made, before the side changes.
    void SetEnPassPawn(const clsMove* move);
    // Position key the board would have after the move, without making it.
    std::uint64_t GetHashAftermove(const clsMove* move) const;

    // ---------------------------------------------------------------- notation
    // Short form, the coordinate text every interface gets (e2e4, e1g1, e7e8q), or long form
    // Pe7xRd8=q; "------" for no move.
    dorvbase::clsString FormatMove(const clsMove* move, bool longForm) const;
    // Mask of an algebraic move, '?' for what the text leaves open: Nbd2 gives Nb?-d2.
    dorvbase::clsString MoveMask(const dorvbase::clsString& text) const;
    // Coordinate text of the first legal root move matching the mask; empty when none.
    dorvbase::clsString MaskedMoveToCleanMove(const dorvbase::clsString& mask);
    // Coordinate text of an algebraic move; generate false uses the current root list.
    dorvbase::clsString ConvertToCleanMove(const dorvbase::clsString& text, bool generate);
    // Plays a move in standard algebraic notation as programs write it (Nf3, exd5, Rad1, N1f3,
    // Ng1f3, e2-e4, e8=Q, e8q, O-O, 0-0-0, check or mate marks after it) as UserMove plays its
    // coordinate text, which is written into clean (its buffer reused); false, with the
    // position and clean unchanged, when the text is not such a move or names no legal move.
    // The moves are generated once and only those that match the text are tested for legality.
    // With record false the new position is not written into the table: the caller hands its
    // key (GetCurrentBoard().GetHash()) to RecordGamePositions.
    bool PlayAlgebraicMove(const dorvbase::clsString& text, dorvbase::clsString& clean,
                           bool record = true);
    // The coordinate text (e2e4, e7e8q) of a move written in coordinate text, as UserMove
    // reads it, or in standard algebraic notation, as PlayAlgebraicMove reads it in the current
    // position; coordinate text in capitals (E7E8Q, B1C3) only where the text is not algebraic:
    // B1c3 is a bishop's move, and empty when no bishop can make it. Coordinate text only gets
    // its plain form: whether it is legal is UserMove's to say. Empty when the text is neither.
    // The position is not changed.
    dorvbase::clsString CleanMoveText(const dorvbase::clsString& text);
    // The standard algebraic notation of the legal move that coordinate text names in the
    // current position: Nf3, exd6, Rad1, N1c3, O-O, e8=Q, with "+" after a check and "#" after
    // a mate. Empty when it names none. The position is not changed, the current node's list
    // is.
    dorvbase::clsString SanMoveText(const dorvbase::clsString& coordinate);
    // Writes the positions of count keys into the table in order, as the moves that reached
    // them write them when played, their entries fetched before the first write: a replay
    // that records its positions after the moves leaves the table as recording each would.
    void RecordGamePositions(const std::uint64_t* keys, std::size_t count);

    // Diagnostic texts (one line each unless said otherwise).
    dorvbase::clsString DebugMoveText(const clsMove* move) const;
    dorvbase::clsString DebugMovesText() const;  // several lines separated by LF
    dorvbase::clsString DebugPathText(bool longForm) const;
    dorvbase::clsString DebugBoardText() const;  // several lines separated by LF
    // A bitboard as "0x" + 16 hex digits + " " + title and eight lines of 0/1, rank 8 first.
    static dorvbase::clsString DebugText(std::uint64_t value, const char* title);
    // The same written through sfout, each line whole: a move (its line end only with
    // endLine), the list between "# __moves__" and "# ^^^", the path, the board block, a
    // square, a bitboard.
    void DebugMove(const clsMove* move, bool endLine) const;
    void DebugMoves(bool endLine) const;
    void DebugPath(bool longForm) const;
    void DebugBoard() const;
    void DebugSquare(std::uint64_t square) const;
    static void Debug(std::uint64_t value, const char* title);

    // ---------------------------------------------------------------- hashing
    std::uint64_t GetBookHash() const { return board_.GetBookHash(); }
    std::uint64_t BuildHash() { return board_.BuildHash(); }
    std::uint64_t GetHash() const { return board_.hash_; }  // the piece hash

    // ---------------------------------------------------------------- evaluation
    // Material from the side to move's view into the board's value.
    void SetBoardValue();
    // Positional score of the current board from the side to move's view (the search adds the
    // material). Caches the pawn structure in the current node.
    int Evaluate();

    // Game end (repetitions and the fifty-move rule are not looked at)
    // Only the kings, or the kings and one knight or bishop.
    bool IsMaterialDraw() const;
    // kResultOpen while the side to move has a legal move, else the draw or mate result.
    // Generates into the current node.
    int GetResult();
    // Whether the game is over; winner +1 white wins, -1 black wins, 0 otherwise.
    bool GetWinner(int& winner);

    // Souls: a name and sixteen weights
    static constexpr int kSoulWeights = 16;
    // A weight is held to +-kWeightLimit, so that the evaluation cannot overflow.
    static constexpr int kWeightLimit = 32767;
    // Selects a built-in soul by name (case ignored); empty: the option list's, then the
    // command line's, then "Simple5". Writes "# soul: " and the name as the souls' table
    // writes it. A name that is not built in is refused, told with the names there are
    // ("# unknown soul: NAME (the souls: ...)"), and the soul in use stays: false.
    [[nodiscard]] bool SetSoul(const dorvbase::clsString& name);
    // The built-in soul text ("Name=w0 ... w15") of name (case ignored); null for none.
    static const char* BuiltInSoul(const dorvbase::clsString& name);
    // The built-in souls' names, in order, one blank apart.
    static dorvbase::clsString SoulNames();
    // Name and weights from "name=w0 w1 ... w15"; missing weights become 0, weights past the
    // sixteenth are dropped, each is held to +-kWeightLimit, and a text without '=' is all
    // name.
    void SetSoulParameters(const dorvbase::clsString& text);
    const dorvbase::clsString& GetSoulName() const { return soulName_; }
    // The weights in order, each followed by a tab.
    dorvbase::clsString GetValues() const;
    void SetRandomValues();  // every weight 0..104
    // Mixes another engine's weights into this one's, weight by weight at random.
    void MergeValues(const clsEngine* other);
    int GetWeight(int index) const { return soul_[index]; }

    // ---------------------------------------------------------------- search
    // Fixed-depth alpha-beta over the nodes from the current node, without recursion: nodes
    // whose ply is depth or more score their moves statically. The score is from the view of
    // the current node's side to move.
    int AlfaBrivo(int depth);
    // One iteration over the root moves at the current iteration depth; the root's score,
    // or kKingTaken after a king capture. The argument is not used.
    int IterativeDeepening(int);
    // A fixed-depth search of the current position (depth clamped to kMaxSearchDepth); the
    // score, with the nodes searched in nodes. 0 and no nodes below depth 1.
    int Compute(int depth, std::uint64_t& nodes);
    std::uint64_t GetNodes() const { return nodeCount_.load(std::memory_order_relaxed); }
    std::uint64_t GetTableHits() const { return tableHits_; }

    // Best-move record, shared with other threads under its own mutex
    // Copies the move into the record; null marks the record taken.
    void UserSetBestMove(const clsMove* move);
    // The best move in short form (coordinate text: e7e8q) with its score, the record marked
    // taken when take is set; empty (score unchanged) when the record is taken or invalid, or
    // the lock fails.
    dorvbase::clsString UserGetBestMove(bool take, int& score);
    // The thinking line: depth, score (centipawns, or 100000 +- moves for a mate), time in
    // centiseconds, nodes and the move in long form. Empty when the record is taken.
    dorvbase::clsString GetPV();

    // ---------------------------------------------------------------- thread and settings
    // Stores the holder, the flags and a copy of the arguments, resets the nodes, loads the
    // book ("book", else velmora.vlk when it is there) and sets the start position. True when
    // share is not null.
    bool Initialize(clsEngineShare* share, const dorvbase::clsStrings& args, bool quick,
                    int fixedDepth);
    // The book named by "book" could not be read by the last Initialize (told then).
    bool NamedBookFailed() const { return namedBookFailed_; }
    // One search of the current position (the thread's job): iterative deepening two plies
    // at a time until the stop flag, a mate or the largest depth, then the random choice if
    // asked for. True after a search; without a legal move, whether the side to move is in
    // check (the record stays invalid).
    bool Execute() override;
    // Starts Execute on the engine's thread with the stop flag lowered, after waiting for a
    // cancelled search to unwind. True when a search runs (or ran) after the call.
    bool RunJob() override;
    // Raises the stop flag without waiting; the search ends at its next finished node.
    bool Cancel() override;
    // Raises the stop flag and waits for a running search to unwind; then lowers the flag.
    // False only when the wait failed; true at once on an idle engine.
    virtual bool Stop();
    // Key=value settings added by the front end ("soul" is the one the engine reads). Not to
    // be changed while the search runs.
    dorvbase::clsStrings& GetOptionList() { return options_; }
    // Thinking remarks during Execute (the interface's post mode).
    void SetPost(bool post) { post_ = post; }
    void SetMaxDepth(int depth) { maxDepth_ = depth < kMaxDepth ? depth : kMaxDepth; }
    int GetMaxDepth() const { return maxDepth_; }
    void SetDebugLevel(int level) { debugLevel_ = level; }
    int GetDebugLevel() const { return debugLevel_; }
    // "# <ms> ms <knps> Knps, TT hits: <hits> <percent>%, Rept.Hits: 0" for the last search.
    dorvbase::clsString GetNPSLog(int ms) const;

    // ---------------------------------------------------------------- perft
    // Number of legal move sequences of the given length (0 below 1; refused with a remark
    // above kMaxPerftDepth). With divide, one line per root move through the output buffer:
    // "Pe2-e4 20".
    std::uint64_t Perft(int depth, bool divide);

    // ---------------------------------------------------------------- book
    // A book move is one whose resulting position has an entry; its counters are those of
    // the side to move now. None of these changes the position.
    clsBook& GetBook() { return book_; }
    const clsBook& GetBook() const { return book_; }
    // Empties entries, then adds one entry (with the move's long text) per legal move whose
    // position is in the book, lowest expected score first; the count. With generate the
    // moves of the position are generated first, else the current node's list is used.
    int GetBookEntries(dorvbase::clsPCollection<clsBookEntryExt>& entries, bool generate);
    // Picks one of the book moves of the position at random (those under 2 % of the total
    // weight, the square root of each move's games, left out) and makes it the best move;
    // false when there is none. Runs on the search thread before a search.
    bool QueryBook();
    // Writes one line per legal move to sfout, "# KEY Pe2-e4" and its counters and score or
    // " ???", then the line of the best score + " <--- best entry". Returns 1.
    int ListBook();

private:
    // Generation
    // The moves of one piece code (0: of any) in the current node's list, as a fresh list, in
    // the order MakeMoves(-1) gives them; with a target square (not 0) only those that may
    // reach it: those to it, pawn moves and castling. Code and target 0 generate nothing. The
    // count.
    int MakePieceMoves(int code, std::uint64_t target);
    // Pushes the move to the target of each of the pieces (a capture or not as the target
    // holds an opponent or nothing), as the generators would.
    void PushMovesTo(int code, std::uint64_t pieces, std::uint64_t target);
    // Before generating: a fresh list (with the node's king information), or a batch
    // appended to it. After: the count closed, the next node's list start and the end mark.
    void StartMoves(bool fresh);
    int EndMoves();
    void GenerateNodeInfo(clsSimpleNode& node);
    void GenPawnCaptures();
    void GenPawnQuiet();
    void GenLeaperMoves(int code, const std::uint64_t* table, bool captures);
    // The moves of the own pieces of code that slide as Slides says (rook or bishop rays).
    template <class Slides>
    void GenSliderMoves(int code, bool captures);
    void GenCastling();
    bool CanCastle(std::uint64_t rookFrom, std::uint64_t between, std::uint64_t passed) const;
    // Pushers: write at the write position with the template's header and from_; none writes
    // into the last slot of the stack, which is kept for the end-of-list mark.
    bool PushCapture(std::uint64_t to);
    bool PushNoCapture(std::uint64_t to);
    void PushCaptures(std::uint64_t targets);
    void PushNoCaptures(std::uint64_t targets);
    bool PushPawnCapture(std::uint64_t to);
    bool PushPawnNoCapture(std::uint64_t to);
    void PushPromotions();
    bool PushMoveEnP(std::uint64_t from, std::uint64_t to, std::uint64_t captured);
    bool PushMove(std::uint64_t to);
    // Code of the opponent piece on a single-bit square, 0 for none.
    int CapturedCode(std::uint64_t square) const;
    // Previous move of the current node when it was a double step, else null; with the
    // target square (passed over) and the pawn that moved still standing.
    const clsMove* EnPassantSource(std::uint64_t& target) const;

    // Making moves
    // The squares and the promotion letter (NUL for none) of coordinate text: e2e4, e7e8q,
    // e7e8=q. False when the text is not exactly that.
    static bool ReadCoordinateText(const dorvbase::clsString& text, std::uint64_t& from,
                                   std::uint64_t& to, char& promotion);
    void SwitchSides();
    // After a played move: the new position goes into the table as a position of the game.
    void RecordGamePosition();
    // After ExecuteMove(move): completes the position as a played move does (en-passant
    // square, side to move) and returns its book hash. The caller restores the board.
    std::uint64_t CompleteBookHash(const clsMove* move);
    // Whether the move just made needs the own king tested: in check, a piece leaving a
    // line of its king, or an en-passant capture (its captured pawn may uncover a line).
    bool NeedsLegalityTest(const clsSimpleNode& node, const clsMove& move) const {
        return node.inCheck_ || (move.from_ & node.dangerLines_) || (move.flags_ & kEnPassant);
    }

    // Notation
    // Writes the short or long text of a move (FormatMove's) into text, at most 9 characters,
    // without a NUL; returns the length. The one writer of a move's coordinate text.
    int WriteMoveText(const clsMove& move, bool longForm, char* text) const;
    // The first move of the current node's list whose long text matches the mask and that
    // does not leave the own king attacked; only matching moves are tested, and those that
    // fail get kRemoved. Null when none matches. The board is left as it was.
    clsMove* FindMaskedMove(const dorvbase::clsString& mask);
    // MoveMask of the text written into mask, whose buffer is reused.
    void WriteMoveMask(const char* text, int length, dorvbase::clsString& mask) const;
    // The coordinate text of a move (its short form) written into clean, whose buffer is
    // reused.
    void WriteCleanText(const clsMove& move, dorvbase::clsString& clean) const;

    // Evaluation
    // The board after the move (not yet switched) from the mover's view: Evaluate + value.
    int StaticScore() { return Evaluate() + board_.value_; }
    // Search
    // Enters the current node: saves the board, finds its table entry.
    void EnterNode();
    // Probes the current node's entry (the node must have one): claims it for the position,
    // or, when deep enough, takes its score into the node and returns true. A node whose
    // entry no probe or store can change any more is left without an entry.
    bool ProbeEntry(int depth);
    // Stores the node's new best score with its remaining depth into its entry (the node must
    // have one) where the entry takes it.
    void StoreEntry(clsSimpleNode& node, int score, int remaining);
    // Whether the node's entry has kOnPath: set by a node of the path and not cleared since.
    bool EntryOnPath(const clsSimpleNode& node) const;
    // A finished node clears kOnPath of its entry.
    void LeaveEntry(const clsSimpleNode& node);
    // With the best-move mutex held: the record becomes the move, or is only marked taken
    // for a removed one.
    void StoreBestMove(const clsMove& move);
    // Picks the random root move of the "-random" modes.
    void ChooseRandomMove(int percent, bool proportional);
    bool OwnKingAttacked() const { return IsInCheck(board_.word_[kOwn] & board_.word_[kKing]); }

    // Perft
    std::uint64_t PerftLoop(int depth);

    // Position
    clsBoard board_;                 // the current position
    int halfmoveClock_ = 0;          // fifth FEN field as last read
    int fullmoveNumber_ = 0;         // sixth FEN field as last read
    dorvbase::clsString startText_;  // the FEN of the start position
    dorvbase::clsStrings epdOperations_;  // key=value items after the FEN fields

    // Opening book
    clsBook book_;  // key-ordered; read by the book lookups

    // Move stack and nodes
    clsMove stack_[kMoveStack];         // slot 0 the previous move, lists from slot 1
    clsSimpleNode node_[kNodes];        // node 0 placeholder, node 1 root
    clsSimpleNode* current_ = nullptr;  // node being generated or searched
    clsSimpleNode* root_ = nullptr;
    clsSimpleNode* searchRoot_ = nullptr;  // the node AlfaBrivo was called on
    clsMove* write_ = nullptr;  // slot the next generated move goes to
    clsMove template_ = {};     // header copied into every generated move
    std::uint64_t from_ = 0;    // start square of the piece being generated

    // Notation
    dorvbase::clsString mask_;  // PlayAlgebraicMove's mask, kept for its buffer

    // Soul
    dorvbase::clsString soulName_;
    int soul_[kSoulWeights] = {};  // w0..w15

    // Settings
    clsEngineShare* share_ = nullptr;  // borrowed table holder; null: no table
    dorvbase::clsStrings args_;        // copy of the command-line list
    dorvbase::clsStrings options_;     // settings added by the front end
    bool quick_ = false;               // no book, one iteration
    bool namedBookFailed_ = false;     // see NamedBookFailed
    int fixedDepth_ = 0;               // the only iteration depth when not 0
    bool post_ = false;                // thinking remarks during Execute
    int debugLevel_ = 0;

    // Search state. The node counter and the iteration depth are read by GetPV on other
    // threads; the search is their only writer (relaxed stores, no read-modify-write).
    std::atomic<std::uint64_t> nodeCount_ = 0;  // legal moves made, plus 1 per iteration
    std::uint64_t tableHits_ = 0;               // probes of kDeep entries whose key matched
    std::uint64_t repetitionHits_ = 0;          // nothing counts them
    std::atomic<int> depth_ = 0;                // depth limit of the current iteration
    std::atomic<bool> stop_ = false;            // raised by Stop, read at every finished node
    int maxDepth_ = kMaxDepth;
    dorvbase::clsTimer timer_;  // the search's clock; reset and started under bestMutex_

    // Best-move record
    clsMove best_ = {};                     // written under bestMutex_
    mutable dorvbase::clsMutex bestMutex_;  // guards best_ and the timer's restart

    // Perft
    bool divide_ = false;      // write one line per root move
    bool fastLeaves_ = false;  // one king a side: leaves counted without making moves
};

}  // namespace kzoChess
