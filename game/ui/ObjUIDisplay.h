#pragma once
// One head-up display object: where it floats (the bottom centre of its box, in layout units), its
// scale (a turn about the vertical axis narrows it), and the small tweens its animations are made of.
// Every routine of a display runs on this component, so pooling the display ends them all.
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

    // Floats the display with the bottom centre of its box at `point`.
    void Place(engine::Vec2 point);
    // Whether its target was last seen on the panel (a display off it keeps its old place).
    void SetOnPanel(bool on) { onPanel_ = on; }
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

private:
    void Apply();
    engine::ui::UIRect* rect_ = nullptr;  // the node's own box, found once
    bool applied_ = false;                // the box follows point_ and scale_
    bool onPanel_ = true;
    engine::Vec2 size_{0, 0};
    engine::Vec2 point_{0, 0};
    engine::Vec2 scale_{1, 1};
};
