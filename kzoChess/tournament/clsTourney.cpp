// clsTourney.cpp
// The tournament thread: reading the description, players and games, the rounds with their
// scheduler and result lines, PGN tags and file names, the tournament log, cancelling.
#include "kzoChess/tournament/clsTourney.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/concurrency/clsMutexLock.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/text/clsStrings.h"
#include "dorvbase/values/clsDateTime.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::clsXML;
using dorvbase::sfout;

namespace {

const char* const kStartFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A number of the description, read leniently (NumberText.h): a text that is no number
// ("3x") counts 0.
int Number(const clsString& text) {
    return static_cast<int>(NumberOrZero(TextView(text), INT_MIN, INT_MAX));
}

// The value of the first element named tag below node, or def when there is none.
clsString ValueBelow(clsXML* node, const char* tag, const clsString& def) {
    return node->GetValueByPath(tag, def);
}

// The attribute as a number, def when the element does not have it.
int AttributeNumber(const clsXML& node, const char* name, int def) {
    dorvbase::clsStrings attributes;
    node.GetParameters(attributes);
    return attributes.Search(clsString(name)) < 0 ? def : Number(node.GetParameter(name, false));
}

// Creates the folder and the folders above it that are missing; failures show when files
// are written there.
void MakeFolders(const clsString& folder) {
    for (int i = 1; i < folder.Length(); ++i)
        if (folder[i] == '/') dorvbase::MkDir(folder.xLeft(i).c_str());
    dorvbase::MkDir(folder.c_str());
}

}  // namespace

clsTourney::clsTourney(int number, const clsString& file)
    : clsThread(clsString()),
      number_(number),
      file_(file),
      timer_(clsString(), true, clsString()),
      description_(clsXML::xmlDocument, nullptr) {
    // The loader would call an empty file not found; it is told as empty at the start. A pipe
    // or a device is left to the loader, which refuses it: its size would wait for a writer.
    empty_ = !dorvbase::clsFile::IsNotRegularFile(file) && dorvbase::GetFileSize(file.c_str()) == 0;
    if (!empty_) loaded_ = description_.LoadFromFile(file, true, &unfinished_);
}

clsTourney::~clsTourney() {
    // Our Cancel, then the wait: the thread uses the members. The games go after it, each
    // stopping its own thread.
    CancelAndWait();
}

// ---------------------------------------------------------------- the thread

bool clsTourney::Execute() {
    try {
        // A fresh start: one thread, an empty log, the clock and the board reset.
        threads_ = 1;
        if (const dorvbase::clsMutexLock lock(logMutex_); lock.Locked()) {
            timer_.Start();
            logLines_.Clear(true, false);
            savedLines_ = 0;
        }
        clock_ = clsTimeControl{};
        round_.store(0);
        engine_.SetFEN(kStartFEN);

        // The description; a file that could not be read was told by the loader.
        tourney_ = description_.SearchByTag("tourney");
        if (empty_)
            Fault("the file is empty");
        else if (loaded_ != 0 && !unfinished_.IsEmpty())
            Fault("not well-formed XML (" + unfinished_ + ")");
        else if (loaded_ > 0)
            Fault("not well-formed XML (an element not closed or closed out of order)");
        else if (!tourney_ && loaded_ < 0)
            Fault("no tourney element");
        if (tourney_) {
            name_ = tourney_->GetParameter("name", false);
            rounds_ = 1;
            const clsString type = tourney_->GetParameter("type", false);
            kind_ = type == "gauntlet" ? kGauntlet : type == "learning" ? kLearning : kAllPlayAll;

            // Options and players.
            if (clsXML* options = tourney_->GetItemByPath("options", clsString(), clsString()))
                ReadOptions(options);
            const bool engines = ReadEngines();
            if (!engines)
                Fault("no engines element");
            else if (players_.Count() < 2)
                Fault("fewer than two active engines (" + DecimalText(players_.Count()) +
                      "): a game needs two with active=\"true\"");
            if (engines) {
                // The games, their log files named after the tourney.
                fileBase_ = clsString::MergePaths(logFolder_, name_) + ".T" + DecimalText(number_);
                PushLog(0, 2, "creating games");
                CreateGames();
                PushLog(0, 2, DecimalText(games_.Count()) + " games created");
                TellEarlierRun();

                // The banner.
                PushLog(0, 2, "          -   _");
                PushLog(0, 2, "        [(|) (|)]       \"IN MOTO L'OROLOGIO DEL BIANCO!\"");
                PushLog(0, 2, "_________________________");

                // The games are played, or the learning run.
                if (kind_ == kLearning) {
                    Learn();
                    PushLog(0, 2, "----------------- learning has finished");
                } else {
                    PlayTourney();
                    round_.store(rounds_);
                    PushLog(0, 2, "----------------- tournament has finished");
                    for (int i = 0; i < players_.Count(); ++i)
                        if (clsPlayer* player = players_.GetItem(i))
                            PushLog(0, 2,
                                    player->GetName() + ": " + DecimalText(player->GetScore()));
                    PushLog(0, 2, "-----------------");
                }

                // The end line for the front end.
                sfout.Push("# end", true);
            }
        }
    } catch (const char*) {
        // A failure the libraries report with a thrown message (a description or a value
        // past a limit) ends the steps here; the log is still saved. Other exceptions, such
        // as bad_alloc, are not hidden.
    }

    // The log is saved whatever happened.
    SaveLog();
    return true;
}

