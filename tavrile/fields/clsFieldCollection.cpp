// clsFieldCollection.cpp
// The array cell's operations, written once for the ten element types.
#include "tavrile/fields/clsFieldCollection.h"

#include <algorithm>
#include <cassert>
#include <memory>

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

template <class T>
T* clsFieldCollection<T>::Reach(int idx) {
    if (idx < 0 || idx > kMaxIndex) return nullptr;
    while (elements_.Count() <= idx)
        if (dorvbase::HandOver(elements_, std::make_unique<T>(), -1) < 0) return nullptr;
    return elements_.GetItem(idx);
}

template <class T>
template <class R>
R clsFieldCollection<T>::ReadText(int idx, R (*reader)(const clsString&), R empty) const {
    const T* element = elements_.GetItem(idx);
    if (!element) return empty;
    if constexpr (std::same_as<T, clsString>)
        return reader(*element);
    else
        return reader(clsFieldValue<T>::TextForm(*element));
}

template <class T>
clsField* clsFieldCollection<T>::Clone() const {
    auto copy = std::make_unique<clsFieldCollection<T>>();
    if (!copy->elements_.Resize(elements_.Count())) throw "not enough memory";
    for (int i = 0; i < elements_.Count(); ++i) {
        [[maybe_unused]] const int added =
            dorvbase::HandOver(copy->elements_, std::make_unique<T>(*elements_.GetItem(i)), -1);
        assert(added == i);  // the room was made above
    }
    return copy.release();
}

// ---------------------------------------------------------------- setters

template <class T>
void clsFieldCollection<T>::SetValueFromText(const clsString& text, int idx) {
    if (T* element = Reach(idx)) clsFieldValue<T>::AssignText(text, *element);
}

template <class T>
void clsFieldCollection<T>::SetValueFromInt(int value, int idx) {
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
    SetValueFromText(value.Format(false, false), idx);
}

template <class T>
void clsFieldCollection<T>::SetValueFromDateTime(const clsDateTime& value, int idx) {
    if (T* element = Reach(idx)) *element = clsFieldValue<T>::FromDateTime(value);
}

// ---------------------------------------------------------------- exchange text

template <class T>
void clsFieldCollection<T>::SetValues(const clsString& text, const clsString& separator) {
    const char cut = separator.GetFirst();  // NUL: the whole text is one piece
    int pos = 0;
    for (int i = 0; pos >= 0; ++i) SetValueFromText(text.Token(cut, pos, false, false), i);
}

template <class T>
clsString clsFieldCollection<T>::GetValues(const clsString& separator) const {
    clsString text;
    for (int i = 0; i < elements_.Count(); ++i) {
        if (i > 0) text += separator;
        text += clsFieldValue<T>::TextForm(*elements_.GetItem(i));
    }
    return text;
}

// ---------------------------------------------------------------- getters

template <class T>
dorvbase::clsVariant* clsFieldCollection<T>::GetVariant(int idx) const {
    if (!elements_.GetItem(idx)) return nullptr;
    return clsFieldValue<T>::NewVariant(*this, idx);
}

template <class T>
clsString clsFieldCollection<T>::GetString(int idx) const {
    const T* element = elements_.GetItem(idx);
    return element ? clsFieldValue<T>::TextForm(*element) : clsString();
}

template <class T>
int clsFieldCollection<T>::GetInt(int idx) const {
    return ReadText(idx, &TextToInt, 0);
}

template <class T>
char clsFieldCollection<T>::GetChar(int idx) const {
    return ReadText(idx, &TextToChar, '\0');
}

template <class T>
bool clsFieldCollection<T>::GetBool(int idx) const {
    return ReadText(idx, &TextToBool, false);
}

template <class T>
std::uint64_t clsFieldCollection<T>::GetU64(int idx) const {
    return ReadText(idx, &TextToU64, std::uint64_t{0});
}

template <class T>
double clsFieldCollection<T>::GetDouble(int idx) const {
    return ReadText(idx, &TextToDouble, 0.0);
}

template <class T>
clsCurrency clsFieldCollection<T>::GetCurrency(int idx) const {
    return ReadText(idx, &TextToCurrency, clsCurrency());
}

template <class T>
clsDateTime clsFieldCollection<T>::GetDateTime(int idx) const {
    return ReadText(
        idx, +[](const clsString& text) { return clsDateTime(text); }, clsDateTime());
}

