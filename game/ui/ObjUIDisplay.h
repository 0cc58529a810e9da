#pragma once
// One head-up display object: where it floats (the bottom centre of its box, in layout units), its
// scale (a turn about the vertical axis narrows it), and the small tweens its animations are made of.
// Every routine of a display runs on this component, so pooling the display ends them all.
//
// A tween is worked out from the time it started, not stepped: its routine waits for the end, and the
// display steps it frame by frame only while it is seen (on the panel and shown). A display that is not
// seen, or has no tween running, sleeps out of the frame lists; coming into view, showing again or a new
// tween wakes it, and the tween lands on its current value at once.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"
#include "ui/ObjUIParameter.h"

class ObjUIDisplay : public engine::Component {
    ENGINE_COMPONENT(ObjUIDisplay)
public:
    UIConst::ObjectUIType kind = UIConst::ObjectUIType::Default;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Floats the display with the bottom centre of its box at `point`.
    void Place(engine::Vec2 point);
    // Whether its target was last seen on the panel (a display off it keeps its old place).
    void SetOnPanel(bool on);
    // On the panel and shown: worth animating frame by frame.
    bool Seen() const;
    engine::Vec2 Point() const { return point_; }
    // Scales the box about its centre (x and y apart: a quarter turn about the vertical is x = 0).
    void SetScale(engine::Vec2 scale);
    engine::Vec2 Scale() const { return scale_; }
    // Ends every animation and routine of the display.
    void StopAll() { StopAllCoroutines(); }

    // A child's box moved so that its anchor point sits at `pos` (its size kept).
    static void SetPos(engine::Node* node, engine::Vec2 pos);
    static engine::Vec2 Pos(const engine::Node* node);
    // The opacity of a node's label and image.
    static void SetAlpha(engine::Node* node, float alpha);

    // Runs `step` with 0 .. 1 over `seconds` of game time, once per frame while Seen(), ending on 1.
    engine::Routine Tween(float seconds, std::function<void(float)> step);
    // Brings the running tween to the present (what a frame while seen would have done).
    void Sync();
    // Whether a tween is running, and its progress now (0 .. 1).
    bool Tweening() const { return tween_.step != nullptr; }
    float TweenProgress() const;

private:
    struct Running {
        const std::function<void(float)>* step = nullptr;  // lives in the tween's routine frame
        double start = 0;
        float seconds = 0;
        uint64_t id = 0;
    };
    void Apply();
    void Rouse();
    Running tween_;
    uint64_t nextTween_ = 1;
    engine::ui::UIRect* rect_ = nullptr;  // the node's own box, found once
    bool applied_ = false;                // the box follows point_ and scale_
    bool onPanel_ = true;
    engine::Vec2 size_{0, 0};
    engine::Vec2 point_{0, 0};
    engine::Vec2 scale_{1, 1};
};
