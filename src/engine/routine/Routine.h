#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Door::open() {
//       co_await seconds(0.5f);      // game time: stands still while the time scale is 0
//       co_await realSeconds(1.0f);  // real time
//       co_await nextFrame();
//       co_await endOfFrame();       // after this frame is drawn
//       co_await otherRoutine();     // runs another routine to its end, inline
//   }
//
// A routine starts suspended; Component::startRoutine runs it at once up to its first wait. Every wait lasts
// at least until the next frame. A routine that is never started is simply destroyed with its Routine value.
// (g++ 12 mis-compiles co_await inside a brace initialiser: write `auto v = co_await x;` first.)
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace gloam {

class Scheduler;

namespace detail {
enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until };

struct RoutineState {
    WaitKind kind = WaitKind::None;
    double until = 0;          // game or real time at which the wait ends
    uint64_t resumeFrame = 0;  // first frame in which the wait may end
    std::function<bool()> predicate;
    std::coroutine_handle<> current;  // innermost running coroutine of the chain
    bool finished = false;
    Scheduler* scheduler = nullptr;
};
}  // namespace detail

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> parent;
        // The scene object this frame belongs to (the `this` of a member routine, or a free routine's first
        // argument when that is a scene object): the scheduler ends the whole chain once it is gone, so no
        // frame ever resumes on a freed object.
        std::shared_ptr<detail::ObjectLife> owner;
        std::exception_ptr error;  // handed to the awaiting routine

        promise_type() = default;
        template <class First, class... Rest>
        explicit promise_type(First& first, Rest&...) {
            using F = std::remove_cvref_t<First>;
            if constexpr (std::is_base_of_v<Object, F>)
                owner = static_cast<const Object&>(first).life();
            else if constexpr (std::is_pointer_v<F>) {
                if constexpr (std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<F>>>)
                    if (first) owner = static_cast<const Object*>(first)->life();
            }
        }

        // True when the object this frame belongs to has been destroyed.
        bool ownerLost() const { return owner && !owner->object; }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept;
    };

    struct ChildAwaiter;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // True when this frame or any frame it is awaiting belongs to an object that has been destroyed.
    bool lostOwner() const;
    ChildAwaiter operator co_await() && noexcept;

  private:
    friend class Scheduler;
    explicit Routine(Handle h) : handle_(h) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaiting a routine runs it inside the current one and continues when it ends.
struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    // An exception that ended the awaited routine goes on in the awaiting one.
    void await_resume() const {
        if (child.handle_ && child.handle_.promise().error)
            std::rethrow_exception(child.handle_.promise().error);
    }
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept {
    return ChildAwaiter{std::move(*this)};
}

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits t seconds of game time (scaled; stands still while the time scale is 0).
inline detail::WaitAwaiter seconds(float t) {
    return {detail::WaitKind::GameTime, t, {}};
}
// Waits t seconds of real time, whatever the time scale.
inline detail::WaitAwaiter realSeconds(float t) {
    return {detail::WaitKind::RealTime, t, {}};
}
inline detail::WaitAwaiter nextFrame() {
    return {detail::WaitKind::NextFrame, 0, {}};
}
// Resumes after the current frame has been drawn.
inline detail::WaitAwaiter endOfFrame() {
    return {detail::WaitKind::EndOfFrame, 0, {}};
}
// Checks the condition once per frame and resumes when it holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0, std::move(condition)};
}

}  // namespace gloam
