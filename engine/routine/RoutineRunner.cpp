/*
 * Runs coroutines from one wait to the next. Start takes over a routine's frame and runs it to its
 * first wait; RunPass then goes through the entries and resumes those whose wait is over. After
 * each resume the entry copies the wait of the innermost awaited routine, so checking it needs no
 * walk down the chain. Stopping destroys a suspended routine at once but only marks a running one,
 * and emptied entries stay in the list until no pass or start is under way, which keeps indexes
 * valid meanwhile.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>

namespace engine {

namespace {
Routine::promise_type& PromiseOf(std::coroutine_handle<Routine::promise_type> h) { return h.promise(); }
}  // namespace

// The awaiters need the runner's clock; a routine learns its runner when it is started.
static RoutineWait MakeWait(Routine::promise_type& p, RoutineWait::Kind kind, double seconds = 0) {
    RoutineWait w;
    w.kind = kind;
    // Deadlines are fixed when the wait begins: 1.5 seconds awaited at time 10 ends at 11.5. An
    // awaited child gets its runner from its parent before it first runs.
    if (p.runner) {
        const Time& t = p.runner->GetTime();
        w.frame = t.frameCount;
        if (kind == RoutineWait::Kind::Seconds) w.until = t.time + seconds;
        if (kind == RoutineWait::Kind::SecondsRealtime) w.until = t.unscaledTime + seconds;
    }
    return w;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    return {this, MakeWait(*this, RoutineWait::Kind::Seconds, w.seconds)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return {this, MakeWait(*this, RoutineWait::Kind::SecondsRealtime, w.seconds)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    auto wait = MakeWait(*this, RoutineWait::Kind::Until);
    wait.predicate = std::move(w.predicate);
    return {this, std::move(wait)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto wait = MakeWait(*this, RoutineWait::Kind::While);
    wait.predicate = std::move(w.predicate);
    return {this, std::move(wait)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return {this, MakeWait(*this, RoutineWait::Kind::NextFrame)};
}
Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    return {this, MakeWait(*this, RoutineWait::Kind::EndOfFrame)};
}

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineId RoutineRunner::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    Entry e;
    e.id = nextId_++;
    e.owner = owner;
    e.root = routine.Release();
    PromiseOf(e.root).runner = this;
    entries_.push_back(e);
    RoutineId id = e.id;
    // Counts as a pass, so a Stop called by the routine cannot compact the list and shift the
    // index in use. The guard lowers the count even when the routine's exception leaves through
    // here.
    ++passDepth_;
    struct Guard {
        RoutineRunner* r;
        ~Guard() {
            if (--r->passDepth_ == 0) r->Compact();
        }
    } guard{this};
    bool alive = ResumeEntry(entries_.size() - 1);
    // A routine that finished or was stopped during its first run has no entry left to refer to,
    // so the caller gets 0, the same as for an empty routine.
    return alive ? id : 0;
}

void RoutineRunner::Destroy(Entry& e) {
    if (!e.root) return;
    if (e.kind == RoutineWait::Kind::EndOfFrame) --endOfFrameWaits_;
    // Resetting the kind keeps the end-of-frame count from being lowered twice for one wait.
    e.kind = RoutineWait::Kind::Start;
    auto h = e.root;
    // The entry is emptied before the frame goes, so a destructor in the frame that calls back
    // into the runner finds no root to destroy again. Nothing may use e after the destroy, as such
    // a call can also move the entries.
    e.root = {};
    ++dead_;
    h.destroy();
}

void RoutineRunner::Stop(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id != id || !e.root) continue;
        // A coroutine's frame cannot be destroyed while it executes, so a routine stopping itself
        // is marked, and ResumeEntry destroys it once it suspends.
        if (e.running) e.killed = true;
        else Destroy(e);
    }
    if (passDepth_ == 0) Compact();
}

void RoutineRunner::StopAll(const void* owner) {
    // Goes by index because destroying a frame runs destructors, which may start routines and move
    // the entries.
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto& e = entries_[i];
        if (e.owner != owner || !e.root) continue;
        if (e.running) e.killed = true;
        else Destroy(entries_[i]);
    }
    if (passDepth_ == 0) Compact();
}

void RoutineRunner::StopEverything() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].running) entries_[i].killed = true;
        else Destroy(entries_[i]);
    }
    if (passDepth_ == 0) Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    // A routine marked killed counts as ended, though its frame may still exist.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id && e.root && !e.killed; });
}

size_t RoutineRunner::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.root && !e.killed; });
}

size_t RoutineRunner::CountOf(const void* owner) const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.owner == owner && e.root && !e.killed; });
}

bool RoutineRunner::Ready(const Entry& e, Phase phase) const {
    using K = RoutineWait::Kind;
    if (e.kind == K::Start) return true;
    if (e.kind == K::EndOfFrame) return phase == Phase::EndOfFrame;
    // A wait begun in frame 10 ends in frame 11 at the earliest, even WaitForSeconds of 0.
    // End-of-frame waits were settled above and can end in the frame they began.
    if (phase != Phase::Frame || e.frame >= time_.frameCount) return false;
    switch (e.kind) {
        case K::NextFrame: return true;
        case K::Seconds: return time_.time >= e.until;
        case K::SecondsRealtime: return time_.unscaledTime >= e.until;
        case K::Until:
        case K::While: {
            const auto& predicate = PromiseOf(e.leaf).wait.predicate;
            if (!predicate) return true;
            // Until resumes when the predicate gives true, While when it gives false.
            return predicate() == (e.kind == K::Until);
        }
        default: return false;
    }
}

bool RoutineRunner::ResumeEntry(size_t index) {
    auto leaf = entries_[index].leaf ? entries_[index].leaf : entries_[index].root;
    // Drops the finished wait along with its predicate and whatever that captured.
    PromiseOf(leaf).wait = RoutineWait{RoutineWait::Kind::NextFrame, time_.frameCount};
    // Must come before the kind is overwritten, or RunPass would go on counting a wait that is
    // over.
    if (entries_[index].kind == RoutineWait::Kind::EndOfFrame) --endOfFrameWaits_;
    entries_[index].kind = RoutineWait::Kind::NextFrame;
    entries_[index].frame = time_.frameCount;
    entries_[index].running = true;
    // When the leaf ends, control passes straight to its parent, so one resume can climb several
    // levels before returning.
    leaf.resume();
    // entries_ may have grown (and moved) while the routine ran.
    Entry& e = entries_[index];
    e.running = false;
    std::exception_ptr error;
    // The error is taken out first because Destroy frees the promise that holds it. A child's
    // error arrives here too if no parent catches it.
    if (e.root.done()) error = PromiseOf(e.root).error;
    if (e.killed || e.root.done()) {
        Destroy(e);
        if (error) std::rethrow_exception(error);
        return false;
    }
    // What it waits for now, read once here rather than on every pass.
    leaf = e.root;
    while (PromiseOf(leaf).child) leaf = PromiseOf(leaf).child;
    // The innermost child is the one suspended; a finished child has already been unlinked by its
    // parent's await_resume.
    const RoutineWait& w = PromiseOf(leaf).wait;
    e.leaf = leaf;
    e.kind = w.kind;
    if (e.kind == RoutineWait::Kind::EndOfFrame) ++endOfFrameWaits_;
    e.frame = w.frame;
    e.until = w.until;
    return true;
}

void RoutineRunner::RunPass(Phase phase) {
    if (phase == Phase::EndOfFrame && endOfFrameWaits_ == 0) return;
    ++passDepth_;
    struct Guard {
        RoutineRunner* r;
        ~Guard() {
            if (--r->passDepth_ == 0) r->Compact();
        }
    } guard{this};
    // Routines started during the pass were already run up to their first wait by Start.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (!e.root || e.killed || !Ready(e, phase)) continue;
        // An exception from a routine leaves the pass here, and the entries after it are not
        // visited in this pass.
        ResumeEntry(i);
    }
}

void RoutineRunner::Compact() {
    if (dead_ == 0) return;
    // Keeps the order of the remaining entries, so routines go on being resumed in the order they
    // were started.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.root; }),
                   entries_.end());
    dead_ = 0;
}

}  // namespace engine
