/*
 * Runs one item in a room: it hands its points to roles, shows the model for its level, plays the
 * level-up preview and cuts the walkable floor under the model. Setup turns the paths read by
 * Deserialize into points and queue slots. ChangeModel drives the visuals: it shows or hides the
 * children, adopts one as the model and, when the level needs another model, has CreateNewModel
 * swap in a prefab. Effects, preview and floor cuts work from the adopted model, so adoption comes
 * before them. Point settings come from the item table, matched by a point's position in the list.
 */
#include "world/Item.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "config/GameConfigManager.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "foundation/Global.h"
#include "roles/RoomChoice.h"
#include "state/GameDataManager.h"
#include "world/Room.h"
#include "world/SceneFields.h"
#include "world/WorldHooks.h"
#include "foundation/Text.h"

namespace Objects {

using engine::Log;
using Ondo::Data::GameConfigManager;

namespace {

using Text::StartsWith;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts a number only when the whole trimmed text is used up: " +12 " gives 12, while "12a",
// empty text and a value too large for int give nothing. The plus is removed by hand because
// from_chars does not take one.
std::optional<int> ParseInt(std::string_view s) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Renderers whose material is a shadow or a light are hidden in the green preview rather than tinted.
bool IsShadowOrLight(const engine::MeshRenderer& r) {
    const engine::Material* m = r.sharedMaterial();
    if (!m) return false;
    std::string name = m->name;
    // Lower-casing lets "Shadow_1" match "shadow". The lambda takes an unsigned char because
    // tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return StartsWith(name, "shadow") || StartsWith(name, "light");
}

std::vector<engine::MeshRenderer*> RenderersOf(engine::Node* model) {
    std::vector<engine::MeshRenderer*> out;
    if (model) model->GetComponentsInChildren(out, true);
    return out;
}

// Collects the node itself and then its descendants, parents first, without looking at whether a
// node is active.
void CollectMeshNodes(const engine::Node* node, std::vector<const engine::Node*>& out) {
    if (node->mesh) out.push_back(node);
    for (auto& ch : node->Children()) CollectMeshNodes(ch.get(), out);
}

}  // namespace

void Item::Deserialize(const nlohmann::json& f) {
    id = SceneFields::ReadEnum(f, "id", id);
    pointPaths_ = SceneFields::ReadPaths(f, "points");
    queuePaths_ = SceneFields::ReadPaths(f, "queuePoints");
}

void Item::Setup() {
    if (setUp_) return;
    // Set before the work starts, so the call from Awake does nothing once another caller has
    // already run Setup.
    setUp_ = true;
    engine::Node* self = GetNode();
    points = SceneFields::ResolveList<ItemPoint>(self, pointPaths_, "ItemPoint");
    for (ItemPoint* p : points)
        if (p) p->Setup();
    queuePoints = SceneFields::ResolveNodes(self, queuePaths_);
    if (!FocusTransform) FocusTransform = self;
    _queue.SetSlots(BuildQueueSlots(queuePoints, self->Name()));
}

void Item::OnDestroy() {
    // The cuts live in the navigation hooks rather than in the item, so their handles are given
    // back before the item goes.
    ClearCuts();
}

Room* Item::GetParent() const {
    if (!parentLooked_) {
        _parent = SceneFields::FindAncestor<Room>(GetNode());
        // Set even when no room was found, so a failed search is not repeated. It is also set
        // before the error below calls index(), which then uses the stored result.
        parentLooked_ = true;
    }
    if (!_parent) Log::Error("没找到父类房间{} : {}", Constant::NameOrNumber(id), index());
    return _parent;
}

int Item::index() const {
    // Uses the parent found by GetParent when there is one, and otherwise searches without storing
    // or logging anything.
    Room* room = parentLooked_ ? _parent : SceneFields::FindAncestor<Room>(GetNode());
    if (!room) return -1;
    auto it = std::find(room->items.begin(), room->items.end(), this);
    return it == room->items.end() ? -1 : static_cast<int>(it - room->items.begin());
}

// --- Points ---

ItemPoint* Item::GetNoUsingPoint(Constant::RoleID roleId) const {
    ItemPoint* p = nullptr;
    IsHaveNoUsingPoint(roleId, p);
    return p;
}

bool Item::IsHaveNoUsingPoint(Constant::RoleID roleId, ItemPoint*& itemPoint) const {
    itemPoint = GetPoint(roleId);
    // GetPoint falls back to an occupied point when all candidates are taken; here that counts as
    // none, so the output is overwritten with null.
    if (itemPoint && itemPoint->isUsing) itemPoint = nullptr;
    return itemPoint != nullptr;
}

ItemPoint* Item::GetPoint(Constant::RoleID roleId) const {
    // Occupied points count as own points too. If a role's two own points are both in use, the
    // answer is the first of them, even when an EveryOne point is free.
    const bool hasOwn =
        std::any_of(points.begin(), points.end(), [&](auto* p) { return p && p->roleId == roleId; });
    const Constant::RoleID wanted = hasOwn ? roleId : Constant::RoleID::EveryOne;
    ItemPoint* first = nullptr;
    for (ItemPoint* p : points) {
        if (!p || p->roleId != wanted) continue;
        if (!p->isUsing) return p;
        if (!first) first = p;
    }
    return first;
}

void Item::StartUsePoint(uint32_t pointUid) {
    for (ItemPoint* p : points)
        if (p && p->uid == pointUid) p->isUsing = true;
}

void Item::EndUsePoint(uint32_t pointUid) {
    for (ItemPoint* p : points)
        if (p && p->uid == pointUid) p->isUsing = false;
    // The head of the queue may be waiting for this point.
    _queue.WakeHead();
}

// Null entries are skipped but keep their place, so the index returned still matches the item
// table's point row and the number that goes into the point's uid.
int Item::PointIndexOfAct(const engine::Node* actPoint) const {
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i] && points[i]->actPoint == actPoint) return static_cast<int>(i);
    return -1;
}

