// clsGame.cpp
// Result flags and their texts, the PGN writer and the reader of one game's PGN text.
#include "kzoChess/book/clsGame.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/Ascii.h"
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

// Characters that end a move token and mean something of their own.
bool IsDelimiter(char c) {
    return c == '{' || c == '}' || c == ';' || c == '(' || c == ')' || c == '$' || c == '!' ||
           c == '?';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A comment's text with every run of blanks and line ends made one blank, trimmed.
clsString CommentText(const char* p, const char* end) {
    clsString text;
    bool blank = false;
    for (; p < end; ++p) {
        if (dorvbase::IsAsciiSpace(*p)) {
            blank = !text.IsEmpty();
            continue;
        }
        if (blank) text.AddChar(' ');
        blank = false;
        text.AddChar(*p);
    }
    return text;
}

// Game termination markers: the end of the movetext.
bool IsTermination(const char* p, const char* end) {
    const std::size_t n = static_cast<std::size_t>(end - p);
    for (const char* marker : {"1-0", "0-1", "1/2-1/2", "*"})
        if (std::strlen(marker) == n && std::memcmp(p, marker, n) == 0) return true;
    return false;
}

// p past blanks, comments and escape lines ('%' first on its line; lineStart is the start of
// p's line, kept up to date): where the next token stands, or end.
const char* SkipComments(const char* p, const char* end, const char*& lineStart) {
    while (p < end) {
        const char c = *p;
        if (dorvbase::IsAsciiSpace(c)) {
            if (c == '\n') lineStart = p + 1;
            ++p;
        } else if (c == '%' && p == lineStart) {
            while (p < end && *p != '\n') ++p;
        } else if (c == '{' || c == ';') {
            const char* close = p + 1;
            while (close < end && *close != (c == '{' ? '}' : '\n')) ++close;
            p = close < end && c == '{' ? close + 1 : close;
        } else {
            break;
        }
    }
    return p;
}

// Just past the termination marker that ends the movetext from p on, outside comments and
// variations, without reading the moves; end when no marker comes.
const char* PastTermination(const char* p, const char* end, const char*& lineStart) {
    int depth = 0;
    while ((p = SkipComments(p, end, lineStart)) < end) {
        if (*p == '(' || *p == ')') {
            depth = *p == '(' ? depth + 1 : std::max(depth - 1, 0);
            ++p;
            continue;
        }
        if (IsDelimiter(*p)) {
            ++p;
            continue;
        }
        const char* stop = p;
        while (stop < end && !dorvbase::IsAsciiSpace(*stop) && !IsDelimiter(*stop)) ++stop;
        if (depth == 0 && IsTermination(p, stop)) return stop;
        p = stop;
    }
    return end;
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
    if (const unsigned flags = ResultFlags(text)) SetResult(flags);
    return flags_;
}

unsigned clsGame::ResultFlags(const clsString& text) {
    if (text == "1/2-1/2") return kDraw;
    if (text == "1-0") return kDecisive | kWhiteWins;
    if (text == "0-1") return kDecisive | kBlackWins;
    if (text == "?") return kUnknown;
    if (text == "*") return kAborted;
    return 0;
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
                      dorvbase::clsCollection<clsFENResult>* fens, int, int maxMoves, int from) {
    return Read(text, from, engine, fens, maxMoves, true);
}

bool clsGame::ReadForBook(const clsString& text, clsEngine* engine,
                          dorvbase::clsCollection<clsFENResult>* fens, int maxMoves, int from) {
    bookKeys_.clear();
    positionKeys_.clear();
    const bool read = Read(text, from, engine, fens, maxMoves, false);
    if (engine) engine->RecordGamePositions(positionKeys_.data(), positionKeys_.size());
    return read;
}

bool clsGame::Read(const clsString& text, int from, clsEngine* engine,
                   dorvbase::clsCollection<clsFENResult>* fens, int maxMoves, bool keepText) {
    flags_ = kUnknown;
    firstMove_ = 0;
    halfMoves_ = 0;
    rest_ = -1;
    failedMove_.ClearExt(true, false);
    if (!engine) return false;

    // 1. Tag lines up to the first other line; escape lines ('%' first) are skipped.
    // Without keepText only the result is taken from them.
    int position = from;  // start of the movetext
    clsString line;
    clsString name;
    while (position >= 0 && position < text.Length()) {
        int next = position;
        text.TokenInto(line, '\n', next);
        if (line.GetFirst() != '[' && line.GetFirst() != '%') break;
        position = next;
        if (line.GetFirst() == '%') continue;
        int after = 1;
        line.TokenInto(name, ' ', after);
        const bool result = name == "RESULT";
        if (!keepText) {
            if (!result) continue;
            flags_ = ResultFlags(TagValue(line, after));
            if (flags_ == 0) flags_ = kUnknown;
            continue;
        }
        const clsString value = TagValue(line, after);
        tags_.AddString(name, value, false, false);
        if (result) SetResult(value);
    }

    // 2. The movetext, replayed from the start position. The buffers of the move texts are
    // reused from move to move.
    engine->SetFEN(kStartFEN);
    clsString move;
    clsString clean;
    const char* const begin = text.c_str();
    const char* const end = begin + text.Length();
    const char* p = position < 0 ? end : begin + position;
    const char* lineStart = p;  // '%' escapes a line only in its first column
    int depth = 0;              // variations open around p
    // The movetext ends just before past: what follows, but for comments, is the next game's.
    const auto restAfter = [&](const char* past) {
        const char* const next = SkipComments(past, end, lineStart);
        rest_ = next < end ? static_cast<int>(next - begin) : -1;
    };
    const auto ended = [&](const char* past) {
        restAfter(past);
        return true;
    };
    // A game that cannot be read further still ends at its termination marker.
    const auto fail = [&](const char* from, const char* to) {
        failedMove_ = clsString(from, static_cast<int>(to - from));
        restAfter(PastTermination(to, end, lineStart));
        return false;
    };
    while (p < end) {
        if (maxMoves != 0 && halfMoves_ >= maxMoves)
            return ended(PastTermination(p, end, lineStart));
        const char c = *p;
        if (dorvbase::IsAsciiSpace(c)) {
            if (c == '\n') lineStart = p + 1;
            ++p;
            continue;
        }

        // a. What is not a move: escape lines, comments, variations, glyphs, move numbers.
        if (c == '%' && p == lineStart) {
            while (p < end && *p != '\n') ++p;
            continue;
        }
        if (c == '{' || c == ';') {
            // A brace comment ends at the first '}', a rest-of-line comment at the line end.
            const char* close = p + 1;
            while (close < end && *close != (c == '{' ? '}' : '\n')) ++close;
            if (depth == 0 && keepText)
                comments_.AddString(clsString(halfMoves_, 0), CommentText(p + 1, close), false,
                                    false);
            for (const char* q = p; q < close; ++q)
                if (*q == '\n') lineStart = q + 1;
            p = close < end && c == '{' ? close + 1 : close;
            continue;
        }
        if (c == '(') {
            if (++depth > kMaxVariationDepth) return fail(p, p + 1);
            ++p;
            continue;
        }
        if (c == ')') {
            if (depth == 0) return fail(p, p + 1);
            --depth;
            ++p;
            continue;
        }
        if (c == '$' || c == '!' || c == '?' || c == '.') {
            // A numeric annotation glyph, suffix annotations, the dots of a move number.
            ++p;
            while (p < end && (c == '$' ? IsDigit(*p) : *p == '!' || *p == '?' || *p == '.')) ++p;
            continue;
        }
        if (c == '}') return fail(p, p + 1);  // a comment that was never opened
        const char* stop = p;
        while (stop < end && !dorvbase::IsAsciiSpace(*stop) && !IsDelimiter(*stop)) ++stop;
        const char* digits = p;
        while (digits < stop && IsDigit(*digits)) ++digits;
        if (digits > p && (digits < stop ? *digits == '.' : *p != '0')) {
            // A move number, its dots optional ("0000" is the null move of some programs).
            if (firstMove_ == 0 && depth == 0)
                firstMove_ = static_cast<int>(std::min<long>(
                    std::strtol(clsString(p, static_cast<int>(digits - p)).c_str(), nullptr, 10),
                    std::numeric_limits<int>::max()));
            p = digits;
            continue;
        }
        const char* const token = p;
        p = stop;
        if (depth > 0) continue;  // moves of a variation are not played
        if (IsTermination(token, stop)) return ended(stop);

        // b. A move, "e.p." after it dropped: played on the legal moves, recorded.
        const char* moveEnd = stop;
        if (moveEnd - token >= 4 && std::memcmp(moveEnd - 4, "e.p.", 4) == 0) moveEnd -= 4;
        if (moveEnd == token) continue;  // "e.p." on its own
        const clsString before = fens ? engine->GetFEN() : clsString();
        move.ClearExt(false, false);
        move.Add(token, static_cast<int>(moveEnd - token));
        if (!engine->PlayAlgebraicMove(move, clean, keepText)) return fail(token, stop);
        ++halfMoves_;
        if (keepText) {
            moves_ += clean;
            moves_ += " ";
        } else {
            positionKeys_.push_back(engine->GetCurrentBoard().GetHash());
        }
        bookKeys_.push_back(engine->GetBookHash());
        if (fens) {
            auto record = std::make_unique<clsFENResult>();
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
            dorvbase::HandOver(*fens, before, std::move(record), false);
        }
    }
    if (depth > 0) {
        failedMove_ = clsString("(");  // a variation left open
        return false;
    }
    return true;
}

}  // namespace kzoChess
