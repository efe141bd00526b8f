// clsProtected.h
// A guarded object: one T, made on its first write, behind a mutex of its own so that threads
// can share it. Every access locks, skips its work when the lock fails (a re-lock from the
// holding thread fails at once), and unlocks.
#pragma once

#include "dorvbase/concurrency/clsMutex.h"
#include "dorvbase/concurrency/clsMutexLock.h"

namespace dorvbase {

template <class T>
class clsProtected {
public:
    clsProtected() = default;
    virtual ~clsProtected() { delete object_; }
    clsProtected(const clsProtected&) = delete;
    clsProtected& operator=(const clsProtected&) = delete;

    // Access under the lock
    // Calls write(T&) with the object, made first (default-constructed) when there is none.
    // False, with nothing called or made, when the lock fails.
    template <class Writer>
    bool Write(Writer&& write);
    // Calls read(const T&) with the object. False, with nothing called, when the lock fails or
    // the object was never written; a read never makes the object.
    template <class Reader>
    bool Read(Reader&& read) const;

protected:
    // Derived classes reach these under the same rule: lock, skip on failure, unlock.
    T* object_ = nullptr;     // owned; made by the first write, written under mutex_
    mutable clsMutex mutex_;  // guards object_ and what it points to
};

template <class T>
template <class Writer>
bool clsProtected<T>::Write(Writer&& write) {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked()) return false;
    if (!object_) object_ = new T();
    write(*object_);
    return true;
}

template <class T>
template <class Reader>
bool clsProtected<T>::Read(Reader&& read) const {
    const clsMutexLock lock(mutex_);
    if (!lock.Locked()) return false;
    if (!object_) return false;
    read(static_cast<const T&>(*object_));
    return true;
}

}  // namespace dorvbase
