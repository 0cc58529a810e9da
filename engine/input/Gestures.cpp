/*
 * Turns one pointer's presses, moves and releases into taps and drags, and wheel or pinch input
 * into scale factors, handed to listeners synchronously. A press that misses the UI sets the
 * pressed state, without which moves, releases and cancels do nothing.
 */
#include "engine/input/Gestures.h"

#include <algorithm>
#include <cmath>

namespace engine::input {

void Gestures::PointerDown(Vec2 screen) {
    if (pressed_) Cancel();  // a second button while one is down: start over
    if (uiHit && uiHit(screen)) return;
    pressed_ = true;
    dragging_ = false;
    start_ = last_ = screen;
}

void Gestures::PointerMove(Vec2 screen) {
    if (!pressed_) return;
    if (!dragging_) {
        // Measured from the press, so slow creeping adds up. `last_` stays there meanwhile: with a
        // threshold of 10, moves to 6 and then 12 pixels give a first Drag delta of 12.
        if ((screen - start_).Length() <= tapThreshold) return;
        dragging_ = true;
        Emit({GestureKind::DragStart, start_, start_, {}, 1});
    }
    Vec2 delta = screen - last_;
    if (delta == Vec2{}) return;
    last_ = screen;
    Emit({GestureKind::Drag, screen, start_, delta, 1});
}

void Gestures::PointerUp(Vec2 screen) {
    if (!pressed_) return;
    PointerMove(screen);  // a release away from the last move still counts
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        Emit({GestureKind::DragEnd, screen, start_, {}, 1});
    } else {
        Emit({GestureKind::Tap, screen, start_, {}, 1});
    }
}

void Gestures::Cancel() {
    if (!pressed_) return;
    // Cleared before emitting, so a listener calling Cancel again cannot end the drag twice.
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        Emit({GestureKind::DragEnd, last_, start_, {}, 1});
    }
}

void Gestures::Wheel(float notches, Vec2 screen) {
    if (notches == 0) return;
    // As a power, opposite turns cancel out: at step 0.1, two notches give 1.21, minus two 1/1.21.
    Pinch(std::pow(1.f + wheelStep, notches), screen);
}

void Gestures::Pinch(float scale, Vec2 center) {
    if (!(scale > 0) || scale == 1 || !std::isfinite(scale)) return;
    if (uiHit && uiHit(center)) return;
    Emit({GestureKind::Pinch, center, center, {}, scale});
}

Gestures::ListenerId Gestures::AddListener(Listener listener) {
    ListenerId id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Gestures::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void Gestures::Emit(const Gesture& g) {
    // A copy: listeners may add or remove listeners while being called.
    const std::vector<Entry> current = listeners_;
    for (const Entry& e : current) {
        // Checked against the live list, so a listener removed earlier in this round is skipped;
        // one added waits for the next gesture.
        bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.id == e.id; });
        if (stillThere) e.fn(g);
    }
}

}  // namespace engine::input
