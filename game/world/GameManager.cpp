/*
 * Indexes the buildings, rooms, items and points of the campus and answers questions about them
 * and about the roles moving there. Init finds the root, and InitList walks down from it, deriving
 * each uid from the parent's uid and filing the object by uid and by kind. The point queries
 * combine these lists with the roster in RoleDic, which tells who targets or is registered at a
 * point. Init also starts three coroutines: the canvas set-up, which runs on into the
 * special-event loop, the regular heartbeat, and the one-time login prompt.
 */
#include "world/GameManager.h"

#include <algorithm>

#include "config/GameConfigManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "foundation/TimeUtil.h"
#include "state/GameDataManager.h"
#include "time/TimeManager.h"
#include "world/SceneFields.h"
#include "world/WorldHooks.h"
#include "world/WorldObjects.h"

using engine::Log;
using Objects::Building;
using Objects::Item;
using Objects::ItemPoint;
using Objects::Room;

namespace {

// The result is a copy of the pointers, so a caller may filter or reorder it without touching the
// index.
template <class K, class V>
std::vector<V*> ValuesOf(const OrderedMap<K, V*>& map) {
    std::vector<V*> out;
    out.reserve(map.size());
    for (const auto& [key, value] : map) out.push_back(value);
    return out;
}

// A key without a list gives an empty vector, and asking does not add the key to the map.
template <class K, class V>
std::vector<V> ListOf(const OrderedMap<K, std::vector<V>>& map, const K& key) {
    const auto* list = map.Get(key);
    return list ? *list : std::vector<V>{};
}

// Null stands for an unknown uid; the lookups by uid below pass it on to their callers.
template <class V>
V* Find(const OrderedMap<uint32_t, V*>& map, uint32_t uid) {
    const auto* v = map.Get(uid);
    return v ? *v : nullptr;
}

// A UI object of the scene set-up: from its prefab when there is one, else an empty object.
engine::Node* CreateUIObject(engine::Engine& engine, const char* path, const char* name) {
    engine::Node* node =
        engine.GetResources().Exists(path) ? engine.InstantiatePrefab(path) : engine.CreateNode(name);
    node->SetName(name);
    return node;
}

// The queries other parts make of the world: the clock's doors and the buildings' time buffs.
void InstallWorldQueries() {
    TimeManager::RoomsByType() = [](Constant::RoomType type, std::vector<TimeManager::DoorRoom>& out) {
        // The hook stays installed on TimeManager and may be asked when there is no manager, so it
        // must not reach for the instance unchecked.
        if (!GameManager::HasInstance()) return;
        for (Room* room : GameManager::GetInstance()->RoomsOfType(type))
            out.push_back({room->Uid, room->GetNode(), room->RoleNum});
    };
    // The door's animated parts play the switch; a door without one gets an animator to hold it, so
    // the view can draw the door open or shut.
    TimeManager::SetDoorOpening() = [](engine::Node& door, bool opening) {
        // Kept between the hours: every door is set each hour.
        static thread_local std::vector<engine::anim::Animator*> parts;
        // The buffer still holds the animators of the door handled before; without clearing, that
        // door would be switched along with this one.
        parts.clear();
        door.GetComponentsInChildren(parts, true);
        if (parts.empty()) parts.push_back(door.AddComponent<engine::anim::Animator>());
        for (auto* part : parts) part->SetBool(TimeManager::Opening, opening);
    };
    // The buff's value counts only while it runs. IsBuffed has to be tested too, because a
    // building keeps its last BuffType after the buff has ended; without a time buff the answer is
    // 1.
    Ondo::Data::GameConfigManager::TimeBuffOf() = [](const Building& b) {
        return b.IsBuffed && b.BuffType == Constant::SpecialAwardType::TimeBuff ? b.BuffValue : 1.f;
    };
}

}  // namespace

void GameManager::Deserialize(const nlohmann::json& f) {
    FrameRate = Objects::SceneFields::ReadInt(f, "FrameRate", FrameRate);
    rootPath_ = Objects::SceneFields::ReadPath(f, "root");
}

