#pragma once
// Components asleep until a time on the game clock: a sleeping component gets no Update calls until its
// due time comes or something that concerns it wakes it early. A binary heap of due times; waking early
// or sleeping again leaves the old entry behind, told apart by its ticket and dropped when it comes up.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class WakeSchedule {
public:
    // Puts `c` to sleep until `due` (game seconds), replacing any earlier sleep of it.
    void Sleep(Component* c, double due);
    // Wakes `c` now; nothing for a component that is awake.
    void Wake(Component* c);
    // Wakes every component whose due time is at or before `now`, adding each to `woken` in the order
    // of their due times.
    void WakeDue(double now, std::vector<Component*>& woken);
    // Forgets `c` (it is going away) without touching it later: its entries go, stale ones too.
    void Forget(Component* c);

    bool IsAsleep(const Component* c) const;
    // Entries held, stale ones included.
    size_t Size() const { return heap_.size(); }

private:
    struct Entry {
        double due;
        uint64_t ticket;  // the order of the Sleep calls: equal due times wake in that order
        Component* c;
    };
    static bool Later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.ticket > b.ticket;
    }
    void Compact();

    std::vector<Entry> heap_;
    uint64_t nextTicket_ = 1;
    size_t stale_ = 0;
};

}  // namespace engine
