// Tests of the data row: the cell factory's letters, cells made from a definition with its
// formulas, typed writes, copying between rows, the structural operations, their permutations
// and their refusal on a held row, whole-row values, hashes, trimming, widths and columns
// filled from formulas.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/DebugCheckTest.h"
#include "tavrile/fields/clsFieldCollection.h"
#include "tavrile/fields/clsRowData.h"
#include "tavrile/fields/clsTField.h"
#include "tavrile/fields/clsTFormulaField.h"
#include "tavrile/helpers/Columns.h"
#include "tavrile/helpers/Records.h"
#include "tavrile/helpers/Tables.h"
#include "tavrile/helpers/Views.h"

using dorvbase::clsString;
using tavrile::clsField;
using tavrile::clsRowData;
using tavrile::clsTableInfo;
using tavrile::clsTField;
using tavrile::clsTFormulaField;

namespace {

// A row without row set with one text cell per value.
std::unique_ptr<clsRowData> TextRow(const std::vector<const char*>& values) {
    auto row = std::make_unique<clsRowData>(nullptr, false);
    for (const char* value : values) row->AddField('T', "")->SetValueFromText(value, 0);
    return row;
}

// The texts of the row's cells joined by blanks.
std::string Texts(const tavrile::clsRow& row) {
    std::string texts;
    for (int i = 0; i < row.GetFieldsCount(); ++i) {
        if (i > 0) texts += ' ';
        texts += std::string(row.GetTextFieldByColumn(i, 0));
    }
    return texts;
}

// The dynamic type of a cell (typeid of a call's result draws a warning from clang).
const std::type_info& TypeOf(const clsField* cell) {
    return typeid(*cell);
}

}  // namespace