void GameManager::Init() {
    WorldHooks::SetTargetFrameRate(FrameRate);
    RoleDic.clear();
    InstallWorldQueries();
    auto& engine = GetEngine();
    // A root already set wins, then the path from the scene fields, and "Environment" is the last
    // resort.
    if (!root && !rootPath_.empty()) root = engine.FindNode(rootPath_);
    if (!root) root = engine.FindNode("Environment");
    if (root)
        InitList();
    else
        Log::Error("没有找到建筑根节点");
    // The coroutines start even when no root was found; the lists are then simply not filled.
    StartCoroutine(InitCanvas());
    StartCoroutine(GameHeart());
    StartCoroutine(FirstOpenSevenLoginUI());
}

// --- Registration ---

void GameManager::InitList() {
    // All lists are emptied together because they point at the same objects; one left filled would
    // keep entries from the earlier walk. The roster is not part of this and stays.
    _buildings.clear();
    _rooms.clear();
    _items.clear();
    _points.clear();
    _idBuildings.clear();
    _idRooms.clear();
    _typeRooms.clear();
    _idItems.clear();
    _jiangTais.clear();
    if (!root) return;
    std::vector<Building*> found;
    root->GetComponentsInChildren(found, false);
    auto& config = Ondo::Data::GameConfigManager::instance();
    for (Building* b : found) {
        // Resolves b->rooms, which the loop further down needs; nothing happens if the building
        // has done it already.
        b->Setup();
        auto& list = _idBuildings[b->id];
        // The index is the position in the list of its kind, so a filled slot means that another
        // building has the same number.
        const bool taken = b->index >= 0 && b->index < static_cast<int>(list.size()) && list[b->index];
        if (taken || b->index < 0) {
            // The first free slot is taken, or the end if there is none. With slots A, empty, C, a
            // second building numbered 2 becomes 1; with just A, a second number 0 becomes 1.
            auto hole = std::find(list.begin(), list.end(), nullptr);
            const int fresh = static_cast<int>(hole - list.begin());
            Log::Error("{}的Index相同了。强制更换为{}", Constant::NameOrNumber(b->id), fresh);
            b->index = fresh;
            // Its save record is the one of its new index.
            if (b->Started()) b->LoadState();
        } else if (b->index > static_cast<int>(list.size())) {
            // A gap is reported but kept. Index 2 on an empty list warns of 2 missing, and the
            // resize below fills slots 0 and 1 with null.
            Log::Warning("{}的Index不连续: {}，前面还缺{}个", Constant::NameOrNumber(b->id), b->index,
                         b->index - static_cast<int>(list.size()));
        }
        // The uid is built from the index, so it can be made only after a clash has been settled.
        b->Uid = Global::GetBuildingUid(b->id, b->index);
        _buildings.try_emplace(b->Uid, b);
        if (b->index >= static_cast<int>(list.size())) list.resize(b->index + 1, nullptr);
        list[b->index] = b;
        // Comes after the index is final, because StartUp fetches the save record by it. A
        // building already started ignores the call.
        b->StartUp();

        for (Room* room : b->rooms) {
            if (!room) continue;
            room->Uid = Global::GetRoomUid(b->Uid, room->index);
            // Two rooms of a building with the same index get the same uid. The first one stays;
            // the later one is left out of the manager's lists together with its items and points.
            if (!_rooms.try_emplace(room->Uid, room).second) {
                Log::Error("{}: 房间的Index相同了: {}", room->GetNode()->Path(), room->index);
                continue;
            }
            _idRooms[room->id].push_back(room);
            _typeRooms[config.GetRoomType(room->id)].push_back(room);
            // The position goes into the uid with empty slots counted, so a null entry does not
            // shift the items after it. The same number is the item index that
            // Building::ItemLevelUp_Listener uses for the save.
            for (size_t i = 0; i < room->items.size(); ++i) {
                Item* item = room->items[i];
                if (!item) continue;
                // These items are also listed apart, so the teacher queries need not search all
                // the items.
                if (Constant::Name(item->id).starts_with("JiangTai")) _jiangTais.push_back(item);
                item->Uid = Global::GetItemUid(room->Uid, static_cast<int>(i));
                _items.try_emplace(item->Uid, item);
                _idItems[item->id].push_back(item);
                // As with the items, the position with empty slots counted makes the uid.
                for (size_t p = 0; p < item->points.size(); ++p) {
                    ItemPoint* point = item->points[p];
                    if (!point) continue;
                    point->uid = Global::GetPointUid(item->Uid, static_cast<int>(p));
                    _points.try_emplace(point->uid, point);
                }
            }
        }
    }
}

// --- Lookups ---

