/*
 * Binds the buttons named in the panel's template to state-changing operations. Deserialize fills
 * the button rows, Awake looks up each path and attaches a click, and Run picks the operation by
 * its text and converts the one number to the type it takes. The operations write the saved
 * records and the live world objects directly, so those that change both must keep them in step.
 */
#include "ui/DebugPanel.h"

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/store/Settings.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventManager.h"
#include "foundation/Game.h"
#include "foundation/Global.h"
#include "roles/Student.h"
#include "roles/WorkManager.h"
#include "startup/Quit.h"
#include "state/GameDataManager.h"
#include "tasks/TaskManager.h"
#include "time/TimeManager.h"
#include "ui/UIFind.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/Item.h"
#include "world/Room.h"

namespace Constant::UI::PopUp {

namespace ui = engine::ui;
using Ondo::Data::GameDataManager;

namespace {

// The top level of an item kind: the rows of its level table.
int TopLevel(Constant::ItemID id) {
    // One row of datachangearray is one level, so 10 rows give top level 10. An id without a
    // config row gives 0.
    const auto* row = Ondo::Data::GameConfigManager::instance().ItemConfig.Get(id);
    return row ? static_cast<int>(row->datachangearray.size()) : 0;
}

// Reads the live flags, not the saved records. An item without a room, or a room without a
// building, counts as not built.
bool RoomAndBuildingBuilt(const Objects::Item& item) {
    const Objects::Room* room = item.GetParent();
    const Objects::Building* b = room ? room->GetParent() : nullptr;
    return room && b && room->IsBuilt && b->IsBuilt;
}

void SetStudentsProperty(int propertyName, float value) {
    // The range check comes before the cast, so an argument such as 4 or -1 changes nothing.
    if (propertyName < 0 || propertyName > 3 || !GameManager::HasInstance()) return;  // Study is left alone
    const auto name = static_cast<Constant::StudentPropertyName>(propertyName);
    if (const auto* roles = GameManager::GetInstance()->RoleDic.Get(Constant::RoleID::XueSheng))
        for (auto* role : *roles)
            if (auto* s = dynamic_cast<Objects::Roles::Student*>(role))
                if (float* p = s->property.Get(name)) *p = value;
}

}  // namespace

void DebugPanel::Deserialize(const nlohmann::json& fields) {
    // Rows are appended in template order. A missing op becomes an empty text, which Run reports
    // as unknown, and a missing arg becomes 0.
    if (auto it = fields.find("buttons"); it != fields.end() && it->is_array())
        for (const auto& b : *it) buttons.push_back({b.value("path", ""), b.value("op", ""), b.value("arg", 0.0)});
}

void DebugPanel::Awake() {
    // The click handlers can outlive the panel, so they hold a Ref and test it before use.
    engine::Ref<DebugPanel> self(this);
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::Node* btn = GetNode()->Find(buttons[i].path);
        if (!btn) {
            engine::Log::Warning("DebugPanel 缺少按钮 {}", buttons[i].path);
            continue;
        }
        // The handler keeps the index and reads the row again at click time, so `buttons` must
        // keep its order after Awake.
        UIFind::Click(btn, "", [self, i, btn] {
            if (self) self->Run(self->buttons[i], btn);
        });
        // The switch's label shows the current state from the start; later clicks rewrite it in
        // OnFirstRoleSwitch.
        if (buttons[i].op == "OnFirstRoleSwitch") UIFind::Text(btn, "Text", FirstRoleLabel(Global::FirstRoleSwitch()));
    }
    UIFind::Click(GetNode(), "Panel/Close", [self] {
        if (self)
            if (auto* p = self->GetNode()->GetComponent<ui::Popup>()) p->Hide();
    });
}

void DebugPanel::Run(const ButtonRow& s, engine::Node* btn) {
    engine::Log::Info("DebugPanel {}({})", s.op, s.arg);
    // The cast drops the fraction, so 2.9 becomes 2. AddMoney and speedUp take the number as a
    // float instead.
    const int i = static_cast<int>(s.arg);
    // The names must match exactly, including case: "speedUp" starts with a small letter.
    if (s.op == "AddMoney") AddMoney(static_cast<float>(s.arg));
    else if (s.op == "LvMax") LvMax(i);
    else if (s.op == "ClearData") ClearData(i != 0);
    else if (s.op == "AddHour") AddHour(i);
    else if (s.op == "AddOfflineTime") AddOfflineTime(i);
    else if (s.op == "speedUp") speedUp(static_cast<float>(s.arg));
    else if (s.op == "MaxStudentProperty") MaxStudentProperty(i);
    else if (s.op == "MinStudentProperty") MinStudentProperty(i);
    else if (s.op == "ShowAd") ShowAd(i);
    else if (s.op == "OnFirstRoleSwitch") OnFirstRoleSwitch(btn);
    else engine::Log::Warning("DebugPanel 未知操作 {}", s.op);
}

void DebugPanel::AddMoney(float num) { GameDataManager::instance().AddMoney(num); }

