// clsFieldCollection.cpp
// The array cell's operations, written once for the ten element types.
#include "tavrile/fields/clsFieldCollection.h"

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "dorvbase/collections/HandOver.h"
#include "dorvbase/platform/platform.h"
#include "dorvbase/text/SmartInt.h"
#include "dorvbase/text/TavrileCodifica.h"
#include "tavrile/fields/FieldCompare.h"
#include "tavrile/fields/clsFieldValue.h"

namespace tavrile {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;

// elements_ is destroyed after this body runs, so every block slot must already be null by then,
// or it would delete an element it does not own.
template <class T>
clsFieldCollection<T>::~clsFieldCollection() {
    // The elements in the block are destroyed in place, so that the collection deletes only
    // those on the heap.
    for (int i = 0; i < elements_.Count(); ++i)
        if (T* element = elements_.GetItem(i); InBlock(element)) {
            element->~T();
            elements_.Items()[i] = nullptr;
        }
}

// Gap elements are appended one at a time with the type's initial value, so the count becomes at
// least idx + 1. On an empty cell, idx 5 makes six elements, 0 to 5, and the setter then
// overwrites element 5; an idx below the count appends nothing.
template <class T>
T* clsFieldCollection<T>::Reach(int idx) {
    if (idx < 0 || idx > kMaxIndex) return nullptr;
    // When HandOver fails, the gap elements already appended stay, and the setter stores nothing.
    while (elements_.Count() <= idx)
        if (dorvbase::HandOver(elements_, std::make_unique<T>(), -1) < 0) return nullptr;
    return elements_.GetItem(idx);
}

// The shared body of the number, char, bool, money and date getters. A null from GetItem, as for a
// missing element, gives the caller's empty value.
template <class T>
template <class R>
R clsFieldCollection<T>::ReadElement(int idx, R empty) const {
    const T* element = elements_.GetItem(idx);
    return element ? ValueAs<R>(*element) : empty;
}

// The copy has no block, so all of its elements live on the heap even when this cell's live in a
// row's block.
template <class T>
clsField* clsFieldCollection<T>::Clone() const {
    auto copy = std::make_unique<clsFieldCollection<T>>();
    // Room for every pointer is made first, so each HandOver below only fills a slot and returns
    // index i. On the throw, the unique_ptr deletes the half-made copy.
    if (!copy->elements_.Resize(elements_.Count())) throw "not enough memory";
    for (int i = 0; i < elements_.Count(); ++i) {
        [[maybe_unused]] const int added =
            dorvbase::HandOver(copy->elements_, std::make_unique<T>(*elements_.GetItem(i)), -1);
        assert(added == i);  // the room was made above
    }
    // The caller takes ownership of the new cell.
    return copy.release();
}

// ---------------------------------------------------------------- setters

template <class T>
void clsFieldCollection<T>::SetValueFromText(const clsString& text, int idx) {
    // Every setter follows this pattern: Reach makes the slot, then clsFieldValue<T> converts the
    // input by the element type's rules. Text is parsed straight into the element.
    if (T* element = Reach(idx)) clsFieldValue<T>::AssignText(text, *element);
}

template <class T>
void clsFieldCollection<T>::SetValueFromInt(int value, int idx) {
    // For example, SetValueFromInt(7, 2) on an empty int array leaves 0, 0, 7.
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromInt(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromChar(char value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromChar(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromBool(bool value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromBool(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromU64(std::uint64_t value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromU64(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromDouble(double value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromDouble(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromCurrency(const clsCurrency& value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromCurrency(value);
}

template <class T>
void clsFieldCollection<T>::SetValueFromDateTime(const clsDateTime& value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromDateTime(value);
}

// ---------------------------------------------------------------- exchange text

template <class T>
void clsFieldCollection<T>::SetValues(const clsString& text, const clsString& separator) {
    // The empty text leaves the cell unchanged, which matches GetValues giving the empty text only
    // for an empty array.
    if (text.IsEmpty()) return;  // no element
    // Both views span Length() bytes, so the search goes by the stored lengths, not a terminating
    // zero.
    const std::string_view all(text.c_str(), static_cast<std::size_t>(text.Length()));
    const std::string_view cut(separator.c_str(), static_cast<std::size_t>(separator.Length()));
    clsString piece;
    std::size_t start = 0;
    // Piece i goes to element i. For example, "a,,b," with "," sets "a", "" and "b" into elements
    // 0 to 2, and "," alone sets one empty element 0.
    for (int i = 0;; ++i) {
        // The whole separator ends a piece; an empty one never does.
        const std::size_t end = cut.empty() ? std::string_view::npos : all.find(cut, start);
        const std::size_t stop = end == std::string_view::npos ? all.size() : end;
        piece.SetStringN(static_cast<int>(stop - start), all.data() + start, 0);
        SetValueFromText(piece, i);
        if (end == std::string_view::npos) return;
        // The next piece starts after the whole separator, so a separator of several characters is
        // skipped at once.
        start = end + cut.size();
        if (start == all.size()) return;  // a separator at the end adds no piece
    }
}

// Example: elements "a" and "" with "," give "a,,". The join gives "a,", and the empty last
// element adds the closing ","; SetValues of "a,," sets "a" and "" again.
template <class T>
clsString clsFieldCollection<T>::GetValues(const clsString& separator) const {
    clsString text;
    const int count = elements_.Count();
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += separator;
        const int before = text.Length();
        text += clsFieldValue<T>::ExchangeForm(*elements_.GetItem(i));
        // An empty last element is ended by a separator, or it would not be read back.
        if (i == count - 1 && text.Length() == before) text += separator;
    }
    return text;
}

// ---------------------------------------------------------------- getters

template <class T>
dorvbase::clsVariant* clsFieldCollection<T>::GetVariant(int idx) const {
    // A missing element gives null; for char, short and float elements NewVariant gives null as
    // well.
    if (!elements_.GetItem(idx)) return nullptr;
    // The variant is filled through this cell's own getters at idx, so it holds the value a getter
    // would give.
    return clsFieldValue<T>::NewVariant(*this, idx);
}

template <class T>
clsString clsFieldCollection<T>::GetString(int idx) const {
    const T* element = elements_.GetItem(idx);
    // This is the text form, not the exchange form that GetValues uses, so a double element's text
    // here need not read back as its exact value.
    return element ? clsFieldValue<T>::TextForm(*element) : clsString();
}

template <class T>
int clsFieldCollection<T>::GetInt(int idx) const {
    return ReadElement<int>(idx, 0);
}

template <class T>
char clsFieldCollection<T>::GetChar(int idx) const {
    return ReadElement<char>(idx, '\0');
}

template <class T>
bool clsFieldCollection<T>::GetBool(int idx) const {
    return ReadElement<bool>(idx, false);
}

template <class T>
std::uint64_t clsFieldCollection<T>::GetU64(int idx) const {
    return ReadElement<std::uint64_t>(idx, std::uint64_t{0});
}

template <class T>
double clsFieldCollection<T>::GetDouble(int idx) const {
    return ReadElement<double>(idx, 0.0);
}

template <class T>
clsCurrency clsFieldCollection<T>::GetCurrency(int idx) const {
    return ReadElement<clsCurrency>(idx, clsCurrency());
}

template <class T>
clsDateTime clsFieldCollection<T>::GetDateTime(int idx) const {
    return ReadElement<clsDateTime>(idx, clsDateTime());
}

template <class T>
std::int64_t clsFieldCollection<T>::GetI64(int idx) const {
    const T* element = elements_.GetItem(idx);
    return element ? ValueAsI64(*element) : 0;
}

// ---------------------------------------------------------------- comparison

template <class T>
int clsFieldCollection<T>::CompareChecked(const clsField* other) const {
    // A null other, or one of another element type, gives 1 here without reaching CompareAcross.
    if (!dynamic_cast<const clsFieldCollection<T>*>(other)) return 1;
    return CompareTrusted(other);
}

template <class T>
int clsFieldCollection<T>::CompareTrusted(const clsField* other) const {
    // Arrays of the same element type compare element by element; any other cell goes to
    // CompareAcross.
    if (!other) return 1;
    if (const auto* same = dynamic_cast<const clsFieldCollection<T>*>(other))
        return clsFieldValue<T>::CompareArrays(elements_, same->elements_);
    return CompareAcross(*this, *other);
}

// ---------------------------------------------------------------- records

template <class T>
void clsFieldCollection<T>::LoadFrom(std::uint64_t code, std::FILE* file) {
    if (!file) return;
    // The count is read first. Room 0 and no tail put every element on the heap.
    LoadElements(code, file, dorvbase::SmartReadInt(file), 0, nullptr);
}

template <class T>
void clsFieldCollection<T>::LoadFrom(std::uint64_t code, std::FILE* file, clsRowStore::Tail& tail) {
    if (!file) return;
    // The count must be read before the block is sized, because the slots and elements are taken
    // from tail in one piece of a size that depends on it.
    const std::int64_t count = dorvbase::SmartReadInt(file);
    // The slots, then the elements, in the block: only for an empty cell, whose slots are
    // not yet made, and within a block's largest size.
    int room = 0;
    // The block is used only when the count is positive and at most kMaxPooled, and the cell has
    // neither a pointer array nor block elements yet. Otherwise room stays 0.
    if (count > 0 && count <= static_cast<std::int64_t>(clsRowStore::kMaxPooled) &&
        !elements_.Items() && !blockElements_) {
        const auto n = static_cast<std::size_t>(count);
        // For example, with 8-byte pointers a count of 3 doubles takes 24 bytes of slots and 24
        // bytes of elements, 48 in all.
        const std::size_t slots = sizeof(T*) * n;
        // The elements start right after the slots, so they are only as aligned as the block and
        // the slot size make them; T must need no more than the block's alignment.
        static_assert(alignof(T) <= clsRowStore::kAlignment);
        // When Take gives null, room stays 0 and the load falls back to the heap.
        if (char* bytes = tail.Take(slots + sizeof(T) * n)) {
            room = static_cast<int>(count);
            // The slots in the block become elements_'s pointer array, with room for count
            // pointers.
            elements_.UseArray(reinterpret_cast<T**>(bytes), room);
            blockElements_ = reinterpret_cast<T*>(bytes + slots);
        }
    }
    LoadElements(code, file, count, room, &tail);
}

template <class T>
void clsFieldCollection<T>::CopyElements(const clsFieldCollection& from, clsRowStore::Tail& tail) {
    // Precondition: the cell has no elements and no block elements, as right after construction.
    assert(elements_.Count() == 0 && !blockElements_);
    const int count = from.elements_.Count();
    if (count == 0) return;
    int room = 0;
    const auto n = static_cast<std::size_t>(count);
    const std::size_t slots = sizeof(T*) * n;
    if (n <= clsRowStore::kMaxPooled && !elements_.Items())
        if (char* bytes = tail.Take(slots + sizeof(T) * n)) {
            room = count;
            elements_.UseArray(reinterpret_cast<T**>(bytes), room);
            blockElements_ = reinterpret_cast<T*>(bytes + slots);
        }
    // With neither block slots nor heap room, the throw leaves this cell empty.
    if (!room && !elements_.Resize(count)) throw "not enough memory";
    for (int i = 0; i < count; ++i) {
        const T& value = *from.elements_.GetItem(i);
        T* element = AppendElement(room);  // the room is made: no failure
        if constexpr (std::same_as<T, clsString>) {
            // An assignment reallocates unless the capacity is above the length.
            const int length = value.Length();
            // For example, a 10-character text going into an element whose capacity is 10 or less
            // takes 13 bytes from the block. When Take gives null, the assignment below allocates
            // on the heap instead.
            if (length >= element->Capacity())
                if (char* bytes = tail.Take(static_cast<std::size_t>(length) + 3))
                    element->UseBuffer(bytes, length + 1);
        }
        *element = value;
    }
}

template <class T>
void clsFieldCollection<T>::LoadElements(std::uint64_t code, std::FILE* file, std::int64_t count,
                                         int room, clsRowStore::Tail* tail) {
    if constexpr (clsFieldValue<T>::kFixedSize) {
        LoadFixed(code, file, count, room);
        return;
    }
    // The position just after the count bounds the elements of a short record; on a stream without
    // positions it is -1.
    const long start = std::ftell(file);
    bool ended = false;
    for (std::int64_t i = 0; i < count; ++i) {
        // Elements are still appended after the record has ended, so the element count is kept,
        // within the cap set below.
        T* element = AppendElement(room);
        if (!element) return;
        if (ended) continue;
        bool whole = false;
        try {
            if constexpr (std::same_as<T, clsString>)
                whole = tail ? LoadData(code, file, *element, *tail)
                             : clsFieldValue<T>::Load(code, file, *element);
            else
                whole = clsFieldValue<T>::Load(code, file, *element);
        } catch (...) {
            // The element appended in this round is removed before the exception goes on, so no
            // half-loaded element stays.
            DropLastElement();
            throw;
        }
        if (whole) continue;
        // The record ends early: the elements left hold gap values, but no more of them than
        // there were bytes after the count (each element takes at least one byte).
        ended = true;
        *element = T{};
        const long end = std::ftell(file);
        // Example: a count of 100 whose stream ends 5 bytes after the count while element 2 reads
        // gives a count of 5. Elements 0 and 1 are as read, and 2 to 4 hold gap values. Without
        // positions, the bound is i, the number of elements before this one.
        count = std::min<std::int64_t>(count, start >= 0 && end >= start ? end - start : i);
        // When the bound leaves no place for this element, it is dropped. Without positions, at i
        // 2 the cell keeps only elements 0 and 1.
        if (i >= count) {
            DropLastElement();
            return;
        }
    }
}

template <class T>
int clsFieldCollection<T>::LoadFrom(std::uint64_t code, const char* data, int length) {
    // No element is appended, so an empty array reads nothing and gives 0.
    T* first = elements_.GetItem(0);
    return first ? clsFieldValue<T>::LoadMemory(code, data, length, *first) : 0;
}

template <class T>
void clsFieldCollection<T>::SaveTo(std::uint64_t code, std::FILE* file) const {
    if (!file) return;
    // The count is written unscrambled ahead of the elements, the order in which LoadFrom reads
    // them back.
    dorvbase::SmartSaveInt(file, elements_.Count());
    for (int i = 0; i < elements_.Count(); ++i)
        clsFieldValue<T>::Save(code, file, *elements_.GetItem(i));
}

template <class T>
T* clsFieldCollection<T>::AppendElement(int room) {
    // Block elements are built in order from blockElements_, so InBlock can test them as one
    // address range.
    if (blockCount_ < room) {
        // The slots were made for room elements: the add cannot fail.
        T* element = new (blockElements_ + blockCount_) T();
        ++blockCount_;
        elements_.Add(element, -1);
        return element;
    }
    // HandOver passes ownership of the heap element to elements_. A negative index means the
    // collection could not grow, and the caller gets null.
    const int index = dorvbase::HandOver(elements_, std::make_unique<T>(), -1);
    return index < 0 ? nullptr : elements_.GetItem(index);
}

template <class T>
void clsFieldCollection<T>::DropLastElement() {
    const int last = elements_.Count() - 1;
    T* element = elements_.GetItem(last);
    // A block element is destroyed in place, and its slot is nulled so Remove does not delete it.
    // blockCount_ goes back by one, so the next AppendElement builds in the same place.
    if (InBlock(element)) {
        element->~T();
        --blockCount_;
        elements_.Items()[last] = nullptr;
    }
    elements_.Remove(last, true);
}

template <class T>
bool clsFieldCollection<T>::InBlock(const T* element) const {
    // Addresses are compared as integers over the elements made so far. A null element lies below
    // first, and a null blockElements_ gives false at once.
    const auto at = reinterpret_cast<std::uintptr_t>(element);
    const auto first = reinterpret_cast<std::uintptr_t>(blockElements_);
    return blockElements_ && at >= first && at < first + sizeof(T) * blockCount_;
}

// The text and date instances come before LoadFixed, which they lack: an explicit instance
// makes only the members defined before it, and clang 14 would make even those whose
// constraint fails.
template class clsFieldCollection<clsDateTime>;
template class clsFieldCollection<clsString>;

template <class T>
void clsFieldCollection<T>::LoadFixed(std::uint64_t code, std::FILE* file, std::int64_t count,
                                      int room) requires clsFieldValue<T>::kFixedSize {
    constexpr int kBytes = clsFieldValue<T>::kRecordBytes;
    // This holds at most kChunkElements records: 4096 bytes for money's 16-byte records.
    unsigned char records[kChunkElements * kBytes];
    dorvbase::TavrilePiece pieces[kChunkElements];
    std::int64_t read = 0;  // bytes read after the count
    for (std::int64_t done = 0; done < count;) {
        // Step 1. The next records in one read, each then unscrambled on its own.
        const int want = static_cast<int>(std::min<std::int64_t>(count - done, kChunkElements));
        const std::size_t got =
            dorvbase::platform::ReadStream(records, static_cast<std::size_t>(want) * kBytes, file);
        read += static_cast<std::int64_t>(got);
        // The bytes of a trailing partial record count in read but make no element.
        const int whole = static_cast<int>(got / kBytes);
        if (code != 0) {
            for (int i = 0; i < whole; ++i)
                pieces[i] = {reinterpret_cast<char*>(records + i * kBytes), kBytes};
            dorvbase::TavrileDecodifica(pieces, whole,
                                        static_cast<int>(static_cast<std::uint32_t>(code)));
        }
        // Step 2. Their elements, the room for them made at once.
        if (!elements_.Resize(elements_.Count() + whole)) return;
        for (int i = 0; i < whole; ++i)
            *AppendElement(room) = clsFieldValue<T>::FromRecord(records + i * kBytes);
        done += whole;
        if (whole == want) continue;
        // Step 3. The record ends early: the elements left hold gap values, but no more of them
        // than there were bytes after the count (each element takes at least one byte); a
        // stream without positions gives none.
        if (std::ftell(file) < 0) return;
        // For example, a count of 100 ints with only 10 bytes after the count makes elements 0 and
        // 1 from records and 2 to 9 as gap values. done then equals count, which ends the outer
        // loop.
        for (count = std::min(count, read); done < count; ++done)
            if (!AppendElement(room)) return;
    }
}

// These fixed-size instances come after LoadFixed, so their explicit instances make it too.
template class clsFieldCollection<int>;
template class clsFieldCollection<short>;
template class clsFieldCollection<char>;
template class clsFieldCollection<bool>;
template class clsFieldCollection<std::uint64_t>;
template class clsFieldCollection<float>;
template class clsFieldCollection<double>;
template class clsFieldCollection<clsCurrency>;

}  // namespace tavrile