std::vector<Building*> GameManager::GetBuildings(BuildingID bId) const {
    std::vector<Building*> out = ListOf(_idBuildings, bId);
    // Drops the null slots that InitList leaves for gaps, so a position in the result is not the
    // building's index. From null, B the caller gets just B at position 0.
    std::erase(out, nullptr);
    return out;
}

std::vector<Building*> GameManager::GetBuildings() const {
    return ValuesOf(_buildings);
}

// The result can be null even for an index in range, when that slot is a gap.
Building* GameManager::GetBuilding(BuildingID bId, int bIdx) const {
    const auto* list = _idBuildings.Get(bId);
    if (!list || bIdx < 0 || bIdx >= static_cast<int>(list->size())) return nullptr;
    return (*list)[bIdx];
}

std::vector<Room*> GameManager::GetRooms() const {
    return ValuesOf(_rooms);
}
std::vector<Room*> GameManager::GetRoomsByRoomId(RoomID id) const {
    return ListOf(_idRooms, id);
}
std::vector<Room*> GameManager::GetRoomsByType(RoomType type) const {
    return ListOf(_typeRooms, type);
}

// Gives the list itself where GetRoomsByType copies it. The reference should not be kept across
// InitList, which clears the map behind it; a type without rooms gets one shared empty list.
const std::vector<Room*>& GameManager::RoomsOfType(RoomType type) const {
    static const std::vector<Room*> none;
    const auto* list = _typeRooms.Get(type);
    return list ? *list : none;
}
std::vector<Item*> GameManager::GetItemsByItemId(ItemID id) const {
    return ListOf(_idItems, id);
}
std::vector<Item*> GameManager::GetItems() const {
    return ValuesOf(_items);
}

Room* GameManager::GetRoom(BuildingID bId, int bIdx, int rIdx) const {
    return Find(_rooms, Global::GetRoomUid(bId, bIdx, rIdx));
}

Room* GameManager::GetRoom(uint32_t uid) const {
    // GetRoomUid reduces the uid to that of its room before the search, and a uid that IsRoom
    // turns down gives null.
    return Global::IsRoom(uid) ? Find(_rooms, Global::GetRoomUid(uid)) : nullptr;
}

Item* GameManager::GetItem(BuildingID bId, int bIdx, int rIdx, int iIdx) const {
    return Find(_items, Global::GetItemUid(Global::GetRoomUid(bId, bIdx, rIdx), iIdx));
}

Item* GameManager::GetItem(uint32_t uid) const {
    return Global::IsItem(uid) ? Find(_items, Global::GetItemUid(uid)) : nullptr;
}

// Takes the exact uid of a point; unlike the room and item lookups it does no reduction first.
ItemPoint* GameManager::GetPoint(uint32_t uid) const {
    return Find(_points, uid);
}

// --- Roster ---

void GameManager::AddRole(RoleID id, Role* role) {
    // The id must equal the role's own RoleId, since RemoveRole looks in the list of that kind.
    // Duplicates are not filtered: a role added twice would be counted twice.
    if (role) RoleDic[id].push_back(role);
}

void GameManager::RemoveRole(Role* role) {
    if (!role) return;
    auto* list = RoleDic.Get(role->RoleId);
    if (!list) return;
    // The role is marked as leaving and taken off the roster before its node is destroyed. The
    // point queries look at the roster alone, so its home and its target are free for others from
    // here on.
    role->RegisterPointUid = 0;
    role->IsLeaving = true;
    std::erase(*list, role);
    GetEngine().Destroy(role->GetNode());
}

// Goes through the lists of all kinds and compares the pointer without reading the role, so RoleId
// is not needed to find it.
void GameManager::ForgetRole(const Role* role) {
    for (auto& [id, list] : RoleDic) std::erase(list, role);
}

int GameManager::GetRoleAmount(RoleID id) const {
    const auto* list = RolesOf(id);
    return list ? static_cast<int>(list->size()) : 0;
}

int GameManager::GetWorkerAmountInBuilding(RoleID id, BuildingID bId, int bIdx) const {
    const auto* list = RolesOf(id);
    if (!list) return 0;
    // GetWorkBuilding fills b and i, and a role for which it returns false is not counted.
    return static_cast<int>(std::count_if(list->begin(), list->end(), [&](const Role* r) {
        BuildingID b{};
        int i = 0;
        return r->RoleId == id && r->GetWorkBuilding(b, i) && b == bId && i == bIdx;
    }));
}