// Saved records and live objects are raised together: the record's Lv holds the level, and
// ChangeModel brings the visible item to it. The task, income and worker refreshes at the end run
// on every path.
void DebugPanel::LvMax(int flag) {
    auto* gm = GameManager::HasInstance() ? GameManager::GetInstance() : nullptr;
    auto& data = GameDataManager::instance();
    if (!gm) {
        // No campus in the world: nothing to raise, the refreshes below still run.
    } else if (flag != 0) {
        for (Objects::Building* b : gm->GetBuildings()) {
            auto* bd = b->Data();
            if (!bd) continue;
            // The record and the live flag are both set before the items are visited, because
            // RoomAndBuildingBuilt tests the live flags.
            bd->isBuilt = 1;
            b->IsBuilt = true;
            b->UpdateAllBuild(false);
            // The live rooms and the saved ones are paired by index, so the loop stops at the end
            // of the shorter list.
            for (size_t r = 0; r < b->rooms.size() && r < bd->rooms.size(); ++r) {
                Objects::Room* room = b->rooms[r];
                if (!room) continue;
                // The record is marked built first because UpdateAllRoom receives it on the next
                // lines.
                bd->rooms[r].isBuilt = 1;
                room->ShowChildren();
                room->UpdateAllRoom(bd->rooms[r]);
                for (Objects::Item* item : room->items) {
                    if (!item || !RoomAndBuildingBuilt(*item)) continue;
                    const int top = TopLevel(item->id);
                    if (auto* d = data.GetItemData(item->Uid)) d->Lv = top;
                    item->ChangeModel(top);
                }
            }
        }
        // This branch passes a fixed amount; the other one adds up the levels actually gained.
        data.ChangeTotalLv(1000000);
        if (TimeManager::HasInstance()) TimeManager::GetInstance()->CheckDoor();
        Managers::TaskManager::instance().UpdateBuildBuildingTask();
        Managers::TaskManager::instance().UpdateBuildRoomTask();
    } else {
        int sum = 0;
        for (Objects::Item* item : gm->GetItems()) {
            if (!item || !RoomAndBuildingBuilt(*item)) continue;
            auto* d = data.GetItemData(item->Uid);
            if (!d) continue;
            const int top = TopLevel(item->id);
            // The gain is taken before Lv is overwritten. Two items at 3 and 8 with a top level of
            // 10 add 7 and 2, so the total rises by 9.
            sum += top - d->Lv;
            d->Lv = top;
            item->ChangeModel(top);
        }
        data.ChangeTotalLv(sum);
    }
    Managers::TaskManager::instance().UpdateLvUpItemTask();
    EventManager::Get().OnEarnChanged.BroadCastEvent();
    Data::WorkManager::CheckWorker();
    EventManager::Get().OnCheckLackWorker.BroadCastEvent();
}

void DebugPanel::ClearData(bool flag) {
    auto& data = GameDataManager::instance();
    // The clear must come first: the guide step set below belongs to the fresh save and would be
    // dropped by a later Clear.
    data.Clear();
    Global::curMapID() = Constant::MapID::QingBei;
    Game::Current().Engine().GetSettings().SetInt("CurMapID", 1);
    // With the flag the guide starts at step 1; without it the step is set to 999.
    data.SetGuideStepId(flag ? 1 : 999);
    // The campus still on screen until the quit mirrors the fresh save, not the records just dropped.
    if (GameManager::HasInstance())
        for (Objects::Building* b : GameManager::GetInstance()->GetBuildings()) b->LoadState();
    // This only raises a request, so the function returns normally and the quit happens elsewhere.
    QuitRequest::Wanted() = true;
}

void DebugPanel::AddHour(int hour) {
    if (TimeManager::HasInstance()) TimeManager::GetInstance()->DebugAddHour(hour);
}

void DebugPanel::AddOfflineTime(int) {
    // The saved moment must be replaced before StartCheckOffline, which is meant to see the long
    // absence.
    GameDataManager::instance().SetOfflineTime("0");
    // A phone checks again when the game comes back to the front; a window does not leave it, so the
    // check runs now, before the clock's next save of the moment.
    if (TimeManager::HasInstance()) TimeManager::GetInstance()->StartCheckOffline();
}

void DebugPanel::speedUp(float speed) { Game::Current().Engine().GetTime().timeScale = speed; }

void DebugPanel::MaxStudentProperty(int propertyName) { SetStudentsProperty(propertyName, 200); }

void DebugPanel::MinStudentProperty(int propertyName) { SetStudentsProperty(propertyName, 40); }

void DebugPanel::ShowAd(int adType) {
    if (AdsManager::HasInstance()) AdsManager::GetInstance()->PlayAd(static_cast<AdsBehaviourTypeEnum>(adType));
}

std::string DebugPanel::FirstRoleLabel(bool on) { return std::string("第一人称开关\n(") + (on ? "开" : "关") + ")"; }

void DebugPanel::OnFirstRoleSwitch(engine::Node* btn) {
    // FirstRoleSwitch returns a reference, so the assignment changes the shared setting itself.
    // The label is then built from the new value.
    Global::FirstRoleSwitch() = !Global::FirstRoleSwitch();
    UIFind::Text(btn, "Text", FirstRoleLabel(Global::FirstRoleSwitch()));
}

}  // namespace Constant::UI::PopUp