uint32_t Item::GetPointUid(const engine::Node* actPoint) const {
    const int i = PointIndexOfAct(actPoint);
    return i < 0 ? 0 : Global::GetPointUid(Uid, i);
}

// --- Model by level ---

std::string Item::ModelPrefix() const {
    const auto* row = GameConfigManager::instance().ItemConfig.Get(id);
    if (!row) {
        Log::Error("没有找到物品配置: {}", Constant::NameOrNumber(id));
        return {};
    }
    return row->fileName;
}

// A replaced model can still be among the children until it is destroyed. Loops over the children
// ask this first so that they neither show it again nor adopt it.
bool Item::IsRetired(const engine::Node* node) const {
    return std::any_of(retired_.begin(), retired_.end(), [&](const auto& r) { return r.Get() == node; });
}

// The effect nodes belong to the model, so they are looked up again at each change; otherwise they
// would point into the old one. Without an "FX3" child the focus node takes its place.
void Item::Adopt(engine::Node* model) {
    _model = model;
    FX = model ? model->Find("FX") : nullptr;
    FX2 = model ? model->Find("FX2") : nullptr;
    FX3 = model ? model->Find("FX3") : nullptr;
    if (!FX3) FX3 = FocusTransform;
}

// Only switches effects off. FX stays as it is while the item works, and FX2 while the room has
// roles in it.
void Item::HideEffectsWhenIdle() {
    if (FX && !IsWorking) FX->SetActive(false);
    if (FX2) {
        Room* room = GetParent();
        if (!room || room->RoleNum == 0) FX2->SetActive(false);
    }
}

void Item::ChangeModel(int lv) {
    Lv = lv;
    // Done before the early returns below, so it also runs when the model stays the same.
    RoomChoice::Invalidate();
    const std::string prefix = ModelPrefix();
    if (lv == 0) {
        HideChildren(prefix);
        HideEffectsWhenIdle();
        return;
    }
    // Adopts an existing child first, so the name test below can end the change. With prefix
    // "Chuang_" and level 2, a model already named "Chuang_2" is kept and no prefab is loaded.
    ShowChildren(prefix);
    HideEffectsWhenIdle();
    const std::string target = prefix + std::to_string(lv);
    if (Model() && Model()->Name() == target) return;
    CreateNewModel(target, prefix);
    if (!Model()) Log::Info("===");
}

