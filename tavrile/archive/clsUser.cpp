// clsUser.cpp
// An archive user: the parser part bound to the archive, the user's number and its index of
// row sets, which borrows them from the archive.
#include "tavrile/archive/clsUser.h"

namespace tavrile {

clsUser::clsUser(clsArchivio* archive, int id) : clsParser(archive), archive_(archive), id_(id) {
    rowSets_.SetOwnsItems(false);
}

int clsUser::RemoveQuery(int handle) {
    for (int i = 0; i < openHandles_.Count(); ++i) {
        const int* entry = openHandles_.GetItem(i);
        if (entry && *entry == handle) return openHandles_.Remove(i, true) ? 1 : 0;
    }
    return 0;
}

}  // namespace tavrile
