// clsTField.cpp
// The scalar cell's operations, written once for the ten element types.
#include "tavrile/fields/clsTField.h"

#include <typeinfo>

#include "tavrile/fields/FieldCompare.h"
#include "tavrile/fields/clsFieldValue.h"

namespace tavrile {

using dorvbase::clsCurrency;
using dorvbase::clsDateTime;
using dorvbase::clsString;

// Copies value_ straight from the member, not through GetValue, so a cell derived from this one
// clones to a plain cell holding its stored value rather than a computed one.
template <class T>
clsField* clsTField<T>::Clone() const {
    auto* copy = new clsTField<T>;
    copy->value_ = value_;
    return copy;
}

// ---------------------------------------------------------------- setters

template <class T>
void clsTField<T>::SetValueFromText(const clsString& text, int) {
    // Writes value_ directly instead of going through SetValue, so a derived cell whose SetValue
    // ignores values still keeps the text it is given.
    clsFieldValue<T>::AssignText(text, value_);
}

template <class T>
void clsTField<T>::SetValueFromInt(int value, int) {
    // This setter and the ones below convert first, then store through the virtual SetValue, so a
    // derived cell decides whether the value is kept.
    SetValue(clsFieldValue<T>::FromInt(value));
}

template <class T>
void clsTField<T>::SetValueFromChar(char value, int) {
    SetValue(clsFieldValue<T>::FromChar(value));
}

template <class T>
void clsTField<T>::SetValueFromBool(bool value, int) {
    SetValue(clsFieldValue<T>::FromBool(value));
}

template <class T>
void clsTField<T>::SetValueFromU64(std::uint64_t value, int) {
    SetValue(clsFieldValue<T>::FromU64(value));
}

template <class T>
void clsTField<T>::SetValueFromDouble(double value, int) {
    SetValue(clsFieldValue<T>::FromDouble(value));
}

template <class T>
void clsTField<T>::SetValueFromCurrency(const clsCurrency& value, int idx) {
    // A text cell takes the digits through its own SetValueFromText (a formula cell's too).
    if constexpr (std::same_as<T, clsString>)
        SetValueFromText(value.Format(false, false), idx);
    else
        SetValue(clsFieldValue<T>::FromCurrency(value));
}

template <class T>
void clsTField<T>::SetValueFromDateTime(const clsDateTime& value, int) {
    SetValue(clsFieldValue<T>::FromDateTime(value));
}

// ---------------------------------------------------------------- exchange text

template <class T>
void clsTField<T>::SetValues(const clsString& text, const clsString& separator) {
    // For a text cell the exchange form is unwrapped before it is stored. With separator "|", the
    // text "x|y" in quotes becomes x, CR LF, y. It is then stored through SetValueFromText, as a
    // formula cell expects.
    if constexpr (std::same_as<T, clsString>) {
        clsString value(text);
        value.StripQuotes(true, 0);
        if (!separator.IsEmpty()) value.ReplaceThis(separator, "\r\n", false, true);
        SetValueFromText(value, 0);
    } else {
        // Other types read their exchange form as ordinary text.
        SetValueFromText(text, 0);
    }
}

template <class T>
clsString clsTField<T>::GetValues(const clsString& separator) const {
    // GetString is virtual, so a formula cell exports its computed text. CR LF is replaced by the
    // separator before the quotes go on.
    if constexpr (std::same_as<T, clsString>)
        return (separator.IsEmpty() ? GetString(0) : GetString(0).Replace("\r\n", separator))
            .Quote('"');
    else
        return clsFieldValue<T>::ExchangeForm(GetValue());
}

// ---------------------------------------------------------------- getters

template <class T>
dorvbase::clsVariant* clsTField<T>::GetVariant(int idx) const {
    // NewVariant is given the cell itself, not its value, so it reads through the cell's virtual
    // getters.
    return clsFieldValue<T>::NewVariant(*this, idx);
}

template <class T>
clsString clsTField<T>::GetString(int) const {
    return clsFieldValue<T>::TextForm(GetValue());
}

// Each reads the value as a cell of the getter's type takes it (ValueAs): an int or a short
// cell's int, a double cell's double, are the value itself, and no text is built but a text's.

template <class T>
int clsTField<T>::GetInt(int) const {
    // Every getter reads through the virtual GetValue, so a derived cell that does not override a
    // getter still serves its own value.
    return ValueAs<int>(GetValue());
}

template <class T>
char clsTField<T>::GetChar(int) const {
    return ValueAs<char>(GetValue());
}

template <class T>
bool clsTField<T>::GetBool(int) const {
    return ValueAs<bool>(GetValue());
}

template <class T>
std::uint64_t clsTField<T>::GetU64(int) const {
    return ValueAs<std::uint64_t>(GetValue());
}

template <class T>
double clsTField<T>::GetDouble(int) const {
    return ValueAs<double>(GetValue());
}

template <class T>
clsCurrency clsTField<T>::GetCurrency(int) const {
    return ValueAs<clsCurrency>(GetValue());
}

template <class T>
std::int64_t clsTField<T>::GetI64(int) const {
    return ValueAsI64(GetValue());
}

template <class T>
clsDateTime clsTField<T>::GetDateTime(int) const {
    return ValueAs<clsDateTime>(GetValue());
}

// ---------------------------------------------------------------- comparison

template <class T>
int clsTField<T>::CompareChecked(const clsField* other) const {
    // If other is null or not a clsTField<T> (or derived from one), the result is 1 and this cell
    // orders after it.
    if (!dynamic_cast<const clsTField<T>*>(other)) return 1;
    return CompareTrusted(other);
}

template <class T>
int clsTField<T>::CompareTrusted(const clsField* other) const {
    // A null operand orders before this cell here too, matching CompareChecked.
    if (!other) return 1;
    // The exact class first: cheaper than the cast, which also finds a formula cell.
    const auto* same = typeid(*other) == typeid(clsTField<T>)
                           ? static_cast<const clsTField<T>*>(other)
                           : dynamic_cast<const clsTField<T>*>(other);
    // Both sides are read through GetValue, so a formula cell compares by its computed value.
    if (same) return clsFieldValue<T>::Compare(GetValue(), same->GetValue());
    // Cells of different element types are ordered by the shared cross-type rule.
    return CompareAcross(*this, *other);
}

// ---------------------------------------------------------------- records

template <class T>
void clsTField<T>::LoadFrom(std::uint64_t code, std::FILE* file) {
    // Loading writes value_ directly and bypasses SetValue, as SetValueFromText does.
    clsFieldValue<T>::Load(code, file, value_);
}

template <class T>
int clsTField<T>::LoadFrom(std::uint64_t code, const char* data, int length) {
    // Returns whatever LoadMemory returns, unchanged.
    return clsFieldValue<T>::LoadMemory(code, data, length, value_);
}

template <class T>
void clsTField<T>::SaveTo(std::uint64_t code, std::FILE* file) const {
    clsFieldValue<T>::Save(code, file, value_);
}

// The ten explicit instances. The extern declarations in the header keep other translation units
// from instantiating them, so these members are compiled only here.
template class clsTField<int>;
template class clsTField<short>;
template class clsTField<char>;
template class clsTField<bool>;
template class clsTField<std::uint64_t>;
template class clsTField<float>;
template class clsTField<double>;
template class clsTField<clsCurrency>;
template class clsTField<clsDateTime>;
template class clsTField<clsString>;

}  // namespace tavrile
