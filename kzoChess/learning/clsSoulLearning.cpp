// clsSoulLearning.cpp
// Self-play games with a referee, learning by generations (players, openings, ranking,
// results, merging) and the scoring of random souls by tournaments.
#include "kzoChess/learning/clsSoulLearning.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsCollectionExt.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "dorvbase/io/clsFile.h"
#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/BaseUtils.h"
#include "dorvbase/values/clsRandom.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/engine/ShownText.h"
#include "kzoChess/tournament/clsPlayer.h"
#include "kzoChess/tournament/clsTourney.h"
#include "kzoChess/tournament/clsTourneyGame.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::objRandom;
using dorvbase::sfout;

const char* const Players[kPlayerNames] = {
    "Velmora",   "Player 1",  "Player 2",  "Player 3",  "Player 4",  "Player 5",  "Player 6",
    "Player 7",  "Player 8",  "Player 9",  "Player 10", "Player 11", "Player 12", "Player 13",
    "Player 14", "Player 15", "Player 16", "Player 17", "Player 18", "Player 19", "Player 20",
    "Player 21", "Player 22", "Player 23", "Player 24", "Player 25", "Player 26", "Player 27",
    "Player 28", "Player 29", "Player 30", "Player 31", "Player 32", "Player 33", "Player 34",
    "Player 35", "Player 36", "Player 37", "Player 38", "Player 39", "Player 40", "Player 41",
    "Player 42", "Player 43", "Player 44", "Player 45", "Player 46", "Player 47", "Player 48",
    "Player 49", "Player 50", "Player 51", "Player 52", "Player 53", "Player 54", "Player 55",
    "Player 56", "Player 57", "Player 58", "Player 59", "Player 60", "Player 61", "Player 62",
    "Player 63", "Player 64", "Player 65", "Player 66", "Player 67", "Player 68", "Player 69",
    "Player 70", "Player 71", "Player 72", "Player 73", "Player 74", "Player 75", "Player 76",
    "Player 77", "Player 78", "Player 79", "Player 80",
};

namespace {

// Whether text can be appended to the file; false with errno the failing call's. A file that
// is not there is made to try and removed again: nothing is left before the first results.
bool CanAppend(const clsString& path) {
    std::error_code failed;
    const bool there =
        std::filesystem::exists(std::filesystem::symlink_status(path.c_str(), failed));
    dorvbase::clsFile file;
    errno = 0;  // a name that cannot be a file's fails without a call
    if (!file.Open(path, "ab")) return false;
    file.Close();
    if (!there) dorvbase::RemoveFile(path.c_str());
    return true;
}

}  // namespace

int ComparePlayers(const void* a, const void* b) {
    clsPlayer* x = *static_cast<clsPlayer* const*>(a);
    clsPlayer* y = *static_cast<clsPlayer* const*>(b);
    const int sx = x->GetScore();
    const int sy = y->GetScore();
    return sx > sy ? 1 : sx < sy ? -1 : 0;
}

// The players own their place in the collection; the engines they stand for are owned here.
struct clsSoulLearning::Population {
    dorvbase::clsCollectionExt<clsPlayer> players;
    std::vector<std::unique_ptr<clsEngine>> engines;

    clsPlayer* At(int rank) const { return players.GetItem(rank); }
    int Count() const { return players.Count(); }
};

clsSoulLearning::clsSoulLearning(dorvbase::clsOutBuffer& out, clsEngine& engine,
                                 clsEngineShare& share)
    : out_(out), engine_(engine), share_(share) {}

// ---------------------------------------------------------------- one game

clsString clsSoulLearning::SearchMove(clsEngine& mover, int msPerMove) {
    mover.Stop();
    mover.RunJob();
    dorvbase::Sleep_ms(msPerMove);
    // As the front end at a deadline: a search is stopped only once it has a move, so an
    // empty move always means that the mover had no legal one.
    int score = 0;
    while (mover.IsRunning() && mover.UserGetBestMove(false, score).IsEmpty())
        dorvbase::Sleep_ms(1);
    mover.Stop();
    return mover.UserGetBestMove(true, score);
}

