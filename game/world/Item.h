#pragma once
// A facility of a room (bed, desk, podium, counter ...): its level, the points where roles use it, its
// queue, and the model shown for its level. Level 0 means not bought: the model is hidden.
//
// Scene fields: {"type": "Item", "id": 1001, "points"?: [paths], "queuePoints"?: [paths]}. Models are
// children named after the item table's `fileName` plus the level ("Chuang_1"); higher levels come
// from the prefabs "Prefabs/Items/{id}/{fileName}{level}". A model may hold the children "FX" (shown
// while the item works), "FX2" (shown while the room is in use) and "FX3" (where the level-up smoke
// plays).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Ref.h"
#include "foundation/Constant.h"
#include "world/ItemPoint.h"
#include "world/NavObstacle.h"
#include "world/Queue.h"

namespace Ondo::Data {
struct ActionConfig;
}

namespace Objects {

class Room;

class Item : public engine::Component {
    ENGINE_COMPONENT(Item)
public:
    // Name of the animator flag set while the item works.
    static constexpr std::string_view Working = "isWorking";

    engine::Node* FocusTransform = nullptr;
    uint32_t Uid = 0;
    int Lv = 0;
    Constant::ItemID id = Constant::ItemID::None;
    engine::Node* FX = nullptr;
    engine::Node* FX2 = nullptr;
    engine::Node* FX3 = nullptr;
    std::vector<ItemPoint*> points;
    std::vector<engine::Node*> queuePoints;
    bool IsWorking = false;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override { Setup(); }
    void OnDestroy() override;
    // Resolves the lists and builds the queue slots; safe to call more than once.
    void Setup();

    // The item's position in its room's `items` list; -1 outside a room.
    int index() const;
    // The room above the item in the scene (looked up once); logs when there is none.
    Room* GetParent() const;
    engine::Node* Model() const { return _model.Get(); }

    // --- Points ---
    // The candidates for a kind of role are its points for that kind, or, when it has none, its points
    // for EveryOne. The first candidate not in use, or null.
    ItemPoint* GetNoUsingPoint(Constant::RoleID roleId) const;
    bool IsHaveNoUsingPoint(Constant::RoleID roleId, ItemPoint*& itemPoint) const;
    // The first candidate not in use, or the first candidate when all are in use (the role queues).
    ItemPoint* GetPoint(Constant::RoleID roleId) const;
    void StartUsePoint(uint32_t pointUid);
    void EndUsePoint(uint32_t pointUid);
    // Uid of the point whose act spot is `actPoint`; 0 for none.
    uint32_t GetPointUid(const engine::Node* actPoint) const;

    // --- Queue ---
    bool StartQueue(Roles::RoleBase* role, QueuePoint& point) { return _queue.StartQueue(role, point); }
    void RemoveQueue(Roles::RoleBase* role) { _queue.RemoveQueue(role); }
    // True when the queue is empty or the role is at its head.
    bool IsFirstQueueRole(const Roles::RoleBase* role) const { return _queue.Empty() || _queue.IsHead(role); }
    const std::vector<QueuePoint>& QueueSlots() const { return _queue.Slots(); }
    std::vector<Roles::RoleBase*> QueueRoles() const { return _queue.Waiting(); }

    // --- Model by level ---
    void ChangeModel(int lv);
    void CreateNewModel(const std::string& targetName, const std::string& prefix);
    // Activate / deactivate every direct child; a child whose name begins with a non-empty prefix
    // becomes the model (the last one wins). Then the floor cuts follow.
    void ShowChildren(const std::string& prefix);
    void HideChildren(const std::string& prefix);
    // The model name prefix: the item table's `fileName`.
    std::string ModelPrefix() const;

    // --- Point configuration (the point's row in the item table's `points`) ---
    const Ondo::Data::ActionConfig* GetActionConifg(const engine::Node* actPoint) const;
    std::string GetWorkingObj(const engine::Node* actPoint) const;
    const std::string& GetAfterObj(const engine::Node* actPoint) const;
    // The action row named by a point's ActionName at a saved level: a single integer names it
    // directly; otherwise the comma-separated part for the level (clamped to the parts there are),
    // and row 1 when that part is not an integer.
    static int ActionId(std::string_view actionName, int savedLevel);

    // --- Working and the level-up preview ---
    void StartItemWork();
    void EndItemWork();
    void ShowNextLvEffect();
    void HideNextLvEffect();

    // --- Floor cuts ---
    bool HasObstacleCuts() const { return !_cuts.empty(); }
    // Cuts again from the current model (after the walkable graph was rebuilt).
    void RefreshObstacleCuts();

private:
    void Adopt(engine::Node* model);
    void HideEffectsWhenIdle();
    int PointIndexOfAct(const engine::Node* actPoint) const;
    bool IsRetired(const engine::Node* node) const;
    void SetObstacleCuts(bool on);
    void ApplyCuts();
    void ClearCuts();

    bool setUp_ = false;
    std::vector<std::string> pointPaths_, queuePaths_;
    engine::Ref<engine::Node> _model;
    // Models replaced during this frame, waiting for their destruction.
    std::vector<engine::Ref<engine::Node>> retired_;
    mutable Room* _parent = nullptr;
    mutable bool parentLooked_ = false;
    RoleQueue _queue;
    bool cutsOn_ = false;
    std::vector<NavObstacle::Handle> _cuts;
};

}  // namespace Objects
