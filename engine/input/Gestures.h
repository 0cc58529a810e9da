#pragma once
// Pointer gestures fed by the front end: a press and release that stays within a small distance is a
// tap, more movement makes a drag; wheel notches and touchpad pinches arrive as pinch factors.
// The UI gets the first say: a press or wheel over the UI (`uiHit` answers true) belongs to the UI and
// yields no gesture here. Listeners are called synchronously from the feeding calls.
//
// Positions are screen pixels from the top left corner, y down.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine::input {

enum class GestureKind { Tap, DragStart, Drag, DragEnd, Pinch };

struct Gesture {
    GestureKind kind = GestureKind::Tap;
    Vec2 position;    // tap point, current drag point, or pinch centre
    Vec2 start;       // where the press began (tap and drag)
    Vec2 delta;       // Drag: movement since the previous drag event (or the press, for the first)
    float scale = 1;  // Pinch: factor of the finger spread; above 1 zooms in
};

class Gestures {
public:
    using Listener = std::function<void(const Gesture&)>;
    using ListenerId = int;

    float tapThreshold = 10;  // pixels a press may travel and still be a tap
    float wheelStep = 0.1f;   // one wheel notch is a pinch of factor 1 + wheelStep
    // The UI's hit test; unset, nothing is UI.
    std::function<bool(Vec2 screen)> uiHit;

    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    // The pointer was lost (window left, focus gone): a drag ends, a press yields no tap.
    void Cancel();
    // Positive notches zoom in (wheel pushed away).
    void Wheel(float notches, Vec2 screen);
    void Pinch(float scale, Vec2 center);

    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }

    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);

private:
    void Emit(const Gesture& g);

    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
    bool pressed_ = false;  // a world press is down
    bool dragging_ = false;
    Vec2 start_;
    Vec2 last_;
};

}  // namespace engine::input