void clsSoulLearning::AnswerQuit() {
    if (!learning_ || quitAnswered_ || !quitWaiting_ || !quitWaiting_()) return;
    quitAnswered_ = true;
    // Generations are numbered from 0, as the learning's lines and results number them.
    out_.PushOut("# quit: taken; velmora ends once the learning is over (at generation " +
                     DecimalText(generation_) + ", the last is " + DecimalText(generations_ - 1) +
                     "); Ctrl-C ends it now",
                 true);
}

int clsSoulLearning::PlayGame(clsEngine* first, clsEngine* second, int msPerMove, int maxMoves,
                              bool setPosition, const clsString& /*gameFile*/, const clsString& fen,
                              bool verbose) {
    // The referee keeps the game's position and judges its end. A position that
    // cannot arise in a game (the side not to move in check, a king missing) is no start:
    // the engines would capture a king.
    auto referee = std::make_unique<clsEngine>(nullptr, dorvbase::clsStrings::ssEmpty, false, 0);
    referee->SetFEN(setPosition ? fen : first->GetFEN());
    const clsString start = referee->GetFEN();
    if (const clsString fault = referee->FENFault(start); !fault.IsEmpty()) {
        out_.PushOut(
            "# illegal position: " + fault + " - the game from " + start + " is not played", true);
        return 0;
    }
    if (setPosition) first->SetFEN(fen);
    second->SetFEN(start);
    if (verbose) referee->DebugBoard();
    const bool whiteFirst = referee->IsWhite();

    // The keys carry the side to move (a placement with the other side to move is
    // another position).
    dorvbase::clsC<std::uint64_t> keys;
    int result = 0;
    bool lineOpen = false;  // the moves line waits for its end
    clsEngine* mover = first;
    clsEngine* other = second;
    for (int ply = 0; ply < maxMoves; ++ply) {
        const clsString move = SearchMove(*mover, msPerMove);
        AnswerQuit();
        if (verbose) {
            out_.PushOut(move + " ", false);
            lineOpen = true;
        }
        if (!move.IsEmpty()) referee->UserMove(move);
        int winner = 0;
        if (referee->GetWinner(winner)) {
            if (verbose) {
                out_.PushOut(" win " + DecimalText(winner), true);
                lineOpen = false;
                referee->DebugBoard();
            }
            result = whiteFirst ? winner : -winner;
            break;
        }
        keys.cAdd(clsTourneyGame::PositionKey(*referee), 1);
        if (clsTourneyGame::IsRepetition(keys)) {
            if (verbose) out_.PushOut("REPT ", false);
            break;
        }
        mover->UserMove(move);
        other->UserMove(move);
        std::swap(mover, other);
    }

    // The result ends the moves line.
    if (verbose) {
        if (lineOpen) out_.PushOut(clsString(), true);
        out_.PushOut(DecimalText(result), true);
    }
    return result;
}

// ---------------------------------------------------------------- learning by generations

int clsSoulLearning::Learn(const clsString& file, int generations, int engines, int msPerMove,
                           int maxMoves, const clsString& soulsFile) {
    // Each player needs a display name.
    if (engines > kPlayerNames) {
        out_.PushOut("# learn: at most " + DecimalText(kPlayerNames) + " engines", true);
        return 0;
    }

    // The players of an earlier run, when a souls file is named, and the generation to go on
    // from; a run whose generations are all played shows its ranking and plays nothing.
    std::vector<Soul> souls;
    int start = 0;
    if (!soulsFile.IsEmpty() && !ReadSouls(soulsFile, souls, start)) return 0;
    Population population;
    if (!souls.empty() && start >= generations) {
        CreatePlayers(engines, souls, population);
        WriteRanking(population);
        out_.PushOut("# nothing to play: " + soulsFile + " ends at generation " +
                         DecimalText(start - 1) + ", and generations run from 0 to " +
                         DecimalText(generations - 1),
                     true);
        return 0;
    }

    // The openings; without any there is nothing to learn from.
    ReadOpenings(file);
    if (openings_.Count() == 0) return 0;

    // Hours of games must not end in rankings that cannot be kept. A pipe or a device (links
    // followed) would hold the appends up or swallow them: refused before it is opened.
    if (dorvbase::clsFile::IsPipeOrDevice(file)) {
        out_.PushOut("# not a regular file: " + file, true);
        return 0;
    }
    if (!CanAppend(file)) {
        out_.PushOut(clsTourneyGame::CannotWrite(file), true);
        return 0;
    }
    out_.PushOut("# using " + DecimalText(openings_.Count()) + " book lines", true);

    // The players, from the souls file when one is named. The run goes on as the run that
    // wrote the file would have: after the ranking its scores give, the souls merge and the
    // scores start again.
    CreatePlayers(engines, souls, population);
    if (!souls.empty()) {
        WriteRanking(population);
        MergeAndRestart(population);
    }

    // The players and their engines go with population. A quit typed meanwhile waits for the
    // end, and is answered at once.
    learning_ = true;
    quitAnswered_ = false;
    generations_ = generations;
    for (int g = start; g < generations; ++g) {
        generation_ = g;
        if (!PlayGeneration(g, population, msPerMove, maxMoves, file)) break;
    }
    learning_ = false;
    return 0;
}