TEST(clsRowData, FactoryMakesTheCellOfEachLetter) {
    struct Case {
        char letter;
        const std::type_info& type;
    };
    using dorvbase::clsCurrency;
    using dorvbase::clsDateTime;
    using tavrile::clsFieldCollection;
    const Case cases[] = {
        {'B', typeid(clsTField<bool>)},
        {'C', typeid(clsTField<clsCurrency>)},
        {'D', typeid(clsTField<clsDateTime>)},
        {'F', typeid(clsTField<double>)},
        {'H', typeid(clsTField<char>)},
        {'I', typeid(clsTField<short>)},
        {'L', typeid(clsTField<int>)},
        {'S', typeid(clsTField<float>)},
        {'T', typeid(clsTField<clsString>)},
        {'U', typeid(clsTField<std::uint64_t>)},
        {'b', typeid(clsFieldCollection<bool>)},
        {'c', typeid(clsFieldCollection<clsCurrency>)},
        {'d', typeid(clsFieldCollection<clsDateTime>)},
        {'f', typeid(clsFieldCollection<double>)},
        {'h', typeid(clsFieldCollection<char>)},
        {'i', typeid(clsFieldCollection<short>)},
        {'l', typeid(clsFieldCollection<int>)},
        {'s', typeid(clsFieldCollection<float>)},
        {'t', typeid(clsFieldCollection<clsString>)},
        {'u', typeid(clsFieldCollection<std::uint64_t>)},
        {'Z', typeid(clsTField<clsString>)},  // any other letter: a text cell
        {'a', typeid(clsTField<clsString>)},
        {'!', typeid(clsTField<clsString>)},
        {'\0', typeid(clsTField<clsString>)},
        {'=', typeid(clsTFormulaField<clsString>)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("letter ") + c.letter);
        clsRowData row(nullptr, false);
        row.ResetModified();
        clsField* cell = row.AddField(c.letter, "A+1");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(typeid(*cell), c.type);
        EXPECT_EQ(row.GetFieldByColumn(0), cell);
        EXPECT_TRUE(row.GetModified());
        const bool array = c.letter != 0 && std::strchr("bcdfhilstu", c.letter);
        EXPECT_EQ(cell->GetCount(), array ? 0 : 1);  // an array starts empty
    }
    clsRowData row(nullptr, false);
    const auto* formula = dynamic_cast<clsTFormulaField<clsString>*>(row.AddField('=', "A+1"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(std::string(formula->GetFormula()), "A+1");
    EXPECT_EQ(formula->GetRow(), &row);
    const clsField* money = row.AddField('C', "");
    EXPECT_EQ(money->GetCurrency(0).GetDecimals(), 2);
    EXPECT_EQ(money->GetCurrency(0).GetValue(), 0);
}

TEST(clsRowData, CreateFieldsFollowsTheDefinition) {
    clsTableInfo info(nullptr, "T", "Id,Name,Day,Total,Other", "LTD==", "", "", clsString(), false,
                      nullptr, 0, -1, 0, false, "", clsString(), false, "", "", "", "total=Id*2");
    clsRowData row(nullptr, false);
    row.AddField('L', "");
    row.ResetModified();
    EXPECT_EQ(row.CreateFields(info), 5);
    EXPECT_TRUE(row.GetModified());
    EXPECT_EQ(TypeOf(row.GetFieldByColumn(0)), typeid(clsTField<int>));
    EXPECT_EQ(TypeOf(row.GetFieldByColumn(1)), typeid(clsTField<clsString>));
    EXPECT_EQ(TypeOf(row.GetFieldByColumn(2)), typeid(clsTField<dorvbase::clsDateTime>));
    const auto* total = dynamic_cast<clsTFormulaField<clsString>*>(row.GetFieldByColumn(3));
    const auto* other = dynamic_cast<clsTFormulaField<clsString>*>(row.GetFieldByColumn(4));
    ASSERT_NE(total, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(std::string(total->GetFormula()), "Id*2");  // the entry under the column's name
    EXPECT_TRUE(other->GetFormula().IsEmpty());           // no entry: the empty text

    row.ResetModified();
    EXPECT_EQ(row.CreateFields(clsTableInfo()), 0);  // the old cells go, also for no columns
    EXPECT_EQ(row.GetFieldsCount(), 0);
    EXPECT_TRUE(row.GetModified());
}

TEST(clsRowData, TypedWritesConvertAndMarkTheRow) {
    tables::Table table("I(L),T(T),F(F),B(B),U(U),C(C),D(D),H(H),A(l)");
    clsRowData row(&table.rowSet, true);
    ASSERT_EQ(row.GetFieldsCount(), 9);
    row.ResetModified();
    row.SetIntFieldByColumn(9, 1, 0);  // no cell: nothing, not even the flag
    EXPECT_FALSE(row.GetModified());

    row.SetTextFieldByColumn(0, "42", 0);
    EXPECT_TRUE(row.GetModified());
    row.SetIntFieldByColumn(1, 7, 0);
    row.SetDoubleFieldByColumn(2, 2.5, 0);
    row.SetBoolFieldByColumn(3, true, 0);
    row.SetU64FieldByColumn(4, 18446744073709551615u, 0);
    row.SetCurrFieldByColumn(5, dorvbase::clsCurrency(1.239, 3), 0);
    dorvbase::clsDateTime day;
    day.SetFromDays(739000);
    row.SetDateFieldByColumn(6, day, 0);
    row.SetCharFieldByColumn(7, 'x', 0);
    row.SetIntFieldByColumn(8, 9, 2);  // elements 0 to 2
    EXPECT_EQ(row.GetIntFieldByColumn(0, 0), 42);
    EXPECT_EQ(std::string(row.GetTextFieldByColumn(1, 0)), "7");
    EXPECT_EQ(row.GetDoubleFieldByColumn(2, 0), 2.5);
    EXPECT_TRUE(row.GetBoolFieldByColumn(3, 0));
    EXPECT_EQ(row.GetU64FieldByColumn(4, 0), 18446744073709551615u);
    EXPECT_EQ(std::string(row.GetTextFieldByColumn(5, 0)), "1.24");  // a money cell keeps 2
    EXPECT_TRUE(row.GetDateFieldByColumn(6, 0) == day);
    EXPECT_EQ(row.GetCharFieldByColumn(7, 0), 'x');
    EXPECT_EQ(row.GetFieldArrayCount(8), 3);
    EXPECT_EQ(row.GetIntFieldByColumn(8, 2), 9);
}

TEST(clsRowData, CopyFromCopiesIntoTheColumnsFromAnOffset) {
    const auto source = TextRow({"s0", "s1", "s2", "s3"});
    const auto target = TextRow({"t0", "t1", "t2", "t3"});
    target->ResetModified();
    EXPECT_TRUE(target->CopyFrom(source.get(), 2, false));
    EXPECT_EQ(Texts(*target), "t0 t1 s0 s1");
    EXPECT_TRUE(target->GetModified());
    EXPECT_NE(target->GetFieldByColumn(2), source->GetFieldByColumn(0));  // a clone
    EXPECT_TRUE(target->CopyFrom(source.get(), -3, false));               // s3 lands on 0
    EXPECT_EQ(Texts(*target), "s3 t1 s0 s1");
    EXPECT_FALSE(target->CopyFrom(nullptr, 0, false));

    // The target column keeps its cell's class, which takes the value as its own; a source
    // without a cell there gives the empty text.
    auto mixed = std::make_unique<clsRowData>(nullptr, false);
    mixed->AddField('L', "")->SetValueFromInt(5, 0);
    mixed->AddField(nullptr);
    const clsField* first = target->GetFieldByColumn(0);
    EXPECT_TRUE(target->CopyFrom(mixed.get(), 0, true));
    EXPECT_EQ(target->GetFieldByColumn(0), first);
    EXPECT_EQ(typeid(*first), typeid(clsTField<clsString>));
    EXPECT_EQ(Texts(*target), "5  s0 s1");
    EXPECT_EQ(target->GetIdObj(), mixed->GetIdObj());

    // A deleted source copies no value but the deleted state.
    source->SetDeleted();
    const auto other = TextRow({"o0"});
    EXPECT_TRUE(other->CopyFrom(source.get(), 0, false));
    EXPECT_EQ(Texts(*other), "o0");
    EXPECT_TRUE(other->GetDeleted());
}

TEST(clsRowData, StructuralOperationsPermuteTheCells) {
    struct Case {
        const char* name;
        bool (*operation)(clsRowData&);
        bool result;
        const char* cells;
    };
    const Case cases[] = {
        {"move 0 to 2", [](clsRowData& r) { return r.MoveField(0, 2); }, true, "B C A D"},
        {"move 3 to 1", [](clsRowData& r) { return r.MoveField(3, 1); }, true, "A D B C"},
        {"move in place", [](clsRowData& r) { return r.MoveField(1, 1); }, false, "A B C D"},
        {"move beyond", [](clsRowData& r) { return r.MoveField(0, 4); }, false, "A B C D"},
        {"exchange 0 and 3", [](clsRowData& r) { return r.ExchangeFields(0, 3); }, true, "D B C A"},
        {"exchange in place", [](clsRowData& r) { return r.ExchangeFields(1, 1); }, true,
         "A B C D"},
        {"exchange beyond", [](clsRowData& r) { return r.ExchangeFields(-1, 0); }, false,
         "A B C D"},
        {"remove 1", [](clsRowData& r) { return r.RemoveField(1); }, true, "A C D"},
        {"remove beyond", [](clsRowData& r) { return r.RemoveField(4); }, false, "A B C D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = TextRow({"A", "B", "C", "D"});
        row->ResetModified();
        EXPECT_EQ(c.operation(*row), c.result);
        EXPECT_EQ(Texts(*row), c.cells);
        EXPECT_TRUE(row->GetModified());  // also when it fails
    }
    const auto row = TextRow({"A", "B"});
    row->Clear();
    EXPECT_EQ(row->GetFieldsCount(), 0);
}

// The sort, the join and the row variables read a held row's cells by its row set's letters:
// the row's own column operations refuse there, the row unchanged (a proxy passes them on to
// its target, which refuses too); the row set's column changes still reshape it.
TEST(clsRowData, HeldRowRefusesItsOwnColumnOperations) {
    tables::Table table("Id(L),Name(T),Tags(t)");
    tavrile::clsRowSet& set = table.rowSet;
    tavrile::clsRow* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = set.NewLocalDataRow();
        rows[i]->SetIntFieldByColumn(0, 10 - i, 0);
        rows[i]->SetTextFieldByColumn(1, clsString("n") + std::to_string(i).c_str(), 0);
    }
    tables::View view(set, {}, "Id(L),Name(T),Tags(t)");
    ASSERT_EQ(view.AddReference(rows[0]), 0);
    const clsTableInfo other("T", "X(T)", "", "", "");
    struct Case {
        const char* name;
        bool (*refused)(tavrile::clsRow&, const clsTableInfo&);
    };
    const Case cases[] = {
        {"exchange",
         [](tavrile::clsRow& r, const clsTableInfo&) { return !r.ExchangeFields(0, 1); }},
        {"move", [](tavrile::clsRow& r, const clsTableInfo&) { return !r.MoveField(0, 2); }},
        {"remove", [](tavrile::clsRow& r, const clsTableInfo&) { return !r.RemoveField(0); }},
        {"add a cell",
         [](tavrile::clsRow& r, const clsTableInfo&) {
             auto cell = std::make_unique<clsTField<int>>();
             return r.AddField(cell.get()) == -1;  // the cell stays ours
         }},
        {"create the cells",
         [](tavrile::clsRow& r, const clsTableInfo& info) { return r.CreateFields(info) == -1; }},
        {"add a column's cell",
         [](tavrile::clsRow& r, const clsTableInfo&) {
             return r.AddUpdateField(nullptr, nullptr, "X", 'T', "", true, true, 3) == -1;
         }},
    };
    for (const Case& c : cases) {
        for (tavrile::clsRow* row : {rows[0], view.Row(0)}) {
            SCOPED_TRACE(std::string(c.name) + (row->IsProxy() ? " through a proxy" : ""));
            tavrile::clsRow& data = *rows[0];
            data.ResetModified();
            const clsField* cells[] = {data.GetFieldByColumn(0), data.GetFieldByColumn(1),
                                       data.GetFieldByColumn(2)};
            EXPECT_TRUE(c.refused(*row, other));
            EXPECT_EQ(data.GetFieldsCount(), 3);
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(data.GetFieldByColumn(column), cells[column]);
            EXPECT_FALSE(data.GetModified());
        }
    }
    auto& held = static_cast<clsRowData&>(*rows[2]);
    EXPECT_EQ(held.AddField('T', ""), nullptr);
    // The sort reads the int column as ints: 8 9 10.
    ASSERT_TRUE(set.Sort("Id"));
    EXPECT_EQ(tables::ColumnTexts(set, 0), "8,9,10");

    // The row set's own column changes reshape its rows.
    EXPECT_EQ(set.ExchangeFields(0, 1), 1);
    EXPECT_EQ(TypeOf(held.GetFieldByColumn(1)), typeid(clsTField<int>));
    EXPECT_EQ(set.MoveField(2, 0), 1);
    EXPECT_TRUE(set.RemoveField("Tags"));
    EXPECT_EQ(set.AddField("Extra", 'L', "", false), 2);
    EXPECT_EQ(Texts(held), "n2 8 0");
    EXPECT_TRUE(held.CellsMatchLetters());
}

TEST(clsRowData, WholeRowValuesHashesAndTrimming) {
    const auto row = TextRow({"a", "b", "c"});
    row->AddField('L', "")->SetValueFromInt(4, 0);
    row->ResetModified();
    dorvbase::clsCStrings values;
    values.cAdd("x", 1);
    values.Add(nullptr, -1);
    values.cAdd("z", 1);
    dorvbase::clsCInts skip;
    skip.cAdd(2, 1);
    row->SetAllFieldValues(values, skip);
    EXPECT_EQ(Texts(*row), "x  c 0");  // null and missing entries store the empty text
    EXPECT_FALSE(row->GetModified());

    dorvbase::clsCStrings out;
    out.cAdd("before", 1);
    row->GetAllFieldValues(out);
    EXPECT_EQ(std::string(out.GetText("|", 0, 0, -1)), "before|x||c|0");

    const auto words = TextRow({"  ab cd  ", "  x y ", "ab"});
    words->AddField('L', "")->SetValueFromText("7", 0);
    EXPECT_EQ(words->GetHash(0), clsString("ab cd").GetHash());
    EXPECT_NE(words->GetHash(0), 0u);
    EXPECT_EQ(words->GetHash(5), 0u);

    words->ResetModified();
    EXPECT_TRUE(words->TrimAll());
    EXPECT_TRUE(words->GetModified());
    EXPECT_EQ(std::string(words->GetTextFieldByColumn(0, 0)), "  ab cd");
    EXPECT_EQ(std::string(words->GetTextFieldByColumn(1, 0)), "  x y");
    EXPECT_EQ(words->GetIntFieldByColumn(3, 0), 7);
}

TEST(clsRowData, NamesAreNotLookedUpByTheRow) {
    const auto row = TextRow({"a"});
    try {
        row->GetFieldByName("a");
        FAIL() << "no throw";
    } catch (const char* message) {
        EXPECT_STREQ(message, "clsRowData: Error in GetField");
    }
}

TEST(clsRowData, WidthsLiveInTheOwnersDefinition) {
    tables::Table table("A(T),B(T)");
    ASSERT_TRUE(table.rowSet.SetTableInfo(clsTableInfo(
        nullptr, "T", "A,B", "TT", "", "", clsString(), false, std::vector<int>{10, 0}.data(), 0,
        -1, 0, false, "", clsString(), false, "", "", "", "")));
    clsRowData row(&table.rowSet, true);
    EXPECT_EQ(row.GetFieldWidth(0), 10);
    EXPECT_EQ(row.GetFieldWidth(1), 80);
    EXPECT_EQ(row.SetFieldWidth(1, 33), 33);
    EXPECT_EQ(table.rowSet.TableInfo().GetColWidth(1), 33);

    clsRowData lonely(nullptr, false);
    EXPECT_EQ(lonely.GetFieldWidth(0), 80);
    EXPECT_EQ(lonely.SetFieldWidth(0, 33), 0);
}

TEST(clsRowData, AddUpdateFieldFillsAColumnFromAFormula) {
    tables::Table table("A(L)");
    clsRowData row(&table.rowSet, true);
    tavrile::clsArchivio* archive = &table.archive;
    EXPECT_EQ(row.AddUpdateField(archive, &table.rowSet, "B", 'L', "2+3", true, false, 1), 1);
    EXPECT_EQ(row.GetFieldsCount(), 2);
    EXPECT_EQ(row.GetIntFieldByColumn(1, 0), 5);
    // A set flag evaluates nothing and stores the empty text.
    EXPECT_EQ(row.AddUpdateField(archive, &table.rowSet, "C", 'T', "2+3", true, true, 2), 2);
    EXPECT_TRUE(row.GetTextFieldByColumn(2, 0).IsEmpty());
    // An existing column; a failing formula stores the empty text.
    EXPECT_EQ(row.AddUpdateField(archive, nullptr, "", 'T', "4*4", false, false, 0), 0);
    EXPECT_EQ(row.GetIntFieldByColumn(0, 0), 16);
    EXPECT_EQ(row.AddUpdateField(archive, nullptr, "", 'T', "4*", false, false, 1), 1);
    EXPECT_EQ(row.GetIntFieldByColumn(1, 0), 0);
    EXPECT_EQ(row.AddUpdateField(archive, nullptr, "", 'T', "1", false, false, 7), -1);
    EXPECT_EQ(row.AddUpdateField(nullptr, nullptr, "", 'T', "1", false, false, 0), 0);
    EXPECT_EQ(row.GetIntFieldByColumn(0, 0), 0);  // no archive: no user to ask
}

// ---------------------------------------------------------------- rows in the row store

namespace {

// One column of each scalar and array kind.
constexpr const char* kEveryKind = "I(L),T(T),F(F),B(B),U(U),C(C),D(D),H(H),A(l),S(S),K(I),M(t)";

// The same values into both rows' columns of kEveryKind.
void FillEveryKind(tavrile::clsRow& row, int seed) {
    row.SetIntFieldByColumn(0, seed * 7, 0);
    row.SetTextFieldByColumn(1, clsString("text ") + clsString(std::to_string(seed).c_str()), 0);
    row.SetDoubleFieldByColumn(2, seed * 0.25, 0);
    row.SetBoolFieldByColumn(3, seed % 2 == 1, 0);
    row.SetU64FieldByColumn(4, 18446744073709551615u - seed, 0);
    row.SetCurrFieldByColumn(5, dorvbase::clsCurrency(seed * 1.239, 3), 0);
    dorvbase::clsDateTime day;
    day.SetFromDays(739000 + seed);
    row.SetDateFieldByColumn(6, day, 0);
    row.SetCharFieldByColumn(7, static_cast<char>('a' + seed % 26), 0);
    row.SetIntFieldByColumn(8, seed, 2);
    row.SetDoubleFieldByColumn(9, seed * 0.5, 0);
    row.SetIntFieldByColumn(10, seed, 0);
    row.SetTextFieldByColumn(11, "element", 1);
}

// The bytes of row's record under code.
std::string RecordOf(const tavrile::clsRow& row, std::uint64_t code) {
    records::File f = records::NewFile();
    EXPECT_TRUE(row.SaveTo(code, f.get(), true));
    return records::Bytes(f.get());
}

}  // namespace

TEST(clsRowData, RowsInTheStoreMatchRowsOnTheHeap) {
    tables::Table table(kEveryKind);
    for (const std::uint64_t code : {std::uint64_t{0}, std::uint64_t{0x5A17C3E9}}) {
        SCOPED_TRACE(code);
        clsRowData heap(&table.rowSet, true);
        std::unique_ptr<clsRowData> stored(clsRowData::NewInStore(&table.rowSet));
        ASSERT_EQ(stored->GetFieldsCount(), heap.GetFieldsCount());
        EXPECT_TRUE(stored->GetModified());
        EXPECT_EQ(stored->GetIdObj(), heap.GetIdObj() + 1);  // an id drawn as for any row
        for (int column = 0; column < heap.GetFieldsCount(); ++column)
            EXPECT_EQ(TypeOf(stored->GetFieldByColumn(column)),
                      TypeOf(heap.GetFieldByColumn(column)));
        FillEveryKind(heap, 3);
        FillEveryKind(*stored, 3);
        stored->SetIdObj(heap.GetIdObj());
        const std::string record = RecordOf(heap, code);
        EXPECT_EQ(RecordOf(*stored, code), record);

        // Read back into another row of the store: the same record again.
        std::unique_ptr<clsRowData> loaded(clsRowData::NewInStore(&table.rowSet));
        const records::HeldFile f(record);
        ASSERT_TRUE(loaded->LoadFrom(code, f.get(), false));
        EXPECT_EQ(RecordOf(*loaded, code), record);
    }
}

TEST(clsRowData, CellsOfAStoreRowCanBeReplacedRemovedAndAdded) {
    tables::Table table("A(L),B(T),C(F),D(D)");
    const auto texts = [](const tavrile::clsRow& row) { return Texts(row); };
    const auto fresh = [&] {
        std::unique_ptr<clsRowData> row(clsRowData::NewInStore(&table.rowSet));
        row->SetIntFieldByColumn(0, 1, 0);
        row->SetTextFieldByColumn(1, "two", 0);
        row->SetDoubleFieldByColumn(2, 3.5, 0);
        return row;
    };
    struct Case {
        const char* name;
        void (*operation)(clsRowData&);
        const char* cells;
    };
    const Case cases[] = {
        {"remove 0", [](clsRowData& r) { r.RemoveField(0); }, "two 3.5 "},
        {"remove 3", [](clsRowData& r) { r.RemoveField(3); }, "1 two 3.5"},
        {"move 0 to 3", [](clsRowData& r) { r.MoveField(0, 3); }, "two 3.5  1"},
        {"exchange 1 and 2", [](clsRowData& r) { r.ExchangeFields(1, 2); }, "1 3.5 two "},
        {"add a cell", [](clsRowData& r) { r.AddField('T', "")->SetValueFromText("five", 0); },
         "1 two 3.5  five"},
        {"add past the block",
         [](clsRowData& r) {
             for (int i = 0; i < 6; ++i) r.AddField(new clsTField<int>);
             r.SetIntFieldByColumn(9, 9, 0);
         },
         "1 two 3.5  0 0 0 0 0 9"},
        {"clone over a cell",
         [](clsRowData& r) {
             clsRowData source(nullptr, false);
             source.AddField('B', "")->SetValueFromBool(true, 0);   // another class
             source.AddField('F', "")->SetValueFromDouble(7.5, 0);  // the same class
             r.CopyFrom(&source, 1, false);
         },
         "1 1 7.5 "},
        {"clear", [](clsRowData& r) { r.Clear(); }, ""},
        {"create the cells again",
         [](clsRowData& r) { r.CreateFields(clsTableInfo("T", "X(T),Y(L)", "", "", "")); }, " 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = fresh();
        c.operation(*row);
        EXPECT_EQ(texts(*row), c.cells);
    }
}

TEST(clsRowData, StoreRowsKeepTheLayoutTheyWereMadeWith) {
    tables::Table table("A(L),B(T)");
    std::unique_ptr<clsRowData> before(clsRowData::NewInStore(&table.rowSet));
    before->SetIntFieldByColumn(0, 7, 0);
    before->SetTextFieldByColumn(1, "seven", 0);

    // The row set's columns change: rows made now have the new layout, the older row its own,
    // whose record is written by the row set's letters, as the loader reads it.
    table.rowSet.SetTableInfo(clsTableInfo("T", "X(D),A(L),B(T),Y(F)", "", "", ""));
    std::unique_ptr<clsRowData> after(clsRowData::NewInStore(&table.rowSet));
    ASSERT_EQ(after->GetFieldsCount(), 4);
    after->SetTextFieldByColumn(2, "eight", 0);
    EXPECT_EQ(Texts(*after), " 0 eight 0");
    ASSERT_EQ(before->GetFieldsCount(), 2);
    EXPECT_EQ(TypeOf(before->GetFieldByColumn(1)), typeid(clsTField<clsString>));
    EXPECT_EQ(before->GetFieldByColumn(2), nullptr);
    EXPECT_EQ(before->GetFieldByColumn(-1), nullptr);
    std::unique_ptr<clsRowData> read(clsRowData::NewInStore(&table.rowSet));
    const records::HeldFile f(RecordOf(*before, 0x5A17C3E9));
    EXPECT_TRUE(read->LoadFrom(0x5A17C3E9, f.get(), false));
    EXPECT_EQ(Texts(*read), " 0  0");  // 7 and "seven" under X(D) and A(L), B and Y empty

    // A structural operation moves the older row's cells into an array of their own.
    before->AddField('F', "")->SetValueFromDouble(1.5, 0);
    before->ExchangeFields(0, 2);
    EXPECT_EQ(Texts(*before), "1.5 seven 7");
    before->RemoveField(0);
    EXPECT_EQ(Texts(*before), "seven 7");
}

TEST(clsRowData, StoreRowsHoldFormulaCellsOfTheirRow) {
    tables::Table table("Id(L),Name(T)");
    table.rowSet.SetTableInfo(clsTableInfo(nullptr, "T", "Id,Name,Total", "LT=", "", "",
                                           clsString(), false, nullptr, 0, -1, 0, false, "",
                                           clsString(), false, "", "", "", "total=Id*2"));
    std::unique_ptr<clsRowData> row(clsRowData::NewInStore(&table.rowSet));
    ASSERT_EQ(row->GetFieldsCount(), 3);
    const auto* total = dynamic_cast<clsTFormulaField<clsString>*>(row->GetFieldByColumn(2));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(std::string(total->GetFormula()), "Id*2");
}

TEST(clsRowData, TextsOfAStoreRowGrowPastTheirRoomInTheBlockAndBack) {
    tables::Table table("A(L),B(T),C(F),D(D)");
    tables::Table other("X(T),Y(L)");
    clsRowData heap(&table.rowSet, true);
    std::unique_ptr<clsRowData> stored(clsRowData::NewInStore(&table.rowSet));
    std::unique_ptr<clsRowData> copied(clsRowData::NewInStore(&other.rowSet));
    stored->SetIdObj(heap.GetIdObj());
    // The empty text, texts around the room a block gives a text, a long one, a short one.
    const std::string texts[] = {"",
                                 "short",
                                 std::string(21, 'a'),
                                 std::string(22, 'b'),
                                 std::string(23, 'c'),
                                 std::string(300, 'd'),
                                 "again short",
                                 std::string(40, 'e')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        heap.SetTextFieldByColumn(1, text.c_str(), 0);
        stored->SetTextFieldByColumn(1, text.c_str(), 0);
        EXPECT_EQ(std::string(stored->GetTextFieldByColumn(1, 0)), text);
        EXPECT_EQ(RecordOf(*stored, 0x5A17C3E9), RecordOf(heap, 0x5A17C3E9));

        // Read from a record, copied into a row of another row set, cloned.
        std::unique_ptr<clsRowData> loaded(clsRowData::NewInStore(&table.rowSet));
        const records::HeldFile f(RecordOf(heap, 0));
        ASSERT_TRUE(loaded->LoadFrom(0, f.get(), false));
        EXPECT_EQ(RecordOf(*loaded, 0), RecordOf(heap, 0));
        copied->CopyFrom(loaded.get(), -1, false);
        EXPECT_EQ(std::string(copied->GetTextFieldByColumn(0, 0)), text);
        std::unique_ptr<clsField> clone(stored->GetFieldByColumn(1)->Clone());
        stored->SetTextFieldByColumn(1, "changed after the clone", 0);
        EXPECT_EQ(std::string(clone->GetString(0)), text);
    }
}

// An array copied into an empty array cell takes its elements into the row's block (its
// texts' bytes too) while the block is the last one cut, else onto the heap: the copy holds the
// same values, stays apart from the source, grows past them, and goes with its row.
TEST(clsRowData, CopiedArraysTakeTheirElementsInPlace) {
    const char* kArrays = "Id(L),l(l),i(i),h(h),b(b),u(u),f(f),s(s),c(c),d(d),t(t)";
    tables::Table table(kArrays);
    std::unique_ptr<clsRowData> source(clsRowData::NewInStore(&table.rowSet));
    for (int column = 1; column <= 9; ++column)
        for (int e = 0; e < 3; ++e) source->SetIntFieldByColumn(column, 65 + e * 7 + column, e);
    const std::string texts[] = {"", "short", std::string(300, 'x')};
    for (int e = 0; e < 3; ++e) source->SetTextFieldByColumn(10, texts[e].c_str(), e);
    const std::string record = RecordOf(*source, 0);
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last ? "the block last cut" : "another block cut after it");
        std::unique_ptr<clsRowData> copy(clsRowData::NewInStore(&table.rowSet));
        std::unique_ptr<clsRowData> after(last ? nullptr : clsRowData::NewInStore(&table.rowSet));
        ASSERT_TRUE(copy->CopyFrom(source.get(), 0, true));
        EXPECT_EQ(RecordOf(*copy, 0), record);
        EXPECT_TRUE(copy->CellsMatchLetters());
        // Apart from the source, and growing past the copied elements.
        for (int column = 1; column <= 10; ++column) copy->SetTextFieldByColumn(column, "9", 1);
        copy->SetTextFieldByColumn(10, std::string(500, 'y').c_str(), 2);
        copy->SetIntFieldByColumn(1, 42, 6);
        EXPECT_EQ(RecordOf(*source, 0), record);
        EXPECT_EQ(copy->GetIntFieldByColumn(1, 6), 42);
        EXPECT_EQ(copy->GetFieldArrayCount(1), 7);
        EXPECT_EQ(std::string(copy->GetTextFieldByColumn(10, 2)), std::string(500, 'y'));
        EXPECT_EQ(std::string(copy->GetTextFieldByColumn(10, 0)), "");
        // A copy into an array that holds elements replaces it whole.
        ASSERT_TRUE(copy->CopyFrom(source.get(), 0, true));
        EXPECT_EQ(RecordOf(*copy, 0), record);
    }
}

using clsRowDataDeathTest = DebugCheckTest;

// A row whose cells miss its row set's letters (a cell put in by hand) is caught where the row
// gets cells.
TEST_F(clsRowDataDeathTest, CellsOfAnotherLetterAbort) {
    tables::Table table("A(T)");
    EXPECT_DEATH(
        {
            std::unique_ptr<clsRowData> row(clsRowData::NewInStore(&table.rowSet));
            row->RemoveField(0);
            row->AddField(new clsTField<int>);
            const auto source = TextRow({"5"});
            row->CopyFrom(source.get(), 0, false);
        },
        "CellsMatchLetters");
}
