// clsGame.cpp
// Result flags and their texts, the PGN writer and the reader of one game's PGN text.
#include "kzoChess/book/clsGame.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

const char* const kStartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Reason texts in the order they are looked for.
struct Reason {
    unsigned flag;
    const char* text;
};
constexpr Reason kReasons[] = {
    {clsGame::kMate, "mate"},
    {clsGame::kForfeit, "forfeit"},
    {clsGame::kResignation, "resign"},
    {clsGame::kAdjudication, "adjudication"},
    {clsGame::kIllegalMove, "illegal move"},
    {clsGame::kFiftyMoves, "50 moves"},
    {clsGame::kRepetition, "triple repetition"},
    {clsGame::kStalemate, "stalemate"},
    {clsGame::kMaterial, "insufficient material"},
    {clsGame::kCrashed, "engine crashed"},
    {clsGame::kAborted, "game aborted"},
};

char CharAt(const clsString& text, int position) {
    return position >= 0 && position < text.Length() ? text[position] : '\0';
}

// The tag value in double quotes at or after position, as GetPGN writes it (inner quotes
// doubled) or as PGN escapes it (\" and \\). An unclosed value runs to the end of the line.
clsString TagValue(const clsString& line, int position) {
    clsString value;
    int i = line.FindChar('"', position < 0 ? line.Length() : position);
    if (i < 0) return value;
    for (++i; i < line.Length(); ++i) {
        const char c = line[i];
        const char next = CharAt(line, i + 1);
        if ((c == '"' && next == '"') || (c == '\\' && (next == '"' || next == '\\'))) {
            value.AddChar(next);
            ++i;
        } else if (c == '"') {
            break;
        } else {
            value.AddChar(c);
        }
    }
    return value;
}

// Castling written with zeros ("0-0", "0-0-0") at position, which begins with a digit: true,
// with the move as "O-O" or "O-O-O" in word and position moved past it; false, position
// unchanged, otherwise. word's buffer is reused.
bool ZeroCastling(const clsString& text, int& position, clsString& word) {
    int after = position;
    text.TokenInto(word, ' ', after);
    word.Trim(' ', true, false);
    if (word != "0-0" && word != "0-0-0") return false;
    position = after;
    word = word.Length() == 3 ? "O-O" : "O-O-O";
    return true;
}

// PGN writes the promotion piece in upper case (e8=Q); the move masks take it in lower case.
// The move is written into lowered, whose buffer is reused.
void LowerPromotion(const clsString& move, clsString& lowered) {
    lowered = move;
    const int equals = move.FindChar('=');
    const char piece = CharAt(move, equals + 1);
    if (equals >= 0 && piece >= 'A' && piece <= 'Z')
        lowered.Buffer()[equals + 1] = static_cast<char>(piece - 'A' + 'a');
}

}  // namespace

// ---------------------------------------------------------------- tags and result

void clsGame::SetTag(const clsString& name, const clsString& value) {
    tags_.AddString(name, value, true, false);
}

void clsGame::SetResult(unsigned flags) {
    flags_ = flags;
    SetTag("Result", GetResultString());
    SetTag("Reason", GetReasonString());
}

unsigned clsGame::SetResult(const clsString& text) {
    flags_ = kUnknown;
    if (text == "1/2-1/2")
        SetResult(kDraw);
    else if (text == "1-0")
        SetResult(kDecisive | kWhiteWins);
    else if (text == "0-1")
        SetResult(kDecisive | kBlackWins);
    else if (text == "?")
        SetResult(kUnknown);
    else if (text == "*")
        SetResult(kAborted);
    return flags_;
}

clsString clsGame::GetResultString() const {
    if (flags_ & kUnknown) return clsString("?");
    if (flags_ & kDraw) return clsString("1/2-1/2");
    if (flags_ & kDecisive) return clsString(flags_ & kBlackWins ? "0-1" : "1-0");
    if (flags_ & kAborted) return clsString("*");
    return clsString();
}

clsString clsGame::GetReasonString() const {
    if (flags_ & kUnknown) return clsString("?");
    for (const Reason& reason : kReasons)
        if (flags_ & reason.flag) return clsString(reason.text);
    return clsString();
}

int clsGame::GetWhiteResult() const {
    if (flags_ & kUnknown) return 0;
    if (flags_ & kDraw) return 1;
    return (flags_ & kDecisive) && (flags_ & kWhiteWins) ? 2 : 0;
}

int clsGame::GetBlackResult() const {
    if (flags_ & kUnknown) return 0;
    if (flags_ & kDraw) return 1;
    return (flags_ & kDecisive) && (flags_ & kBlackWins) ? 2 : 0;
}