void clsTourney::ReadOptions(clsXML* options) {
    const clsString rounds = ValueBelow(options, "rounds", "1");
    echo_ = rounds == "true";  // the only switch the description has for it
    rounds_ = Number(rounds);
    logFolder_ = ValueBelow(options, "logfolder", clsString());
    if (!logFolder_.IsEmpty()) {
        // Without the folder every game file and the log would be lost. The log file is
        // opened at once, so that a folder that cannot take files is told at the start; the
        // lines of an earlier run stay in it, this run's follow them.
        MakeFolders(logFolder_);
        const clsString logFile = clsString::MergePaths(logFolder_, name_) + ".log";
        const bool writable = clsTourneyGame::AppendToFile(logFile, clsString());
        const int error = errno != 0 ? errno : EIO;
        // A name with a folder in it may miss a folder below the log folder. The reason goes
        // first, as for every save.
        std::error_code failed;
        if (!writable && dorvbase::clsFile::IsNotRegularFile(logFile)) {
            sfout.Push(clsTourneyGame::CannotWrite(logFile), true);
        } else if (!writable) {
            sfout.Push(dorvbase::clsFile::ErrorLine(error), true);
            if (std::filesystem::is_directory(logFolder_.c_str(), failed))
                Fault("log file " + logFile + " cannot be written");
            else
                Fault("log folder " + logFolder_ + " cannot be created or written");
        }
        if (const dorvbase::clsMutexLock lock(logMutex_); lock.Locked()) {
            logFile_ = logFile;
            logLost_ = !writable;
        }
    }
    if (const clsXML* clock = tourney_->GetItemByPath("clock", clsString(), clsString())) {
        clock_.moves_ = AttributeNumber(*clock, "moves_per_second", 300000);
        clock_.gameMs_ = AttributeNumber(*clock, "game_ms", 300000);
        clock_.incrementMs_ = AttributeNumber(*clock, "increment_ms", 0);
    }
    // Below 1 no game could start and a round would never end.
    threads_ = Number(ValueBelow(options, "threads", "1"));
    if (threads_ < 1) threads_ = 1;
}

bool clsTourney::ReadEngines() {
    clsXML* engines = description_.GetItemByPath("tourney/engines", clsString(), clsString());
    if (!engines) return false;
    PushLog(0, 2, "tourney " + name_);
    sfout.Push(engines->GetText(clsString(), false), true);

    dorvbase::clsXMLCollection list;
    engines->GetItemsByTag("engine", list, dorvbase::scEqual);
    for (int n = 1; n <= list.Count(); ++n) {
        clsXML* engine = list[n - 1];
        if (engine->GetParameter("active", false) != "true") continue;
        const clsString name = engine->GetParameter("name", false);
        clsString program = ValueBelow(engine, "filename", clsString());
        program.StripQuotes(true, 0);
        auto player =
            std::make_unique<clsPlayer>(name, engine->GetParameter("protocol", false), program,
                                        ValueBelow(engine, "parameters", clsString()));
        PushLog(0, 2, "engine " + DecimalText(n) + "\t" + name + "\t" + program);
        dorvbase::HandOver(players_, name, std::move(player), false);
    }
    return true;
}

