// MixedLetters.h
// Tables whose key columns are of letters that compare with one another, filled from texts
// that read alike in several types, and the model order of rows whose cells differ in letter:
// for the tests of sorts and joins across letters.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/fields/CellLetters.h"
#include "tavrile/helpers/Queries.h"

namespace mixed {

// Key letters that compare with one another, and the texts their cells are set from: numbers
// that read alike in several types ("7", "007", "7.0"), texts that read as no number, dates.
constexpr char kLetters[] = {'L', 'F', 'C', 'T', 'D'};
constexpr const char* kTexts[] = {"-3", "5", "5.0", "7", "007",        "7.5",      "10",
                                  "x",  "",  "X",   "0", "2024/05/01", "2024/5/1", "20240501"};

// A merged set whose rows (proxies) tests can reach.
class Merged : public tavrile::clsRowSet {
public:
    explicit Merged(tavrile::clsArchivio& archive) : clsRowSet(&archive, nullptr) {}

    std::vector<const tavrile::clsRow*> Rows() const {
        std::vector<const tavrile::clsRow*> rows;
        for (int slot = 0; slot < GetRowsCount(); ++slot) rows.push_back(Row(slot));
        return rows;
    }
};

// Table name with fields ("Id(+),k(L),...") made in db, and rows rows whose columns after
// the first take random texts of kTexts; seed picks them. The rows made, in order.
inline std::vector<const tavrile::clsRow*> Fill(queries::Archive& db, const char* name,
                                                const std::string& fields, int rows,
                                                unsigned seed) {
    db.archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields.c_str(), "", "", ""),
                                   nullptr);
    tavrile::clsRowSet& table = db.Table(name);
    std::mt19937 random(seed);
    std::vector<const tavrile::clsRow*> made;
    for (int i = 0; i < rows; ++i) {
        tavrile::clsRow* row = table.NewLocalDataRow();
        for (int column = 1; column < table.GetFieldsCount(); ++column)
            row->SetTextFieldByColumn(column, kTexts[random() % std::size(kTexts)], 0);
        made.push_back(row);
    }
    return made;
}

// A sort key: a column, descending or not.
struct Key {
    int column;
    bool descending;
};

// rows in a stable order of keys, each cell read in its column's letter (letters[column]): a
// cell of another class by its text, as a row set of those letters orders rows of tables of
// other letters.
inline std::vector<const tavrile::clsRow*> SortedInLetters(std::vector<const tavrile::clsRow*> rows,
                                                           const std::vector<Key>& keys,
                                                           const std::string& letters) {
    std::vector<std::unique_ptr<tavrile::clsField>> read;
    std::vector<std::pair<const tavrile::clsRow*, std::vector<const tavrile::clsField*>>> sorted;
    for (const tavrile::clsRow* row : rows) {
        std::vector<const tavrile::clsField*> cells;
        for (const Key& key : keys) {
            const tavrile::clsField* cell = row->GetFieldByColumn(key.column);
            const char letter = letters[static_cast<std::size_t>(key.column)];
            if (!tavrile::IsCellOf(*cell, letter)) {
                read.emplace_back(tavrile::NewPlainCell(letter));
                read.back()->SetValueFromText(cell->GetString(0), 0);
                cell = read.back().get();
            }
            cells.push_back(cell);
        }
        sorted.emplace_back(row, std::move(cells));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&keys](const auto& a, const auto& b) {
        for (std::size_t k = 0; k < keys.size(); ++k)
            if (const int c = a.second[k]->CompareTrusted(b.second[k]))
                return keys[k].descending ? c > 0 : c < 0;
        return false;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = sorted[i].first;
    return rows;
}

}  // namespace mixed
