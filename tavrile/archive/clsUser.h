// clsUser.h
// A user of an archive: a formula parser bound to the archive, with variables, macros,
// substitutions and options of its own, and a number (0 for the main user).
#pragma once

#include "tavrile/formula/clsParser.h"

namespace tavrile {

class clsArchivio;

class clsUser : public clsParser {
public:
    clsUser(clsArchivio* archive, int id);
    ~clsUser() override = default;

    int GetId() const { return id_; }

private:
    clsArchivio* archive_;  // the archive that made the user, also the parser's
    int id_;                // 0 for the main user, else the user count when it was added
};

}  // namespace tavrile
