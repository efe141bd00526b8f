// clsGame.h
// One chess game as the program keeps it: PGN tags, the moves as coordinate text, the result
// flags with their result and reason texts, and the comments read with it. Writes the game as
// PGN text and reads one game's PGN text, replaying its moves on an engine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dorvbase/collections/clsCollection.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/text/clsStrings.h"

namespace kzoChess {

class clsEngine;

// Results of the games that reached one position, collected per move read (keyed by the FEN
// of the position before the move).
class clsFENResult {
public:
    int whiteWins_ = 0;
    int draws_ = 0;
    int blackWins_ = 0;
    int aborted_ = 0;
};

class clsGame {
public:
    // Result flags; several combine, e.g. kDecisive | kWhiteWins | kForfeit.
    static constexpr unsigned kUnknown = 0x1;
    static constexpr unsigned kDecisive = 0x2;
    static constexpr unsigned kWhiteWins = 0x4;
    static constexpr unsigned kBlackWins = 0x8;
    static constexpr unsigned kMate = 0x10;
    static constexpr unsigned kForfeit = 0x20;
    static constexpr unsigned kResignation = 0x40;
    static constexpr unsigned kAdjudication = 0x80;
    static constexpr unsigned kIllegalMove = 0x100;
    static constexpr unsigned kDraw = 0x200;
    static constexpr unsigned kFiftyMoves = 0x400;
    static constexpr unsigned kRepetition = 0x800;
    static constexpr unsigned kStalemate = 0x1000;
    static constexpr unsigned kMaterial = 0x2000;
    static constexpr unsigned kCrashed = 0x4000;
    static constexpr unsigned kAborted = 0x8000;

    // Variations nested deeper than this make a game text unreadable.
    static constexpr int kMaxVariationDepth = 64;

    // Construction: result unknown, no tags, moves or comments
    clsGame() = default;
    virtual ~clsGame() = default;
    clsGame(const clsGame&) = delete;
    clsGame& operator=(const clsGame&) = delete;

    // Tags
    // Replaces the value of the tag named name (ASCII case ignored), or appends the tag.
    void SetTag(const dorvbase::clsString& name, const dorvbase::clsString& value);
    const dorvbase::clsStrings& GetTags() const { return tags_; }

    // Result
    // Stores the flags and sets the tags "Result" and "Reason" to their texts; a reason that
    // is not empty is the reason text in place of the flags' own (a draw an engine claimed
    // gives its own words).
    void SetResult(unsigned flags, const dorvbase::clsString& reason = dorvbase::clsString());
    // "1/2-1/2", "1-0", "0-1", "?" or "*" (ASCII case ignored) set their flags and tags; any
    // other text leaves the flags at kUnknown and the tags as they are. Returns the flags.
    unsigned SetResult(const dorvbase::clsString& text);
    unsigned GetResultFlags() const { return flags_; }
    dorvbase::clsString GetResultString() const;  // "?", "1/2-1/2", "1-0", "0-1", "*" or empty
    // "?", the reason given to SetResult, or the flags' "mate", "forfeit", ...; or empty.
    dorvbase::clsString GetReasonString() const;
    // 2 a win, 1 a draw, 0 a loss or no known result.
    int GetWhiteResult() const;
    int GetBlackResult() const;

    // Moves
    // The movetext: SetGame writes each move in coordinate form followed by one blank.
    const dorvbase::clsString& GetMoves() const { return moves_; }
    dorvbase::clsString GetText() const;  // the movetext without trailing blanks
    int GetFirstMoveNumber() const { return firstMove_; }
    int GetHalfMoves() const { return halfMoves_; }
    // Comments read by SetGame, keyed by the half-move count (decimal) where they stood.
    const dorvbase::clsStrings& GetComments() const { return comments_; }
    // Book keys (clsBoard::GetBookHash) of the positions after the moves SetGame read, in
    // order: what a book gets from the game without replaying it.
    const std::vector<std::uint64_t>& GetBookKeys() const { return bookKeys_; }

    // PGN text
    // One line per tag, [Name "value"] with the value escaped as the PGN standard has it (a
    // double quote as \", a backslash as \\, a control byte or DEL as a blank), each ending
    // in CR LF; an empty line (CR LF); the movetext. SetGame reads the value back.
    dorvbase::clsString GetPGN() const;
    // Reads one game's PGN text, adding to what the game holds: tag lines up to the first other
    // line, then the movetext in standard algebraic notation as programs export it (move
    // numbers with or without dots, Black's "12..." and "12. ...", check and mate marks,
    // "e.p.", suffix annotations and $n glyphs, comments in braces or after ';', '%' escape
    // lines), replayed on engine from the start position (a FEN tag is not used); variations
    // in parentheses are skipped, up to kMaxVariationDepth deep. A termination marker (1-0,
    // 0-1, 1/2-1/2, *) ends the movetext; what follows it is not read. The result is the
    // Result tag's; a game without one takes it from its termination marker, read as the tag's
    // value would be (with maxMoves, the marker after the moves read). With fens, one record
    // per move read is added under the FEN of the position before it, counting the game's
    // result. Stops after maxMoves half-moves (0: no limit). True when the text was read to its
    // end or the limit; false when a move cannot be played or a variation does not close (see
    // GetFailedMove); the moves before stay and the engine is left where they lead. The fourth
    // argument is not used.
    bool SetGame(const dorvbase::clsString& text, clsEngine* engine,
                 dorvbase::clsCollection<clsFENResult>* fens, int, int maxMoves);
    // Reads one game's text as SetGame does for what a book takes from it: the result flags,
    // the half-moves, the book keys (those held before are dropped, their buffer kept), the
    // FEN records and the failed move; the positions reached go into the engine's table after
    // the reading, as SetGame's moves put them there. Tags, comments and movetext are not
    // added, so one game can read the games of a file in turn.
    bool ReadForBook(const dorvbase::clsString& text, clsEngine* engine,
                     dorvbase::clsCollection<clsFENResult>* fens, int maxMoves);
    // The text that stopped the last SetGame or ReadForBook with false; empty after a true
    // result.
    const dorvbase::clsString& GetFailedMove() const { return failedMove_; }