// ---------------------------------------------------------------- moves and PGN

clsString clsGame::GetText() const {
    clsString text(moves_);
    text.RTrim(' ');
    return text;
}

clsString clsGame::GetPGN() const {
    clsString pgn;
    for (int i = 0; i < tags_.Count(); ++i) {
        if (!tags_.GetNode(i)) continue;
        pgn += "[";
        pgn += tags_.GetKeyAsString(i);
        pgn += " ";
        pgn += tags_.GetString(i).Quote('"');
        pgn += "]\r\n";
    }
    pgn += "\r\n";
    pgn += moves_;
    return pgn;
}

void clsGame::Reset(bool keepTags) {
    halfMoves_ = 0;
    firstMove_ = 0;
    if (!keepTags) tags_.Clear(true);
    moves_.ClearExt(true, false);
    comments_.Clear(true);
    failedMove_.ClearExt(true, false);
    bookKeys_ = std::vector<std::uint64_t>();
    flags_ = kUnknown;
}

bool clsGame::SetGame(const clsString& text, clsEngine* engine,
                      dorvbase::clsCollection<clsFENResult>* fens, int, int maxMoves) {
    flags_ = kUnknown;
    firstMove_ = 0;
    halfMoves_ = 0;
    failedMove_.ClearExt(true, false);
    if (!engine) return false;

    // 1.-2. Tag lines up to the first other line; the rest is movetext.
    clsString movetext;
    clsString line;
    bool inMoves = false;
    for (int position = 0; position >= 0;) {
        text.TokenInto(line, '\n', position);
        if (!inMoves && line.GetFirst() == '[') {
            int after = 1;
            const clsString name = line.Token(' ', after);
            const clsString value = TagValue(line, after);
            tags_.AddString(name, value, false, false);
            if (name == "RESULT") SetResult(value);
            continue;
        }
        inMoves = true;
        movetext += line;
        movetext += " ";
    }

    // 3. Blanks for line ends, runs of blanks shortened, check and mate signs dropped.
    movetext.ReplaceThis("\n", " ");
    movetext.ReplaceThis("\r", " ");
    movetext.ReplaceThis("  ", " ");
    movetext.ReplaceThis("  ", " ");
    movetext.Remove('+');
    movetext.Remove('#');

    // 4.-5. Replay from the start position. The buffers of the texts are reused from move
    // to move.
    engine->SetFEN(kStartFEN);
    clsString token;
    clsString move;
    clsString clean;
    for (int position = 0; position >= 0;) {
        if (maxMoves != 0 && halfMoves_ >= maxMoves) return true;

        // a. A move number (results too) runs to the next '.', anything else to a blank.
        const char first = CharAt(movetext, position);
        const bool digit = first >= '0' && first <= '9';
        const bool castling = first == '0' && ZeroCastling(movetext, position, token);
        if (!castling) movetext.TokenInto(token, digit ? '.' : ' ', position);
        token.Trim(' ', true, false);

        // "*" ends an unfinished game.
        if (token.IsEmpty() || token.Is("*", dorvbase::scExact)) continue;
        if (digit && !castling) {
            if (firstMove_ == 0) {
                const long number = std::strtol(token.c_str(), nullptr, 10);
                firstMove_ =
                    static_cast<int>(std::min<long>(number, std::numeric_limits<int>::max()));
            }
            continue;
        }
        if (token.GetFirst() == '{') {
            if (token.GetLast() != '}') {
                token += " ";
                token += movetext.Token('}', position);
            } else {
                token.TruncateRight(1);
            }
            token.Remove(0, 1);
            token.Trim(' ', true, false);
            comments_.AddString(clsString(halfMoves_, 0), token, false, false);
            continue;
        }

        // b. A move: convert it on the legal moves of the position and play it, record it.
        const clsString before = fens ? engine->GetFEN() : clsString();
        LowerPromotion(token, move);
        if (!engine->PlayAlgebraicMove(move, clean)) {
            failedMove_ = token;
            return false;
        }
        ++halfMoves_;
        moves_ += clean;
        moves_ += " ";
        bookKeys_.push_back(engine->GetBookHash());
        if (fens) {
            auto* record = new clsFENResult;
            switch (flags_ & 0x820F) {
                case kDecisive | kWhiteWins:
                    record->whiteWins_ = 1;
                    break;
                case kDraw:
                    record->draws_ = 1;
                    break;
                case kDecisive | kBlackWins:
                    record->blackWins_ = 1;
                    break;
                case kAborted:
                    record->aborted_ = 1;
                    break;
                default:
                    break;
            }
            if (fens->Add(before, record, false) < 0) delete record;
        }
    }
    return true;
}

}  // namespace kzoChess
