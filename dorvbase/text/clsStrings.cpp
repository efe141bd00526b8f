// clsStrings.cpp
// The keyed string list: construction and copying, adding, lookup by index and key, editing
// and comparison. The text, file and binary forms are in clsStringsText.cpp.
#include "dorvbase/text/clsStrings.h"

#include <cstring>
#include <memory>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/values/clsVariantString.h"

namespace dorvbase {

// Implements the keyed string list's core operations on top of the keyed collection, which is
// explicitly instantiated here for clsString to match the header's extern declaration. Every add
// path ends in AddCopy, which hands a fresh copy to HandOver, so the list always owns its strings.
// The exceptions are keyed adds with replace or onlyIfNew, which go through AddOrReplace or
// AddIfNotExists. Copying and construction reuse Merge and AddStrings, and lookups by key use
// Search. Removal may leave empty slots, so every reader treats a null item as an empty text.
template class clsCollection<clsString>;

const clsStrings clsStrings::ssEmpty;

// ---------------------------------------------------------------- construction and copying

clsStrings::clsStrings(const clsStrings& other) : clsCollection<clsString>() {
    // The base is default-constructed first, so Merge starts from an empty list and copies each
    // entry with its key.
    Merge(other);
}

clsStrings::clsStrings(const char** texts, int n) {
    // A null texts array adds nothing; n is taken as the number of elements.
    for (int i = 0; texts && i < n; ++i) AddString(clsString(texts[i]));
}

clsStrings::clsStrings(const clsString& text, char sep) {
    AddStrings(text.c_str(), sep);
}

clsStrings::clsStrings(const char* text, char sep) {
    AddStrings(text, sep);
}

clsStrings& clsStrings::operator=(const clsStrings& other) {
    // Without this check, Clear would also empty other and Merge would then copy nothing.
    if (&other == this) return *this;
    Clear(true);
    return Merge(other);
}

clsStrings& clsStrings::Set(const clsStrings& other) {
    return *this = other;
}

clsStrings& clsStrings::Merge(const clsStrings& other) {
    // The count is taken first, so merging a list into itself doubles it once.
    const int n = other.Count();
    for (int i = 0; i < n; ++i) {
        const clsNodo<clsString>* node = other.GetNode(i);
        // Empty slots and nodes without string are skipped, so the copy can have fewer entries
        // than other and later indexes shift down.
        if (node && node->GetItem()) AddCopy(node->GetKeyAsVar(), *node->GetItem());
    }
    return *this;
}

// ---------------------------------------------------------------- adding

int clsStrings::AddCopy(const clsVariant* key, const clsString& value) {
    // The copy is made here and handed over; the result is the index HandOver reports.
    return HandOver(*this, key, std::make_unique<clsString>(value), false);
}

int clsStrings::AddString(const clsString& value) {
    return AddCopy(nullptr, value);
}

int clsStrings::AddString(const char* text, int n) {
    return AddCopy(nullptr, clsString(text, n));
}

int clsStrings::AddString(const clsString& key, const clsString& value, bool replace,
                          bool onlyIfNew) {
    const clsVariantString variant(key);
    // A plain append with no lookup, so a key may occur more than once.
    if (!onlyIfNew && !replace) return AddCopy(&variant, value);
    auto* copy = new clsString(value);
    const int index =
        onlyIfNew ? AddIfNotExists(variant, copy, false) : AddOrReplace(variant, copy);
    // A found key under onlyIfNew leaves the copy with us.
    if (index < 0 || GetItem(index) != copy) delete copy;
    return index;
}

int clsStrings::AddString(const char* key, const clsString& value, bool replace, bool onlyIfNew) {
    return AddString(clsString(key), value, replace, onlyIfNew);
}

int clsStrings::AddInt(const char* key, int value) {
    // Both flags are false, so the entry is always appended even when the key already exists.
    return AddString(key, clsString().SetInt(value), false, false);
}

int clsStrings::AddDouble(const char* key, double value) {
    return AddString(key, clsString(value, -1, false), false, false);
}

int clsStrings::AddStrings(const char* text, char sep) {
    // Null or empty text adds nothing and returns the current count.
    if (!text || !*text) return Count();
    const char* start = text;
    // Example with sep ',': "a,,b," adds "a", "" and "b", then stops at the NUL; "," adds one
    // empty part.
    for (const char* p = text;; ++p) {
        if (*p != sep && *p != 0) continue;
        // Nothing follows a separator that ends the text.
        if (*p == 0 && p == start && p > text) break;
        AddString(start, static_cast<int>(p - start));
        if (*p == 0) break;
        start = p + 1;
    }
    return Count();
}

int clsStrings::AddStrings(const clsStrings& other, bool skipKnownKeys, bool skipKnownValues) {
    const int n = other.Count();
    for (int i = 0; i < n; ++i) {
        const clsNodo<clsString>* node = other.GetNode(i);
        // Entries without a key are skipped entirely.
        if (!node || !node->GetItem() || !node->GetKeyAsVar()) continue;
        const clsString key = node->GetKeyAsString();
        const clsString value = *node->GetItem();
        // The checks run against this list as it grows, so a key or text repeated within other is
        // added only once.
        if (skipKnownKeys && Search(key) >= 0) continue;
        if (skipKnownValues && SearchString(value, scEqual) >= 0) continue;
        AddString(key, value, false, false);
    }
    return Count();
}

int clsStrings::SetChars(const clsString& text, bool withKeys) {
    Clear(true);
    for (int i = 0; i < text.Length(); ++i) {
        // Each entry is a single byte, so a multibyte character is split across entries.
        const clsString c(text.Buffer() + i, 1);
        if (withKeys)
            AddString(c, c, false, false);
        else
            AddString(c);
    }
    return Count();
}

// ---------------------------------------------------------------- lookup and change

clsString clsStrings::GetString(int index) const {
    const clsString* text = GetItem(index);
    return text ? *text : clsString();
}

clsString clsStrings::GetString(const clsString& key) const {
    const int index = Search(key);
    return index < 0 ? clsString() : GetString(index);
}

clsString clsStrings::GetValue(const char* name) const {
    const clsString wanted(name);
    clsString value;
    // The loop never stops early, so the last match wins. Example: "a=1", "A", "a=2" gives "2",
    // while "a=1", "a" gives an empty value.
    for (int i = 0; i < Count(); ++i) {
        const clsString* text = GetItem(i);
        const clsString& entry = text ? *text : clsString::sEmpty;
        const int equals = entry.FindChar('=');
        if (equals < 0) {
            if (entry.Is(wanted, scEqual)) value = clsString();
        } else if (wanted.Is(entry.Buffer(), scEqual, equals)) {
            value = entry.xMid(equals + 1);
        }
    }
    return value;
}

bool clsStrings::SetString(int index, const clsString& value) {
    clsString* text = GetItem(index);
    if (!text) return false;
    *text = value;
    return true;
}

bool clsStrings::SetString(const clsString& key, const clsString& value) {
    // replace is true, so the first entry with the key takes the value; it is false only when
    // AddString reports -1.
    return AddString(key, value, true, false) >= 0;
}

clsString clsStrings::PopString(const clsString& key) {
    const int index = Search(key);
    if (index < 0) return clsString();
    clsString text = GetString(index);
    // With close false the slot stays as an empty slot, so later indexes keep their positions.
    Remove(index, false, false, false);
    return text;
}

int clsStrings::SearchString(const clsString& text, tagStringCompare mode) const {
    for (int i = 0; i < Count(); ++i) {
        const clsString* entry = GetItem(i);
        // Any non-zero result of Is counts as a match for the given mode.
        if (entry && entry->Is(text, mode) != 0) return i;
    }
    return -1;
}

int clsStrings::RemoveStrings(const clsString& text, bool close) {
    int removed = 0;
    for (int i = 0; i < Count();) {
        const clsString* entry = GetItem(i);
        if (entry && entry->Is(text, scEqual)) {
            // Comparing the count before and after shows whether Remove closed the gap; when the
            // slot stays, i moves on.
            const int before = Count();
            Remove(i, close, false, false);
            ++removed;
            if (Count() < before) continue;  // the next entry moved into this slot
        }
        ++i;
    }
    return removed;
}

void clsStrings::RemoveEmptyRows(bool) {
    // Walking backwards means closing a gap never skips the entry that moves down into it.
    for (int i = Count() - 1; i >= 0; --i) {
        const clsString* entry = GetItem(i);
        if (!entry || entry->IsSpaces()) Remove(i, true, false, false);
    }
}

void clsStrings::Trim(bool both, bool right) {
    for (int i = 0; i < Count(); ++i) {
        clsString* entry = GetItem(i);
        if (!entry) continue;
        if (!right)
            entry->Trim(' ', false, false);  // left end
        else if (both)
            entry->Trim(' ', true, false);  // both ends
        else
            entry->Trim(' ', false, true);  // right end
    }
}

void clsStrings::SetKeys() {
    for (int i = 0; i < Count(); ++i) {
        clsNodo<clsString>* node = Node(i);
        if (!node) continue;
        // An empty slot or a node without string gets an empty key.
        node->SetKey(clsVariantString(node->GetItem() ? *node->GetItem() : clsString()));
    }
    // The new keys follow no sort order, so the sorted flag is cleared while the descending flag
    // is kept.
    SetOrderFlags(false, IsDescending());
}

// ---------------------------------------------------------------- comparison

int clsStrings::Compare(const clsStrings& other) const {
    // An empty list gives -1 against a non-empty other and 0 against an empty one.
    if (Count() == 0) return other.Count() > 0 ? -1 : 0;
    for (int i = 0; i < Count(); ++i) {
        const clsString* mine = GetItem(i);
        const clsString* theirs = other.GetItem(i);
        // Missing entries compare as empty, so ["a"] against ["a", "b"] gives 0.
        const int c =
            (mine ? *mine : clsString::sEmpty).Is(theirs ? *theirs : clsString::sEmpty, scThreeWay);
        if (c != 0) return c;
    }
    return 0;
}

}  // namespace dorvbase