void clsTourney::CreateGames() {
    const int n = players_.Count();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j || (kind_ != kAllPlayAll && i != 0 && j != 0)) continue;
            const int number = games_.Count() + 1;
            auto game = std::make_unique<clsTourneyGame>(number, clock_, players_.GetItem(i),
                                                         players_.GetItem(j),
                                                         GameFileName(round_.load(), number));
            game->SetEcho(echo_);
            // Cancel walks the games from another thread.
            const dorvbase::clsMutexLock lock(gamesMutex_);
            if (lock.Locked())
                dorvbase::HandOver(games_, DecimalText(i) + "-" + DecimalText(j), std::move(game),
                                   false);
        }
    }
}

// ---------------------------------------------------------------- rounds

bool clsTourney::PlayTourney() {
    // No game of an earlier run is left; every score starts at 0.
    AbortGames();
    for (int i = 0; i < players_.Count(); ++i)
        if (clsPlayer* player = players_.GetItem(i)) player->SetScore(0);

    // After a cancel no further round starts.
    for (int r = 1; r <= rounds_ && !Aborting(); ++r) {
        round_.store(r);
        PrepareRound(r);
        if (games_.Count() > 0) PlayRound(r);
    }
    return true;
}

void clsTourney::PrepareRound(int r) {
    for (int p = 1; p <= games_.Count(); ++p) {
        clsTourneyGame* game = games_.GetItem(p - 1);
        if (!game) continue;
        game->SetFileName(GameFileName(r, game->GetNumber()));
        game->Reset(false);
        SetTags(*game, r, p);
    }
}

void clsTourney::SetTags(clsTourneyGame& game, int r, int p) {
    const clsTimeControl& c = clock_;
    game.SetTag("Event", name_);
    game.SetTag("Site", clsString());
    game.SetTag("Date", clsString());
    game.SetTag("Round", DecimalText(r));
    game.SetTag("DorvRound", DecimalText(number_) + ":" + DecimalText(r) + ":" + DecimalText(p));
    game.SetTag("DorvSoftware", kSoftware);
    game.SetTag("DorvTimeControl", DecimalText(c.moves_) + ":" + DecimalText(c.gameMs_) + ":" +
                                       DecimalText(c.incrementMs_));
    game.SetTag("TimeControl", TimeControlTag(c));
    game.SetTag("White", game.GetWhite()->GetName());
    game.SetTag("Black", game.GetBlack()->GetName());
    game.SetTag("Result", "*");

    // Extra tags of the description; the program's own "Dorv" tags stay.
    clsXML* header =
        tourney_ ? tourney_->GetItemByPath("pgn/header", clsString(), clsString()) : nullptr;
    if (!header) return;
    const auto& childs = header->GetChilds();
    for (int i = 0; i < childs.Count(); ++i) {
        const clsXML* tag = childs.GetItem(i);
        if (tag && tag->GetType() == clsXML::xmlText &&
            !tag->GetTag().Is("Dorv", dorvbase::scStartsWith))
            game.SetTag(tag->GetTag(), tag->GetValue());
    }
}

void clsTourney::PlayRound(int r) {
    const int count = games_.Count();
    std::vector<char> started(static_cast<std::size_t>(count), 0);
    std::vector<char> reported(static_cast<std::size_t>(count), 0);
    for (;;) {
        int running = 0;
        int pending = 0;
        clsString status;
        for (int i = 0; i < count; ++i) {
            clsTourneyGame* game = games_.GetItem(i);
            if (!game) continue;
            if (game->IsFinished()) {
                if (reported[i]) continue;
                reported[i] = 1;
                if (game->EngineFailedToStart()) failed_.store(true);
                PushLog(game->GetNumber(), 2,
                        "result\t" + game->GetResultString() + "\t" + game->GetReasonString() +
                            "\t" + game->GetWhite()->GetName() + "\t" +
                            game->GetBlack()->GetName() + "\t" + game->GetFileName());
                SaveLog();
            } else if (game->IsRunning()) {
                ++pending;
                ++running;
                status += (game->GetSideToMove() == 0 ? "W" : "B") +
                          DecimalText(game->GetMoveNumber()) + " ";
            } else if (!started[i] && !Aborting()) {
                // A game ended without finishing (no players) is not started again.
                ++pending;
                if (running < threads_) {
                    game->SetTag("Date", dorvbase::clsDateTime().SetNow().GetTimeStamp(false));
                    started[i] = 1;
                    game->RunJob();
                    ++running;
                }
            }
        }
        sfout.Push("# ROUND " + DecimalText(r) + "/" + DecimalText(rounds_) + " - GAMES PLAYING " +
                       DecimalText(running) + "/" + DecimalText(pending) + " " + status,
                   true);
        if (pending == 0) return;
        // One pass a second; while stopping, the aborted games are watched closely.
        for (int slept = 0; slept < kPassMs && !Aborting(); slept += 10) dorvbase::Sleep_ms(10);
        dorvbase::Sleep_ms(10);
    }
}

