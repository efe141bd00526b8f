// clsEngineInterface.cpp
// The xboard and UCI command lines of the game events, the level line, and the answer
// interpreter with the xboard feature reader.
#include "kzoChess/tournament/clsEngineInterface.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/CommandWords.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/tournament/clsTourneyGame.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

// xboard words are lower case in the protocol and matched exactly.
bool IsWord(const clsString& word, const char* lower) {
    return std::strcmp(word.c_str(), lower) == 0;
}

// A number of an engine's answer, read leniently (NumberText.h): 0 for a text that is no
// number.
std::int64_t Number(const clsString& text) {
    return NumberOrZero(TextView(text), INT64_MIN, INT64_MAX);
}

// The next NAME=VALUE pair of a feature line from pos on, pos moved past it; false at the end.
// Pairs stand apart by blanks and TABs (IsWordGap), as every command's words; a value in
// double quotes runs to its closing quote, gaps and all (quotes kept); a name without "=" has
// an empty value.
bool NextFeature(const clsString& pairs, int& pos, clsString& name, clsString& value) {
    const int length = pairs.Length();
    while (pos < length && IsWordGap(pairs[pos])) ++pos;
    if (pos >= length) return false;
    int end = pos;
    while (end < length && pairs[end] != '=' && !IsWordGap(pairs[end])) ++end;
    name = pairs.xMid(pos, end - pos);
    value = clsString();
    if (end < length && pairs[end] == '=') {
        const int start = ++end;
        if (end < length && pairs[end] == '"') {
            end = pairs.FindChar('"', start + 1);
            end = end < 0 ? length : end + 1;
        } else {
            while (end < length && !IsWordGap(pairs[end])) ++end;
        }
        value = pairs.xMid(start, end - start);
    }
    pos = end;
    return true;
}

// The comment after a result claim, "{COMMENT}" as xboard writes it: without its braces
// and outer blanks, a control byte (a TAB) read as a blank, since the comment becomes a field
// of the tab-separated tournament log. A comment without braces is taken as it stands.
clsString ClaimComment(const clsString& rest) {
    std::string text(rest.c_str(), static_cast<std::size_t>(rest.Length()));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    clsString comment(text.c_str(), static_cast<int>(text.size()));
    comment.Trim(' ');
    if (comment.GetFirst() == '{') {
        const int close = comment.FindChar('}');
        comment = comment.xMid(1, close < 0 ? comment.Length() - 1 : close - 1);
        comment.Trim(' ');
    }
    return comment;
}

// BASE of the xboard level line: whole minutes, or minutes:seconds.
clsString LevelBase(int ms) {
    const int seconds = ms > 0 ? ms / 1000 : 0;
    clsString base = DecimalText(seconds / 60);
    if (ms % 60000 != 0) base += ":" + clsString(seconds % 60, 2);
    return base;
}

}  // namespace

clsEngineInterface::clsEngineInterface(const clsString& name, clsTourneyGame* owner)
    : owner_(owner), name_(name) {}

void clsEngineInterface::PushLog(const clsString& text) {
    if (owner_)
        owner_->PushLog(color_, text);
    else
        dorvbase::sfout.Push("# =====>\t" + name_ + ":\t" + text, true);
}

void clsEngineInterface::SetTime(int whiteTime, int blackTime, int whiteInc, int blackInc) {
    const bool white = color_ == 0;
    ownTime_ = white ? whiteTime : blackTime;
    oppTime_ = white ? blackTime : whiteTime;
    ownInc_ = white ? whiteInc : blackInc;
    oppInc_ = white ? blackInc : whiteInc;
}

// ---------------------------------------------------------------- handshake

void clsEngineInterface::SendProtocol() {
    ready_ = false;
    if (protocol_ == kXBoard) {
        pingSupported_ = false;
        pingOpen_ = false;
        PushCommand("xboard");
        Ask("protover 2", "feature done=1");
        featureWait_ = enFeatureWait::kOpen;
        featureDeadline_ = dorvbase::GetTicks() + std::int64_t{kFeatureWaitMs} * 1000;
    } else if (protocol_ == kUCI) {
        Ask("uci", "uciok");
    }
}

void clsEngineInterface::Ask(const clsString& question, const clsString& answer) {
    awaited_ = answer;
    PushCommand(question);
    askedTicks_ = commandTicks_;  // noted by PushCommand before the write
}

bool clsEngineInterface::PollHandshake() {
    PopResponse();
    if (featureWait_ == enFeatureWait::kOpen && dorvbase::GetTicks() >= featureDeadline_)
        EndFeatures();
    return IsReady();
}

void clsEngineInterface::EndFeatures() {
    featureWait_ = enFeatureWait::kNone;
    if (pingSupported_)
        SendPing();
    else
        ready_ = true;
}

// ---------------------------------------------------------------- game events

void clsEngineInterface::SendNew() {
    moves_ = clsString();
    if (protocol_ == kXBoard) {
        PushCommand("new");
        PushCommand("post");
        PushCommand("level 0 " + LevelBase(ownTime_) + " " + DecimalText(ownInc_ / 1000));
    } else if (protocol_ == kUCI) {
        PushCommand("ucinewgame");
        PushCommand("position startpos");
        SendPing();
    }
}

void clsEngineInterface::SendFEN(const clsString& fen) {
    if (protocol_ == kXBoard)
        PushCommand("setboard " + fen);
    else if (protocol_ == kUCI)
        PushCommand("position fen " + fen);
}

