// clsEngineSoul.cpp
// Souls: the sixteen evaluation weights with a name, the built-in souls, soul texts
// ("name=w0 w1 ... w15"), and the random changes and merges that learning breeds souls with.
#include "kzoChess/engine/clsEngine.h"

#include <cstddef>

#include "dorvbase/values/clsRandom.h"
#include "dorvbase/concurrency/clsTSafeOutput.h"
#include "kzoChess/engine/NumberText.h"

namespace kzoChess {

using dorvbase::clsString;
using dorvbase::objRandom;
using dorvbase::sfout;

namespace {

// The built-in souls, looked up in this order.
constexpr const char* Souls[] = {
    "Simple5=7 20 20 5 5 8 8 10 10 20 5 1 5 15 5 10",
    "GEN_26_12_1=7 70 20 5 5 8 8 10 10 20 5 1 5 10 5 10",
    "GEN_26_12_2=7 70 20 46 46 8 8 10 10 20 5 1 5 64 5 10",
    "GEN_26_12_3=33 80 20 5 88 8 32 10 10 20 5 1 5 10 5 10",
    "GEN_28_18_1=7 70 20 5 5 8 8 15 87 99 5 1 5 10 5 10",
};

}  // namespace

bool clsEngine::SetSoul(const clsString& name) {
    clsString chosen = name;
    if (chosen.IsEmpty()) chosen = options_.GetString(clsString("soul"));
    if (chosen.IsEmpty()) chosen = args_.GetString(clsString("-soul"));
    if (chosen.IsEmpty()) chosen = "Simple5";
    const char* const soul = BuiltInSoul(chosen);
    if (!soul) {
        sfout.Push("# unknown soul: " + chosen + " (the souls: " + SoulNames() + ")", true);
        return false;
    }
    SetSoulParameters(soul);  // the name as the table writes it
    sfout.Push("# soul: " + soulName_, true);
    return true;
}

const char* clsEngine::BuiltInSoul(const clsString& name) {
    for (const char* soul : Souls)
        if (clsString(soul).TokenLeft('=') == name) return soul;  // == ignores case
    return nullptr;
}

clsString clsEngine::SoulNames() {
    clsString names;
    for (const char* soul : Souls) names.Append(clsString(soul).TokenLeft('='), " ");
    return names;
}

void clsEngine::SetSoulParameters(const clsString& text) {
    const int equals = text.FindChar('=');
    soulName_ = equals < 0 ? text : text.xLeft(equals);
    const char* p = equals < 0 ? "" : text.c_str() + equals + 1;
    for (int& weight : soul_) {
        // The next blank-separated token, read leniently (NumberText.h): a token that is no
        // number, and none left, give 0.
        while (*p == ' ') ++p;
        const char* const start = p;
        while (*p && *p != ' ') ++p;
        weight = static_cast<int>(NumberOrZero({start, static_cast<std::size_t>(p - start)},
                                               -kWeightLimit, kWeightLimit));
    }
}

clsString clsEngine::GetValues() const {
    clsString text;
    for (const int weight : soul_) {
        text += DecimalText(weight);
        text += "\t";
    }
    return text;
}

void clsEngine::SetRandomValues() {
    for (int& weight : soul_) weight = objRandom.Rand(0, 105);
}

void clsEngine::MergeValues(const clsEngine* other) {
    if (!other) return;
    for (int i = 0; i < kSoulWeights; ++i) {
        const int r = objRandom.Rand(100);
        if (r < 2)
            soul_[i] = objRandom.Rand(0, 105);
        else if (r < 10)
            soul_[i] = (other->soul_[i] + soul_[i]) / 2;
        else if (r < 70)
            soul_[i] = other->soul_[i];
    }
}

}  // namespace kzoChess
