/*
 * Runs timed steps from queues where only the front has to be looked at. Legs go into one queue
 * per length, and polls go into a single queue that refers to faces by slot. Run ends the due
 * legs, asks the due polls again and hands back the faces to take down. Cancelled entries stay
 * queued until they come due, which keeps removal cheap.
 */
#include "ui/DisplayClock.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "ui/ObjUIDisplay.h"
#include "ui/ObjUIParameter.h"

DueRing<DisplayClock::Leg>& DisplayClock::LegsOf(float seconds) {
    // Lengths are compared exactly. The returned reference lasts only until another new length
    // makes legs_ grow, so use it at once.
    for (LegQueue& q : legs_)
        if (q.seconds == seconds) return q.ring;
    legs_.push_back({seconds, {}});
    return legs_.back().ring;
}

void DisplayClock::AddLeg(ObjUIDisplay* display, uint64_t loop, float seconds, double due) {
    LegsOf(seconds).PushBack({due, display, loop});
}

void DisplayClock::AddPoll(ObjUIDisplay* display, engine::Node* target, std::shared_ptr<ExpressionParameter> face,
                           double due) {
    int slot;
    if (!freeFaces_.empty()) {
        slot = freeFaces_.back();
        freeFaces_.pop_back();
    } else {
        slot = static_cast<int>(faces_.size());
        faces_.emplace_back();
    }
    Face& f = faces_[static_cast<size_t>(slot)];
    f.display = display;
    f.target = engine::Ref<engine::Node>(target);
    // The face is read before the move below, which leaves the parameter empty.
    f.value = face->WatchedValue();
    f.below = face->ShownBelow();
    f.face = std::move(face);
    f.seq = ++seq_;
    display->SetPollSlot(slot);
    polls_.PushBack({due, slot});
}

void DisplayClock::CancelPoll(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= faces_.size()) return;
    Face& f = faces_[static_cast<size_t>(slot)];
    // The slot is freed when its queued poll comes round.
    if (f.display) Release(f);
}

void DisplayClock::Release(Face& f) {
    f.display->SetPollSlot(-1);
    f.display = nullptr;
    f.target = nullptr;
    f.face.reset();
}

void DisplayClock::Forget(const ObjUIDisplay* display) {
    for (LegQueue& q : legs_)
        for (size_t i = 0; i < q.ring.Size(); ++i)
            if (q.ring.At(i).display == display) q.ring.At(i).display = nullptr;
}

void DisplayClock::Run(double now, std::vector<Ended>& ended) {
    // By index: ending a leg begins the next, which may open a queue.
    for (size_t k = 0; k < legs_.size(); ++k)
        while (!legs_[k].ring.Empty() && legs_[k].ring.Front().due <= now) {
            // The leg is copied out first, since EndFaceLeg may add legs and move the storage.
            const Leg leg = legs_[k].ring.Front();
            legs_[k].ring.PopFront();
            // A loop stopped or started again since has left this leg behind.
            if (leg.display && leg.display->FaceLoopId() == leg.loop) leg.display->EndFaceLeg();
        }
    // Every poll of a frame is asked again at the same time: the queue stays in the order due.
    const double next = now + kPollSeconds;
    while (!polls_.Empty() && polls_.Front().due <= now) {
        const int slot = polls_.Front().slot;
        polls_.PopFront();
        Face& f = faces_[static_cast<size_t>(slot)];
        if (!f.display) {
            freeFaces_.push_back(slot);
            continue;
        }
        // With below at 40, a value of 35 keeps the face and 40 ends it. A vanished target ends it
        // too.
        if (f.target && (f.value ? *f.value : 0.f) < f.below) {
            polls_.PushBack({next, slot});
            continue;
        }
        ended.push_back({f.display, f.face, f.seq});
        Release(f);
        freeFaces_.push_back(slot);
    }
    // Polls finish in the order due, so sorting by seq restores the order shown.
    if (ended.size() > 1)
        std::sort(ended.begin(), ended.end(), [](const Ended& a, const Ended& b) { return a.seq < b.seq; });
}

// Cancelled polls and forgotten legs still count until Run pops them.
size_t DisplayClock::Steps() const {
    size_t n = polls_.Size();
    for (const LegQueue& q : legs_) n += q.ring.Size();
    return n;
}
