#include "engine/routine/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Scheduler.h"

namespace gloam {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        p.state->current = p.parent;
        return p.parent;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() const noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("a routine stopped with an exception: ") + e.what());
    } catch (...) {
        logError("a routine stopped with an unknown exception");
    }
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.handle_.promise();
    cp.state = parent.promise().state;
    cp.parent = parent;
    cp.state->current = child.handle_;
    return child.handle_;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    const Time& t = s->scheduler->time();
    s->kind = kind;
    // A wait begun during frame N ends in frame N+1 at the earliest; one begun between frames, in the next.
    s->resumeFrame = t.inFrame() ? t.frameCount() + 1 : t.frameCount();
    s->predicate = std::move(predicate);
    if (kind == WaitKind::GameTime) s->until = t.time() + amount;
    if (kind == WaitKind::RealTime) s->until = t.realtimeSinceStartup() + amount;
}

}  // namespace gloam
