#pragma once
// Cooperative routines on C++20 coroutines. A routine belongs to a component and is resumed by the
// RoutineRunner once per frame (or at the end of the frame) when what it waits for has come.
// A routine may co_await another Routine, which then runs to its end before the caller continues.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/routine/FramePool.h"

namespace engine {

class RoutineRunner;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { Start, NextFrame, Seconds, SecondsRealtime, Until, While, EndOfFrame };
    Kind kind = Kind::Start;
    uint64_t frame = 0;    // frame in which the wait began; frame-bound waits end on a later frame
    double until = 0;      // for the timed kinds
    std::function<bool()> predicate;
};

// Awaitables. `co_await WaitForSeconds{1.f};`
struct WaitForSeconds { float seconds; };
struct WaitForSecondsRealtime { float seconds; };
struct WaitUntil { std::function<bool()> predicate; };
struct WaitWhile { std::function<bool()> predicate; };
struct NextFrame {};
struct EndOfFrame {};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto parent = h.promise().parent;
            if (parent) return parent;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct WaitAwaiter {
        promise_type* promise;
        RoutineWait wait;
        bool await_ready() { return false; }
        void await_suspend(Handle) { promise->wait = std::move(wait); }
        void await_resume() {}
    };

    // Owns the awaited child routine's frame until the caller resumes.
    struct ChildAwaiter {
        Handle child{};
        Handle self{};
        explicit ChildAwaiter(Handle c) : child(c) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})), self(o.self) {}
        ChildAwaiter(const ChildAwaiter&) = delete;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        bool await_ready() { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume();
    };

    struct promise_type {
        RoutineWait wait;
        Handle parent{};
        Handle child{};
        RoutineRunner* runner = nullptr;
        std::exception_ptr error;

        static void* operator new(std::size_t size) { return routine::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { routine::FreeFrame(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        ChildAwaiter await_transform(Routine&& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

inline std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) {
    self = parent;
    child.promise().parent = parent;
    child.promise().runner = parent.promise().runner;
    parent.promise().child = child;
    return child;
}

inline void Routine::ChildAwaiter::await_resume() {
    if (self) self.promise().child = nullptr;
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

inline Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& r) { return ChildAwaiter(r.Release()); }

}  // namespace engine