void Item::CreateNewModel(const std::string& targetName, const std::string& prefix) {
    auto& engine = GetEngine();
    const std::string path = "Prefabs/Items/" + std::to_string(static_cast<int>(id)) + "/" + targetName;
    // When the prefab is missing the current model stays in place, though ChangeModel has already
    // stored the new level.
    if (!engine.GetResources().Exists(path)) {
        Log::Warning("路径没有找到对应预制体:{}", path);
        return;
    }
    engine::Node* node = engine.InstantiatePrefab(path, GetNode());
    node->SetName(targetName);
    engine::Node* old = Model();
    // With no model adopted yet, looks for a child that fits the prefix. The new node is already a
    // child with such a name, so it has to be left out or it would replace itself.
    if (!old && !prefix.empty()) {
        for (auto& ch : GetNode()->Children()) {
            if (ch.get() != node && !IsRetired(ch.get()) && StartsWith(ch->Name(), prefix)) {
                old = ch.get();
                break;
            }
        }
    }
    if (old) {
        node->SetLocalPosition(old->LocalPosition());
        node->SetLocalRotation(old->LocalRotation());
        old->SetActive(false);
        // Recorded before destruction is requested, so that IsRetired recognises the node for as
        // long as it remains.
        retired_.emplace_back(old);
        engine.Destroy(old);
    }
    std::erase_if(retired_, [](const auto& r) { return !r; });
    Adopt(node);
    HideEffectsWhenIdle();
    // Runs after Adopt, so the old model's cuts are released and the new ones follow the new
    // meshes.
    RefreshObstacleCuts();
}

void Item::ShowChildren(const std::string& prefix) {
    engine::Node* model = nullptr;
    for (size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* ch = GetNode()->GetChild(i);
        if (IsRetired(ch)) continue;
        ch->SetActive(true);
        if (!prefix.empty() && StartsWith(ch->Name(), prefix)) model = ch;
    }
    if (model) Adopt(model);
    // Comes after Adopt because the cuts are taken from the current model.
    SetObstacleCuts(true);
}

void Item::HideChildren(const std::string& prefix) {
    engine::Node* model = nullptr;
    for (size_t i = 0; i < GetNode()->ChildCount(); ++i) {
        engine::Node* ch = GetNode()->GetChild(i);
        if (IsRetired(ch)) continue;
        ch->SetActive(false);
        if (!prefix.empty() && StartsWith(ch->Name(), prefix)) model = ch;
    }
    if (model) Adopt(model);
    SetObstacleCuts(false);
}

// --- Point configuration ---

int Item::ActionId(std::string_view actionName, int savedLevel) {
    // One id per level, separated by commas; read in place, as every use of an item asks.
    const int count = 1 + static_cast<int>(std::count(actionName.begin(), actionName.end(), ','));
    auto part = [&](int index) {
        size_t start = 0;
        // The index is below the number of parts, so each find hits a comma. For "101,102,103" and
        // index 1, start becomes 4 and the part is "102".
        for (int i = 0; i < index; ++i) start = actionName.find(',', start) + 1;
        const size_t comma = actionName.find(',', start);
        return actionName.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    };
    // A lone integer applies at every level, so the level check and its warning are skipped.
    if (count == 1)
        if (auto v = ParseInt(actionName)) return *v;
    // Levels count from 1 and parts from 0. With three parts, level 5 gives 4 and is clamped to 2,
    // the last part; level 0 gives -1 and is clamped to the first.
    int k = savedLevel - 1;
    if (k < 0 || k >= count) {
        Log::Warning("动作配置与等级不符: \"{}\" 等级 {}", actionName, savedLevel);
        k = std::clamp(k, 0, count - 1);
    }
    return ParseInt(part(k)).value_or(1);
}