template <class T>
std::int64_t clsFieldCollection<T>::GetI64(int idx) const {
    return ReadText(
        idx, +[](const clsString& text) { return text.GetI64(10, false); }, std::int64_t{0});
}

// ---------------------------------------------------------------- comparison

template <class T>
int clsFieldCollection<T>::CompareChecked(const clsField* other) const {
    if (!dynamic_cast<const clsFieldCollection<T>*>(other)) return 1;
    return CompareTrusted(other);
}

template <class T>
int clsFieldCollection<T>::CompareTrusted(const clsField* other) const {
    if (!other) return 1;
    if (const auto* same = dynamic_cast<const clsFieldCollection<T>*>(other))
        return elements_.Compare(same->elements_);
    return CompareAcross(*this, *other);
}

// ---------------------------------------------------------------- records

template <class T>
void clsFieldCollection<T>::LoadFrom(std::uint64_t code, std::FILE* file) {
    if (!file) return;
    std::int64_t count = dorvbase::SmartReadInt(file);
    if constexpr (clsFieldValue<T>::kFixedSize) {
        LoadFixed(code, file, count);
        return;
    }
    const long start = std::ftell(file);
    bool ended = false;
    for (std::int64_t i = 0; i < count; ++i) {
        auto element = std::make_unique<T>();
        if (!ended && !clsFieldValue<T>::Load(code, file, *element)) {
            // The record ends early: the elements left hold gap values, but no more of them
            // than there were bytes after the count (each element takes at least one byte).
            ended = true;
            *element = T{};
            const long end = std::ftell(file);
            count = std::min<std::int64_t>(count, start >= 0 && end >= start ? end - start : i);
            if (i >= count) break;
        }
        dorvbase::HandOver(elements_, std::move(element), -1);
    }
}

template <class T>
int clsFieldCollection<T>::LoadFrom(std::uint64_t code, const char* data, int length) {
    T* first = elements_.GetItem(0);
    return first ? clsFieldValue<T>::LoadMemory(code, data, length, *first) : 0;
}

template <class T>
void clsFieldCollection<T>::SaveTo(std::uint64_t code, std::FILE* file) const {
    if (!file) return;
    dorvbase::SmartSaveInt(file, elements_.Count());
    for (int i = 0; i < elements_.Count(); ++i)
        clsFieldValue<T>::Save(code, file, *elements_.GetItem(i));
}

// The text and date instances come before LoadFixed, which they lack: an explicit instance
// makes only the members defined before it, and clang 14 would make even those whose
// constraint fails.
template class clsFieldCollection<clsDateTime>;
template class clsFieldCollection<clsString>;

template <class T>
void clsFieldCollection<T>::LoadFixed(std::uint64_t code, std::FILE* file,
                                      std::int64_t count) requires clsFieldValue<T>::kFixedSize {
    constexpr int kBytes = clsFieldValue<T>::kRecordBytes;
    unsigned char records[kChunkElements * kBytes];
    dorvbase::TavrilePiece pieces[kChunkElements];
    std::int64_t read = 0;  // bytes read after the count
    for (std::int64_t done = 0; done < count;) {
        // Step 1. The next records in one read, each then unscrambled on its own.
        const int want = static_cast<int>(std::min<std::int64_t>(count - done, kChunkElements));
        const std::size_t got =
            dorvbase::platform::ReadStream(records, static_cast<std::size_t>(want) * kBytes, file);
        read += static_cast<std::int64_t>(got);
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
            dorvbase::HandOver(
                elements_, std::make_unique<T>(clsFieldValue<T>::FromRecord(records + i * kBytes)),
                -1);
        done += whole;
        if (whole == want) continue;
        // Step 3. The record ends early: the elements left hold gap values, but no more of them
        // than there were bytes after the count (each element takes at least one byte); a
        // stream without positions gives none.
        if (std::ftell(file) < 0) return;
        for (count = std::min(count, read); done < count; ++done)
            dorvbase::HandOver(elements_, std::make_unique<T>(), -1);
    }
}

template class clsFieldCollection<int>;
template class clsFieldCollection<short>;
template class clsFieldCollection<char>;
template class clsFieldCollection<bool>;
template class clsFieldCollection<std::uint64_t>;
template class clsFieldCollection<float>;
template class clsFieldCollection<double>;
template class clsFieldCollection<clsCurrency>;

}  // namespace tavrile