clsString clsTourney::TimeControlTag(const clsTimeControl& clock) {
    clsString text = DecimalText(clock.gameMs_ / 1000);
    if (clock.moves_ != 0) text = DecimalText(clock.moves_) + "/" + text;
    if (clock.incrementMs_ != 0) text += "+" + DecimalText(clock.incrementMs_ / 1000);
    return text;
}

clsString clsTourney::GameFileName(int r, int gameNumber) const {
    return fileBase_ + ".R" + DecimalText(r) + ".G" + DecimalText(gameNumber) + ".pgn";
}

int clsTourney::GetScore(int index) const {
    clsPlayer* player = players_.GetItem(index);
    return player ? player->GetScore() : 0;
}

// ---------------------------------------------------------------- stopping

void clsTourney::AbortGames() {
    const dorvbase::clsMutexLock lock(gamesMutex_);
    if (!lock.Locked()) return;
    for (int i = 0; i < games_.Count(); ++i)
        if (clsTourneyGame* game = games_.GetItem(i)) game->Abort();
}

bool clsTourney::Cancel() {
    abort_.store(true);
    AbortGames();
    PushLog(0, 2, "cancel");
    return clsThread::Cancel();
}

// ---------------------------------------------------------------- log

void clsTourney::PushLog(int game, int colour, const clsString& text) {
    static constexpr char kColours[] = "WB-";
    const char letter = colour >= 0 && colour <= 2 ? kColours[colour] : '-';
    std::uint64_t elapsed = 0;
    if (const dorvbase::clsMutexLock lock(logMutex_); lock.Locked()) elapsed = timer_.Elapsed();
    const clsString line = DecimalText(number_) + "\t" + UnsignedText(elapsed) + "\t" +
                           DecimalText(round_.load()) + "\t" + DecimalText(game) + "\t" +
                           clsString(letter) + "\t" + text;
    sfout.Push(line, true);
    if (const dorvbase::clsMutexLock lock(logMutex_); lock.Locked() && !logFile_.IsEmpty())
        logLines_.cAdd(line, 1);
}

bool clsTourney::SaveLog() {
    const dorvbase::clsMutexLock lock(logMutex_);
    if (!lock.Locked()) return false;
    if (logFile_.IsEmpty() || savedLines_ == logLines_.Count()) return true;
    const bool saved =
        clsTourneyGame::AppendToFile(logFile_, clsTourneyGame::LogText(logLines_, savedLines_));
    if (saved) savedLines_ = logLines_.Count();
    if (!saved && !logLost_) sfout.Push(clsTourneyGame::CannotWrite(logFile_), true);
    logLost_ = logLost_ || !saved;
    return saved;
}

void clsTourney::Fault(const clsString& what) {
    failed_.store(true);
    sfout.Push("# tourney " + file_ + ": " + what, true);
}

void clsTourney::TellEarlierRun() {
    // The first file of this run that an earlier run wrote: the log, or a game's PGN file.
    clsString found;
    if (const dorvbase::clsMutexLock lock(logMutex_);
        lock.Locked() && !logFile_.IsEmpty() && dorvbase::GetFileSize(logFile_.c_str()) > 0)
        found = logFile_;
    for (int r = 1; r <= rounds_ && found.IsEmpty(); ++r)
        for (int i = 0; i < games_.Count() && found.IsEmpty(); ++i)
            if (const clsTourneyGame* game = games_.GetItem(i)) {
                const clsString pgn = GameFileName(r, game->GetNumber());
                if (dorvbase::GetFileSize(pgn.c_str()) > 0) found = pgn;
            }
    if (!found.IsEmpty())
        sfout.Push("# tourney " + file_ + ": an earlier run wrote " + found +
                       ": this run appends its lines and games to its files",
                   true);
}

int fSortPlayers(clsPlayer** a, clsPlayer** b) {
    const bool emptyA = !a || !*a;
    const bool emptyB = !b || !*b;
    if (emptyA || emptyB) return emptyA == emptyB ? 0 : emptyA ? -1 : 1;
    return (*b)->GetScore() - (*a)->GetScore();
}

}  // namespace kzoChess
