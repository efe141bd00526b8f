// clsGame.cpp
// Result flags and their texts, the PGN writer and the reader of one game's PGN text.
#include "kzoChess/book/clsGame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/text/Ascii.h"
#include "kzoChess/engine/NumberText.h"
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

// The value in double quotes of the tag line from p to end, as PGN escapes it and GetPGN
// writes it (\" and \\) or with inner quotes doubled (files of earlier versions), each
// character handed to add. An unclosed value runs to the end of the line; a line without a
// quote has an empty value.
template <class Add>
void ForEachValueChar(const char* p, const char* end, Add&& add) {
    p = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (!p) return;
    for (++p; p < end; ++p) {
        const char next = p + 1 < end ? p[1] : '\0';
        if ((*p == '"' && next == '"') || (*p == '\\' && (next == '"' || next == '\\'))) {
            add(next);
            ++p;
        } else if (*p == '"') {
            return;
        } else {
            add(*p);
        }
    }
}

// A tag's value as the PGN standard writes it inside its double quotes: a quote as \" and a
// backslash as \\; a byte that is not printing (a control byte, DEL) as a blank, since a tag
// is one line of printing characters.
void AddTagValue(clsString& pgn, const clsString& value) {
    for (int i = 0; i < value.Length(); ++i) {
        const char c = value[i];
        if (c == '"' || c == '\\') pgn.AddChar('\\');
        pgn.AddChar(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    }
}

// Whether a tag name is "Result", letter case ignored.
bool IsResultName(std::string_view name) {
    constexpr std::string_view kResult = "result";
    if (name.size() != kResult.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((name[i] | 0x20) != kResult[i]) return false;  // the letters in either case
    return true;
}

// The characters of a word of movetext: all but white space and those that end a word and
// mean something of their own. A table, as every byte of a game text is looked up.
constexpr std::array<bool, 256> kWordChars = [] {
    std::array<bool, 256> word{};
    for (int c = 0; c < 256; ++c)
        word[static_cast<std::size_t>(c)] = !dorvbase::IsAsciiSpace(static_cast<char>(c));
    for (const char c : {'{', '}', ';', '(', ')', '$', '!', '?', '['})
        word[static_cast<unsigned char>(c)] = false;
    return word;
}();

bool IsWordChar(char c) {
    return kWordChars[static_cast<unsigned char>(c)];
}

// The bytes clsGame::NextStop stops at.
constexpr std::array<bool, 256> kStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : {'{', ';', '%', '(', ')', '[', '-', '*'})
        stops[static_cast<unsigned char>(c)] = true;
    return stops;
}();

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

// The inside of a comment token: between its braces, or after its ';'.
clsString CommentOf(const clsGame::Token& token) {
    const bool closed = token.kind == clsGame::TokenKind::kComment && *token.begin == '{';
    return CommentText(token.begin + 1, closed ? token.end - 1 : token.end);
}

// The termination marker that ends the movetext from p on, outside comments and variations;
// an empty view when none comes.
std::string_view FindMarker(const char* p, const char* end, const char* lineStart) {
    int depth = 0;
    for (clsGame::Token marker;;) {
        switch (clsGame::ScanMovetext(p, end, lineStart, depth, marker)) {
            case clsGame::MovetextStop::kMarker:
                return {marker.begin, static_cast<std::size_t>(marker.end - marker.begin)};
            case clsGame::MovetextStop::kLineComment:
            case clsGame::MovetextStop::kEscape:  // passed up to the line end
                p = static_cast<const char*>(
                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                if (!p) return {};
                continue;
            case clsGame::MovetextStop::kTag:
                ++p;
                continue;
            default:
                return {};
        }
    }
}

// Counts a game's result (its flags) in the record of a position it reached.
void CountResult(clsFENResult& record, unsigned flags) {
    record = clsFENResult();
    switch (flags & 0x820F) {
        case clsGame::kDecisive | clsGame::kWhiteWins:
            record.whiteWins_ = 1;
            break;
        case clsGame::kDraw:
            record.draws_ = 1;
            break;
        case clsGame::kDecisive | clsGame::kBlackWins:
            record.blackWins_ = 1;
            break;
        case clsGame::kAborted:
            record.aborted_ = 1;
            break;
        default:
            break;
    }
}

}  // namespace

