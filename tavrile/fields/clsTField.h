// clsTField.h
// The scalar cell: one value of one of the ten element types of the field type letters
// (clsField.h). GetString gives the value's text form (clsFieldValue<T>::TextForm); every other
// getter reads the value as a cell of the getter's type takes it by its setter (ValueAs), the
// value itself where the types agree; setters convert directly. Rows own their cells on the
// heap; searches also make cells by value as operands.
//
//   auto* cell = new tavrile::clsTField<int>;
//   cell->SetValueFromText("65", 0);
//   cell->GetChar(0);  // 'A': a char cell takes the number 65 as its code
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>

#include "tavrile/fields/clsField.h"

namespace tavrile {

template <class T>
class clsTField : public clsField {
public:
    // Construction: the value the empty text gives (0, false, money 0 with 2 decimals, the
    // empty date, the empty text).
    clsTField() = default;
    // The text cell's forms, templates so that the explicit instances of the other types do not
    // make them (clang 14 makes every member of an explicit instance, constraint or not).
    // Both flags give the empty text.
    template <std::same_as<dorvbase::clsString> U = T>
    explicit clsTField(bool) {}
    // The empty text cell writing its text into capacity + 2 bytes at bytes, which the caller
    // keeps alive with the cell (a row's block), until the text grows past them.
    template <std::same_as<dorvbase::clsString> U = T>
    clsTField(char* bytes, int capacity) {
        value_.UseBuffer(bytes, capacity);
    }
    ~clsTField() override = default;

    // The operations of clsField, in its order; idx is ignored.
    clsField* Clone() const override;  // a plain clsTField<T> with a copy of the stored value

    void SetValueFromText(const dorvbase::clsString& text, int idx) override;
    void SetValueFromInt(int value, int idx) override;
    void SetValueFromChar(char value, int idx) override;
    void SetValueFromBool(bool value, int idx) override;
    void SetValueFromU64(std::uint64_t value, int idx) override;
    void SetValueFromDouble(double value, int idx) override;
    // The amount's text with all its decimals into a text cell, set as SetValueFromText sets
    // it; into the other cells as clsFieldValue<T>::FromCurrency converts it (a money cell
    // keeps 2 decimals).
    void SetValueFromCurrency(const dorvbase::clsCurrency& value, int idx) override;
    void SetValueFromDateTime(const dorvbase::clsDateTime& value, int idx) override;

    // The exchange form (clsFieldValue::ExchangeForm: the text form, a double or float in digits
    // that read back as itself); the text cell's is enclosed in double quotes (inner ones
    // doubled) with each CR LF replaced by the separator, and SetValues undoes that (each
    // separator becomes CR LF). The separator is matched byte for byte; an empty one leaves
    // CR LF as it is.
    void SetValues(const dorvbase::clsString& text, const dorvbase::clsString& separator) override;
    dorvbase::clsString GetValues(const dorvbase::clsString& separator) const override;

    dorvbase::clsVariant* GetVariant(int idx) const override;
    dorvbase::clsString GetString(int idx) const override;
    int GetInt(int idx) const override;
    char GetChar(int idx) const override;
    bool GetBool(int idx) const override;
    std::uint64_t GetU64(int idx) const override;
    double GetDouble(int idx) const override;
    dorvbase::clsCurrency GetCurrency(int idx) const override;  // 2 decimals
    // Numbers as day numbers, money as its amount, texts as a date cell reads them.
    dorvbase::clsDateTime GetDateTime(int idx) const override;

    int CompareChecked(const clsField* other) const override;
    int CompareTrusted(const clsField* other) const override;

    void LoadFrom(std::uint64_t code, std::FILE* file) override;
    int LoadFrom(std::uint64_t code, const char* data, int length) override;
    void SaveTo(std::uint64_t code, std::FILE* file) const override;

    // The value. Every getter, comparison, exchange text and variant reads it through GetValue
    // and every setter but SetValueFromText stores through SetValue, so a derived cell changes
    // them all by overriding these two.
    virtual const T& GetValue() const { return value_; }
    virtual void SetValue(const T& value) { value_ = value; }
    // The value as a signed 64-bit integer by the integer types' rule (ValueAsI64).
    virtual std::int64_t GetI64(int idx) const;

private:
    friend class clsRowCellsReader;  // reads row records straight into value_

    T value_{};
};

extern template class clsTField<int>;
extern template class clsTField<short>;
extern template class clsTField<char>;
extern template class clsTField<bool>;
extern template class clsTField<std::uint64_t>;
extern template class clsTField<float>;
extern template class clsTField<double>;
extern template class clsTField<dorvbase::clsCurrency>;
extern template class clsTField<dorvbase::clsDateTime>;
extern template class clsTField<dorvbase::clsString>;

}  // namespace tavrile
