// clsUser.cpp
// An archive user: the parser part bound to the archive, and the user's number.
#include "tavrile/archive/clsUser.h"

namespace tavrile {

clsUser::clsUser(clsArchivio* archive, int id) : clsParser(archive), archive_(archive), id_(id) {}

}  // namespace tavrile
