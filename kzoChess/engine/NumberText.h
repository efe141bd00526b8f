// NumberText.h
// Short names for the decimal texts of the engine's lines (counts, times, percentages),
// made by the string class's own number formatting, and the chess program's readers of
// number texts: every number it reads (a console word, a protocol argument, a start-up option,
// a field of a learning file, a soul weight, a FEN counter, a PGN move number, a value of a
// tournament description, an engine's answer) goes through them, and they read by the
// libraries' one reader, dorvbase::clsNumberText: blanks around, one sign, digits with a
// fraction or an exponent, "0x" and "0b" digits ("12", " +12 ", "1e3", "0x1F", "5.0").
//
// Two ways to take a number, each caller names its own:
//   strict (WholeNumber, HeldWholeNumber): a whole number or nothing: "2.5", "12abc", "", NaN
//     and "inf" are refused, and the caller tells so (usage lines, a refused line);
//   lenient (NumberOrZero): the value truncated toward zero, held to a range; a text that is
//     no number counts 0, as the protocols and the soul texts have it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dorvbase/text/clsString.h"

namespace kzoChess {

inline dorvbase::clsString DecimalText(std::int64_t value) {
    return dorvbase::clsString(value, 10, 0);
}

inline dorvbase::clsString UnsignedText(std::uint64_t value) {
    return dorvbase::clsString(value, 10, 0);
}

// The value with exactly `decimals` decimals, rounded.
inline dorvbase::clsString FixedText(double value, int decimals) {
    return dorvbase::clsString(value, decimals, false);
}

inline std::string_view TextView(const dorvbase::clsString& text) {
    return {text.c_str(), static_cast<std::size_t>(text.Length())};
}

// Strict: the number of a text that is a whole number (its fraction, if any, only zeros) from
// min to max. Empty for any other text: no number, a fraction, NaN, a number out of range.
[[nodiscard]] std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t min,
                                                      std::int64_t max);

// Strict, held: as WholeNumber, but a whole number out of range is held to min or max. Empty
// for no number, a fraction, NaN and an infinity ("inf" is no whole number).
[[nodiscard]] std::optional<std::int64_t> HeldWholeNumber(std::string_view text, std::int64_t min,
                                                          std::int64_t max);

// Lenient: the number truncated toward zero and held to min..max; 0 for a text that is no
// number and for NaN.
std::int64_t NumberOrZero(std::string_view text, std::int64_t min, std::int64_t max);
// Whether NumberOrZero reads a number in the text, not the 0 of no number (NaN is none).
bool IsNumber(std::string_view text);

// Times given as minutes or minutes:seconds ("5", "0:30", "2:05"), each part a whole number 0
// or more read as HeldWholeNumber reads it, in seconds held at kMaxClockSeconds.
constexpr std::int64_t kMaxClockSeconds = 2147483647;
// Strict: the seconds of a text that is such a time; empty for any other ("", ":30", "1:",
// "1:-5", "0:01:05", "0.5").
[[nodiscard]] std::optional<std::int64_t> ClockSeconds(std::string_view text);
// Lenient, as xboard's "level" gives its base: the time at the start of the text (its digits,
// then ":" and digits), whatever follows it ignored ("25+5" is 25 minutes); 0 without one. The
// time is read by dorvbase::clsString::GetSeconds, the library's minutes:seconds; ClockSeconds
// differs as every strict console word does: it refuses a text that is no time.
std::int64_t LeadingClockSeconds(std::string_view text);

}  // namespace kzoChess
