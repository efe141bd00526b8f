// opposite_ndebug.cpp
// A user program built with the other NDEBUG setting than the tavrile library it links (the
// build flips it): it fills a table of the archive and a row set of its own, queries the table
// and checks what the library's headers show it. Prints each mismatch and exits 1.
#include <cstdio>
#include <string>

#include "tavrile/archive/clsArchivio.h"
#include "tavrile/rowsets/clsRowSet.h"
#include "tavrile/rowsets/clsSqlRowSet.h"
#include "tavrile/rowsets/clsTableInfo.h"

namespace {

int failures = 0;

void Expect(const char* what, const std::string& got, const std::string& wanted) {
    if (got == wanted) return;
    std::printf("FAIL: %s: %s, wanted %s\n", what, got.c_str(), wanted.c_str());
    ++failures;
}

void Expect(const char* what, int got, int wanted) {
    Expect(what, std::to_string(got), std::to_string(wanted));
}

}  // namespace

int main() {
    tavrile::clsArchivio archive;
    const tavrile::clsTableInfo info("T", "Id(+),Name(T),Qty(L)", "", "", "");
    archive.CreateFromTableInfo(info, nullptr);
    for (const char* values : {"'a',1", "'b',2", "'c',3"}) {
        tavrile::clsSqlRowSet insert(&archive);
        bool flag = false;
        insert.Execute(std::string("insert into T(Name,Qty)values(").append(values) + ")", flag,
                       false);
    }
    tavrile::clsRowSet* table = archive.GetRowSet("T");
    if (!table) {
        std::printf("FAIL: no table T\n");
        return 1;
    }
    Expect("the table's rows", table->GetRowsCount(), 3);

    // A row set made by this program, filled through the library.
    tavrile::clsRowSet own(&archive, nullptr);
    if (!own.SetTableInfo(info)) {
        std::printf("FAIL: own row set refuses the columns\n");
        return 1;
    }
    for (int qty : {4, 5}) {
        if (!own.NewLocalDataRow()) {
            std::printf("FAIL: no new row\n");
            return 1;
        }
        own.SetIntFieldByName("Qty", qty, own.GetCurrentRow(), 0);
    }
    Expect("own rows", own.GetRowsCount(), 2);
    Expect("own second Qty", own.GetIntFieldByName("Qty", 1, 0), 5);

    tavrile::clsSqlRowSet result(&archive);
    bool flag = false;
    Expect("query result", result.Execute("select Name from T where Qty>1", flag, false), 2);
    Expect("query rows", result.GetRowsCount(), 2);
    std::string names;
    for (int row = 0; row < result.GetRowsCount(); ++row)
        names += result.GetTextFieldByColumn(0, row, -1).c_str();
    Expect("query names", names, "bc");

    if (failures == 0) std::printf("PASS\n");
    return failures == 0 ? 0 : 1;
}
