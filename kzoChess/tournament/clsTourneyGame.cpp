// clsTourneyGame.cpp
// The tournament game: the players' start and handshake, the move loop with clocks and
// arbiter, the end of the game, scoring, repetitions, the log and the game's files.
#include "kzoChess/tournament/clsTourneyGame.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsTimer.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/tournament/clsEmbeddedEngine.h"
#include "kzoChess/tournament/clsEngineInterface.h"
#include "kzoChess/tournament/clsExternalEngine.h"
#include "kzoChess/tournament/clsPlayer.h"

namespace kzoChess {

using dorvbase::clsString;

namespace {

const char* const kStartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Results the game sets, by the side to move (index 0 White, 1 Black) that caused them.
constexpr unsigned kForfeitBy[2] = {0x2A, 0x26};      // decisive, the other wins, forfeit
constexpr unsigned kCrashOf[2] = {0x400A, 0x4006};    // ... engine crashed
constexpr unsigned kIllegalBy[2] = {0x10A, 0x102};    // ... illegal move
constexpr unsigned kResignationOf[2] = {0x4A, 0x46};  // ... resign
constexpr unsigned kRepetitionDraw = clsGame::kDraw | clsGame::kRepetition;
// The reason of a draw an engine claimed without a comment.
constexpr const char* kDrawClaimed = "draw claimed";

// Mixed into the hash of a position with Black to move.
constexpr std::uint64_t kBlackToMoveKey = 0x9E3779B97F4A7C15ULL;

// The PGN termination marker of a result.
clsString TerminationMarker(const clsGame& game) {
    const clsString result = game.GetResultString();
    return result == "1-0" || result == "0-1" || result == "1/2-1/2" ? result : clsString("*");
}

// A new engine player for the record: an engine inside the program for "embedded", else the
// record's program; UCI for "uci", else xboard.
std::unique_ptr<clsEngineInterface> MakePlayer(const clsPlayer& record, clsTourneyGame* game) {
    std::unique_ptr<clsEngineInterface> player;
    if (record.GetProtocol() == "embedded")
        player = std::make_unique<clsEmbeddedEngine>(record.GetName(), game, nullptr);
    else
        player = std::make_unique<clsExternalEngine>(record.GetName(), record.GetProgram(),
                                                     record.GetArguments(), game);
    player->SetProtocol(record.GetProtocol() == "uci" ? clsEngineInterface::kUCI
                                                      : clsEngineInterface::kXBoard);
    return player;
}

}  // namespace

clsTourneyGame::clsTourneyGame(int number, const clsTimeControl& clock, clsPlayer* white,
                               clsPlayer* black, const clsString& file)
    : clsThread(clsString()),
      number_(number),
      clock_(clock),
      white_(white),
      black_(black),
      fileName_(file) {
    arbiter_.SetFEN(kStartFEN);
}

clsTourneyGame::~clsTourneyGame() {
    CancelAndWait();  // Execute uses the members below
}

// ---------------------------------------------------------------- playing

bool clsTourneyGame::Execute() {
    try {
        // A fresh game from the start position.
        Reset(true);
        arbiter_.SetFEN(kStartFEN);
        if (!white_ || !black_) return false;

        // The two players, White first.
        PushLog(2, "new match: " + white_->GetName().Quote('\'') + " vs " +
                       black_->GetName().Quote('\''));
        // A player that does not start ends the game.
        std::unique_ptr<clsEngineInterface> players[2];
        const clsPlayer* const records[2] = {white_, black_};
        for (int colour = 0; colour < 2 && !Stopping(); ++colour) {
            players[colour] = MakePlayer(*records[colour], this);
            if (!StartEngineInterface(players[colour].get(), colour) && !Stopping()) {
                FailToStart(players[colour].get(), colour);
                break;
            }
        }

        // Without both players, or stopped before or during play: aborted.
        if (GetResultFlags() == kUnknown && players[0] && players[1] && !Stopping()) {
            clsEngineInterface* const both[2] = {players[0].get(), players[1].get()};
            PlayMoves(both);
        }
        if (GetResultFlags() == kUnknown) SetResult(kAborted);

        // The result goes to the players' scores.
        ScorePlayers();
    } catch (const char*) {
        // A failure the libraries report with a thrown message; other exceptions, such as
        // bad_alloc, are not hidden. The players went with the stack.
        PushLog(2, "game aborted do to software exception!");
        SetResult(kAborted);
    }

    // The movetext ends with its result, as PGN readers expect.
    moves_ += TerminationMarker(*this);
    SaveLog();
    // The last access to the game: once finished, the tournament may reset it for the next round.
    const bool played = (GetResultFlags() & (kAborted | kUnknown)) == 0;
    finished_.store(true);
    return played;
}

void clsTourneyGame::Reset(bool keepTags) {
    clsGame::Reset(keepTags);
    history_.Clear(true, false);
    logLines_.Clear(true, false);
    side_.store(0);
    moveNumber_.store(0);
    finished_.store(false);
    failedToStart_.store(false);
    if (!keepTags) abort_.store(false);
}

bool clsTourneyGame::StartEngineInterface(clsEngineInterface* player, int colour) {
    // 1. Colour and clock; a player already running only starts a new game.
    player->SetColor(colour);
    player->SetTime(clock_.gameMs_, clock_.gameMs_, clock_.incrementMs_, clock_.incrementMs_);
    if (!player->IsReady()) {
        // 2. Start, give it time, handshake.
        player->StartEngine();
        PushLog(colour, "waiting for " + player->GetName().Quote('\'') + " initialization...");
        Nap(kStartPauseMs);
        player->SendProtocol();
    }

    // 3. Ready, then a new game, which a UCI program answers.
    const std::int64_t deadline = dorvbase::GetTicks() + std::int64_t{handshakeMs_} * 1000;
    if (!AwaitReady(player, deadline)) return false;
    player->SendNew();
    return AwaitReady(player, deadline);
}

bool clsTourneyGame::AwaitReady(clsEngineInterface* player, std::int64_t deadline) {
    while (!player->IsReady()) {
        if (Stopping() || player->IsCrashed() || dorvbase::GetTicks() > deadline) return false;
        player->PollHandshake();
        if (player->GetAnswerTicks() == 0) dorvbase::Sleep_ms(1);
    }
    return true;
}

void clsTourneyGame::FailToStart(clsEngineInterface* player, int colour) {
    failedToStart_.store(true);
    if (player->IsCrashed())
        PushLog(colour, player->GetName() + " has crashed!");
    else
        PushLog(colour,
                player->GetName() + " failed to start: no " + player->GetAwaited() + " within " +
                    DecimalText(handshakeMs_) + " ms",
                true);
    SetResult(kCrashOf[colour]);
}

void clsTourneyGame::PlayMoves(clsEngineInterface* const players[2]) {
    // White begins.
    side_.store(0);
    moveNumber_.store(0);
    players[0]->SendGo();
    std::int64_t turnStart = players[0]->GetCommandTicks();

    // One pass per answer; a pause only while none waits.
    while (IsRunning() && GetResultFlags() == kUnknown) {
        if (abort_.load()) {
            SetResult(kAborted);
            break;
        }
        const int side = side_.load();
        clsEngineInterface* const current = players[side];

        // 1. The next answer, or none; what arrived after the clock ran out loses on time,
        //    and so does waiting past it. Answers that come faster than they can be read
        //    hold nothing up: kBacklogMs past the clock, whatever still waits is too late.
        const std::int64_t now = dorvbase::GetTicks();
        const clsString response = current->PopResponse();
        const std::int64_t arrived = current->GetAnswerTicks();
        const int allowed = current->GetTime();
        const std::int64_t waited = (now - turnStart) / 1000;
        const std::int64_t elapsed =
            arrived && !IsLate(waited - kBacklogMs, allowed)
                ? std::max<std::int64_t>(arrived - turnStart, 0) / 1000
                : waited;
        if (IsLate(elapsed, allowed)) {
            const clsString text = DecimalText(elapsed) + ">" + DecimalText(allowed);
            SetTag("Forfeit_ms", text);
            PushLog(side, current->GetName() + " forfeits on time (" + text + ")");
            SetResult(kForfeitBy[side]);
            continue;
        }

        // 2. Nothing waits: a crash, or a pause.
        if (!arrived) {
            if (current->IsCrashed()) {
                PushLog(side, current->GetName() + " has crashed!");
                SetResult(kCrashOf[side]);
            } else {
                dorvbase::Sleep_ms(1);
            }
            continue;
        }
        if (response.IsEmpty()) continue;  // an answer for the player alone

        // 3. Command and rest.
        const clsString command = response.TokenLeft(' ');
        clsString rest = response.TokenRight(' ');
        rest.Trim(' ', true, false);
        PushLog(side, response);

        // 4. A move, a resignation or a claimed result.
        if (command == "move") {
            HandleMove(players, rest, elapsed, turnStart);
        } else if (command == "resign") {
            SetResult(kResignationOf[side]);
        } else if (command == "result") {
            if (rest.Is("1/2-1/2", dorvbase::scStartsWith)) {
                const clsString& comment = current->GetClaimComment();
                SetResult(kDraw, comment.IsEmpty() ? clsString(kDrawClaimed) : comment);
            } else if (side == 0 && rest.Is("0-1", dorvbase::scStartsWith)) {
                SetResult(kResignationOf[0]);
            } else if (side == 1 && rest.Is("1-0", dorvbase::scStartsWith)) {
                SetResult(kResignationOf[1]);
            }
        }
    }
}

void clsTourneyGame::HandleMove(clsEngineInterface* const players[2], const clsString& text,
                                std::int64_t elapsed, std::int64_t& turnStart) {
    const int side = side_.load();
    clsEngineInterface* const current = players[side];
    clsEngineInterface* const next = players[1 - side];
    current->AddTime(clock_.incrementMs_ - static_cast<int>(elapsed));

    // The arbiter decides, on the move in coordinate text or SAN; what goes on is its
    // coordinate text, and its SAN to a player that asked for it.
    const clsString played = arbiter_.CleanMoveText(text.TokenLeft(' '));
    const clsString san =
        next->WantsSan() && !played.IsEmpty() ? arbiter_.SanMoveText(played) : clsString();
    if (played.IsEmpty() || CapturesKing(arbiter_, played) || !arbiter_.UserMove(played)) {
        SetResult(kIllegalBy[side]);
        return;
    }
    if (side == 0) {
        moveNumber_.store(moveNumber_.load() + 1);
        moves_ += DecimalText(moveNumber_.load()) + ". ";
    }
    moves_ += played + " ";
    ++halfMoves_;

    const unsigned outcome =
        AddHash() ? kRepetitionDraw : static_cast<unsigned>(arbiter_.GetResult());
    if (outcome != kUnknown) {
        SetResult(outcome);
        const clsString reason = GetReasonString();
        PushLog(2, reason.IsEmpty() ? GetResultString() : GetResultString() + " " + reason);
        return;
    }

    // The mover records its move; the other player gets the clocks and the move, and its turn
    // begins with the line that carries the move.
    current->SendMove(played, side);
    side_.store(1 - side);
    next->SetTime(players[0]->GetTime(), players[1]->GetTime(), players[0]->GetInc(),
                  players[1]->GetInc());
    next->SendMove(played, side, san);
    turnStart = next->GetCommandTicks();
}

void clsTourneyGame::ScorePlayers() {
    clsPlayer* const records[2] = {white_, black_};
    for (int colour = 0; colour < 2; ++colour) {
        const int points = Points(GetResultFlags(), colour);
        const int total = records[colour]->UpdateScore(points);
        PushLog(2, records[colour]->GetName().Quote('\'') + " result " + DecimalText(points) +
                       " score " + DecimalText(total));
    }
}

int clsTourneyGame::Points(unsigned result, int colour) {
    switch (result & 0x820B) {
        case kDecisive:  // White wins: its own flag is not in the mask
            return colour == 0 ? 2 : 0;
        case kDecisive | kBlackWins:
            return colour == 1 ? 2 : 0;
        case kDraw:
            return 1;
        default:
            return 0;
    }
}

bool clsTourneyGame::Nap(int ms) {
    constexpr int kStepMs = 10;
    for (int slept = 0; slept < ms; slept += kStepMs) {
        if (Stopping()) return false;
        dorvbase::Sleep_ms(ms - slept < kStepMs ? ms - slept : kStepMs);
    }
    return !Stopping();
}

// ---------------------------------------------------------------- repetitions

bool clsTourneyGame::AddHash() {
    return AddKey(PositionKey(arbiter_));
}

bool clsTourneyGame::AddKey(std::uint64_t key) {
    history_.cAdd(key, 1);
    return IsRepetition(history_);
}

bool clsTourneyGame::IsRepetition(const dorvbase::clsC<std::uint64_t>& keys) {
    const int n = keys.Count();
    const std::uint64_t* last = keys.GetItem(n - 1);
    if (!last) return false;
    int earlier = 0;
    for (int i = n - 2; i >= 1 && earlier < 3; --i)
        if (const std::uint64_t* entry = keys.GetItem(i); entry && *entry == *last) ++earlier;
    return earlier >= 3;
}

std::uint64_t clsTourneyGame::PositionKey(clsEngine& engine) {
    return engine.BuildHash() ^ (engine.IsWhite() ? 0 : kBlackToMoveKey);
}

// ---------------------------------------------------------------- log and files

void clsTourneyGame::PushLog(int colour, const clsString& text, bool tell) {
    static constexpr char kColours[] = "WB-";
    const char letter = colour >= 0 && colour <= 2 ? kColours[colour] : '-';
    const clsString line = clsString(letter) + "\t" + text;
    logLines_.cAdd(line, 1);
    if (echo_ || tell || text.Contains("forfeit"))
        dorvbase::sfout.Push("#\tG" + DecimalText(number_) + "\t" + line, true);
}

void clsTourneyGame::SaveLog() {
    if (fileName_.IsEmpty()) return;
    // A file that cannot be written is told; the tournament goes on.
    clsString file(fileName_);
    file.ReplaceFileExtension(".log");
    if (!AppendToFile(file, LogText(logLines_, 0))) dorvbase::sfout.Push(CannotWrite(file), true);
    file.ReplaceFileExtension(".pgn");
    // The movetext ends without a line end: the next game follows after a blank line.
    const clsString pgn = GetPGN();
    const bool follows = !pgn.IsEmpty() && dorvbase::GetFileSize(file.c_str()) > 0;
    if (!AppendToFile(file, follows ? "\r\n\r\n" + pgn : pgn))
        dorvbase::sfout.Push(CannotWrite(file), true);
}

bool clsTourneyGame::AppendToFile(const clsString& file, const clsString& text) {
    if (dorvbase::clsFile::IsNotRegularFile(file)) return false;
    std::error_code failed;
    const bool there =
        std::filesystem::exists(std::filesystem::symlink_status(file.c_str(), failed));
    errno = 0;  // a name that cannot be a file's fails without a call
    if (text.IsEmpty()) {
        dorvbase::clsFile made;
        return made.Open(file, "ab") && made.Close();
    }
    if (text.SaveToFile(file, false)) return true;
    // A file the append made and cut back to nothing goes again: all stays as it was.
    const int error = errno;
    if (!there) dorvbase::RemoveFile(file.c_str());
    errno = error;
    return false;
}

clsString clsTourneyGame::LogText(const dorvbase::clsCStrings& lines, int first) {
    clsString text;
    for (int i = first; i < lines.Count(); ++i) {
        if (const clsString* line = lines.GetItem(i)) text += *line;
        text += "\r\n";
    }
    return text;
}

clsString clsTourneyGame::CannotWrite(const clsString& file) {
    return dorvbase::clsFile::SaveFailure(file, "# cannot write " + file);
}

bool clsTourneyGame::CapturesKing(const clsEngine& position, const clsString& move) {
    const int piece = position.GetPieceAt(position.GetSquare(move.xMid(2, 2)));
    return piece == 'K' || piece == 'k';
}

clsString clsTourneyGame::GetFEN(bool userBoard) const {
    return userBoard ? arbiter_.GetUserBoard() : arbiter_.GetFEN();
}

}  // namespace kzoChess
