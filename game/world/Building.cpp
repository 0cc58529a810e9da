/*
 * Ties one building of the scene to its save record and keeps the two in step. Setup resolves the
 * rooms and named children; StartUp then loads the record and subscribes the listeners, which
 * write a build or level change into the record first and refresh the scene and notify other parts
 * afterwards. The id and index pick both the record and the events a building answers, so a
 * changed index needs LoadState again. The good-event buff runs beside this: StartGoodSEBuff sets
 * the remaining seconds, and one coroutine counts them down and ends the buff.
 */
#include "world/Building.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "roles/RoomChoice.h"
#include "state/GameDataManager.h"
#include "ui/LeftUIName.h"
#include "world/SceneFields.h"
#include "world/WorldHooks.h"

namespace Objects {

using Constant::SpecialAwardType;
using engine::Log;
using Ondo::Data::GameDataManager;

namespace {

constexpr const char* kSERolePrefab = "Prefabs/SERole/DanceFish";

// Sorts the direct children of root by name prefix. Points are appended, so reading the same root
// twice would list each spot twice; of several "Show" children the last one wins. A missing root
// leaves the spots empty, which the event methods take as nothing to do.
void ReadSpots(engine::Node* root, SEPoint& spots, bool withShow) {
    if (!root) return;
    for (auto& ch : root->Children()) {
        if (ch->Name().starts_with("Point"))
            spots.eventPoints.push_back(ch.get());
        else if (withShow && ch->Name().starts_with("Show"))
            spots.showPoint = ch.get();
    }
}

}  // namespace

// Absent fields keep their current values. The rooms stay plain paths here and become pointers in
// Setup.
void Building::Deserialize(const nlohmann::json& f) {
    id = SceneFields::ReadEnum(f, "id", id);
    index = SceneFields::ReadInt(f, "index", index);
    roomPaths_ = SceneFields::ReadPaths(f, "rooms");
}

// Awake, StartUp and GameManager::InitList all call this, in whichever order they come. The flag
// lets the first call do the work and keeps ReadSpots from appending the event spots again.
void Building::Setup() {
    if (setUp_) return;
    setUp_ = true;
    engine::Node* self = GetNode();
    rooms = SceneFields::ResolveList<Room>(self, roomPaths_, "Room");
    for (Room* room : rooms)
        if (room) room->Setup();
    // A focus spot that was set beforehand is kept; the child of the plot is just the default.
    if (!FocusTransform) FocusTransform = self->Find("交互区域/outRoomGround");
    _tipsLackWorker = self->Find("Tips_01");
    _FXBUFF1 = self->Find("FXBUFF1");
    _FXBUFF2 = self->Find("FXBUFF2");
    _FXBUFF3 = self->Find("FXBUFF3");
    ReadSpots(self->Find("SEPoints/Good"), _goodSEPoint, true);
    ReadSpots(self->Find("SEPoints/Bad"), _badSEPoint, false);
}

// The flag matters for the listeners: subscribed twice, one level-up event would raise the saved
// level by 2.
void Building::StartUp() {
    if (started_) return;
    started_ = true;
    Setup();
    LoadState();
    auto& events = EventManager::Get();
    listeners_.push_back(events.OnBuildingCreate.Subscribe(this, &Building::BuildingCreate_Listener));
    listeners_.push_back(events.OnRoomCreate.Subscribe(this, &Building::RoomCreate_Listener));
    listeners_.push_back(events.OnItemLevelUp.Subscribe(this, &Building::ItemLevelUp_Listener));
    listeners_.push_back(events.OnCheckLackWorker.Subscribe(this, &Building::OnCheckLackWorker));
    listeners_.push_back(events.OnCheckBusiness.Subscribe(this, &Building::OnCheckBusiness));
}

void Building::OnDestroy() {
    // The subscriptions were made with this object's raw pointer, so they must end before the
    // object does.
    for (auto& l : listeners_) l->Release();
    listeners_.clear();
}

void Building::LoadState() {
    // The pointer leads into the save itself, so the listeners' writes through it change the save.
    // It may be null, and the building then counts as not built.
    _data = GameDataManager::instance().GetBuildingData(id, index);
    IsBuilt = _data && _data->isBuilt == 1;
    RoomChoice::Invalidate();
    UpdateAllBuild(false);
}

// --- Built state ---

void Building::UpdateAllBuild(bool) {
    // The empty plot is the opposite of the building: shown exactly while it is not built.
    SceneFields::SetActive(GetNode()->Find("交互区域"), !IsBuilt);
    for (size_t i = 0; i < rooms.size(); ++i) {
        Room* room = rooms[i];
        if (!IsBuilt) {
            if (room) room->HideChildren();
            continue;
        }
        if (!room || !_data || i >= _data->rooms.size()) {
            Log::Error("room:{}->{}->{}错误", Constant::NameOrNumber(id), index, i);
            continue;
        }
        // A room may be built once the one before it stands, and the first one at once. Saved
        // flags 1, 0, 0 give true, true, false.
        room->IsPreBuilt = i == 0 || _data->rooms[i - 1].isBuilt == 1;
        room->ShowChildren();
        room->UpdateAllRoom(_data->rooms[i]);
    }
}

// --- Listeners ---

void Building::BuildingCreate_Listener(Constant::BuildingID bId, int bIdx) {
    // The event reaches the subscribed buildings alike, so each one filters by its own id and
    // index.
    if (!IsMine(bId, bIdx)) return;
    if (!_data) {
        Log::Error("没有建筑存档: {} {}", Constant::NameOrNumber(id), index);
        return;
    }
    // Record and mirror change before the refresh, the broadcast and the task checks, so whatever
    // reads them from there on finds the building built.
    _data->isBuilt = 1;
    IsBuilt = true;
    RoomChoice::Invalidate();
    UpdateAllBuild(false);
    WorldHooks::CheckDoor();
    EventManager::Get().OnEarnChanged.BroadCastEvent();
    GameDataManager::instance().ChangeTotalLv(bId, bIdx);
    WorldHooks::UpdateBuildBuildingTask();
    WorldHooks::UpdateBuildRoomTask();
    WorldHooks::UpdateLvUpItemTask();
    WorldHooks::CheckWorker();
    OnCheckLackWorker();
    OnCheckBusiness();
}

void Building::RoomCreate_Listener(Constant::BuildingID bId, int bIdx, int rIdx) {
    if (!IsMine(bId, bIdx)) return;
    // The index has to fit both the saved rooms and the scene's rooms, as the two lists come from
    // different sources and may differ in length.
    if (!_data || rIdx < 0 || rIdx >= static_cast<int>(_data->rooms.size()) ||
        rIdx >= static_cast<int>(rooms.size())) {
        Log::Error("room:{}->{}->{}错误", Constant::NameOrNumber(id), index, rIdx);
        return;
    }
    _data->rooms[rIdx].isBuilt = 1;
    if (Room* room = rooms[rIdx]) {
        room->ShowChildren();
        room->UpdateAllRoom(_data->rooms[rIdx]);
    }
    // The next unbuilt room becomes the one that may be built; the built ones on the way are passed.
    const size_t n = std::min(rooms.size(), _data->rooms.size());
    // With room 1 just built and saved flags 1, 1, 1, 0, 0, room 2 is marked and passed, room 3 is
    // marked and refreshed, and the break leaves room 4 as it was.
    for (size_t j = static_cast<size_t>(rIdx) + 1; j < n; ++j) {
        Room* next = rooms[j];
        if (!next) continue;
        next->IsPreBuilt = true;
        if (_data->rooms[j].isBuilt == 1) continue;
        next->UpdateAllRoom(_data->rooms[j]);
        WorldHooks::CheckDoor();
        EventManager::Get().OnEarnChanged.BroadCastEvent();
        break;
    }
    GameDataManager::instance().ChangeTotalLv(bId, bIdx, rIdx);
    WorldHooks::UpdateBuildRoomTask();
    WorldHooks::UpdateLvUpItemTask();
    WorldHooks::CheckWorker();
    OnCheckLackWorker();
    OnCheckBusiness();
}

void Building::ItemLevelUp_Listener(Constant::BuildingID bId, int bIdx, int rIdx, int iIdx) {
    if (!IsMine(bId, bIdx)) return;
    const bool roomOk = _data && rIdx >= 0 && rIdx < static_cast<int>(_data->rooms.size()) &&
                        rIdx < static_cast<int>(rooms.size()) && rooms[rIdx];
    // Save and scene are both checked before anything is written, so a bad index leaves the level
    // unchanged.
    if (!roomOk || iIdx < 0 || iIdx >= static_cast<int>(_data->rooms[rIdx].items.size()) ||
        iIdx >= static_cast<int>(rooms[rIdx]->items.size()) || !rooms[rIdx]->items[iIdx]) {
        Log::Error("物品:{}->{}->{}->{}错误", Constant::NameOrNumber(id), index, rIdx, iIdx);
        return;
    }
    auto& saved = _data->rooms[rIdx].items[iIdx];
    Item* item = rooms[rIdx]->items[iIdx];
    // The saved level leads and the model follows: a record at level 2 becomes 3, and ChangeModel
    // gets 3.
    saved.Lv += 1;
    item->ChangeModel(saved.Lv);
    EventManager::Get().OnEarnChanged.BroadCastEvent();
    GameDataManager::instance().ChangeTotalLv(1);
    WorldHooks::UpdateLvUpItemTask();
    WorldHooks::CheckWorker();
    OnCheckLackWorker();
    if (engine::Node* fx3 = item->FX3) WorldHooks::PlayParticle("YanWu", fx3->Position(), fx3->LossyScale());
}

// The marker shows during business hours while the building has no worker at all; a single one
// hides it. Buildings for which no staff is configured return early and leave the marker
// untouched.
void Building::OnCheckLackWorker() {
    if (!IsBuilt || !_tipsLackWorker || !_data) return;
    if (Ondo::Data::GameConfigManager::instance().GetRoleConfigByBuildingID(id).empty()) return;
    if (WorldHooks::IsBusinessSchedule(id))
        _tipsLackWorker->SetActive(_data->workers.empty());
    else
        _tipsLackWorker->SetActive(false);
}

void Building::OnCheckBusiness() {
    // An unbuilt building passes false to its rooms, whatever the hour.
    const bool closed = IsBuilt && !WorldHooks::IsBusinessSchedule(id);
    for (Room* room : rooms)
        if (room) room->CheckBusiness(closed);
}

void Building::OnTap() {
    WorldHooks::PlayClickSound();
    EventManager::Get().OnShowBuildingUI.BroadCastEvent(id, index);
}

// --- Special events ---

engine::Node* Building::PlaceSERole(engine::Node* spot) {
    // One figure serves all the good events of this building: it is instantiated at the first
    // need, then shown again and moved to the new spot. Null comes back when the prefab is
    // missing, so callers have to check.
    engine::Node* role = _SERole.Get();
    if (!role) {
        auto& engine = GetEngine();
        if (!engine.GetResources().Exists(kSERolePrefab)) {
            Log::Warning("路径没有找到对应预制体:{}", kSERolePrefab);
            return nullptr;
        }
        role = engine.InstantiatePrefab(kSERolePrefab, spot);
        _SERole = role;
    } else {
        role->SetActive(true);
        role->SetParent(spot, false);
    }
    role->SetLocalPosition(engine::Vec3::Zero());
    return role;
}

void Building::StartGoodSE() {
    const auto& spots = _goodSEPoint.eventPoints;
    // An empty list must return here, since the drawn number is used directly as an index.
    if (spots.empty()) return;
    engine::Node* spot = spots[GetEngine().GetRandom().Range(0, static_cast<int>(spots.size()))];
    engine::Node* role = PlaceSERole(spot);
    if (!role) return;
    SceneFields::SetActive(role->Find("Gantanhao"), true);
    role->SetRotation(engine::Quat::LookRotation(spot->Forward()));
}

// The five property kinds share one effect node. A change from CleanBuff to MoodBuff therefore
// finds the same node, and StartGoodSEBuff does not switch it off.
engine::Node* Building::BuffEffect(SpecialAwardType type) const {
    switch (type) {
        case SpecialAwardType::MoneyBuff:
            return _FXBUFF1;
        case SpecialAwardType::TimeBuff:
            return _FXBUFF2;
        case SpecialAwardType::CleanBuff:
        case SpecialAwardType::SatietyBuff:
        case SpecialAwardType::MoodBuff:
        case SpecialAwardType::HealthBuff:
        case SpecialAwardType::StudyBuff:
            return _FXBUFF3;
        default:
            return nullptr;
    }
}

void Building::StartGoodSEBuff(bool isDouble, SpecialAwardType type, float buffValue) {
    if (engine::Node* show = _goodSEPoint.showPoint) {
        if (engine::Node* role = PlaceSERole(show)) {
            WorldHooks::PlayAnimation(role->Find("npc_yu"),
                                      Constant::ActionName::Random(Constant::ActionName::Yu_TiaoWu));
            role->SetRotation(engine::Quat::LookRotation(show->Forward()));
            SceneFields::SetActive(role->Find("Gantanhao"), false);
        }
    }
    // A buff of another kind replaces the shown effect, which would otherwise stay on for good.
    if (IsBuffed && BuffType != type)
        if (engine::Node* old = BuffEffect(BuffType); old && old != BuffEffect(type)) old->SetActive(false);
    IsBuffed = true;
    BuffType = type;
    BuffValue = buffValue;
    WorldHooks::BuffChanged();
    const int d = isDouble ? 2 * kBuffSeconds : kBuffSeconds;
    // A new buff does not add to the time left; the longer of the two counts. If kBuffSeconds were
    // 60, a plain buff started with 90 seconds left keeps 90, and a doubled one raises it to 120.
    _buffTime = std::max(_buffTime, d);
    auto& events = EventManager::Get();
    if (engine::Node* fx = BuffEffect(type)) fx->SetActive(true);
    if (type == SpecialAwardType::MoneyBuff)
        events.OnLeftUIShow.BroadCastEvent(LeftUIName::MoneyBuff, d);
    else if (type == SpecialAwardType::TimeBuff)
        events.OnLeftUIShow.BroadCastEvent(LeftUIName::SpeedBuff, d);
    else if (BuffEffect(type))
        events.OnLeftUIShow.BroadCastEvent(LeftUIName::PropertyBuff, d);
    // One countdown per building: a second one beside it would run the shared time down twice as fast.
    if (buffRoutine_ == 0 || !GetEngine().Routines().IsRunning(buffRoutine_))
        buffRoutine_ = StartCoroutine(GoodSEBuffRoutine());
}

// Reads the shared time afresh each second, so a buff started meanwhile simply prolongs the loop.
// From 2, the first tick leaves 1 and goes on, the second reaches 0 and ends the buff.
engine::Routine Building::GoodSEBuffRoutine() {
    while (true) {
        co_await engine::WaitForSeconds{1.f};
        if (_buffTime > 0) --_buffTime;
        if (_buffTime > 0) continue;
        // Just the flag is cleared. BuffType keeps its value because RemoveBuffType and EndGoodSE
        // still need to know which kind ended.
        IsBuffed = false;
        WorldHooks::BuffChanged();
        WorldHooks::RemoveBuffType(BuffType);
        EndGoodSE();
        // Zero lets the next StartGoodSEBuff start a new countdown.
        buffRoutine_ = 0;
        co_return;
    }
}

// The figure is hidden, not destroyed, so that PlaceSERole can use it again.
void Building::EndGoodSE() {
    SceneFields::SetActive(_SERole.Get(), false);
    SceneFields::SetActive(BuffEffect(BuffType), false);
}

// Null means the building has no bad-event spot.
engine::Node* Building::GetBadSEPoint() const {
    const auto& spots = _badSEPoint.eventPoints;
    if (spots.empty()) return nullptr;
    return spots[GetEngine().GetRandom().Range(0, static_cast<int>(spots.size()))];
}

}  // namespace Objects
