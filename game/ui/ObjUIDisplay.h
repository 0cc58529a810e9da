#pragma once
// One head-up display object: where it floats (the bottom centre of its box, in layout units), its
// scale (a turn about the vertical axis narrows it), and the small tweens its animations are made of.
// Every routine of a display runs on this component, so pooling the display ends them all.
//
// A tween is worked out from the time it started, not stepped: its routine waits for the end, and the
// display steps it frame by frame only while it is seen (on the panel and shown). A display that is not
// seen, or has no tween running, sleeps out of the frame lists; coming into view, showing again or a new
// tween wakes it, and the tween lands on its current value at once.
//
// A face's loop (the face, then the property's icon, each turned in, pulsed twice and turned away, for
// ever) is such a chain of tweens whose leg ends come from the panel's DisplayClock, not a routine.
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"
#include "ui/ObjUIParameter.h"

class DisplayClock;

class ObjUIDisplay : public engine::Component {
    ENGINE_COMPONENT(ObjUIDisplay)
public:
    UIConst::ObjectUIType kind = UIConst::ObjectUIType::Default;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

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
    // Ends every animation, poll and routine of the display.
    void StopAll();

    // The clock the display's face loop and poll run on (the panel's).
    void SetClock(DisplayClock* clock) { clock_ = clock; }
    // The clock's slot of the face poll on the display (-1: none).
    void SetPollSlot(int slot) { pollSlot_ = slot; }
    // Starts the face loop (either node may be missing) and answers its id.
    uint64_t StartFaceLoop(engine::Node* face, engine::Node* icon);
    // Stops the loop of that id (nothing when another runs or none), its tween with it.
    void StopFaceLoop(uint64_t id);
    uint64_t FaceLoopId() const { return faceLoop_; }
    // The clock's step: the current leg has run its time; ends it and begins the next.
    void EndFaceLeg();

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
    // Begins a tween on `step` now, as Tween does, and answers its id.
    uint64_t BeginTween(const std::function<void(float)>* step, float seconds);
    void BeginFaceLeg();
    void FaceStep(float t);
    Running tween_;
    uint64_t nextTween_ = 1;
    engine::ui::UIRect* rect_ = nullptr;  // the node's own box, found once
    bool applied_ = false;                // the box follows point_ and scale_
    bool onPanel_ = true;
    engine::Vec2 size_{0, 0};
    engine::Vec2 point_{0, 0};
    engine::Vec2 scale_{1, 1};
    DisplayClock* clock_ = nullptr;
    int pollSlot_ = -1;
    // The face loop: its id (0: none), nodes, leg (six a side: turn in, four pulse halves, turn
    // away), whether it turned away once, and the tween of the leg.
    uint64_t faceLoop_ = 0;
    uint64_t nextFaceLoop_ = 1;
    engine::Node* face_ = nullptr;
    engine::Node* icon_ = nullptr;
    int faceLeg_ = 0;
    bool turnedAway_ = false;
    uint64_t faceTween_ = 0;
    std::function<void(float)> faceStep_;
};
