// OdbcDates.cpp
// The ISO texts of dates, read and written.
#include "qvodbc/OdbcDates.h"

namespace qvodbc {

namespace {

// A reader over the text: each step takes what it names or fails.
class DateText {
public:
    explicit DateText(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }
    bool Next(char c) const { return !AtEnd() && text_[position_] == c; }
    bool NextDigit() const {
        return !AtEnd() && text_[position_] >= '0' && text_[position_] <= '9';
    }
    // Takes c when it is next.
    bool Take(char c) {
        if (!Next(c)) return false;
        ++position_;
        return true;
    }
    // Takes exactly count digits into number.
    bool Digits(int count, int& number) {
        number = 0;
        for (int i = 0; i < count; ++i) {
            if (!NextDigit()) return false;
            number = number * 10 + (text_[position_++] - '0');
        }
        return true;
    }
    // Takes a fraction's digits as milliseconds, those past the third dropped.
    bool Fraction(int& milliseconds) {
        if (!NextDigit()) return false;
        milliseconds = 0;
        for (int scale = 100; NextDigit(); scale /= 10)
            milliseconds += (text_[position_++] - '0') * scale;
        return true;
    }
    // Takes a zone to the end: "Z", or a sign and "hh", "hh:mm", "hhmm" (seconds too).
    bool Zone() {
        if (Take('Z')) return AtEnd();
        if (!Take('+') && !Take('-')) return false;
        int part = 0;
        if (!Digits(2, part)) return false;
        while (!AtEnd()) {
            Take(':');
            if (!Digits(2, part)) return false;
        }
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

}  // namespace

bool ReadDatabaseDate(std::string_view text, dorvbase::clsDateTime& value) {
    value.Clear();
    DateText reader(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
    // 1. The date.
    if (!reader.Digits(4, year) || !reader.Take('-') || !reader.Digits(2, month) ||
        !reader.Take('-') || !reader.Digits(2, day))
        return false;
    // 2. The time, its seconds and their fraction, and a zone.
    if (reader.Take(' ') || reader.Take('T')) {
        if (!reader.Digits(2, hour) || !reader.Take(':') || !reader.Digits(2, minute)) return false;
        if (reader.Take(':')) {
            if (!reader.Digits(2, second)) return false;
            if (reader.Take('.') && !reader.Fraction(milliseconds)) return false;
        }
        if (!reader.AtEnd() && !reader.Zone()) return false;
    }
    // 3. Nothing else, and a value the date holds.
    return reader.AtEnd() && second < 60 &&
           value.Set(year, month, day, hour, minute, second * 1000 + milliseconds) == 1;
}

dorvbase::clsString DatabaseDateText(const dorvbase::clsDateTime& value) {
    if (value.GetDay() == 0) return {};
    const dorvbase::clsString stamp = value.GetTimeStamp(false);  // "YYYY-MM-DD hh:mm:ss[.mmm]"
    return value.TimeIsZero() ? stamp.xLeft(10) : stamp;
}

}  // namespace qvodbc
