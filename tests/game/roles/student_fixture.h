/*
 * Sets up a small running campus and gives tests the means to put a student at any stage of a
 * visit. SetUp writes the patched tables, places the matching node tree, starts the manager and
 * runs a frame at ten in the morning. A test then makes a student, starts a visit with
 * VisitInRoom, brings it to the acting step with ActAtItem and runs the end condition with Check.
 * The ids in the tables, the save and the node tree have to agree, so a new room or item must be
 * added to each of them.
 */
#pragma once
// Students on the small world-test campus, plus a registration office (desk with a registrar point
// and a student point), class and sleep hours, one event table row per room kind and a student
// activity table. Desks give 10 study and earn 3 per use at every level. Students are made without
// an agent: walks count as arrived when a test says so.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "config/GameConfigManager.h"
#include "foundation/Global.h"
#include "game/world/WorldFixture.h"
#include "presentation/AudioManager.h"
#include "presentation/EffectManager.h"
#include "roles/Student.h"
#include "roles/events/RE_StudentRoutine.h"
#include "time/TimeManager.h"
#include "ui/ObjUIParameter.h"
#include "world/Building.h"
#include "world/Item.h"
#include "world/Room.h"

namespace student_test {

using nlohmann::json;
using Objects::Roles::Student;
using PN = Constant::StudentPropertyName;
using Constant::Buff;

// Room, item and building tables and the save are the base world's with entries added. The
// schedule, event and activity tables are written whole, so only the rows given here exist. The
// Config folder must already be there, because opening a stream does not create it.
inline void Patch(const std::filesystem::path& root) {
    auto write = [&](const std::string& name, const json& doc) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(root / "Config" / (name + ".json")) << doc.dump();
    };
    const auto& base = world_test::Tables();
    json rooms = json::parse(base.at("roomConfig"));
    rooms.push_back({{"id", 1},
                     {"type", 1},
                     {"name", "register"},
                     {"cost", 0},
                     {"properties", json::array()},
                     {"itemIDs", {1034}}});
    write("roomConfig", rooms);
    json items = json::parse(base.at("itemConfig"));
    // Item 1010 is the classroom desk. Value id 4 is study, which comes fifth in a student's saved
    // properties after clean, satiety, mood and health.
    for (auto& it : items)
        if (it["id"] == 1010)
            for (auto& lv : it["datachangearray"]) lv["valueIds"] = {4}, lv["values"] = {10}, lv["price"] = 3;
    // The order of the points matters: role 11 is point 0 and role 1 is point 1, the same order as
    // the desk's node in CampusWithOffice.
    items.push_back(
        {{"id", 1034},
         {"name", "desk"},
         {"fileName", "DengJiChu_"},
         {"interactID", json::array()},
         {"points", {{{"RoleId", 11}, {"ActionName", "11"}}, {{"RoleId", 1}, {"ActionName", "11"}}}},
         {"datachangearray", {{{"level", 1}, {"cost", 10}, {"time", 2}, {"price", 5}}}}});
    write("itemConfig", items);
    json buildings = json::parse(base.at("buildingConfig"));
    buildings.push_back({{"id", 1}, {"name", "register"}, {"cost", 0}, {"roomIds", {1}}});
    write("buildingConfig", buildings);
    // Classes run from 8 to 17, so tests use 10:00 for class time and 20:00 for after it. Sleep
    // hours cross midnight, and the office is open around the clock.
    write("schedule", json::parse(R"([{"id": 1, "schedule": [
        {"id": 6, "name": "shopping", "impactRoomTypes": [9], "openCLoseTime": "8~20", "businessTime": ["8~20"]},
        {"id": 5, "name": "class", "impactRoomTypes": [7], "openCLoseTime": "8~17", "businessTime": ["8~17"]},
        {"id": 3, "name": "sleep", "impactRoomTypes": [2], "openCLoseTime": "22~6", "businessTime": ["22~6"]},
        {"id": 2, "name": "register", "impactRoomTypes": [1], "openCLoseTime": "0~24",
         "businessTime": ["0~24"]}]}])"));
    // Rows are found by room id, and each start item must be one its room holds: 1034 in the
    // office, 1010 in the classroom, 1001 in the dormitory.
    write("eventConfig", json::parse(R"([
        {"roomId": 1, "roomGetType": 0, "isHaveIdle": false, "startTargetItemIds": [1034],
         "events": [{"targetItemId": 1034, "useCount": -1, "itemGetType": 1, "successTarget": 5,
                     "failedTarget": 5, "conditionType": 4, "headUIType": 1, "addValueType": 1}]},
        {"roomId": 7, "roomGetType": 0, "isHaveIdle": false, "startTargetItemIds": [1010],
         "events": [{"targetItemId": 1010, "useCount": 1, "itemGetType": 1, "successTarget": 5,
                     "failedTarget": 5, "conditionType": 1, "headUIType": 2, "addValueType": 2}]},
        {"roomId": 2, "roomGetType": 1, "isHaveIdle": false, "startTargetItemIds": [1001],
         "events": [{"targetItemId": 1001, "useCount": -1, "itemGetType": 3, "successTarget": 5,
                     "failedTarget": 5, "conditionType": 2, "headUIType": 0, "addValueType": 0}]}])"));
    // A lower priority ranks earlier, so the dormitory at 20 comes before the class at 30. Target
    // properties are numbered as in the save: 4 is study for the class, 3 and 2 are health and
    // mood for the dormitory, and 0 is clean for kind 8.
    write("studentActivities", json::parse(R"([
        {"roomType": 1, "priority": 0, "targetProperties": [], "roomLimitType": 0},
        {"roomType": 7, "priority": 30, "targetProperties": [4], "roomLimitType": 0},
        {"roomType": 2, "priority": 20, "targetProperties": [3, 2], "roomLimitType": 0},
        {"roomType": 8, "priority": 10, "targetProperties": [0], "roomLimitType": 0}])"));
    // The office starts built with its desk at level 1, so a test can use it without buying
    // anything.
    json save = world_test::InitSave();
    save["maps"][0]["buildings"].push_back(json::parse(R"({"id": 1, "isBuilt": 1, "workers": [],
        "rooms": [{"id": 1, "isBuilt": 1, "items": [{"id": 1034, "Lv": 1}]}]})"));
    write("initSaveConfig", save);
}