// ---------------------------------------------------------------- tags and result

void clsGame::SetTag(const clsString& name, const clsString& value) {
    tags_.AddString(name, value, true, false);
}

void clsGame::SetResult(unsigned flags, const clsString& reason) {
    flags_ = flags;
    reason_ = reason;
    SetTag("Result", GetResultString());
    SetTag("Reason", GetReasonString());
}

unsigned clsGame::SetResult(const clsString& text) {
    flags_ = kUnknown;
    reason_.ClearExt(true, false);
    if (const unsigned flags = ResultFlags({text.c_str(), static_cast<std::size_t>(text.Length())}))
        SetResult(flags);
    return flags_;
}

unsigned clsGame::ResultFlags(std::string_view text) {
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
    if (!reason_.IsEmpty()) return reason_;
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
        pgn += " \"";
        AddTagValue(pgn, tags_.GetString(i));
        pgn += "\"]\r\n";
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
    reason_.ClearExt(true, false);
}

bool clsGame::SetGame(const clsString& text, clsEngine* engine,
                      dorvbase::clsCollection<clsFENResult>* fens, int, int maxMoves) {
    return Read(text, engine, fens, maxMoves, true);
}

bool clsGame::ReadForBook(const clsString& text, clsEngine* engine,
                          dorvbase::clsCollection<clsFENResult>* fens, int maxMoves) {
    bookKeys_.clear();
    positionKeys_.clear();
    const bool read = Read(text, engine, fens, maxMoves, false);
    if (engine) engine->RecordGamePositions(positionKeys_.data(), positionKeys_.size());
    return read;
}

// ---------------------------------------------------------------- reading

const char* clsGame::NextToken(const char* p, const char* end, const char*& lineStart,
                               Token& token) {
    while (p < end && dorvbase::IsAsciiSpace(*p)) {
        if (*p == '\n') lineStart = p + 1;
        ++p;
    }
    token.begin = p;
    token.kind = TokenKind::kEnd;
    if (p == end) {
        token.end = p;
        return p;
    }
    const char c = *p;
    const auto size = [&](const char* from) { return static_cast<std::size_t>(end - from); };
    if ((c == '%' && p == lineStart) || c == ';') {
        // To the line end, which is left for the next token.
        const auto* const stop = static_cast<const char*>(std::memchr(p, '\n', size(p)));
        token.kind = c == '%' ? TokenKind::kEscape : TokenKind::kComment;
        token.end = stop ? stop : end;
    } else if (c == '{') {
        // To the first '}'; the line ends inside it move lineStart on.
        const auto* const close = static_cast<const char*>(std::memchr(p, '}', size(p)));
        token.kind = close ? TokenKind::kComment : TokenKind::kOpenComment;
        token.end = close ? close + 1 : end;
        for (const char* q = token.end; --q > p;)
            if (*q == '\n') {
                lineStart = q + 1;
                break;
            }
    } else if (c == '}' || c == '(' || c == ')') {
        token.kind = c == '}'   ? TokenKind::kStray
                     : c == '(' ? TokenKind::kVariation
                                : TokenKind::kVariationEnd;
        token.end = p + 1;
    } else if (c == '$' || c == '!' || c == '?' || c == '.') {
        // A numeric annotation glyph, suffix annotations, the dots of a move number.
        ++p;
        while (p < end && (c == '$' ? IsDigit(*p) : *p == '!' || *p == '?' || *p == '.')) ++p;
        token.kind = TokenKind::kGlyph;
        token.end = p;
    } else {
        const char* stop = p + 1;
        while (stop < end && IsWordChar(*stop)) ++stop;
        const char* digits = p;
        while (digits < stop && IsDigit(*digits)) ++digits;
        token.end = stop;
        if (c == '[') {
            token.kind = TokenKind::kTag;
        } else if (digits > p && (digits < stop ? *digits == '.' : c != '0')) {
            // A move number, its dots optional ("0000" is the null move of some programs).
            token.kind = TokenKind::kNumber;
            token.end = digits;
        } else if (ResultFlags({p, static_cast<std::size_t>(stop - p)}) != 0) {
            token.kind = TokenKind::kMarker;  // "?" is a glyph, never a word
        } else {
            token.kind = TokenKind::kMove;
        }
    }
    return token.end;
}

