/*
 * Tests the helpers in Global: staffing by room type, distance on the ground plane, stripping of
 * rich text tags, the current campus id and removal of nodes from a list. The campus id and node
 * tests need a live Game, because those helpers work on its settings and its engine. The rest are
 * plain functions checked against tables of values.
 */
#include "foundation/Global.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Ref.h"
#include "engine/store/Settings.h"
#include "support/LogCapture.h"

using Constant::RoomType;
using engine::Vec3;

TEST(GlobalTest, IsNeedWorkerOverAllRoomTypes) {
    const RoomType staffed[] = {RoomType::ShiTang, RoomType::Shop,       RoomType::KuaiDiZhan,
                                RoomType::YiWuShi, RoomType::BanGongShi, RoomType::TuShuGuan};
    // Going through every entry means that a new room type is expected to need no worker until it
    // is added to the staffed list.
    for (const auto& e : Constant::EnumTraits<RoomType>::entries) {
        const bool expected = std::find(std::begin(staffed), std::end(staffed), e.value) != std::end(staffed);
        EXPECT_EQ(Global::IsNeedWorker(e.value), expected) << e.name;
    }
    EXPECT_FALSE(Global::IsNeedWorker(static_cast<RoomType>(15)));
    EXPECT_FALSE(Global::IsNeedWorker(static_cast<RoomType>(-1)));
}

TEST(GlobalTest, DistanceOnYPlaneIgnoresHeightAndRoundsHalfToEven) {
    struct Case {
        Vec3 a, b;
        float expected;
    };
    // 0.125 and 0.375 are exact in binary, so they are true ties at two decimals: 12.5 hundredths
    // go to 12 and 37.5 go to 38. A value such as 0.115 is not exact and would not test the tie.
    const Case cases[] = {
        {{0, 5, 0}, {3, -2, 4}, 5.f},
        {{0, 0, 0}, {0.125f, 7, 0}, 0.12f},   // exact tie, rounds down to even
        {{0, 0, 0}, {0, -3, 0.375f}, 0.38f},  // exact tie, rounds up to even
        {{1, 0, 1}, {1, 9, 1}, 0.f},
        {{0, 0, 0}, {1, 0, 1}, 1.41f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Global::GetDistanceOnYPlane(c.a, c.b), c.expected) << c.expected;
}

TEST(GlobalTest, WithinOnYPlaneAnswersAsTheRoundedDistanceDoesAroundTheLimit) {
    for (const float limit : {0.5f, 1.f, 2.f}) {
        // Around the limit in steps finer than the rounding, along an axis and along a diagonal.
        for (int i = -300; i <= 300; ++i) {
            // The steps cover 0.03 on either side of the limit, three times the rounding unit of
            // 0.01. At limit 1 a distance of 1.004 rounds to 1.00 and is within, while 1.006
            // rounds to 1.01 and is not.
            const float d = limit + static_cast<float>(i) * 0.0001f;
            // 0.6 and 0.8 form a unit vector, so the diagonal offset also has length d on the
            // plane. The heights differ from the start point's and must not matter.
            for (const Vec3 b : {Vec3(d, 3, 0), Vec3(d * 0.6f, -1, d * 0.8f)}) {
                const Vec3 a{0.25f, 0, -0.5f};
                const Vec3 to = a + b;
                EXPECT_EQ(Global::IsWithinOnYPlane(a, to, limit), Global::GetDistanceOnYPlane(a, to) <= limit)
                    << "limit " << limit << " distance " << d;
            }
        }
    }
}

TEST(GlobalTest, ExcludeRichStringRemovesTags) {
    EXPECT_EQ(Global::GetExcludeRichString("<color=#FF0000>红色</color>文字"), "红色文字");
    // A lone "<" that no ">" closes is ordinary text and stays.
    EXPECT_EQ(Global::GetExcludeRichString("<b>校长</b>: 1 < 2"), "校长: 1 < 2");
    EXPECT_EQ(Global::GetExcludeRichString("plain"), "plain");
}

TEST(GlobalTest, CurMapIdDefaultsToFirstCampus) {
    Game game;
    EXPECT_EQ(Global::curMapID(), Constant::MapID::QingBei);
    EXPECT_EQ(Global::CurSceneState(), Constant::ActivitySceneState::Loading);
    EXPECT_EQ(Global::FocusRole(), nullptr);
}

TEST(GlobalTest, CurMapIdReadsStoredSettingOnce) {
    Game game;
    game.Engine().GetSettings().SetInt("CurMapID", 2);
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
    // The first read above fixed the campus for this Game, so a setting written later has no
    // effect. A stored id must be in place before the first call.
    game.Engine().GetSettings().SetInt("CurMapID", 1);
    EXPECT_EQ(Global::curMapID(), Constant::MapID::ChuShi);
}

TEST(GlobalTest, CurMapIdIgnoresStoredValueThatNamesNoCampus) {
    for (int stored : {0, 7}) {
        // A new Game for each value is needed because the id is read only once per Game.
        Game game;
        game.Engine().GetSettings().SetInt("CurMapID", stored);
        EXPECT_EQ(Global::curMapID(), Constant::MapID::QingBei) << stored;
    }
}

class GlobalRemoveTest : public ::testing::Test {
protected:
    Game game;
    std::vector<engine::Node*> nodes;
    void SetUp() override {
        for (const char* name : {"a", "b", "c"}) nodes.push_back(game.Engine().CreateNode(name));
    }
};

TEST_F(GlobalRemoveTest, BadStartLogsAndChangesNothing) {
    LogCapture log;
    const auto before = nodes;
    Global::Remove(nodes, 4, 1);
    Global::Remove(nodes, -1, 1);
    EXPECT_EQ(log.Count("要删除的list出现错误"), 2);
    // Removal is carried out at the end of a frame, so a frame has to pass before the nodes can be
    // said to have survived.
    game.Engine().Step(0.02f);
    EXPECT_EQ(nodes, before);
    for (auto* n : nodes) EXPECT_FALSE(n->IsDestroyed());
}

TEST_F(GlobalRemoveTest, DestroysRangeAtEndOfFrame) {
    // A Ref turns false once its node is destroyed, which the bare pointers in the list cannot
    // show. They are taken first because Remove shortens the list at once and destroys the nodes
    // later.
    engine::Ref<engine::Node> a(nodes[0]), b(nodes[1]), c(nodes[2]);
    Global::Remove(nodes, 1, 5);  // a count past the end stops at the end
    EXPECT_EQ(nodes, std::vector<engine::Node*>{a.Get()});
    EXPECT_TRUE(b);  // still there until the frame ends
    game.Engine().Step(0.02f);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
}

TEST(GlobalTest, CenterPosOfUiRect) {
    const UIRect rect{{10, 20}, {0.5f, 0}, 200, 100};
    const auto centre = Global::GetCenterPos(rect);
    EXPECT_FLOAT_EQ(centre.x, 10.f);
    EXPECT_FLOAT_EQ(centre.y, 20.5f);
}
