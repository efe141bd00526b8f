// Queries.h
// An archive with tables filled by insert statements, and the results of statements as
// lines of texts, for the tests of the query language and its handles; a fixture for the
// formula functions that read such an archive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/formula/clsParser.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsSqlRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace queries {

// Each row as its column texts joined by "|", in slot order (empty slots skipped).
inline std::vector<std::string> Lines(const tavrile::clsRowSet& rowSet) {
    std::vector<std::string> lines;
    for (int row = 0; row < rowSet.GetRowsCount(); ++row) {
        if (rowSet.GetRowIdObj(row) == 0) continue;
        std::string line;
        for (int column = 0; column < rowSet.GetFieldsCount(); ++column) {
            if (column > 0) line += '|';
            line += rowSet.GetTextFieldByColumn(column, row, -1).c_str();
        }
        lines.push_back(line);
    }
    return lines;
}

// The texts of one column, row by row.
inline std::vector<std::string> Column(const tavrile::clsRowSet& rowSet, const char* name) {
    std::vector<std::string> texts;
    for (int row = 0; row < rowSet.GetRowsCount(); ++row)
        if (rowSet.GetRowIdObj(row) != 0)
            texts.push_back(rowSet.GetTextFieldByName(name, row, -1).c_str());
    return texts;
}

struct Archive {
    // A table of fields declared inline ("Id(+),Name(T)"), filled by one insert per values
    // text ("'a',1") into the listed columns.
    void Table(const char* name, const char* fields, const char* columns,
               const std::vector<std::string>& values) {
        archive.CreateFromTableInfo(tavrile::clsTableInfo(name, fields, "", "", ""), nullptr);
        for (const std::string& v : values) {
            const std::string insert =
                std::string("insert into ") + name + "(" + columns + ")values(" + v + ")";
            Run(insert.c_str());
        }
    }

    // Runs statement in a new row set kept as result; its result.
    int Run(const char* statement, bool firstOnly = false) {
        result = std::make_unique<tavrile::clsSqlRowSet>(&archive);
        bool flag = false;
        return result->Execute(statement, flag, firstOnly);
    }

    tavrile::clsRowSet& Table(const char* name) { return *archive.GetRowSet(name); }

    tavrile::clsArchivio archive;
    std::unique_ptr<tavrile::clsSqlRowSet> result;
};

// Formulas evaluated by the main user of an Archive that the derived fixture fills.
class ParserTest : public ::testing::Test {
protected:
    struct Case {
        const char* formula;
        const char* result;
        int code;  // 14: a null value
    };
    // Each formula's code and result text.
    void RunCases(const Case* cases, int count) {
        for (int k = 0; k < count; ++k) {
            SCOPED_TRACE(cases[k].formula);
            dorvbase::clsString out;
            EXPECT_EQ(parser_.Risolvi(dorvbase::clsString(cases[k].formula), out, false, false),
                      cases[k].code);
            EXPECT_EQ(std::string(out), cases[k].result);
        }
    }
    // The handle the next query gets: the same before and after when none is left open.
    int NextHandle() {
        const int handle = archive_.SqlQuery("", "", false);
        archive_.SqlClose(handle);
        return handle;
    }

    Archive db_;
    tavrile::clsArchivio& archive_ = db_.archive;
    tavrile::clsParser& parser_ = *archive_.GetCurrentUser();
};

}  // namespace queries
