#pragma once
// Advances every enabled Animator, Animation, PlayableDirector and LookAtConstraint once per frame, in that
// order after the timelines: directors first (they switch objects on and off and fire signals), then the two
// animation players, then constraints, which aim at wherever the animation left things.
#include <cstddef>
#include <vector>

#include "engine/core/System.h"

namespace gloam {

class Animator;
class Animation;
class PlayableDirector;
class LookAtConstraint;

class AnimationSystem : public System {
  public:
    void frameUpdate(World& world, float dt) override;

    // Components add themselves when enabled and remove themselves when disabled or destroyed.
    void add(Animator* a) { animators_.add(a); }
    void remove(Animator* a) { animators_.remove(a); }
    void add(Animation* a) { animations_.add(a); }
    void remove(Animation* a) { animations_.remove(a); }
    void add(PlayableDirector* d) { directors_.add(d); }
    void remove(PlayableDirector* d) { directors_.remove(d); }
    void add(LookAtConstraint* c) { constraints_.add(c); }
    void remove(LookAtConstraint* c) { constraints_.remove(c); }

    std::size_t animatorCount() const { return animators_.live; }

  private:
    // Removal during a frame (an event disabling an animator) leaves a hole that is closed after the walk.
    template <class T>
    struct List {
        std::vector<T*> items;
        std::size_t live = 0;
        bool holes = false;
        void add(T* t) {
            items.push_back(t);
            ++live;
        }
        void remove(T* t) {
            for (auto& p : items)
                if (p == t) {
                    p = nullptr;
                    --live;
                    holes = true;
                    return;
                }
        }
        template <class F>
        void each(F&& f) {
            for (std::size_t i = 0; i < items.size(); ++i)
                if (T* t = items[i]) f(*t);
            if (holes) {
                std::erase(items, nullptr);
                holes = false;
            }
        }
    };
    List<Animator> animators_;
    List<Animation> animations_;
    List<PlayableDirector> directors_;
    List<LookAtConstraint> constraints_;
};

}  // namespace gloam
