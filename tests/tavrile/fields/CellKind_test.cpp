// CellKind_test.cpp
// Every cell class answers the kind its field type letter names, whichever way it is made, and
// what the kind drives (the text cell test, the element type, the plain copies) follows it.
#include "tavrile/fields/CellKind.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/helpers/Cells.h"

namespace {

using dorvbase::clsString;
using tavrile::clsField;
using tavrile::clsTField;

struct Made {
    std::string how;
    std::unique_ptr<clsField> cell;
    char letter;  // the field type letter of its class: '=' for the formula cell
};

using Text = clsTField<clsString>;
using Formula = tavrile::clsTFormulaField<clsString>;

// One cell of every class, each made in every way the code makes one, with its letter; copies
// and assignments keep the letter of the class they make.
std::vector<Made> EveryCell(tavrile::clsRowData& row, char* bytes) {
    std::vector<Made> made;
    for (const char* letters : {cells::kScalarLetters, cells::kArrayLetters})
        for (const char* l = letters; *l; ++l)
            made.push_back({std::string(1, *l), cells::New(*l), *l});
    const clsField& anInt = *made[6].cell;
    const clsField& anIntArray = *made[16].cell;
    made.push_back({"formula", std::make_unique<Formula>(&row, "1"), '='});
    const auto& formula = static_cast<const Formula&>(*made.back().cell);
    made.push_back({"text in a borrowed buffer", std::make_unique<Text>(bytes, 14), 'T'});
    made.push_back({"text from a flag", std::make_unique<Text>(true), 'T'});
    made.push_back({"clone of a formula", std::unique_ptr<clsField>(formula.Clone()), 'T'});
    made.push_back({"clone of an int", std::unique_ptr<clsField>(anInt.Clone()), 'L'});
    made.push_back({"clone of an int array", std::unique_ptr<clsField>(anIntArray.Clone()), 'l'});
    made.push_back({"copy of an int",
                    std::make_unique<clsTField<int>>(static_cast<const clsTField<int>&>(anInt)),
                    'L'});
    made.push_back({"copy of a formula", std::make_unique<Formula>(formula), '='});
    auto assigned = std::make_unique<Text>();
    *assigned = formula;
    made.push_back({"text assigned a formula", std::move(assigned), 'T'});
    return made;
}

TEST(CellKind, EveryCellClassAnswersItsLetter) {
    tavrile::clsRowData row(nullptr, false);
    char bytes[16];
    for (const Made& m : EveryCell(row, bytes)) {
        SCOPED_TRACE(m.how);
        const tavrile::CellKind kind = m.cell->Kind();
        EXPECT_EQ(static_cast<char>(kind), m.letter);
        // What the letter says of the class: lower case an array, the formula a text.
        const bool array = std::islower(static_cast<unsigned char>(m.letter)) != 0;
        const char element =
            m.letter == '=' ? 'T'
                            : static_cast<char>(std::toupper(static_cast<unsigned char>(m.letter)));
        EXPECT_EQ(tavrile::IsArrayKind(kind), array);
        EXPECT_EQ(tavrile::ElementLetterOf(kind), element);
        EXPECT_EQ(tavrile::AsTField<clsString>(m.cell.get()) != nullptr, !array && element == 'T');
        EXPECT_EQ(tavrile::AsTField<int>(m.cell.get()) != nullptr, m.letter == 'L');
        // A plain cell's kind names the element type of its letter; no other kind names one.
        const char plain = tavrile::WithPlainType(kind, '?', [](auto type) {
            return tavrile::kElementLetter<typename decltype(type)::type>;
        });
        EXPECT_EQ(plain, std::isupper(static_cast<unsigned char>(m.letter)) ? m.letter : '?');
    }
    EXPECT_EQ(tavrile::WithPlainType(tavrile::CellKind::kOther, 0, [](auto) { return 1; }), 0);
}

TEST(CellKind, PlainValuesCopyOnlyBetweenPlainCellsOfOneLetter) {
    tavrile::clsRowData row(nullptr, false);
    char bytes[16];
    std::vector<Made> from = EveryCell(row, bytes);
    char otherBytes[16];
    std::vector<Made> to = EveryCell(row, otherBytes);
    for (Made& m : from)
        if (m.letter != '=') m.cell->SetValues("1", ";");
    for (const Made& f : from)
        for (const Made& t : to) {
            SCOPED_TRACE(f.how + " into " + t.how);
            const clsString before = t.cell->GetValues(";");
            const bool plain = std::isupper(static_cast<unsigned char>(f.letter)) != 0;
            const bool copied = tavrile::CopyPlainValue(*f.cell, *t.cell);
            EXPECT_EQ(copied, plain && f.letter == t.letter);
            EXPECT_EQ(t.cell->GetValues(";"), copied ? f.cell->GetValues(";") : before);
        }
}

}  // namespace
