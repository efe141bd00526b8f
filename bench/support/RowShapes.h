// RowShapes.h
// The row shapes of the load benchmarks beside the four columns of TableRows.h, the same in a
// row set and in SQLite: wide rows (20 columns: 8 ints, 6 texts of 4 to 20 letters, 4 doubles,
// 2 dates), long texts (an int and a text of 100 to 1,000 letters) and an array (an int and 10
// ints, in SQLite a blob of their 40 bytes). SQLite's side reads its rows back into memory, a
// vector of plain rows with the texts as std::string, as a program loading them to work on
// them would.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/SqliteDatabase.h"
#include "bench/support/TableRows.h"
#include "dorvbase/text/clsString.h"
#include "dorvbase/values/clsDateTime.h"
#include "tavrile/rowsets/clsRowSet.h"

enum class RowShape { kWide, kLongText, kArray };

inline constexpr RowShape kRowShapes[] = {RowShape::kWide, RowShape::kLongText, RowShape::kArray};

// Wide rows: the type letter of each column, mixed as a table's columns come.
inline constexpr char kWideLetters[] = "LTLFTLDLTFLTLDFTLFLT";
inline constexpr int kWideColumns = 20;
inline constexpr int kArrayLength = 10;
inline constexpr int kLongestText = 1000;

inline int ShapeRows(RowShape shape) {
    return shape == RowShape::kWide ? 200000 : 100000;
}

inline const char* ShapeName(RowShape shape) {
    switch (shape) {
        case RowShape::kWide:
            return "20 columns";
        case RowShape::kLongText:
            return "long texts";
        default:
            return "10-int array";
    }
}

// ---------------------------------------------------------------- values

// Column c of row i: an int, a double, a date.
inline int ShapeInt(int i, int c) {
    return (i * (7 + 2 * c) + c) % 100000;
}
inline double ShapeDouble(int i, int c) {
    return (i % 10000) * 0.25 + c;
}
inline dorvbase::clsDateTime ShapeDate(int i, int c) {
    return Day(i + c);
}

// A text of n letters (at most kLongestText) of seed into text, NUL-terminated; returns n.
inline int ShapeLetters(std::uint64_t seed, int n, char* text) {
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (int k = 0; k < n; ++k) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        text[k] = static_cast<char>('a' + (x >> 40) % 26);
    }
    text[n] = 0;
    return n;
}

// The text of column c of row i: 4 to 20 letters in wide rows, 100 to 1,000 in long ones.
inline int ShapeText(RowShape shape, int i, int c, char (&text)[kLongestText + 1]) {
    const std::uint64_t seed = static_cast<std::uint64_t>(i) * kWideColumns + c;
    const int n = shape == RowShape::kLongText ? 100 + static_cast<int>((seed * 7919) % 901)
                                               : 4 + (i + c) % 17;
    return ShapeLetters(seed, n, text);
}

// Element k of row i's array.
inline int ShapeElement(int i, int k) {
    return i * kArrayLength + k;
}

// The row set's columns of a shape.
inline std::string ShapeColumns(RowShape shape) {
    if (shape == RowShape::kLongText) return "Code(L),Text(T)";
    if (shape == RowShape::kArray) return "Code(L),Values(l)";
    std::string columns;
    for (int c = 0; c < kWideColumns; ++c) {
        if (c > 0) columns += ',';
        columns += 'C';
        columns += std::to_string(c);
        columns += '(';
        columns += kWideLetters[c];
        columns += ')';
    }
    return columns;
}

// The sum every reading must find: of column 0's ints.
inline long long ShapeSum(RowShape shape) {
    long long sum = 0;
    for (int i = 0; i < ShapeRows(shape); ++i) sum += ShapeInt(i, 0);
    return sum;
}

// ---------------------------------------------------------------- row set

