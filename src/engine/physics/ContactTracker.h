#pragma once
// Finds the contacts that began and ended in a step by comparing the dispatcher's contact manifolds with the
// previous step's, and hands them to the components of the nodes involved.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btDispatcher;

namespace gloam {

class Collider;

namespace physics_detail {

class ContactTracker {
  public:
    // Compares this step's manifolds with the last step's and delivers trigger enter/exit and collision
    // enter. Pairs whose collider was disabled or destroyed since disappear without an event.
    void update(btDispatcher& dispatcher);
    // Forgets every pair without events (scene change).
    void clear() { pairs_.clear(); }
    size_t pairCount() const { return pairs_.size(); }

  private:
    struct Pair {
        uint64_t a = 0, b = 0;  // collider serials, a < b
        bool trigger = false;
        Ref<Collider> ca, cb;
    };
    std::vector<Pair> pairs_;  // sorted by (a, b)
    std::vector<Pair> spare_;  // the next step's list, built here and swapped in (keeps its capacity)
};

}  // namespace physics_detail
}  // namespace gloam
