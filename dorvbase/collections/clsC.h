// clsC.h
// Owning value arrays: clsC<T> keeps heap copies of the values handed to it, and the plain
// arrays clsCStrings, clsCInts and clsCDoubles built on it split a separated text into items
// and join items back into one text; clsCStrings also reads and writes files of lines.
#pragma once

#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/collections/clsPCollection.h"
#include "dorvbase/text/clsString.h"

namespace dorvbase {

// A pointer array that always owns its items: every value handed in is stored as a heap copy
// (T's copy constructor; T's assignment when a slot already holds an object).
template <class T>
class clsC : public clsPCollection<T> {
public:
    clsC() : clsPCollection<T>(true) {}

    // Appends n copies of value; the index of the first, or -1 when n < 1 or the array cannot
    // grow (copies appended before the failure stay).
    int cAdd(const T& value, int n);
    // Opens n slots at pos (0 <= pos, on a non-empty array) and fills them with copies of
    // value. Nothing changes when the array cannot be extended.
    void cInsert(int pos, int n, const T& value);
    // Makes index i exist, padding with copies of fill, then sets it to value. A negative i,
    // or an array that cannot grow, changes nothing.
    void cSetForced(int i, const T& value, const T& fill);
    // Removes the last item and returns its value; T() when the array is empty or its last
    // slot is empty (nothing changes then).
    T cPop();

protected:
    // A heap copy of value, or null when it cannot be allocated.
    static T* NewCopy(const T& value);
};

// Fills or joins a plain array without knowing its element type. Not an owner: objects are
// never deleted through it.
class clsC_GetSet_Interface {
public:
    // Empties the array, then appends the parts of text between the separators sep (trimmed
    // of spaces with trim). A separator at the very end adds no empty last part; an empty
    // text gives no item. The new count, or -1 when an item cannot be appended.
    virtual int SetText(clsString const& text, char sep, bool trim) = 0;
    // The items from index from to index to (to < 0: the last) joined by sep, each quoted
    // with quote unless it is 0. Missing items are skipped; sep goes before every written
    // item whose index is above from.
    virtual clsString GetText(clsString const& sep, char quote, int from, int to) const = 0;

protected:
    ~clsC_GetSet_Interface() = default;
};

// Plain array of strings.
class clsCStrings : public clsC<clsString>, public clsC_GetSet_Interface {
public:
    // An empty array, shared read-only.
    static const clsCStrings ssEmpty;

    // Construction
    clsCStrings() = default;
    // Every part of text between the separators sep, empty parts kept, a last empty part
    // after a trailing sep included: an empty text gives one empty item. Throws the C string
    // "memory error" when an item cannot be appended.
    clsCStrings(clsString const& text, char sep);
    ~clsCStrings() override = default;

    // Text interface
    int SetText(clsString const& text, char sep, bool trim) override;
    // The result's room is reserved once, before joining.
    clsString GetText(clsString const& sep, char quote, int from, int to) const override;

    // Files of lines
    // Writes every item as C text followed by sep, a missing item as sep alone; the file is
    // replaced with overwrite, appended to otherwise. False when the file cannot be opened,
    // written or closed.
    [[nodiscard]] bool SaveToFile(clsString const& name, clsString const& sep,
                                  bool overwrite) const;
    // The same lines written at f's position; false when a write fails.
    [[nodiscard]] bool SaveToFile(std::FILE* f, clsString const& sep) const;
    // Appends the file's lines without their LF (a CR before it stays), each whole whatever
    // its length, NUL bytes included. False when the file cannot be opened or read, a line is
    // longer than a string holds, or an item cannot be appended; the items appended before
    // stay.
    [[nodiscard]] bool MergeFromFile(clsString const& name);
    // Empties the array, then MergeFromFile.
    [[nodiscard]] bool LoadFromFile(clsString const& name);

    // Editing
    // Removes the items that are empty, missing or only spaces; the argument has no effect.
    void RemoveEmptyRows(bool);
    // Removes one trailing CR, then one trailing LF, from every item, then trims spaces:
    // the left end without right, both ends with both and right, the right end with right only.
    void Trim(bool both, bool right);

private:
    // Appends a new string of the n bytes at text; false when it cannot be appended.
    bool AppendPart(const char* text, int n);
};

// Plain array of ints.
class clsCInts : public clsC<int>, public clsC_GetSet_Interface {
public:
    clsCInts() = default;
    ~clsCInts() override = default;

    // Text interface. Each part is read as a number (clsNumberText: blanks around, a sign, a
    // fraction, an exponent, "0x", "0b"), truncated toward zero and saturated at the 64-bit
    // range, cut to its low 32 bits; 0 for a part that is no number.
    int SetText(clsString const& text, char sep, bool trim) override;
    // Each item as its decimal text.
    clsString GetText(clsString const& sep, char quote, int from, int to) const override;
};

// Plain array of doubles.
class clsCDoubles : public clsC<double> {
public:
    clsCDoubles() = default;
    ~clsCDoubles() override = default;
};

// ---------------------------------------------------------------- implementation

template <class T>
T* clsC<T>::NewCopy(const T& value) {
    try {
        return new T(value);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <class T>
int clsC<T>::cAdd(const T& value, int n) {
    if (n < 1) return -1;
    const int first = this->Count();
    for (int k = 0; k < n; ++k) {
        std::unique_ptr<T> copy(NewCopy(value));
        if (!copy || HandOver(*this, std::move(copy), -1) < 0) return -1;
    }
    return first;
}

template <class T>
void clsC<T>::cInsert(int pos, int n, const T& value) {
    const int count = this->Count();
    if (n < 1 || pos < 0 || count < 1 || n > std::numeric_limits<int>::max() - count) return;
    // 1. Extend by n empty slots, then move the items from pos up by n.
    if (!this->SetItem(count + n - 1, nullptr, true)) return;
    T** items = this->Items();
    for (int k = count - 1; k >= pos; --k) {
        items[k + n] = items[k];
        items[k] = nullptr;
    }
    // 2. Fill the opened slots that lie below the count.
    for (int k = pos; k - pos < n && k < this->Count(); ++k) {
        if (items[k])
            *items[k] = value;
        else
            items[k] = NewCopy(value);
    }
}

template <class T>
void clsC<T>::cSetForced(int i, const T& value, const T& fill) {
    if (i < 0) return;
    const int before = this->Count();
    while (this->Count() <= i) {
        if (cAdd(fill, 1) < 0) {
            while (this->Count() > before) this->Remove(this->Count() - 1, true);
            return;
        }
    }
    if (T* item = this->GetItem(i)) {
        *item = value;
        return;
    }
    T* copy = NewCopy(value);
    if (copy && !this->SetItem(i, copy, true)) delete copy;
}

template <class T>
T clsC<T>::cPop() {
    const int last = this->Count() - 1;
    const T* item = this->GetItem(last);
    if (!item) return T();
    T value(*item);
    this->Remove(last, true);
    return value;
}

}  // namespace dorvbase
