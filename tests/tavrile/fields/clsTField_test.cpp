#include "tavrile/fields/clsTField.h"

#include <gtest/gtest.h>

TEST(clsTField, Smoke) {
    tavrile::clsTField<int> cell;
    cell.SetValueFromInt(65, 0);
    EXPECT_EQ(cell.GetChar(0), '6');
}
