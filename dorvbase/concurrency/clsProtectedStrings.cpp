// clsProtectedStrings.cpp
// The guarded string list and guarded text: each operation holds the object's mutex from start
// to end and does nothing when the lock fails.
#include "dorvbase/concurrency/clsProtectedStrings.h"

#include <cstring>

namespace dorvbase {

namespace {

// Holds a mutex for one operation when Lock succeeded; ok() tells whether it did.
class ScopedLock {
public:
    explicit ScopedLock(clsMutex& mutex) : mutex_(mutex), locked_(mutex.Lock()) {}
    ~ScopedLock() {
        if (locked_) mutex_.UnLock();
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

    bool ok() const { return locked_; }

private:
    clsMutex& mutex_;
    const bool locked_;
};

}  // namespace

void clsProtectedStrings::PushString(const clsString& s) {
    const ScopedLock lock(mutex_);
    if (!lock.ok()) return;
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
    const ScopedLock lock(mutex_);
    if (!lock.ok()) return clsString();
    return TakeAt(0);
}

clsString clsProtectedStrings::PopLastString() {
    const ScopedLock lock(mutex_);
    if (!lock.ok() || !object_) return clsString();
    return TakeAt(object_->Count() - 1);
}

clsString clsProtectedStrings::GetString(int i) const {
    const ScopedLock lock(mutex_);
    if (!lock.ok() || !object_) return clsString();
    const clsString* item = object_->GetItem(i);
    return item ? clsString(*item) : clsString();
}

int clsProtectedStrings::Count() const {
    const ScopedLock lock(mutex_);
    if (!lock.ok() || !object_) return 0;
    return object_->Count();
}

clsString clsProtectedString::PopLine() {
    const ScopedLock lock(mutex_);
    if (!lock.ok() || !object_) return clsString();
    // A byte search: NULs from a child must not hide the line feed behind them.
    const char* text = object_->c_str() + taken_;
    const int waiting = object_->Length() - taken_;
    const void* found = std::memchr(text, '\n', static_cast<std::size_t>(waiting));
    if (!found) return clsString();
    const int lf = static_cast<int>(static_cast<const char*>(found) - text);
    int end = lf;
    while (end > 0 && text[end - 1] == '\r') --end;
    clsString line(text, end);
    taken_ += lf + 1;
    if (taken_ * 2 >= object_->Length()) {  // moves no more bytes than were taken
        object_->Remove(0, taken_);
        taken_ = 0;
    }
    return line;
}

clsString clsProtectedString::Pop() const {
    const ScopedLock lock(mutex_);
    if (!lock.ok() || !object_) return clsString();
    return object_->xMid(taken_);
}

}  // namespace dorvbase