void clsSoulLearning::ReadOpenings(const clsString& file) {
    // The folder of file, up to and with its last '/'.
    clsString path = file.XPath();
    int cut = path.Length();
    while (cut > 0 && path[cut - 1] != '/') --cut;
    path.Truncate(cut);
    const clsString openings = path + kOpeningsFile;
    clsString fault = dorvbase::clsFile::ReadFault(openings);
    errno = 0;
    if (fault.IsEmpty() && !openings_.LoadFromFile(openings))
        fault = dorvbase::clsFile::ReadFailure(openings);
    if (!fault.IsEmpty()) {
        openings_.Clear(true, false);
        out_.PushOut(fault, true);
        return;
    }
    openings_.Trim(false, true);
    // Lines of white space alone are no openings.
    for (int i = openings_.Count() - 1; i >= 0; --i) {
        const clsString* line = openings_.GetItem(i);
        if (!line || dorvbase::IsAsciiSpaces(line->c_str())) openings_.Remove(i, true);
    }
}

bool clsSoulLearning::ReadSouls(const clsString& file, std::vector<Soul>& souls, int& next) {
    dorvbase::clsCStrings lines;
    clsString fault = dorvbase::clsFile::ReadFault(file);
    errno = 0;
    if (fault.IsEmpty() && !lines.LoadFromFile(file)) fault = dorvbase::clsFile::ReadFailure(file);
    if (!fault.IsEmpty()) {
        out_.PushOut(fault, true);
        return false;
    }
    lines.Trim(false, true);

    // Every line but a blank one is a results line; each new generation starts the players
    // anew, so that the last one's remain.
    int last = -1;
    for (int i = 0; i < lines.Count(); ++i) {
        const clsString* line = lines.GetItem(i);
        if (!line ||
            dorvbase::IsAsciiSpaces({line->c_str(), static_cast<std::size_t>(line->Length())}))
            continue;
        int generation = 0;
        Soul soul;
        if (!ReadSoulLine(*line, generation, soul)) {
            out_.PushOut(
                "# no soul line: " + file + " line " + DecimalText(i + 1) + ": " + ShownText(*line),
                true);
            return false;
        }
        if (generation != last) souls.clear();
        last = generation;
        souls.push_back(soul);
    }
    if (souls.empty()) {
        out_.PushOut("# no soul in " + file, true);
        return false;
    }
    next = last + 1;
    return true;
}

