/*
 * Keeps a list of coroutine chains and polls them. start runs a chain up to its first wait, the
 * wait records its kind and end in the entry's state, and ready reads that on later passes to
 * decide whether resume continues it. Stopping only marks entries as cancelled; compact removes
 * those and the finished ones. depth_ holds compact back until the outermost pass is over, so
 * entries and indexes stay valid while routines run.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace gloam {

Scheduler::~Scheduler() {
    stopAll();
}

void Scheduler::start(Component* owner, Routine routine) {
    if (!routine.valid()) return;
    auto e = std::make_unique<Entry>();
    e->owner = owner;
    e->ownerRaw = owner;
    e->hasOwner = owner != nullptr;
    e->root = std::move(routine);
    e->state = std::make_unique<detail::RoutineState>();
    e->state->scheduler = this;
    e->state->current = e->root.handle_;
    // Must be set before the first resume, because the awaiters reach the scheduler and the
    // current frame through it.
    e->root.handle_.promise().state = e->state.get();
    if (owner) owner->routineCount_++;
    Entry& ref = *e;
    entries_.push_back(std::move(e));
    ++depth_;
    resume(ref);
    --depth_;
    if (depth_ == 0) compact();
}

bool Scheduler::ready(const Entry& e, bool endOfFrame) const {
    if (e.cancelled || e.running || e.state->finished) return false;
    const auto& s = *e.state;
    // End-of-frame waits skip the resumeFrame check: one begun during frame 10 can end in frame
    // 10, while a timed wait begun there has resumeFrame 11.
    if (endOfFrame) return s.kind == detail::WaitKind::EndOfFrame;
    if (s.kind == detail::WaitKind::EndOfFrame) return false;
    if (time_.frameCount() < s.resumeFrame) return false;
    switch (s.kind) {
        case detail::WaitKind::GameTime:
            return time_.time() >= s.until - 1e-9;
        case detail::WaitKind::RealTime:
            return time_.realtimeSinceStartup() >= s.until - 1e-9;
        case detail::WaitKind::Until:
            return !s.predicate || s.predicate();
        default:
            return true;
    }
}

void Scheduler::resume(Entry& e) {
    if (e.hasOwner) {
        Component* c = e.owner.get();
        // An inactive node ends the routine for good instead of pausing it.
        if (!c || !c->node().activeInHierarchy() || c->node().isDestroying()) {
            e.cancelled = true;
            return;
        }
    }
    if (e.root.lostOwner()) {
        e.cancelled = true;
        return;
    }
    e.running = true;
    e.state->kind = detail::WaitKind::None;
    e.state->current.resume();
    e.running = false;
}

void Scheduler::resumeFrame() {
    ++depth_;
    // Index loop: routines may start routines, which append entries.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (ready(*entries_[i], false)) resume(*entries_[i]);
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::resumeEndOfFrame() {
    ++depth_;
    // The count is taken first, so a routine started during this pass is not resumed by it, even
    // if it already waits for the end of the frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i)
        if (ready(*entries_[i], true)) resume(*entries_[i]);
    --depth_;
    if (depth_ == 0) compact();
}

void Scheduler::stopOwnedBy(const Component* owner) {
    // Only marks: a routine that stops its own owner's routines still runs on to its next wait.
    for (auto& e : entries_)
        if (e->hasOwner && e->ownerRaw == owner) e->cancelled = true;
    if (depth_ == 0) compact();
}

void Scheduler::stopAll() {
    for (auto& e : entries_) e->cancelled = true;
    if (depth_ == 0) compact();
}

void Scheduler::compact() {
    // A routine frame is destroyed only when no routine is running, so a routine that deactivates its own
    // node (or stops itself) never destroys the frame it is executing in.
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->cancelled || e->state->finished; };
    std::vector<std::unique_ptr<Entry>> doomed;
    for (auto& e : entries_)
        if (dead(e)) doomed.push_back(std::move(e));
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e; });
    // Owners' counts drop before any frame is destroyed, and an owner that is already gone is
    // skipped.
    for (auto& e : doomed) {
        if (e->hasOwner)
            if (Component* c = e->owner.get()) c->routineCount_--;
    }
    doomed.clear();  // destroying frames may run destructors that start routines: entries_ is consistent
}

}  // namespace gloam
