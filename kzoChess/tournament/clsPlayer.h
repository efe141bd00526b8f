// clsPlayer.h
// One participant of a tournament or of soul learning: a name, how to run it (an engine
// inside the program, or a program with its protocol and arguments), parameter values, and a
// score that game threads update at the same time.
#pragma once

#include "dorvbase/collections/clsC.h"
#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/text/clsString.h"

namespace kzoChess {

class clsEngine;

// Threads: the score is read and written under lock_; everything else belongs to one thread
// at a time (the tournament or learning thread between games).
class clsPlayer {
public:
    // A learning player standing for engine (borrowed, never deleted here).
    clsPlayer(const dorvbase::clsString& name, clsEngine* engine);
    // A tournament player: protocol "xboard", "uci" or "embedded", program file, arguments.
    clsPlayer(const dorvbase::clsString& name, const dorvbase::clsString& protocol,
              const dorvbase::clsString& program, const dorvbase::clsString& arguments);
    clsPlayer(const clsPlayer&) = delete;
    clsPlayer& operator=(const clsPlayer&) = delete;

    // Score, under the lock; a lock that fails skips the change and reads 0.
    void SetScore(int score);
    int GetScore();
    // Adds delta; the new score.
    int UpdateScore(int delta);

    // Values
    // count values, each 0 to 99 from objRandom.
    void SetRandomValues(int count);
    // For each index of other's values, with a chance of 1 in chance: this player's value
    // (the base) moves towards other's (the target) by (target - base) * 100 / divisor,
    // limited to low..high. Nothing when the step is 0, either side lacks the index, or
    // divisor is 0.
    void MergeValues(const clsPlayer* other, int chance, int divisor, int low, int high);
    // "<identity>=" + the values joined by tabs; the identity is this object's address in
    // decimal, telling apart the players alive at one time.
    dorvbase::clsString GetValues() const;
    // "'" + name + "'\t" + score + "\t" + the engine's soul weights (none without an engine).
    dorvbase::clsString Debug() const;
    dorvbase::clsCInts& GetValueList() { return values_; }

    // Ordering by score (read without the lock), for sorting collections of players.
    bool operator>(const clsPlayer& other) const { return score_ > other.score_; }
    bool operator==(const clsPlayer& other) const { return score_ == other.score_; }

    // What it is
    const dorvbase::clsString& GetName() const { return name_; }
    clsEngine* GetEngine() const { return engine_; }
    const dorvbase::clsString& GetProtocol() const { return protocol_; }
    const dorvbase::clsString& GetProgram() const { return program_; }
    const dorvbase::clsString& GetArguments() const { return arguments_; }
    // Learning leaves the values of a fixed player unchanged.
    bool IsFixed() const { return fixed_; }
    void SetFixed(bool fixed) { fixed_ = fixed; }

private:
    dorvbase::clsMutex lock_;    // guards score_
    dorvbase::clsCInts values_;  // parameter values (a soul's weights for learning)
    int score_ = 0;
    bool fixed_ = false;
    dorvbase::clsString name_;
    clsEngine* engine_ = nullptr;   // learning players only; borrowed
    dorvbase::clsString protocol_;  // tournament players only
    dorvbase::clsString program_;
    dorvbase::clsString arguments_;
};

}  // namespace kzoChess