bool clsSoulLearning::ReadSoulLine(const clsString& line, int& generation, Soul& soul) {
    // The fields between the tabs, read by length: junk may hold NULs.
    std::string_view rest(line.c_str(), static_cast<std::size_t>(line.Length()));
    while (!rest.empty() && rest.back() == '\t') rest.remove_suffix(1);
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = rest.find('\t')) != std::string_view::npos;
         rest.remove_prefix(tab + 1))
        fields.push_back(rest.substr(0, tab));
    fields.push_back(rest);
    if (fields.size() != 4 + clsEngine::kSoulWeights) return false;

    const auto number = [](std::string_view text, int min, int max, int& value) {
        const std::optional<std::int64_t> n = WholeNumber(text, min, max);
        if (!n) return false;
        value = static_cast<int>(*n);
        return true;
    };
    int rank = 0;
    const std::string_view name = fields[2];
    if (!number(fields[0], 0, INT_MAX - 1, generation) || !number(fields[1], 1, INT_MAX, rank) ||
        name.size() < 3 || name.front() != '\'' || name.back() != '\'' ||
        name.find('=') != std::string_view::npos ||
        !number(fields[3], INT_MIN, INT_MAX, soul.score))
        return false;
    soul.name = clsString(name.data() + 1, static_cast<int>(name.size()) - 2);
    soul.parameters = soul.name + "=";
    for (int w = 0; w < clsEngine::kSoulWeights; ++w) {
        int weight = 0;
        if (!number(fields[4 + w], -clsEngine::kWeightLimit, clsEngine::kWeightLimit, weight))
            return false;
        soul.parameters += (w == 0 ? "" : " ") + DecimalText(weight);
    }
    return true;
}

void clsSoulLearning::CreatePlayers(int engines, const std::vector<Soul>& souls,
                                    Population& population) {
    // The player made first keeps its soul for the whole run, wherever it ranks. A souls file
    // knows it by its name, the first display name: the first player so named is kept, and
    // none when the file names none.
    bool fixedGiven = false;
    for (int i = 0; i < engines; ++i) {
        auto engine = std::make_unique<clsEngine>(&share_, dorvbase::clsStrings::ssEmpty, false, 0);
        clsString name = Players[i];
        int score = 0;
        if (static_cast<std::size_t>(i) < souls.size()) {
            const Soul& soul = souls[static_cast<std::size_t>(i)];
            name = soul.name;
            score = soul.score;
            engine->SetSoulParameters(soul.parameters);
        } else if (i % 2 == 1) {
            // Without a souls line: every other player starts from random weights.
            engine->SetRandomValues();
        }
        auto player = std::make_unique<clsPlayer>(name, engine.get());
        player->SetScore(score);
        player->SetFixed(!fixedGiven && name == Players[0]);
        fixedGiven = fixedGiven || player->IsFixed();
        sfout.Push(DecimalText(i) + ":\t" + engine->GetValues(), true);
        population.engines.push_back(std::move(engine));
        dorvbase::HandOver(population.players, std::move(player), false);
    }
}

void clsSoulLearning::WriteRanking(Population& population) {
    // Best first, equal scores in the order the players were made (the souls file's): the
    // run that wrote the file kept that order up to its merge.
    for (int k = 1; k < population.Count(); ++k) {
        const int score = population.At(k)->GetScore();
        int place = k;
        while (place > 0 && population.At(place - 1)->GetScore() < score) --place;
        if (place != k) population.players.Move(k, place);
    }
    for (int k = 0; k < population.Count(); ++k)
        if (const clsPlayer* player = population.At(k))
            out_.PushOut("0\t" + DecimalText(k + 1) + "\t" + player->Debug(), true);
}

bool clsSoulLearning::PlayGeneration(int g, Population& population, int msPerMove, int maxMoves,
                                     const clsString& file) {
    // Every pair twice, from one opening, with the colours swapped.
    out_.PushOut("#---------------------------- GENERATION " + DecimalText(g), true);
    const int n = population.Count();
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            clsString fen;
            if (!ChooseOpening(fen)) {
                out_.PushOut("# no balanced opening found", true);
                return false;
            }
            clsPlayer* a = population.At(i);
            clsPlayer* b = population.At(j);
            out_.PushOut("\r\nGeneration " + DecimalText(g) + "\r\n", true);
            out_.PushOut("# " + DecimalText(i + 1) + "-" + DecimalText(j + 1) + " '" +
                             a->GetName() + "' " + DecimalText(a->GetScore()) + " vs '" +
                             b->GetName() + "' " + DecimalText(b->GetScore()),
                         true);
            const int r1 =
                PlayGame(a->GetEngine(), b->GetEngine(), msPerMove, maxMoves, true, "", fen, true);
            a->UpdateScore(r1);
            b->UpdateScore(-r1);
            const int r2 =
                PlayGame(b->GetEngine(), a->GetEngine(), msPerMove, maxMoves, true, "", fen, true);
            a->UpdateScore(-r2);
            b->UpdateScore(r2);
        }
    }

    // The ranking, best first, on the console and appended to the results file.
    population.players.SortByContent(true);
    out_.PushOut(clsString(), true);
    clsString results;
    for (int k = 0; k < n; ++k) {
        clsPlayer* player = population.At(k);
        out_.PushOut("# '" + player->GetName() + "' = " + DecimalText(player->GetScore()), true);
        results += DecimalText(g) + "\t" + DecimalText(k + 1) + "\t" + player->Debug() + "\r\n";
    }
    results.ReplaceThis(".", ",");
    errno = 0;
    if (!results.SaveToFile(file, false)) out_.PushOut(clsTourneyGame::CannotWrite(file), true);

    // The best player's weights are shown, then the souls merge and the scores start again.
    out_.PushOut("#----------------------------------", true);
    out_.PushOut("# " + population.At(0)->GetEngine()->GetValues(), true);
    out_.PushOut("#----------------------------------", true);
    MergeAndRestart(population);
    return true;
}

