/*
 * Keeps a heap with the earliest sleep on top, where an entry counts only while its ticket equals
 * the component's sleepTicket_. Sleep and Wake change the ticket, WakeDue pops due entries and
 * reports the live ones, and Compact and Forget remove entries outright.
 */
#include "engine/scene/WakeSchedule.h"

#include <algorithm>

#include "engine/scene/Component.h"

namespace engine {

void WakeSchedule::Sleep(Component* c, double due) {
    if (!c) return;
    if (c->sleepTicket_ != 0) ++stale_;
    const uint64_t ticket = nextTicket_++;
    c->sleepTicket_ = ticket;
    c->slept_ = true;
    ++c->wakeEntries_;
    heap_.push_back({due, ticket, c});
    std::push_heap(heap_.begin(), heap_.end(), Later);
}

void WakeSchedule::Wake(Component* c) {
    if (!c || c->sleepTicket_ == 0) return;
    c->sleepTicket_ = 0;
    ++stale_;
    // Stale entries of early wakes would pile up in a heap that is seldom emptied.
    if (stale_ > 64 && stale_ * 2 > heap_.size()) Compact();
}

void WakeSchedule::WakeDue(double now, std::vector<Component*>& woken) {
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), Later);
        const Entry e = heap_.back();
        heap_.pop_back();
        --e.c->wakeEntries_;
        // In a new schedule, sleeping until 5 and then until 9 gives tickets 1 and 2; at 5 the
        // first entry pops, 1 differs from 2, and the component sleeps on.
        if (e.c->sleepTicket_ == e.ticket) {
            e.c->sleepTicket_ = 0;
            woken.push_back(e.c);
        } else if (stale_ > 0)
            --stale_;
    }
}

void WakeSchedule::Forget(Component* c) {
    if (!c) return;
    const size_t before = heap_.size();
    std::erase_if(heap_, [c](const Entry& e) { return e.c == c; });
    if (heap_.size() != before) {
        const size_t removed = before - heap_.size();
        const size_t live = c->sleepTicket_ != 0 ? 1 : 0;
        // At most one removed entry is live, so 3 removed from a sleeper lower stale_ by 2.
        stale_ -= std::min(stale_, removed - live);
        std::make_heap(heap_.begin(), heap_.end(), Later);
    }
    c->sleepTicket_ = 0;
    c->wakeEntries_ = 0;
}

bool WakeSchedule::IsAsleep(const Component* c) const {
    return c && c->sleepTicket_ != 0;
}

void WakeSchedule::Compact() {
    std::erase_if(heap_, [](const Entry& e) {
        if (e.c->sleepTicket_ == e.ticket) return false;
        --e.c->wakeEntries_;
        return true;
    });
    // Erasing from the middle breaks the heap order, so it is rebuilt.
    std::make_heap(heap_.begin(), heap_.end(), Later);
    stale_ = 0;
}

}  // namespace engine