inline void FillShape(tavrile::clsRowSet& rowSet, RowShape shape) {
    char text[kLongestText + 1];
    for (int i = 0; i < ShapeRows(shape); ++i) {
        tavrile::clsRow* row = rowSet.NewLocalDataRow();
        row->SetIntFieldByColumn(0, ShapeInt(i, 0), 0);
        if (shape == RowShape::kLongText) {
            ShapeText(shape, i, 1, text);
            row->SetTextFieldByColumn(1, text, 0);
        } else if (shape == RowShape::kArray) {
            for (int k = 0; k < kArrayLength; ++k)
                row->SetIntFieldByColumn(1, ShapeElement(i, k), k);
        } else {
            for (int c = 1; c < kWideColumns; ++c) {
                switch (kWideLetters[c]) {
                    case 'L':
                        row->SetIntFieldByColumn(c, ShapeInt(i, c), 0);
                        break;
                    case 'T':
                        ShapeText(shape, i, c, text);
                        row->SetTextFieldByColumn(c, text, 0);
                        break;
                    case 'F':
                        row->SetDoubleFieldByColumn(c, ShapeDouble(i, c), 0);
                        break;
                    default:
                        row->SetDateFieldByColumn(c, ShapeDate(i, c), 0);
                }
            }
        }
    }
}

inline long long ShapeSum(const tavrile::clsRowSet& rowSet) {
    long long sum = 0;
    for (int r = 0; r < rowSet.GetRowsCount(); ++r) sum += rowSet.GetIntFieldByColumn(0, r, 0);
    return sum;
}

// ---------------------------------------------------------------- SQLite

inline std::string ShapeSqliteTable(RowShape shape) {
    if (shape == RowShape::kLongText) return "CREATE TABLE T(Code INTEGER, Text TEXT)";
    if (shape == RowShape::kArray) return "CREATE TABLE T(Code INTEGER, Vals BLOB)";
    std::string table = "CREATE TABLE T(";
    for (int c = 0; c < kWideColumns; ++c) {
        if (c > 0) table += ',';
        const char letter = kWideLetters[c];
        table += 'C';
        table += std::to_string(c);
        table += letter == 'L'   ? " INTEGER"
                 : letter == 'T' ? " TEXT"
                 : letter == 'F' ? " REAL"
                                 : " BLOB";
    }
    return table + ")";
}

inline std::string ShapeSqliteInsert(RowShape shape) {
    const int n = shape == RowShape::kWide ? kWideColumns : 2;
    std::string insert = "INSERT INTO T VALUES(?";
    for (int c = 1; c < n; ++c) insert += ",?";
    return insert + ")";
}

// The rows inserted into SQLite's T (made by ShapeSqliteTable); false on an error.
inline bool FillShapeSqlite(SqliteDatabase& database, RowShape shape) {
    char text[kLongestText + 1];
    const std::string insert = ShapeSqliteInsert(shape);
    return database.Insert(insert.c_str(), ShapeRows(shape), [&](sqlite3_stmt* statement, int i) {
        sqlite3_bind_int(statement, 1, ShapeInt(i, 0));
        if (shape == RowShape::kLongText) {
            const int n = ShapeText(shape, i, 1, text);
            sqlite3_bind_text(statement, 2, text, n, SQLITE_TRANSIENT);
        } else if (shape == RowShape::kArray) {
            std::int32_t values[kArrayLength];
            for (int k = 0; k < kArrayLength; ++k) values[k] = ShapeElement(i, k);
            sqlite3_bind_blob(statement, 2, values, sizeof values, SQLITE_TRANSIENT);
        } else {
            for (int c = 1; c < kWideColumns; ++c) {
                switch (kWideLetters[c]) {
                    case 'L':
                        sqlite3_bind_int(statement, c + 1, ShapeInt(i, c));
                        break;
                    case 'T': {
                        const int n = ShapeText(shape, i, c, text);
                        sqlite3_bind_text(statement, c + 1, text, n, SQLITE_TRANSIENT);
                        break;
                    }
                    case 'F':
                        sqlite3_bind_double(statement, c + 1, ShapeDouble(i, c));
                        break;
                    default: {
                        const dorvbase::clsString day = ShapeDate(i, c).GetBuffer();
                        sqlite3_bind_blob(statement, c + 1, day.c_str(), day.Length(),
                                          SQLITE_TRANSIENT);
                    }
                }
            }
        }
    });
}

