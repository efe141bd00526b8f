// OdbcDates.h
// Dates between a database and dorvbase::clsDateTime. Databases write and read dates as ISO
// texts, year first ("2024-02-29", "2024-02-29 10:30:00.250"), whatever their clients'
// settings, so the layer reads date, time and timestamp columns in that form and sends dates
// in it: a date never goes as the day-first text of the library's own rule, which a server
// may read month first.
#pragma once

#include <string_view>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"

namespace qvodbc {

// Reads text, as a database writes a date or a time stamp, into value: "YYYY-MM-DD",
// optionally followed by a blank or "T" and "hh:mm", "hh:mm:ss" or "hh:mm:ss" and a fraction
// (taken to the millisecond, further digits dropped), then optionally a zone ("Z", "+01",
// "-05:30"), which is dropped: the time stays as the database wrote it. False, with the empty
// value, for anything else and for a date the value cannot hold (a year past 9999, a date
// before Christ, "infinity", a time without a date).
[[nodiscard]] bool ReadDatabaseDate(std::string_view text, dorvbase::clsDateTime& value);

// The text a database reads as value: "YYYY-MM-DD", followed by " hh:mm:ss" (and ".mmm" when
// the milliseconds of the second are not 0) when the time is not midnight. "" for the empty
// date.
dorvbase::clsString DatabaseDateText(const dorvbase::clsDateTime& value);

}  // namespace qvodbc
