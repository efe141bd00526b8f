// clsTFormulaField.h
// The formula cell of a "=" column: a text cell that keeps its column's formula and the row
// it belongs to. Its value is the formula's result, computed by the archive's current user
// each time it is read, with the cell's own row published under the table name (T.Price*T.Qty)
// in a variable level the cell opens and closes; the formula columns it names are published
// with their values for the row, and a formula that reaches its own cell reads "" there; ""
// on an error or when the row belongs to no row set. For a row in no slot of its row set (a where
// clause's constant) the row bound to the parser's innermost bound scope is published: the row
// under test. The formula is recorded by the first evaluation of a cell of the row set and
// replayed by the later ones (clsRowLoopFormula's way): the cells of a column share one
// recording (clsRowSet::FormulaRecording), so that a row keeps only its value; and the cell
// remembers its row's slot, so a row loop or a sort over the column pays neither a new scan of
// the text nor a search of the slots per value. While the
// parser holds values (clsParser::BeginHold), the cell of a row in its slot computes once and
// gives that value again at the later reads. Its value record carries the formula text (a text
// record), never a value, and the setters that go through SetValue change nothing. Clone gives a
// plain text cell holding the text that SetValueFromText stored. Made by the cell factory
// (clsRowData::AddField with the letter "="), the only instance being clsString's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "dorvbase/text/clsString.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/formula/clsCompiledFormula.h"

namespace tavrile {

class clsParser;
class clsRow;
class clsRowSet;
class clsUser;

template <class T>
class clsTFormulaField : public clsTField<T> {
public:
    // A cell of row (not owned) holding a copy of formula.
    clsTFormulaField(clsRow* row, const dorvbase::clsString& formula)
        : row_(row), formula_(formula) {}
    ~clsTFormulaField() override;
    clsTFormulaField(const clsTFormulaField&) = delete;
    clsTFormulaField& operator=(const clsTFormulaField&) = delete;

    // The formula text as a text record, scrambled with a code.
    using clsTField<T>::LoadFrom;
    void LoadFrom(std::uint64_t code, std::FILE* file) override;
    void SaveTo(std::uint64_t code, std::FILE* file) const override;

    // The formula's value, computed now; it stays valid until the cell is read again.
    const T& GetValue() const override;
    // GetValue without recording the formula for the next reads: for a cell read once before
    // it goes, which would hold the recording to no use.
    const T& GetValueOnce() const;
    void SetValue(const T&) override {}
    // The same value, computed now, in its own kind into out: a number when the formula gives
    // a number, an unsigned integer, a text (a date as clsOperando::SetDate marks it); the
    // empty text where GetValue gives "". GetValue's text is its text form.
    void GetFormulaValue(clsOperando& out) const;
    // The typed getters read that value whole, as a cell of its kind gives it
    // (WithFormulaValueCell): a number as a double cell (never through its text, which keeps 10
    // decimals), an integer past the double as an unsigned cell, money as a money cell, a text
    // as a text cell; a date's own getter the date itself, day and milliseconds.
    int GetInt(int idx) const override;
    char GetChar(int idx) const override;
    bool GetBool(int idx) const override;
    std::uint64_t GetU64(int idx) const override;
    double GetDouble(int idx) const override;
    dorvbase::clsCurrency GetCurrency(int idx) const override;
    dorvbase::clsDateTime GetDateTime(int idx) const override;
    std::int64_t GetI64(int idx) const override;

    // The parser's error code of the last computation (errori.h): 0 when it gave a value, -1
    // when none could run (no user, an exception).
    int GetError() const { return error_; }

    clsRow* GetRow() const { return row_; }
    const dorvbase::clsString& GetFormula() const { return formula_; }
    // The column's formula changed: the cell computes the new one from its next read on.
    void SetFormula(const dorvbase::clsString& formula);
    // The cell's row is in no slot (a where clause's constant): GetValue publishes the bound
    // row at once instead of searching the slots first.
    void SetOutsideSlots() { slot_ = kOutsideSlots; }

private:
    static constexpr int kOutsideSlots = -2;

    // GetValue, the formula recorded by a first evaluation with record.
    const T& Shown(bool record) const;
    // A typed getter: get(cell) of the cell WithFormulaValueCell makes of the value.
    template <class Get>
    auto ReadValue(Get get) const;
    // The formula's value for the cell's row (or the bound row) into shown_, and into value
    // when given; "" on an error. computing_ is set meanwhile. The held value, or the value
    // computed now and held when the parser holds values.
    void Evaluate(clsOperando* value, bool record) const;
    // The same by user for the row of set; the parser's error code (shown_ and value
    // undefined on an error).
    int ComputeShown(clsUser& user, clsRowSet& set, clsOperando* value, bool record) const;
    // The formula's value for row of set, published under its table name with the formula
    // columns the formula names, through compiled_ unless another reader uses it now; the
    // parser's error code.
    int Compute(clsUser& user, clsRowSet& set, int row, clsOperando* value, bool record) const;

    clsRow* row_;                          // the row that made the cell
    dorvbase::clsString formula_;          // the column's formula
    mutable T shown_{};                    // the value last computed
    mutable int slot_ = -1;                // the slot the row was last found in, or kOutsideSlots
    mutable std::uint32_t heldAt_ = 0;     // the held value's place in heldBy_
    mutable clsParser* heldBy_ = nullptr;  // the parser whose hold keeps the value, else null
    mutable std::shared_ptr<clsCompiledFormula> compiled_;  // the recording of the row set's
                                                            // cells, asked for at the first read
    mutable int error_ = 0;                // GetError
    mutable bool computing_ = false;       // the value is being computed: a read of the cell
                                           // from inside its own formula gives the empty value
};

extern template class clsTFormulaField<dorvbase::clsString>;

}  // namespace tavrile