// A RegisterPointUid of 0 means no home point. This count and GetUnRegRoleAmount split the roster
// of a kind: of five students, two of them with 0, this gives 3 and the other 2.
int GameManager::GetRegRoleAmount(RoleID roleID) const {
    const auto* list = RolesOf(roleID);
    if (!list) return 0;
    return static_cast<int>(
        std::count_if(list->begin(), list->end(), [](const Role* r) { return r->RegisterPointUid != 0; }));
}

int GameManager::GetUnRegRoleAmount(RoleID roleID) const {
    const auto* list = RolesOf(roleID);
    if (!list) return 0;
    return static_cast<int>(
        std::count_if(list->begin(), list->end(), [](const Role* r) { return r->RegisterPointUid == 0; }));
}

// A point that a role merely wishes for counts as taken as well as its actual target, so a point
// picked by one role is not handed to another.
bool GameManager::IsSomeonesTarget(RoleID id, uint32_t pointUid) const {
    const auto* list = RolesOf(id);
    return list && std::any_of(list->begin(), list->end(), [&](const Role* r) {
               return r->WishTargetUid == pointUid || r->TargetUid == pointUid;
           });
}

bool GameManager::IsSomeonesHome(RoleID id, uint32_t pointUid) const {
    const auto* list = RolesOf(id);
    return list && std::any_of(list->begin(), list->end(),
                               [&](const Role* r) { return r->RegisterPointUid == pointUid; });
}

// --- Point queries ---

uint32_t GameManager::GetNoStudentTargetItemPointInRoom(uint32_t roomUid, ItemID iid) const {
    // In this and the following point queries 0 means that no point was found, so callers must
    // test for it before using the uid.
    Room* room = GetRoom(roomUid);
    if (!room) return 0;
    for (Item* item : room->items) {
        if (!item || item->id != iid || item->Lv == 0) continue;
        // Only the first free point of each item is looked at.
        ItemPoint* p = item->GetNoUsingPoint(RoleID::XueSheng);
        if (p && !IsSomeonesTarget(RoleID::XueSheng, p->uid)) return p->uid;
    }
    return 0;
}

// A teacher counts as soon as the podium's point is the target, even before arriving there. On
// false, jtUid is 0.
bool GameManager::isHaveTeachInJiangTai(uint32_t roomUid, uint32_t& jtUid) const {
    jtUid = 0;
    const uint32_t room = Global::GetRoomUid(roomUid);
    for (Item* podium : _jiangTais) {
        if (Global::GetRoomUid(podium->Uid) != room) continue;
        ItemPoint* p = podium->GetPoint(RoleID::LaoShi);
        const auto* teachers = RolesOf(RoleID::LaoShi);
        // With no teachers on the roster no other podium can match either, so the search ends at
        // once.
        if (!teachers) return false;
        if (!p) continue;
        for (const Role* t : *teachers) {
            if (t->TargetUid == p->uid) {
                jtUid = podium->Uid;
                return true;
            }
        }
    }
    return false;
}

// Searches the podiums of the whole campus in the order they were registered and takes the first
// that is built, free and not yet targeted by a teacher.
uint32_t GameManager::GetNoTeacherTargetJiangTaiPoint() const {
    for (Item* podium : _jiangTais) {
        if (podium->Lv == 0) continue;
        ItemPoint* p = podium->GetNoUsingPoint(RoleID::LaoShi);
        if (p && !IsSomeonesTarget(RoleID::LaoShi, p->uid)) return p->uid;
    }
    return 0;
}

// The room comes from the role's current target. Its items are tried in order, and the first one
// above level 0 with a point for the role's kind decides; items are not weighed against each
// other.
uint32_t GameManager::GetMinQueueItemPoint(const Role& role, ItemID iid) const {
    Room* room = GetRoom(role.TargetUid);
    if (!room) return 0;
    for (Item* item : room->items) {
        if (!item || item->id != iid || item->Lv == 0) continue;
        if (ItemPoint* p = item->GetPoint(role.RoleId)) return p->uid;
    }
    return 0;
}

// Finds the partner at an item, such as the teacher for a student at the same place. The role must
// have reached the point; one still on the way does not count.
GameManager::Role* GameManager::GetOtherRole(RoleID me, uint32_t uid) const {
    Item* item = GetItem(uid);
    if (!item) return nullptr;
    for (ItemPoint* p : item->points) {
        if (!p || p->roleId == me) continue;
        const auto* list = RolesOf(p->roleId);
        if (!list) continue;
        for (Role* r : *list)
            if (r->TargetUid == p->uid && r->IsInPosition) return r;
        // The first point of another kind that has a roster list settles the answer; later points
        // of the item are not tried.
        return nullptr;
    }
    return nullptr;
}

