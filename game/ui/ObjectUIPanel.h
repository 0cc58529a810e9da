#pragma once
// The one screen-space panel of the head-up displays over characters and objects: ring timers,
// property bars, mood faces and money numbers. Anyone asks for one with OnShowObjUI(target,
// parameter); the panel pools the display objects per kind, floats them over their targets (again
// on an OnMoveCamera for those whose target or view moved), runs their animations and life routines,
// and hides them all on OnResetUI. A face gives way to its target's other displays.
//
// Template fields: {"type": "ObjectUIPanel", "InitCirleNum": 8, "circleProgressorPrefab": "...",
// "propertyProgressorPrefab": "...", "expressionPrefab": "...", "moneyNumPrefab": "..."}.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "foundation/UIFEventAutoRelease.h"
#include "ui/DisplayClock.h"
#include "ui/ObjUIParameter.h"

namespace engine {
class Node;
}
class ObjUIDisplay;

// A display and the world object it follows.
struct FollowStruct {
    engine::Ref<engine::Node> followTrans;
    engine::Ref<engine::Node> UIRectTrans;
    // The display component of UIRectTrans, found once (valid while UIRectTrans is).
    ObjUIDisplay* display = nullptr;
    // Where the target stood when the display was last placed: a display is placed again only when
    // its target or the view has moved.
    engine::Vec3 placedAt{};
    bool placed = false;

    // Both members still exist.
    bool Present() const { return followTrans && UIRectTrans; }
    friend bool operator==(const FollowStruct& a, const FollowStruct& b) {
        return a.followTrans.Get() == b.followTrans.Get() && a.UIRectTrans.Get() == b.UIRectTrans.Get();
    }
};

// The displays of one kind waiting for reuse, first in first out: the longest-resting one goes out
// first. Storage is kept, so a steady stream of shows and hides allocates nothing.
class DisplayQueue {
public:
    bool empty() const { return head_ == items_.size(); }
    size_t size() const { return items_.size() - head_; }
    void push_back(engine::Ref<engine::Node> n);
    engine::Ref<engine::Node> pop_front();

private:
    std::vector<engine::Ref<engine::Node>> items_;
    size_t head_ = 0;
};

class ObjectUIPanel : public UIFEventAutoRelease {
    ENGINE_COMPONENT(ObjectUIPanel)
public:
    using Kind = UIConst::ObjectUIType;

    int InitCirleNum = 8;
    std::string circleProgressorPrefab = "ObjCircleProgress";
    std::string propertyProgressorPrefab = "ObjPropertyProgress";
    std::string expressionPrefab = "ObjExpression";
    std::string moneyNumPrefab = "ObjMoneyNum";

    std::map<Kind, DisplayQueue> _objUIPool;
    std::map<Kind, std::vector<FollowStruct>> _activeObjUI;
    std::vector<FollowStruct> _removeList;

    void OnShowObjUI(engine::Node* target, std::shared_ptr<ObjUIParameter> p);
    void OnMoveCamera();
    void OnResetUI();

    // Whether the target has a display of that kind (of any kind for Default).
    bool IsHaveUIShowingAboutFollow(const engine::Node* target, Kind kind) const;
    void RemoveObjUI(engine::Node* display);
    void RemoveObjUIByType(const engine::Node* target, Kind kind);
    void RemoveAllObjUIByFollow(const FollowStruct& pair);
    // Floats the display over the target, when that point lies on the panel.
    void SetUIFollowObj(engine::Node* display, const engine::Node* target, Kind kind);

    // Displays placed again by the last OnMoveCamera (for tests and the benchmark).
    size_t LastPlacedCount() const { return lastPlaced_; }
    // Displays shown / waiting in the pool, of one kind.
    size_t ActiveCount(Kind kind) const;
    size_t PooledCount(Kind kind) const;

    void Deserialize(const nlohmann::json& fields) override;
    void Awake() override;
    ~ObjectUIPanel() override;

private:
    static constexpr Kind kKinds[] = {Kind::CircleProgress, Kind::PropertyProgress, Kind::Expression, Kind::MoneyNum};
    const std::string& TemplateOf(Kind kind) const;
    engine::Node* Create(Kind kind, const std::string& templateName);
    engine::Node* Take(Kind kind, const ObjUIParameter& p);
    // Ends the display's routines, hides it and puts it back in its kind's pool.
    void Pool(Kind kind, engine::Node* display);
    engine::Routine Prepare();
    engine::Routine DelayHide(engine::Node* display, float seconds);
    // Runs the clock's steps due in each frame; faces whose reason is gone go in the order shown.
    engine::Routine RunClock();
    engine::Routine PropertyWords(engine::Node* display, std::shared_ptr<PropertyProgressParameter> p);
    // Shows the target's face unless another display of the target is up.
    void RefreshFace(const engine::Node* target);
    // Takes the pair out of its kind's list and pools its display.
    void Drop(Kind kind, std::vector<FollowStruct>::iterator it);

    // The view of the last placing, to tell whether it moved.
    struct View {
        engine::Vec3 origin, right, up;
        float pixelsPerUnit = 0, width = 0, height = 0, toLayout = 0;
        float panelX = 0, panelY = 0, panelW = 0, panelH = 0;
        friend bool operator==(const View&, const View&) = default;
    };
    std::optional<View> lastView_;
    size_t lastPlaced_ = 0;
    DisplayClock clock_;
    std::vector<DisplayClock::Ended> ended_;
};