const Ondo::Data::ActionConfig* Item::GetActionConifg(const engine::Node* actPoint) const {
    auto& config = GameConfigManager::instance();
    const int p = PointIndexOfAct(actPoint);
    const auto* row = config.ItemConfig.Get(id);
    if (p < 0 || !row || p >= static_cast<int>(row->points.size())) {
        Log::Error("没有找到点位配置: {} {}", Constant::NameOrNumber(id), p);
        return nullptr;
    }
    // The saved level comes before the item's own Lv, which serves only when there is no saved
    // record.
    const auto* saved = Ondo::Data::GameDataManager::instance().GetItemData(Uid);
    const int actionId = ActionId(row->points[p].ActionName, saved ? saved->Lv : Lv);
    const auto* action = config.ActionConfig.Get(actionId);
    if (!action) Log::Error("没有找到动作配置: {}", actionId);
    return action;
}

std::string Item::GetWorkingObj(const engine::Node* actPoint) const {
    const int p = PointIndexOfAct(actPoint);
    const auto* row = GameConfigManager::instance().ItemConfig.Get(id);
    if (p < 0 || !row || p >= static_cast<int>(row->points.size())) return {};
    return row->points[p].WorkingObj;
}

const std::string& Item::GetAfterObj(const engine::Node* actPoint) const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    const int p = PointIndexOfAct(actPoint);
    const auto* row = GameConfigManager::instance().ItemConfig.Get(id);
    if (p < 0 || !row || p >= static_cast<int>(row->points.size())) return none;
    return row->points[p].AfterObj;
}

// --- Working and the level-up preview ---

void Item::StartItemWork() {
    IsWorking = true;
    if (FX) FX->SetActive(true);
    WorldHooks::SetAnimatorBool(Model(), Working, true);
}

void Item::EndItemWork() {
    IsWorking = false;
    if (FX) FX->SetActive(false);
    WorldHooks::SetAnimatorBool(Model(), Working, false);
}

void Item::ShowNextLvEffect() {
    // A bought item blinks. At level 0 the hidden model is switched on and tinted green, which
    // works because HideChildren adopts the model even while hiding it.
    if (Lv > 0) {
        for (auto* r : RenderersOf(Model())) WorldHooks::Blink(*r);
        return;
    }
    if (!Model()) {
        Log::Error("Model为空, name : {}  {}", Constant::NameOrNumber(id), index());
        return;
    }
    Model()->SetActive(true);
    for (auto* r : RenderersOf(Model())) {
        if (IsShadowOrLight(*r))
            r->GetNode()->SetActive(false);
        else
            WorldHooks::Green(*r);
    }
}

void Item::HideNextLvEffect() {
    // The branch follows Lv at the time of this call, so a preview begun at level 0 must be ended
    // before ChangeModel raises the level, or the green branch is not reached.
    if (Lv > 0) {
        for (auto* r : RenderersOf(Model())) WorldHooks::StopBlink(*r);
        return;
    }
    if (!Model()) return;
    for (auto* r : RenderersOf(Model())) {
        if (IsShadowOrLight(*r))
            r->GetNode()->SetActive(true);
        else
            WorldHooks::StopGreen(*r);
    }
    Model()->SetActive(false);
}

// --- Floor cuts ---

void Item::SetObstacleCuts(bool on) {
    // Acts only on a change of state. Showing an item that is already shown does not cut twice; a
    // new model under an unchanged state goes through RefreshObstacleCuts.
    if (on == cutsOn_) return;
    cutsOn_ = on;
    if (on)
        ApplyCuts();
    else
        ClearCuts();
}

void Item::RefreshObstacleCuts() {
    ClearCuts();
    if (cutsOn_) ApplyCuts();
}

void Item::ApplyCuts() {
    engine::Node* model = Model();
    // Leaving without a cut does not reset cutsOn_, so a later refresh can still cut once a model
    // and a Cut hook exist.
    if (!model) return;
    auto& ops = NavObstacle::Current();
    if (!ops.Cut) return;
    std::vector<const engine::Node*> meshes;
    CollectMeshNodes(model, meshes);
    for (const engine::Node* n : meshes)
        if (auto h = ops.Cut(*n)) _cuts.push_back(h);
}

void Item::ClearCuts() {
    if (_cuts.empty()) return;
    auto& ops = NavObstacle::Current();
    if (ops.Restore)
        for (auto h : _cuts) ops.Restore(h);
    // Emptied so that a second call does not hand the same handles to Restore again.
    _cuts.clear();
}

}  // namespace Objects
