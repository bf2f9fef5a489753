/*
 * Walks the four component lists once per frame: directors and animators get both the scaled and
 * the unscaled frame time, Animation players only the scaled one, and constraints take no time at
 * all.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/LookAtConstraint.h"
#include "engine/core/World.h"
#include "engine/timeline/PlayableDirector.h"

namespace gloam {

void AnimationSystem::frameUpdate(World& world, float dt) {
    const float unscaled = world.time().unscaledDeltaTime();
    directors_.each([&](PlayableDirector& d) { d.advance(dt, unscaled); });
    animators_.each([&](Animator& a) { a.advance(dt, unscaled); });
    animations_.each([&](Animation& a) { a.advance(dt); });
    constraints_.each([&](LookAtConstraint& c) { c.apply(); });
}

}  // namespace gloam
