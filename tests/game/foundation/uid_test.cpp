/*
 * Checks the packed 32-bit uid that identifies a place on the campus. One test builds a building
 * uid from a kind and an index, extends it to a room, an item and a point, then takes the point
 * uid apart again into indices and ancestor uids. The others feed in uids that stop at a higher
 * level, where the missing index has to read as minus one and the deeper kind tests have to say
 * no. The calls are static and the tests share no state.
 */
#include <gtest/gtest.h>

#include "foundation/Global.h"

using Constant::BuildingID;

TEST(UidTest, PacksAndUnpacksWorkedExamples) {
    struct Case {
        BuildingID id;
        int bIdx, rIdx, iIdx, pIdx;
        uint32_t building, room, item, point;
    };
    // In hex digits from the top: two for the kind, one for the building index, two for the room,
    // two for the item, one for the point, with 1 added to each index. So 0x043010B6 is kind 04,
    // then 3, 01, 0B and 6: building 2, room 0, item 10, point 5.
    const Case cases[] = {
        {BuildingID::Dormitory, 0, 1, 3, 0, 0x02100000, 0x02102000, 0x02102040, 0x02102041},
        {BuildingID::Teaching, 2, 0, 10, 5, 0x04300000, 0x04301000, 0x043010B0, 0x043010B6},
        // Gate has id 0: the +1 of the index still keeps every uid non-zero.
        {BuildingID::Gate, 0, 0, 0, 0, 0x00100000, 0x00101000, 0x00101010, 0x00101011},
        // The largest indices the layout holds.
        {BuildingID::Office3, 14, 254, 254, 14, 0x0CF00000, 0x0CFFF000, 0x0CFFFFF0, 0x0CFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point));
        const uint32_t b = Global::GetBuildingUid(c.id, c.bIdx);
        const uint32_t r = Global::GetRoomUid(b, c.rIdx);
        const uint32_t i = Global::GetItemUid(r, c.iIdx);
        const uint32_t p = Global::GetPointUid(i, c.pIdx);
        EXPECT_EQ(b, c.building);
        EXPECT_EQ(r, c.room);
        EXPECT_EQ(Global::GetRoomUid(c.id, c.bIdx, c.rIdx), c.room);
        EXPECT_EQ(i, c.item);
        EXPECT_EQ(p, c.point);

        EXPECT_EQ(Global::GetBuildingID(p), c.id);
        EXPECT_EQ(Global::GetBuildingIdx(p), static_cast<uint32_t>(c.bIdx));
        EXPECT_EQ(Global::GetRoomIdx(p), static_cast<uint32_t>(c.rIdx));
        EXPECT_EQ(Global::GetItemIdx(p), static_cast<uint32_t>(c.iIdx));
        EXPECT_EQ(Global::GetPointIdx(p), static_cast<uint32_t>(c.pIdx));

        // Ancestors of the point uid.
        EXPECT_EQ(Global::GetItemUid(p), c.item);
        EXPECT_EQ(Global::GetRoomUid(p), c.room);
        EXPECT_EQ(Global::GetBuildingUid(p), c.building);
        // A building uid has no room digits to keep, so its room ancestor is itself and not zero.
        EXPECT_EQ(Global::GetRoomUid(b), b);

        BuildingID id{};
        int bIdx = 0, rIdx = 0, iIdx = 0, pIdx = 0;
        EXPECT_TRUE(Global::GetIDs(p, id, bIdx, rIdx, iIdx, pIdx));
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(bIdx, c.bIdx);
        EXPECT_EQ(rIdx, c.rIdx);
        EXPECT_EQ(iIdx, c.iIdx);
        EXPECT_EQ(pIdx, c.pIdx);
    }
}

TEST(UidTest, AbsentLevelsUnpackToMinusOne) {
    // An absent level holds digit 0, and taking the 1 off again wraps the unsigned result to
    // 0xFFFFFFFF. Callers must compare with that value, not test for less than zero.
    EXPECT_EQ(Global::GetItemIdx(0x02102000), 0xFFFFFFFFu);
    EXPECT_EQ(Global::GetPointIdx(0x02102040), 0xFFFFFFFFu);
    EXPECT_EQ(Global::GetRoomIdx(0x02100000), 0xFFFFFFFFu);

    BuildingID id{};
    int bIdx = 0, rIdx = 0, iIdx = 0, pIdx = 0;
    Global::GetIDs(0x02102000, id, bIdx, rIdx, iIdx, pIdx);
    // Through the int outputs the same wrapped value arrives as -1, and the room level that is
    // present still reads 1.
    EXPECT_EQ(rIdx, 1);
    EXPECT_EQ(iIdx, -1);
    EXPECT_EQ(pIdx, -1);
}

TEST(UidTest, KindTests) {
    struct Case {
        uint32_t uid;
        bool room, item, point;
    };
    // The kinds nest: a point uid also counts as an item and a room, so code that tells them apart
    // must ask for the deepest kind first. A bare building uid and 0 are none of the three.
    const Case cases[] = {
        {0x02100000, false, false, false}, {0x02102000, true, false, false}, {0x02102040, true, true, false},
        {0x02102041, true, true, true},    {0, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Global::IsRoom(c.uid), c.room) << std::hex << c.uid;
        EXPECT_EQ(Global::IsItem(c.uid), c.item) << std::hex << c.uid;
        EXPECT_EQ(Global::IsPoint(c.uid), c.point) << std::hex << c.uid;
    }
}
