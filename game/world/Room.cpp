/*
 * Resolves a room's scene nodes, then keeps its visible state in step with the save data, the
 * staff and the player's taps. Setup must come first, since the later methods work on the items,
 * the marker and the queue slots it fills. Save data sets the built flag, which in turn decides
 * whether the staff marker is handled and what a tap opens. The desk comparison weighs desk points
 * against the students on their way.
 */
#include "world/Room.h"

#include "engine/core/Log.h"
#include "foundation/EventManager.h"
#include "foundation/Global.h"
#include "roles/RoomChoice.h"
#include "state/SaveData.h"
#include "world/Building.h"
#include "world/GameManager.h"
#include "world/SceneFields.h"
#include "world/WorldHooks.h"

namespace Objects {

using engine::Log;

void Room::Deserialize(const nlohmann::json& f) {
    id = SceneFields::ReadEnum(f, "id", id);
    index = SceneFields::ReadInt(f, "index", index);
    itemPaths_ = SceneFields::ReadPaths(f, "items");
    inPaths_ = SceneFields::ReadPaths(f, "inPoints");
    outPaths_ = SceneFields::ReadPaths(f, "outPoints");
    queuePaths_ = SceneFields::ReadPaths(f, "queuePoints");
}

void Room::Setup() {
    if (setUp_) return;
    setUp_ = true;
    engine::Node* self = GetNode();
    items = SceneFields::ResolveList<Item>(self, itemPaths_, "Item");
    for (Item* item : items)
        if (item) item->Setup();
    inPoints = SceneFields::ResolveNodes(self, inPaths_);
    outPoints = SceneFields::ResolveNodes(self, outPaths_);
    queuePoints = SceneFields::ResolveNodes(self, queuePaths_);
    if (!FocusTransform) FocusTransform = self->Find("交互区域/inRoomGround");
    _tipsLackWorker = self->Find("Tips_01");
    SceneFields::SetActive(_tipsLackWorker, false);
    // Needs queuePoints resolved. Slot positions are measured here once, so moving the nodes later
    // doesn't move the queue.
    _queue.SetSlots(BuildQueueSlots(queuePoints, self->Name()));
}

Building* Room::GetParent() const {
    // A separate flag remembers the lookup, so a room without a building isn't searched for again
    // on each call.
    if (!parentLooked_) {
        _parent = SceneFields::FindAncestor<Building>(GetNode());
        parentLooked_ = true;
    }
    return _parent;
}

// --- Built state ---

void Room::UpdateAllRoom(const Ondo::Data::RoomData& roomData) {
    IsBuilt = roomData.isBuilt == 1;
    RoomChoice::Invalidate();
    engine::Node* self = GetNode();
    if (IsBuilt) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) continue;
            // Items and saved entries are paired by index. With 4 items and 3 entries, the item at
            // index 3 is logged and gets model 0, while the others take their saved level.
            if (i >= roomData.items.size()) {
                Log::Error("{}: 物品{}没有存档", self->Path(), i);
                items[i]->ChangeModel(0);
                continue;
            }
            items[i]->ChangeModel(roomData.items[i].Lv);
        }
        SceneFields::SetActive(self->Find("环境"), true);
        SceneFields::SetActive(self->Find("交互区域/inRoomGround"), false);
        return;
    }
    for (Item* item : items)
        if (item) item->HideChildren("");
    SceneFields::SetActive(self->Find("环境"), false);
    SceneFields::SetActive(self->Find("交互区域/inRoomGround/+HAO"), IsPreBuilt);
}

void Room::ShowChildren() {
    for (auto& ch : GetNode()->Children())
        if (!ch->Name().starts_with("Tip")) ch->SetActive(true);
}

void Room::HideChildren() {
    for (size_t i = 0; i < GetNode()->ChildCount(); ++i) GetNode()->GetChild(i)->SetActive(false);
}

// --- Staff marker ---

void Room::CheckBusiness(bool isShow) {
    if (!IsBuilt || !_tipsLackWorker) return;
    // True hides the marker outright; false works out afresh whether it is needed.
    if (isShow)
        _tipsLackWorker->SetActive(false);
    else
        CheckLackWorker();
}

void Room::CheckLackWorker() {
    if (!IsBuilt || !_tipsLackWorker) return;
    bool served = false;
    if (GameManager* gm = GameManager::HasInstance() ? GameManager::GetInstance() : nullptr) {
        for (const auto& [roleId, roles] : gm->RoleDic) {
            if (roleId == Constant::RoleID::XueSheng) continue;
            for (const auto* role : roles) {
                const uint32_t t = role->TargetUid;
                // What counts is the role's target, not where it stands, so a worker still on the
                // way already serves the room. Without a GameManager nobody counts and the marker
                // shows.
                if (t != 0 && Global::IsRoom(t) && Global::GetRoomUid(t) == Uid) served = true;
            }
        }
    }
    _tipsLackWorker->SetActive(!served);
}

// --- In-use effects ---

void Room::ShowItemsEffect() {
    if (_isShowItemsEffect) return;
    for (Item* item : items)
        if (item && item->FX2) item->FX2->SetActive(true);
    _isShowItemsEffect = true;
}

void Room::HideItemsEffect() {
    // The flag starts out true, so the first hide does its work even if nothing was shown before,
    // while a show before any hide returns at once.
    if (!_isShowItemsEffect) return;
    for (Item* item : items)
        if (item && item->Model())
            if (engine::Node* fx2 = item->Model()->Find("FX2")) fx2->SetActive(false);
    _isShowItemsEffect = false;
}

// --- Ordering ---

int Room::GetKeZhuoCount() const {
    int count = 0;
    for (const Item* item : items) {
        // Only items above level 0 whose kind has this name prefix count, and each contributes its
        // number of points, not 1.
        if (!item || item->Lv <= 0 || !Constant::Name(item->id).starts_with("KeZhuo")) continue;
        for (const ItemPoint* p : item->points)
            if (p) ++count;
    }
    return count;
}

int Room::CompareTo(const Room& other) const {
    return CompareTo(other, GetKeZhuoCount(), other.GetKeZhuoCount());
}

int Room::CompareTo(const Room& other, int desks, int otherDesks) const {
    if (WillEnterRoleNum < 0) return 1;
    // Never below 0 in play; a negative count would divide by zero, so such a room orders last.
    if (other.WillEnterRoleNum < 0) return -1;
    // Whole-number shares, with the 1 standing for one more student. 8 desks with 1 on the way
    // give 8 / 2 = 4, and 9 desks with 3 give 9 / 4 = 2, so the first room orders ahead. 9 / 2 is
    // also 4 and would tie with it.
    const int r = desks / (WillEnterRoleNum + 1);
    const int r2 = otherDesks / (other.WillEnterRoleNum + 1);
    if (r2 < r) return -1;
    if (r2 > r) return 1;
    return 0;
}

void Room::OnTap() {
    Building* building = GetParent();
    if (!building) return;
    // A room neither built nor pre-built ignores the tap, without even a click sound.
    if (IsBuilt) {
        WorldHooks::PlayClickSound();
        EventManager::Get().OnShowBagUI.BroadCastEvent(building->id, building->index, index);
    } else if (IsPreBuilt) {
        WorldHooks::PlayClickSound();
        EventManager::Get().OnShowRoomUI.BroadCastEvent(building->id, building->index, index);
    }
}

}  // namespace Objects