const char* clsGame::NextStop(const char* p, const char* end) {
    while (p < end && !kStops[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

clsGame::MovetextStop clsGame::ScanMovetext(const char*& p, const char* end, const char* lineStart,
                                            int& depth, Token& marker) {
    const char* const from = p;
    while ((p = NextStop(p, end)) < end) {
        switch (*p) {
            case '{': {
                const auto* const close = static_cast<const char*>(
                    std::memchr(p + 1, '}', static_cast<std::size_t>(end - p - 1)));
                if (!close) return MovetextStop::kOpenComment;
                p = close + 1;
                break;
            }
            case ';':
                return MovetextStop::kLineComment;
            case '%':
                if (p == lineStart || (p > from && p[-1] == '\n')) return MovetextStop::kEscape;
                ++p;
                break;
            case '(':
                ++depth;
                ++p;
                break;
            case ')':
                depth = std::max(depth - 1, 0);
                ++p;
                break;
            case '[':
                return MovetextStop::kTag;
            default:  // '-' or '*': in a termination marker?
                marker = TokenAt(from, p, end, lineStart);
                if (depth == 0 && marker.kind == TokenKind::kMarker) {
                    p = marker.begin;
                    return MovetextStop::kMarker;
                }
                p = marker.end;
                break;
        }
    }
    return MovetextStop::kEnd;
}

clsGame::Token clsGame::TokenAt(const char* from, const char* p, const char* end,
                                const char* lineStart) {
    // Back over the word that holds p, and the character before it when that one starts a
    // token of its own and may take the word into it (a '$' its digits).
    const char* q = p;
    while (q > from && IsWordChar(q[-1])) --q;
    if (q > from && !dorvbase::IsAsciiSpace(q[-1])) --q;
    Token token;
    do q = NextToken(q, end, lineStart, token);
    while (token.end <= p);
    return token;
}

bool clsGame::ReadTag(const char* p, const char* end, bool keepText) {
    // The name runs from after '[' to the first white space or quote, the value is in the
    // quotes after it.
    const char* nameEnd = p + 1;
    while (nameEnd < end && !dorvbase::IsAsciiSpace(*nameEnd) && *nameEnd != '"') ++nameEnd;
    const std::size_t nameLength = static_cast<std::size_t>(nameEnd - p - 1);
    const bool result = IsResultName({p + 1, nameLength});
    const char* const valueFrom = nameEnd;
    if (!keepText) {
        if (!result) return false;
        // A result is short: a longer value sets none.
        char value[8];
        std::size_t length = 0;
        ForEachValueChar(valueFrom, end, [&](char c) {
            if (length < sizeof value) value[length] = c;
            ++length;
        });
        flags_ = length <= sizeof value ? ResultFlags({value, length}) : 0;
        if (flags_ == 0) flags_ = kUnknown;
        return true;
    }
    clsString value;
    ForEachValueChar(valueFrom, end, [&value](char c) { value.AddChar(c); });
    tags_.AddString(clsString(p + 1, static_cast<int>(nameLength)), value, false, false);
    if (result) SetResult(value);
    return result;
}

bool clsGame::Read(const clsString& text, clsEngine* engine,
                   dorvbase::clsCollection<clsFENResult>* fens, int maxMoves, bool keepText) {
    flags_ = kUnknown;
    reason_.ClearExt(true, false);
    firstMove_ = 0;
    halfMoves_ = 0;
    failedMove_.ClearExt(true, false);
    if (!engine) return false;
    const char* const end = text.c_str() + text.Length();
    const char* p = text.c_str();

    // 1. Tag lines up to the first other line; escape lines ('%' first) are skipped.
    // Without keepText only the result is taken from them.
    bool resultTag = false;
    while (p < end && (*p == '[' || *p == '%')) {
        const auto* lineEnd =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        if (*p == '[' && ReadTag(p, lineEnd, keepText)) resultTag = true;
        p = lineEnd < end ? lineEnd + 1 : end;
    }

    // 2. The movetext, replayed from the start position. The buffers of the move texts are
    // the game's, reused from move to move and from game to game.
    static const clsString start(kStartFEN);  // one text for every game
    engine->SetFEN(start);
    const int fensBefore = fens ? fens->Count() : 0;
    clsString& move = moveText_;
    clsString& clean = cleanMove_;
    const char* lineStart = p;  // '%' escapes a line only in its first column
    int depth = 0;              // variations open around p
    std::string_view marker;    // the termination marker, when it was met
    const auto fail = [this](const char* from, const char* to) {
        failedMove_ = clsString(from, static_cast<int>(to - from));
        return false;
    };
    for (Token token; marker.empty();) {
        if (maxMoves != 0 && halfMoves_ >= maxMoves) {
            // The result may still be in the marker after the moves not read.
            if (!resultTag) marker = FindMarker(p, end, lineStart);
            break;
        }
        p = NextToken(p, end, lineStart, token);
        const char* const stop = token.end;
        switch (token.kind) {
            case TokenKind::kEnd:
                if (depth == 0) break;
                failedMove_ = clsString("(");  // a variation left open
                return false;
            case TokenKind::kEscape:
            case TokenKind::kGlyph:
                continue;
            case TokenKind::kComment:
            case TokenKind::kOpenComment:
                if (depth == 0 && keepText)
                    comments_.AddString(clsString(halfMoves_, 0), CommentOf(token), false, false);
                continue;
            case TokenKind::kVariation:
                if (++depth > kMaxVariationDepth) return fail(token.begin, stop);
                continue;
            case TokenKind::kVariationEnd:
                if (depth == 0) return fail(token.begin, stop);
                --depth;
                continue;
            case TokenKind::kStray:  // a comment that was never opened
                return fail(token.begin, stop);
            case TokenKind::kTag:
                if (depth > 0) continue;
                return fail(token.begin, stop);
            case TokenKind::kNumber:
                if (firstMove_ == 0 && depth == 0)  // its digits, held at the largest int
                    firstMove_ = static_cast<int>(
                        NumberOrZero({token.begin, static_cast<std::size_t>(stop - token.begin)}, 0,
                                     std::numeric_limits<int>::max()));
                continue;
            case TokenKind::kMarker:
                if (depth == 0)
                    marker = {token.begin, static_cast<std::size_t>(stop - token.begin)};
                continue;
            case TokenKind::kMove:
                break;
        }
        if (token.kind == TokenKind::kEnd) break;
        if (depth > 0) continue;  // moves of a variation are not played

        // A move, "e.p." after it dropped: played on the legal moves, recorded.
        const char* moveEnd = stop;
        if (moveEnd - token.begin >= 4 && std::memcmp(moveEnd - 4, "e.p.", 4) == 0) moveEnd -= 4;
        if (moveEnd == token.begin) continue;  // "e.p." on its own
        const clsString before = fens ? engine->GetFEN() : clsString();
        move.ClearExt(false, false);
        move.Add(token.begin, static_cast<int>(moveEnd - token.begin));
        if (!engine->PlayAlgebraicMove(move, clean, keepText)) return fail(token.begin, stop);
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
            CountResult(*record, flags_);
            dorvbase::HandOver(*fens, before, std::move(record), false);
        }
    }

    // 3. Without a Result tag the marker gives the result, also to the positions recorded.
    if (!resultTag && !marker.empty()) {
        const unsigned flags = ResultFlags(marker);
        if (keepText)
            SetResult(flags);
        else
            flags_ = flags;
        for (int i = fensBefore; fens && i < fens->Count(); ++i)
            CountResult(*fens->GetItem(i), flags_);
    }
    return true;
}

}  // namespace kzoChess
