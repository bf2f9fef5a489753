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

void Routine::promise_type::unhandled_exception() noexcept {
    // An awaited routine hands its exception to the routine awaiting it; only the outermost one reports it,
    // so one failure gives one message and stops the whole chain.
    if (parent) {
        error = std::current_exception();
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("a routine stopped with an exception: ") + e.what());
    } catch (...) {
        logError("a routine stopped with an unknown exception");
    }
}

bool Routine::lostOwner() const {
    // Walks from the innermost running frame out to this one.
    if (!handle_) return false;
    const detail::RoutineState* s = handle_.promise().state;
    std::coroutine_handle<> h = s && s->current ? s->current : std::coroutine_handle<>(handle_);
    while (h) {
        auto& p = Handle::from_address(h.address()).promise();
        if (p.ownerLost()) return true;
        if (h == handle_) break;
        h = p.parent;
    }
    return false;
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
