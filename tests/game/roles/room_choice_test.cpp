// What idle students ask about room kinds every frame is kept between frames: a build, a level-up, a
// staffing change and the hour must each change the kept answers.
#include <gtest/gtest.h>

#include "game/roles/student_fixture.h"
#include "roles/RoomChoice.h"
#include "roles/WorkManager.h"
#include "state/GameDataManager.h"

namespace student_test {
namespace {

using Constant::RoomType;

class RoomChoiceTest : public StudentTest {};

TEST_F(RoomChoiceTest, KeptRoomAnswersChangeWithABuildALevelUpAHireAndTheHour) {
    using RoomChoice::HasCandidateRoom;
    using RoomChoice::HasUsableRoom;
    auto* class0 = Get<Objects::Room>("Teach0/Class0");
    auto* class1 = Get<Objects::Room>("Teach0/Class1");
    auto desks = [&](int lv) {
        for (auto* room : {class0, class1})
            for (auto* item : room->items)
                if (item->id != Constant::ItemID::JiangTai_CG) item->ChangeModel(lv);
    };
    ASSERT_TRUE(HasUsableRoom(RoomType::JiaoShi));

    // A level: desks taken down and bought again.
    desks(0);
    EXPECT_FALSE(HasUsableRoom(RoomType::JiaoShi)) << "no desk left to start on";
    EXPECT_FALSE(HasCandidateRoom(RoomType::JiaoShi));
    desks(1);
    EXPECT_TRUE(HasUsableRoom(RoomType::JiaoShi));

    // A build: the rooms shut and built again.
    auto& data = Ondo::Data::GameDataManager::instance();
    auto build = [&](Objects::Room* room, int built) {
        auto* saved = data.GetRoomData(room->Uid);
        ASSERT_NE(saved, nullptr);
        saved->isBuilt = built;
        room->UpdateAllRoom(*saved);
    };
    build(class0, 0);
    build(class1, 0);
    EXPECT_FALSE(HasUsableRoom(RoomType::JiaoShi));
    build(class1, 1);
    EXPECT_TRUE(HasUsableRoom(RoomType::JiaoShi));

    // A hire: a kind that needs staff is a candidate only once its building has a hire.
    auto* teaching = data.GetBuildingData(Constant::BuildingID::Teaching, 0);
    ASSERT_NE(teaching, nullptr);
    const uint64_t before = RoomChoice::Serial();
    teaching->workers.push_back(static_cast<int>(Constant::RoleID::LaoShi));
    Data::WorkManager::CheckWorker();
    EXPECT_GT(RoomChoice::Serial(), before) << "a staffing change forgets the kept answers";

    // The hour: business answers hold for the hour they were asked in.
    int idx = -1;
    Clock().SetHourAndMinute(10, 0);
    EXPECT_TRUE(Clock().IsBusiness(RoomType::JiaoShi, idx));
    Clock().SetHourAndMinute(20, 0);
    EXPECT_FALSE(Clock().IsBusiness(RoomType::JiaoShi, idx));
}

}  // namespace
}  // namespace student_test