// --- Room choice ---

namespace {

// Fewer roles inside comes first, and the number about to enter only breaks a tie. With 2 inside
// and 5 coming a room beats one with 3 and 0, but loses to one with 2 and 1. On a full tie the
// answer is false, so the room found earlier stays.
bool LessLoaded(const Room* a, const Room* best) {
    if (!best) return true;
    if (a->RoleNum != best->RoleNum) return a->RoleNum < best->RoleNum;
    return a->WillEnterRoleNum < best->WillEnterRoleNum;
}

}  // namespace

// Null has two causes: an unknown building, which is logged, or no built room of this kind in it,
// which is not.
Room* GameManager::GetMinRoleRoomInBuilding(RoomID rid, uint32_t buildingUid) const {
    Building* building = Find(_buildings, Global::GetBuildingUid(buildingUid));
    if (!building) {
        Log::Error("没有在此建筑物找到目标room:{}", Constant::NameOrNumber(rid));
        return nullptr;
    }
    Room* best = nullptr;
    for (Room* room : building->rooms)
        if (room && room->IsBuilt && room->id == rid && LessLoaded(room, best)) best = room;
    return best;
}

// An empty accept lets each room through; otherwise it is asked just for built rooms of the right
// kind.
Room* GameManager::GetMinRoleRoom(RoomID rid, const std::function<bool(const Room&)>& accept) const {
    Room* best = nullptr;
    for (const auto& [uid, room] : _rooms)
        if (room->IsBuilt && room->id == rid && (!accept || accept(*room)) && LessLoaded(room, best))
            best = room;
    return best;
}

// --- Capacity and home points ---

int GameManager::GetItemPointAmount(ItemID itemId, RoleID roleId) const {
    // Items at level 0 add nothing. Two items with four matching points each, at levels 1 and 0,
    // give 4.
    int count = 0;
    if (const auto* items = _idItems.Get(itemId))
        for (const Item* item : *items)
            if (item->Lv > 0)
                for (const ItemPoint* p : item->points)
                    if (p && p->roleId == roleId) ++count;
    return count;
}

// Counts like GetItemPointAmount but leaves out points that are someone's home: 4 points with one
// registered give 3.
int GameManager::GetIdleItemPointAmount(ItemID itemId, RoleID roleId) const {
    int count = 0;
    if (const auto* items = _idItems.Get(itemId))
        for (const Item* item : *items)
            if (item->Lv > 0)
                for (const ItemPoint* p : item->points)
                    if (p && p->roleId == roleId && !IsSomeonesHome(roleId, p->uid)) ++count;
    return count;
}

// Finds a free home point but does not record it. The caller has to store the uid in the role's
// RegisterPointUid, and until then the next call hands out the same point.
uint32_t GameManager::RoleRegisterPoint(ItemID itemId, RoleID roleId) {
    const auto* items = _idItems.Get(itemId);
    // Only a kind already on the roster registers (the caller is in its list).
    if (items && RolesOf(roleId)) {
        for (const Item* item : *items) {
            if (item->Lv <= 0) continue;
            for (const ItemPoint* p : item->points) {
                if (!p || p->roleId != roleId || IsSomeonesHome(roleId, p->uid)) continue;
                Log::Info("学生 注册点位->{}->{}->{:x}", Constant::NameOrNumber(itemId),
                          Constant::NameOrNumber(roleId), p->uid);
                return p->uid;
            }
        }
    }
    Log::Error("没有找到符合的点:{}->{})", Constant::NameOrNumber(itemId), Constant::NameOrNumber(roleId));
    return 0;
}

void GameManager::RefreshObstacleCuts() {
    for (const auto& [uid, item] : _items) item->RefreshObstacleCuts();
}

// --- Routines ---

bool GameManager::IsFreeToPrompt() {
    // Prompts wait until loading is done and the guide has started and is not running at the
    // moment.
    return Global::IsLoadDone() && WorldHooks::GuideIsStart() && !WorldHooks::GuideIsRunning();
}