bool clsSoulLearning::ChooseOpening(clsString& fen) {
    for (int draw = 0; draw < kOpeningDraws; ++draw) {
        const clsString* line = openings_.GetItem(objRandom.Rand(openings_.Count()));
        int pos = 0;
        fen = line ? line->TokenSkipping('\t', pos, 3) : clsString();
        if (fen.IsEmpty()) continue;  // a line without a FEN is no opening
        engine_.SetFEN(fen);
        std::uint64_t nodes = 0;
        const int score = engine_.Compute(kScreenDepth, nodes);
        if (score >= -kBalanced && score <= kBalanced) return true;
    }
    return false;
}

void clsSoulLearning::MergeAndRestart(Population& population) {
    // Ranks from 0 to count - 2 are drawn: the last player never gives weights.
    const int n = population.Count();
    for (int turn = 0; turn < n / 8 + 1; ++turn) {
        const int a = objRandom.Rand(n - 1);
        const int b = objRandom.Rand(n - 1);
        if (a == b) continue;
        clsPlayer* lo = population.At(std::min(a, b));
        clsPlayer* hi = population.At(std::max(a, b));
        if (hi->IsFixed()) continue;
        hi->GetEngine()->MergeValues(lo->GetEngine());
    }
    for (int k = 0; k < n; ++k) population.At(k)->SetScore(0);
}

// ---------------------------------------------------------------- learning by tournaments

int clsSoulLearning::LearnTourney() {
    // Without a description to score the souls by, no soul is written over soul.txt.
    if (const clsString fault = dorvbase::clsFile::ReadFault(kTourneyFile); !fault.IsEmpty()) {
        out_.PushOut(fault, true);
        return 0;
    }

    // GetValues ends every weight with a tab: the tabs count the weights.
    (void)engine_.SetSoul(clsString());  // a name it refuses keeps the soul in use
    const int count = engine_.GetValues().CountChar('\t', clsString::ccAll);

    // Candidates of random weights.
    struct Candidate {
        dorvbase::clsCInts weights;
        int score = 0;
    };
    Candidate candidates[kCandidates];
    for (Candidate& candidate : candidates)
        for (int w = 0; w < count; ++w) candidate.weights.cAdd(objRandom.Rand(0, 100), 1);

    // The soul line as "-load" reads it: blanks between the weights. A tournament played
    // without it would score another soul: a soul that cannot be written ends the learning,
    // before the first game when it is the first.
    for (int k = 0; k < kCandidates; ++k) {
        Candidate& candidate = candidates[k];
        if (!dorvbase::clsFile::ReplaceContent(
                clsTourney::kSoulFile,
                DecimalText(k) + "=" + candidate.weights.GetText(" ", 0, 0, -1))) {
            out_.PushOut(clsTourneyGame::CannotWrite(clsTourney::kSoulFile), true);
            return 0;
        }
        auto tourney = std::make_unique<clsTourney>(1, kTourneyFile);
        if (tourney->Start()) tourney->Join();
        candidate.score += tourney->GetScore(0);
        out_.PushOut("#=================> " + DecimalText(k) + " = " + DecimalText(candidate.score),
                     true);
    }
    return 0;
}

}  // namespace kzoChess
