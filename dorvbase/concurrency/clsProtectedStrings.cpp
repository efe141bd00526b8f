// clsProtectedStrings.cpp
// The guarded string list and guarded text: each operation holds the object's mutex from start
// to end and does nothing when the lock fails.
#include "dorvbase/concurrency/clsProtectedStrings.h"

#include <cstring>

#include "dorvbase/concurrency/clsMutexLock.h"

namespace dorvbase {

void clsProtectedStrings::PushString(const clsString& s) {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked()) return;
    if (!object_) object_ = new clsCStrings();
    object_->cAdd(s, 1);  // -1 when it cannot grow: nothing appended
}

clsString clsProtectedStrings::TakeAt(int i) {
    const clsString* item = object_ ? object_->GetItem(i) : nullptr;
    if (!item) return clsString();
    clsString s(*item);
    object_->Remove(i, true);
    return s;
}

clsString clsProtectedStrings::PopFirstString() {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked()) return clsString();
    return TakeAt(0);
}

clsString clsProtectedStrings::PopLastString() {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked() || !object_) return clsString();
    return TakeAt(object_->Count() - 1);
}

clsString clsProtectedStrings::GetString(int i) const {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked() || !object_) return clsString();
    const clsString* item = object_->GetItem(i);
    return item ? clsString(*item) : clsString();
}

int clsProtectedStrings::Count() const {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked() || !object_) return 0;
    return object_->Count();
}

clsString clsProtectedString::PopLine() {
    clsString line;
    return PopLine(line) ? line : clsString();
}

bool clsProtectedString::PopLine(clsString& line) {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked() || !object_) return false;
    // A byte search: NULs from a child must not hide the line feed behind them.
    const char* text = object_->c_str() + taken_;
    const int waiting = object_->Length() - taken_;
    const void* found = std::memchr(text, '\n', static_cast<std::size_t>(waiting));
    if (!found) return false;
    const int lf = static_cast<int>(static_cast<const char*>(found) - text);
    int end = lf;
    while (end > 0 && text[end - 1] == '\r') --end;
    line = clsString(text, end);
    taken_ += lf + 1;
    if (taken_ * 2 >= object_->Length()) {  // moves no more bytes than were taken
        object_->Remove(0, taken_);
        taken_ = 0;
    }
    return true;
}

clsString clsProtectedString::Pop() const {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked() || !object_) return clsString();
    return object_->xMid(taken_);
}

}  // namespace dorvbase
