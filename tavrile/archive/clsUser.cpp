// clsUser.cpp
// An archive user: the parser part bound to the archive, the user's number and its index of
// row sets, which borrows them from the archive.
#include "tavrile/archive/clsUser.h"

namespace tavrile {

clsUser::clsUser(clsArchivio* archive, int id) : clsParser(archive), archive_(archive), id_(id) {
    rowSets_.SetOwnsItems(false);
}

}  // namespace tavrile