    // Movetext tokens, as the game reader and the PGN file's splitter both read them
    enum class TokenKind {
        kEnd,           // nothing but white space up to the end
        kEscape,        // a '%' line: '%' first on its line (lineStart), up to the line end
        kComment,       // "{...}" with its braces, or ';' up to the line end
        kOpenComment,   // '{' whose '}' does not come before the end
        kStray,         // '}' outside a comment
        kVariation,     // '('
        kVariationEnd,  // ')'
        kGlyph,         // "$n", suffix annotations ("!", "?!"), the dots after a move number
        kNumber,        // the digits of a move number (without its dots)
        kMarker,        // a termination marker: 1-0, 0-1, 1/2-1/2 or *
        kTag,           // a word that starts with '[': a tag in a file, in movetext an error
        kMove,          // any other word: a move or what is to be played as one
    };
    struct Token {
        TokenKind kind = TokenKind::kEnd;
        const char* begin = nullptr;  // the token's text
        const char* end = nullptr;
    };
    // The token at p, past the white space there, in the text that ends at end; lineStart is
    // where p's line starts, kept up to date by the line ends passed. A word ends at white
    // space, at '[' and at any of "{};()$!?". Returns where the next token is to be looked
    // for: the token's end.
    static const char* NextToken(const char* p, const char* end, const char*& lineStart,
                                 Token& token);
    // Where a search for the end of movetext must look from p on: the first of "{;%()[-*",
    // what opens a comment, a variation or a tag, closes a variation, may begin an escape
    // line or may be part of a termination marker; end when none comes. A search passes over
    // everything else without reading its tokens.
    static const char* NextStop(const char* p, const char* end);
    // What a scan of movetext (ScanMovetext) stops at
    enum class MovetextStop {
        kEnd,          // nothing up to the end
        kMarker,       // a termination marker outside variations
        kOpenComment,  // a '{' whose '}' does not come before the end
        kLineComment,  // a ';': the rest of the line is a comment
        kEscape,       // a '%' first on its line (at lineStart or after a line end)
        kTag,          // a '['
    };
    // Scans movetext from p on (a token boundary) up to end, passing over words, brace
    // comments closed before end and variations (depth counts those open, never below 0), and
    // returns the first stop it meets, with p at it (a marker also in marker; lineStart as
    // NextToken's). The one scan for the end of a game's movetext: the game reader's past its
    // last move, the PGN file's splitter's.
    static MovetextStop ScanMovetext(const char*& p, const char* end, const char* lineStart,
                                     int& depth, Token& marker);
    // The token that holds the byte at p, read from the token boundary before p, not before
    // from (a token boundary itself, such as where a search began); lineStart as NextToken's.
    static Token TokenAt(const char* from, const char* p, const char* end, const char* lineStart);
    // The flags a result text sets, as a Result tag's value or a termination marker: kDraw for
    // "1/2-1/2", kDecisive with kWhiteWins or kBlackWins for "1-0" and "0-1", kUnknown for
    // "?", kAborted for "*"; 0 for any other text.
    static unsigned ResultFlags(std::string_view text);

    // Reset
    // Half-moves and first move number 0, movetext, comments and book keys freed, tags
    // cleared unless keepTags, result unknown.
    virtual void Reset(bool keepTags);

private:
    // SetGame's reading; without keepText the tags, comments and movetext are not added and
    // the positions reached are not written into the engine's table but their keys are
    // collected in positionKeys_.
    bool Read(const dorvbase::clsString& text, clsEngine* engine,
              dorvbase::clsCollection<clsFENResult>* fens, int maxMoves, bool keepText);
    // Reads the tag line from p (its '[') to end; without keepText only a Result tag's value,
    // into the flags. Returns whether it was the Result tag.
    bool ReadTag(const char* p, const char* end, bool keepText);

protected:
    unsigned flags_ = kUnknown;       // result flags
    dorvbase::clsString reason_;      // the reason SetResult was given; empty: the flags'
    int firstMove_ = 0;               // first move number met in the movetext, 0 before
    int halfMoves_ = 0;               // moves read or recorded
    dorvbase::clsStrings tags_;       // tag name as key, value as text, in insertion order
    dorvbase::clsString moves_;       // the movetext
    dorvbase::clsStrings comments_;   // keyed by the half-move count
    dorvbase::clsString failedMove_;  // the text SetGame could not play
    // One per move SetGame read.
    std::vector<std::uint64_t> bookKeys_;
    // ReadForBook's: the table keys of the positions reached, recorded after the reading.
    std::vector<std::uint64_t> positionKeys_;
    // Read's texts of the move read and of its coordinate form, kept for their buffers.
    dorvbase::clsString moveText_;
    dorvbase::clsString cleanMove_;
};

}  // namespace kzoChess
