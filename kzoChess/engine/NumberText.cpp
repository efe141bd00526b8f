// NumberText.cpp
// The chess program's readers of number texts, over dorvbase::clsNumberText.
#include "kzoChess/engine/NumberText.h"

#include <algorithm>
#include <limits>

#include "dorvbase/text/Ascii.h"
#include "dorvbase/text/clsNumberText.h"

namespace kzoChess {

namespace {

using Fit = dorvbase::clsNumberText::Fit;

// The whole int64 range is used so that any finite whole number is accepted and merely held at the
// int64 limits, which ClockPart then caps further.
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// A part of a time: a whole number 0 or more, held at kMaxClockSeconds.
std::optional<std::int64_t> ClockPart(std::string_view text) {
    // A whole number of any size passes here, and the sign and the cap are applied afterwards,
    // e.g. "99999999999" becomes 2147483647 while "-1" and "2.5" are refused.
    const std::optional<std::int64_t> number = HeldWholeNumber(text, kLowest, kHighest);
    if (!number || *number < 0) return std::nullopt;
    return std::min(*number, kMaxClockSeconds);
}

}  // namespace

std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    if (dorvbase::clsNumberText(text).ToInteger(min, max, value, true) != Fit::kOk)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> HeldWholeNumber(std::string_view text, std::int64_t min,
                                            std::int64_t max) {
    const dorvbase::clsNumberText number(text);
    std::int64_t value = 0;
    // The value is read once, and the Fit result chooses between accepting it, holding it at a
    // limit or refusing it.
    switch (number.ToInteger(min, max, value, true)) {
        case Fit::kOk:
            return value;
        case Fit::kOutOfRange:  // beyond the range, an infinity, or NaN
            // NaN and an infinity also report kOutOfRange but are refused, so only a finite whole
            // number beyond min..max is held, e.g. "300" with max 255 gives 255.
            if (number.IsNaN() || number.IsInfinity()) return std::nullopt;
            return number.ClampedInteger(min, max);
        case Fit::kNotANumber:
        // A text that is no number and a number with a nonzero fraction both fall through to the
        // empty result.
        case Fit::kInexact:
            break;
    }
    return std::nullopt;
}

std::int64_t NumberOrZero(std::string_view text, std::int64_t min, std::int64_t max) {
    return dorvbase::clsNumberText(text).ClampedInteger(min, max);
}

bool IsNumber(std::string_view text) {
    const dorvbase::clsNumberText number(text);
    return number.IsNumber() && !number.IsNaN();
}

std::optional<std::int64_t> ClockSeconds(std::string_view text) {
    // Without a colon, find gives npos and substr(0, npos) is the whole text, so "5" is read as 5
    // minutes.
    const std::size_t colon = text.find(':');
    const std::optional<std::int64_t> minutes = ClockPart(text.substr(0, colon));
    if (!minutes) return std::nullopt;
    std::int64_t seconds = 0;
    if (colon != std::string_view::npos) {
        // The seconds part is read as one whole number, so "0:01:05" fails here because "01:05" is
        // no number, and "1:" fails because "" is none.
        const std::optional<std::int64_t> part = ClockPart(text.substr(colon + 1));
        if (!part) return std::nullopt;
        seconds = *part;
    }
    // Both parts are held at kMaxClockSeconds, so the sum cannot overflow.
    return std::min(std::min(*minutes, kMaxClockSeconds / 60 + 1) * 60 + seconds, kMaxClockSeconds);
}

std::int64_t LeadingClockSeconds(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && dorvbase::IsAsciiDigit(text[end])) ++end;
    // A text that does not start with a digit has no leading time, e.g. "+5" or ":30" gives 0.
    if (end == 0) return 0;
    // The colon belongs to the time only when a digit follows it, so "5:" stays "5", and "25+5"
    // stops at "25".
    if (end + 1 < text.size() && text[end] == ':' && dorvbase::IsAsciiDigit(text[end + 1])) {
        end += 2;
        while (end < text.size() && dorvbase::IsAsciiDigit(text[end])) ++end;
    }
    // Only the scanned prefix is passed to GetSeconds, so whatever follows it is ignored.
    return dorvbase::clsString(text.data(), static_cast<int>(end)).GetSeconds();
}

}  // namespace kzoChess