// The rows of each shape in memory.
struct WideMemoryRow {
    std::array<int, 8> ints;
    std::array<std::string, 6> texts;
    std::array<double, 4> doubles;
    std::array<std::array<unsigned char, 8>, 2> dates;
};
struct LongTextMemoryRow {
    int code;
    std::string text;
};
struct ArrayMemoryRow {
    int code;
    std::array<std::int32_t, kArrayLength> values;
};

inline std::string ColumnText(sqlite3_stmt* statement, int column) {
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Copies a column's blob of exactly size bytes to to, else leaves it.
inline void ColumnBlob(sqlite3_stmt* statement, int column, void* to, int size) {
    if (sqlite3_column_bytes(statement, column) == size)
        std::memcpy(to, sqlite3_column_blob(statement, column), static_cast<std::size_t>(size));
}

inline void ReadRow(sqlite3_stmt* statement, WideMemoryRow& row) {
    int ints = 0, texts = 0, doubles = 0, dates = 0;
    for (int c = 0; c < kWideColumns; ++c) {
        switch (kWideLetters[c]) {
            case 'L':
                row.ints[ints++] = sqlite3_column_int(statement, c);
                break;
            case 'T':
                row.texts[texts++] = ColumnText(statement, c);
                break;
            case 'F':
                row.doubles[doubles++] = sqlite3_column_double(statement, c);
                break;
            default:
                ColumnBlob(statement, c, row.dates[dates++].data(), 8);
        }
    }
}
inline void ReadRow(sqlite3_stmt* statement, LongTextMemoryRow& row) {
    row.code = sqlite3_column_int(statement, 0);
    row.text = ColumnText(statement, 1);
}
inline void ReadRow(sqlite3_stmt* statement, ArrayMemoryRow& row) {
    row.code = sqlite3_column_int(statement, 0);
    ColumnBlob(statement, 1, row.values.data(), sizeof row.values);
}

// SQLite's rows of each shape in memory; the rows of one reading, dropped by Clear, which keeps
// the vectors' room for the next reading as the row store keeps its chunks.
struct ShapeMemory {
    void Clear() {
        wide.clear();
        longTexts.clear();
        arrays.clear();
    }

    std::vector<WideMemoryRow> wide;
    std::vector<LongTextMemoryRow> longTexts;
    std::vector<ArrayMemoryRow> arrays;
};

// Every row of SQLite's T appended to rows, the sum of column 0's ints; -1 on an error.
template <class Row>
long long ReadShapeRows(SqliteDatabase& database, int count, std::vector<Row>& rows) {
    rows.reserve(rows.size() + static_cast<std::size_t>(count));
    long long sum = 0;
    const bool read = database.Query("SELECT * FROM T", [&](sqlite3_stmt* statement) {
        ReadRow(statement, rows.emplace_back());
        sum += sqlite3_column_int(statement, 0);
    });
    return read ? sum : -1;
}

// Every row of SQLite's T of a shape copied into memory, the sum of column 0's ints; -1 on an
// error.
inline long long ReadShapeSqlite(SqliteDatabase& database, RowShape shape, ShapeMemory& memory) {
    const int count = ShapeRows(shape);
    if (shape == RowShape::kLongText) return ReadShapeRows(database, count, memory.longTexts);
    if (shape == RowShape::kArray) return ReadShapeRows(database, count, memory.arrays);
    return ReadShapeRows(database, count, memory.wide);
}
