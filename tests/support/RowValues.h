// RowValues.h
// Values for the scalar cells of a row by type letter, made from the row's number: ordinary
// values, extremes, a NaN, empty texts and dates, long texts. The record tests' stored shapes
// file holds rows of exactly these values, so they stay as they are.
#pragma once

#include <limits>
#include <string>

#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/fields/clsRow.h"

namespace rowvalues {

// A text of n letters of seed.
inline std::string Letters(int seed, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += static_cast<char>('a' + (seed * 31 + i * 7) % 26);
    return text;
}

// Row r's value of a scalar letter in column c: ordinary values, extremes, a NaN, empty texts
// and dates, texts of 100 to 1,000 letters in long columns.
inline void SetScalar(tavrile::clsRow& row, int c, char letter, int r, bool longText) {
    const int v = r * 41 + c;
    switch (letter) {
        case 'D':
            if (v % 4 != 3)
                row.SetDateFieldByColumn(
                    c,
                    dorvbase::clsDateTime(1990 + v % 40, 1 + v % 12, 1 + v % 28, v % 24, v % 60,
                                          v * 1237 % 60000),
                    0);
            break;
        case 'F':
            row.SetDoubleFieldByColumn(
                c, v % 5 == 4 ? std::numeric_limits<double>::quiet_NaN() : v * 0.1 - 1e10, 0);
            break;
        case 'T':
            row.SetTextFieldByColumn(c, Letters(v, longText ? 100 + v * 181 % 901 : v % 23).c_str(),
                                     0);
            break;
        case 'U':
            row.SetTextFieldByColumn(c, v % 3 == 0 ? "18446744073709551615" : "12345678901", 0);
            break;
        case 'C':
            row.SetTextFieldByColumn(c, dorvbase::clsString(v * 12.34 - 20, -1, false), 0);
            break;
        case 'H':
            row.SetCharFieldByColumn(c, static_cast<char>('a' + v % 26), 0);
            break;
        default:
            row.SetIntFieldByColumn(c, v * 1000003 - 5 * (v % 7), 0);
    }
}

}  // namespace rowvalues
