/*
 * Checks the lookups between table numbers, enum constants and their names, and the price formula
 * in Config. Numbers and names that belong to no constant are tried next to valid ones.
 */
#include "foundation/Constant.h"

#include <gtest/gtest.h>

using namespace Constant;

TEST(ConfigEnumTables, ValidateAndNameTableIds) {
    EXPECT_TRUE(IsValid<ItemID>(1065));
    EXPECT_TRUE(IsValid<ItemID>(2031));
    EXPECT_FALSE(IsValid<ItemID>(1066));
    EXPECT_FALSE(IsValid<ItemID>(2000));
    EXPECT_FALSE(IsValid<RoomID>(0));  // room ids start at 1
    EXPECT_TRUE(IsValid<StudentPropertyName>(-1));
    // This pins the size of the item enum, so adding or removing an item means changing the count
    // here.
    EXPECT_EQ(EnumTraits<ItemID>::entries.size(), 97u);

    EXPECT_EQ(Name(BuildingID::TuShuGuan), "TuShuGuan");
    EXPECT_EQ(Name(ItemID::JiangTai_MianDianJiangTai), "JiangTai_MianDianJiangTai");
    // For a value outside the enum Name gives an empty string, while NameOrNumber falls back to
    // the digits.
    EXPECT_EQ(Name(static_cast<RoleID>(99)), "");
    EXPECT_EQ(NameOrNumber(static_cast<RoleID>(99)), "99");
    EXPECT_EQ(FromInt<RoomType>(14), RoomType::TuShuGuan);
    EXPECT_EQ(FromInt<RoomType>(15), std::nullopt);
    EXPECT_EQ(FromName<RoleID>("DengJiYuan"), RoleID::DengJiYuan);
    EXPECT_EQ(FromName<RoleID>("Nobody"), std::nullopt);
}

TEST(ConfigTest, GetSuShePrice) {
    struct Case {
        float price;
        int idx, buildIdx;
        float expected;
    };
    // The expected values follow price * 2.5^(idx - 1) * 5^buildIdx. For the last row that is 80 *
    // 6.25 = 500, times 25 = 12500.
    const Case cases[] = {
        {100, 1, 0, 100},   // the first further room costs the base price
        {100, 2, 1, 1250},  // 2.5 * 100 * 5
        {100, 0, 0, 40},    // 2.5^-1
        {80, 3, 2, 12500},  // 6.25 * 80 * 25
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Config::GetSuShePrice(c.price, c.idx, c.buildIdx), c.expected)
            << c.price << " " << c.idx << " " << c.buildIdx;
}