inline json CampusWithOffice() {
    json campus = world_test::Campus();
    campus["children"].push_back(world_test::BuildingNode(
        "Reg0", 1, 0,
        {world_test::RoomNode("Office", 1, 0, {world_test::ItemNode("Desk", 1034, "DengJiChu_1", {11, 1})})},
        {80, 0, 0}));
    return campus;
}

class StudentTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        using namespace Ondo::Data;
        // The tables go to disk before the manager starts, so that what is loaded from then on is
        // the patched version.
        Patch(assets_.Root());
        GameDataManager::IsInit() = true;
        GameConfigManager::IsInit() = true;
        AudioManager::IsInit() = true;
        EffectManager::IsInit() = true;
        Place(CampusWithOffice());
        gm = StartManager();
        GameManager::IsInit() = true;
        // Ten o'clock lies inside class and shop hours and outside sleep hours. A test that needs
        // another hour sets the clock itself.
        Clock().SetHourAndMinute(10, 0);
        Step();
    }

    TimeManager& Clock() { return *TimeManager::GetInstance(); }
    Ondo::Data::GameConfigManager& Config() { return Ondo::Data::GameConfigManager::instance(); }

    // A student on the roster; registered ones hold the bed point `bed` (0: none).
    Student* MakeStudent(bool registered = false, uint32_t bed = 0) {
        engine::Node* n = Engine().CreateNode("Student");
        Engine().CreateNode("Model", n);
        auto* s = n->AddComponent<Student>();
        gm->AddRole(Constant::RoleID::XueSheng, s);
        s->Init();
        // These fields are set directly, without a visit to the office, and no save record is
        // written here. A test that counts records calls updateSaveData() afterwards.
        if (registered) {
            s->IsRegistered = true;
            s->RegisterPointUid = bed;
            s->IsInSchool = true;
        }
        return s;
    }
    // The point index is checked by at(), so a wrong one throws instead of reading past the item's
    // points.
    uint32_t PointUid(const std::string& itemPath, int p) {
        return Get<Objects::Item>(itemPath)->points.at(p)->uid;
    }
    uint32_t BedPoint(int p = 0) { return PointUid("Dorm0/Room0/Bed0", p); }

    // Puts the student inside the room kind's room and starts its visit there; the start choice runs.
    RE::RE_StudentRoutine* VisitInRoom(Student* s, Constant::RoomID room) {
        // The student's place and target room are set before StartEvent, because the start choice
        // runs inside it and works on that room.
        s->IsInSchool = true;
        s->IsInRoom = true;
        s->TargetRoomId = room;
        s->m_CurrentRE = s->Routine();
        s->Routine()->StartEvent({});
        return s->Routine();
    }
    // Brings the current UseItem to its acting step (walks count as arrived).
    bool ActAtItem(RE::RE_StudentRoutine* r) {
        // The event is fetched anew each round, since an update may end or replace it. IsActing is
        // looked at before each arrival, so acting has to begin within nine of them. False also
        // means that the student has no event or is doing something other than using an item.
        for (int i = 0; i < 10; ++i) {
            auto* me = r->CurrentMetaEvent();
            if (!me || r->CurMEName != RE::RE_StudentRoutine::UseItem) return false;
            if (me->IsActing) return true;
            me->OnTargetReached();
            me->OnUpdate();
        }
        return false;
    }
    // Runs the end condition `checks` times (one check per 0.1 s of use).
    void Check(RE::RE_StudentRoutine* r, int checks) {
        // At 0.1 s a check, two seconds of use are 20 checks.
        for (int i = 0; i < checks; ++i) r->RoleActionCondition();
    }
    // The row is the live one, so a change made through the reference holds for the rest of the
    // test. Rows exist for the office, classroom and dormitory, each with a single event, so an
    // index above 0 throws.
    Ondo::Data::ItemEventConfig& Row(Constant::RoomID room, int idx = 0) {
        return Config().EventConfig.Get(room)->events.at(idx);
    }

    GameManager* gm = nullptr;
};

}  // namespace student_test
