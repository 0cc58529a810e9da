#pragma once
// Resumes routines in the order they were started; kills them with their owner.
#include <cstdint>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

namespace engine {

using RoutineId = uint64_t;

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : time_(time) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine at once up to its first wait; returns 0 when it ended there already.
    RoutineId Start(const void* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    void StopEverything();
    bool IsRunning(RoutineId id) const;
    size_t Count() const;
    size_t CountOf(const void* owner) const;

    enum class Phase { Frame, EndOfFrame };
    // Resumes every routine whose wait has come. Failures inside a routine propagate to the caller.
    void RunPass(Phase phase);

    const Time& GetTime() const { return time_; }

private:
    // The pass reads what an entry waits for from the entry itself, not from the routine's frame: a
    // copy of the innermost routine's wait, taken whenever the routine has run (only running changes it).
    struct Entry {
        RoutineId id = 0;
        const void* owner = nullptr;
        Routine::Handle root{};
        Routine::Handle leaf{};  // the innermost routine awaited (root itself without a child)
        double until = 0;
        uint64_t frame = 0;
        RoutineWait::Kind kind = RoutineWait::Kind::Start;
        bool running = false;
        bool killed = false;
    };
    bool Ready(const Entry& e, Phase phase) const;
    // Resumes one entry; returns false when the routine has finished or was killed (entry destroyed).
    bool ResumeEntry(size_t index);
    void Destroy(Entry& e);
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    size_t dead_ = 0;
    // Entries waiting for the end of the frame: without any, that pass has nothing to look at.
    size_t endOfFrameWaits_ = 0;
    int passDepth_ = 0;
};

}  // namespace engine
