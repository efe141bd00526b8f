// Sqlite.h
// SQLite in memory as the oracle of the query language's tests: the same tables, filled with
// the same rows, answer the same statements written in SQL; each answer as lines of texts in
// the form queries::Lines gives ours.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace queries {

class Sqlite {
public:
    Sqlite() { sqlite3_open(":memory:", &db_); }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Runs sql; its rows, each as its column texts joined by "|", a NULL as the empty value of
    // its column's declared type (0 for an INTEGER column, else the empty text), as our rows
    // show a part that a join left empty. Nothing when SQLite refuses the statement.
    std::optional<std::vector<std::string>> Run(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, &rest) != SQLITE_OK)
            return std::nullopt;
        // A second statement after the first is no statement of ours.
        if (rest && std::strspn(rest, " ") != std::strlen(rest)) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        std::vector<std::string> lines;
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string line;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (column > 0) line += '|';
                const unsigned char* text = sqlite3_column_text(statement, column);
                const char* declared = sqlite3_column_decltype(statement, column);
                if (text)
                    line += reinterpret_cast<const char*>(text);
                else if (declared && std::strstr(declared, "INT"))
                    line += '0';
            }
            lines.push_back(line);
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) return std::nullopt;
        return lines;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace queries
