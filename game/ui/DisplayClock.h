#pragma once
// The timed steps of the head-up displays that would otherwise take a routine each: the ends of the
// faces' animation legs, and the polls that take a face down once its reason is gone. A school shows
// hundreds of faces at once. Every step of a queue waits the same time, so each queue is kept in the
// order due, and a frame costs only the steps due in it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Node;
}
class ObjUIDisplay;
class ExpressionParameter;

// First in, first out over a ring that keeps its storage.
template <class T>
class DueRing {
public:
    bool Empty() const { return size_ == 0; }
    size_t Size() const { return size_; }
    T& Front() { return items_[head_]; }
    T& At(size_t i) { return items_[(head_ + i) & (items_.size() - 1)]; }
    void PopFront() {
        head_ = (head_ + 1) & (items_.size() - 1);
        --size_;
    }
    void PushBack(const T& t) {
        if (size_ == items_.size()) Grow();
        items_[(head_ + size_) & (items_.size() - 1)] = t;
        ++size_;
    }

private:
    void Grow() {
        std::vector<T> bigger(items_.empty() ? 64 : 2 * items_.size());
        for (size_t i = 0; i < size_; ++i) bigger[i] = At(i);
        items_.swap(bigger);
        head_ = 0;
    }
    std::vector<T> items_;
    size_t head_ = 0, size_ = 0;
};

class DisplayClock {
public:
    // The leg of a display's face loop `loop` ends at `due`, after `seconds`.
    void AddLeg(ObjUIDisplay* display, uint64_t loop, float seconds, double due);
    // From `due` on, the face on `display` is asked every `kPollSeconds` whether it still has a reason.
    void AddPoll(ObjUIDisplay* display, engine::Node* target, std::shared_ptr<ExpressionParameter> face,
                 double due);
    // The display's poll is off (it was pooled), or the display is going: nothing of it is kept.
    void CancelPoll(int slot);
    void Forget(const ObjUIDisplay* display);

    // Runs the leg ends due at `now` and the polls; answers the faces to take down, in the order shown.
    struct Ended {
        ObjUIDisplay* display;
        std::shared_ptr<ExpressionParameter> face;
        uint64_t seq;
    };
    void Run(double now, std::vector<Ended>& ended);

    static constexpr float kPollSeconds = 0.1f;
    size_t Steps() const;

private:
    struct Leg {
        double due;
        ObjUIDisplay* display;  // null once forgotten
        uint64_t loop;
    };
    struct Poll {
        double due;
        int slot;
    };
    // A face being polled: what isAniShow reads, kept together.
    struct Face {
        ObjUIDisplay* display = nullptr;  // null: the slot is free or cancelled
        engine::Ref<engine::Node> target;
        std::shared_ptr<ExpressionParameter> face;
        const float* value = nullptr;  // null reads as 0
        float below = 0;
        uint64_t seq = 0;
    };
    // The face leaves its display; its slot waits for its queued poll to be freed.
    void Release(Face& f);
    DueRing<Leg>& LegsOf(float seconds);
    // One queue per leg length (all legs of a queue last the same, so it stays in the order due).
    struct LegQueue {
        float seconds;
        DueRing<Leg> ring;
    };
    std::vector<LegQueue> legs_;
    DueRing<Poll> polls_;
    std::vector<Face> faces_;
    std::vector<int> freeFaces_;
    uint64_t seq_ = 0;
};
