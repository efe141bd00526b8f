// clsUser.cpp
// An archive user: the parser part bound to the archive, the user's number, its index of row
// sets, which borrows them from the archive, and the queries it holds open.
#include "tavrile/archive/clsUser.h"

#include "tavrile/archive/clsArchivio.h"

namespace tavrile {

clsUser::clsUser(clsArchivio* archive, int id) : clsParser(archive), archive_(archive), id_(id) {}

// Each handle leaves the list before it is closed, so the walk reaches every one whether or
// not closing also removes it here. Handle 0 is closed like any other.
clsUser::~clsUser() {
    while (openHandles_.Count() > 0) {
        const int last = openHandles_.Count() - 1;
        const int* handle = openHandles_.GetItem(last);
        const int value = handle ? *handle : -1;
        openHandles_.Remove(last, true);
        if (archive_ && value >= 0) archive_->SqlClose(value);
    }
}

int clsUser::RemoveQuery(int handle) {
    for (int i = 0; i < openHandles_.Count(); ++i) {
        const int* entry = openHandles_.GetItem(i);
        if (entry && *entry == handle) {
            openHandles_.Remove(i, true);
            return 1;
        }
    }
    return 0;
}

}  // namespace tavrile
