// clsFieldCollection.h
// The array cell: a growable list of values of one element type for one row (the lower-case
// field type letters, clsField.h). idx addresses one element; getters of a missing element
// give the empty result, setters append gap elements (the type's initial value) up to idx.
// Elements convert as the scalar cell of their type does (clsFieldValue<T>). A load into a row's
// block (clsRowStore::Tail) puts the element slots, the elements and their texts' bytes in the
// block while it can grow; later elements go to the heap, and the block's bytes go with the row.
//
// Array record:
//   field     size                   meaning
//   count     1 to 5 bytes           SmartSaveInt(count); never scrambled
//   elements  count value records    element 0 first, each as the scalar cell writes it; each
//                                    fixed-size element scrambled on its own with a code
#pragma once

#include <cstdint>
#include <cstdio>

#include "dorvbase/collections/clsPCollection.h"
#include "tavrile/fields/clsField.h"
#include "tavrile/fields/clsFieldValue.h"

namespace tavrile {

template <class T>
class clsFieldCollection : public clsField {
public:
    // The highest index a setter accepts; a larger one stores nothing.
    static constexpr int kMaxIndex = 1048575;

    clsFieldCollection() = default;  // empty
    ~clsFieldCollection() override;
    // Elements may live in a row's block: Clone is the copy.
    clsFieldCollection(const clsFieldCollection&) = delete;
    clsFieldCollection& operator=(const clsFieldCollection&) = delete;

    // The operations of clsField, in its order.
    // A new cell with copies of every element. Throws the C string "not enough memory" when
    // the copy's pointer array cannot be allocated.
    clsField* Clone() const override;

    // Setters: an idx below 0 or above kMaxIndex stores nothing; an idx at or beyond the count
    // first appends gap elements. When memory runs out, nothing is stored.
    void SetValueFromText(const dorvbase::clsString& text, int idx) override;
    void SetValueFromInt(int value, int idx) override;
    void SetValueFromChar(char value, int idx) override;
    void SetValueFromBool(bool value, int idx) override;
    void SetValueFromU64(std::uint64_t value, int idx) override;
    void SetValueFromDouble(double value, int idx) override;
    void SetValueFromCurrency(const dorvbase::clsCurrency& value, int idx) override;
    void SetValueFromDateTime(const dorvbase::clsDateTime& value, int idx) override;

    // Exchange text: the elements' exchange forms (clsFieldValue::ExchangeForm: the text form,
    // a double or float in digits that read back as itself) joined by the separator, and one
    // separator more after an empty last element; an empty array is the empty text. SetValues
    // cuts the text at each whole separator, the first found from the left (none when it is
    // empty), and sets element i from piece i; a separator at the very end adds no piece, the empty
    // text sets nothing, and elements beyond the last piece stay. So an array whose elements' texts
    // hold no separator comes back as it was, an empty last element and an empty array included.
    void SetValues(const dorvbase::clsString& text, const dorvbase::clsString& separator) override;
    dorvbase::clsString GetValues(const dorvbase::clsString& separator) const override;

    // Getters: element idx's text form read as the type (a double or float element gives its
    // value exactly to the number getters, as a scalar cell does); the empty result for a
    // missing one.
    dorvbase::clsVariant* GetVariant(int idx) const override;
    dorvbase::clsString GetString(int idx) const override;
    int GetInt(int idx) const override;
    char GetChar(int idx) const override;
    bool GetBool(int idx) const override;
    std::uint64_t GetU64(int idx) const override;
    double GetDouble(int idx) const override;
    dorvbase::clsCurrency GetCurrency(int idx) const override;
    dorvbase::clsDateTime GetDateTime(int idx) const override;  // the text form parsed

    // Element by element; a proper prefix comes first. A NaN pair counts as equal.
    int CompareChecked(const clsField* other) const override;
    int CompareTrusted(const clsField* other) const override;

    // Appends the elements of an array record. A record that ends early still gives its count
    // of elements (the missing ones hold gap values), but never more elements than there were
    // bytes left after the count.
    void LoadFrom(std::uint64_t code, std::FILE* file) override;
    // As above; into an empty cell the elements (and their texts' bytes) go into tail's block
    // while it has room for them, the rest to the heap.
    void LoadFrom(std::uint64_t code, std::FILE* file, clsRowStore::Tail& tail);
    // This empty cell takes copies of from's elements: the slots, the elements and their texts'
    // bytes in tail's block while it can grow, the rest on the heap. Throws the C string "not
    // enough memory" when the slots cannot be had, the cell then left empty.
    void CopyElements(const clsFieldCollection& from, clsRowStore::Tail& tail);
    // The legacy memory form: one value into element 0 when it exists (the bytes used), else 0.
    int LoadFrom(std::uint64_t code, const char* data, int length) override;
    void SaveTo(std::uint64_t code, std::FILE* file) const override;

    int GetCount() const override { return elements_.Count(); }

    // The text form of element idx read digit by digit (clsString::GetI64), a '-' negating.
    virtual std::int64_t GetI64(int idx) const;

    // The elements, for reading.
    const dorvbase::clsPCollection<T>& Elements() const { return elements_; }

private:
    // The elements of fixed-size records read a chunk at a time.
    static constexpr int kChunkElements = 256;

    // Element idx after appending gap elements up to it; null when idx is refused or memory
    // runs out.
    T* Reach(int idx);
    // LoadFrom of the elements after the count into a collection with room for room elements
    // in the block (0: none), each text's bytes through tail when it is given.
    void LoadElements(std::uint64_t code, std::FILE* file, std::int64_t count, int room,
                      clsRowStore::Tail* tail);
    // LoadElements for a fixed-size type: read and unscrambled a chunk at a time.
    void LoadFixed(std::uint64_t code, std::FILE* file, std::int64_t count,
                   int room) requires clsFieldValue<T>::kFixedSize;
    // A new element appended: in the block while fewer than room are there, else on the heap.
    // Null when the collection cannot grow.
    T* AppendElement(int room);
    // The last element removed (the load read no record for it).
    void DropLastElement();
    bool InBlock(const T* element) const;
    // Element idx as a cell of R takes it (ValueAs), or empty for a missing element.
    template <class R>
    R ReadElement(int idx, R empty) const;

    dorvbase::clsPCollection<T> elements_{true};  // owns every heap element; no empty slots
    T* blockElements_ = nullptr;  // the elements a load made in a row's block, in order
    int blockCount_ = 0;          // of blockElements_ made; destroyed in place, never deleted
};

extern template class clsFieldCollection<int>;
extern template class clsFieldCollection<short>;
extern template class clsFieldCollection<char>;
extern template class clsFieldCollection<bool>;
extern template class clsFieldCollection<std::uint64_t>;
extern template class clsFieldCollection<float>;
extern template class clsFieldCollection<double>;
extern template class clsFieldCollection<dorvbase::clsCurrency>;
extern template class clsFieldCollection<dorvbase::clsDateTime>;
extern template class clsFieldCollection<dorvbase::clsString>;

}  // namespace tavrile
