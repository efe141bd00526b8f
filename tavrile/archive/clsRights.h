// clsRights.h
// The legacy rights record of a table: two ints that old archive files carry after a table's
// autoincrement settings. Only the table record reader meets it, and it reads and drops it.
//
// Record: SmartSaveInt(first), SmartSaveInt(second); 2 to 10 bytes.
#pragma once

#include <cstdio>

namespace tavrile {

class clsRights {
public:
    explicit clsRights(int a = 0, int b = 0) : a_(a), b_(b) {}

    // Writes the record; the code is not used. 1, or 0 when a write failed.
    int SaveToKzo(std::FILE* file, int code) const;
    // Reads a record; the ints are not used. 1, or 0 for a null file or one that ends inside
    // the record (the values read stay).
    int LoadFromKzo(std::FILE* file, int, int);

    int GetA() const { return a_; }
    int GetB() const { return b_; }

private:
    int a_;  // first int of the record
    int b_;  // second int of the record
};

}  // namespace tavrile