engine::Routine GameManager::InitCanvas() {
    auto& engine = GetEngine();
    if (!engine.FindNode("MasterCanvas")) {
        // The canvases outlive the campus, so a later campus finds them made.
        engine::Node* master = CreateUIObject(engine, "Prefabs/UI/MasterCanvas", "MasterCanvas");
        engine.DontDestroyOnLoad(master);
        // Each canvas object gets its own frame; the camera is attached after all three exist.
        co_await engine::EndOfFrame{};
        engine::Node* guide = CreateUIObject(engine, "Prefabs/UI/GuideCanvas", "GuideCanvas");
        engine.DontDestroyOnLoad(guide);
        co_await engine::EndOfFrame{};
        engine::Node* camera = CreateUIObject(engine, "Prefabs/UI/UICamera", "UICamera");
        engine.DontDestroyOnLoad(camera);
        co_await engine::EndOfFrame{};
        WorldHooks::SetCanvasCamera(master, guide, camera);
        WorldHooks::EnsureUIManagers();
    }
    // Runs once the canvases and UI managers are there, whether they were made just now or for an
    // earlier campus.
    TimeManager::GetInstance()->StartCheckOffline();
    co_await engine::WaitForSeconds{0.2f};
    WorldHooks::ResetTask();
    WorldHooks::AdsResetPosition();
    EventManager::Get().OnResetUI.BroadCastEvent();
    WorldHooks::CheckWorker();
    // The special-event loop has no exit, so nothing placed after this line would run.
    co_await SpecialEvent();
}

engine::Routine GameManager::GameHeart() {
    while (true) {
        // The first pass comes without delay and sends true; the flag then falls, and the later
        // posts, 20 seconds apart, send false.
        WorldHooks::PostGame(_isFirstSend, _isFirstSend);
        if (_isFirstSend) {
            IsInit() = true;
            _isFirstSend = false;
        }
        WorldHooks::GetServerTime();
        co_await engine::WaitForSeconds{20.f};
    }
}

engine::Routine GameManager::FirstOpenSevenLoginUI() {
    while (!IsFreeToPrompt()) co_await engine::WaitForSeconds{1.f};
    co_await engine::WaitForSeconds{3.f};
    auto& save = Ondo::Data::GameDataManager::instance().GetData();
    const LocalDateTime& now = TimeUtil::ServerTime();
    // Tested once per start. If the server time shows a year before 2020, the date stays empty and
    // the prompt remains due for a later start.
    if (save.lastLoginDate.empty() && now.year >= 2020) {
        Log::Info("第一次打开七天登录");
        // The stored date is what keeps the prompt from coming again at the next start.
        save.lastLoginDate = now.ShortDate();
        EventManager::Get().OnPopUI.BroadCastEvent(std::string("SevenLogin"));
    }
}

engine::Routine GameManager::SpecialEvent() {
    using State = WorldHooks::SEState;
    // Follows the event state held behind WorldHooks: Idle waits out the interval and draws an
    // event, PrePare draws again each second, Running is ticked each second. The state is read
    // afresh at each step because the calls in between can change it.
    WorldHooks::ResetSEManager();
    while (true) {
        while (!IsFreeToPrompt()) co_await engine::WaitForSeconds{1.f};
        while (WorldHooks::GetSEState() == State::Wait) co_await engine::WaitForSeconds{1.f};
        if (WorldHooks::GetSEState() == State::Idle) {
            co_await engine::WaitForSeconds{Global::SpecialEventInterval()};
            StartSE();
        }
        // No event could be started: draw again.
        while (WorldHooks::GetSEState() == State::PrePare) {
            // The wait comes before the new draw, so a row of failed draws takes a second each and
            // does not hold up the frame.
            co_await engine::WaitForSeconds{1.f};
            StartSE();
        }
        while (WorldHooks::GetSEState() == State::Running) {
            WorldHooks::RunningSE();
            co_await engine::WaitForSeconds{1.f};
        }
        // Makes each pass suspend at least once; a state that none of the loops above handles
        // would otherwise spin without giving control back.
        co_await engine::WaitForSeconds{1.f};
    }
}

void GameManager::StartSE() {
    // The kind is drawn anew at each call, so a repeat from SpecialEvent may bring the other kind.
    // A draw that is neither good nor bad starts nothing.
    switch (Global::GetSpecialEventType()) {
        case Constant::SpecialEventType::Good:
            WorldHooks::StartGoodSE();
            break;
        case Constant::SpecialEventType::Bad:
            WorldHooks::StartBadSE();
            break;
        default:
            break;
    }
}
