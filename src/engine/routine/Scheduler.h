#pragma once
// Runs the routines of one world, each owned by the component that started it.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace gloam {

class Component;
class Time;

class Scheduler {
  public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    const Time& time() const { return time_; }

    // Runs the routine up to its first wait; owner may be null for routines that belong to the world.
    void start(Component* owner, Routine routine);
    // Resumes every routine whose wait is over (except end-of-frame waits).
    void resumeFrame();
    // Resumes the routines waiting for the end of the frame.
    void resumeEndOfFrame();
    void stopOwnedBy(const Component* owner);
    void stopAll();
    size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        Ref<Component> owner;
        Component* ownerRaw = nullptr;
        bool hasOwner = false;
        Routine root;
        std::unique_ptr<detail::RoutineState> state;
        bool running = false;
        bool cancelled = false;
    };
    bool ready(const Entry& e, bool endOfFrame) const;
    void resume(Entry& e);
    void finish(Entry& e);
    void compact();

    const Time& time_;
    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;  // nested resume calls; entries are compacted only at the outermost
};

}  // namespace gloam