void clsEngineInterface::SendClocks() {
    PushCommand("time " + DecimalText(ownTime_ / 10));
    PushCommand("otim " + DecimalText(oppTime_ / 10));
}

void clsEngineInterface::SendGo() {
    if (protocol_ == kXBoard) {
        SendClocks();
        PushCommand("go");
    } else if (protocol_ == kUCI) {
        const bool white = color_ == 0;
        PushCommand("go wtime " + DecimalText(white ? ownTime_ : oppTime_) + " btime " +
                    DecimalText(white ? oppTime_ : ownTime_) + " winc " +
                    DecimalText(white ? ownInc_ : oppInc_) + " binc " +
                    DecimalText(white ? oppInc_ : ownInc_));
    }
}

void clsEngineInterface::SendMove(const clsString& move, int byColor, const clsString& san) {
    moves_ += move + " ";
    if (byColor == color_) return;  // our own move: the program made it already
    if (protocol_ == kXBoard) {
        SendClocks();
        const clsString& text = san_ && !san.IsEmpty() ? san : move;
        PushCommand(usermove_ ? "usermove " + text : text);
    } else if (protocol_ == kUCI) {
        PushCommand("position startpos" + (moves_.IsEmpty() ? clsString() : " moves " + moves_));
        SendGo();
    }
}

void clsEngineInterface::SendStop() {
    if (protocol_ == kXBoard)
        PushCommand("force");
    else if (protocol_ == kUCI)
        PushCommand("stop");
    dorvbase::Sleep_ms(kStopWaitMs);
}

void clsEngineInterface::SendPing() {
    ready_ = false;
    if (protocol_ == kXBoard) {
        if (pingSupported_) {
            ++pingCounter_;
            pingOpen_ = true;
            Ask("ping " + DecimalText(pingCounter_), "pong " + DecimalText(pingCounter_));
        } else {
            ready_ = true;
        }
    } else if (protocol_ == kUCI) {
        Ask("isready", "readyok");
    }
}

void clsEngineInterface::SendQuit() {
    if (protocol_ == kXBoard || protocol_ == kUCI) PushCommand("quit");
    ready_ = false;
}

// ---------------------------------------------------------------- answers

clsString clsEngineInterface::ConvertResponse(const clsString& line, std::int64_t arrivedTicks) {
    if (line.IsEmpty()) return clsString();
    clsString word, rest;
    SplitCommand(line, word, rest);

    if (protocol_ == kUCI) {
        // Only the answer awaited: "uciok" to "uci", "readyok" to "isready", once asked for.
        // clsString's == ignores case.
        if ((word == "readyok" || word == "uciok") && word == awaited_ &&
            AfterQuestion(arrivedTicks))
            ready_ = true;
        if (word == "bestmove") return "move " + rest.LCase();
        return clsString();
    }
    if (protocol_ != kXBoard) return clsString();

    if (IsWord(word, "pong")) {
        // Only the answer to the ping sent, once the features are complete and the ping
        // written; any other pong (one before the ping, an old number, a second one) changes
        // nothing.
        if (pingOpen_ && featureWait_ == enFeatureWait::kNone && Number(rest) == pingCounter_ &&
            AfterQuestion(arrivedTicks)) {
            pingOpen_ = false;
            ready_ = true;
        }
    } else if (IsWord(word, "move")) {
        return "move " + rest;
    } else if (IsWord(word, "resign")) {
        return "resign";
    } else if (IsWord(word, "feature")) {
        ReadFeatures(rest, arrivedTicks);
    } else if (word.Length() > 1 && std::isdigit(static_cast<unsigned char>(word[0])) &&
               (word[1] == '-' || word[1] == '/')) {
        // 1-0, 0-1, 1/2-1/2: the result ends where its comment's brace begins, blank or not
        // (the first brace of the line is the word's).
        const int brace = word.FindChar('{');
        if (brace < 0) {
            claimComment_ = ClaimComment(rest);
            return "result " + word;
        }
        claimComment_ = ClaimComment(line.xMid(line.FindChar('{')));
        return "result " + word.xLeft(brace);
    }
    return clsString();
}

void clsEngineInterface::ReadFeatures(const clsString& pairs, std::int64_t arrivedTicks) {
    int done = -1;  // the line's last done: -1 none, 0 or 1
    clsString name, value;
    for (int pos = 0; NextFeature(pairs, pos, name, value);) {
        if (name.IsEmpty()) continue;
        features_.AddString(name, value, false, false);

        // What the manager carries out is accepted; the program keeps its default for the rest.
        const bool on = Number(value) != 0;
        bool accepted = true;
        if (IsWord(name, "done")) {
            done = on ? 1 : 0;
        } else if (IsWord(name, "ping")) {
            pingSupported_ = on;
        } else if (IsWord(name, "usermove")) {
            usermove_ = on;
        } else if (IsWord(name, "san")) {
            san_ = on;
        } else {
            accepted = IsWord(name, "setboard");  // SendFEN's command
        }
        PushReply((accepted ? "accepted " : "rejected ") + name);
    }
    // The last done decides while the features are awaited: done=0 waits for done=1, which
    // ends the features. A done=1 written before protover answers nothing: the features are
    // then taken when the open wait ends, as without done, whatever done=0 came before it.
    if (featureWait_ == enFeatureWait::kNone || done < 0) return;
    if (done == 0)
        featureWait_ = enFeatureWait::kUntilDone;
    else if (AfterQuestion(arrivedTicks))
        EndFeatures();
    else
        featureWait_ = enFeatureWait::kOpen;
}

}  // namespace kzoChess
