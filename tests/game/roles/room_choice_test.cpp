// What idle students ask about room kinds every frame is kept between frames: a build, a level-up, a
// staffing change and the hour must each change the kept answers.
#include <gtest/gtest.h>

#include <functional>

#include "game/roles/student_fixture.h"
#include "foundation/EventManager.h"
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

// A student's choice of room kind is kept while nothing it reads changes: each of a hire, a level-up,
// a build and the hour must make the student choose again, and so send it to the class it ranks first.
TEST_F(RoomChoiceTest, AStudentsKeptChoiceIsMadeAgainAfterAHireALevelUpABuildAndTheHour) {
    using LT = Constant::StudentActivityLimitType;
    auto* row = Config().StudentActivity.Get(RoomType::JiaoShi);
    row->priority = -1000;  // ranked first whenever it can be chosen
    auto* class0 = Get<Objects::Room>("Teach0/Class0");
    auto* class1 = Get<Objects::Room>("Teach0/Class1");
    auto& data = Ondo::Data::GameDataManager::instance();
    auto* teaching = data.GetBuildingData(Constant::BuildingID::Teaching, 0);
    ASSERT_NE(teaching, nullptr);
    auto desks = [&](int lv) {
        for (auto* room : {class0, class1})
            for (auto* item : room->items)
                if (item->id != Constant::ItemID::JiangTai_CG) item->ChangeModel(lv);
    };
    auto build = [&](int built) {
        for (auto* room : {class0, class1}) {
            auto* saved = data.GetRoomData(room->Uid);
            saved->isBuilt = built;
            room->UpdateAllRoom(*saved);
        }
    };
    Student* s = MakeStudent(true, BedPoint());
    TimeManager::IsInit() = true;
    s->updateSaveData();
    s->CheckEventPriority();
    ASSERT_EQ(s->PriorityList().front().RoomType, RoomType::JiaoShi);
    // The shop needs staff: built and stocked, ranked before the classes, it is chosen once hired for.
    auto* shop = Get<Objects::Room>("Shop0/ShopRoom");
    auto* shopData = data.GetBuildingData(shop->Uid);
    ASSERT_NE(shopData, nullptr);
    data.GetRoomData(shop->Uid)->isBuilt = 1;
    EventManager::Get().OnBuildingCreate.BroadCastEvent(Constant::BuildingID::Shop, 0);
    for (auto* item : shop->items) item->ChangeModel(1);
    Ondo::Data::RoomCondition shopRow = *row;
    shopRow.roomType = static_cast<int>(RoomType::Shop);
    shopRow.priority = -2000;
    Config().StudentActivity.insert_or_assign(RoomType::Shop, shopRow);

    struct Case {
        const char* what;
        std::function<void()> shut, open;
        Constant::RoomID to = Constant::RoomID::ClassicClassRoom;
        LT limit = LT::NoLimit;
    };
    const Case cases[] = {
        {"a hire", [] {}, [&] {
             shopData->workers.push_back(static_cast<int>(Constant::RoleID::ShouYinYuan));
             Data::WorkManager::CheckWorker();
         }, shop->id},
        {"a level-up", [&] { desks(0); }, [&] { desks(1); }},
        {"a build", [&] { build(0); }, [&] { build(1); }},
        {"the hour", [&] { Clock().SetHourAndMinute(20, 0); }, [&] { Clock().SetHourAndMinute(10, 0); },
         Constant::RoomID::ClassicClassRoom, LT::TimeLineLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        row->roomLimitType = static_cast<int>(c.limit);
        s->CheckEventPriority();  // the table's rows and limits are read into the ranking
        c.shut();
        s->TargetRoomId = Constant::RoomID::BedRoom;
        Step(3);
        ASSERT_NE(s->TargetRoomId, c.to) << "nothing of the kind to go to yet";
        c.open();
        Step(3);
        EXPECT_EQ(s->TargetRoomId, c.to) << "the kept choice was not made again";
        Config().StudentActivity.erase(RoomType::Shop);  // staffed now: the classes come first again
    }
}

}  // namespace
}  // namespace student_test
