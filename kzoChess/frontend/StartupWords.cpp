// StartupWords.cpp
// The check of velmora's start-up words against the keys it reads.
#include "kzoChess/frontend/StartupWords.h"

#include <string_view>

#include "dorvbase/text/clsString.h"
#include "kzoChess/engine/NumberText.h"
#include "kzoChess/engine/clsEngine.h"

namespace kzoChess {

namespace {

// What a key's value must be.
enum class Value { Any, None, Number, Soul, Use };

struct Key {
    const char* name;
    Value value;
};

constexpr Key kKeys[] = {
    {"memory", Value::Number}, {"-soul", Value::Soul},  {"-load", Value::Any},
    {"book", Value::Any},      {"-log", Value::Any},    {"-nopopcnt", Value::None},
    {"-random", Value::None},  {"-timed", Value::None}, {"-proportional", Value::Number},
    {"-use", Value::Use},      {"-ini", Value::Any},
};

// Folds only the ASCII letters A to Z; every other byte is compared as it is.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keys and the use are compared without regard to case, as the program reads them.
bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// Linear search of kKeys; null when no key matches, as for the empty key of a word such as "=5".
const Key* FindKey(std::string_view name) {
    for (const Key& key : kKeys)
        if (SameKey(name, key.name)) return &key;
    return nullptr;
}

// The key and value of a word, split at its first "=".
struct Word {
    std::string_view key, value;
    bool hasValue = false;
};

// Splits at the first "=" only, so "memory=64=1" gives key "memory" and value "64=1". A word
// without "=" and one ending in "=" both give an empty value, and the checks below treat them
// alike.
Word Split(std::string_view word) {
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return {word, {}, false};
    return {word.substr(0, equals), word.substr(equals + 1), true};
}

bool IsTourney(std::string_view value) {
    return SameKey(value, "tourney");
}

}  // namespace

StartupCheck CheckStartupWords(const std::vector<std::string>& words) {
    StartupCheck check;
    const auto tell = [&check](const std::string& word, const std::string& what) {
        check.told.push_back("velmora: " + word + ": " + what);
    };
    // The first "-use" decides whether "-ini" is read.
    bool tourney = false;
    // A first pass, so that a "-use" later in the list still decides about an earlier "-ini":
    // "-ini=a.xml -use=tourney" is not told.
    for (const std::string& word : words) {
        const Word split = Split(word);
        if (SameKey(split.key, "-use")) {
            tourney = IsTourney(split.value);
            break;
        }
    }

    // Holds pointers into kKeys, so "-Soul" and "-soul" meet as the same entry and a second one is
    // skipped.
    std::vector<const Key*> seen;
    for (const std::string& word : words) {
        const Word split = Split(word);
        const Key* key = FindKey(split.key);
        if (!key) {
            tell(word, std::string("unknown start-up word (the keys: ") + kStartupKeys + ")");
            continue;
        }
        bool first = true;
        for (const Key* earlier : seen) first = first && earlier != key;
        if (!first) continue;  // shadowed by the first
        seen.push_back(key);
        const std::string value(split.value);
        switch (key->value) {
            // Only a non-empty value is told, so "-random=" passes.
            case Value::None:
                if (!value.empty()) tell(word, std::string(key->name) + " takes no value");
                break;
            case Value::Number:
                // An empty value is not told here.
                if (!value.empty() && !IsNumber(value)) tell(word, "not a number: it counts 0");
                break;
            case Value::Soul:
                if (!value.empty() && !clsEngine::BuiltInSoul(dorvbase::clsString(value.c_str())))
                    tell(word, std::string("no built-in soul (the souls: ") +
                                   clsEngine::SoulNames().c_str() + ")");
                break;
            case Value::Use:
                // An empty value is not "tourney" either: a bare "-use" is told and stops the
                // program.
                if (!IsTourney(value)) {
                    tell(word, std::string("unknown use (the keys: ") + kStartupKeys + ")");
                    check.stop = true;
                }
                break;
            case Value::Any:
                // Of the keys that take any value, only "-ini" has a rule.
                if (SameKey(split.key, "-ini") && !tourney)
                    tell(word, "read only with -use=tourney");
                break;
        }
    }
    return check;
}

}  // namespace kzoChess
